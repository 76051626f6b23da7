#include "archives/DiscoSoftware.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiarioArchivi.h"
#include "archives/DiscoMappe.h"
#include "archives/ElencoSoftware.h"
#include "archives/NomeCartella.h"
#include "archives/SceltaCartella.h"
#include "core/FileCartelle.h"
#include "platform/Cammino.h"
#include "platform/ScritturaIntera.h"
#include "shell/AiutiSchermate.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <optional>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFiles19 = QStringLiteral("FILES19");

// An entry of the folder, found without regard to letter case as a disk is
// read (VociDisco); empty when there is none.
QString Voce(const QString &cartella, const QString &nome)
{
    const QStringList voci = VociDisco(cartella, nome);
    return voci.isEmpty() ? QString() : PercorsoIn(cartella, voci.first());
}

bool FileSemplice(const QString &percorso)
{
    const QFileInfo f(percorso);
    return f.isFile() && !f.isSymLink();
}

// The entries of the folder whose names the file system holds in bytes that
// are not valid in its encoding, as shown (such a name cannot be spelled
// back, and the folder listings leave it out), each with whether it is a link.
QList<QPair<QString, bool>> NomiIlleggibili(const QString &cartella)
{
    QList<QPair<QString, bool>> r;
    const QByteArray c = QFile::encodeName(cartella);
    DIR *d = ::opendir(c.constData());
    if (!d)
        return r;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray nome(e->d_name);
        if (QFile::encodeName(QFile::decodeName(nome)) == nome)
            continue;
        struct stat st {};
        const bool collegamento = ::lstat((c + '/' + nome).constData(), &st) == 0 && S_ISLNK(st.st_mode);
        r.append({QFile::decodeName(nome), collegamento});
    }
    ::closedir(d);
    return r;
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

bool DiscoSWLeggibile(const QString &disco)
{
    const QString db = Voce(disco, QLatin1String(kDbDiscoSW)), files19 = Files19Disco(disco);
    const QFileInfo cartella(files19);
    return (db.isEmpty() || LeggibileTutto(db))
           && (files19.isEmpty() || (cartella.isDir() && !cartella.isSymLink() && LeggibileTutto(files19)));
}

bool CopioDiscoInTemp(const QString &sorgente, const QString &temp)
{
    // A disk inside TEMP would go with it.
    if (StaDentro(sorgente, temp) || DiscoSWCollegato(sorgente) || !CancelloTemp(temp) || !CreoCartelle(temp + u'/'))
        return false;
    bool ok = true;
    const QString db = Voce(sorgente, QLatin1String(kDbDiscoSW));
    if (!db.isEmpty())
        ok = CopioFileSicuro(db, QDir(temp).filePath(QLatin1String(kDbDiscoSW)));
    const QString file = Voce(sorgente, kFiles19);
    if (ok && !file.isEmpty())
        ok = QFileInfo(file).isDir() && CopioDalDisco(file, QDir(temp).filePath(kFiles19), nullptr);
    RendoScrivibile(temp);
    return ok;
}

QString Files19Disco(const QString &disco) { return Voce(disco, kFiles19); }

ContenutoDiscoSW LeggoDiscoSW(const QString &disco)
{
    ContenutoDiscoSW c;
    const QStringList db = VociDisco(disco, QLatin1String(kDbDiscoSW));
    for (qsizetype i = 0; i < db.size(); ++i)
        if (i > 0 || !FileSemplice(PercorsoIn(disco, db[i])))
            c.nonUsati << db[i];
    const QStringList cartelle = VociDisco(disco, kFiles19);
    if (cartelle.isEmpty())
        return c;
    const QString files19 = PercorsoIn(disco, cartelle.first());
    const QFileInfo info(files19);
    if (info.isSymLink() || !info.isDir()) {
        c.nonUsati << cartelle;
        return c;
    }
    c.nonUsati << cartelle.mid(1);
    // The folder is listed once for all its software.
    QSet<QString> usati;
    QStringList collegatiFile;
    FileSoftwareIn fileSW(files19);
    for (const QString &n : SoftwareInCartella(files19, &collegatiFile)) {
        const QString file = fileSW.file(n);
        if (FileSemplice(file)) {
            c.software << n;
            usati.insert(QFileInfo(file).fileName());
        }
    }
    const auto voci = QDir(files19).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &v : voci) {
        const QString n = v.fileName();
        if (!n.endsWith(QStringLiteral(".S19"), Qt::CaseInsensitive))
            continue;
        if (v.isSymLink())
            c.collegati << n;
        else if (!usati.contains(n))
            c.nonUsati << n;
    }
    for (const auto &[n, collegamento] : NomiIlleggibili(files19))
        if (n.endsWith(QStringLiteral(".S19"), Qt::CaseInsensitive))
            (collegamento ? c.collegati : c.nonUsati) << n;
    return c;
}

bool RiparoDiscoSW(const QString &disco) { return RiparoSostituzione(disco, {QLatin1String(kDbDiscoSW), kFiles19}); }

bool DiscoSWCollegato(const QString &disco)
{
    const QStringList voci{QLatin1String(kDbDiscoSW), kFiles19};
    return VoceCollegata(disco, voci[0]) || VoceCollegata(disco, voci[1]) || RiparoConCollegamenti(disco, voci);
}

SoftwareRifiutato ControlloSoftwareDisco(const QString &files19Archivio, const QString &nome,
                                         const QVariant &versione, FileSoftwareIn *archivio)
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
        || QFileInfo(archivio ? archivio->file(nome) : FileSoftware(files19Archivio, nome)).isSymLink())
        return SoftwareRifiutato::FuoriCartella;
    return SoftwareRifiutato::Nessuno;
}

QString TestoConSoftware(const QString &testo, const QString &nome, const QString &versione)
{
    return TestoConNome(testo, NomeInMessaggio(nome) + u'\\' + NomeInMessaggio(versione));
}

namespace {

SpiaPassi spia;

// Before each step that changes the archive's software.
void passo() { spia.Passo(); }

// The note of a restore under way, in the archive's FILES19.
const QString kDiario = QStringLiteral(".RIPRISTINO");

// What the restore of one software notes before it changes the archive.
struct Diario {
    QString nome;
    bool cera = false;       // the archive had a file of that name
    QVariant versione, note; // the record as the restore writes it
};

QString Appoggio(const QString &files19, const QString &nome)
{
    return PercorsoIn(files19, u'.' + nome + QStringLiteral(".S19.NUOVO"));
}

QString Riserva(const QString &files19, const QString &nome)
{
    return PercorsoIn(files19, u'.' + nome + QStringLiteral(".S19.VECCHIO"));
}

QJsonValue Json(const QVariant &v) { return v.isNull() ? QJsonValue() : QJsonValue(v.toString()); }
QVariant DaJson(const QJsonValue &v) { return v.isString() ? QVariant(v.toString()) : QVariant(); }

bool ScrivoDiario(const QString &files19, const Diario &d)
{
    const QJsonObject o{{QStringLiteral("nome"), d.nome},
                        {QStringLiteral("file"), d.cera},
                        {QStringLiteral("versione"), Json(d.versione)},
                        {QStringLiteral("note"), Json(d.note)}};
    return ScrivoIntero(PercorsoIn(files19, kDiario), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The note, when it is the program's own (never read through a link) and
// names one software file of the folder; *letto tells whether a plain file
// of the program's stood there and was read.
std::optional<Diario> LeggoDiario(const QString &files19, bool *letto)
{
    // Read by the walk: only a plain file, never through a link, never a
    // pipe waited on.
    Cammino::Esito e;
    const QByteArray testo = Cammino::Leggo(PercorsoIn(files19, kDiario), &e, (1 << 16) + 1);
    *letto = e.ok();
    if (!e.ok() || testo.size() > (1 << 16))
        return {};
    const QJsonObject o = QJsonDocument::fromJson(testo).object();
    const QJsonValue nome = o.value(QStringLiteral("nome")), file = o.value(QStringLiteral("file"));
    const QJsonValue versione = o.value(QStringLiteral("versione")), note = o.value(QStringLiteral("note"));
    Diario d{nome.toString(), file.toBool(), DaJson(versione), DaJson(note)};
    if (!nome.isString() || !file.isBool() || !(versione.isString() || versione.isNull())
        || !(note.isString() || note.isNull()) || d.nome.isEmpty() || ControlloNome(d.nome) != NomeRifiutato::Nessuno)
        return {};
    return d;
}

bool StessoValore(const QVariant &a, const QVariant &b) { return a.isNull() == b.isNull() && a.toString() == b.toString(); }

// The archive holds the record the noted restore was going to write.
bool RecordScritto(Tabella &t, const Diario &d)
{
    using namespace CampiSoftware;
    return t.Cerca(Ricerca::Uguale, {d.nome}) && t.Valore(NomeSW).toString() == d.nome
           && StessoValore(t.Valore(Versione), d.versione) && StessoValore(t.Valore(Note), d.note);
}

// A restore's own entries beside the archive's files: the new and old files
// (with the scratch copies made on their way) and the note.
bool Resto(const QString &nome)
{
    return nome.startsWith(u'.') && nome != DiarioArchivi::FileBlocco(kDiario)
           && (nome.startsWith(kDiario) || nome.contains(QStringLiteral(".S19.NUOVO"), Qt::CaseInsensitive)
               || nome.contains(QStringLiteral(".S19.VECCHIO"), Qt::CaseInsensitive));
}

bool Esiste(const QString &p)
{
    const QFileInfo f(p);
    return f.exists() || f.isSymLink();
}

// Puts the noted software back in agreement with its record: the new file
// when the record was written, the old state otherwise.
bool Riprendo(const QString &files19, const Diario &d, bool scritto)
{
    const QString finale = FileSoftware(files19, d.nome);
    const QString appoggio = Appoggio(files19, d.nome), riserva = Riserva(files19, d.nome);
    // A read-only file is never one a restore put in place (nor one it
    // replaces): it stays as its owner set it.
    if (ScritturaIntera::SolaLettura(finale))
        return true;
    if (scritto) {
        if (!QFileInfo(appoggio).isFile())
            return true; // the new file is in place
        passo();
        return Rinomino(appoggio, finale);
    }
    if (QFileInfo(riserva).isFile()) {
        passo();
        return Rinomino(riserva, finale);
    }
    // The new file had come in where the archive had none.
    if (!d.cera && !Esiste(appoggio) && QFileInfo(finale).isFile()) {
        passo();
        return Cammino::Tolgo(finale).ok();
    }
    return true;
}

// Puts the file `appoggio` in the archive as `finale`, the old file (when
// there is one) kept under the name `riserva` too, then writes the record;
// false at the first step that fails. Riprendo then brings the file back in
// agreement with the record.
bool MettoSoftware(const QString &appoggio, const QString &finale, const QString &riserva, bool cera,
                   const std::function<bool()> &scrivoRecord)
{
    if (cera) {
        passo();
        if (!Cammino::Tolgo(riserva).ok()
            || (!Cammino::Collego(finale, riserva).ok() && !CopioFileSicuro(finale, riserva)))
            return false;
    }
    passo();
    if (!Rinomino(appoggio, finale))
        return false;
    passo();
    return scrivoRecord();
}

} // namespace

void ImpostoSpiaRipristino(std::function<void()> s) { spia.Imposto(std::move(s)); }

namespace {
QFileInfoList VociFiles19(const QString &files19)
{
    return QDir(files19).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name);
}

// AllineoArchivioSoftware, its lock held.
bool Allineo(const QString &cartellaProgramma, const QString &files19, QStringList *rifiutati)
{
    const QString diario = PercorsoIn(files19, kDiario);
    if (Esiste(diario)) {
        bool letto = false;
        const std::optional<Diario> d = LeggoDiario(files19, &letto);
        if (d) {
            Archivio archivio;
            if (!AproArchivioSoftware(cartellaProgramma + QStringLiteral("/SOFTWARE"), QStringLiteral("SOFTWARE.MDB"),
                                      archivio))
                return false;
            Tabella t = archivio.tabella(SchemaSoftware());
            t.Indice(QLatin1String(CampiSoftware::PerNome));
            const bool scritto = RecordScritto(t, *d);
            archivio.chiudi();
            if (!Riprendo(files19, *d, scritto))
                return false;
        }
        // Something that is not the restore's note (a folder, a pipe, a
        // read-only file) is the technician's: it stays, named. So does a
        // note that does not say what to finish (a damaged one); the
        // leftovers below are then cleared up as when a restore kept none.
        if (letto && !d) {
            if (rifiutati)
                *rifiutati << DiarioArchivi::Inutile(diario);
        } else {
            passo();
            if (const Cammino::Esito e = Cammino::Tolgo(diario); !e.ok()) {
                if (e.rifiuto == Cammino::Rifiuto::Sistema)
                    return false;
                if (rifiutati)
                    *rifiutati << e.testo();
            }
        }
    }
    // What is left is scratch, but for an old file set aside whose place is
    // empty (a restore that kept no note): it goes back. Only what the
    // restore made goes: a plain file whose owner-write bit is on. A folder
    // or a read-only file of such a name is the technician's, and stays.
    bool ok = true;
    for (const QFileInfo &v : VociFiles19(files19)) {
        const QString n = v.fileName();
        if (!Resto(n) || n == kDiario)
            continue;
        const QString suffisso = QStringLiteral(".S19.VECCHIO");
        const QString finale =
            n.endsWith(suffisso) ? FileSoftware(files19, n.mid(1, n.size() - 1 - suffisso.size())) : QString();
        passo();
        if (!finale.isEmpty() && v.isFile() && !v.isSymLink() && !Esiste(finale)) {
            ok = Rinomino(v.filePath(), finale) && ok;
        } else if (const Cammino::Esito e = Cammino::Tolgo(v.filePath()); !e.ok()) {
            if (rifiutati)
                *rifiutati << e.testo();
        }
    }
    return ok;
}
} // namespace

bool AllineoArchivioSoftware(const QString &cartellaProgramma, QStringList *rifiutati)
{
    const QString files19 = CartellaSoftwareArchivio(cartellaProgramma);
    if (!QFileInfo(files19).isDir())
        return true;
    // A restore that another copy is making (FILES19 shared with it) is left
    // to it, with its note and the files it has set aside: they are looked
    // at only once the lock is taken.
    const QString diario = PercorsoIn(files19, kDiario);
    BloccoFile blocco(DiarioArchivi::FileBlocco(diario));
    if (!DiarioArchivi::PrendoPerRiprendere(diario, blocco, rifiutati))
        return true;
    return Allineo(cartellaProgramma, files19, rifiutati);
}

EsitoRipristino RipristinoDisco(const QString &cartellaProgramma, const QString &temp, const QStringList &nomi,
                                const std::function<bool(const QString &, const QString &)> &sostituisco,
                                const std::function<void(const QString &, SoftwareRifiutato)> &rifiutato)
{
    using namespace CampiSoftware;
    EsitoRipristino e;
    const QString files19 = CartellaSoftwareArchivio(cartellaProgramma);
    if (!CreoCartelle(files19 + u'/') || !AllineoArchivioSoftware(cartellaProgramma)) {
        e.nonRipristinati = nomi;
        return e;
    }
    Archivio archivio, disco;
    e.aperti = AproArchivioSoftware(cartellaProgramma + QStringLiteral("/SOFTWARE"), QStringLiteral("SOFTWARE.MDB"),
                                    archivio)
               & AproArchivioSoftware(temp, QLatin1String(kDbDiscoSW), disco);
    if (e.aperti) {
        Tabella a = archivio.tabella(SchemaSoftware());
        Tabella d = disco.tabella(SchemaSoftware());
        a.Indice(QLatin1String(PerNome));
        d.Indice(QLatin1String(PerNome));
        // The copy's FILES19 and the archive's listed once for all the software.
        FileSoftwareIn sulDisco(PercorsoIn(temp, kFiles19)), inArchivio(files19);
        for (const QString &nome : nomi) {
            QVariant versione, note;
            if (d.Cerca(Ricerca::Uguale, {nome})) {
                versione = d.Valore(Versione);
                note = d.Valore(Note);
            }
            const QString origine = sulDisco.file(nome);
            if (!QFileInfo(origine).isFile()) {
                e.nonRipristinati << nome; // not on the disk (or a link there)
                continue;
            }
            if (const SoftwareRifiutato r = ControlloSoftwareDisco(files19, nome, versione, &inArchivio);
                r != SoftwareRifiutato::Nessuno) {
                rifiutato(nome, r);
                e.nonRipristinati << nome;
                continue;
            }
            // A read-only file of the archive is its owner's: it is never
            // replaced (nor asked about), and it keeps its record.
            const QString finale = inArchivio.file(nome);
            const auto solaLettura = [&] {
                if (!ScritturaIntera::SolaLettura(finale))
                    return false;
                rifiutato(nome, SoftwareRifiutato::SolaLettura);
                e.nonRipristinati << nome;
                return true;
            };
            if (solaLettura())
                continue;
            const bool presente = a.Cerca(Ricerca::Uguale, {nome});
            if (presente && !sostituisco(nome, versione.toString()))
                continue;
            if (solaLettura())
                continue;
            // An archive entry of that name that is not a plain file is left alone.
            const QFileInfo prima(finale);
            const bool cera = Esiste(finale);
            if (cera && (!prima.isFile() || prima.isSymLink())) {
                e.nonRipristinati << nome;
                Cammino::Esito lasciato;
                lasciato.rifiuto = prima.isSymLink() ? Cammino::Rifiuto::Collegamento : Cammino::Rifiuto::NonFile;
                lasciato.voce = finale;
                e.motivi << lasciato.testo();
                continue;
            }
            // The new file beside the archive's one, the note, the new file in
            // its place, the record, the note gone.
            const Diario diario{nome, cera, TestoONull(versione.toString()), TestoONull(note.toString())};
            const QString appoggio = Appoggio(files19, nome);
            const auto scrivoRecord = [&] {
                const bool ok = (presente ? a.Cerca(Ricerca::Uguale, {nome}) && a.Modifica() : a.Nuovo())
                                && a.Imposta(NomeSW, nome) && a.Imposta(Versione, diario.versione)
                                && a.Imposta(Note, diario.note) && a.Aggiorna();
                if (!ok)
                    a.Annulla();
                return ok;
            };
            const QString riserva = Riserva(files19, nome);
            // Held until the work's files and note are gone: no start (of
            // this or another program folder sharing FILES19) finishes this
            // restore meanwhile.
            BloccoFile blocco(DiarioArchivi::FileBlocco(PercorsoIn(files19, kDiario)));
            if (QString perche; !DiarioArchivi::PrendoPerScrivere(blocco, &perche)) {
                e.nonRipristinati << nome;
                if (!e.motivi.contains(perche))
                    e.motivi << perche;
                continue;
            }
            passo();
            bool ok = Cammino::Tolgo(appoggio).ok() && CopioFileSicuro(origine, appoggio);
            bool annotato = false;
            if (ok) {
                passo();
                ok = annotato = ScrivoDiario(files19, diario);
            }
            ok = ok && MettoSoftware(appoggio, finale, riserva, cera, scrivoRecord);
            // The file in agreement with the record (the old state back when
            // the record was not written); then what is left of the work goes.
            // When the old file cannot go back, the note stays for the next start.
            if (!annotato || Riprendo(files19, diario, ok)) {
                for (const QString &resto : {riserva, appoggio, PercorsoIn(files19, kDiario)})
                    if (Esiste(resto)) {
                        passo();
                        Cammino::Tolgo(resto);
                    }
            }
            (ok ? e.ripristinati : e.nonRipristinati) << nome;
        }
    }
    archivio.chiudi();
    disco.chiudi();
    return e;
}
