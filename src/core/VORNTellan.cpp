#include "core/VORNTellan.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "platform/Colori.h"
#include "platform/SerialControl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// A field of the status strip. A text shown cut to fit keeps its whole form,
// cut again when the field changes size and offered as the tool tip, for as
// long as the field still shows it; so is a detail given with the text (the
// system's own words for a cause), below it.
class EtichettaStriscia : public QLabel {
public:
    using QLabel::QLabel;

    void mostroAdattato(const QString &testo, Qt::TextElideMode modo, const QString &dettaglio)
    {
        m_intero = testo;
        m_modo = modo;
        m_dettaglio = dettaglio;
        adatto();
    }

    QString intero() const { return adattato() ? m_intero : text(); }

    QString suggerimento() const
    {
        if (!adattato())
            return toolTip();
        QStringList righe;
        if (m_mostrato != m_intero)
            righe << m_intero;
        if (!m_dettaglio.isEmpty())
            righe << m_dettaglio;
        return righe.join(u'\n');
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        if (adattato())
            adatto();
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip && adattato()) {
            const QString t = suggerimento();
            if (t.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), t, this);
            return true;
        }
        return QLabel::event(e);
    }

private:
    bool adattato() const { return !m_mostrato.isNull() && text() == m_mostrato; }
    void adatto()
    {
        const int spazio = qMax(0, contentsRect().width() - 2 * margin() - 2 * indent() - 4);
        m_mostrato = fontMetrics().elidedText(m_intero, m_modo, spazio);
        setText(m_mostrato);
    }

    QString m_intero, m_mostrato, m_dettaglio;
    Qt::TextElideMode m_modo = Qt::ElideRight;
};

QLabel *EtichettaStato(QWidget *parent, const QString &nome)
{
    auto *l = new EtichettaStriscia(parent);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(8.25);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}
}

VORNTellan::VORNTellan(Applicazione &app, QWidget *parent) : QMainWindow(parent), m_app(app)
{
    setObjectName("VORNTellan");
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_app.finestraPrincipale = this;

    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_area = new QMdiArea(centro);
    m_area->setBackground(Colori::bgr(0x00C0FFFF));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_area, 1);

    m_box = new QFrame(centro);
    m_box->setObjectName("BoxMessaggi");
    m_box->setFixedHeight(Twips::px(495));
    m_box->setAutoFillBackground(true);
    QPalette pb = m_box->palette();
    pb.setColor(QPalette::Window, Colori::bgr(0x00E0E0E0));
    m_box->setPalette(pb);
    layout->addWidget(m_box);
    m_segnalazione = EtichettaStato(m_box, "Segnalazione");
    m_segnalazione1 = EtichettaStato(m_box, "Segnalazione1");
    // Left and right halves of the status strip.
    auto *striscia = new QHBoxLayout(m_box);
    striscia->setContentsMargins(4, 4, 4, 4);
    striscia->setSpacing(8);
    striscia->addWidget(m_segnalazione, 1);
    striscia->addWidget(m_segnalazione1, 1);
    m_segnalazione->setMinimumWidth(0);
    m_segnalazione1->setMinimumWidth(0);
    m_segnalazione->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_segnalazione1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    setCentralWidget(centro);
    setWindowIcon(QIcon(":/icons/vorntellan.png"));
    resize(800, 600);

    // The session ending closes the program like its own exit does.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &VORNTellan::fineSessione);
    // However the program ends, a recording loses no sample kept in memory.
    Applicazione *a = &m_app;
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [a] { a->salvoDatiInMemoria(); });
    connect(&m_app.Comunic(), &SerialControl::lostPort, this, &VORNTellan::PortaPersa);

    m_app.schermate.impostaOspite([this](Schermata *s) { ospita(s); });
    MDIForm_Load();
}

VORNTellan::~VORNTellan()
{
    m_app.schermate.impostaOspite({});
}

void VORNTellan::MDIForm_Load()
{
    m_app.link.FunzioneAttiva = -1;
    m_app.schermate.apri("MainLambda");
}

void VORNTellan::ospita(Schermata *s)
{
    QMdiSubWindow *cornice = qobject_cast<QMdiSubWindow *>(s->parentWidget());
    if (!cornice) {
        cornice = m_area->addSubWindow(s, Qt::FramelessWindowHint | Qt::SubWindow);
        cornice->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    cornice->resize(s->size());
    cornice->show();
    s->show();
    m_area->setActiveSubWindow(cornice);
}

void VORNTellan::chiudiDalProgramma()
{
    m_chiusuraConsentita = true;
    close();
}

void VORNTellan::fineSessione()
{
    m_chiusuraConsentita = true;
    m_app.salvoDatiInMemoria();
}

void VORNTellan::MostroAdattato(QLabel *etichetta, const QString &testo, Qt::TextElideMode modo,
                                const QString &dettaglio)
{
    if (auto *e = dynamic_cast<EtichettaStriscia *>(etichetta))
        e->mostroAdattato(testo, modo, dettaglio);
    else if (etichetta)
        etichetta->setText(testo);
}

QString VORNTellan::TestoIntero(const QLabel *etichetta)
{
    if (auto *e = dynamic_cast<const EtichettaStriscia *>(etichetta))
        return e->intero();
    return etichetta ? etichetta->text() : QString();
}

QString VORNTellan::Suggerimento(const QLabel *etichetta)
{
    if (auto *e = dynamic_cast<const EtichettaStriscia *>(etichetta))
        return e->suggerimento();
    return etichetta ? etichetta->toolTip() : QString();
}

void VORNTellan::PortaPersa(const QString &motivo)
{
    // The loss on the left, in the program's own words, cut to fit when need
    // be, the system's words for its cause (the device and its error) in the
    // tool tip; what to do about it, whole, on the right, which no
    // acknowledgement clears while the port is closed.
    MostroAdattato(m_segnalazione, m_app.LeggoTestoLingua("VORNTELLAN", "PORTA_PERSA"), Qt::ElideRight, motivo);
    MostroAdattato(m_segnalazione1, m_app.LeggoTestoLingua("VORNTELLAN", "PORTA_PERSA_RIMEDIO"), Qt::ElideRight);
}

void VORNTellan::PortaRiaperta()
{
    const QString perdita = m_app.LeggoTestoLingua("VORNTELLAN", "PORTA_PERSA");
    if (!perdita.isEmpty() && TestoIntero(m_segnalazione) == perdita)
        m_segnalazione->clear();
    const QString rimedio = m_app.LeggoTestoLingua("VORNTELLAN", "PORTA_PERSA_RIMEDIO");
    if (!rimedio.isEmpty() && TestoIntero(m_segnalazione1) == rimedio)
        m_segnalazione1->clear();
}

void VORNTellan::closeEvent(QCloseEvent *e)
{
    // The close box and the system menu do not end the program: only the main
    // menu's exit does, and the desktop session's end.
    if (!m_chiusuraConsentita) {
        e->ignore();
        return;
    }
    e->accept();
}

