#include "archives/ArchiviProgramma.h"
#include "archives/AlberoMappe.h"
#include "archives/Collazione.h"
#include "archives/DiarioArchivi.h"
#include "archives/NomeCartella.h"
#include "core/FileCartelle.h"
#include "platform/Cammino.h"
#include "platform/ChiamateFile.h"
#include "platform/Motivi.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool apri(const QString &cartella, const QString &nomeFile, Archivio &db,
          const QList<const SchemaTabella *> &schemi, ModoApertura modo, bool creaCartella)
{
    if (modo == ModoApertura::Esclusivo)
        CreoCartelle(creaCartella ? cartella + u'/' : cartella);
    return db.apri(cartella + u'/' + nomeFile, schemi, modo);
}

// The sub-folders (or the *.LVT files) of a folder, reached by the walk,
// hidden ones and links left out, in name order (letter case aside). A
// folder that cannot be listed, or an entry whose kind cannot be looked at
// (anything but one that is not there), is named in *nonViste with the
// reason: the listing then lacks what it could not see.
QFileInfoList voci(const QString &cartella, bool file, QStringList *nonViste = nullptr)
{
    const auto nonVisto = [nonViste](Cammino::Esito e) {
        if (e.rifiuto == Cammino::Rifiuto::Sistema)
            e.atto = Cammino::Atto::Lettura;
        if (nonViste && e.rifiuto != Cammino::Rifiuto::Manca)
            *nonViste << e.testo();
    };
    Cammino::Esito e;
    const Cammino::Cartella c = Cammino::AproCartella(cartella, &e);
    if (!c.valida()) {
        nonVisto(e);
        return {};
    }
    QList<unsigned char> tipi;
    const QStringList nomi = c.voci(&tipi, &e);
    if (!e.ok())
        nonVisto(e);
    QStringList scelti;
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        const QString &nome = nomi[i];
        if (nome.startsWith(u'.') || (file && !nome.endsWith(QLatin1String(".lvt"), Qt::CaseInsensitive)))
            continue;
        unsigned char tipo = tipi.value(i, DT_UNKNOWN);
        if (tipo == DT_UNKNOWN) {
            struct stat st {};
            if (const Cammino::Esito visto = c.guardo(nome, &st); !visto.ok()) {
                nonVisto(visto);
                continue;
            }
            tipo = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
        }
        if (tipo == (file ? DT_REG : DT_DIR))
            scelti << nome;
    }
    std::sort(scelti.begin(), scelti.end(), [](const QString &x, const QString &y) {
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x < y;
    });
    QFileInfoList r;
    for (const QString &nome : std::as_const(scelti))
        r << QFileInfo(c.voce(nome));
    return r;
}

// A record's four keys as one text in the archives' order.
QString chiaveMappa(const QStringList &parti)
{
    QStringList p;
    for (const QString &t : parti)
        p << Collazione::Piegato(t);
    return p.join(u'\t');
}

// The first free name that UniscoCartelle tries for an entry whose name is
// taken: "<name>-2.LVT" for a map-set file, cut to fit the File field;
// "<name>-2" for anything else, a folder cut to fit the Marca field.
QString altroNomeMappe(const QString &nome, int n)
{
    const QString coda = u'-' + QString::number(n);
    if (nome.size() >= 4 && nome.endsWith(QLatin1String(".lvt"), Qt::CaseInsensitive))
        return nome.chopped(4).trimmed().left(20 - coda.size()) + coda + QStringLiteral(".LVT");
    return nome.trimmed().left(50 - coda.size()) + coda;
}

// The real folders of a folder that name one folder for the archive
// (ChiaveVoceMappe), hidden ones and links left out: each group in listing
// order, capitals first.
QList<QStringList> gruppiCartelle(const QString &cartella)
{
    QList<QStringList> gruppi;
    QHash<QString, qsizetype> chiavi;
    for (const QFileInfo &v : voci(cartella, false)) {
        if (v.fileName().startsWith(u'.'))
            continue;
        const QString k = ChiaveVoceMappe(v.fileName());
        if (const auto i = chiavi.constFind(k); i != chiavi.cend()) {
            gruppi[*i] << v.fileName();
        } else {
            chiavi.insert(k, gruppi.size());
            gruppi << QStringList{v.fileName()};
        }
    }
    for (QStringList &g : gruppi)
        std::sort(g.begin(), g.end());
    return gruppi;
}

// While the map folders are merged, each entry that is to come in under a
// free name is written down in this hidden file of MAPPATURE before its
// rename: where it comes from and where it goes, paths below MAPPATURE, each
// percent-encoded (UTF-8; letters, digits and "-._~" as they are), the two
// parted by a tab, one line each. A program stopped in the middle leaves
// there what the next start needs to give the copies the note that says
// where they came from; the file goes once their records are written.
const QString kDiarioUnione = QStringLiteral(".VORNTELLAN-UNIONE");
// The largest journal the merge writes and a start reads: a line for each
// map set of the largest update disk, with names as long as the archive
// takes, fits in it, as in the map sets' note.
constexpr qint64 kMassimoDiario = DiarioArchivi::kMassimoNotaMappe;
// The longest line the merge writes: two paths of names as long as a folder
// takes, each percent-encoded.
constexpr qsizetype kMassimaRiga = 64 * 1024;

// The path below MAPPATURE that one part of a journal line stands for, when
// the part is exactly what the merge writes for it: the percent-encoding of
// a path of names, none empty, "." or "..", none holding a NUL. Nothing
// otherwise (a byte the merge never writes as it is, a lower-case escape,
// bytes that are no UTF-8 text).
std::optional<QString> percorsoDelDiario(const QByteArray &parte)
{
    const auto proprio = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
               || c == '_' || c == '~' || c == '%';
    };
    if (parte.isEmpty() || !std::all_of(parte.cbegin(), parte.cend(), proprio))
        return std::nullopt;
    const QString percorso = QString::fromUtf8(QByteArray::fromPercentEncoding(parte));
    if (QUrl::toPercentEncoding(percorso) != parte)
        return std::nullopt;
    for (const QStringView nome : QStringView(percorso).split(u'/'))
        if (nome.isEmpty() || nome == u"." || nome == u".." || nome.contains(QChar(0)))
            return std::nullopt;
    return percorso;
}

class DiarioUnione {
public:
    explicit DiarioUnione(const QString &file) : m_file(file), m_coda(file) {}
    DiarioUnione(const DiarioUnione &) = delete;
    DiarioUnione &operator=(const DiarioUnione &) = delete;

    // Adds a line (by the walk: never through a link, never into anything
    // but a plain file of the program's, never waiting on a pipe); false
    // when it could not. A line cut short at the end (a write that failed,
    // a start killed while it wrote) goes first, so that no line is added
    // to it; after a write that failed nothing more is written.
    bool scrivo(const QString &da, const QString &a)
    {
        if (!m_aperto && m_perche.isEmpty()) {
            m_aperto = troncoRigaInterrotta() && m_coda.apro();
            if (!m_aperto && m_perche.isEmpty())
                m_perche = m_coda.testoErrore();
        }
        if (!m_aperto)
            return false;
        const QByteArray riga = QUrl::toPercentEncoding(da) + '\t' + QUrl::toPercentEncoding(a) + '\n';
        // Never a journal larger than a start reads back: the entry stays
        // where it is, for a later start.
        if (m_intere + riga.size() > kMassimoDiario) {
            m_perche = Motivi::Testo("NOTA_TROPPO_GRANDE", "%1 would be larger than %2 MiB: the program would not read it back")
                           .arg(QDir::toNativeSeparators(m_file))
                           .arg(kMassimoDiario >> 20);
            return false;
        }
        if (!m_coda.scrivo(riga)) {
            m_perche = m_coda.testoErrore();
            m_coda.chiudo();
            m_aperto = false;
            return false;
        }
        m_intere += riga.size();
        return true;
    }

    enum class Lettura { Manca, Letta, Rifiutata };
    // Reads the journal one line at a time, never more than a journal may
    // hold, giving the two paths of each whole line in the order written (of
    // this start and of one cut short) to `riga`; what follows the last line
    // end is a line cut short, and is left out. Manca when nothing stands at
    // its name. Rifiutata, with the reason naming the file in *perche, when
    // it cannot be opened or read (something that is not a plain file at its
    // name, the system refusing) or is none the merge wrote: larger than a
    // journal may be, or with a whole line the merge does not write. Only
    // then is anything it names to be left as it is.
    Lettura leggo(const std::function<void(const QString &da, const QString &a)> &riga, QString *perche)
    {
        m_intere = 0;
        Cammino::Esito e;
        const int fd = Cammino::AproPerLeggere(m_file, &e, false);
        if (fd < 0) {
            if (e.rifiuto == Cammino::Rifiuto::Manca)
                return Lettura::Manca;
            *perche = e.testo();
            return Lettura::Rifiutata;
        }
        const struct Chiudo {
            int fd;
            ~Chiudo() { ::close(fd); }
        } chiudo{fd};
        const auto nonLetto = [&](int errore) {
            *perche = Cammino::Esito{Cammino::Rifiuto::Sistema, errore, m_file, Cammino::Atto::Lettura}.testo();
            return Lettura::Rifiutata;
        };
        const auto inutile = [&] {
            *perche = DiarioArchivi::Inutile(m_file);
            return Lettura::Rifiutata;
        };
        struct stat st {};
        if (Cammino::Sistema::fstat(fd, &st) != 0)
            return nonLetto(errno);
        if (st.st_size > kMassimoDiario)
            return inutile();
        QByteArray resto;
        qint64 letti = 0;
        char blocco[1 << 16];
        for (;;) {
            const ssize_t n = Cammino::Sistema::read(fd, blocco, sizeof blocco);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return nonLetto(errno);
            if (n == 0)
                return Lettura::Letta;
            letti += n;
            if (letti > kMassimoDiario)
                return inutile();
            resto.append(blocco, n);
            qsizetype inizio = 0;
            for (qsizetype fine; (fine = resto.indexOf('\n', inizio)) >= 0; inizio = fine + 1) {
                const QByteArray testo = resto.sliced(inizio, fine - inizio);
                const qsizetype tab = testo.indexOf('\t');
                const std::optional<QString> da = tab < 0 ? std::nullopt : percorsoDelDiario(testo.first(tab));
                const std::optional<QString> a = da ? percorsoDelDiario(testo.sliced(tab + 1)) : std::nullopt;
                if (!a)
                    return inutile();
                m_intere += fine + 1 - inizio;
                if (riga)
                    riga(*da, *a);
            }
            resto.remove(0, inizio);
            if (resto.size() > kMassimaRiga)
                return inutile();
        }
    }

    // Removes the file, which the program made itself (never a link or
    // anything else of that name); the reason when it stays (read-only, the
    // system refusing), empty when it went.
    QString tolgo()
    {
        m_coda.chiudo();
        m_aperto = false;
        return Cammino::Tolgo(m_file).testo();
    }

    // Why the merge could not write to it (what stands at its name is not
    // the program's own journal: a link, a pipe, a folder, a read-only file;
    // or a write failed); empty when it could.
    const QString &perche() const { return m_perche; }

private:
    // Cuts off what follows the last whole line leggo() read (a line cut
    // short), so that the next line begins a line of its own; false, with
    // the reason, when it cannot.
    bool troncoRigaInterrotta()
    {
        struct stat st {};
        Cammino::Esito e;
        if (!Cammino::Stato(m_file, &st, &e) && e.rifiuto != Cammino::Rifiuto::Manca) {
            m_perche = e.testo();
            return false;
        }
        if (!e.ok() || !S_ISREG(st.st_mode) || st.st_size <= m_intere)
            return true;
        const int fd = Cammino::AproFile(m_file, O_WRONLY, &e, 0666, true);
        if (fd >= 0 && Cammino::Sistema::ftruncate(fd, m_intere) != 0)
            e = Cammino::Esito{Cammino::Rifiuto::Sistema, errno, m_file, Cammino::Atto::Scrittura};
        if (fd >= 0)
            ::close(fd);
        if (!e.ok())
            m_perche = e.testo();
        return e.ok();
    }

    QString m_file, m_perche;
    ScritturaInCoda m_coda;
    bool m_aperto = false;
    // The bytes of the whole lines the journal holds.
    qint64 m_intere = 0;
};

// The keys of a map archive's records (chiaveMappa).
QSet<QString> chiaviRecord(Tabella &t)
{
    QSet<QString> r;
    t.Indice(QLatin1String(CampiMappe::PerNome));
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        r.insert(chiaveMappa({t.Testo(CampiMappe::TipoImpianto), t.Testo(CampiMappe::Marca),
                              t.Testo(CampiMappe::Modello), t.Testo(CampiMappe::File)}));
    return r;
}

// The key of a map set's record from its file's path below MAPPATURE
// ("LPG/Fiat/Punto/M1.LVT"); empty for any other path.
QString chiaveFile(const QString &percorso)
{
    const QStringList parti = percorso.split(u'/');
    if (parti.size() != 4 || parti[3].size() < 4 || !parti[3].endsWith(QLatin1String(".lvt"), Qt::CaseInsensitive))
        return {};
    return chiaveMappa(parti.mid(0, 3) + QStringList{parti[3].chopped(4)});
}

// What the merge of the map folders works with: the journal, and the keys of
// the archive's records, whose names a copy does not take (a record kept
// without its file would give the copy its note).
struct UnioneMappe {
    DiarioUnione &diario;
    const QSet<QString> &record;

    // Merges into `destinazione` (a folder of `cartella`) the other folders
    // of `cartella` named in `gruppo`; `sotto` is the path of `cartella` below
    // MAPPATURE.
    void gruppo(const QString &cartella, const QString &sotto, const QStringList &nomi,
                const QString &destinazione) const
    {
        for (const QString &nome : nomi) {
            if (nome == destinazione)
                continue;
            OpzioniUnione o;
            o.chiave = ChiaveVoceMappe;
            o.altroNome = altroNomeMappe;
            o.riservato = [&](const QString &a) {
                const QString k = chiaveFile(sotto + destinazione + u'/' + a);
                return !k.isEmpty() && record.contains(k);
            };
            o.primaDiRinominare = [&](const QString &da, const QString &a) {
                return diario.scrivo(sotto + nome + u'/' + da, sotto + destinazione + u'/' + a);
            };
            UniscoCartelle(cartella + u'/' + nome, cartella + u'/' + destinazione, o);
        }
    }

    // Folders of MAPPATURE that the archive cannot tell apart become one: a
    // type folder in other letter case or with blanks ("lpg", "Cng ") goes
    // into the type folder in capitals, and brand or model folders of one name
    // into the first of them (the one spelled without blanks, capitals first).
    void cartelle(const QString &mappature) const
    {
        for (const QString &tipo : {QStringLiteral("LPG"), QStringLiteral("CNG")}) {
            for (const QStringList &g : gruppiCartelle(mappature))
                if (ChiaveVoceMappe(g.first()) == ChiaveVoceMappe(tipo) && g != QStringList{tipo}
                    && CreoCartelle(mappature + u'/' + tipo + u'/'))
                    gruppo(mappature, QString(), g, tipo);
            const QString cartellaTipo = mappature + u'/' + tipo;
            const auto uniscoIn = [this](const QString &cartella, const QString &sotto) {
                for (const QStringList &g : gruppiCartelle(cartella)) {
                    if (g.size() < 2)
                        continue;
                    const auto senzaBianchi =
                        std::find_if(g.cbegin(), g.cend(), [](const QString &n) { return n == n.trimmed(); });
                    gruppo(cartella, sotto, g, senzaBianchi != g.cend() ? *senzaBianchi : g.first());
                }
            };
            uniscoIn(cartellaTipo, tipo + u'/');
            for (const QFileInfo &marca : voci(cartellaTipo, false))
                uniscoIn(marca.filePath(), tipo + u'/' + marca.fileName() + u'/');
        }
    }
};

} // namespace

const SchemaTabella &SchemaMappe()
{
    using namespace CampiMappe;
    static const SchemaTabella s{
        QStringLiteral("MAPPE"),
        {{TipoImpianto, 3}, {Marca, 50}, {Modello, 50}, {File, 20}, {Note, 0}},
        {{PerNome, {TipoImpianto, Marca, Modello, File}, true, true}},
    };
    return s;
}

const SchemaTabella &SchemaSoftware()
{
    using namespace CampiSoftware;
    static const SchemaTabella s{
        QStringLiteral("SOFTWARE"),
        {{NomeSW, 30}, {Versione, 20}, {Note, 0}},
        {{PerNome, {NomeSW}, true, true}},
    };
    return s;
}

const SchemaTabella &SchemaAttiMappe()
{
    using namespace CampiAtti;
    static const SchemaTabella s{
        QStringLiteral("ATTI"), // never shown
        {{Atto, 40}},
        {{PerAtto, {Atto}, true, true}},
    };
    return s;
}

const SchemaTabella &SchemaDati()
{
    using namespace CampiDati;
    static const SchemaTabella s{
        QStringLiteral("DATI"),
        {{Marca, 50}, {Modello, 50}, {File, 20}, {Note, 0}},
        {{PerMarcaMod, {Marca, Modello}, false, false}, {PerFile, {Marca, Modello, File}, true, true}},
    };
    return s;
}

bool AproArchivioMappe(const QString &cartella, const QString &nomeFile, Archivio &db, ModoApertura modo)
{
    return apri(cartella, nomeFile, db, {&SchemaMappe()}, modo, true);
}

bool AproArchivioMappeConAtti(const QString &cartella, Archivio &db)
{
    return apri(cartella, QStringLiteral("ARCHMAPPE.MDB"), db, {&SchemaMappe(), &SchemaAttiMappe()},
                ModoApertura::Esclusivo, true);
}

bool AproArchivioSoftware(const QString &cartella, const QString &nomeFile, Archivio &db, ModoApertura modo)
{
    return apri(cartella, nomeFile, db, {&SchemaSoftware()}, modo, true);
}

bool AproArchivioDati(const QString &cartella, const QString &nomeFile, Archivio &db)
{
    return apri(cartella, nomeFile, db, {&SchemaDati()}, ModoApertura::Esclusivo, false);
}

int AllineoArchivioMappe(const QString &cartellaProgramma, const QString &notaCopia, QStringList *rifiutati)
{
    const QString mappature = cartellaProgramma + QStringLiteral("/MAPPATURE");
    if (!QFileInfo(mappature).isDir())
        return 0;
    // The merge and its journal are one start's at a time: while another
    // copy's start (MAPPATURE shared with it) merges and gives records, this
    // one leaves both to it. The lock is held until the journal is gone.
    // Nor are map files moved or given records while another copy saves or
    // deletes a map set (its file may be without its record for a moment).
    // Something at the journal lock's name that cannot be locked is named; a
    // lock another copy holds is its work. The journal is looked at only
    // once its lock is taken.
    BloccoFile blocco(DiarioArchivi::FileBlocco(mappature + u'/' + kDiarioUnione));
    BloccoFile bloccoMappe(DiarioArchivi::FileBlocco(DiarioMappe(cartellaProgramma)));
    if (!DiarioArchivi::PrendoPerRiprendere(mappature + u'/' + kDiarioUnione, blocco, rifiutati)
        || bloccoMappe.provo() == BloccoFile::Stato::Tenuto)
        return 0;
    const auto nomino = [rifiutati](const QString &perche) {
        if (rifiutati && !perche.isEmpty())
            *rifiutati << perche;
    };
    // While a note of the map sets stands that the start could not finish,
    // or might stand (its name could not be looked at, or something else
    // stands there), what it may name stays where it is: no folder is
    // merged, no record given. A look that failed is named.
    struct stat st {};
    Cammino::Esito nota;
    if (Cammino::Stato(DiarioMappe(cartellaProgramma), &st, &nota) || nota.rifiuto != Cammino::Rifiuto::Manca) {
        if (nota.rifiuto == Cammino::Rifiuto::Sistema)
            nomino(nota.testo());
        return 0;
    }
    DiarioUnione diario(mappature + u'/' + kDiarioUnione);
    // Nor while the journal cannot be read whole, or holds a line that is
    // not the program's: the copies it names might lose the note that says
    // where they came from. It stays, and is named.
    QString perche;
    if (diario.leggo({}, &perche) == DiarioUnione::Lettura::Rifiutata) {
        nomino(perche);
        return 0;
    }
    {
        QSet<QString> record;
        Archivio db;
        if (QFileInfo::exists(mappature + QStringLiteral("/ARCHMAPPE.MDB"))
            && AproArchivioMappe(mappature, QStringLiteral("ARCHMAPPE.MDB"), db, ModoApertura::SolaLettura)) {
            Tabella t = db.tabella(SchemaMappe());
            record = chiaviRecord(t);
        }
        UnioneMappe{diario, record}.cartelle(mappature);
    }
    const SchemaTabella &schema = SchemaMappe();
    const int lunghezze[4] = {schema.campo(CampiMappe::TipoImpianto)->dimensione,
                              schema.campo(CampiMappe::Marca)->dimensione,
                              schema.campo(CampiMappe::Modello)->dimensione,
                              schema.campo(CampiMappe::File)->dimensione};
    // Why a name found in MAPPATURE cannot be a record's (empty when it can):
    // a map set under such a name gets no record, and the start names it.
    const auto inadatto = [&lunghezze](const QString &nome, int campo) -> QString {
        if (nome.isEmpty() || nome != nome.trimmed())
            return Motivi::Testo("NOME_SPAZIO_AI_LATI", "a blank at its start or end");
        if (nome.size() > lunghezze[campo])
            return Motivi::Testo("NOME_TROPPO_LUNGO", "longer than %1 characters").arg(lunghezze[campo]);
        switch (ControlloNomeNuovo(nome)) {
        case NomeRifiutato::Nessuno: return {};
        case NomeRifiutato::Vietato: return Motivi::Testo("NOME_CARATTERE_VIETATO", "one of * ? : \" < > | in it");
        case NomeRifiutato::CodePage: return Motivi::Testo("NOME_CODE_PAGE", "a character of no Western European code page in it");
        case NomeRifiutato::Controllo: return Motivi::Testo("NOME_CARATTERE_CONTROLLO", "a control character in it");
        default: return Motivi::Testo("NOME_NON_SINGOLO", "a name that is no single name");
        }
    };
    // A folder is named only when it holds map-set files (of its models, for a brand).
    const auto conMappe = [](const QFileInfo &cartella, bool marca) {
        if (!marca)
            return !voci(cartella.filePath(), true).isEmpty();
        const QFileInfoList modelli = voci(cartella.filePath(), false);
        return std::any_of(modelli.cbegin(), modelli.cend(),
                           [](const QFileInfo &m) { return !voci(m.filePath(), true).isEmpty(); });
    };
    const auto lasciato = [&](const QString &percorso, const QString &perche) {
        if (rifiutati)
            *rifiutati << Motivi::Testo("NOME_SENZA_RECORD", "%1: no record of the map archive can hold its name (%2), so it has none")
                              .arg(QDir::toNativeSeparators(percorso), perche);
    };
    // Each map set found: its record's four fields, and its file's path
    // below MAPPATURE. A folder that could not be listed is named, and the
    // journal stays for the start that lists it.
    QList<QStringList> mappe;
    QStringList nonViste;
    for (const QFileInfo &tipo : voci(mappature, false, &nonViste)) {
        const QString t = tipo.fileName();
        if (t.compare(u"LPG", Qt::CaseInsensitive) != 0 && t.compare(u"CNG", Qt::CaseInsensitive) != 0)
            continue;
        for (const QFileInfo &marca : voci(tipo.filePath(), false, &nonViste)) {
            if (const QString perche = inadatto(marca.fileName(), 1); !perche.isEmpty()) {
                if (conMappe(marca, true))
                    lasciato(marca.filePath(), perche);
                continue;
            }
            for (const QFileInfo &modello : voci(marca.filePath(), false, &nonViste)) {
                if (const QString perche = inadatto(modello.fileName(), 2); !perche.isEmpty()) {
                    if (conMappe(modello, false))
                        lasciato(modello.filePath(), perche);
                    continue;
                }
                for (const QFileInfo &file : voci(modello.filePath(), true, &nonViste)) {
                    // The type in capitals, as every record stores it.
                    const QString nome = file.fileName().chopped(4);
                    if (const QString perche = inadatto(nome, 3); !perche.isEmpty())
                        lasciato(file.filePath(), perche);
                    else
                        mappe << QStringList{t.toUpper(), marca.fileName(), modello.fileName(), nome,
                                             t + u'/' + marca.fileName() + u'/' + modello.fileName() + u'/'
                                                 + file.fileName()};
                }
            }
        }
    }
    for (const QString &n : std::as_const(nonViste))
        nomino(n);
    if (!diario.perche().isEmpty())
        nomino(diario.perche());
    if (mappe.isEmpty()) {
        if (nonViste.isEmpty() && diario.perche().isEmpty())
            nomino(diario.tolgo());
        return 0;
    }
    // A map set kept under a new name, by this start or by one cut short,
    // gets a note that says where it came from (a later line of the journal
    // over an earlier one for the same copy): the lines are read again, one
    // at a time, for the map files found. A journal that cannot be read now
    // stays, and no record is given.
    QHash<QString, QString> note;
    if (!notaCopia.isEmpty()) {
        QHash<QString, QString> chiaviDeiFile;
        for (const QStringList &m : std::as_const(mappe))
            chiaviDeiFile.insert(m[4], chiaveMappa(m.first(4)));
        const auto riga = [&](const QString &da, const QString &a) {
            if (const auto k = chiaviDeiFile.constFind(a); k != chiaviDeiFile.cend())
                note.insert(*k, QString(notaCopia).replace(QLatin1String("XXX"), QStringLiteral("MAPPATURE/") + da));
        };
        if (diario.leggo(riga, &perche) == DiarioUnione::Lettura::Rifiutata) {
            nomino(perche);
            return 0;
        }
    }

    Archivio db;
    if (!AproArchivioMappe(mappature, QStringLiteral("ARCHMAPPE.MDB"), db))
        return -1;
    Tabella t = db.tabella(schema);
    QSet<QString> presenti = chiaviRecord(t);
    // The records go in together: one write of the archive, however many.
    const bool insieme = db.Inizio();
    int aggiunti = 0;
    bool tutti = true;
    for (const QStringList &m : std::as_const(mappe)) {
        const QString chiave = chiaveMappa(m.first(4));
        if (presenti.contains(chiave))
            continue;
        if (t.Nuovo() && t.Imposta(CampiMappe::TipoImpianto, m[0]) && t.Imposta(CampiMappe::Marca, m[1])
            && t.Imposta(CampiMappe::Modello, m[2]) && t.Imposta(CampiMappe::File, m[3])
            && t.Imposta(CampiMappe::Note, note.contains(chiave) ? QVariant(note[chiave]) : QVariant())
            && t.Aggiorna()) {
            presenti.insert(chiave);
            ++aggiunti;
        } else {
            tutti = false;
        }
    }
    if (insieme && !db.Confermo()) {
        db.Annullo();
        return -1;
    }
    // The notes are in the archive: the journal has done its work. When a
    // record could not be written, or a folder listed, the next start tries
    // again with it.
    if (tutti && nonViste.isEmpty() && diario.perche().isEmpty())
        nomino(diario.tolgo());
    return aggiunti;
}
