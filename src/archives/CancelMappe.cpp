#include "archives/CancelMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiarioArchivi.h"
#include "archives/NomeCartella.h"
#include "archives/SceltaMappe.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "core/VORNTellan.h"
#include "platform/Cammino.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"
#include "shell/TastiF2Esc.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {
const QString kSezione = QStringLiteral("CancelMappe");
const QString kArchivio = QStringLiteral("ARCHMAPPE.MDB");

// The links beside a file or folder (not a link itself) that lead to it.
QStringList CollegamentiVerso(const QString &percorso)
{
    QStringList r;
    const QFileInfo fi(percorso);
    struct stat proprio {};
    if (fi.isSymLink() || ::lstat(QFile::encodeName(percorso).constData(), &proprio) != 0)
        return r;
    const QString cartella = fi.path();
    const auto voci = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &v : voci) {
        const QString p = cartella + u'/' + v;
        struct stat dove {};
        if (QFileInfo(p).isSymLink() && ::stat(QFile::encodeName(p).constData(), &dove) == 0
            && dove.st_dev == proprio.st_dev && dove.st_ino == proprio.st_ino)
            r << p;
    }
    return r;
}

// Removes a folder that holds nothing at all (its read-only attribute cleared
// first); a folder that still holds anything, a link, or a folder that a link
// beside it leads to (it would lead nowhere), stays.
bool TolgoCartellaVuota(const QString &cartella)
{
    const QFileInfo fi(cartella);
    if (!fi.isDir() || fi.isSymLink())
        return false;
    if (!QDir(cartella).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return false;
    if (!CollegamentiVerso(cartella).isEmpty())
        return false;
    TolgoSolaLettura(cartella);
    return Cammino::TolgoCartella(cartella).ok();
}

// The first link on the way to a map set's file, as a path below `radice`:
// a folder of the path `parti` that is a link, or one reached through a link
// (`parti` spells it otherwise than the record's names `nomi`: the link of
// the record's name beside it led there). Empty when none is: nothing
// removed then can belong to another map set.
QString CartellaCollegata(const QString &radice, const QStringList &parti, const QStringList &nomi)
{
    for (qsizetype i = 0; i + 1 < parti.size() && i < nomi.size(); ++i) {
        const QStringList sopra = parti.first(i);
        const QString cartella = sopra.isEmpty() ? radice : radice + u'/' + sopra.join(u'/');
        if (QFileInfo(cartella + u'/' + parti[i]).isSymLink())
            return (sopra + QStringList{parti[i]}).join(u'/');
        const QString chiave = ChiaveVoceMappe(nomi[i].trimmed());
        if (ChiaveVoceMappe(parti[i]) == chiave)
            continue;
        const auto voci = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &v : voci)
            if (ChiaveVoceMappe(v) == chiave && QFileInfo(cartella + u'/' + v).isSymLink())
                return (sopra + QStringList{v}).join(u'/');
        return (sopra + QStringList{parti[i]}).join(u'/');
    }
    return {};
}

// The links beside a map-set file that bear its name in another spelling and
// lead to it: other names of the map set's own file, they go with it, so
// that none is left leading nowhere.
QStringList AltriNomiDelFile(const QString &file)
{
    QStringList r;
    if (!QFileInfo(file).isFile())
        return r;
    const QString chiave = ChiaveVoceMappe(QFileInfo(file).fileName());
    for (const QString &p : CollegamentiVerso(file))
        if (ChiaveVoceMappe(QFileInfo(p).fileName()) == chiave)
            r << p;
    return r;
}
} // namespace

CancelMappe::CancelMappe(Applicazione &app) : Schermata(app, QStringLiteral("CancelMappe"))
{
    m_scelta = new SceltaMappe(this);
    for (int i = 0; i < 2; ++i) {
        m_labCD[i] = new QLabel(this);
        m_labCD[i]->setObjectName(QStringLiteral("LabCD(%1)").arg(i));
        ColoreTesto(m_labCD[i], Qt::blue);
    }
    m_cancella = new QPushButton(this);
    m_cancella->setObjectName("Cancella");
    m_cancella->setToolTip(QStringLiteral("F2"));
    m_esci = new QPushButton(this);
    m_esci->setObjectName("Esci");
    m_esci->setToolTip(QStringLiteral("ESC"));
    m_esci->setVisible(false);
    for (QPushButton *b : {m_cancella, m_esci}) {
        b->setFixedSize(Twips::px(1455), Twips::px(495));
        b->setAutoDefault(false);
    }
    connect(m_cancella, &QPushButton::clicked, this, &CancelMappe::Cancella_Click);
    connect(m_esci, &QPushButton::clicked, this, &CancelMappe::Esci_Click);

    m_segnalazione = new QLabel(this);
    m_segnalazione->setObjectName("Segnalazione");
    m_segnalazione->setAlignment(Qt::AlignCenter);
    m_segnalazione->setWordWrap(true);
    ColoreTesto(m_segnalazione, Qt::red);

    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // Load.
    DimensionoFinestra(*this, 0);
    setWindowTitle(app.LeggoTestoLingua(kSezione, QStringLiteral("CAPTION")));
    if (VORNTellan *f = app.finestraPrincipale)
        f->setWindowTitle(windowTitle());
    m_esci->setText(app.LeggoTestoLingua(QStringLiteral("TASTI"), QStringLiteral("ESCI")));
    m_cancella->setText(app.LeggoTestoLingua(QStringLiteral("TASTI"), QStringLiteral("CANCELLA")));
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        m_labCD[i]->setText(app.LeggoTestoLingua(kSezione, QStringLiteral("LABCD.") + n));
        m_scelta->Aggiungi(i)->setToolTip(app.LeggoTestoLingua(kSezione, QStringLiteral("AGGIUNGI.") + n));
        m_scelta->Rimuovi(i)->setToolTip(app.LeggoTestoLingua(kSezione, QStringLiteral("RIMUOVI.") + n));
    }
    CreoCartelle(app.percorso(QStringLiteral("MAPPATURE/LPG/")));
    CreoCartelle(app.percorso(QStringLiteral("MAPPATURE/CNG/")));
    m_immagini.impostoImmagine(1, style()->standardIcon(QStyle::SP_DirIcon));
    m_immagini.impostoImmagine(2, style()->standardIcon(QStyle::SP_FileIcon));
    CaricoMarchi(app.PercorsoProgramma, m_immagini);
    // An archive that cannot be opened is said at once, with why: the list
    // stays empty and the buttons grey.
    QString perche;
    if (!RiempioAlbero(&perche))
        m_segnalazione->setText(perche);
}

CancelMappe::~CancelMappe() = default;

QTreeWidget *CancelMappe::ElencoMM() const { return m_scelta->ElencoMM(); }
QTreeWidget *CancelMappe::ElencoAll() const { return m_scelta->ElencoAll(); }

// The left tree from the archive; the buttons that add and delete work only
// when the archive opened. Answers whether it did, and why not in `perche`.
bool CancelMappe::RiempioAlbero(QString *perche)
{
    Archivio db;
    const bool aperto = AproArchivioMappe(app().percorso(QStringLiteral("MAPPATURE")), kArchivio, db);
    if (aperto) {
        Tabella t = db.tabella(SchemaMappe());
        CaricoAlberoMappe(t, ElencoMM(), m_immagini);
        ElencoMM()->expandToDepth(1);
    } else {
        ElencoMM()->clear();
        if (perche)
            *perche = app().LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_28")) + u'\n'
                      + app().DalProgramma(db.errore());
    }
    db.chiudi();
    m_scelta->Aggiungi(0)->setEnabled(aperto);
    m_scelta->Aggiungi(1)->setEnabled(aperto);
    m_cancella->setEnabled(aperto);
    return aperto;
}

void CancelMappe::Cancella_Click()
{
    Applicazione &a = app();
    const QString segnalazioni = QStringLiteral("SEGNALAZIONI");
    m_segnalazione->clear();
    if (ElencoAll()->topLevelItemCount() == 0) {
        m_segnalazione->setText(a.LeggoTestoLingua(segnalazioni, QStringLiteral("SEGNALAZIONE_27")));
        return;
    }
    QPointer<CancelMappe> io(this);
    const int r = MostroMessaggio(a, a.LeggoTestoLingua(segnalazioni, QStringLiteral("SEGNALAZIONE_30")), 36,
                                  a.LeggoTestoLingua(segnalazioni, QStringLiteral("TITOLO_1")), 0);
    if (!io || r != MsgBox1::Si)
        return;

    QStringList rimaste;
    {
        Archivio db;
        if (!AproArchivioMappe(a.percorso(QStringLiteral("MAPPATURE")), kArchivio, db)) {
            m_segnalazione->setText(a.LeggoTestoLingua(segnalazioni, QStringLiteral("SEGNALAZIONE_28")));
            return;
        }
        Tabella t = db.tabella(SchemaMappe());
        t.Indice(QLatin1String(CampiMappe::PerNome));
        // What goes is written down first (the note), then each map set's
        // record goes, then its file: a program killed anywhere leaves each
        // map set whole or gone once the next start has finished the
        // deletion (RiprendoMappeInterrotte).
        QList<Cancellazione> piano;
        QJsonArray mappe;
        for (const QTreeWidgetItem *nodo : m_scelta->Foglie()) {
            Cancellazione c = PreparoCancellazione(t, nodo);
            if (!c.perche.isEmpty())
                rimaste << c.nome + QStringLiteral(".LVT: ") + c.perche;
            else if (!c.parti.isEmpty()) {
                mappe << QJsonObject{{QStringLiteral("parti"), DiarioArchivi::Lista(c.parti)}, // never shown
                                     {QStringLiteral("chiave"), DiarioArchivi::Lista(c.chiave)},
                                     {QStringLiteral("nota"), DiarioArchivi::Valore(c.nota)}};
                piano << c;
            }
        }
        const QString diario = DiarioMappe(a.PercorsoProgramma);
        // Held until the note is gone: no start (of this or another program
        // folder sharing MAPPATURE) finishes this deletion meanwhile.
        BloccoFile blocco(DiarioArchivi::FileBlocco(diario));
        QString errore;
        const QJsonObject nota{{QStringLiteral("atto"), QStringLiteral("cancello")}, {QStringLiteral("mappe"), mappe}}; // never shown
        if (!piano.isEmpty()
            && (!DiarioArchivi::PrendoPerScrivere(blocco, &errore) || !DiarioArchivi::Scrivo(diario, nota, &errore))) {
            for (const Cancellazione &c : std::as_const(piano))
                rimaste << c.nome + QStringLiteral(".LVT: ") + errore;
            piano.clear();
        }
        for (const Cancellazione &c : std::as_const(piano))
            if (const QString perche = CancelloMappa(t, c); !perche.isEmpty())
                rimaste << c.nome + QStringLiteral(".LVT: ") + perche;
        m_cartelle.clear();
        if (!piano.isEmpty())
            DiarioArchivi::Tolgo(diario);
        db.chiudi();
    }
    m_scelta->Rimuovi_Click(0);
    RiempioAlbero();
    if (rimaste.isEmpty()) {
        m_segnalazione->setText(a.LeggoTestoLingua(segnalazioni, QStringLiteral("SEGNALAZIONE_29")));
        return;
    }
    const QString testo = a.LeggoTestoLingua(kSezione, QStringLiteral("NON_CANCELLATE"));
    m_segnalazione->setText(testo);
    MostroMessaggio(a, testo + QStringLiteral("\n\n") + rimaste.join(u'\n'), 0,
                    a.LeggoTestoLingua(segnalazioni, QStringLiteral("TITOLO_1")), 0);
}

// What deleting one chosen node's map set takes: its file as spelled on
// disk, its record. A node that is not a map set, or whose record is not in
// the archive, gets nothing (no parts); one that cannot be deleted gets why.
CancelMappe::Cancellazione CancelMappe::PreparoCancellazione(Tabella &t, const QTreeWidgetItem *nodo)
{
    Cancellazione c;
    const QStringList testi = PercorsoNodo(nodo);
    c.nome = testi.mid(1).join(u'/');
    const ChiaveMappa k = DividoChiave(nodo->data(0, ChiaveRuolo).toString());
    if (!k.completa() || !t.Cerca(Ricerca::Uguale, {k.tipo, k.marca, k.modello, k.file}))
        return c;
    const auto rifiuto = [&](const QString &perche) {
        c.perche = perche;
        return c;
    };

    // The file as it is spelled on disk, wherever letter case and blanks
    // around the names put it; a name that more than one file bears tells
    // none apart, and they all stay.
    const QString mappature = app().percorso(QStringLiteral("MAPPATURE"));
    if (testi.size() != 5)
        return rifiuto(app().LeggoTestoLingua(kSezione, QStringLiteral("NOME_NON_VALIDO")));
    const PostoMappa posto = CercoMappa(mappature, testi.mid(1));
    if (posto.trovate.size() > 1)
        return rifiuto(app().LeggoTestoLingua(kSezione, QStringLiteral("FILE_DOPPI")).replace(QLatin1String("XXX"),
                                                                                           NomiTrovate(posto)));
    const QStringList parti = posto.trovate.value(0, posto.nuova);
    // The folders must lie inside MAPPATURE. The map set's file itself may
    // be a link, wherever it leads (or to nothing): the link is the map
    // set's file, and it is what goes; what it leads to stays as it is.
    if (ControlloPercorso(mappature, parti.mid(0, parti.size() - 1)) != NomeRifiutato::Nessuno
        || ControlloNome(parti.value(parti.size() - 1)) != NomeRifiutato::Nessuno)
        return rifiuto(app().LeggoTestoLingua(kSezione, QStringLiteral("NOME_NON_VALIDO")));

    // Nothing is removed through a folder link: what it reaches may be
    // another map set's file and folders. (The removal itself walks the
    // folders without following a link, so one put there later is refused
    // too.)
    if (const QString l = CartellaCollegata(mappature, parti, testi.mid(1)); !l.isEmpty())
        return rifiuto(app().LeggoTestoLingua(kSezione, QStringLiteral("CARTELLA_COLLEGATA"))
                           .replace(QLatin1String("XXX"), u'"' + l + u'"'));
    c.parti = parti;
    c.chiave = {t.Testo(CampiMappe::TipoImpianto), t.Testo(CampiMappe::Marca), t.Testo(CampiMappe::Modello),
                t.Testo(CampiMappe::File)};
    c.nota = t.Valore(CampiMappe::Note);
    return c;
}

// Deletes a map set: its record first, then its file (never through a link
// on its way), then the folders left empty. A file that cannot go gets its
// record back. Answers why the map set stays, or an empty text.
QString CancelMappe::CancelloMappa(Tabella &t, const Cancellazione &c)
{
    const QString mappature = app().percorso(QStringLiteral("MAPPATURE"));
    const QString file = mappature + u'/' + c.parti.join(u'/');
    if (!t.Cerca(Ricerca::Uguale, {c.chiave[0], c.chiave[1], c.chiave[2], c.chiave[3]}))
        return {};
    const QStringList altriNomi = AltriNomiDelFile(file);
    Cammino::Passo(file);
    if (!t.Elimina())
        return app().LeggoTestoLingua(kSezione, QStringLiteral("RECORD_NON_CANCELLATO")) + u' ' + t.errore();
    // The read-only attribute goes with the file; a link goes itself, never
    // what it leads to. Its folder is walked once for all the map sets of
    // this deletion that it holds.
    const QString cartella = QFileInfo(file).path();
    auto aperta = m_cartelle.find(cartella);
    Cammino::Esito e;
    if (aperta == m_cartelle.end()) {
        Cammino::Cartella c = Cammino::AproCartella(cartella, &e);
        if (c.valida())
            aperta = m_cartelle.emplace(cartella, std::move(c)).first;
        else if (e.rifiuto == Cammino::Rifiuto::Manca)
            e = {}; // nothing there is fine
        else
            e.atto = Cammino::Atto::Cancellazione;
    }
    if (aperta != m_cartelle.end())
        e = aperta->second.tolgo(QFileInfo(file).fileName(), true, true);
    if (!e.ok()) {
        const bool rimesso = t.Nuovo() && t.Imposta(CampiMappe::TipoImpianto, c.chiave[0])
                             && t.Imposta(CampiMappe::Marca, c.chiave[1]) && t.Imposta(CampiMappe::Modello, c.chiave[2])
                             && t.Imposta(CampiMappe::File, c.chiave[3]) && t.Imposta(CampiMappe::Note, c.nota)
                             && t.Aggiorna();
        if (!rimesso)
            t.Annulla();
        // A folder on the way put in place of a link since the look above
        // is named as the link it is.
        if (e.rifiuto == Cammino::Rifiuto::Collegamento && e.voce.startsWith(mappature + u'/') && e.voce != file)
            return app().LeggoTestoLingua(kSezione, QStringLiteral("CARTELLA_COLLEGATA"))
                .replace(QLatin1String("XXX"), u'"' + e.voce.mid(mappature.size() + 1) + u'"');
        return app().LeggoTestoLingua(kSezione, QStringLiteral("FILE_NON_CANCELLATO"))
            .replace(QLatin1String("XXX"), u'"' + c.parti.join(u'/') + u'"');
    }
    for (const QString &n : altriNomi)
        Cammino::Tolgo(n, false, true);

    // Model, brand and type folder, each only when nothing is left in it.
    for (int livello = 3; livello >= 1; --livello)
        if (const QString vuota = mappature + u'/' + c.parti.mid(0, livello).join(u'/'); TolgoCartellaVuota(vuota))
            m_cartelle.erase(vuota);
    return {};
}

void CancelMappe::Esci_Click()
{
    TornoAlMenu(app(), this);
}

bool CancelMappe::Form_KeyDown(QKeyEvent *e)
{
    return TastoF2OEsc(e, this, m_cancella, [this] { Cancella_Click(); }, m_esci, [this] { Esci_Click(); });
}

void CancelMappe::closeEvent(QCloseEvent *e)
{
    e->ignore();
    if (isEnabled())
        Esci_Click();
}

void CancelMappe::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

// The two trees side by side under their captions, the picker's buttons
// centred under them, the status line over the two buttons at the foot.
void CancelMappe::Form_Resize()
{
    const int w = width(), h = height();
    const int margine = Twips::px(120);
    QTreeWidget *mm = ElencoMM(), *all = ElencoAll();
    QWidget *box = m_scelta->BoxTasti();

    m_esci->move(w / 2 - m_esci->width(), qRound(h - 1.2 * m_esci->height()));
    m_esci->setVisible(true);
    m_esci->setEnabled(true);
    m_cancella->move(qRound(m_esci->x() + 1.2 * m_esci->width()), m_esci->y());
    const int cimaSegn = qRound(m_esci->y() - 1.1 * m_esci->height());
    m_segnalazione->setGeometry(qRound(0.01 * w), cimaSegn, qRound(0.98 * w), m_esci->height());
    box->move(w / 2 - box->width() / 2, cimaSegn - box->height());

    const int larghezza = qMax(1, (w - 3 * margine) / 2);
    const int altezzaLab = m_labCD[0]->sizeHint().height();
    const int cima = margine + altezzaLab + Twips::px(30);
    const int altezza = qMax(1, box->y() - Twips::px(60) - cima);
    mm->setGeometry(margine, cima, larghezza, altezza);
    all->setGeometry(2 * margine + larghezza, cima, larghezza, altezza);
    m_labCD[0]->setGeometry(mm->x(), margine, larghezza, altezzaLab);
    m_labCD[1]->setGeometry(all->x(), margine, larghezza, altezzaLab);
}
