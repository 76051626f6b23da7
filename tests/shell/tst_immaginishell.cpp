// Saves a picture of every screen of the shell into <build>/screenshots/, at
// normal and at double pixel density, so that anyone can look at them.

#include "Istantanea.h"
#include "ProvaShell.h"
#include "shell/Infor.h"
#include "shell/MsgBox1.h"
#include "shell/Password.h"
#include "shell/PulsanteGrafico.h"

#include <QLineEdit>
#include <QPushButton>

// Each test builds a new ProvaShell, brings one screen into view and requires that SalvoIstantanea
// reports the picture written.
class TestImmaginiShell : public QObject {
    Q_OBJECT
private slots:
    void menu()
    {
        ProvaShell p;
        p.app.ecu.TpsPresente = true;
        // F5 opens the last function group; moving the mouse onto option 8 gives it the focus,
        // which the picture then shows.
        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        QTest::mouseMove(p.menu()->Opzioni(8));
        QTRY_VERIFY(p.menu()->Opzioni(8)->hasFocus());
        QVERIFY(SalvoIstantanea(p.finestra, "MainLambda"));

        // Clearing CentralinaInNormale and rewriting the menu captures it in that other state,
        // after F4 opens another group.
        p.app.ecu.CentralinaInNormale = false;
        ScrivoMenuPrincipale(p.app);
        ProvaShell::tasto(p.menu(), Qt::Key_F4);
        QVERIFY(SalvoIstantanea(p.finestra, "MainLambda-ecu-busy"));
    }

    void messaggio()
    {
        ProvaShell p;
        bool salvato = false;
        // The callback gets the box on screen, saves its picture and clicks its third button, so
        // MostroMessaggio must return 2.
        RispondiModale([&](QWidget *w) {
            salvato = SalvoIstantanea(w, "MsgBox1");
            qobject_cast<MsgBox1 *>(w)->Tasti().at(2)->click();
        });
        QCOMPARE(MostroMessaggio(p.app, p.testo("SEGNALAZIONI", "SEGNALAZIONE_6"), 35,
                                 p.testo("SEGNALAZIONI", "TITOLO_1"), 0),
                 2);
        QVERIFY(salvato);
    }

    void schermateDelleUtilita_data()
    {
        QTest::addColumn<int>("voce");
        QTest::addColumn<QString>("nome");
        QTest::newRow("VisInf") << 0 << "VisInf";
        QTest::newRow("Comunicazione") << 8 << "Comunicazione";
        QTest::newRow("SceltaLingua") << 9 << "SceltaLingua";
    }

    void schermateDelleUtilita()
    {
        QFETCH(int, voce);
        QFETCH(QString, nome);
        ProvaShell p;
        // The identification fields are filled with sample text, so the utility screens show
        // values rather than blanks.
        Identificazione &id = p.app.ecu.IdentificazioneCentralina;
        id.Campo1 = "SW 01.23  ";
        id.Campo3 = "VT-ECU-0001234";
        id.Campo4 = "SN00012345";
        id.Campo5 = "R2 B";
        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        QTest::mouseClick(p.menu()->Opzioni(voce), Qt::LeftButton);
        QVERIFY(p.app.schermate.caricata(nome));
        QTRY_VERIFY(p.app.schermate.trova(nome)->isVisible());
        QVERIFY(SalvoIstantanea(p.finestra, nome));
    }

    void dialoghiSopraIlMenu()
    {
        ProvaShell p;
        // Infor is opened by the logo click and closed with cmdOK_Click before Password is reached
        // through F5 and option 10.
        QTest::mouseClick(p.menu()->Logo(), Qt::LeftButton);
        auto *i = p.schermata<Infor>("Infor");
        QVERIFY(i);
        QVERIFY(QTest::qWaitForWindowExposed(i));
        QVERIFY(SalvoIstantanea(i, "Infor"));
        i->cmdOK_Click();

        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        QTest::mouseClick(p.menu()->Opzioni(10), Qt::LeftButton);
        auto *d = p.schermata<Password>("Password");
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // Typed text is in the field, so the picture shows it as entered.
        QTest::keyClicks(d->Parola(), "abc");
        QVERIFY(SalvoIstantanea(d, "Password"));
    }
};

QTEST_MAIN(TestImmaginiShell)
#include "tst_immaginishell.moc"
