#include "archives/ArchiviProgramma.h"
#include "archives/AlberoMappe.h"
#include "archives/Collazione.h"
#include "archives/DiarioArchivi.h"
#include "archives/NomeCartella.h"
#include "core/FileCartelle.h"
#include "platform/Cammino.h"
#include "platform/Motivi.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <sys/stat.h>

namespace {

bool apri(const QString &cartella, const QString &nomeFile, Archivio &db,
          const QList<const SchemaTabella *> &schemi, ModoApertura modo, bool creaCartella)
{
    if (modo == ModoApertura::Esclusivo)
        CreoCartelle(creaCartella ? cartella + u'/' : cartella);
    return db.apri(cartella + u'/' + nomeFile, schemi, modo);
}

// The sub-folders (or the *.LVT files) of a folder, hidden ones and links left out.
QFileInfoList voci(const QString &cartella, bool file)
{
    return QDir(cartella).entryInfoList(file ? QStringList{QStringLiteral("*.lvt")} : QStringList(),
                                        (file ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot)
                                            | QDir::NoSymLinks,
                                        QDir::Name | QDir::IgnoreCase);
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
// rename: where it comes from and where it goes, paths below MAPPATURE, one
// line each. A program stopped in the middle leaves there what the next start
// needs to give the copies the note that says where they came from; the file
// goes once their records are written.
const QString kDiarioUnione = QStringLiteral(".VORNTELLAN-UNIONE");

using Rinominate = QList<QPair<QString, QString>>;

class DiarioUnione {
public:
    explicit DiarioUnione(const QString &file) : m_file(file), m_coda(file) {}
    DiarioUnione(const DiarioUnione &) = delete;
    DiarioUnione &operator=(const DiarioUnione &) = delete;

    // Adds a line (by the walk: never through a link, never into anything
    // but a plain file of the program's, never waiting on a pipe); false
    // when it could not.
    bool scrivo(const QString &da, const QString &a)
    {
        if (!m_aperto && m_perche.isEmpty()) {
            m_aperto = m_coda.apro();
            if (!m_aperto)
                m_perche = m_coda.testoErrore();
        }
        const QByteArray riga = QUrl::toPercentEncoding(da) + '\t' + QUrl::toPercentEncoding(a) + '\n';
        return m_aperto && m_coda.scrivo(riga);
    }

    // Every whole line, in the order written (of this start and of one cut short).
    Rinominate leggo()
    {
        Rinominate r;
        Cammino::Esito e;
        const QByteArray testo = Cammino::Leggo(m_file, &e);
        if (!e.ok() && e.rifiuto != Cammino::Rifiuto::Manca && m_perche.isEmpty())
            m_perche = e.testo();
        const QList<QByteArray> righe = testo.split('\n');
        // The last part follows the last line end: a line cut short, or nothing.
        for (qsizetype i = 0; i + 1 < righe.size(); ++i) {
            const QList<QByteArray> parti = righe[i].split('\t');
            if (parti.size() == 2)
                r << qMakePair(QString::fromUtf8(QByteArray::fromPercentEncoding(parti[0])),
                               QString::fromUtf8(QByteArray::fromPercentEncoding(parti[1])));
            else
                m_righeInutili = true;
        }
        return r;
    }

    // Whether a whole line read was not one the program writes (a damaged journal).
    bool righeInutili() const { return m_righeInutili; }

    // Removes the file, which the program made itself (never a link or anything else of that name).
    void tolgo()
    {
        m_coda.chiudo();
        m_aperto = false;
        Cammino::Tolgo(m_file);
    }

    // Why what stands at its name is not the program's own journal (a link,
    // a pipe, a folder, a read-only file), left alone; empty when it is.
    const QString &perche() const { return m_perche; }

private:
    QString m_file, m_perche;
    ScritturaInCoda m_coda;
    bool m_aperto = false, m_righeInutili = false;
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
        QStringLiteral("ATTI"),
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
    // While a note of the map sets stands that the start could not finish,
    // or might stand (its name could not be looked at, or something else
    // stands there), what it may name stays where it is: no folder is
    // merged, no record given.
    struct stat st {};
    Cammino::Esito nota;
    if (Cammino::Stato(DiarioMappe(cartellaProgramma), &st, &nota) || nota.rifiuto != Cammino::Rifiuto::Manca)
        return 0;
    DiarioUnione diario(mappature + u'/' + kDiarioUnione);
    // Nor while the journal holds a line that is not the program's: the
    // copies it names might lose the note that says where they came from.
    // It stays, and is named.
    diario.leggo();
    if (diario.righeInutili()) {
        if (rifiutati)
            *rifiutati << DiarioArchivi::Inutile(mappature + u'/' + kDiarioUnione);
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
    // A map set kept under a new name, by this start or by one cut short,
    // gets a note that says where it came from (a later line of the journal
    // over an earlier one for the same copy).
    QHash<QString, QString> note;
    for (const auto &[da, a] : diario.leggo()) {
        const QString chiave = chiaveFile(a);
        const QFileInfo copia(mappature + u'/' + a);
        if (!chiave.isEmpty() && copia.isFile() && !copia.isSymLink() && !notaCopia.isEmpty())
            note.insert(chiave, QString(notaCopia).replace(QLatin1String("XXX"), QStringLiteral("MAPPATURE/") + da));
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
    QList<QStringList> mappe;
    for (const QFileInfo &tipo : voci(mappature, false)) {
        const QString t = tipo.fileName();
        if (t.compare(u"LPG", Qt::CaseInsensitive) != 0 && t.compare(u"CNG", Qt::CaseInsensitive) != 0)
            continue;
        for (const QFileInfo &marca : voci(tipo.filePath(), false)) {
            if (const QString perche = inadatto(marca.fileName(), 1); !perche.isEmpty()) {
                if (conMappe(marca, true))
                    lasciato(marca.filePath(), perche);
                continue;
            }
            for (const QFileInfo &modello : voci(marca.filePath(), false)) {
                if (const QString perche = inadatto(modello.fileName(), 2); !perche.isEmpty()) {
                    if (conMappe(modello, false))
                        lasciato(modello.filePath(), perche);
                    continue;
                }
                for (const QFileInfo &file : voci(modello.filePath(), true)) {
                    // The type in capitals, as every record stores it.
                    const QString nome = file.fileName().chopped(4);
                    if (const QString perche = inadatto(nome, 3); !perche.isEmpty())
                        lasciato(file.filePath(), perche);
                    else
                        mappe << QStringList{t.toUpper(), marca.fileName(), modello.fileName(), nome};
                }
            }
        }
    }
    if (!diario.perche().isEmpty() && rifiutati)
        *rifiutati << diario.perche();
    if (mappe.isEmpty()) {
        diario.tolgo();
        return 0;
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
        const QString chiave = chiaveMappa(m);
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
    // record could not be written, the next start tries again with it.
    if (tutti)
        diario.tolgo();
    return aggiunti;
}
