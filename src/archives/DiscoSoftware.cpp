#include "archives/DiscoSoftware.h"
#include "archives/ArchiviProgramma.h"
#include "archives/ElencoSoftware.h"
#include "archives/NomeCartella.h"
#include "core/FileCartelle.h"
#include "shell/AiutiSchermate.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kFiles19 = QStringLiteral("FILES19");

// An entry of the folder, found without regard to letter case; empty when there is none.
QString Voce(const QString &cartella, const QString &nome)
{
    const QString p = PercorsoIn(cartella, NomeInCartella(cartella, nome));
    const QFileInfo f(p);
    return f.exists() || f.isSymLink() ? p : QString();
}

} // namespace

bool PreparoImmagineDisco(const QString &cartellaProgramma, const QString &temp, const QString &nome)
{
    using namespace CampiSoftware;
    Archivio archivio, immagine;
    const bool aperti = AproArchivioSoftware(cartellaProgramma + QStringLiteral("/SOFTWARE"),
                                             QStringLiteral("SOFTWARE.MDB"), archivio)
                        & AproArchivioSoftware(temp, QLatin1String(kDbDiscoSW), immagine);
    bool ok = aperti;
    if (ok) {
        Tabella a = archivio.tabella(SchemaSoftware());
        Tabella d = immagine.tabella(SchemaSoftware());
        a.Indice(QLatin1String(PerNome));
        d.Indice(QLatin1String(PerNome));
        QVariant versione, note;
        if (a.Cerca(Ricerca::Uguale, {nome})) {
            versione = a.Valore(Versione);
            note = a.Valore(Note);
        }
        ok = (d.Cerca(Ricerca::Uguale, {nome}) ? d.Modifica() : d.Nuovo()) && d.Imposta(NomeSW, nome)
             && d.Imposta(Versione, versione) && d.Imposta(Note, note) && d.Aggiorna();
        const QString file = FileSoftware(CartellaSoftwareArchivio(cartellaProgramma), nome);
        if (ok && CreoCartelle(temp + QStringLiteral("/FILES19/")) && QFileInfo(file).exists())
            ok = CopioFileSicuro(file, temp + QStringLiteral("/FILES19/") + nome + QStringLiteral(".S19"));
    }
    archivio.chiudi();
    immagine.chiudi();
    return ok;
}

bool CopioImmagineDisco(const QString &immagine, const QString &destinazione)
{
    const QString d = QDir::cleanPath(destinazione.trimmed());
    const QString db = QLatin1String(kDbDiscoSW);
    if (d.isEmpty() || !QFileInfo(PercorsoIn(immagine, db)).isFile())
        return false;
    // The old disk: refused when part of it is read-only, as it could not be replaced whole.
    for (const QString &nome : {db, kFiles19})
        if (const QString vecchio = Voce(d, nome); !vecchio.isEmpty() && !TuttoScrivibile(vecchio))
            return false;
    return SostituiscoVoci(immagine, d, {db, kFiles19});
}

bool CopioDiscoInTemp(const QString &sorgente, const QString &temp)
{
    // A disk inside TEMP would go with it.
    if (StaDentro(sorgente, temp) || !CancelloTemp(temp) || !CreoCartelle(temp + u'/'))
        return false;
    bool ok = true;
    const QString db = Voce(sorgente, QLatin1String(kDbDiscoSW));
    if (!db.isEmpty())
        ok = CopioFileSicuro(db, QDir(temp).filePath(QLatin1String(kDbDiscoSW)));
    const QString file = Voce(sorgente, kFiles19);
    if (ok && !file.isEmpty())
        ok = QFileInfo(file).isDir() && CopioCartella(file, QDir(temp).filePath(kFiles19));
    RendoScrivibile(temp);
    return ok;
}

SoftwareRifiutato ControlloSoftwareDisco(const QString &files19Archivio, const QString &nome,
                                         const QVariant &versione)
{
    const SchemaTabella &s = SchemaSoftware();
    if (nome.trimmed().isEmpty() || nome != nome.trimmed() || ControlloNome(nome) != NomeRifiutato::Nessuno)
        return SoftwareRifiutato::Nome;
    if (nome.size() > s.campo(QLatin1String(CampiSoftware::NomeSW))->dimensione)
        return SoftwareRifiutato::NomeLungo;
    if (!versione.isNull()
        && versione.toString().trimmed().size() > s.campo(QLatin1String(CampiSoftware::Versione))->dimensione)
        return SoftwareRifiutato::VersioneLunga;
    // A link in the archive's place, even one that leads nowhere yet, is never written through.
    if (ControlloPercorso(files19Archivio, {nome + QStringLiteral(".S19")}) != NomeRifiutato::Nessuno
        || QFileInfo(FileSoftware(files19Archivio, nome)).isSymLink())
        return SoftwareRifiutato::FuoriCartella;
    return SoftwareRifiutato::Nessuno;
}

QString TestoConSoftware(const QString &testo, const QString &nome, const QString &versione)
{
    return TestoConNome(testo, nome + u'\\' + versione);
}

EsitoRipristino RipristinoDisco(const QString &cartellaProgramma, const QString &temp, const QStringList &nomi,
                                const std::function<bool(const QString &, const QString &)> &sostituisco,
                                const std::function<void(const QString &, SoftwareRifiutato)> &rifiutato)
{
    using namespace CampiSoftware;
    EsitoRipristino e;
    const QString files19 = CartellaSoftwareArchivio(cartellaProgramma);
    Archivio archivio, disco;
    e.aperti = AproArchivioSoftware(cartellaProgramma + QStringLiteral("/SOFTWARE"), QStringLiteral("SOFTWARE.MDB"),
                                    archivio)
               & AproArchivioSoftware(temp, QLatin1String(kDbDiscoSW), disco);
    if (e.aperti && CreoCartelle(files19 + u'/')) {
        Tabella a = archivio.tabella(SchemaSoftware());
        Tabella d = disco.tabella(SchemaSoftware());
        a.Indice(QLatin1String(PerNome));
        d.Indice(QLatin1String(PerNome));
        for (const QString &nome : nomi) {
            QVariant versione, note;
            if (d.Cerca(Ricerca::Uguale, {nome})) {
                versione = d.Valore(Versione);
                note = d.Valore(Note);
            }
            const QString origine = FileSoftware(PercorsoIn(temp, kFiles19), nome);
            if (!QFileInfo(origine).isFile())
                continue; // not on the disk
            if (const SoftwareRifiutato r = ControlloSoftwareDisco(files19, nome, versione);
                r != SoftwareRifiutato::Nessuno) {
                rifiutato(nome, r);
                continue;
            }
            if (a.Cerca(Ricerca::Uguale, {nome})) {
                if (!sostituisco(nome, versione.toString()))
                    continue;
                if (!a.Modifica()) {
                    e.guasto = true;
                    break;
                }
            } else if (!a.Nuovo()) {
                e.guasto = true;
                break;
            }
            // The new file beside the archive's one, then the record, then the file in place.
            const QString finale = FileSoftware(files19, nome);
            const QString appoggio = PercorsoIn(files19, u'.' + nome + QStringLiteral(".S19.NUOVO"));
            const bool ok = CancelloTemp(appoggio) && CopioFileSicuro(origine, appoggio)
                            && a.Imposta(NomeSW, nome) && a.Imposta(Versione, TestoONull(versione.toString()))
                            && a.Imposta(Note, TestoONull(note.toString())) && a.Aggiorna()
                            && Rinomino(appoggio, finale);
            if (!ok) {
                a.Annulla();
                CancelloTemp(appoggio);
                e.guasto = true;
                break;
            }
        }
    } else if (e.aperti) {
        e.guasto = true;
    }
    archivio.chiudi();
    disco.chiudi();
    return e;
}
