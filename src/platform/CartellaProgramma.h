#pragma once
// Where the program keeps its files: the folder of the executable when it is
// writable, otherwise a per-user data folder given the same layout and the
// shipped language files. An installed program (no language file beside the
// executable, the shipped ones in its data folder) always works in the
// per-user folder, whoever runs it.

#include <QString>

namespace CartellaProgramma {
// eseguibile: the executable's folder (QCoreApplication::applicationDirPath()).
// utente: the per-user fallback (QStandardPaths::AppDataLocation) — passed in for tests.
// installati: where an installation keeps the shipped language files
// (share/vorntellan beside the executable's bin folder); empty: none.
QString scegli(const QString &eseguibile, const QString &utente, const QString &installati = QString());
}
