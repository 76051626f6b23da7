// Saves a picture of every screen of the shell into <build>/screenshots/, at
// normal and at double pixel density, so that anyone can look at them.

#include "ProvaShell.h"
#include "shell/Infor.h"
#include "shell/MsgBox1.h"
#include "shell/Password.h"
#include "shell/PulsanteGrafico.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {
QString Cartella()
{
    return QStringLiteral(VT_BINARY_DIR "/screenshots");
}

// Saves the widget at 1x and 2x; answers false when a picture is blank.
bool Salvo(QWidget *w, const QString &nome)
{
    QDir().mkpath(Cartella());
    bool ok = true;
    for (int scala : {1, 2}) {
        QPixmap pm(w->size() * scala);
        pm.setDevicePixelRatio(scala);
        pm.fill(Qt::magenta);
        w->render(&pm);
        const QImage img = pm.toImage();
        const QString file = QStringLiteral("%1/%2%3.png").arg(Cartella(), nome, scala == 1 ? "" : "@2x");
        ok = ok && img.save(file);
        // A picture of one colour shows nothing.
        const QRgb primo = img.pixel(0, 0);
        bool vario = false;
        for (int y = 0; y < img.height() && !vario; y += 7)
            for (int x = 0; x < img.width() && !vario; x += 7)
                vario = img.pixel(x, y) != primo;
        ok = ok && vario;
    }
    return ok;
}
}

class TestImmaginiShell : public QObject {
    Q_OBJECT
private slots:
    void menu()
    {
        ProvaShell p;
        p.app.ecu.TpsPresente = true;
        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        QTest::mouseMove(p.menu()->Opzioni(8));
        QTRY_VERIFY(p.menu()->Opzioni(8)->hasFocus());
        QVERIFY(Salvo(p.finestra, "MainLambda"));

        p.app.ecu.CentralinaInNormale = false;
        ScrivoMenuPrincipale(p.app);
        ProvaShell::tasto(p.menu(), Qt::Key_F4);
        QVERIFY(Salvo(p.finestra, "MainLambda-ecu-busy"));
    }

    void messaggio()
    {
        ProvaShell p;
        bool salvato = false;
        RispondiModale([&](QWidget *w) {
            salvato = Salvo(w, "MsgBox1");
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
        Identificazione &id = p.app.ecu.IdentificazioneCentralina;
        id.Campo1 = "SW 01.23  ";
        id.Campo3 = "VT-ECU-0001234";
        id.Campo4 = "SN00012345";
        id.Campo5 = "R2 B";
        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        QTest::mouseClick(p.menu()->Opzioni(voce), Qt::LeftButton);
        QVERIFY(p.app.schermate.caricata(nome));
        QTRY_VERIFY(p.app.schermate.trova(nome)->isVisible());
        QVERIFY(Salvo(p.finestra, nome));
    }

    void dialoghiSopraIlMenu()
    {
        ProvaShell p;
        QTest::mouseClick(p.menu()->Logo(), Qt::LeftButton);
        auto *i = p.schermata<Infor>("Infor");
        QVERIFY(i);
        QVERIFY(QTest::qWaitForWindowExposed(i));
        QVERIFY(Salvo(i, "Infor"));
        i->cmdOK_Click();

        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        QTest::mouseClick(p.menu()->Opzioni(10), Qt::LeftButton);
        auto *d = p.schermata<Password>("Password");
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QTest::keyClicks(d->Parola(), "abc");
        QVERIFY(Salvo(d, "Password"));
    }
};

QTEST_MAIN(TestImmaginiShell)
#include "tst_immaginishell.moc"
