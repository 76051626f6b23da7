#include "shell/MsgBox1.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "shell/Navigazione.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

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
}

MsgBox1::MsgBox1(Applicazione &app, const QString &messaggio, int stile, const QString &titolo, int tastoPredefinito)
    : Schermata(app, QStringLiteral("MsgBox1"))
{
    // A fixed dialog frame with a title and no control box, over the main window.
    setParent(app.finestraPrincipale, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(Twips::px(kLarghezza), Twips::px(kAltezza));
    setWindowTitle(titolo);

    m_segnalazione = new QLabel(messaggio, this);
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
    // The box grows to its text: a message longer than the room drawn for
    // it shows every line, the buttons and the box's bottom moving down by
    // what it needs (no taller than the screen).
    const int serve = m_segnalazione->heightForWidth(m_segnalazione->width());
    int crescita = std::max(0, serve - m_segnalazione->height());
    if (QScreen *schermo = app.finestraPrincipale ? app.finestraPrincipale->screen() : QGuiApplication::primaryScreen())
        crescita = std::min(crescita, std::max(0, schermo->availableGeometry().height() - Twips::px(kAltezza) - kCornice));
    if (crescita > 0) {
        m_segnalazione->resize(m_segnalazione->width(), m_segnalazione->height() + crescita);
        for (QPushButton *b : std::as_const(m_tasti))
            b->move(b->x(), b->y() + crescita);
        setFixedSize(width(), height() + crescita);
    }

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
    // The window under the box has the keys again, as under a dialog of the
    // toolkit: answered, the box hands them back (some platforms leave no
    // window active otherwise); closed by the program, only when no window
    // of the program is active.
    VORNTellan *finestra = app.finestraPrincipale;
    const bool altraScatola = qobject_cast<MsgBox1 *>(QApplication::activeModalWidget());
    if (finestra && finestra->isVisible() && !altraScatola
        && (premuto != MsgBox1::Chiusa || !QApplication::activeWindow()))
        finestra->activateWindow();
    app.schermate.assicuroFuoco();
    return premuto;
}

void ScaricoMessaggi(Applicazione &app)
{
    for (Schermata *s : app.schermate.caricate())
        if (qobject_cast<MsgBox1 *>(s))
            app.schermate.scarica(s);
}
