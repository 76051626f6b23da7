#include "archives/SchermataProgrammazione.h"
#include "archives/AlberoMappe.h"
#include "archives/TrasferimentoBlocchi.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/BandaSegnalazione.h"
#include "shell/TastiF2Esc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QTimer>
#include <QTreeWidget>

namespace {
constexpr int kMargine = 120; // twips
// The status band's height, in lines of its text: a refusal naming a map
// set's path and what stopped it fits at the narrowest window.
constexpr int kRigheSegnalazione = 4;

// What a tree or a list chose: its highlighted entry, whatever highlighted it
// (a click, the arrow keys, typed letters, the program; a view emptied or a
// highlight taken away chooses nothing). `scelta` runs as soon as the choice
// changes, with the entry or null; a click on the entry already chosen runs
// it again, as a click always did. In a tree, Enter does the same as that
// click and is swallowed, and a node closed over the chosen entry takes the
// highlight away (ChiusoSullaScelta).
//
// The view's events reach the filter while the view is being destroyed: the
// filter then knows it only by the pointers kept from the start, and once
// the view's viewport is gone it hears nothing more from the view.
template <class Vista, class Voce>
class SceltaVista : public QObject {
public:
    SceltaVista(Vista *vista, std::function<void(Voce *)> scelta, bool invio)
        : QObject(vista), m_vista(vista), m_oggettoVista(vista), m_viewport(vista->viewport()),
          m_scelta(std::move(scelta)), m_invio(invio)
    {
        vista->installEventFilter(this);
        m_viewport->installEventFilter(this);
        connect(m_viewport, &QObject::destroyed, this, [this] { Fermo(); });
        connect(vista, &Vista::itemSelectionChanged, this, [this] {
            Voce *n = Evidenziato();
            if (n == m_scelto)
                return;
            m_scelto = n;
            m_scelta(n);
        });
        // A click that changed the choice has been followed already.
        connect(vista, &Vista::itemClicked, this, [this](Voce *n) {
            if (n && n == Evidenziato() && n == m_primaDelClic)
                m_scelta(n);
        });
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!m_attiva)
            return false;
        const QEvent::Type t = e->type();
        if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) && o == m_viewport) {
            m_primaDelClic = m_scelto;
        } else if (m_invio && t == QEvent::KeyPress && o == m_oggettoVista) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                if (Voce *n = Evidenziato())
                    m_scelta(n);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    // The entry drawn highlighted (one at most: these views choose one entry).
    Voce *Evidenziato() const
    {
        const QList<Voce *> s = m_vista->selectedItems();
        return s.isEmpty() ? nullptr : s.first();
    }

    // The view is going: nothing of it is followed any more.
    void Fermo()
    {
        m_attiva = false;
        m_oggettoVista->removeEventFilter(this);
        QObject::disconnect(m_oggettoVista, nullptr, this, nullptr);
    }

    Vista *m_vista;
    // The same view and its viewport, as plain objects: all the filter
    // touches while they are being destroyed.
    QObject *m_oggettoVista;
    QWidget *m_viewport;
    std::function<void(Voce *)> m_scelta;
    bool m_invio;
    bool m_attiva = true;
    // Only compared, never followed: an entry may be gone since.
    Voce *m_scelto = nullptr;
    Voce *m_primaDelClic = nullptr;
};
} // namespace

// The transfer's progress bar: drawn as an active control while the screen
// around it waits disabled, and shown no more often than the eye can follow.
class BarraAvanzamento : public QProgressBar {
public:
    static constexpr int intervallo = 100; // ms

    BarraAvanzamento(QWidget *parent, QLabel *segnalazione) : QProgressBar(parent), m_segnalazione(segnalazione)
    {
        m_ritardo.setSingleShot(true);
        m_ritardo.setTimerType(Qt::PreciseTimer);
        connect(&m_ritardo, &QTimer::timeout, this, [this] { mostro(); });
    }

    void avanzo(int valore, int massimo, const QString &testo)
    {
        m_valore = valore;
        m_massimo = massimo;
        if (!testo.isEmpty())
            m_testo = testo;
        m_inAttesa = true;
        if (m_ritardo.isActive())
            return;
        const qint64 trascorso = m_mostrata.isValid() ? m_mostrata.elapsed() : intervallo;
        if (trascorso >= intervallo)
            mostro();
        else
            m_ritardo.start(int(intervallo - trascorso));
    }

    void concludo()
    {
        if (m_inAttesa)
            mostro();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionProgressBar o;
        initStyleOption(&o);
        o.state |= QStyle::State_Enabled;
        o.palette.setCurrentColorGroup(QPalette::Active);
        p.drawControl(QStyle::CE_ProgressBar, o);
    }

    void hideEvent(QHideEvent *e) override
    {
        m_ritardo.stop();
        m_inAttesa = false;
        m_testo.clear();
        QProgressBar::hideEvent(e);
    }

private:
    void mostro()
    {
        m_ritardo.stop();
        m_inAttesa = false;
        if (!m_testo.isEmpty())
            m_segnalazione->setText(m_testo);
        m_testo.clear();
        setMaximum(m_massimo);
        setValue(m_valore);
        setVisible(true);
        m_mostrata.start();
    }

    QLabel *m_segnalazione;
    QTimer m_ritardo;
    QElapsedTimer m_mostrata;
    bool m_inAttesa = false;
    int m_valore = 0, m_massimo = 0;
    QString m_testo;
};

SchermataProgrammazione::SchermataProgrammazione(Applicazione &app, const QString &nome, const QString &azione,
                                                 int massimo)
    : Schermata(app, nome)
{
    m_box = new QGroupBox(this);
    m_box->setObjectName("BoxProg");
    m_box->setVisible(false);

    m_azione = new QPushButton(m_box);
    m_azione->setObjectName(azione);
    m_azione->setToolTip(QStringLiteral("F2"));
    m_esci = new QPushButton(this);
    m_esci->setObjectName("Esci");
    m_esci->setToolTip(QStringLiteral("ESC"));
    m_esci->setVisible(false);
    for (QPushButton *b : {m_azione, m_esci})
        b->setFixedSize(Twips::px(1455), Twips::px(495));
    connect(m_azione, &QPushButton::clicked, this, [this] { Azione_Click(); });
    connect(m_esci, &QPushButton::clicked, this, [this] { Esci_Click(); });

    // The status label in a band of its own.
    auto *banda = new BandaSegnalazione(this, QStringLiteral("Segnalazione1"));
    banda->setObjectName("AreaSegnalazione1");
    m_areaSegnalazione = banda;
    m_segnalazione = banda->etichetta();

    m_barra = m_avanzamento = new BarraAvanzamento(this, m_segnalazione);
    m_barra->setObjectName("BarraPercentuale");
    m_barra->setRange(0, massimo);
    m_barra->setFormat(QStringLiteral("%v / %m"));
    m_barra->resize(Twips::px(6000), Twips::px(300));
    m_barra->setVisible(false);

    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });
    DimensionoFinestra(*this, 0);
}

void SchermataProgrammazione::Didascalie(const QString &tastoAzione)
{
    Applicazione &a = app();
    setWindowTitle(a.LeggoTestoLingua(nome(), QStringLiteral("CAPTION")));
    if (VORNTellan *f = a.finestraPrincipale)
        f->setWindowTitle(windowTitle());
    m_box->setTitle(a.LeggoTestoLingua(nome(), QStringLiteral("BOXPROG.CAPTION")));
    m_azione->setText(a.LeggoTestoLingua(QStringLiteral("TASTI"), tastoAzione));
    m_esci->setText(a.LeggoTestoLingua(QStringLiteral("TASTI"), QStringLiteral("ESCI")));
}

void SchermataProgrammazione::CollegoAlbero(QTreeWidget *albero, std::function<void(QTreeWidgetItem *)> clic)
{
    new SceltaVista<QTreeWidget, QTreeWidgetItem>(albero, std::move(clic), true);
    ChiusoSullaScelta(albero);
}

void SchermataProgrammazione::CollegoLista(QListWidget *lista, std::function<void(QListWidgetItem *)> scelta)
{
    new SceltaVista<QListWidget, QListWidgetItem>(lista, std::move(scelta), false);
}

void SchermataProgrammazione::Avviso(const QString &testo)
{
    QApplication::beep();
    m_segnalazione->setText(testo);
}

void SchermataProgrammazione::MostroAvanzamento(int valore, int massimo, const QString &testo)
{
    m_avanzamento->avanzo(valore, massimo, testo);
}

void SchermataProgrammazione::ConcludoAvanzamento()
{
    m_avanzamento->concludo();
}

void SchermataProgrammazione::MostroFallimento(const EsitoTrasferimento &e, QWidget *fuoco)
{
    ConcludoAvanzamento();
    switch (e.fine) {
    case FineTrasferimento::Completato:
    case FineTrasferimento::Rifiutato: // the bar stays where the refusal came
        m_segnalazione->setText(e.testo);
        break;
    case FineTrasferimento::TimeOut:
    case FineTrasferimento::NonConfermato:
        m_barra->setVisible(false);
        m_segnalazione->setText(e.testo);
        break;
    case FineTrasferimento::PortaChiusa:
    case FineTrasferimento::FileNonValido:
    case FineTrasferimento::ErroreFile:
        m_barra->setVisible(false);
        if (fuoco)
            fuoco->setFocus(Qt::OtherFocusReason);
        // The port closed: the screen's own text, and why.
        Avviso(e.fine == FineTrasferimento::PortaChiusa
                   ? e.testo + u'\n' + app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_3")
                   : e.testo);
        break;
    }
}

bool SchermataProgrammazione::Form_KeyDown(QKeyEvent *e)
{
    return TastoF2OEsc(e, this, m_azione, [this] { Azione_Click(); }, m_esci, [this] { Esci_Click(); });
}

void SchermataProgrammazione::closeEvent(QCloseEvent *e)
{
    e->ignore();
    if (isEnabled())
        Esci_Click();
}

void SchermataProgrammazione::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

int SchermataProgrammazione::AltezzaSegnalazione() const
{
    return static_cast<const BandaSegnalazione *>(m_areaSegnalazione)->altezza(kRigheSegnalazione);
}

int SchermataProgrammazione::PongoSegnalazione(int cimaTasti)
{
    m_barra->move((width() - m_barra->width()) / 2, qRound(cimaTasti - 1.5 * m_barra->height()));
    const int larghezza = qMax(1, width() - 2 * Twips::px(kMargine));
    const int altezza = AltezzaSegnalazione();
    const int cima = qRound(m_barra->y() - altezza - 0.5 * m_barra->height());
    m_areaSegnalazione->setGeometry((width() - larghezza) / 2, cima, larghezza, altezza);
    return cima;
}

void SchermataProgrammazione::Form_Resize()
{
    const int h = m_esci->height();
    m_esci->move((width() - m_esci->width()) / 2, qRound(height() - 1.2 * h));
    m_esci->setVisible(true);
    m_esci->setEnabled(true);
    const int cimaSegn = PongoSegnalazione(m_esci->y());
    const int cima = Twips::px(kMargine);
    m_box->setGeometry(m_areaSegnalazione->x(), cima, m_areaSegnalazione->width(),
                       qMax(1, cimaSegn - Twips::px(60) - cima));
    m_box->setVisible(true);
}
