#include "core/VORNTellan.h"
#include "core/Applicazione.h"
#include "core/MarcaFuoco.h"
#include "core/RegistroSchermate.h"
#include "core/TastiAltrove.h"
#include "core/Schermata.h"
#include "platform/Colori.h"
#include "platform/SerialControl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

namespace {
constexpr int kMargineStriscia = 4;

// A word longer than a line (a long file name) may be wrapped anywhere: a
// break opportunity of zero width after each of its characters.
QString ACapoOvunque(const QString &testo)
{
    constexpr int kParolaLunga = 24;
    QString r;
    qsizetype parola = 0;
    for (const QChar c : testo) {
        r += c;
        parola = c.isSpace() ? 0 : parola + 1;
        if (parola >= kParolaLunga)
            r += QChar(0x200B);
    }
    return r;
}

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

    // The whole text, one line under another, each wrapped to the width.
    void mostroIntero(const QString &testo)
    {
        m_intero = testo;
        m_aCapo = ACapoOvunque(testo);
        m_mostrato = QString();
        m_dettaglio = QString();
        setWordWrap(true);
        setText(m_aCapo);
    }
    // Whether the label still shows a text given whole.
    bool intera() const { return !m_aCapo.isNull() && text() == m_aCapo; }

    QString intero() const { return adattato() || intera() ? m_intero : text(); }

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

    QString m_intero, m_mostrato, m_dettaglio, m_aCapo;
    Qt::TextElideMode m_modo = Qt::ElideRight;
};

// The strip's place for a label: the label fills it; a text given whole that
// is higher than the strip lets it grow, up to VORNTellan::RigheIntere lines,
// and scrolls in it past that, by whole lines. Only then does it take the
// keys (F6, see scambioFuoco; F6 or Esc give them back, and it keeps them
// until then) and scroll by the arrow and Page keys and Home/End, with the
// blue frame of a focused field around it.
class CampoStriscia : public QScrollArea {
public:
    CampoStriscia(EtichettaStriscia *etichetta, QWidget *parent, std::function<void()> altezzaCambiata)
        : QScrollArea(parent), m_etichetta(etichetta), m_altezzaCambiata(std::move(altezzaCambiata))
    {
        setObjectName(etichetta->objectName() + QStringLiteral("Campo"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidgetResizable(false);
        setFocusPolicy(Qt::NoFocus);
        // A focused field shows the focus mark a focused list shows.
        MarcaFuoco::segno(this);
        viewport()->setAutoFillBackground(false);
        setWidget(etichetta);
        // A text written into the label asks for a new layout of its parent.
        viewport()->installEventFilter(this);
        // The label as wide as the field from the start, also in a window
        // never shown (a text cut to fit is cut to that width).
        m_etichetta->resize(size());
        // The view holds whole lines and comes to rest on a whole line,
        // however it was scrolled (a page, the bar dragged).
        QScrollBar *v = verticalScrollBar();
        connect(v, &QScrollBar::valueChanged, this, [this, v](int valore) {
            const int r = riga();
            if (valore % r != 0 && valore != v->maximum())
                v->setValue(qMin(v->maximum(), (valore + r / 2) / r * r));
        });
    }

    // The height the field wants: 0 for the strip's own single line.
    int altezzaVoluta() const
    {
        if (!m_etichetta->intera())
            return 0;
        const int alta = m_etichetta->heightForWidth(width());
        return alta > vistaIntera() ? vistaIntera() + 2 * kMarca : alta;
    }

    void adatto()
    {
        const bool intera = m_etichetta->intera();
        if (!intera && m_etichetta->wordWrap())
            m_etichetta->setWordWrap(false); // another text took its place
        // Scrolled only when the text is higher than the field can grow.
        int larghezza = width();
        bool scorre = intera && m_etichetta->heightForWidth(larghezza) > height();
        const int marca = scorre ? kMarca : 0;
        setViewportMargins(marca, marca, marca, marca);
        if (scorre)
            larghezza -= 2 * marca + verticalScrollBar()->sizeHint().width();
        const int vista = qMax(0, height() - 2 * marca);
        m_etichetta->resize(qMax(0, larghezza), scorre ? m_etichetta->heightForWidth(larghezza) : vista);
        setFocusPolicy(scorre ? Qt::TabFocus : Qt::NoFocus);
        setToolTip(scorre && m_suggerimento ? m_suggerimento() : QString());
        if (!scorre && hasFocus())
            restituisco();
        verticalScrollBar()->setSingleStep(riga());
        if (m_altezzaCambiata)
            m_altezzaCambiata();
    }

    // F6: the keys go to the field, when it scrolls, and back to where they were.
    void scambioFuoco()
    {
        if (hasFocus()) {
            restituisco();
        } else if (focusPolicy() != Qt::NoFocus) {
            m_prima = QApplication::focusWidget();
            // The active screen lets the field keep them.
            TastiAltrove::tengo(this, true);
            setFocus(Qt::ShortcutFocusReason);
        }
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        QScrollBar *v = verticalScrollBar();
        if (e->modifiers() != Qt::NoModifier)
            QScrollArea::keyPressEvent(e);
        else if (e->key() == Qt::Key_Escape)
            restituisco();
        else if (e->key() == Qt::Key_Home || e->key() == Qt::Key_End)
            v->setValue(e->key() == Qt::Key_Home ? v->minimum() : v->maximum());
        else
            QScrollArea::keyPressEvent(e);
        // The field keeps every key while it has them: none goes on to the window.
        e->accept();
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == viewport() && e->type() == QEvent::LayoutRequest)
            adatto();
        return QScrollArea::eventFilter(o, e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QScrollArea::resizeEvent(e);
        adatto();
    }
    // Tab does not take the keys out of the field: F6 or Esc give them back.
    bool focusNextPrevChild(bool avanti) override
    {
        return hasFocus() ? false : QScrollArea::focusNextPrevChild(avanti);
    }

private:
    int riga() const { return qMax(1, m_etichetta->fontMetrics().lineSpacing()); }
    // The most the view shows: whole lines, and the label's frame.
    int vistaIntera() const { return VORNTellan::RigheIntere * riga() + 2 * m_etichetta->frameWidth(); }

    void restituisco()
    {
        TastiAltrove::tengo(this, false);
        if (m_prima && m_prima != this && m_prima->isVisible() && m_prima->isEnabled()) {
            m_prima->setFocus(Qt::ShortcutFocusReason);
        } else {
            clearFocus();
            if (m_registro)
                m_registro->assicuroFuoco();
        }
        m_prima = nullptr;
    }

public:
    // The screens' registry: the active screen leaves the keys to the field
    // while it has them, and gets them back when nothing held them before.
    RegistroSchermate *m_registro = nullptr;
    // What the tool tip of a field that scrolls says (what F6 does), in the
    // language of the moment.
    std::function<QString()> m_suggerimento;

private:
    static constexpr int kMarca = 2;
    EtichettaStriscia *m_etichetta;
    std::function<void()> m_altezzaCambiata;
    QPointer<QWidget> m_prima;
};

EtichettaStriscia *EtichettaStato(QWidget *parent, const QString &nome)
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
    // Left and right halves of the status strip.
    auto *striscia = new QHBoxLayout(m_box);
    striscia->setContentsMargins(kMargineStriscia, kMargineStriscia, kMargineStriscia, kMargineStriscia);
    striscia->setSpacing(8);
    const auto campo = [this, striscia](const char *nome) {
        EtichettaStriscia *l = EtichettaStato(m_box, QLatin1String(nome));
        auto *c = new CampoStriscia(l, m_box, [this] { AdattoStriscia(); });
        c->m_registro = &m_app.schermate;
        c->m_suggerimento = [this] {
            const QString f6 = m_app.LeggoTestoLingua("VORNTELLAN", "CAMPO_F6");
            return f6.isEmpty() ? QStringLiteral("F6") : f6;
        };
        c->setMinimumWidth(0);
        c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        striscia->addWidget(c, 1);
        return l;
    };
    m_segnalazione = campo("Segnalazione");
    m_segnalazione1 = campo("Segnalazione1");
    // F6 takes the keys to a status text longer than its field, and back.
    auto *f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, [this] {
        for (QLabel *l : {m_segnalazione1, m_segnalazione})
            if (auto *c = dynamic_cast<CampoStriscia *>(Campo(l)); c && (c->hasFocus() || c->focusPolicy() != Qt::NoFocus)) {
                c->scambioFuoco();
                return;
            }
    });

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

void VORNTellan::MostroIntero(QLabel *etichetta, const QString &testo)
{
    if (auto *e = dynamic_cast<EtichettaStriscia *>(etichetta)) {
        e->mostroIntero(testo);
        if (auto *campo = dynamic_cast<CampoStriscia *>(Campo(e)))
            campo->adatto();
    } else if (etichetta) {
        etichetta->setText(testo);
    }
}

QAbstractScrollArea *VORNTellan::Campo(const QLabel *etichetta)
{
    QWidget *vista = etichetta ? etichetta->parentWidget() : nullptr;
    return vista ? qobject_cast<QAbstractScrollArea *>(vista->parentWidget()) : nullptr;
}

void VORNTellan::AdattoStriscia()
{
    if (!m_box)
        return;
    int voluta = 0;
    for (QLabel *l : {m_segnalazione, m_segnalazione1})
        if (auto *campo = dynamic_cast<CampoStriscia *>(Campo(l)))
            voluta = qMax(voluta, campo->altezzaVoluta());
    const int altezza = qMax(Twips::px(495), voluta + 2 * kMargineStriscia);
    if (m_box->height() != altezza || m_box->minimumHeight() != altezza)
        m_box->setFixedHeight(altezza);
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

