#include "archives/DiscoSoftware.h"
#include "archives/ArchiviProgramma.h"
#include "archives/ElencoSoftware.h"
#include "archives/NomeCartella.h"
#include "core/FileCartelle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString kFiles19 = QStringLiteral("FILES19");
// Scratch names beside the disk's own entries while a new disk is swapped in.
const QString kNuovo = QStringLiteral(".NUOVO");
const QString kVecchio = QStringLiteral(".VECCHIO");

bool SolaLettura(const QFileInfo &f) { return !f.isSymLink() && !f.permission(QFileDevice::WriteOwner); }

// The entry and, for a folder, everything in it can be written.
bool Scrivibile(const QString &percorso)
{
    const QFileInfo f(percorso);
    if (SolaLettura(f))
        return false;
    if (!f.isDir() || f.isSymLink())
        return true;
    QDirIterator it(percorso, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (SolaLettura(it.fileInfo()))
            return false;
    }
    return true;
}

void RendoScrivibile(const QString &percorso)
{
    TolgoSolaLettura(percorso);
    const QFileInfo f(percorso);
    if (!f.isDir() || f.isSymLink())
        return;
    QDirIterator it(percorso, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            TolgoSolaLettura(it.filePath());
    }
}

// Removes a file, a link or a folder with everything in it; true when nothing is left.
bool Rimuovo(const QString &percorso) { return CancelloTemp(percorso); }

// Replaces `a` in one step (a file or a folder that is not there).
bool Rinomino(const QString &da, const QString &a)
{
    return std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
}

bool Dentro(const QString &percorso, const QString &cartella)
{
    const QString p = QFileInfo(percorso).canonicalFilePath();
    const QString c = QFileInfo(cartella).canonicalFilePath();
    return !p.isEmpty() && !c.isEmpty() && (p == c || p.startsWith(c.endsWith(u'/') ? c : c + u'/'));
}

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
            ok = QFileInfo(file).isFile()
                 && QFile::copy(file, temp + QStringLiteral("/FILES19/") + nome + QStringLiteral(".S19"));
    }
    archivio.chiudi();
    immagine.chiudi();
    return ok;
}

bool CopioImmagineDisco(const QString &immagine, const QString &destinazione)
{
    const QString d = QDir::cleanPath(destinazione.trimmed());
    if (d.isEmpty() || !CreoCartelle(d.endsWith(u'/') ? d : d + u'/') || SolaLettura(QFileInfo(d)))
        return false;
    const QDir cartella(d);
    const QString db = QLatin1String(kDbDiscoSW);

    // The old disk: refused when part of it is read-only, as it could not be replaced whole.
    const QString vecchioDb = Voce(d, db);
    const QString vecchiFile = Voce(d, kFiles19);
    if ((!vecchioDb.isEmpty() && !Scrivibile(vecchioDb)) || (!vecchiFile.isEmpty() && !Scrivibile(vecchiFile)))
        return false;

    // Scratch entries of an earlier creation that was cut short.
    for (const QString &n : {db + kNuovo, kFiles19 + kNuovo, db + kVecchio, kFiles19 + kVecchio})
        if (!Rimuovo(cartella.filePath(n)))
            return false;

    // 1. The new disk beside the old one.
    const QString nuovoDb = cartella.filePath(db + kNuovo);
    const QString nuoviFile = cartella.filePath(kFiles19 + kNuovo);
    const QString immagineFile = QDir(immagine).filePath(kFiles19);
    bool ok = QFile::copy(QDir(immagine).filePath(db), nuovoDb);
    if (ok && QFileInfo(immagineFile).isDir())
        ok = CopioCartella(immagineFile, nuoviFile);
    if (!ok) {
        Rimuovo(nuovoDb);
        Rimuovo(nuoviFile);
        return false;
    }

    // 2. The old one out of the way, the new one in its place; undone when a step fails.
    QList<QPair<QString, QString>> fatti;
    auto passo = [&](const QString &da, const QString &a) {
        if (da.isEmpty() || !(QFileInfo(da).exists() || QFileInfo(da).isSymLink()))
            return true;
        if (!Rinomino(da, a))
            return false;
        fatti.append({da, a});
        return true;
    };
    ok = passo(vecchiFile, cartella.filePath(kFiles19 + kVecchio))
         && passo(vecchioDb, cartella.filePath(db + kVecchio)) && passo(nuoviFile, cartella.filePath(kFiles19))
         && passo(nuovoDb, cartella.filePath(db));
    if (!ok) {
        for (auto i = fatti.crbegin(); i != fatti.crend(); ++i)
            Rinomino(i->second, i->first);
        Rimuovo(nuovoDb);
        Rimuovo(nuoviFile);
        return false;
    }

    // 3. The old disk goes.
    Rimuovo(cartella.filePath(kFiles19 + kVecchio));
    Rimuovo(cartella.filePath(db + kVecchio));
    return true;
}

bool CopioDiscoInTemp(const QString &sorgente, const QString &temp)
{
    // A disk inside TEMP would go with it.
    if (Dentro(sorgente, temp) || !CancelloTemp(temp) || !CreoCartelle(temp + u'/'))
        return false;
    bool ok = true;
    const QString db = Voce(sorgente, QLatin1String(kDbDiscoSW));
    if (!db.isEmpty())
        ok = QFileInfo(db).isFile() && QFile::copy(db, QDir(temp).filePath(QLatin1String(kDbDiscoSW)));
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

namespace {
QString Sostituisco(const QString &testo, const QString &con)
{
    const qsizetype p = testo.indexOf(QStringLiteral("XXX"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return testo;
    return testo.left(p).trimmed() + u' ' + con + u' ' + testo.mid(p + 3).trimmed();
}
} // namespace

QString TestoConSoftware(const QString &testo, const QString &nome, const QString &versione)
{
    return Sostituisco(testo, nome + u'\\' + versione);
}

QString TestoConNome(const QString &testo, const QString &nome) { return Sostituisco(testo, nome); }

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
            const QString appoggio = PercorsoIn(files19, u'.' + nome + QStringLiteral(".S19") + kNuovo);
            const bool ok = Rimuovo(appoggio) && QFile::copy(origine, appoggio)
                            && QFile::setPermissions(appoggio, QFile::permissions(appoggio) | QFileDevice::WriteOwner
                                                                    | QFileDevice::ReadOwner)
                            && a.Imposta(NomeSW, nome) && a.Imposta(Versione, TestoONull(versione.toString()))
                            && a.Imposta(Note, TestoONull(note.toString())) && a.Aggiorna()
                            && Rinomino(appoggio, finale);
            if (!ok) {
                a.Annulla();
                Rimuovo(appoggio);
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
