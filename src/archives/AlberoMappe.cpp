#include "archives/AlberoMappe.h"
#include "platform/Cammino.h"
#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/NomeCartella.h"
#include "archives/Tabella.h"
#include "core/FileCartelle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPair>
#include <QPixmap>
#include <QTreeWidget>

#include <algorithm>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

ImmaginiAlbero::ImmaginiAlbero(QSize dimensione) : m_dimensione(dimensione) {}

void CaricoMarchi(const QString &cartellaProgramma, ImmaginiAlbero &immagini)
{
    QDir mark(cartellaProgramma);
    // The folder itself may be spelled in any case.
    QString nome;
    for (const QString &v : mark.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (v.compare(QLatin1String("MARK"), Qt::CaseInsensitive) == 0)
            nome = v;
    if (nome.isEmpty())
        return;
    mark.cd(nome);
    const auto file = mark.entryInfoList({QStringLiteral("*.bmp")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : file) {
        // Opened without blocking, only a plain file (a link of the
        // technician's followed).
        Cammino::Esito e;
        QFile disegno;
        if (!Cammino::AproPerLeggere(disegno, f.filePath(), &e, true))
            continue;
        QImageReader lettore(&disegno);
        lettore.setScaledSize(immagini.dimensione());
        const QImage im = lettore.read();
        if (im.isNull())
            continue;
        immagini.aggiungo(f.completeBaseName().toUpper(), QIcon(QPixmap::fromImage(im)));
    }
}

namespace {

QTreeWidgetItem *NuovoNodo(QTreeWidgetItem *padre, QTreeWidget *albero, const QString &chiave, const QString &testo,
                           const QIcon &icona)
{
    auto *n = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(albero);
    n->setText(0, testo);
    n->setData(0, ChiaveRuolo, chiave);
    n->setIcon(0, icona);
    return n;
}

// Fills a node with the sub-folders of its folder, level after level.
void AggiungoSottocartelle(QTreeWidgetItem *nodo, const QString &cartella, const QString &identificatore,
                           const ImmaginiAlbero &immagini, bool primoLivello, bool conLPG, bool conCNG)
{
    // Hidden folders (".name") are no brands, models or map folders.
    const auto voci = QDir(cartella).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    int n = 1;
    for (const QFileInfo &v : voci) {
        if (v.isSymLink())
            continue;
        const QString nome = v.fileName();
        if (primoLivello) {
            const QString t = nome.trimmed().toUpper();
            if (!((t == u"LPG" && conLPG) || (t == u"CNG" && conCNG)))
                continue;
        }
        const QString id = identificatore + u'_' + QString::number(n++);
        auto *figlio = NuovoNodo(nodo, nullptr, u'C' + id, nome, immagini.perChiave(nome.toUpper()));
        AggiungoSottocartelle(figlio, v.filePath(), id, immagini, false, conLPG, conCNG);
    }
}

} // namespace

void CreoAlberoCartelle(const QString &cartellaProgramma, const QString &cartellaIniziale, bool conLPG, bool conCNG,
                        QTreeWidget *albero, const ImmaginiAlbero &immagini)
{
    albero->clear();
    const QString inizio = QDir(cartellaProgramma).filePath(cartellaIniziale);
    auto *radice = NuovoNodo(nullptr, albero, QStringLiteral("C1"), cartellaIniziale,
                             immagini.perChiave(cartellaIniziale.toUpper()));
    AggiungoSottocartelle(radice, inizio, QStringLiteral("1"), immagini, true, conLPG, conCNG);
}

void CaricoAlberoMappe(Tabella &t, QTreeWidget *albero, const ImmaginiAlbero &immagini)
{
    albero->clear();
    t.Indice(QLatin1String(CampiMappe::PerNome));
    if (!t.Primo())
        return;
    const QString radiceChiave = QStringLiteral("CMAPPATURE"); // never shown
    auto *radice = NuovoNodo(nullptr, albero, radiceChiave, QStringLiteral("MAPPATURE"),
                             immagini.perChiave(QStringLiteral("MAPPATURE")));
    const QChar tab(u'\t');
    // The nodes by their parent and their key without regard to letter case:
    // a record finds its nodes without going through their siblings.
    QHash<const QTreeWidgetItem *, QHash<QString, QTreeWidgetItem *>> figli;
    do {
        const QVariant campi[4] = {t.Valore(CampiMappe::TipoImpianto), t.Valore(CampiMappe::Marca),
                                   t.Valore(CampiMappe::Modello), t.Valore(CampiMappe::File)};
        bool saltato = false;
        for (const QVariant &c : campi)
            saltato = saltato || c.isNull() || c.toString().trimmed().isEmpty();
        if (saltato)
            continue;
        const QString tipo = campi[0].toString(), marca = campi[1].toString().trimmed();
        const QString modello = campi[2].toString().trimmed(), file = campi[3].toString().trimmed();
        const QString chiavi[4] = {radiceChiave + tab + tipo, radiceChiave + tab + tipo + tab + marca,
                                   radiceChiave + tab + tipo + tab + marca + tab + modello,
                                   radiceChiave + tab + tipo + tab + marca + tab + modello + tab + file + tab};
        const QString testi[4] = {tipo.trimmed(), marca, modello, file};
        const QIcon icone[4] = {immagini.immagine(1), immagini.perChiave(marca.toUpper()), immagini.perChiave(modello),
                                immagini.immagine(2)};
        QTreeWidgetItem *padre = radice;
        for (int i = 0; i < 4; ++i) {
            QTreeWidgetItem *&n = figli[padre][chiavi[i].toCaseFolded()];
            if (!n)
                n = NuovoNodo(padre, nullptr, chiavi[i], testi[i], icone[i]);
            padre = n;
        }
    } while (t.Successivo());
}

QStringList PercorsoNodo(const QTreeWidgetItem *nodo)
{
    QStringList parti;
    for (const QTreeWidgetItem *n = nodo; n; n = n->parent())
        parti.prepend(n->text(0).trimmed());
    return parti;
}

QTreeWidgetItem *NodoPerChiave(QTreeWidget *albero, const QString &chiave)
{
    QTreeWidgetItemIterator it(albero);
    for (; *it; ++it)
        if ((*it)->data(0, ChiaveRuolo).toString().compare(chiave, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

void ChiusoSullaScelta(QTreeWidget *albero)
{
    QObject::connect(albero, &QTreeWidget::itemCollapsed, albero, [albero](QTreeWidgetItem *chiuso) {
        const QList<QTreeWidgetItem *> evidenziati = albero->selectedItems();
        const bool nascosto = std::any_of(evidenziati.cbegin(), evidenziati.cend(), [chiuso](const QTreeWidgetItem *n) {
            for (const QTreeWidgetItem *a = n->parent(); a; a = a->parent())
                if (a == chiuso)
                    return true;
            return false;
        });
        if (nascosto)
            albero->setCurrentItem(chiuso, 0, QItemSelectionModel::Clear);
    });
}

namespace {
// The map-set files of a folder, in alphabetical order.
QFileInfoList FileMappe(const QString &cartella)
{
    return QDir(cartella).entryInfoList({QStringLiteral("*.lvt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}
} // namespace

MappeCartella MappeInCartella(const QString &cartella)
{
    const QFileInfoList voci = FileMappe(cartella);
    // The files of each name, in the order of the listing.
    QList<QPair<QString, QList<MappeCartella::Voce>>> gruppi;
    for (const QFileInfo &f : voci) {
        const QString file = f.fileName();
        const QString nome = file.left(file.size() - 4).trimmed();
        const QString chiave = ChiaveVoceMappe(file);
        auto it = std::find_if(gruppi.begin(), gruppi.end(), [&](const auto &g) { return g.first == chiave; });
        if (it == gruppi.end())
            gruppi.append({chiave, {{nome, file}}});
        else
            it->second.append({nome, file});
    }
    MappeCartella r;
    for (const auto &g : gruppi) {
        if (g.second.size() == 1) {
            r.mappe << g.second.first();
            continue;
        }
        QStringList file;
        for (const MappeCartella::Voce &v : g.second)
            file << v.file;
        r.doppie << file;
    }
    return r;
}

QStringList ElencoMappe(const QString &cartella)
{
    QStringList nomi;
    for (const QFileInfo &f : FileMappe(cartella)) {
        const QString n = f.fileName();
        nomi << n.left(n.size() - 4).trimmed();
    }
    return nomi;
}

QString ChiaveVoceMappe(const QString &nome)
{
    if (nome.size() >= 4 && nome.endsWith(QLatin1String(".lvt"), Qt::CaseInsensitive))
        return Collazione::Piegato(nome.chopped(4).trimmed()) + QStringLiteral("\t.LVT");
    return Collazione::Piegato(nome.trimmed());
}

namespace {
// What an entry of a map folder is, for CercoMappa: the file or folder it
// stands for (device and inode) and whether it is a link. A link is followed
// only to an entry of its own folder or below; any other link stands for
// itself. A folder or plain file as its folder's listing tells it is looked
// at (its identity read) only when another entry bears the same names.
struct VoceMappe {
    QString nome, percorso;
    bool cartella = false, collegamento = false;
    bool identita = false; // device and inode read (when they could be)
    bool letta = false;
    dev_t dispositivo = 0;
    ino_t inode = 0;

    void stato(const struct stat &st)
    {
        identita = letta = true;
        dispositivo = st.st_dev;
        inode = st.st_ino;
    }
    // Device and inode, read through the walk when not yet read.
    void identifico(VociCartelle *voci)
    {
        struct stat st {};
        if (!identita && (voci ? voci->Stato(percorso, &st) : StatoVoce(percorso, &st)))
            stato(st);
        identita = true;
    }
    // One file or folder (an entry whose status could not be read is no other).
    bool stessa(const VoceMappe &altra) const
    {
        return letta && altra.letta && dispositivo == altra.dispositivo && inode == altra.inode;
    }
};

// With `voci`, what an entry is comes from the act's listings (read once).
std::optional<VoceMappe> Voce(const QString &cartella, const QString &nome, VociCartelle *voci = nullptr)
{
    VoceMappe v{nome, cartella + u'/' + nome};
    const unsigned char elencata = voci ? voci->Tipo(v.percorso) : static_cast<unsigned char>(DT_UNKNOWN);
    if (elencata == DT_DIR || elencata == DT_REG) {
        v.cartella = elencata == DT_DIR;
        return v;
    }
    struct stat st {};
    if (!(voci ? voci->Stato(v.percorso, &st) : StatoVoce(v.percorso, &st)))
        return std::nullopt;
    v.cartella = S_ISDIR(st.st_mode);
    v.collegamento = S_ISLNK(st.st_mode);
    v.stato(st);
    if (v.collegamento) {
        const QString reale = QFileInfo(v.percorso).canonicalFilePath();
        const QString casa = QFileInfo(cartella).canonicalFilePath();
        struct stat destinazione {};
        if (!reale.isEmpty() && !casa.isEmpty() && reale.startsWith(casa + u'/')
            && ::stat(QFile::encodeName(v.percorso).constData(), &destinazione) == 0) {
            v.cartella = S_ISDIR(destinazione.st_mode);
            v.stato(destinazione);
        }
    }
    return v;
}
} // namespace

PostoMappa CercoMappa(const QString &radice, const QStringList &nomi, VociCartelle *voci)
{
    const auto dentro = [&radice](const QStringList &parti) {
        return parti.isEmpty() ? radice : radice + u'/' + parti.join(u'/');
    };
    PostoMappa r;
    QList<QStringList> cammini{QStringList()};
    QList<bool> collegati{false}; // a link on each way of `cammini`
    QStringList dati; // the names as given, trimmed, the file's with its extension
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        const bool file = i == nomi.size() - 1;
        const QString nome = nomi[i].trimmed() + (file ? QStringLiteral(".LVT") : QString());
        dati << nome;
        const QString chiave = ChiaveVoceMappe(nome);
        if (ControlloNome(nomi[i]) != NomeRifiutato::Nessuno)
            cammini.clear();
        // One file or folder reached by two spellings (a link beside it, a
        // folder link above it) is found once, under the spelling that is
        // not a link.
        QList<QStringList> avanti;
        QList<bool> collegatiAvanti;
        QList<VoceMappe> trovate;
        for (qsizetype k = 0; k < cammini.size(); ++k) {
            const QStringList &c = cammini[k];
            const QString cartella = dentro(c);
            const QStringList uguali =
                voci ? voci->Voci(cartella, nome, ChiaveVoceMappe)
                     : QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                QDir::Name);
            for (const QString &n : uguali) {
                std::optional<VoceMappe> v = ChiaveVoceMappe(n) == chiave ? Voce(cartella, n, voci) : std::nullopt;
                // A link of those names, taken or not, may stand on the way of a new file.
                r.nuovaCollegata = r.nuovaCollegata || (v && v->collegamento);
                if (!v || (!file && !v->cartella))
                    continue;
                // Identities are read only where two entries bear the names.
                if (!trovate.isEmpty()) {
                    v->identifico(voci);
                    for (VoceMappe &t : trovate)
                        t.identifico(voci);
                }
                const auto stessa = std::find_if(trovate.begin(), trovate.end(),
                                                 [&v](const VoceMappe &t) { return t.stessa(*v); });
                if (stessa == trovate.end()) {
                    trovate << *v;
                    avanti << c + QStringList{n};
                    collegatiAvanti << (collegati[k] || v->collegamento);
                } else if (stessa->collegamento && !v->collegamento) {
                    avanti[stessa - trovate.begin()] = c + QStringList{n};
                    collegatiAvanti[stessa - trovate.begin()] = collegati[k];
                    *stessa = *v;
                }
            }
        }
        cammini = avanti;
        collegati = collegatiAvanti;
        // A new file goes into the deepest folder that exists, the one
        // spelled most as given first.
        if (!file && !cammini.isEmpty()) {
            const auto uguali = [&dati](const QStringList &c) {
                qsizetype n = 0;
                for (qsizetype k = 0; k < c.size(); ++k)
                    n += c[k] == dati[k];
                return n;
            };
            const auto scelto = std::max_element(cammini.cbegin(), cammini.cend(),
                                                 [&](const QStringList &a, const QStringList &b) {
                                                     return uguali(a) < uguali(b);
                                                 });
            r.nuova = *scelto;
        }
    }
    r.nuova << dati.mid(r.nuova.size());
    r.trovate = cammini;
    r.collegate = collegati;
    return r;
}

QStringList CollegamentoSulPercorso(const QString &radice, const QStringList &parti)
{
    // Below a missing entry nothing stands.
    QString percorso = radice;
    for (qsizetype i = 0; i < parti.size(); ++i) {
        percorso += u'/' + parti[i];
        struct stat st {};
        if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0)
            break;
        if (S_ISLNK(st.st_mode))
            return parti.first(i + 1);
    }
    return {};
}

QString NomiTrovate(const PostoMappa &posto)
{
    // The folders are named only where they differ.
    const bool unaCartella = std::all_of(posto.trovate.cbegin(), posto.trovate.cend(), [&](const QStringList &p) {
        return p.mid(0, p.size() - 1) == posto.trovate.first().mid(0, posto.trovate.first().size() - 1);
    });
    QStringList nomi;
    for (const QStringList &p : posto.trovate)
        nomi << u'"' + (unaCartella ? p.value(p.size() - 1) : p.join(u'/')) + u'"';
    return nomi.join(QStringLiteral(", "));
}
