#include "archives/DiscoSoftware.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoMappe.h"
#include "archives/ElencoSoftware.h"
#include "archives/NomeCartella.h"
#include "core/FileCartelle.h"
#include "shell/AiutiSchermate.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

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

bool CopioDiscoInTemp(const QString &sorgente, const QString &temp, QStringList *lasciate)
{
    // A disk inside TEMP would go with it.
    if (StaDentro(sorgente, temp) || DatabaseDiscoSWCollegato(sorgente) || !CancelloTemp(temp)
        || !CreoCartelle(temp + u'/'))
        return false;
    bool ok = true;
    const QString db = Voce(sorgente, QLatin1String(kDbDiscoSW));
    if (!db.isEmpty())
        ok = CopioFileSicuro(db, QDir(temp).filePath(QLatin1String(kDbDiscoSW)));
    const QString file = Voce(sorgente, kFiles19);
    QStringList fuori;
    if (ok && !file.isEmpty()) {
        if (QFileInfo(file).isSymLink())
            fuori << QString();
        else
            ok = QFileInfo(file).isDir() && CopioDalDisco(file, QDir(temp).filePath(kFiles19), &fuori);
    }
    if (lasciate)
        for (const QString &f : fuori)
            *lasciate << (f.isEmpty() ? kFiles19 : kFiles19 + u'/' + f);
    RendoScrivibile(temp);
    return ok;
}

bool DatabaseDiscoSWCollegato(const QString &disco) { return VoceCollegata(disco, QLatin1String(kDbDiscoSW)); }

bool RiparoDiscoSW(const QString &disco) { return RiparoSostituzione(disco, {QLatin1String(kDbDiscoSW), kFiles19}); }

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

namespace {

// Puts the file `appoggio` in the archive as `finale`, keeping the old file
// (when there is one) under the name `riserva` too until `scrivoRecord` has
// written the record; when it cannot, the old file goes back. The archive
// has a file under `finale` at every moment. An archive entry of that name
// that is not a plain file is left alone and the software is not restored.
bool MettoSoftware(const QString &appoggio, const QString &finale, const QString &riserva,
                   const std::function<bool()> &scrivoRecord)
{
    const QFileInfo prima(finale);
    const bool cera = prima.exists() || prima.isSymLink();
    if (cera && (!prima.isFile() || prima.isSymLink()))
        return false;
    if (cera
        && (!CancelloTemp(riserva)
            || (::link(QFile::encodeName(finale).constData(), QFile::encodeName(riserva).constData()) != 0
                && !CopioFileSicuro(finale, riserva))))
        return false;
    bool ok = Rinomino(appoggio, finale);
    if (ok && !scrivoRecord()) {
        ok = false;
        if (!cera)
            QFile::remove(finale);
    }
    if (cera)
        ok ? (void)CancelloTemp(riserva) : (void)Rinomino(riserva, finale);
    return ok;
}

} // namespace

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
                e.nonRipristinati << nome;
                continue;
            }
            const bool presente = a.Cerca(Ricerca::Uguale, {nome});
            if (presente && !sostituisco(nome, versione.toString()))
                continue;
            // The new file beside the archive's one, then in its place, then the record.
            const QString finale = FileSoftware(files19, nome);
            const QString appoggio = PercorsoIn(files19, u'.' + nome + QStringLiteral(".S19.NUOVO"));
            const QString riserva = PercorsoIn(files19, u'.' + nome + QStringLiteral(".S19.VECCHIO"));
            const auto scrivoRecord = [&] {
                const bool ok = (presente ? a.Cerca(Ricerca::Uguale, {nome}) && a.Modifica() : a.Nuovo())
                                && a.Imposta(NomeSW, nome) && a.Imposta(Versione, TestoONull(versione.toString()))
                                && a.Imposta(Note, TestoONull(note.toString())) && a.Aggiorna();
                if (!ok)
                    a.Annulla();
                return ok;
            };
            const bool ok = CancelloTemp(appoggio) && CopioFileSicuro(origine, appoggio)
                            && MettoSoftware(appoggio, finale, riserva, scrivoRecord);
            CancelloTemp(appoggio);
            (ok ? e.ripristinati : e.nonRipristinati) << nome;
        }
    } else if (e.aperti) {
        e.nonRipristinati = nomi;
    }
    archivio.chiudi();
    disco.chiudi();
    return e;
}
