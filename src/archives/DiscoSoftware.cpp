#include "archives/DiscoSoftware.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiarioArchivi.h"
#include "archives/DiscoMappe.h"
#include "archives/ElencoSoftware.h"
#include "archives/NomeCartella.h"
#include "archives/SceltaCartella.h"
#include "core/FileCartelle.h"
#include "platform/Cammino.h"
#include "platform/ChiamateFile.h"
#include "platform/Motivi.h"
#include "platform/ScritturaIntera.h"
#include "shell/AiutiSchermate.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <optional>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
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

namespace {

// How a copy of one file's bytes ended.
enum class CopiaByte { Fatta, Lettura, Scrittura };

// Copies the bytes of the open file `da` into the open file `a`; errno says
// why a copy that did not end Fatta failed.
CopiaByte CopioByte(int da, int a)
{
    char blocco[1 << 16];
    for (;;) {
        const ssize_t letti = Cammino::Sistema::read(da, blocco, sizeof blocco);
        if (letti < 0 && errno == EINTR)
            continue;
        if (letti < 0)
            return CopiaByte::Lettura;
        if (letti == 0)
            return CopiaByte::Fatta;
        for (ssize_t fatti = 0; fatti < letti;) {
            const ssize_t n = Cammino::Sistema::write(a, blocco + fatti, size_t(letti - fatti));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return CopiaByte::Scrittura;
            }
            fatti += n;
        }
    }
}

// The software files of a disk's FILES19 (the plain files whose names end
// in ".S19", in any letter case) copied into the new folder `destinazione`,
// each folder opened once: a link, a folder or anything else of such a name
// is left out, and so is a name that cannot be spelled back.
bool CopioFiles19(const QString &origine, const QString &destinazione, Cammino::Esito &e)
{
    const Cammino::Cartella da = Cammino::AproCartella(origine, &e);
    if (!da.valida())
        return false;
    const Cammino::Cartella a = Cammino::AproCartella(destinazione, &e, true);
    if (!a.valida())
        return false;
    // A folder that could not be listed is not copied as if empty.
    const QStringList nomi = da.voci(nullptr, &e);
    if (!e)
        return false;
    const auto sistema = [&e](const QString &voce, Cammino::Atto atto) {
        e = {Cammino::Rifiuto::Sistema, errno, voce, atto};
        return false;
    };
    for (const QString &n : nomi) {
        if (!n.endsWith(QStringLiteral(".S19"), Qt::CaseInsensitive))
            continue;
        // A file gone meanwhile, or whose name cannot be spelled back, is
        // left out; one that cannot be looked at stops the copy.
        struct stat st {};
        if (const Cammino::Esito visto = da.guardo(n, &st); !visto) {
            if (visto.rifiuto != Cammino::Rifiuto::Sistema)
                continue;
            e = visto;
            return false;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        const int in = da.apro(n, O_RDONLY, &e);
        if (in < 0) {
            if (e.rifiuto == Cammino::Rifiuto::Sistema)
                return false;
            e = {};
            continue;
        }
        const int out = a.apro(n, O_WRONLY | O_CREAT | O_EXCL, &e, 0666);
        if (out < 0) {
            ::close(in);
            return false;
        }
        const CopiaByte c = CopioByte(in, out);
        const int errore = errno;
        ::close(in);
        errno = errore;
        if (c == CopiaByte::Lettura)
            return sistema(da.voce(n), Cammino::Atto::Lettura);
        if (c == CopiaByte::Scrittura || ::close(out) != 0)
            return sistema(a.voce(n), Cammino::Atto::Scrittura);
    }
    return true;
}

} // namespace

bool CopioDiscoInTemp(const QString &sorgente, const QString &temp, Cammino::Esito *motivo)
{
    Cammino::Esito e;
    const auto esito = [&](bool ok) {
        if (motivo)
            *motivo = e;
        return ok;
    };
    // A disk inside TEMP would go with it.
    if (StaDentro(sorgente, temp) || DiscoSWCollegato(sorgente))
        return false;
    if (e = Cammino::TolgoAlbero(temp, true); !e && e.rifiuto != Cammino::Rifiuto::Manca)
        return esito(false);
    if (e = Cammino::CreoCartelle(temp); !e)
        return esito(false);
    // TEMP is a scratch copy, read at once and removed at the end: nothing
    // in it is flushed to the disk.
    LottoScritture senzaScarico(LottoScritture::Modo::SenzaScarico);
    bool ok = true;
    const QString db = Voce(sorgente, QLatin1String(kDbDiscoSW));
    if (!db.isEmpty())
        ok = CopioFileSicuro(db, QDir(temp).filePath(QLatin1String(kDbDiscoSW)), &e);
    const QString file = Voce(sorgente, kFiles19);
    if (ok && !file.isEmpty())
        ok = QFileInfo(file).isDir() && CopioFiles19(file, QDir(temp).filePath(kFiles19), e);
    RendoScrivibile(temp);
    return esito(ok);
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
// The largest note a start reads: some hundred bytes a software, for far
// more software than any disk holds.
constexpr qint64 kMassimoDiario = qint64(1) << 26;

// The scratch file beside the archive's files that holds a software's new
// content until it takes its file's place; an old file set aside by an
// earlier version's restore.
QString NomeAppoggio(const QString &nome) { return u'.' + nome + QStringLiteral(".S19.NUOVO"); }
QString NomeRiserva(const QString &nome) { return u'.' + nome + QStringLiteral(".S19.VECCHIO"); }

bool StessoValore(const QVariant &a, const QVariant &b) { return a.isNull() == b.isNull() && a.toString() == b.toString(); }

// A software's record as the archive holds it: none, or its name (as
// spelled there), version and note.
struct StatoRecord {
    bool presente = false;
    QString nome;
    QVariant versione, note;
    bool operator==(const StatoRecord &o) const
    {
        return presente == o.presente
               && (!presente || (nome == o.nome && StessoValore(versione, o.versione) && StessoValore(note, o.note)));
    }
};

StatoRecord LeggoRecord(Tabella &t, const QString &nome)
{
    using namespace CampiSoftware;
    StatoRecord r;
    r.presente = t.Cerca(Ricerca::Uguale, {nome});
    if (r.presente) {
        r.nome = t.Valore(NomeSW).toString();
        r.versione = t.Valore(Versione);
        r.note = t.Valore(Note);
    }
    return r;
}

bool Esiste(const QString &p)
{
    struct stat st {};
    Cammino::Esito e;
    return Cammino::Stato(p, &st, &e) || e.rifiuto != Cammino::Rifiuto::Manca;
}

// What a look at the entry `nome` of the folder finds: the entry (its
// status in *st), nothing at all, or nothing that can be told (the folder
// could not be read, the system refused: *esito says why). Only "nothing
// at all" is taken for an empty place.
enum class Visto { Voce, Niente, Ignoto };

Visto Guardo(const Cammino::Cartella &cartella, const QString &nome, struct stat *st, Cammino::Esito *esito)
{
    const Cammino::Esito e = cartella.guardo(nome, st);
    if (e.ok())
        return Visto::Voce;
    if (e.rifiuto == Cammino::Rifiuto::Manca)
        return Visto::Niente;
    *esito = e;
    return Visto::Ignoto;
}

// Removes the act's note from FILES19: true only once a look finds nothing
// at its name, since the act's mark, which goes after it, is what tells a
// start whose the note is for as long as it stands. *esito: why not (ok
// when the note is there still, for no reason the system gave).
bool TolgoNota(const Cammino::Cartella &cartella, Cammino::Esito *esito)
{
    *esito = cartella.tolgo(kDiario);
    struct stat st {};
    return esito->ok() && Guardo(cartella, kDiario, &st, esito) == Visto::Niente;
}

// Whether the entry seen may take a file's place: a plain file of the
// program's (its owner-write bit on) with no other name. Otherwise why not.
std::optional<Cammino::Esito> NonMettibile(const Cammino::Cartella &cartella, const QString &nome, const struct stat &st)
{
    using Cammino::Rifiuto;
    const Rifiuto r = S_ISLNK(st.st_mode)      ? Rifiuto::Collegamento
                      : !S_ISREG(st.st_mode)   ? Rifiuto::NonFile
                      : !(st.st_mode & S_IWUSR) ? Rifiuto::SolaLettura
                      : st.st_nlink > 1         ? Rifiuto::PiuNomi
                                                : Rifiuto::Nessuno;
    if (r == Rifiuto::Nessuno)
        return std::nullopt;
    return Cammino::Esito{r, 0, cartella.voce(nome), Cammino::Atto::Scrittura};
}

// The words of an entry that NonMettibile keeps from a file's place.
QString NonMesso(const Cammino::Esito &e)
{
    if (e.rifiuto != Cammino::Rifiuto::PiuNomi)
        return e.testo();
    return Motivi::Testo("PIU_NOMI_NON_MESSO", "%1 has more than one name (a hard link): it is not put in its place")
        .arg(QDir::toNativeSeparators(e.voce));
}

// ---- The note of this version: one restore of many software.

// Which archive a note's records are in. A program folder whose FILES19 is
// shared with another one (through links) has an archive of its own: the
// act leaves a mark named after it beside its archive, in SOFTWARE, for as
// long as its note stands, and a start finishes only a note whose mark is
// beside its own archive (the mark goes along when the program folder is
// copied or moved, as the archive does).
const QString kMarca = QStringLiteral(".RIPRISTINO-");

QString NuovoAtto()
{
    static const char cifre[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString r;
    for (int i = 0; i < 16; ++i)
        r += QLatin1Char(cifre[QRandomGenerator::system()->bounded(int(sizeof cifre) - 1)]);
    return r;
}

bool AttoValido(const QString &atto)
{
    return atto.size() == 16
           && std::all_of(atto.cbegin(), atto.cend(), [](QChar c) { return c.isDigit() || (c.isLetter() && c.unicode() < 128); });
}

QString CartellaArchivio(const QString &cartellaProgramma) { return cartellaProgramma + QStringLiteral("/SOFTWARE"); }

// Whether the act's mark is beside this program folder's archive: a plain
// file there; not there; or not to be told (*esito says why).
Visto ArchivioMio(const QString &cartellaProgramma, const QString &atto, Cammino::Esito *esito)
{
    struct stat st {};
    if (!AttoValido(atto))
        return Visto::Niente;
    if (Cammino::Stato(CartellaArchivio(cartellaProgramma) + u'/' + kMarca + atto, &st, esito))
        return S_ISREG(st.st_mode) ? Visto::Voce : Visto::Niente;
    return esito->rifiuto == Cammino::Rifiuto::Manca ? Visto::Niente : Visto::Ignoto;
}

// Removes the marks beside the archive (plain files of the program's name),
// once no act of this FILES19 can need them: those of acts cut short after
// their note was gone.
void TolgoMarche(const QString &cartellaProgramma)
{
    Cammino::Esito e;
    const Cammino::Cartella c = Cammino::AproCartella(CartellaArchivio(cartellaProgramma), &e);
    if (!c.valida())
        return;
    for (const QString &n : c.voci()) {
        struct stat st {};
        if (n.startsWith(kMarca) && AttoValido(n.mid(kMarca.size())) && c.stato(n, &st) && S_ISREG(st.st_mode)) {
            passo();
            c.tolgo(n);
        }
    }
}

// A text, or Null, as the note keeps it.
void AggiungoValore(QByteArray &json, const QVariant &v)
{
    if (v.isNull())
        json += "null"; // never shown
    else
        DiarioArchivi::AggiungoTesto(json, v.toString());
}

void AggiungoRecord(QByteArray &json, const StatoRecord &r)
{
    if (!r.presente) {
        json += "null"; // never shown
        return;
    }
    json += "{\"nome\":";
    DiarioArchivi::AggiungoTesto(json, r.nome);
    json += ",\"versione\":";
    AggiungoValore(json, r.versione);
    json += ",\"note\":";
    AggiungoValore(json, r.note);
    json += '}';
}

bool TestoONullo(const QJsonValue &v) { return v.isString() || v.isNull(); }

std::optional<StatoRecord> DaRecord(const QJsonValue &v)
{
    if (v.isNull())
        return StatoRecord{};
    const QJsonObject o = v.toObject();
    const QJsonValue nome = o.value(QStringLiteral("nome"));
    const QJsonValue versione = o.value(QStringLiteral("versione")), note = o.value(QStringLiteral("note"));
    if (!v.isObject() || !nome.isString() || !TestoONullo(versione) || !TestoONullo(note))
        return std::nullopt;
    return StatoRecord{true, nome.toString(), DiarioArchivi::DaValore(versione), DiarioArchivi::DaValore(note)};
}

// A software of a restore: its name, its file's name in FILES19 (the
// archive's own spelling of it, or <nome>.S19 for a new one), the record it
// had and the one the restore writes.
struct SoftwareNotato {
    QString nome, file;
    StatoRecord prima, dopo;
};

// The note's JSON, made as it goes (a restore may name thousands of
// software): {"atto":"ripristino","marca":…,"software":[{"nome","file",
// "prima","dopo"}…]}, a record {"nome","versione","note"} or null.
QByteArray Nota(const QString &atto, const QList<SoftwareNotato> &software)
{
    QByteArray json = "{\"atto\":\"ripristino\",\"marca\":"; // never shown
    DiarioArchivi::AggiungoTesto(json, atto);
    json += ",\"software\":[";
    for (qsizetype i = 0; i < software.size(); ++i) {
        const SoftwareNotato &s = software[i];
        json += i > 0 ? ",{\"nome\":" : "{\"nome\":";
        DiarioArchivi::AggiungoTesto(json, s.nome);
        json += ",\"file\":";
        DiarioArchivi::AggiungoTesto(json, s.file);
        json += ",\"prima\":";
        AggiungoRecord(json, s.prima);
        json += ",\"dopo\":";
        AggiungoRecord(json, s.dopo);
        json += '}';
    }
    return json + "]}";
}

// One plain name of FILES19 that is the software's file: <nome>.S19 in any
// letter case, with blanks around the name at most.
bool FileDelSoftware(const QString &file, const QString &nome)
{
    return !file.isEmpty() && !file.contains(u'/') && file.endsWith(QStringLiteral(".S19"), Qt::CaseInsensitive)
           && file.chopped(4).trimmed().compare(nome, Qt::CaseInsensitive) == 0;
}

// A software of the note, when it says what to finish: one name the
// archive may hold, its file its own, its new record its own.
std::optional<SoftwareNotato> LeggoSoftware(const QJsonObject &s)
{
    const QString nome = s.value(QStringLiteral("nome")).toString(), file = s.value(QStringLiteral("file")).toString();
    const std::optional<StatoRecord> prima = DaRecord(s.value(QStringLiteral("prima")));
    const std::optional<StatoRecord> dopo = DaRecord(s.value(QStringLiteral("dopo")));
    if (nome.isEmpty() || nome != nome.trimmed() || ControlloNome(nome) != NomeRifiutato::Nessuno
        || !FileDelSoftware(file, nome) || !prima || !dopo || !dopo->presente || dopo->nome != nome)
        return std::nullopt;
    return SoftwareNotato{nome, file, *prima, *dopo};
}

// A software of a restore as a start needs it: its name, its file's name,
// and whether its record holds the state the restore gives it.
struct SoftwareDaFinire {
    QString nome, file;
    bool nuovo = false;
};

// The note read one software at a time, each software's record looked up
// as it comes (a note may name a hundred thousand: it is never held as one
// document, nor are its records): its other members; its software while
// each says what to finish, none named twice; whether a record is no
// longer as the note found it, and whether the restore changes none.
struct NotaLetta {
    std::optional<QJsonObject> membri;
    bool lista = false; // it has the list "software"
    bool valida = true; // every software of the list read so far is usable
    QList<SoftwareDaFinire> software;
    QSet<QString> nomi;
    bool cambiato = false, nessunCambio = true;
    // Why the records could not be read (empty: they were).
    QString erroreArchivio;
};

NotaLetta LeggoNota(const QString &cartellaProgramma, const QString &diario, Cammino::Esito *letto)
{
    NotaLetta n;
    // The archive is opened at the first software the note names.
    Archivio archivio;
    std::optional<Tabella> t;
    const auto software = [&](const QJsonObject &o) {
        if (!n.valida)
            return;
        const std::optional<SoftwareNotato> s = LeggoSoftware(o);
        n.valida = s && !n.nomi.contains(s->nome.toCaseFolded());
        if (!n.valida) {
            // What was read of it is no use any more.
            n.software.clear();
            n.nomi.clear();
            return;
        }
        if (!t) {
            if (AproArchivioSoftware(CartellaArchivio(cartellaProgramma), QStringLiteral("SOFTWARE.MDB"), archivio)) {
                t = archivio.tabella(SchemaSoftware());
                t->Indice(QLatin1String(CampiSoftware::PerNome));
            } else {
                n.erroreArchivio = archivio.errore();
                t = Tabella();
            }
        }
        const StatoRecord ora = n.erroreArchivio.isEmpty() ? LeggoRecord(*t, s->nome) : StatoRecord{};
        n.cambiato = n.cambiato || !(ora == s->prima);
        n.nessunCambio = n.nessunCambio && s->dopo == s->prima;
        n.nomi.insert(s->nome.toCaseFolded());
        n.software << SoftwareDaFinire{s->nome, s->file, ora == s->dopo};
    };
    n.membri = DiarioArchivi::Leggo(diario, software, &n.lista, letto, kMassimoDiario, "software");
    // A seek that failed tells nothing of a record.
    if (t && n.erroreArchivio.isEmpty())
        n.erroreArchivio = t->errore();
    return n;
}

// The note, when it says what to finish: its mark, and its software.
std::optional<QString> LeggoAtto(const NotaLetta &n)
{
    const QString atto = n.membri->value(QStringLiteral("marca")).toString();
    if (n.membri->value(QStringLiteral("atto")).toString() != u"ripristino" || !n.lista || !n.valida
        || n.software.isEmpty() || !AttoValido(atto))
        return std::nullopt;
    return atto;
}

// Finishes or undoes a restore as a whole. Its one commit changed every
// record it wrote, and nothing else changes them until the note is gone: a
// record that is no longer as the note found it tells that the commit was
// made, and each software whose record holds its new state then gets its new
// file. A restore that changes no record at all (a disk restored twice) is
// finished either way: its records are the same before and after. Otherwise
// every new content waiting goes, and each software keeps its old file.
// Only a plain file of the program's with no other name is put in place,
// never over a read-only file; anything else at a scratch name is left
// alone, and so is every entry that could not be looked at: the act then
// stays unfinished (false), named, for a later start.
bool FiniscoAtto(const QString &files19, const NotaLetta &nota, const std::function<void(const QString &)> &rifiuto)
{
    if (!nota.erroreArchivio.isEmpty()) {
        rifiuto(nota.erroreArchivio);
        return false;
    }
    const bool confermato = nota.cambiato || nota.nessunCambio;
    Cammino::Esito e;
    const Cammino::Cartella cartella = Cammino::AproCartella(files19, &e);
    if (!cartella.valida()) {
        rifiuto(e.testo());
        return false;
    }
    LottoScritture lotto;
    bool ok = true;
    const auto lasciato = [&](const QString &perche) {
        rifiuto(perche);
        ok = false;
    };
    for (const SoftwareDaFinire &s : nota.software) {
        const QString appoggio = NomeAppoggio(s.nome);
        struct stat st {};
        Cammino::Esito visto;
        const Visto v = Guardo(cartella, appoggio, &st, &visto);
        if (v == Visto::Ignoto)
            lasciato(visto.testo());
        if (v != Visto::Voce)
            continue; // put in place already, or never written
        const std::optional<Cammino::Esito> estraneo = NonMettibile(cartella, appoggio, st);
        bool metto = confermato && s.nuovo;
        if (metto && estraneo) {
            // The new content is not there to go in: the act cannot end.
            lasciato(NonMesso(*estraneo));
            continue;
        }
        // Anything else at the scratch name of an act undone is not the
        // act's: it stays (named once no note is left).
        if (estraneo && estraneo->rifiuto != Cammino::Rifiuto::PiuNomi)
            continue;
        if (metto) {
            struct stat finale {};
            const Visto f = Guardo(cartella, s.file, &finale, &visto);
            if (f == Visto::Ignoto) {
                lasciato(visto.testo());
                continue;
            }
            if (f == Visto::Voce && S_ISREG(finale.st_mode) && !(finale.st_mode & S_IWUSR)) {
                rifiuto(Cammino::Esito{Cammino::Rifiuto::SolaLettura, 0, cartella.voce(s.file), Cammino::Atto::Scrittura}
                            .testo());
                metto = false;
            }
        }
        passo();
        const Cammino::Esito fatto = metto ? cartella.rinomino(appoggio, cartella, s.file, false, true)
                                           : cartella.tolgo(appoggio);
        if (!fatto.ok())
            lasciato(fatto.testo());
    }
    lotto.annoto(cartella.fd());
    return lotto.scarico() && ok;
}

// ---- The note of an earlier version: one software at a time.

struct Diario {
    QString nome;
    bool cera = false;       // the archive had a file of that name
    QVariant versione, note; // the record as the restore writes it
};

std::optional<Diario> LeggoDiario(const QJsonObject &o)
{
    const QJsonValue nome = o.value(QStringLiteral("nome")), file = o.value(QStringLiteral("file"));
    const QJsonValue versione = o.value(QStringLiteral("versione")), note = o.value(QStringLiteral("note"));
    Diario d{nome.toString(), file.toBool(), DiarioArchivi::DaValore(versione), DiarioArchivi::DaValore(note)};
    if (!nome.isString() || !file.isBool() || !TestoONullo(versione) || !TestoONullo(note) || d.nome.isEmpty()
        || ControlloNome(d.nome) != NomeRifiutato::Nessuno)
        return std::nullopt;
    return d;
}

// That restore's software back in agreement with its record: its new file
// when the record was written, its old state otherwise. Only a plain file
// of the program's with no other name is put in place; an entry that could
// not be looked at leaves the note for a later start (false, named).
bool Riprendo(const QString &files19, const Diario &d, bool scritto, const std::function<void(const QString &)> &rifiuto)
{
    Cammino::Esito e;
    const Cammino::Cartella cartella = Cammino::AproCartella(files19, &e);
    if (!cartella.valida()) {
        rifiuto(e.testo());
        return false;
    }
    const QString finale = QFileInfo(FileSoftware(files19, d.nome)).fileName();
    const QString appoggio = NomeAppoggio(d.nome), riserva = NomeRiserva(d.nome);
    struct stat stFinale {}, stAppoggio {}, stRiserva {};
    const Visto f = Guardo(cartella, finale, &stFinale, &e);
    const Visto a = f == Visto::Ignoto ? f : Guardo(cartella, appoggio, &stAppoggio, &e);
    const Visto r = a == Visto::Ignoto ? a : Guardo(cartella, riserva, &stRiserva, &e);
    if (r == Visto::Ignoto) {
        rifiuto(e.testo());
        return false;
    }
    // A read-only file is never one a restore put in place (nor one it
    // replaces): it stays as its owner set it.
    if (f == Visto::Voce && S_ISREG(stFinale.st_mode) && !(stFinale.st_mode & S_IWUSR))
        return true;
    const auto metto = [&](const QString &nome, const struct stat &st) {
        if (const std::optional<Cammino::Esito> no = NonMettibile(cartella, nome, st)) {
            rifiuto(NonMesso(*no));
            return false;
        }
        passo();
        const Cammino::Esito fatto = cartella.rinomino(nome, cartella, finale);
        if (!fatto.ok())
            rifiuto(fatto.testo());
        return fatto.ok();
    };
    if (scritto)
        return a == Visto::Niente || metto(appoggio, stAppoggio); // Niente: the new file is in place
    if (r == Visto::Voce && S_ISREG(stRiserva.st_mode))
        return metto(riserva, stRiserva);
    // The new file had come in where the archive had none.
    if (!d.cera && a == Visto::Niente && f == Visto::Voce && S_ISREG(stFinale.st_mode)) {
        passo();
        e = cartella.tolgo(finale);
        if (!e.ok())
            rifiuto(e.testo());
        return e.ok();
    }
    return true;
}

bool RiprendoDiario(const QString &cartellaProgramma, const QString &files19, const Diario &d,
                    const std::function<void(const QString &)> &rifiuto)
{
    using namespace CampiSoftware;
    Archivio archivio;
    if (!AproArchivioSoftware(cartellaProgramma + QStringLiteral("/SOFTWARE"), QStringLiteral("SOFTWARE.MDB"), archivio)) {
        rifiuto(archivio.errore());
        return false;
    }
    Tabella t = archivio.tabella(SchemaSoftware());
    t.Indice(QLatin1String(PerNome));
    const bool scritto = t.Cerca(Ricerca::Uguale, {d.nome}) && t.Valore(NomeSW).toString() == d.nome
                         && StessoValore(t.Valore(Versione), d.versione) && StessoValore(t.Valore(Note), d.note);
    if (!t.errore().isEmpty()) {
        rifiuto(t.errore());
        return false;
    }
    archivio.chiudi();
    return Riprendo(files19, d, scritto, rifiuto);
}

// ---- The start.

// A restore's own entries beside the archive's files: the new and old files
// (with the scratch copies made on their way) and the note.
bool Resto(const QString &nome)
{
    return nome.startsWith(u'.') && nome != DiarioArchivi::FileBlocco(kDiario)
           && (nome.startsWith(kDiario) || nome.contains(QStringLiteral(".S19.NUOVO"), Qt::CaseInsensitive)
               || nome.contains(QStringLiteral(".S19.VECCHIO"), Qt::CaseInsensitive));
}

// The names of FILES19's entries that a restore may have left, the note
// aside, in order (*esito: a listing that could not be read whole).
QStringList Resti(const Cammino::Cartella &cartella, Cammino::Esito *esito = nullptr)
{
    QStringList r;
    for (const QString &n : cartella.voci(nullptr, esito))
        if (Resto(n) && n != kDiario)
            r << n;
    r.sort();
    return r;
}

// The entries of a restore that its note may name (its scratch files and
// old files set aside), which stay with it while it stays.
QStringList Provvisori(const QString &files19)
{
    Cammino::Esito e;
    const Cammino::Cartella cartella = Cammino::AproCartella(files19, &e);
    QStringList voci;
    for (const QString &n : Resti(cartella))
        voci << cartella.voce(n);
    return voci;
}

// Once no note stands: what is left is scratch, but for an old file set
// aside whose place is empty (a restore of an earlier version that kept no
// note): it goes back. Only what a restore made goes: a plain file whose
// owner-write bit is on. A folder, a pipe, a link or a read-only file of
// such a name is the technician's, and stays, named; so does an old file
// set aside whose place could not be looked at, or that has another name.
bool Pulisco(const QString &files19, const std::function<void(const QString &)> &rifiuto)
{
    Cammino::Esito e;
    const Cammino::Cartella cartella = Cammino::AproCartella(files19, &e);
    if (!cartella.valida()) {
        if (e.rifiuto == Cammino::Rifiuto::Manca)
            return true;
        rifiuto(e.testo());
        return false;
    }
    const QString suffisso = QStringLiteral(".S19.VECCHIO");
    const QStringList resti = Resti(cartella, &e);
    bool ok = e.ok();
    if (!ok)
        rifiuto(e.testo());
    for (const QString &n : resti) {
        passo();
        if (n.endsWith(suffisso)) {
            const QString finale = QFileInfo(FileSoftware(files19, n.mid(1, n.size() - 1 - suffisso.size()))).fileName();
            struct stat st {}, vecchio {};
            const Visto f = Guardo(cartella, finale, &st, &e);
            const Visto v = f == Visto::Ignoto ? f : Guardo(cartella, n, &vecchio, &e);
            if (v == Visto::Ignoto) {
                rifiuto(e.testo());
                ok = false;
                continue;
            }
            if (f == Visto::Niente && v == Visto::Voce && S_ISREG(vecchio.st_mode)) {
                const std::optional<Cammino::Esito> no = NonMettibile(cartella, n, vecchio);
                e = no ? *no : cartella.rinomino(n, cartella, finale);
                if (!e.ok()) {
                    rifiuto(NonMesso(e));
                    ok = false;
                }
                continue;
            }
        }
        if (e = cartella.tolgo(n); !e.ok())
            rifiuto(e.testo());
    }
    return ok;
}

// AllineoArchivioSoftware, its lock held. False when a note stays (one that
// cannot be read or used, another archive's, or one whose act could not be
// brought to its end), with the reason told to `rifiuto`. Only nothing at
// the note's name is no note: anything else that stands there and cannot
// be read as one leaves it, the act's mark and every entry it may name as
// they are.
bool Allineo(const QString &cartellaProgramma, const QString &files19, const std::function<void(const QString &)> &rifiuto)
{
    const QString diario = PercorsoIn(files19, kDiario);
    Cammino::Esito letto;
    const NotaLetta nota = LeggoNota(cartellaProgramma, diario, &letto);
    // The note stays, named in one line with the entries it may name (the
    // first few, and how many more), which stay too.
    const auto lasciata = [&](const QString &perche) {
        rifiuto(DiarioArchivi::ConProvvisori(perche, Provvisori(files19)));
        return false;
    };
    if (letto.rifiuto == Cammino::Rifiuto::Manca) {
        TolgoMarche(cartellaProgramma);
        return Pulisco(files19, rifiuto);
    }
    if (!letto.ok()) {
        rifiuto(DiarioArchivi::Illeggibile(letto, Provvisori(files19)));
        return false;
    }
    if (!nota.membri)
        return lasciata(DiarioArchivi::Inutile(diario));
    bool fatto = false;
    if (nota.membri->contains(QStringLiteral("atto")) || nota.lista) {
        const std::optional<QString> atto = LeggoAtto(nota);
        if (!atto)
            return lasciata(DiarioArchivi::Inutile(diario));
        Cammino::Esito marca;
        switch (ArchivioMio(cartellaProgramma, *atto, &marca)) {
        case Visto::Ignoto:
            return lasciata(marca.testo());
        case Visto::Niente:
            return lasciata(Motivi::Testo("NOTA_ALTRO_ARCHIVIO", "%1 is the note of a restore into another software "
                                                                 "archive: it is left to that program")
                                .arg(QDir::toNativeSeparators(diario)));
        case Visto::Voce:
            break;
        }
        fatto = FiniscoAtto(files19, nota, rifiuto);
    } else if (const std::optional<Diario> d = LeggoDiario(*nota.membri)) {
        fatto = RiprendoDiario(cartellaProgramma, files19, *d, rifiuto);
    } else {
        return lasciata(DiarioArchivi::Inutile(diario));
    }
    const auto nonFinita = [&] {
        rifiuto(DiarioArchivi::NonFinita(diario, Provvisori(files19)));
        return false;
    };
    if (!fatto)
        return nonFinita();
    passo();
    Cammino::Esito e;
    const Cammino::Cartella cartella = Cammino::AproCartella(files19, &e);
    if (!cartella.valida() || !TolgoNota(cartella, &e))
        return e.ok() ? nonFinita() : lasciata(e.testo());
    TolgoMarche(cartellaProgramma);
    return Pulisco(files19, rifiuto);
}

// Writes the content of `origine` whole into the new file `nome` of the
// folder (not flushed: the act's batch flushes every file together).
bool ScrivoAppoggio(const Cammino::Cartella &cartella, const QString &nome, const QString &origine)
{
    Cammino::Esito e;
    const int in = Cammino::AproPerLeggere(origine, &e, false);
    if (in < 0)
        return false;
    const int fd = cartella.apro(nome, O_WRONLY | O_CREAT | O_EXCL, &e, 0666);
    bool ok = fd >= 0 && CopioByte(in, fd) == CopiaByte::Fatta;
    ::close(in);
    if (fd < 0)
        return false;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        cartella.tolgo(nome);
    return ok;
}

// A software chosen for the restore: its file on the disk's copy, its file's
// name in the archive's FILES19, and the record it gets.
struct Scelto {
    QString nome, origine, file;
    QVariant versione, note;
};

// Writes the chosen software's files and records as one act that a kill
// leaves whole or undone (each software with its old file and record or with
// the new ones): the act's mark beside the archive; each new content written
// whole into its scratch file beside the archive's files; the note (naming
// the mark, each software, its file, the record it had and the one it gets);
// the mark, the scratch files and the note flushed together; the records in
// one transaction, whose commit is the point of no return; the scratch files
// renamed into their files' places, flushed; the note gone, then the mark. A
// start after a kill finishes or undoes the act as a whole (FiniscoAtto). The
// lock is held from before the mark until the note is gone.
void MettoSoftware(const QString &cartellaProgramma, const QString &files19, const QList<Scelto> &scelti,
                   EsitoRipristino &e)
{
    using namespace CampiSoftware;
    const auto nessuno = [&](const QList<Scelto> &quali) {
        for (const Scelto &s : quali)
            e.nonRipristinati << s.nome;
    };
    const auto motivo = [&](const QString &perche) {
        if (!perche.isEmpty() && !e.motivi.contains(perche))
            e.motivi << perche;
    };
    const QString diario = PercorsoIn(files19, kDiario);
    BloccoFile blocco(DiarioArchivi::FileBlocco(diario));
    if (QString perche; !DiarioArchivi::PrendoPerScrivere(blocco, &perche)) {
        nessuno(scelti);
        motivo(perche);
        return;
    }
    // A note left since the look before the questions (another copy killed
    // meanwhile) is finished first, or nothing is written over it.
    if (Esiste(diario) && !Allineo(cartellaProgramma, files19, motivo)) {
        nessuno(scelti);
        return;
    }
    Archivio archivio;
    Cammino::Esito esito;
    const Cammino::Cartella cartella = Cammino::AproCartella(files19, &esito);
    if (!cartella.valida()
        || !AproArchivioSoftware(cartellaProgramma + QStringLiteral("/SOFTWARE"), QStringLiteral("SOFTWARE.MDB"), archivio)) {
        nessuno(scelti);
        motivo(cartella.valida() ? archivio.errore() : esito.testo());
        return;
    }
    Tabella t = archivio.tabella(SchemaSoftware());
    t.Indice(QLatin1String(PerNome));
    LottoScritture lotto;
    // The act's mark beside the archive, flushed with the note.
    const QString atto = NuovoAtto(), marca = kMarca + atto;
    const Cammino::Cartella cartellaArchivio = Cammino::AproCartella(CartellaArchivio(cartellaProgramma), &esito);
    const int fdMarca = cartellaArchivio.valida() ? cartellaArchivio.apro(marca, O_WRONLY | O_CREAT | O_EXCL, &esito, 0666) : -1;
    if (fdMarca < 0 || ::close(fdMarca) != 0) {
        nessuno(scelti);
        motivo(esito.testo());
        return;
    }
    const auto tolgoMarca = [&] {
        passo();
        cartellaArchivio.tolgo(marca);
    };
    lotto.annoto(cartellaArchivio.fd());
    // Each new content is the disk's copy in TEMP, moved beside the
    // archive's files (copied when they are on another file system).
    const Cammino::Cartella temp = Cammino::AproCartella(QFileInfo(scelti.first().origine).path(), &esito);
    const auto appoggio = [&](const Scelto &s, const QString &nome) {
        const QString nomeTemp = QFileInfo(s.origine).fileName();
        struct stat st {};
        return (temp.valida() && temp.stato(nomeTemp, &st) && S_ISREG(st.st_mode)
                && temp.rinomino(nomeTemp, cartella, nome).ok())
               || ScrivoAppoggio(cartella, nome, s.origine);
    };
    QList<SoftwareNotato> pronti;
    for (const Scelto &s : scelti) {
        passo();
        const Cammino::Esito tolto = cartella.tolgo(NomeAppoggio(s.nome));
        if (!tolto.ok() || !appoggio(s, NomeAppoggio(s.nome))) {
            e.nonRipristinati << s.nome;
            motivo(tolto.testo());
            continue;
        }
        pronti << SoftwareNotato{s.nome, s.file, LeggoRecord(t, s.nome), StatoRecord{true, s.nome, s.versione, s.note}};
    }
    if (pronti.isEmpty()) {
        tolgoMarca();
        return;
    }
    // Nothing restored: the scratch files go, then the note and the mark.
    const auto annullo = [&](const QList<SoftwareNotato> &quali, bool nota) {
        for (const SoftwareNotato &s : quali) {
            passo();
            cartella.tolgo(NomeAppoggio(s.nome));
            e.nonRipristinati << s.nome;
        }
        if (Cammino::Esito tolta; nota) {
            passo();
            if (TolgoNota(cartella, &tolta))
                tolgoMarca();
        }
    };
    // Never a note larger than a start reads back: the act is not made.
    const QByteArray nota = Nota(atto, pronti);
    QString perche;
    if (nota.size() > kMassimoDiario)
        perche = Motivi::Testo("NOTA_TROPPO_GRANDE", "%1 would be larger than %2 MiB: the program would not read it back")
                     .arg(QDir::toNativeSeparators(diario))
                     .arg(kMassimoDiario >> 20);
    else
        passo();
    if (!perche.isEmpty() || !ScrivoIntero(cartella, kDiario, nota, &perche)) {
        annullo(pronti, false);
        tolgoMarca();
        motivo(perche);
        return;
    }
    // The scratch files and the note surely on the disk before any record.
    lotto.annoto(cartella.fd());
    if (!lotto.scarico() || !archivio.Inizio()) {
        annullo(pronti, true);
        return;
    }
    // A software whose record cannot be written keeps its old file: its
    // scratch file goes.
    QList<SoftwareNotato> registrati;
    for (const SoftwareNotato &s : std::as_const(pronti)) {
        const bool ok = (s.prima.presente ? t.Cerca(Ricerca::Uguale, {s.nome}) && t.Modifica() : t.Nuovo())
                        && t.Imposta(NomeSW, s.nome) && t.Imposta(Versione, s.dopo.versione)
                        && t.Imposta(Note, s.dopo.note) && t.Aggiorna();
        if (ok) {
            registrati << s;
            continue;
        }
        t.Annulla();
        motivo(t.errore());
        annullo({s}, false);
    }
    passo();
    Cammino::Passo(archivio.percorso());
    if (!archivio.Confermo()) {
        archivio.Annullo();
        motivo(archivio.errore());
        annullo(registrati, true);
        return;
    }
    // Past the point of no return: each new content takes its file's place.
    // One that cannot leaves the note for the next start to finish.
    bool finito = true;
    for (const SoftwareNotato &s : std::as_const(registrati)) {
        passo();
        Cammino::Esito fatto{Cammino::Rifiuto::SolaLettura, 0, cartella.voce(s.file), Cammino::Atto::Scrittura};
        if (!ScritturaIntera::SolaLettura(fatto.voce))
            fatto = cartella.rinomino(NomeAppoggio(s.nome), cartella, s.file);
        if (fatto.ok()) {
            e.ripristinati << s.nome;
            continue;
        }
        finito = false;
        e.nonRipristinati << s.nome;
        motivo(fatto.testo());
    }
    lotto.annoto(cartella.fd());
    if (Cammino::Esito tolta; lotto.scarico() && finito) {
        passo();
        if (TolgoNota(cartella, &tolta))
            tolgoMarca();
    }
}

} // namespace

void ImpostoSpiaRipristino(std::function<void()> s) { spia.Imposto(std::move(s)); }

bool AllineoArchivioSoftware(const QString &cartellaProgramma, QStringList *rifiutati)
{
    const QString files19 = CartellaSoftwareArchivio(cartellaProgramma);
    // No folder, no note; a folder that cannot be looked into may hold one.
    if (Cammino::Esito e; !Cammino::AproCartella(files19, &e).valida()) {
        if (e.rifiuto == Cammino::Rifiuto::Manca || e.rifiuto == Cammino::Rifiuto::NonCartella)
            return true;
        if (rifiutati)
            *rifiutati << e.testo();
        return false;
    }
    // A restore that another copy is making (FILES19 shared with it) is left
    // to it, with its note and the files it has written: they are looked at
    // only once the lock is taken.
    const QString diario = PercorsoIn(files19, kDiario);
    BloccoFile blocco(DiarioArchivi::FileBlocco(diario));
    if (!DiarioArchivi::PrendoPerRiprendere(diario, blocco, rifiutati))
        return true;
    return Allineo(cartellaProgramma, files19, [rifiutati](const QString &perche) {
        if (rifiutati)
            *rifiutati << perche;
    });
}

EsitoRipristino RipristinoDisco(const QString &cartellaProgramma, const QString &temp, const QStringList &nomi,
                                const std::function<std::optional<bool>(const QString &, const QString &)> &sostituisco,
                                const std::function<void(const QString &, SoftwareRifiutato)> &rifiutato,
                                const std::function<bool()> &proseguo)
{
    using namespace CampiSoftware;
    EsitoRipristino e;
    const auto fermato = [&] { return proseguo && !proseguo(); };
    const QString files19 = CartellaSoftwareArchivio(cartellaProgramma);
    // A restore cut short earlier is finished first; while a note stays
    // that cannot be, nothing is merged, and it is named.
    if (QStringList lasciati; !CreoCartelle(files19 + u'/') || !AllineoArchivioSoftware(cartellaProgramma, &lasciati)) {
        e.aperti = !lasciati.isEmpty();
        e.motivi = lasciati;
        e.nonRipristinati = nomi;
        return e;
    }
    Archivio archivio, disco;
    e.aperti = AproArchivioSoftware(cartellaProgramma + QStringLiteral("/SOFTWARE"), QStringLiteral("SOFTWARE.MDB"),
                                    archivio)
               & AproArchivioSoftware(temp, QLatin1String(kDbDiscoSW), disco);
    // What each software brings is decided first (the questions asked);
    // the files and records are then written together.
    QList<Scelto> scelti;
    bool interrotto = false;
    if (e.aperti) {
        Tabella a = archivio.tabella(SchemaSoftware());
        Tabella d = disco.tabella(SchemaSoftware());
        a.Indice(QLatin1String(PerNome));
        d.Indice(QLatin1String(PerNome));
        // The copy's FILES19 and the archive's listed once for all the software,
        // the archive's opened once for what stands at each name.
        FileSoftwareIn sulDisco(PercorsoIn(temp, kFiles19)), inArchivio(files19);
        Cammino::Esito aperta;
        const Cammino::Cartella cartella = Cammino::AproCartella(files19, &aperta);
        const auto stato = [&](const QString &file, struct stat *st) {
            return cartella.valida() ? cartella.stato(QFileInfo(file).fileName(), st) : Cammino::Stato(file, st);
        };
        QSet<QString> visti;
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
                if ((interrotto = fermato()))
                    break;
                continue;
            }
            // A read-only file of the archive is its owner's: it is never
            // replaced (nor asked about), and it keeps its record.
            const QString finale = inArchivio.file(nome);
            const auto solaLettura = [&] {
                struct stat st {};
                if (!stato(finale, &st) || !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR))
                    return false;
                rifiutato(nome, SoftwareRifiutato::SolaLettura);
                e.nonRipristinati << nome;
                return true;
            };
            if (solaLettura()) {
                if ((interrotto = fermato()))
                    break;
                continue;
            }
            if (a.Cerca(Ricerca::Uguale, {nome})) {
                const std::optional<bool> si = sostituisco(nome, versione.toString());
                if (!si) {
                    interrotto = true;
                    break;
                }
                if (!*si)
                    continue;
            }
            if (solaLettura()) {
                if ((interrotto = fermato()))
                    break;
                continue;
            }
            // A second software of the same name is left out.
            if (visti.contains(nome.toCaseFolded())) {
                e.nonRipristinati << nome;
                continue;
            }
            // An archive entry of that name that is not a plain file is left alone.
            if (struct stat st {}; stato(finale, &st) && !S_ISREG(st.st_mode)) {
                e.nonRipristinati << nome;
                Cammino::Esito lasciato;
                lasciato.rifiuto = S_ISLNK(st.st_mode) ? Cammino::Rifiuto::Collegamento : Cammino::Rifiuto::NonFile;
                lasciato.voce = finale;
                e.motivi << lasciato.testo();
                continue;
            }
            visti.insert(nome.toCaseFolded());
            scelti << Scelto{nome, origine, QFileInfo(finale).fileName(), TestoONull(versione.toString()),
                             TestoONull(note.toString())};
        }
    }
    // The archive is opened again under the act's lock.
    archivio.chiudi();
    if (interrotto || fermato()) {
        // A restore whose questions were not all answered restores nothing.
        e.interrotto = true;
        e.ripristinati.clear();
        e.motivi.clear();
        e.nonRipristinati = nomi;
    } else if (!scelti.isEmpty()) {
        MettoSoftware(cartellaProgramma, files19, scelti, e);
        // Both lists in the order of the disk.
        QHash<QString, qsizetype> ordine;
        for (qsizetype i = nomi.size() - 1; i >= 0; --i)
            ordine.insert(nomi[i], i);
        for (QStringList *l : {&e.ripristinati, &e.nonRipristinati})
            std::stable_sort(l->begin(), l->end(),
                             [&](const QString &x, const QString &y) { return ordine.value(x) < ordine.value(y); });
    }
    disco.chiudi();
    return e;
}
