#include "shell/MsgBox1.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "shell/AnteprimaTasti.h"
#include "shell/Navigazione.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace {
struct Tasto {
    const char *chiave; // key of [TASTI]
    int sinistra;       // twips
    int risposta;
};
struct Insieme {
    const char *nome;   // name of the button group
    QList<Tasto> tasti;
};

const Insieme &InsiemeTasti(int n)
{
    static const Insieme insiemi[6] = {
        {"TastoOK", {{"OK", 1680, MsgBox1::OK}}},
        {"TastoOKCancel", {{"OK", 720, MsgBox1::OK}, {"ANNULLA", 2640, MsgBox1::Annulla}}},
        {"TastoAbortRetryIgnore",
         {{"INTERROMPI", 240, MsgBox1::Interrompi}, {"RIPROVA", 1680, MsgBox1::Riprova}, {"IGNORA", 3120, MsgBox1::Ignora}}},
        {"TastoSiNoAnnulla", {{"SI", 240, MsgBox1::Si}, {"NO", 1680, MsgBox1::No}, {"ANNULLA", 3120, MsgBox1::Annulla}}},
        {"TastoSiNo", {{"SI", 720, MsgBox1::Si}, {"NO", 2640, MsgBox1::No}}},
        {"TastoRiprovaAnnulla", {{"RIPROVA", 720, MsgBox1::Riprova}, {"ANNULLA", 2640, MsgBox1::Annulla}}},
    };
    return insiemi[(n >= 0 && n < 6) ? n : 0];
}

constexpr int kLarghezza = 4755, kAltezza = 2205;
constexpr int kTastoLarghezza = 1335, kTastoAltezza = 375, kTastoTop = 1680;
constexpr int kCornice = 60; // pixels for the box's frame and title on the screen

// The message, centred line by line and wrapped at word boundaries; a word
// longer than the whole line is wrapped inside it rather than cut.
class TestoMessaggio : public QLabel {
public:
    TestoMessaggio(const QString &testo, QWidget *padre) : QLabel(testo, padre) {}

    int heightForWidth(int larghezza) const override { return qCeil(Disposto(larghezza, nullptr)); }

    // The width of the longest piece of the text that has no place to wrap.
    int LarghezzaParolaPiuLunga() const
    {
        qreal r = 0;
        for (const QString &riga : Righe()) {
            QTextLayout l(riga, font(), this);
            QTextOption o;
            o.setWrapMode(QTextOption::WordWrap);
            l.setTextOption(o);
            l.beginLayout();
            for (QTextLine t = l.createLine(); t.isValid(); t = l.createLine())
                t.setLineWidth(1);
            l.endLayout();
            r = std::max(r, l.minimumWidth());
        }
        return qCeil(r);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        Disposto(contentsRect().width(), &p);
    }

private:
    QStringList Righe() const
    {
        QStringList r = text().split(u'\n');
        for (QString &riga : r)
            if (riga.endsWith(u'\r'))
                riga.chop(1);
        return r;
    }

    // Lays the text out in `larghezza` (and draws it, given a painter):
    // answers the height it takes.
    qreal Disposto(int larghezza, QPainter *p) const
    {
        const qreal interlinea = QFontMetricsF(font(), this).leading();
        const QPointF origine = contentsRect().topLeft();
        qreal y = 0;
        bool prima = true;
        for (const QString &riga : Righe()) {
            QTextLayout l(riga, font(), this);
            QTextOption o(Qt::AlignHCenter);
            o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            l.setTextOption(o);
            l.beginLayout();
            for (QTextLine t = l.createLine(); t.isValid(); t = l.createLine()) {
                t.setLineWidth(larghezza);
                if (!prima)
                    y += interlinea;
                prima = false;
                t.setPosition(QPointF(0, y));
                y += t.height();
            }
            l.endLayout();
            if (p)
                l.draw(p, origine);
        }
        return y;
    }
};
}

MsgBox1::MsgBox1(Applicazione &app, const QString &messaggio, int stile, const QString &titolo, int tastoPredefinito)
    : Schermata(app, QStringLiteral("MsgBox1"))
{
    // A fixed dialog frame with a title and no control box, over the main window.
    setParent(app.finestraPrincipale, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(Twips::px(kLarghezza), Twips::px(kAltezza));
    setWindowTitle(titolo);

    auto *testo = new TestoMessaggio(messaggio, this);
    m_segnalazione = testo;
    m_segnalazione->setObjectName("Segnalazione");
    m_segnalazione->setGeometry(Twips::px(120), Twips::px(240), Twips::px(4455), Twips::px(1215));
    m_segnalazione->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_segnalazione->setWordWrap(true);
    m_segnalazione->setTextFormat(Qt::PlainText);

    m_insieme = stile & 15;
    const Insieme &ins = InsiemeTasti(m_insieme);
    for (int i = 0; i < ins.tasti.size(); ++i) {
        const Tasto &t = ins.tasti[i];
        auto *b = new QPushButton(app.LeggoTestoLingua(QStringLiteral("TASTI"), QString::fromLatin1(t.chiave)), this);
        b->setObjectName(ins.tasti.size() == 1 ? QString::fromLatin1(ins.nome)
                                               : QStringLiteral("%1_%2").arg(QString::fromLatin1(ins.nome)).arg(i));
        b->setGeometry(Twips::px(t.sinistra), Twips::px(kTastoTop), Twips::px(kTastoLarghezza), Twips::px(kTastoAltezza));
        // Enter and Space press the button that has the focus.
        b->setAutoDefault(true);
        const int codice = t.risposta;
        connect(b, &QPushButton::clicked, this, [this, codice] {
            emit risposta(codice);
            scarica();
        });
        m_tasti << b;
    }
    // The box grows to its text: wider, as far as the screen allows, for a
    // word (a long name) that does not fit in the line drawn for it (a word
    // wider than the screen wraps inside it); taller for a message longer
    // than the room drawn for it, so that every line shows, the buttons and
    // the box's bottom moving down by what it needs (no taller than the
    // screen).
    QScreen *schermo = app.finestraPrincipale ? app.finestraPrincipale->screen() : QGuiApplication::primaryScreen();
    int allargo = std::max(0, testo->LarghezzaParolaPiuLunga() - m_segnalazione->width());
    if (schermo)
        allargo = std::min(allargo, std::max(0, schermo->availableGeometry().width() - width() - kCornice));
    if (allargo > 0) {
        m_segnalazione->resize(m_segnalazione->width() + allargo, m_segnalazione->height());
        for (QPushButton *b : std::as_const(m_tasti))
            b->move(b->x() + allargo / 2, b->y());
        setFixedSize(width() + allargo, height());
    }
    const int serve = m_segnalazione->heightForWidth(m_segnalazione->width());
    int crescita = std::max(0, serve - m_segnalazione->height());
    if (schermo)
        crescita = std::min(crescita, std::max(0, schermo->availableGeometry().height() - Twips::px(kAltezza) - kCornice));
    if (crescita > 0) {
        m_segnalazione->resize(m_segnalazione->width(), m_segnalazione->height() + crescita);
        for (QPushButton *b : std::as_const(m_tasti))
            b->move(b->x(), b->y() + crescita);
        setFixedSize(width(), height() + crescita);
    }

    // A box with OK alone is answered OK by Esc too, wherever the focus is in it.
    if (m_tasti.size() == 1)
        new AnteprimaTasti(this, [this](QKeyEvent *e) {
            if (e->key() != Qt::Key_Escape || AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
                return false;
            m_tasti.first()->click();
            return true;
        });

    m_predefinito = m_tasti.value(tastoPredefinito >= 0 && tastoPredefinito < m_tasti.size() ? tastoPredefinito : 0);
    // Tab walks the buttons starting from the default one.
    for (int i = 1; i < m_tasti.size(); ++i) {
        const int da = (m_tasti.indexOf(m_predefinito) + i - 1) % int(m_tasti.size());
        const int a = (da + 1) % int(m_tasti.size());
        setTabOrder(m_tasti[da], m_tasti[a]);
    }
}

void MsgBox1::closeEvent(QCloseEvent *e)
{
    // No control box: only a button or the program's own code closes the box.
    e->ignore();
}

void AvvisoImpostazioniNonSalvate(Applicazione &app, const QString &perche)
{
    MostroMessaggio(app, app.LeggoTestoLingua("SEGNALAZIONI", "IMPOSTAZIONI_NON_SALVATE") + u'\n' + perche, 48,
                    app.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"));
}

int MostroMessaggio(Applicazione &app, const QString &messaggio, int stile, const QString &titolo,
                    int tastoPredefinito)
{
    int premuto = MsgBox1::Chiusa;
    auto *box = new MsgBox1(app, messaggio, stile, titolo, tastoPredefinito);
    QEventLoop attesa;
    QObject::connect(box, &MsgBox1::risposta, &attesa, [&premuto](int codice) { premuto = codice; });
    QObject::connect(box, &Schermata::scaricata, &attesa, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &attesa, &QEventLoop::quit);
    QPointer<MsgBox1> guardia(box);

    CentroSullaFinestra(app, box, true);
    box->show();
    box->raise();
    box->activateWindow();
    if (QPushButton *b = box->tastoPredefinito())
        b->setFocus(Qt::OtherFocusReason);
    // Closed already while being shown (by a handler run meanwhile): nothing to wait for.
    if (guardia && app.schermate.caricate().contains(box))
        attesa.exec(QEventLoop::DialogExec);
    RestituiscoTastiera(app, premuto != MsgBox1::Chiusa);
    return premuto;
}

void RestituiscoTastiera(Applicazione &app, bool risposto)
{
    VORNTellan *finestra = app.finestraPrincipale;
    const bool altraScatola = qobject_cast<MsgBox1 *>(QApplication::activeModalWidget());
    if (finestra && finestra->isVisible() && !altraScatola && (risposto || !QApplication::activeWindow()))
        finestra->activateWindow();
    app.schermate.assicuroFuoco();
}

void ScaricoMessaggi(Applicazione &app)
{
    for (Schermata *s : app.schermate.caricate())
        if (qobject_cast<MsgBox1 *>(s))
            app.schermate.scarica(s);
}
