#include "archives/SceltaCartella.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "shell/MsgBox1.h"
#include "shell/RotellaListe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>

#include <unistd.h>

namespace {

FornitoreVolumi &Fornitore()
{
    static FornitoreVolumi f;
    return f;
}

QList<Volume> VolumiMontati()
{
    QList<Volume> r;
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid())
            continue;
        Volume v;
        v.radice = s.rootPath();
        const QString nome = s.displayName();
        v.nome = nome.isEmpty() || nome == v.radice ? v.radice : v.radice + QStringLiteral("  [") + nome + u']';
        v.pronto = s.isReady();
        r << v;
    }
    return r;
}

QString Pulito(const QString &percorso)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(percorso.trimmed()));
}

// `interno` lies in `cartella` or is it (letter case ignored, as names that
// differ only in case name one folder for the technician).
bool Dentro(const QString &interno, const QString &cartella)
{
    if (interno.compare(cartella, Qt::CaseInsensitive) == 0)
        return true;
    const QString prefisso = cartella.endsWith(u'/') ? cartella : cartella + u'/';
    return interno.startsWith(prefisso, Qt::CaseInsensitive);
}

} // namespace

void ImpostoFornitoreVolumi(FornitoreVolumi fornitore) { Fornitore() = std::move(fornitore); }

QList<Volume> ElencoVolumi() { return Fornitore() ? Fornitore()() : VolumiMontati(); }

bool ChiedoRiprovaDisco(Applicazione &app, ErroreDisco errore)
{
    QString chiave;
    switch (errore) {
    case ErroreDisco::NonPronto: chiave = QStringLiteral("ERRORE_7"); break;
    case ErroreDisco::Negato: chiave = QStringLiteral("ERRORE_8"); break;
    case ErroreDisco::Percorso: chiave = QStringLiteral("ERRORE_10"); break;
    default: chiave = QStringLiteral("ERRORE_9"); break;
    }
    QApplication::beep();
    return MostroMessaggio(app, app.LeggoTestoLingua(QStringLiteral("ERRORI"), chiave), 69,
                           app.LeggoTestoLingua(QStringLiteral("ERRORI"), QStringLiteral("TITOLO_2")), 0)
           == MsgBox1::Riprova;
}

EsitoDestinazione ControlloDestinazione(const QString &cartellaProgramma, const QString &destinazione)
{
    const QString d = Pulito(destinazione);
    if (destinazione.trimmed().isEmpty())
        return EsitoDestinazione::Vuota;
    if (QDir::isRelativePath(d))
        return EsitoDestinazione::Relativa;
    if (NelProgramma(cartellaProgramma, d) || NelProgramma(d, cartellaProgramma))
        return EsitoDestinazione::NelProgramma;
    return EsitoDestinazione::Valida;
}

QString DomandaScrivoDisco(Applicazione &app, const QString &cartella)
{
    const QString sezione = QStringLiteral("SEGNALAZIONI");
    return app.LeggoTestoLingua(sezione, QStringLiteral("SEGNALAZIONE_16")) + u'\n'
           + app.LeggoTestoLingua(sezione, QStringLiteral("CARTELLA_DISCO"))
                 .replace(QStringLiteral("XXX"), Pulito(cartella), Qt::CaseInsensitive);
}

QString TestoUnoOMolti(Applicazione &app, const QString &sezione, const QString &chiaveUno,
                       const QString &chiaveMolti, qsizetype quanti, const QString &valore)
{
    return app.LeggoTestoLingua(sezione, quanti == 1 ? chiaveUno : chiaveMolti)
        .replace(QStringLiteral("XXX"), valore, Qt::CaseInsensitive);
}

QString NomeInMessaggio(const QString &nome)
{
    if (nome.size() <= kNomeInMessaggio)
        return nome;
    // The ends taken whole: a character made of two halves is never cut.
    qsizetype testa = kNomeInMessaggio * 2 / 3, coda = kNomeInMessaggio - testa - 1;
    if (nome.at(testa - 1).isHighSurrogate())
        --testa;
    if (nome.at(nome.size() - coda).isLowSurrogate())
        --coda;
    return nome.left(testa) + QChar(0x2026) + nome.right(coda);
}

QString TestoConNomi(Applicazione &app, const QString &sezione, const QString &chiaveUno,
                     const QString &chiaveMolti, const QStringList &nomi)
{
    QStringList brevi;
    for (const QString &n : nomi)
        brevi << NomeInMessaggio(n);
    return TestoUnoOMolti(app, sezione, chiaveUno, chiaveMolti, nomi.size(), brevi.join(QStringLiteral(", ")));
}

bool NelProgramma(const QString &cartellaProgramma, const QString &percorso)
{
    return Dentro(PercorsoReale(Pulito(percorso)), PercorsoReale(Pulito(cartellaProgramma)));
}

SceltaCartella::SceltaCartella(QWidget *padre, bool conNome, const QString &nomeDisco, const QString &nomeCartella)
    : QObject(padre)
{
    m_disco = new QComboBox(padre);
    m_disco->setObjectName(nomeDisco);
    m_cartella = new QTreeView(padre);
    m_cartella->setObjectName(nomeCartella);
    m_modello = new QFileSystemModel(this);
    m_modello->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_modello->setReadOnly(true);
    // Once the technician has moved in the list, folders that arrive or go
    // in the background (a folder made or deleted, one listed late) keep the
    // visible rows where they are. The row under the pointer (or the top
    // row) is noted before the list itself hears of the change, since it
    // forgets its rows at once.
    connect(m_modello, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { FissoVista(); });
    connect(m_modello, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { FissoVista(); });
    connect(m_modello, &QAbstractItemModel::rowsAboutToBeRemoved, this, &SceltaCartella::FissoVista);
    m_cartella->setModel(m_modello);
    m_cartella->setHeaderHidden(true);
    for (int c = 1; c < m_modello->columnCount(); ++c)
        m_cartella->hideColumn(c);
    m_cartella->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows kept in place to the pixel.
    m_cartella->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListaSenzaRotella(m_disco);
    m_righe = m_cartella->viewport();
    m_cartella->installEventFilter(this);
    m_righe->installEventFilter(this);
    m_righe->setMouseTracking(true);
    if (conNome) {
        m_nome = new QLineEdit(padre);
        m_nome->setObjectName(QStringLiteral("NomeDestinazione"));
    }
    connect(m_disco, &QComboBox::activated, this, &SceltaCartella::discoScelto);
    // Folders listed later push a folder the program chose down: it is kept
    // in view until the technician moves in the list. The list never moves
    // under the technician's pointer.
    const auto segui = [this] {
        if (m_seguo)
            QMetaObject::invokeMethod(this, [this] { PortoInVista(); }, Qt::QueuedConnection);
    };
    connect(m_modello, &QAbstractItemModel::rowsInserted, this, segui);
    connect(m_modello, &QAbstractItemModel::layoutChanged, this, segui);
    for (const auto segnale : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_modello, segnale, this, &SceltaCartella::RimettoVista);
    connect(m_modello, &QAbstractItemModel::layoutChanged, this, &SceltaCartella::RimettoVista);
    connect(m_modello, &QFileSystemModel::directoryLoaded, this, [this](const QString &cartella) {
        if (m_seguo
            && (m_percorso == cartella || m_percorso.startsWith(cartella.endsWith(u'/') ? cartella : cartella + u'/')))
            EspandoPercorso();
    });
    connect(m_cartella->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_seguo = false; });
    // A folder the technician picks in the list: the list stays as it is.
    // Until the technician moves in the list, a current folder that changes
    // is the folders arriving in the background, never a choice: the folder
    // the program chose stays chosen and current.
    connect(m_cartella->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &attuale) {
                if (m_interno || !attuale.isValid())
                    return;
                if (m_seguo) {
                    QMetaObject::invokeMethod(
                        this, [this] { if (m_seguo) EspandoPercorso(); }, Qt::QueuedConnection);
                    return;
                }
                m_seguo = false;
                Scelgo(m_modello->filePath(attuale));
            });
    AggiornoVolumi();
}

// A folder list placed or shown after its folder was chosen brings that
// folder into view again (scrolling needs the list's real size).
bool SceltaCartella::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::Resize:
        if (o == m_cartella)
            PortoInVista();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // The technician moves in the list: it no longer follows the chosen folder.
        m_seguo = false;
        break;
    default:
        break;
    }
    // Where the pointer stands over the rows.
    if (o == m_righe) {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress)
            m_puntatore = static_cast<QMouseEvent *>(e)->position().toPoint();
        else if (e->type() == QEvent::Leave)
            m_puntatore.reset();
    }
    return QObject::eventFilter(o, e);
}

QString SceltaCartella::Testo() const { return m_nome ? m_nome->text() : m_percorso; }

void SceltaCartella::AggiornoVolumi()
{
    const QString prima = m_disco->currentIndex() >= 0 ? m_volumi.value(m_disco->currentIndex()).radice : QString();
    m_volumi = ElencoVolumi();
    m_disco->clear();
    for (const Volume &v : m_volumi)
        m_disco->addItem(v.nome);
    for (int i = 0; i < m_volumi.size(); ++i)
        if (m_volumi[i].radice == prima)
            m_disco->setCurrentIndex(i);
    m_discoAttuale = m_disco->currentIndex();
}

void SceltaCartella::RimettoDisco()
{
    if (m_discoAttuale >= 0 && m_discoAttuale < m_disco->count())
        m_disco->setCurrentIndex(m_discoAttuale);
}

void SceltaCartella::Inizio(const QString &percorso)
{
    // The volume whose root is the longest start of the path.
    int scelto = -1;
    qsizetype lunghezza = -1;
    const QString p = Pulito(percorso);
    for (int i = 0; i < m_volumi.size(); ++i) {
        const QString r = Pulito(m_volumi[i].radice);
        if (Dentro(p, r) && r.size() > lunghezza) {
            scelto = i;
            lunghezza = r.size();
        }
    }
    if (scelto >= 0) {
        m_disco->setCurrentIndex(scelto);
        m_discoAttuale = scelto;
    }
    ImpostoPercorso(percorso);
}

ErroreDisco SceltaCartella::ImpostoDisco(int indice)
{
    if (indice < 0 || indice >= m_volumi.size())
        return ErroreDisco::Altro;
    const Volume &v = m_volumi[indice];
    if (!v.pronto)
        return ErroreDisco::NonPronto;
    const QFileInfo radice(v.radice);
    if (!radice.exists() || !radice.isDir())
        return ErroreDisco::Percorso;
    if (::access(QFile::encodeName(radice.absoluteFilePath()).constData(), R_OK | X_OK) != 0)
        return ErroreDisco::Negato;
    if (!ImpostoPercorso(v.radice))
        return ErroreDisco::Altro;
    if (m_disco->currentIndex() != indice)
        m_disco->setCurrentIndex(indice);
    m_discoAttuale = indice;
    return ErroreDisco::Nessuno;
}

bool SceltaCartella::ImpostoPercorso(const QString &percorso)
{
    const QString p = Pulito(percorso);
    if (p.isEmpty() || !QFileInfo(p).isDir())
        return false;
    m_seguo = true;
    return Scelgo(p);
}

// The chosen folder taken (by the list when the program chose it).
bool SceltaCartella::Scelgo(const QString &percorso)
{
    const QString p = Pulito(percorso);
    if (p.isEmpty() || !QFileInfo(p).isDir())
        return false;
    const bool cambiato = p != m_percorso;
    m_percorso = p;
    if (m_seguo)
        MostroPercorso();
    if (m_nome)
        m_nome->setText(m_percorso);
    if (cambiato)
        emit cambioCartella(m_percorso);
    return true;
}

// The folder list shows the folders of the path's drive, with the path's
// folder current.
void SceltaCartella::MostroPercorso()
{
    m_interno = true;
    QString radice = QStringLiteral("/");
    if (m_disco->currentIndex() >= 0 && m_disco->currentIndex() < m_volumi.size()) {
        const QString r = Pulito(m_volumi[m_disco->currentIndex()].radice);
        if (Dentro(m_percorso, r))
            radice = r;
    }
    m_cartella->setRootIndex(m_modello->setRootPath(radice));
    m_interno = false;
    EspandoPercorso();
}

// The path's folder current and its parents open. The folders are listed in
// the background: this runs again as each level arrives.
void SceltaCartella::EspandoPercorso()
{
    const QModelIndex i = m_modello->index(m_percorso);
    if (!i.isValid())
        return;
    m_interno = true;
    m_cartella->setCurrentIndex(i);
    for (QModelIndex a = i.parent(); a.isValid(); a = a.parent())
        m_cartella->expand(a);
    m_interno = false;
    PortoInVista();
}

void SceltaCartella::FissoVista(const QModelIndex &padre, int primo, int ultimo)
{
    if (m_seguo || !m_cartella->isVisible())
        return;
    // A row that goes with the rows `primo` to `ultimo` of `padre`.
    const auto va = [&](QModelIndex i) {
        for (; i.isValid(); i = i.parent())
            if (i.parent() == padre && i.row() >= primo && i.row() <= ultimo)
                return true;
        return false;
    };
    // The row under the pointer, else the top row.
    QModelIndex a = m_puntatore ? m_cartella->indexAt(*m_puntatore) : QModelIndex();
    if (!a.isValid())
        a = m_cartella->indexAt(QPoint(1, 1));
    if (primo >= 0 && va(a)) {
        QModelIndex b = a;
        while (b.isValid() && va(b))
            b = m_cartella->indexBelow(b);
        if (!b.isValid())
            for (b = a; b.isValid() && va(b);)
                b = m_cartella->indexAbove(b);
        a = b;
    }
    m_ancora = a;
    m_cimaAncora = a.isValid() ? m_cartella->visualRect(a).top() : 0;
}

void SceltaCartella::RimettoVista()
{
    if (!m_ancora.isValid())
        return;
    const QModelIndex a = m_ancora;
    m_ancora = QPersistentModelIndex();
    if (m_seguo)
        return;
    QScrollBar *barra = m_cartella->verticalScrollBar();
    barra->setValue(barra->value() + m_cartella->visualRect(a).top() - m_cimaAncora);
}

// The folder the program chose in the middle of the list.
void SceltaCartella::PortoInVista()
{
    if (m_seguo)
        m_cartella->scrollTo(m_cartella->currentIndex(), QAbstractItemView::PositionAtCenter);
}
