#include "livedata/Registrazione.h"
#include "core/Applicazione.h"
#include "livedata/FileAcquisizione.h"
#include "platform/Ansi.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int UltimoSlot = 40;
}

void AzzeroRegistrazione(Applicazione &app)
{
    auto &r = app.registrazione;
    r.IndiceRegistrazione = -1;
    for (Campione &c : r.Registrazione)
        c.Contatore = -1;
}

void SalvoRegistrazione(Applicazione &app, bool dalPiuVecchio)
{
    auto &r = app.registrazione;
    if (r.IndiceRegistrazione < 0 || r.StatoRegistrazione != 1)
        return;

    QByteArray righe;
    if (dalPiuVecchio) {
        // Oldest first: the slots after the newest, then from 0 up to it.
        for (int i = 1; i <= UltimoSlot + 1; ++i) {
            const Campione &c = r.Registrazione[(r.IndiceRegistrazione + i) % (UltimoSlot + 1)];
            if (c.Contatore != -1)
                righe += FileAcquisizione::Riga(c);
        }
    } else {
        for (int i = 0; i <= r.IndiceRegistrazione; ++i)
            righe += FileAcquisizione::Riga(r.Registrazione[i]);
    }
    const bool scritto = FileAcquisizione::Accodo(r.FileRegistrazione, righe,
                                                  FileAcquisizione::Intestazione(app.Canali));
    r.IndiceRegistrazione = -1;
    if (!scritto)
        InterrompoRegistrazione(app);
}

QString LeggoFileRegistrazione(const Applicazione &app)
{
    const QString percorso = Ansi::decode(PrivateProfile::getString(
                                              app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", QByteArray()))
                                 .trimmed();
    if (percorso.isEmpty())
        return {};
    // A path that is not absolute (for one, a path of the old Windows form)
    // names no file of ours.
    const QFileInfo info(percorso);
    if (!QDir::isAbsolutePath(percorso) || info.fileName().isEmpty())
        return {};
    if (info.exists()) {
        QFile f(percorso);
        if (info.isDir() || !f.open(QIODevice::ReadOnly))
            return {};
        return percorso;
    }
    // A file yet to be written is fine when its folder is there.
    return QFileInfo(info.absolutePath()).isDir() ? percorso : QString();
}
