#include "livedata/Registrazione.h"
#include "core/Applicazione.h"
#include "livedata/FileAcquisizione.h"
#include "platform/Ansi.h"
#include "platform/Motivi.h"
#include "platform/PrivateProfile.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>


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

namespace {
// A data sheet's recording file (DATI/<brand>/<model>/<FILE>.ACQ) whose
// brand or model folder is gone (renamed or removed while recording) gets
// it again, reached by the walk from DATI as the data sheet makes it. True
// when a folder was made.
bool RifaccioCartellaScheda(const Applicazione &app, const QString &registro)
{
    const QString dati = app.percorso(QStringLiteral("DATI"));
    const QStringList parti = registro.mid(dati.size() + 1).split(u'/');
    if (!registro.startsWith(dati + u'/') || parti.size() != 3)
        return false;
    Cammino::Esito e;
    const Cammino::Cartella d = Cammino::AproCartella(dati, &e);
    struct stat st {};
    if (!d.valida() || (d.stato(parti[0], &st) && d.sotto(parti[0], &e).stato(parti[1], &st)))
        return false;
    const Cammino::Cartella marca = d.sotto(parti[0], &e, true);
    return marca.valida() && marca.sotto(parti[1], &e, true).valida();
}
} // namespace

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
    QString perche;
    // The file stays open from batch to batch of one recording, as long as
    // it is the file at the recording's name: a folder renamed or moved
    // while recording keeps the lines it has, and the next batch goes to the
    // file at the name (its sheet's, in the catalogue), made again.
    if (!r.FileAperto || r.FileAperto->file() != r.FileRegistrazione)
        r.FileAperto = std::make_shared<ScritturaInCoda>(r.FileRegistrazione);
    const QByteArray intestazione = FileAcquisizione::Intestazione(app.Canali);
    bool scritto = FileAcquisizione::Accodo(*r.FileAperto, righe, intestazione, &perche);
    if (!scritto && RifaccioCartellaScheda(app, r.FileRegistrazione))
        scritto = FileAcquisizione::Accodo(*r.FileAperto, righe, intestazione, &perche);
    r.IndiceRegistrazione = -1;
    if (!scritto) {
        const Cammino::Rifiuto rifiuto = r.FileAperto->errore();
        r.FileAperto.reset();
        InterrompoRegistrazione(app, perche, rifiuto);
    }
}

namespace {
// The longest value the settings file gives back whole.
constexpr int LunghezzaValore = 254;

// A stored path that is not absolute: relative to the program folder. A path
// of the old Windows form (a backslash or a drive letter) or one that climbs
// out of the program folder names no file of ours: empty.
QString PercorsoRelativo(const Applicazione &app, const QString &relativo)
{
    const bool unita = relativo.size() >= 2 && relativo[1] == u':' && relativo[0].isLetter();
    if (unita || relativo.contains(u'\\'))
        return {};
    const QStringList parti = relativo.split(u'/', Qt::SkipEmptyParts);
    if (parti.isEmpty() || parti.contains(QStringLiteral("..")))
        return {};
    return app.percorso(parti.join(u'/'));
}
} // namespace

QString LeggoFileRegistrazione(const Applicazione &app)
{
    QString percorso = Ansi::decode(PrivateProfile::getString(
                                        app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", QByteArray()))
                           .trimmed();
    if (percorso.isEmpty())
        return {};
    if (!QDir::isAbsolutePath(percorso))
        percorso = PercorsoRelativo(app, percorso);
    const QFileInfo info(percorso);
    if (percorso.isEmpty() || info.fileName().isEmpty())
        return {};
    // Looked at, never opened (a pipe there would keep the program waiting):
    // the recording's appender refuses, naming it, whatever cannot take lines.
    if (info.exists())
        return info.isDir() || !info.isReadable() ? QString() : percorso;
    // A file yet to be written is fine when its folder is there.
    return QFileInfo(info.absolutePath()).isDir() ? percorso : QString();
}

bool ScrivoFileRegistrazione(const Applicazione &app, const QString &percorso, QString *errore)
{
    // Inside the program folder the path is kept relative to it, so that it
    // reads back whatever characters the program folder's own path holds.
    const QString cartella = app.PercorsoProgramma + u'/';
    const QString valore = percorso.trimmed().startsWith(cartella) ? percorso.trimmed().mid(cartella.size())
                                                                   : percorso.trimmed();
    const QByteArray byte = Ansi::encode(valore);
    if (Ansi::decode(byte) != valore || byte.size() > LunghezzaValore) {
        if (errore)
            *errore = Motivi::Testo("PERCORSO_NON_TENUTO", "%1: the path %2 cannot be kept there")
                          .arg(QDir::toNativeSeparators(app.fileImpostazioni()), QDir::toNativeSeparators(valore));
        return false;
    }
    return PrivateProfile::writeString(app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", byte, errore);
}
