#include "archives/DiscoMappe.h"
#include "archives/Collazione.h"
#include "archives/AlberoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/NomeCartella.h"
#include "archives/SceltaMappe.h"
#include "archives/Tabella.h"
#include "core/FileCartelle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

int Dimensione(const char *campo) { return SchemaMappe().campo(QLatin1String(campo))->dimensione; }

// The judgement of a name of a path, each name judged once for a whole
// table when `giudicati` is given (brands and models recur in thousands of
// records).
NomeRifiutato NomeGiudicato(const QString &nome, QHash<QString, NomeRifiutato> *giudicati)
{
    if (!giudicati)
        return ControlloNome(nome);
    const auto g = giudicati->constFind(nome);
    return g != giudicati->cend() ? *g : *giudicati->insert(nome, ControlloNome(nome));
}

MappaRifiutata ControllaMappa(const QString &tipo, const QString &marca, const QString &modello, const QString &file,
                              QHash<QString, NomeRifiutato> *giudicati)
{
    if (tipo.compare(u"LPG", Qt::CaseInsensitive) != 0 && tipo.compare(u"CNG", Qt::CaseInsensitive) != 0)
        return MappaRifiutata::Tipo;
    const QString parti[3] = {marca.trimmed(), modello.trimmed(), file.trimmed()};
    static const int dimensioni[3] = {Dimensione(CampiMappe::Marca), Dimensione(CampiMappe::Modello),
                                      Dimensione(CampiMappe::File)};
    for (int i = 0; i < 3; ++i) {
        if (parti[i].isEmpty())
            return MappaRifiutata::Vuota;
        if (parti[i].size() > dimensioni[i])
            return MappaRifiutata::Lunga;
        if (NomeGiudicato(parti[i], i < 2 ? giudicati : nullptr) != NomeRifiutato::Nessuno)
            return MappaRifiutata::Nome;
    }
    // The file's name with its extension is one name too.
    if (ControlloNome(parti[2] + QStringLiteral(".LVT")) != NomeRifiutato::Nessuno)
        return MappaRifiutata::Nome;
    return MappaRifiutata::Nessuna;
}

// The entries of a folder that make a map disk.
const QStringList &NomiDisco()
{
    static const QStringList nomi{QLatin1String(FileDiscoMappe), QStringLiteral("LPG"), QStringLiteral("CNG")};
    return nomi;
}

} // namespace

MappaRifiutata ControlloMappaDisco(const QString &tipo, const QString &marca, const QString &modello,
                                   const QString &file)
{
    return ControllaMappa(tipo, marca, modello, file, nullptr);
}

MappaDisco MappaScelta(const ChiaveMappa &k)
{
    return {k.tipo.toUpper(), k.marca.trimmed(), k.modello.trimmed(), k.file.trimmed(), {}};
}

QStringList VociDisco(const QString &cartella, const QString &nome)
{
    QStringList voci = VociIn(cartella, {nome});
    std::sort(voci.begin(), voci.end(), [&nome](const QString &a, const QString &b) {
        if ((a == nome) != (b == nome))
            return a == nome;
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return voci;
}

bool VoceCollegata(const QString &cartella, const QString &nome)
{
    const QStringList voci = VociDisco(cartella, nome);
    return std::any_of(voci.begin(), voci.end(),
                       [&cartella](const QString &v) { return QFileInfo(cartella + u'/' + v).isSymLink(); });
}

QString DatabaseDisco(const QString &disco, const QString &nome, QStringList *nonUsati)
{
    const QStringList voci = VociDisco(disco, nome);
    if (nonUsati)
        *nonUsati << voci.mid(1);
    return voci.isEmpty() ? QString() : disco + u'/' + voci.first();
}

namespace {

// What the look-ups of one act keep: each folder of the disk listed once,
// and each step already taken (its folder and name), to the entry it
// leads to, or to nothing when a link bears the name.
struct PassiDisco {
    VociCartelle voci;
    QHash<QString, std::optional<QString>> passi;
};

// The entry that the name `p` of the folder leads to (NomeInCartella: the
// name as spelled when it stands there, else a folder of that name in any
// letter case, else a file); none when any entry of that name is a link
// (VoceCollegata).
std::optional<QString> Passo(const QString &cartella, const QString &p, PassiDisco &d)
{
    const QString chiave = cartella + u'/' + p;
    if (const auto fatto = d.passi.constFind(chiave); fatto != d.passi.cend())
        return *fatto;
    const QStringList uguali = d.voci.Voci(cartella, p);
    QString cartellaVoce, fileVoce;
    for (const QString &v : uguali) {
        // The type the listing told, else the entry's own status.
        const QString voce = cartella + u'/' + v;
        unsigned char tipo = d.voci.Tipo(voce);
        if (struct stat st {}; tipo == DT_UNKNOWN) {
            if (::lstat(QFile::encodeName(voce).constData(), &st) != 0)
                continue;
            tipo = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (tipo == DT_LNK)
            return *d.passi.insert(chiave, std::nullopt);
        if (tipo == DT_DIR && cartellaVoce.isEmpty())
            cartellaVoce = v;
        else if (tipo == DT_REG && fileVoce.isEmpty())
            fileVoce = v;
    }
    const QString seguito = uguali.contains(p) || QFileInfo::exists(chiave) ? p
                            : !cartellaVoce.isEmpty()                     ? cartellaVoce
                            : !fileVoce.isEmpty()                         ? fileVoce
                                                                          : p;
    return *d.passi.insert(chiave, seguito);
}

// The map's file on the disk, or a folder on its way, is a link.
bool PerCollegamento(const QString &disco, const MappaDisco &m, PassiDisco &d)
{
    QString cartella = disco;
    for (const QString &p : {m.tipo, m.marca, m.modello, m.file + QStringLiteral(".LVT")}) {
        const std::optional<QString> seguito = Passo(cartella, p, d);
        if (!seguito)
            return true;
        cartella += u'/' + *seguito;
    }
    return false;
}

} // namespace

QList<MappaDisco> MappeValide(Tabella &t, int *rifiutate, const QString &disco)
{
    QList<MappaDisco> r;
    int no = 0;
    PassiDisco passi;
    QHash<QString, NomeRifiutato> giudicati;
    t.Indice(QLatin1String(CampiMappe::PerNome));
    for (bool ok = t.Primo(); ok; ok = t.Successivo()) {
        const QVariant campi[4] = {t.Valore(CampiMappe::TipoImpianto), t.Valore(CampiMappe::Marca),
                                   t.Valore(CampiMappe::Modello), t.Valore(CampiMappe::File)};
        bool nullo = false;
        for (const QVariant &c : campi)
            nullo = nullo || c.isNull() || c.typeId() != QMetaType::QString;
        if (nullo || ControllaMappa(campi[0].toString(), campi[1].toString(), campi[2].toString(),
                                    campi[3].toString(), &giudicati)
                         != MappaRifiutata::Nessuna) {
            ++no;
            continue;
        }
        const MappaDisco m{campi[0].toString().toUpper(), campi[1].toString().trimmed(),
                           campi[2].toString().trimmed(), campi[3].toString().trimmed(), t.Valore(CampiMappe::Note)};
        if (!disco.isEmpty() && PerCollegamento(disco, m, passi)) {
            ++no;
            continue;
        }
        r << m;
    }
    if (rifiutate)
        *rifiutate = no;
    return r;
}

void TengoSoloMappe(QTreeWidget *albero, const QList<MappaDisco> &mappe)
{
    // The key every node of an accepted map has, by depth (as CaricoAlberoMappe builds them).
    QSet<QString> chiavi[5];
    const QChar tab(u'\t');
    for (const MappaDisco &m : mappe) {
        QString k = QStringLiteral("CMAPPATURE"); // never shown
        chiavi[0].insert(k.toCaseFolded());
        const QString parti[4] = {m.tipo, m.marca, m.modello, m.file};
        for (int i = 0; i < 4; ++i) {
            k += tab + parti[i];
            chiavi[i + 1].insert((i == 3 ? k + tab : k).toCaseFolded());
        }
    }
    std::function<void(QTreeWidgetItem *, int)> poto = [&](QTreeWidgetItem *n, int livello) {
        for (int i = n->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *f = n->child(i);
            if (livello + 1 > 4 || !chiavi[livello + 1].contains(f->data(0, ChiaveRuolo).toString().toCaseFolded()))
                delete n->takeChild(i);
            else
                poto(f, livello + 1);
        }
    };
    for (int i = albero->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *r = albero->topLevelItem(i);
        if (!chiavi[0].contains(r->data(0, ChiaveRuolo).toString().toCaseFolded()))
            delete albero->takeTopLevelItem(i);
        else
            poto(r, 0);
    }
    if (mappe.isEmpty())
        albero->clear();
}

QString FileMappaIn(const QString &radice, const QString &tipo, const QString &marca, const QString &modello,
                    const QString &file, VociCartelle *voci, bool *trovato)
{
    const PostoMappa posto = CercoMappa(radice, {tipo, marca, modello, file}, voci);
    if (trovato)
        *trovato = !posto.trovate.isEmpty();
    if (posto.trovate.size() > 1)
        return {};
    const QStringList parti = posto.trovate.value(0, posto.nuova);
    // No link on the path (the look-up saw each entry on it, and one that
    // saw a link has it looked for again): its names alone keep it inside
    // `radice` (ControlloPercorso).
    const bool collegata = posto.trovate.isEmpty() ? posto.nuovaCollegata : posto.collegate.value(0, true);
    if ((collegata && !CollegamentoSulPercorso(radice, parti).isEmpty())
        || std::any_of(parti.cbegin(), parti.cend(),
                       [](const QString &p) { return ControlloNome(p) != NomeRifiutato::Nessuno; }))
        return {};
    return radice + u'/' + parti.join(u'/');
}

FileDiscoMappa FileMappaDisco(const QString &disco, const QStringList &nomi, VociCartelle *voci)
{
    const PostoMappa posto = CercoMappa(disco, nomi, voci);
    QStringList esatto;
    for (const QString &n : nomi)
        esatto << n.trimmed();
    if (!esatto.isEmpty())
        esatto.last() += QStringLiteral(".LVT");
    const qsizetype scelta = posto.trovate.size() == 1 ? 0 : posto.trovate.indexOf(esatto);
    FileDiscoMappa r;
    for (qsizetype i = 0; i < posto.trovate.size(); ++i)
        if (i != scelta)
            r.nonUsati << posto.trovate[i].join(u'/');
    // Where no link stood on the way, its names alone keep it inside the disk.
    const auto dentro = [&](const QStringList &parti, bool collegata) {
        return collegata ? ControlloPercorso(disco, parti) == NomeRifiutato::Nessuno
                         : std::none_of(parti.cbegin(), parti.cend(), [](const QString &p) {
                               return ControlloNome(p) != NomeRifiutato::Nessuno;
                           });
    };
    if (scelta >= 0 && dentro(posto.trovate[scelta], posto.collegate.value(scelta, true)))
        r.file = disco + u'/' + posto.trovate[scelta].join(u'/');
    return r;
}

namespace {
QStringList ChiaveRecord(const QString &tipo, const QString &marca, const QString &modello, const QString &file)
{
    return {Collazione::Piegato(tipo), Collazione::Piegato(marca), Collazione::Piegato(modello),
            Collazione::Piegato(file)};
}
} // namespace

bool RecordMappe::Leggo(Tabella &tabella)
{
    m_record.clear();
    const QString errore = tabella.errore();
    qsizetype letti = 0;
    for (bool ok = tabella.Primo(); ok; ok = tabella.Successivo(), ++letti) {
        const QVariantList nomi{tabella.Valore(CampiMappe::TipoImpianto), tabella.Valore(CampiMappe::Marca),
                                tabella.Valore(CampiMappe::Modello), tabella.Valore(CampiMappe::File)};
        // A Null name equals no name sought, and so does one that is not
        // text (a number or bytes that a foreign archive stored): the seek
        // compares text with text only.
        if (std::any_of(nomi.cbegin(), nomi.cend(),
                        [](const QVariant &v) { return v.isNull() || v.typeId() != QMetaType::QString; }))
            continue;
        Record r{nomi[0].toString(), nomi[1].toString(), nomi[2].toString(), nomi[3].toString(),
                 tabella.Valore(CampiMappe::Note)};
        // The first in the index's order is the one a seek finds.
        const QStringList chiave = ChiaveRecord(r.tipo, r.marca, r.modello, r.file);
        if (!m_record.contains(chiave))
            m_record.insert(chiave, std::move(r));
    }
    return tabella.errore() == errore && (letti > 0 || tabella.Vuota());
}

const RecordMappe::Record *RecordMappe::Cerca(const QString &tipo, const QString &marca, const QString &modello,
                                              const QString &file) const
{
    const auto r = m_record.constFind(ChiaveRecord(tipo, marca, modello, file));
    return r == m_record.cend() ? nullptr : &*r;
}

void RecordMappe::Aggiunto(const Record &record)
{
    m_record.insert(ChiaveRecord(record.tipo, record.marca, record.modello, record.file), record);
}

bool CopioDiscoMappe(const QString &disco, const QString &immagine, Cammino::Esito *motivo)
{
    Cammino::Esito e = Cammino::CreoCartelle(immagine);
    if (!e) {
        if (motivo)
            *motivo = e;
        return false;
    }
    const QString database = DatabaseDisco(disco, QLatin1String(FileDiscoMappe));
    const QFileInfo infoDb(database);
    const bool db = !database.isEmpty() && !infoDb.isSymLink() && infoDb.isFile()
                    && CopioFileSicuro(database, immagine + u'/' + QLatin1String(FileDiscoMappe), &e);
    if (!db && motivo)
        *motivo = e;
    const QStringList tipi{ChiaveVoceMappe(QStringLiteral("LPG")), ChiaveVoceMappe(QStringLiteral("CNG"))};
    QStringList voci;
    {
        Cammino::Esito elenco;
        const Cammino::Cartella cartella = Cammino::AproCartella(disco, &elenco);
        if (cartella.valida())
            voci = cartella.voci(nullptr, &elenco);
        // A disk whose folder could not be listed shows its maps as missing, and why.
        if (!elenco && motivo && motivo->ok())
            *motivo = elenco;
    }
    voci.sort();
    for (const QString &v : std::as_const(voci)) {
        if (!tipi.contains(ChiaveVoceMappe(v)))
            continue;
        const QFileInfo info(disco + u'/' + v);
        if (info.isSymLink() || !info.isDir())
            continue;
        // A tree copied only in part is left out whole: its maps show as
        // missing. Links in it are left out alone.
        const QString a = immagine + u'/' + v;
        Cammino::Esito albero;
        if (!CopioDalDisco(info.filePath(), a, nullptr, &albero)) {
            CancelloTemp(a);
            // Why its maps will show as missing.
            if (motivo && motivo->ok())
                *motivo = albero;
        }
    }
    return db;
}

bool DiscoMappeLeggibile(const QString &disco)
{
    const QString database = DatabaseDisco(disco, QLatin1String(FileDiscoMappe));
    const QFileInfo info(database);
    return !database.isEmpty() && info.isFile() && !info.isSymLink() && LeggibileTutto(database);
}

bool SostituiscoDisco(const QString &immagine, const QString &destinazione, QString *motivo)
{
    return SolaLetturaNelDisco(destinazione).isEmpty()
           && SostituiscoVoci(immagine, destinazione, NomiDisco(), motivo);
}

QString SolaLetturaNelDisco(const QString &disco)
{
    for (const QString &v : VociIn(disco, NomiDisco()))
        if (const QString p = PrimaSolaLettura(disco + u'/' + v); !p.isEmpty())
            return QDir(disco).relativeFilePath(p);
    return {};
}

bool RiparoDiscoMappe(const QString &disco) { return RiparoSostituzione(disco, NomiDisco()); }

bool DiscoMappeCollegato(const QString &disco)
{
    return VoceCollegata(disco, QLatin1String(FileDiscoMappe)) || RiparoConCollegamenti(disco, NomiDisco());
}
