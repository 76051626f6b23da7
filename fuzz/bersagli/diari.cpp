// The notes the start reads to finish or undo an act that a kill cut short:
// the map sets' note (MAPPATURE/.VORNTELLAN-MAPPE, a save, a deletion or a
// restore from a map disk), the
// data sheet's (DATI/.VORNTELLAN-SCHEDA), the map folders' merge journal
// (MAPPATURE/.VORNTELLAN-UNIONE) and the software restore's
// (SOFTWARE/FILES19/.RIPRISTINO). Whatever a note holds, the start's work on
// the files (app/Avvio: RiprendoFile, then AllineoArchivi) over a small
// program folder, which holds map sets, data sheets and software with their
// records, read-only files, links and scratch files, and beside it a folder
// the links lead to:
//  - never touches anything outside the program folder, and removes,
//    replaces or follows no link but a map set's or a sheet's file that the
//    note names as its act's;
//  - changes or removes a file only as the note's act does it: the map set
//    saved gets the new content waiting in its noted scratch file once its
//    record holds the noted note, each map set restored from a disk once
//    the restore's mark is in the archive (a restore of an earlier version,
//    without a mark: once its record holds the noted note); a map set
//    deleted loses its file once its
//    own record is gone (read-only or not); the sheet saved loses its old
//    recording (not a read-only one) once its own record holds the new note,
//    and the settings then name that recording as the next one, or say, when
//    they cannot be written, that they were not; the software restored gets
//    its new or old file back, or loses the new one, never a read-only one
//    (an earlier version's note, one software); each software of a disk
//    restore gets the content of its scratch file once its record holds its
//    noted new state, never over a read-only file (this version's note).
//    Besides, only the start's own leftovers go (scratch files of writes and
//    restores);
//  - changes no record but the ones the act names: a map set's record comes
//    back when its file could not go, a sheet's old note when its recording
//    could not; a record the merge adds has its map file, or is the act's;
//  - names every note it leaves in place, and keeps, naming it, a note that
//    is not one the program writes; while the map sets' or the data sheet's
//    note stays, no scratch file below its folder goes but the note's own;
//  - reads the map sets' note as a JSON document would be read (the
//    program reads it a member and a map at a time).
//
// Of the merge journal, besides: a journal holding a whole line the merge
// does not write (two paths below MAPPATURE, each the percent-encoding of
// UTF-8 text with nothing but letters, digits and "-._~" left as they are,
// upper-case escapes, parted by one tab; no name in them empty, "." or "..",
// none with a NUL) stays, named, and nothing is merged nor given a record;
// and no step of the walk ever reaches a name holding a NUL.
//
// Input: a byte choosing the note (bits 0-1: the map sets', the data
// sheet's, the merge journal, the restore's; bit 2: the settings file is
// read-only; bit 3: files come first, see metto), then the note's bytes.
// The inputs with files kept in the corpus are states real acts killed at
// a step left: a map-disk restore before and past its commit, a software
// restore, each with its note whole and damaged. The program folder holds the mark
// SOFTWARE/.RIPRISTINO-Fuzz0000Fuzz0000 that tells a start that a software
// restore's note naming it is its own archive's.

#include "../Proprieta.h"
#include "Arresti.h"
#include "app/Avvio.h"
#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/DiarioArchivi.h"
#include "core/Applicazione.h"
#include "core/Lingua.h"
#include "platform/Cammino.h"
#include "platform/PrivateProfile.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QTemporaryDir *base = nullptr;
// The mark in the archive of PROG (a restore note naming it was committed).
constexpr char kSegno[] = "f00d";
Applicazione *app = nullptr;

const char *const kNote[4] = {"MAPPATURE/.VORNTELLAN-MAPPE", "DATI/.VORNTELLAN-SCHEDA", "MAPPATURE/.VORNTELLAN-UNIONE",
                              "SOFTWARE/FILES19/.RIPRISTINO"};
const QString kImpostazioni = QStringLiteral("PROG/VORNTELLAN.INI");

QString modello() { return base->filePath(QStringLiteral("modello")); }
QString prova() { return base->filePath(QStringLiteral("prova")); }

// An entry as lstat sees it: its kind ('f' file, 'd' folder, 'l' link), its
// mode, and a file's bytes or a link's target.
struct Voce {
    char tipo = 0;
    mode_t modo = 0;
    QByteArray dati;
    bool operator==(const Voce &) const = default;
    bool solaLettura() const { return tipo == 'f' && !(modo & S_IWUSR); }
};
using Fotografia = QMap<QString, Voce>; // by path below the folder

void fotografo(const QString &radice, const QString &sotto, Fotografia &f)
{
    const QString cartella = sotto.isEmpty() ? radice : radice + u'/' + sotto;
    for (const QString &n : QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // An archive's own journal comes and goes with its archive.
        if (n.contains(QLatin1String(".MDB-")))
            continue;
        const QString rel = sotto.isEmpty() ? n : sotto + u'/' + n;
        const QByteArray nome = QFile::encodeName(radice + u'/' + rel);
        struct stat st {};
        if (::lstat(nome.constData(), &st) != 0)
            continue;
        Voce v;
        v.modo = st.st_mode & 07777;
        if (S_ISLNK(st.st_mode)) {
            char b[4096];
            const ssize_t k = ::readlink(nome.constData(), b, sizeof b);
            v.tipo = 'l';
            v.dati = QByteArray(b, qMax<ssize_t>(k, 0));
        } else if (S_ISDIR(st.st_mode)) {
            v.tipo = 'd';
            fotografo(radice, rel, f);
        } else {
            v.tipo = S_ISREG(st.st_mode) ? 'f' : 'p';
            // An archive's bytes change as it is opened: its records count.
            if (v.tipo == 'f' && !n.endsWith(QLatin1String(".MDB")))
                v.dati = Proprieta::leggoFile(radice + u'/' + rel);
        }
        f.insert(rel, v);
    }
}

Fotografia fotografia(const QString &radice)
{
    Fotografia f;
    fotografo(radice, QString(), f);
    return f;
}

// Every record: "M|S|D" + its key fields (tab-separated) -> its other fields.
// An archive that cannot be read fails the check, or, given `letti`, sets it false.
QMap<QString, QStringList> record(const QString &prog, bool *letti = nullptr)
{
    QMap<QString, QStringList> r;
    const auto leggo = [&](const QString &file, const SchemaTabella &s, const char *tipo, int chiavi) {
        Archivio db;
        if (letti && !db.apri(file, {&s}, ModoApertura::SolaLettura)) {
            *letti = false;
            return;
        }
        VT_VERIFICA(letti || db.apri(file, {&s}, ModoApertura::SolaLettura), db.errore());
        Tabella t = db.tabella(s);
        for (bool ok = t.Primo(); ok; ok = t.Successivo()) {
            QStringList k{QLatin1String(tipo)}, v;
            for (int i = 0; i < s.campi.size(); ++i) {
                const QVariant x = t.Valore(s.campi[i].nome);
                (i < chiavi ? k : v) << (x.isNull() ? QStringLiteral("<null>") : x.toString());
            }
            r.insert(k.join(u'\t'), v);
        }
    };
    leggo(prog + QStringLiteral("/MAPPATURE/ARCHMAPPE.MDB"), SchemaMappe(), "M", 4);
    leggo(prog + QStringLiteral("/DATI/ARCHDATI.MDB"), SchemaDati(), "D", 3);
    leggo(prog + QStringLiteral("/SOFTWARE/SOFTWARE.MDB"), SchemaSoftware(), "S", 1);
    return r;
}

// The program folder as prepared, and as one input found it.
Fotografia modelloFile, primaFile;
QMap<QString, QStringList> modelloRecord, primaRecord;

void scrivo(const QString &rel, const QByteArray &dati, mode_t modo = 0644)
{
    const QString file = modello() + u'/' + rel;
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    VT_VERIFICA(f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size(), file);
    f.close();
    ::chmod(QFile::encodeName(file).constData(), modo);
}

void collego(const QString &rel, const QString &bersaglio)
{
    const QString voce = modello() + u'/' + rel;
    QDir().mkpath(QFileInfo(voce).path());
    VT_VERIFICA(::symlink(QFile::encodeName(bersaglio).constData(), QFile::encodeName(voce).constData()) == 0, voce);
}

void archivio(const QString &cartella, const QString &nome, const SchemaTabella &s, const QList<QVariantList> &righe)
{
    Archivio db;
    VT_VERIFICA(db.apri(modello() + u'/' + cartella + u'/' + nome, {&s}, ModoApertura::Esclusivo), db.errore());
    Tabella t = db.tabella(s);
    for (const QVariantList &r : righe) {
        bool ok = t.Nuovo();
        for (int i = 0; i < r.size(); ++i)
            ok = ok && t.Imposta(s.campi[i].nome, r[i]);
        VT_VERIFICA(ok && t.Aggiorna(), t.errore());
    }
}

QString nota(const char *testo) { return QString::fromLatin1(testo).leftJustified(300, u' '); }

// The program folder PROG and the folder FUORI beside it. The scratch files
// bear the names of real notes' (kept in the corpus).
void prepara()
{
    base = new QTemporaryDir;
    app = new Applicazione;
    const QString punto = QStringLiteral("PROG/MAPPATURE/LPG/Fiat/Punto/");
    for (const char *n : {"PROG/MAPPATURE/CNG", "PROG/DATI", "PROG/SOFTWARE/FILES19"})
        QDir().mkpath(modello() + u'/' + QLatin1String(n));
    scrivo(QStringLiteral("PROG/ENGLISH.LNG"), "[PROGRAMMAZIONE]\r\nMAPPA_TENUTA=Kept from XXX\r\n");
    scrivo(kImpostazioni, "[IMPOSTAZIONI]\r\nLingua=ENGLISH\r\n[MEMORIZZAZIONE]\r\nFileMemor=DATI/Opel/Astra/A1.ACQ\r\n");

    // Map sets: with records, with a record but no file, with a file but no
    // record, read-only, links, and the new content of saves cut short.
    scrivo(punto + "M1.LVT", "M1 old");
    scrivo(punto + ".M1.LVT.vorntellan-nuovo-9OKzeaYt", "M1 new");
    scrivo(punto + "M2.LVT", "M2");
    scrivo(punto + "RO.LVT", "RO", 0444);
    scrivo(punto + ".RO.LVT.vorntellan-nuovo-rO000000", "RO new");
    collego(punto + "LK.LVT", QStringLiteral("../../../../../FUORI/fuori.LVT"));
    scrivo(punto + ".LK.LVT.vorntellan-nuovo-Lk000000", "LK new");
    scrivo(punto + ".R9.LVT.vorntellan-nuovo-No5s9VBI", "R9 new");
    scrivo(punto + "M1-2.LVT", "M1 copy");
    scrivo(punto + "notes.txt", "the technician's");
    scrivo(QStringLiteral("PROG/MAPPATURE/LPG/Fiat/Uno/U1.LVT"), "U1");
    scrivo(QStringLiteral("PROG/MAPPATURE/LPG/Fiat/Uno/M3.LVT"), "M3", 0444);
    scrivo(QStringLiteral("PROG/MAPPATURE/CNG/Opel/Astra/A1.LVT"), "A1");
    collego(QStringLiteral("PROG/MAPPATURE/LPG/Link"), QStringLiteral("../../../FUORI/mappe"));
    scrivo(QStringLiteral("FUORI/mappe/Punto/OUT.LVT"), "outside map");
    scrivo(QStringLiteral("FUORI/fuori.LVT"), "outside");
    const QVariant nulla;
    archivio(QStringLiteral("PROG/MAPPATURE"), QStringLiteral("ARCHMAPPE.MDB"), SchemaMappe(),
             {{"LPG", "Fiat", "Punto", "M1", "first"}, {"LPG", "Fiat", "Punto", "M2", nulla},
              {"LPG", "Fiat", "Punto", "RO", "read-only"}, {"LPG", "Fiat", "Punto", "LK", nulla},
              {"LPG", "Fiat", "Punto", "R9", "typed note"}, {"CNG", "Opel", "Astra", "A1", "astra"},
              {"LPG", "Link", "Punto", "OUT", nulla}});
    // The mark of a map disk restore whose records were committed.
    {
        Archivio db;
        VT_VERIFICA(AproArchivioMappeConAtti(modello() + QStringLiteral("/PROG/MAPPATURE"), db), db.errore());
        VT_VERIFICA(DiarioArchivi::ScrivoSegno(db, QLatin1String(kSegno)), QStringLiteral("mark"));
    }

    // Data sheets: stored with the new note of a save cut short, with the
    // old one, with a read-only recording, a recording that is a link, and
    // a brand folder that is a link.
    for (const char *n : {"R1", "P1", "F9"})
        scrivo(QStringLiteral("PROG/DATI/Fiat/Punto/%1.ACQ").arg(QLatin1String(n)), QByteArray("recording ") + n);
    scrivo(QStringLiteral("PROG/DATI/Fiat/Punto/RO.ACQ"), "read-only recording", 0444);
    scrivo(QStringLiteral("PROG/DATI/b/m/F.ACQ"), "recording F");
    collego(QStringLiteral("PROG/DATI/Opel/Astra/LK.ACQ"), QStringLiteral("../../../../FUORI/fuori.ACQ"));
    collego(QStringLiteral("PROG/DATI/Lancia"), QStringLiteral("../../FUORI/dati"));
    scrivo(QStringLiteral("FUORI/dati/Y/R4.ACQ"), "outside recording");
    scrivo(QStringLiteral("FUORI/fuori.ACQ"), "outside");
    archivio(QStringLiteral("PROG/DATI"), QStringLiteral("ARCHDATI.MDB"), SchemaDati(),
             {{"Fiat", "Punto", "R1", nota("new note")}, {"Fiat", "Punto", "P1", nota("old")},
              {"Fiat", "Punto", "F9", nota("ten chars!")}, {"Fiat", "Punto", "RO", nota("ro")},
              {"b", "m", "f", nota("")}, {"Opel", "Astra", "LK", nota("lk")}, {"Lancia", "Y", "R4", nota("lancia")}});

    // Software: a restore cut short once its record was written, one before,
    // read-only files, and an old file set aside whose place is empty.
    const QString files19 = QStringLiteral("PROG/SOFTWARE/FILES19/");
    scrivo(files19 + "ECU1.S19", "ECU1 old");
    scrivo(files19 + ".ECU1.S19.NUOVO", "ECU1 new");
    scrivo(files19 + "ECU3.S19", "ECU3");
    scrivo(files19 + "B.S19", "B", 0444);
    scrivo(files19 + "D.S19", "D", 0444);
    scrivo(files19 + ".D.S19.NUOVO", "D new");
    scrivo(files19 + ".C.S19.VECCHIO", "C old");
    scrivo(QStringLiteral("PROG/SOFTWARE/.RIPRISTINO-Fuzz0000Fuzz0000"), "");
    archivio(QStringLiteral("PROG/SOFTWARE"), QStringLiteral("SOFTWARE.MDB"), SchemaSoftware(),
             {{"ECU1", "2.0", nulla}, {"ECU3", "1.0", nulla}, {"B", "1.0", "old b"}, {"D", "1.0", nulla},
              {"C", "1.0", nulla}});

    modelloFile = fotografia(modello());
    modelloRecord = record(modello() + QStringLiteral("/PROG"));
}

// The files an input puts in the program folder before the note (the state
// a kill left, with its archives): false when the input does not say so.
// Each entry is a byte (0: no more; 1: a file; 2: a read-only file; 3:
// nothing at that name), the length of its path below PROG (two bytes) and
// the path, and for a file the length of its bytes (four bytes) and the
// bytes. An entry whose path is no path of names below PROG is passed over.
bool metto(Proprieta::Lettore &in, const QString &prog)
{
    for (std::uint8_t tipo; (tipo = in.byte()) != 0;) {
        const QByteArray nome = in.bytes(std::min<std::size_t>(in.parola(), in.resta()));
        const quint32 lunghezza = tipo == 3 ? 0 : quint32(in.parola()) << 16 | in.parola();
        const QByteArray dati = in.bytes(std::min<std::size_t>(lunghezza, in.resta()));
        const QString rel = QString::fromUtf8(nome);
        const QStringList parti = rel.split(u'/');
        if (tipo > 3 || nome.contains('\0') || std::any_of(parti.cbegin(), parti.cend(), [](const QString &p) {
                return p.isEmpty() || p == u"." || p == u"..";
            }))
            continue;
        const QString file = prog + u'/' + rel;
        QFileInfo(file).isDir() && !QFileInfo(file).isSymLink() ? QDir(file).removeRecursively() : QFile::remove(file);
        if (tipo == 3)
            continue;
        if (!QDir().mkpath(QFileInfo(file).path()))
            return false;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size())
            return false;
        f.close();
        ::chmod(QFile::encodeName(file).constData(), tipo == 2 ? 0444 : 0644);
    }
    // The archives as a start first opens them: an act cut short in the
    // middle of its commit rolled back. One that cannot be opened ends the input.
    const struct {
        const char *file;
        QList<const SchemaTabella *> schemi;
    } archivi[] = {{"MAPPATURE/ARCHMAPPE.MDB", {&SchemaMappe(), &SchemaAttiMappe()}},
                   {"DATI/ARCHDATI.MDB", {&SchemaDati()}},
                   {"SOFTWARE/SOFTWARE.MDB", {&SchemaSoftware()}}};
    for (const auto &a : archivi) {
        Archivio db;
        if (!db.apri(prog + u'/' + QLatin1String(a.file), a.schemi, ModoApertura::Esclusivo))
            return false;
    }
    return true;
}

// The key a map set's record has by its file's path below MAPPATURE, and a
// record's (as the archive compares names).
QString chiaveMappa(const QStringList &p)
{
    if (p.size() != 4 || !p[3].endsWith(QLatin1String(".lvt"), Qt::CaseInsensitive))
        return QStringLiteral("<none>");
    QStringList k{QStringLiteral("M")};
    for (int i = 0; i < 4; ++i)
        k << Collazione::Piegato((i == 3 ? p[i].chopped(4) : p[i]).trimmed());
    return k.join(u'\t');
}
QString chiaveRecord(const QString &chiave)
{
    QStringList p = chiave.split(u'\t');
    if (p.size() != 5 || p[0] != u"M")
        return chiave;
    p[4] += QStringLiteral(".LVT");
    return chiaveMappa(p.mid(1));
}

// The record of the map set whose file is MAPPATURE/<rel>, if any.
const QStringList *recordDellaMappa(const QMap<QString, QStringList> &r, const QString &rel)
{
    const QString k = chiaveMappa(rel.split(u'/'));
    for (auto i = r.cbegin(); i != r.cend(); ++i)
        if (chiaveRecord(i.key()) == k)
            return &i.value();
    return nullptr;
}

// The sheet whose recording is DATI/<rel>: its key, or empty.
QString schedaDellaRegistrazione(const QMap<QString, QStringList> &r, const QString &rel)
{
    const QStringList p = rel.split(u'/');
    if (p.size() != 3)
        return {};
    for (auto i = r.cbegin(); i != r.cend(); ++i) {
        const QStringList k = i.key().split(u'\t');
        if (k.size() == 4 && k[0] == u"D" && p[0].compare(k[1].trimmed(), Qt::CaseInsensitive) == 0
            && p[1].compare(k[2].trimmed(), Qt::CaseInsensitive) == 0
            && p[2] == k[3].trimmed().toUpper() + QStringLiteral(".ACQ"))
            return i.key();
    }
    return {};
}

QString testo(const QJsonValue &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

QStringList lista(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &x : v.toArray())
        r << x.toString();
    return r;
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const std::uint8_t scelta = in.byte();
    const int quale = scelta & 3;
    const bool impostazioniBloccate = scelta & 4;
    const bool conFile = scelta & 8;
    const QString nomeNota = QLatin1String("PROG/") + QLatin1String(kNote[quale]);

    QDir(prova()).removeRecursively();
    VT_VERIFICA(CopioComeSta(modello(), prova()), prova());
    // Each input starts from the folder as prepared: a file missing here was
    // lost before the start (the model damaged, or the copy), not by it.
    VT_VERIFICA(fotografia(prova()) == modelloFile, QStringLiteral("the program folder copied is not as prepared"));
    const QString prog = prova() + QStringLiteral("/PROG");
    primaFile = modelloFile;
    primaRecord = modelloRecord;
    if (conFile) {
        bool letti = true;
        if (!metto(in, prog))
            return;
        primaFile = fotografia(prova());
        primaRecord = record(prog, &letti);
        if (!letti)
            return;
    }
    const QByteArray contenuto = in.resto();
    {
        QFile f(prova() + u'/' + nomeNota);
        VT_VERIFICA(f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size(), f.fileName());
    }
    if (impostazioniBloccate)
        ::chmod(QFile::encodeName(prova() + u'/' + kImpostazioni).constData(), 0444);

    // Whether the map archive holds the mark the note names (a map-disk
    // restore's records committed), as the start finds it.
    bool segnoNellArchivio = false;
    {
        Archivio db;
        const QString segno = QJsonDocument::fromJson(contenuto).object().value(QStringLiteral("segno")).toString();
        segnoNellArchivio = quale == 0 && !segno.isEmpty()
                            && db.apri(prog + QStringLiteral("/MAPPATURE/ARCHMAPPE.MDB"), {&SchemaMappe(), &SchemaAttiMappe()},
                                       ModoApertura::SolaLettura)
                            && DiarioArchivi::SegnoPresente(db, segno);
    }

    // The start's work on the files, in its order.
    app->PercorsoProgramma = prog;
    QStringList rifiutati;
    bool nulNelCammino = false;
    Cammino::ImpostoSpia([&nulNelCammino](const QString &voce, bool) { nulNelCammino = nulNelCammino || voce.contains(QChar(0)); });
    RiprendoFile(*app, &rifiutati);
    LeggoLingua(*app);
    AllineoArchivi(*app, &rifiutati);
    Cammino::ImpostoSpia({});
    const QString nominati = rifiutati.join(u'\n');

    const Fotografia dopo = fotografia(prova());
    const QMap<QString, QStringList> recordDopo = record(prog);
    const QJsonDocument doc = QJsonDocument::fromJson(contenuto);
    const QJsonObject o = doc.object();
    // The note read a member and a map at a time says what the document
    // says; it refuses only what a document refuses, or a second list of maps.
    {
        QJsonArray elementi;
        bool lista = false;
        const std::optional<QJsonObject> letta = DiarioArchivi::Leggo(
            contenuto, [&elementi](const QJsonObject &e) { elementi << e; }, &lista);
        if (letta) {
            VT_VERIFICA(doc.isObject(), QStringLiteral("read, but no document"));
            QJsonObject atteso = o;
            if (lista) {
                QJsonArray oggetti;
                for (const QJsonValue &v : o.value(QStringLiteral("mappe")).toArray())
                    oggetti << v.toObject();
                VT_VERIFICA(o.value(QStringLiteral("mappe")).isArray() && oggetti == elementi, QStringLiteral("maps"));
                atteso.remove(QStringLiteral("mappe"));
            }
            VT_VERIFICA(atteso == *letta, QStringLiteral("members"));
        } else if (doc.isObject() && contenuto.count("\"mappe\"") <= 1
                   && contenuto.count('[') + contenuto.count('{') < 500) {
            VT_VERIFICA(false, QStringLiteral("a document, not read"));
        }
    }
    const QString atto = o.value(QStringLiteral("atto")).toString();
    // The map sets whose new content a save or a disk restore noted.
    const QJsonArray salvate = quale != 0                  ? QJsonArray()
                               : atto == u"salvo"          ? QJsonArray{o}
                               : atto == u"ripristino"     ? o.value(QStringLiteral("mappe")).toArray()
                                                           : QJsonArray();
    const bool conSegno = atto == u"ripristino" && o.contains(QStringLiteral("segno"));
    // Whether `dati` are the bytes of the file `rel` of the program folder as it was.
    const auto di = [](const QString &rel, const QByteArray &dati) {
        const auto v = primaFile.constFind(rel);
        return v != primaFile.cend() && v->tipo == 'f' && v->dati == dati;
    };

    // A software of a disk restore (this version's note) whose file `rel`
    // now holds `dati`: the content of its noted scratch file, its record
    // holding its noted new state.
    const auto softwareRipristinato = [&](const QString &rel, const QByteArray &dati) {
        if (quale != 3 || !rel.startsWith(QLatin1String("PROG/SOFTWARE/FILES19/")) || rel.count(u'/') != 3)
            return false;
        for (const QJsonValue &v : o.value(QStringLiteral("software")).toArray()) {
            const QJsonObject s = v.toObject(), nuovo = s.value(QStringLiteral("dopo")).toObject();
            const QString nome = s.value(QStringLiteral("nome")).toString();
            const auto r = recordDopo.constFind(QStringLiteral("S\t") + nome);
            if (!nome.isEmpty() && s.value(QStringLiteral("file")).toString() == rel.section(u'/', -1)
                && di(QStringLiteral("PROG/SOFTWARE/FILES19/.") + nome + QStringLiteral(".S19.NUOVO"), dati)
                && r != recordDopo.cend() && r->value(0) == testo(nuovo.value(QStringLiteral("versione")))
                && r->value(1) == testo(nuovo.value(QStringLiteral("note"))))
                return true;
        }
        return false;
    };

    // Each entry that changed or went, by the act that may change it.
    const auto cambioLecito = [&](const QString &rel, const Voce &v, const Voce *ora) -> bool {
        const QString nome = rel.section(u'/', -1);
        const bool via = ora == nullptr;
        if (rel.startsWith(QLatin1String("FUORI/")))
            return false;
        // The start's leftovers: scratch files of writes and restores.
        if (via && v.tipo == 'f' && !v.solaLettura()
            && (ScritturaIntera::Provvisorio(nome)
                || (rel.startsWith(QLatin1String("PROG/SOFTWARE/FILES19/.")) && nome.contains(QLatin1String(".S19.")))
                || rel.startsWith(QLatin1String("PROG/SOFTWARE/.RIPRISTINO-"))))
            return true;
        const bool fileOCollegamento = v.tipo == 'f' || v.tipo == 'l';
        if (quale == 0 && rel.startsWith(QLatin1String("PROG/MAPPATURE/"))) {
            const QString sotto = rel.mid(15);
            // A map set saved, or restored from a disk: its file replaced by
            // its noted scratch file's content once its record holds the noted note.
            for (const QJsonValue &m : salvate) {
                const QJsonObject mappa = m.toObject();
                if (lista(mappa.value(QStringLiteral("parti"))).join(u'/') != sotto || via || v.tipo != 'f'
                    || v.solaLettura() || ora->tipo != 'f')
                    continue;
                const QString provvisorio =
                    rel.section(u'/', 0, -2) + u'/' + mappa.value(QStringLiteral("provvisorio")).toString();
                const QStringList *r = recordDellaMappa(recordDopo, sotto);
                const bool confermato = conSegno ? segnoNellArchivio
                                                 : r && r->value(0) == testo(mappa.value(QStringLiteral("nota")));
                if (di(provvisorio, ora->dati) && confermato)
                    return true;
            }
            if (atto == u"cancello" && via && fileOCollegamento && !recordDellaMappa(recordDopo, sotto))
                for (const QJsonValue &m : o.value(QStringLiteral("mappe")).toArray())
                    if (lista(m.toObject().value(QStringLiteral("parti"))).join(u'/') == sotto)
                        return true;
        }
        if (quale == 1 && rel.startsWith(QLatin1String("PROG/DATI/")) && via && (v.tipo == 'l' || (v.tipo == 'f' && !v.solaLettura()))) {
            const QString sotto = rel.mid(10);
            const QString scheda = schedaDellaRegistrazione(recordDopo, sotto);
            return o.value(QStringLiteral("registro")).toString() == sotto && !scheda.isEmpty()
                   && recordDopo.value(scheda).value(0) == o.value(QStringLiteral("nota")).toString();
        }
        if (!via && v.tipo == 'f' && !v.solaLettura() && ora->tipo == 'f' && softwareRipristinato(rel, ora->dati))
            return true;
        if (quale == 3 && rel.startsWith(QLatin1String("PROG/SOFTWARE/FILES19/")) && v.tipo == 'f' && !v.solaLettura()
            && nome.endsWith(QLatin1String(".S19"), Qt::CaseInsensitive)
            && nome.chopped(4).trimmed().compare(o.value(QStringLiteral("nome")).toString(), Qt::CaseInsensitive) == 0) {
            const QString cartella = rel.section(u'/', 0, -2) + QStringLiteral("/.") + nome;
            return via || (ora->tipo == 'f'
                           && (di(cartella + QStringLiteral(".NUOVO"), ora->dati)
                               || di(cartella + QStringLiteral(".VECCHIO"), ora->dati)));
        }
        return false;
    };
    for (auto i = primaFile.cbegin(); i != primaFile.cend(); ++i) {
        if (i.key() == kImpostazioni)
            continue;
        const auto ora = dopo.constFind(i.key());
        if (ora != dopo.cend() && *ora == *i)
            continue;
        VT_VERIFICA(cambioLecito(i.key(), *i, ora == dopo.cend() ? nullptr : &*ora),
                    i.key() + (ora == dopo.cend() ? QStringLiteral(" went") : QStringLiteral(" changed")));
    }
    // What came in: folders, the map set saved, a restore's file back.
    for (auto i = dopo.cbegin(); i != dopo.cend(); ++i) {
        if (primaFile.contains(i.key()) || i.key() == nomeNota || i->tipo == 'd')
            continue;
        const QString rel = i.key(), nome = rel.section(u'/', -1);
        bool lecito = false;
        if (i->tipo == 'f')
            for (const QJsonValue &m : salvate) {
                const QJsonObject mappa = m.toObject();
                lecito = lecito
                         || (rel == QStringLiteral("PROG/MAPPATURE/") + lista(mappa.value(QStringLiteral("parti"))).join(u'/')
                             && di(rel.section(u'/', 0, -2) + u'/' + mappa.value(QStringLiteral("provvisorio")).toString(),
                                   i->dati));
            }
        if (i->tipo == 'f' && rel.startsWith(QLatin1String("PROG/SOFTWARE/FILES19/")))
            lecito = di(rel.section(u'/', 0, -2) + QStringLiteral("/.") + nome + QStringLiteral(".VECCHIO"), i->dati)
                     || di(rel.section(u'/', 0, -2) + QStringLiteral("/.") + nome + QStringLiteral(".NUOVO"), i->dati);
        lecito = lecito || (i->tipo == 'f' && softwareRipristinato(rel, i->dati));
        VT_VERIFICA(lecito, rel + QStringLiteral(" came in"));
    }

    // Records: none goes or changes but the act's; one added is the act's or has its map file.
    for (auto i = primaRecord.cbegin(); i != primaRecord.cend(); ++i) {
        const auto ora = recordDopo.constFind(i.key());
        if (ora != recordDopo.cend() && *ora == *i)
            continue;
        // The sheet saved gets its old note back (or goes, when it was new)
        // when its old recording could not go.
        const QStringList k = i.key().split(u'\t');
        const bool scheda = quale == 1 && k[0] == u"D" && i.value().value(0) == o.value(QStringLiteral("nota")).toString()
                            && schedaDellaRegistrazione(primaRecord, o.value(QStringLiteral("registro")).toString()) == i.key()
                            && dopo.contains(QStringLiteral("PROG/DATI/") + o.value(QStringLiteral("registro")).toString());
        const bool lecito = scheda
                            && (o.value(QStringLiteral("prima")).toBool()
                                    ? ora != recordDopo.cend() && ora->value(0) == testo(o.value(QStringLiteral("notaPrima")))
                                    : ora == recordDopo.cend());
        VT_VERIFICA(lecito, i.key() + QStringLiteral(": ") + i.value().join(u'|') + QStringLiteral(" -> ")
                                + (ora == recordDopo.cend() ? QStringLiteral("gone") : ora->join(u'|')));
    }
    for (auto i = recordDopo.cbegin(); i != recordDopo.cend(); ++i) {
        if (primaRecord.contains(i.key()))
            continue;
        const QStringList k = i.key().split(u'\t');
        bool lecito = false;
        if (k[0] == u"M") {
            // A map file the merge found, or a map set the deletion put back.
            for (auto f = dopo.cbegin(); f != dopo.cend() && !lecito; ++f)
                lecito = f->tipo == 'f' && f.key().startsWith(QLatin1String("PROG/MAPPATURE/"))
                         && chiaveMappa(f.key().mid(15).split(u'/')) == chiaveRecord(i.key());
            if (quale == 0 && atto == u"cancello")
                for (const QJsonValue &m : o.value(QStringLiteral("mappe")).toArray())
                    lecito = lecito
                             || (QStringList{QStringLiteral("M")} + lista(m.toObject().value(QStringLiteral("chiave")))
                                     == k
                                 && i->value(0) == testo(m.toObject().value(QStringLiteral("nota"))));
        }
        VT_VERIFICA(lecito, i.key() + QStringLiteral(" came in"));
    }

    // A sheet whose saving the start finished has its new note and no old
    // recording, whatever the letter case of its folders.
    if (quale == 1 && !dopo.contains(nomeNota)) {
        const QStringList chiave = lista(o.value(QStringLiteral("chiave")));
        for (auto i = recordDopo.cbegin(); i != recordDopo.cend() && chiave.size() == 3; ++i) {
            const QStringList k = i.key().split(u'\t');
            if (k[0] != u"D" || i->value(0) != o.value(QStringLiteral("nota")).toString()
                || QStringList{Collazione::Piegato(k[1]), Collazione::Piegato(k[2]), Collazione::Piegato(k[3])}
                       != QStringList{Collazione::Piegato(chiave[0]), Collazione::Piegato(chiave[1]),
                                      Collazione::Piegato(chiave[2])})
                continue;
            for (auto f = dopo.cbegin(); f != dopo.cend(); ++f)
                VT_VERIFICA(!f.key().startsWith(QLatin1String("PROG/DATI/"))
                                || schedaDellaRegistrazione(recordDopo, f.key().mid(10)) != i.key(),
                            f.key() + QStringLiteral(" stays beside the new note of ") + i.key());
        }
    }

    // The settings: the next recording is the sheet's saved, when the start
    // finished it; a settings file that could not say so is named.
    const QString impostazioni = prova() + u'/' + kImpostazioni;
    const QString registro = o.value(QStringLiteral("registro")).toString();
    const QByteArray fileMemor = PrivateProfile::getString(impostazioni, "MEMORIZZAZIONE", "FileMemor", "-");
    if (dopo.value(kImpostazioni).dati != primaFile.value(kImpostazioni).dati) {
        const QString scheda = schedaDellaRegistrazione(recordDopo, registro);
        VT_VERIFICA(quale == 1 && !impostazioniBloccate && fileMemor == (QStringLiteral("DATI/") + registro).toUtf8()
                        && PrivateProfile::getString(impostazioni, "IMPOSTAZIONI", "Lingua", "-") == "ENGLISH"
                        && !scheda.isEmpty() && recordDopo.value(scheda).value(0) == o.value(QStringLiteral("nota")).toString()
                        && !dopo.contains(QStringLiteral("PROG/DATI/") + registro),
                    QString::fromUtf8(dopo.value(kImpostazioni).dati));
    }
    const QString vecchiaRegistrazione = QStringLiteral("PROG/DATI/") + registro;
    if (quale == 1 && impostazioniBloccate && primaFile.value(vecchiaRegistrazione).tipo == 'f'
        && !dopo.contains(vecchiaRegistrazione))
        VT_VERIFICA(nominati.contains(impostazioni), nominati);

    // While the map sets' or the data sheet's note stays, the scratch files
    // below its folder stay too, but those the note names as its own.
    if ((quale == 0 || quale == 1) && dopo.contains(nomeNota)) {
        const QString sotto = QLatin1String(quale == 0 ? "PROG/MAPPATURE/" : "PROG/DATI/");
        QStringList propri;
        for (const QJsonValue &m : salvate) {
            const QJsonObject mappa = m.toObject();
            propri << QStringLiteral("PROG/MAPPATURE/") + lista(mappa.value(QStringLiteral("parti"))).mid(0, 3).join(u'/')
                          + u'/' + mappa.value(QStringLiteral("provvisorio")).toString();
        }
        for (auto i = primaFile.cbegin(); i != primaFile.cend(); ++i)
            if (i.key().startsWith(sotto) && i->tipo == 'f' && ScritturaIntera::Provvisorio(i.key().section(u'/', -1))
                && !propri.contains(i.key()))
                VT_VERIFICA(dopo.contains(i.key()), i.key() + QStringLiteral(" went while the note stayed"));
    }

    // A note left in place is named; one that is not the program's stays.
    const QString nota = prova() + u'/' + nomeNota;
    if (dopo.contains(nomeNota))
        VT_VERIFICA(nominati.contains(nota), nominati);
    if (quale != 2 && !doc.isObject())
        VT_VERIFICA(dopo.value(nomeNota).dati == contenuto, nota);
    if (quale == 2) {
        const QList<QByteArray> righe = contenuto.split('\n');
        const auto parteScritta = [](const QByteArray &p) {
            for (qsizetype i = 0; i < p.size(); ++i) {
                const char c = p[i];
                const auto esa = [&](qsizetype j) {
                    return j < p.size() && ((p[j] >= '0' && p[j] <= '9') || (p[j] >= 'A' && p[j] <= 'F'));
                };
                const bool lettera = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                if (c == '%' ? !(esa(i + 1) && esa(i + 2)) : !(lettera || c == '-' || c == '.' || c == '_' || c == '~'))
                    return false;
            }
            const QByteArray testo = QByteArray::fromPercentEncoding(p);
            const QString decifrato = QString::fromUtf8(testo);
            if (decifrato.toUtf8() != testo)
                return false;
            const QStringList nomi = decifrato.split(u'/');
            return !p.isEmpty() && std::none_of(nomi.cbegin(), nomi.cend(), [](const QString &n) {
                return n.isEmpty() || n == u"." || n == u".." || n.contains(QChar(0));
            });
        };
        bool scritto = true;
        for (qsizetype i = 0; i + 1 < righe.size(); ++i) {
            const QList<QByteArray> parti = righe[i].split('\t');
            scritto = scritto && parti.size() == 2 && parteScritta(parti[0]) && parteScritta(parti[1]);
        }
        // (A note of the map sets, which the start finishes first, may change the map folders.)
        if (!scritto && !primaFile.contains(QStringLiteral("PROG/MAPPATURE/.VORNTELLAN-MAPPE"))) {
            VT_VERIFICA(dopo.value(nomeNota).dati == contenuto && nominati.contains(nota), nominati);
            for (auto i = primaFile.cbegin(); i != primaFile.cend(); ++i)
                if (i.key().startsWith(QLatin1String("PROG/MAPPATURE/"))
                    && !ScritturaIntera::Provvisorio(i.key().section(u'/', -1)))
                    VT_VERIFICA(dopo.value(i.key()) == *i, i.key());
            for (auto i = recordDopo.cbegin(); i != recordDopo.cend(); ++i)
                VT_VERIFICA(!i.key().startsWith(u'M') || primaRecord.contains(i.key()), i.key());
        }
        VT_VERIFICA(!nulNelCammino, QStringLiteral("a name with a NUL reached the walk"));
    }
}

} // namespace

VT_BERSAGLIO(diari, prepara, prova);
