// The shell with the ECU link and the simulated ECU: the identification screen
// after a real identification, and the menu following the ECU's status.

#include "BancoCollegamento.h"
#include "core/VORNTellan.h"
#include "link/Collegamento.h"
#include "shell/MainLambda.h"
#include "shell/PulsanteGrafico.h"
#include "shell/RegistroShell.h"
#include "shell/VisInf.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// The bench with the shell's screens and the link's hooks into the menu, as start-up wires them.
struct Banco {
    BancoCollegamento b{false};
    VORNTellan *finestra = nullptr;

    Banco()
    {
        RegistroSchermateShell(b.app);
        Applicazione *a = &b.app;
        b.link->ganci.ScrivoMenuPrincipale = [a] { ScrivoMenuPrincipale(*a); };
        b.link->ganci.AbilitoFunzione = [a](int f, bool on) { AbilitoFunzione(*a, f, on); };
        finestra = new VORNTellan(b.app);
        finestra->resize(1024, 768);
        finestra->show();
    }
    ~Banco() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    MainLambda *menu() const { return qobject_cast<MainLambda *>(b.app.schermate.trova("MainLambda")); }
};
}

class TestMenuCollegamento : public QObject {
    Q_OBJECT
private slots:
    void identificazioneMostrata()
    {
        Banco t;
        t.b.ecu.setIdentificationFields("CENTR-01", "SW 2.10", "HARDWARE B", "SN 123456", "IT");
        t.b.ecu.setValue(0xC112, 2, 0x0300);
        t.b.ecu.setValue(0xC110, 2, 0x0010);

        // Before the identification the screen shows blanks.
        QTest::keyClick(t.menu(), Qt::Key_F5);
        QTest::keyClick(t.menu(), Qt::Key_F1, Qt::ShiftModifier);
        auto *v = qobject_cast<VisInf *>(t.b.app.schermate.trova("VisInf"));
        QVERIFY(v);
        QCOMPARE(v->InfVis(0)->text(), QString(14, ' '));
        QTest::mouseClick(v->TastoOK(), Qt::LeftButton);

        QVERIFY(t.b.identifico());
        QVERIFY(t.b.attendoInattivo());
        QTest::keyClick(t.menu(), Qt::Key_F1, Qt::ShiftModifier);
        v = qobject_cast<VisInf *>(t.b.app.schermate.trova("VisInf"));
        QVERIFY(v);
        // Fields padded to 10, 10, 14, 10 and 4 characters; the second is not shown.
        QCOMPARE(v->InfVis(0)->text(), QString("HARDWARE B    "));
        QCOMPARE(v->InfVis(1)->text(), QString("CENTR-01  "));
        QCOMPARE(v->InfVis(2)->text(), QString("SN 123456 "));
        QCOMPARE(v->InfVis(3)->text(), QString("IT  "));
    }

    void statoDellaCentralina()
    {
        Banco t;
        QVERIFY(t.b.identifico());
        QVERIFY(t.b.attendoInattivo());
        MainLambda *m = t.menu();
        QTest::keyClick(m, Qt::Key_F3);
        QCOMPARE(t.b.app.link.FunzioneAttiva, qint16(2));

        // The ECU runs a procedure of its own: tuning is left and disabled.
        t.b.ecu.setStatus(239);
        t.b.ecu.sendLiveFrame();
        QTRY_VERIFY(!t.b.app.ecu.CentralinaInNormale);
        QVERIFY(!m->Funzione(2)->isEnabled());
        QCOMPARE(t.b.app.link.FunzioneAttiva, qint16(-1));
        QVERIFY(!m->BoxMenu()->isVisible());
        QTest::keyClick(m, Qt::Key_F4);
        QVERIFY(!m->Opzioni(0)->isEnabledTo(m->BoxMenu()));
        QVERIFY(m->Opzioni(4)->isEnabledTo(m->BoxMenu()));

        // Back to the normal status.
        t.b.ecu.setStatus(0);
        t.b.ecu.sendLiveFrame();
        QTRY_VERIFY(t.b.app.ecu.CentralinaInNormale);
        QVERIFY(m->Funzione(2)->isEnabled());
        QVERIFY(m->Opzioni(0)->isEnabledTo(m->BoxMenu()));
    }
};

QTEST_MAIN(TestMenuCollegamento)
#include "tst_menucollegamento.moc"
