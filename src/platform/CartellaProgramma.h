#pragma once
// Where the program keeps its files: the folder of the executable when it is
// writable, otherwise a per-user data folder given the same layout and the
// shipped language files.

#include <QString>

namespace CartellaProgramma {
// eseguibile: the executable's folder (QCoreApplication::applicationDirPath()).
// utente: the per-user fallback (QStandardPaths::AppDataLocation) — passed in for tests.
QString scegli(const QString &eseguibile, const QString &utente);
}
