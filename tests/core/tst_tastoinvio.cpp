// Enter on the control that holds the focus: a push button of any kind is
// pressed once; check boxes, option buttons and fields are left to their own
// handling; a held key, or Enter with Shift, Ctrl or Alt, presses nothing; a
// screen's key preview sees the key first. A held key, as the X server sends
// it: repeats marked or not, a box opening under the key.

#include "core/TastoInvio.h"
#include "shell/AnteprimaTasti.h"
#include "shell/PulsanteGrafico.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

enum class Controllo { Pulsante, PulsantePredefinito, Grafico, Strumento, Casella, Opzione, Campo };

// A window holding one control of that kind, shown, active, the control focused.
struct Finestra {
    explicit Finestra(Controllo tipo)
    {
        QWidget *c = nullptr;
        switch (tipo) {
        case Controllo::Pulsante: c = new QPushButton("b", &w); break;
        case Controllo::PulsantePredefinito: {
            auto *b = new QPushButton("b", &w);
            b->setAutoDefault(true); // the toolkit's own Enter
            c = b;
            break;
        }
        case Controllo::Grafico: c = new PulsanteGrafico(QString(), &w); break;
        case Controllo::Strumento: c = new QToolButton(&w); break;
        case Controllo::Casella: c = new QCheckBox("c", &w); break;
        case Controllo::Opzione: c = new QRadioButton("o", &w); break;
        case Controllo::Campo: c = new QLineEdit(&w); break;
        }
        c->setFocusPolicy(Qt::StrongFocus);
        c->setGeometry(10, 10, 80, 30);
        controllo = c;
        // What the control does of its own: pressed, or Enter taken by the field.
        if (auto *b = qobject_cast<QAbstractButton *>(c))
            reazioni = std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked);
        else
            reazioni = std::make_unique<QSignalSpy>(static_cast<QLineEdit *>(c), &QLineEdit::returnPressed);
        w.resize(200, 100);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        c->setFocus(Qt::TabFocusReason);
        QVERIFY(c->hasFocus());
    }

    // The key as the keyboard sends it to the focused control: pressed
    // (repeated while held), then released.
    void tasto(int k, Qt::KeyboardModifiers m, bool ripetuto = false)
    {
        QKeyEvent giu(QEvent::KeyPress, k, m, QStringLiteral("\r"), ripetuto);
        QApplication::sendEvent(QApplication::focusWidget(), &giu);
        QKeyEvent su(QEvent::KeyRelease, k, m, QStringLiteral("\r"), ripetuto);
        if (QApplication::focusWidget())
            QApplication::sendEvent(QApplication::focusWidget(), &su);
    }

    QWidget w;
    QWidget *controllo = nullptr;
    std::unique_ptr<QSignalSpy> reazioni;
};

} // namespace

Q_DECLARE_METATYPE(Controllo)

class TstTastoInvio : public QObject {
    Q_OBJECT
private slots:
    void tasti_data();
    void tasti();
    void anteprimaPrima();
    void tenuto_data();
    void tenuto();
};

void TstTastoInvio::tasti_data()
{
    QTest::addColumn<Controllo>("controllo");
    QTest::addColumn<int>("tasto");
    QTest::addColumn<Qt::KeyboardModifiers>("maiuscole");
    QTest::addColumn<bool>("ripetuto");
    QTest::addColumn<int>("reazioni"); // clicks of a button, Enter taken by a field

    const auto nessuna = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto tastierino = Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("button, Enter") << Controllo::Pulsante << int(Qt::Key_Return) << nessuna << false << 1;
    QTest::newRow("button, keypad Enter") << Controllo::Pulsante << int(Qt::Key_Enter) << tastierino << false << 1;
    QTest::newRow("default button, Enter: once") << Controllo::PulsantePredefinito << int(Qt::Key_Return) << nessuna
                                                 << false << 1;
    QTest::newRow("graphical button, Enter") << Controllo::Grafico << int(Qt::Key_Return) << nessuna << false << 1;
    QTest::newRow("tool button, keypad Enter") << Controllo::Strumento << int(Qt::Key_Enter) << tastierino << false
                                               << 1;
    QTest::newRow("button, Enter held") << Controllo::Pulsante << int(Qt::Key_Return) << nessuna << true << 0;
    QTest::newRow("default button, Enter held") << Controllo::PulsantePredefinito << int(Qt::Key_Enter)
                                                << tastierino << true << 0;
    QTest::newRow("button, Shift+Enter") << Controllo::Pulsante << int(Qt::Key_Return)
                                         << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 0;
    QTest::newRow("default button, Ctrl+keypad Enter")
        << Controllo::PulsantePredefinito << int(Qt::Key_Enter)
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier) << false << 0;
    QTest::newRow("graphical button, Alt+Enter") << Controllo::Grafico << int(Qt::Key_Return)
                                                 << Qt::KeyboardModifiers(Qt::AltModifier) << false << 0;
    QTest::newRow("check box, Enter") << Controllo::Casella << int(Qt::Key_Return) << nessuna << false << 0;
    QTest::newRow("option button, keypad Enter") << Controllo::Opzione << int(Qt::Key_Enter) << tastierino << false
                                                 << 0;
    QTest::newRow("field, Enter: its own") << Controllo::Campo << int(Qt::Key_Return) << nessuna << false << 1;
    QTest::newRow("field, keypad Enter: its own") << Controllo::Campo << int(Qt::Key_Enter) << tastierino << false
                                                  << 1;
}

void TstTastoInvio::tasti()
{
    QFETCH(Controllo, controllo);
    QFETCH(int, tasto);
    QFETCH(Qt::KeyboardModifiers, maiuscole);
    QFETCH(bool, ripetuto);
    QFETCH(int, reazioni);
    TastoInvio invio;
    Finestra f(controllo);
    f.tasto(tasto, maiuscole, ripetuto);
    QCOMPARE(f.reazioni->count(), reazioni);
    if (auto *c = qobject_cast<QAbstractButton *>(f.controllo); c && c->isCheckable())
        QVERIFY(!c->isChecked());
}

void TstTastoInvio::anteprimaPrima()
{
    // As in the program: the filter is there before any screen, whose
    // preview, taking Enter, leaves the focused button alone.
    TastoInvio invio;
    Finestra f(Controllo::Pulsante);
    int viste = 0;
    new AnteprimaTasti(&f.w, [&viste](QKeyEvent *e) {
        viste += e->key() == Qt::Key_Return;
        return e->key() == Qt::Key_Return;
    });
    f.tasto(Qt::Key_Return, Qt::NoModifier);
    QCOMPARE(viste, 1);
    QCOMPARE(f.reazioni->count(), 0);
    f.tasto(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.reazioni->count(), 1);
}

void TstTastoInvio::tenuto_data()
{
    // The key's events in order, each to the control that has the focus then:
    // P press, R release, at the time (ms) that follows; "a" marks the ones the
    // toolkit flags as a repeat; X: another program's window takes the
    // keyboard, and the events that go to it meanwhile are not seen here.
    // The X server sends each repeat of a held key as a release and a press
    // of the same time, flagged or not. The toolkit's flag stays on for the
    // presses that follow a flagged repeat until it sees the key let go: when
    // the key was let go in another program, the next real press here comes
    // flagged.
    QTest::addColumn<QString>("eventi");
    QTest::addColumn<int>("tasto");
    QTest::addColumn<bool>("apreScatola"); // the button opens a box, its own button focused
    QTest::addColumn<int>("premuto");
    QTest::addColumn<int>("scatolaPremuta");

    const int invio = Qt::Key_Return;
    const int tastierino = Qt::Key_Enter;
    QTest::newRow("held, repeats flagged and not") << "P1000 R1660 P1660 R1700a P1700a R1740 P1740 R1780a P1780a R1820"
                                                  << invio << false << 1 << 0;
    QTest::newRow("keypad, held, no repeat flagged")
        << "P1000 R1660 P1660 R1700 P1700 R1740 P1740 R1780" << tastierino << false << 1 << 0;
    QTest::newRow("held, let go, pressed again") << "P1000 R1660 P1660 R1700 P2400 R2480" << invio << false << 2 << 0;
    QTest::newRow("held on a button opening a box")
        << "P1000 R1660 P1660 R1700a P1700a R1740 P1740 R1780" << invio << true << 1 << 0;
    QTest::newRow("box opened by a held key, then pressed again")
        << "P1000 R1660 P1660 R1700 P1700 R1740 P2600 R2680" << tastierino << true << 1 << 1;
    QTest::newRow("box opened by a tap, its release lost") << "P1000 P1600 R1680" << invio << true << 1 << 1;
    QTest::newRow("keys made by the program, no time") << "P0 R0 P0 R0" << invio << false << 2 << 0;
    QTest::newRow("held, let go in another window, pressed again")
        << "P1000 R1660a P1660a R1700a P1700a X P3000a R3080 P3400 R3480" << invio << false << 3 << 0;
    QTest::newRow("keypad, held, let go elsewhere, pressed again")
        << "P1000 R1660a P1660a X P2500a R2580" << tastierino << false << 2 << 0;
    QTest::newRow("box opened by a held key, let go elsewhere, pressed again")
        << "P1000 R1660a P1660a R1700a P1700a X P2600a R2680" << invio << true << 1 << 1;
}

void TstTastoInvio::tenuto()
{
    QFETCH(QString, eventi);
    QFETCH(int, tasto);
    QFETCH(bool, apreScatola);
    QFETCH(int, premuto);
    QFETCH(int, scatolaPremuta);
    TastoInvio invio;
    Finestra f(Controllo::Pulsante);
    auto *scatola = new QDialog(&f.w);
    auto *ok = new QPushButton("ok", scatola);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, scatola, &QDialog::accept);
    QSignalSpy premutoInScatola(ok, &QPushButton::clicked);
    if (apreScatola)
        connect(qobject_cast<QPushButton *>(f.controllo), &QPushButton::clicked, scatola, &QDialog::open);
    QWidget altrove; // standing for another program's window
    altrove.resize(100, 50);
    const Qt::KeyboardModifiers m = tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    for (const QString &ev : eventi.split(u' ')) {
        if (ev == u"X") {
            altrove.show();
            altrove.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&altrove));
            altrove.hide();
            continue;
        }
        // The keyboard goes to the box while it is there, then back to the
        // window under it, as a window manager gives it.
        QWidget *attiva = scatola->isVisible() ? scatola : &f.w;
        attiva->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(attiva));
        QTRY_VERIFY(QApplication::focusWidget() == (attiva == scatola ? ok : f.controllo));
        const bool ripetuto = ev.endsWith(u'a');
        QKeyEvent k(ev.startsWith(u'P') ? QEvent::KeyPress : QEvent::KeyRelease, tasto, m, QStringLiteral("\r"),
                    ripetuto);
        k.setTimestamp(QStringView(ev).mid(1, ev.size() - 1 - ripetuto).toULongLong());
        QApplication::sendEvent(QApplication::focusWidget(), &k);
    }
    QCOMPARE(f.reazioni->count(), premuto);
    QCOMPARE(premutoInScatola.count(), scatolaPremuta);
    // The box is there until its own button is pressed.
    QCOMPARE(scatola->isVisible(), apreScatola && scatolaPremuta == 0);
}

QTEST_MAIN(TstTastoInvio)
#include "tst_tastoinvio.moc"
