// The program's message box: button sets, captions, answers, the answer 99 when
// closed by code, the events that go on while it waits, and a long text shown
// whole.

#include "Istantanea.h"
#include "ProvaShell.h"
#include "TestiTagliati.h"
#include "shell/AiutiSchermate.h"
#include "platform/Colori.h"
#include "shell/MsgBox1.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
// What the box showed.
struct Lettura {
    QStringList captions;
    QList<int> sinistre;
    QString focalizzato;
    QString titolo, messaggio;
    bool modale = false;
    bool finestraBloccata = false;
};

// Answers the next box by clicking button 'indice', after reading it.
void Rispondi(Lettura &l, int indice)
{
    RispondiModale([&l, indice](QWidget *w) {
        auto *box = qobject_cast<MsgBox1 *>(w);
        QVERIFY(box);
        for (QPushButton *b : box->Tasti()) {
            QVERIFY(b->isVisible());
            l.captions << b->text();
            l.sinistre << b->x();
        }
        if (QWidget *f = QApplication::focusWidget())
            l.focalizzato = f->objectName();
        l.titolo = box->windowTitle();
        l.messaggio = box->Segnalazione()->text();
        l.modale = box->isModal();
        l.finestraBloccata = QApplication::activeModalWidget() == box;
        QTest::mouseClick(box->Tasti().at(indice), Qt::LeftButton);
    });
}
}

class TestMsgBox1 : public QObject {
    Q_OBJECT
private slots:
    void insiemi_data()
    {
        QTest::addColumn<int>("stile");
        QTest::addColumn<QStringList>("chiavi"); // [TASTI] keys of the buttons, in index order
        QTest::addColumn<QList<int>>("sinistre"); // twips
        QTest::addColumn<int>("predefinito");
        QTest::addColumn<int>("premuto");
        QTest::addColumn<int>("risposta");

        const QStringList ok{"OK"}, okAnn{"OK", "ANNULLA"}, ari{"INTERROMPI", "RIPROVA", "IGNORA"},
            sna{"SI", "NO", "ANNULLA"}, sn{"SI", "NO"}, ra{"RIPROVA", "ANNULLA"};
        const QList<int> uno{1680}, due{720, 2640}, tre{240, 1680, 3120};
        QTest::newRow("0 OK") << 0 << ok << uno << 0 << 0 << 1;
        QTest::newRow("64 OK, icon ignored") << 64 << ok << uno << 0 << 0 << 1;
        QTest::newRow("1 OK") << 1 << okAnn << due << 0 << 0 << 1;
        QTest::newRow("1 Cancel") << 1 << okAnn << due << 0 << 1 << 2;
        QTest::newRow("2 Abort") << 2 << ari << tre << 0 << 0 << 3;
        QTest::newRow("2 Retry") << 2 << ari << tre << 0 << 1 << 4;
        QTest::newRow("2 Ignore") << 2 << ari << tre << 0 << 2 << 5;
        QTest::newRow("35 Yes") << 35 << sna << tre << 0 << 0 << 6;
        QTest::newRow("35 No") << 35 << sna << tre << 0 << 1 << 7;
        QTest::newRow("35 Cancel") << 35 << sna << tre << 0 << 2 << 2;
        QTest::newRow("36 Yes") << 36 << sn << due << 0 << 0 << 6;
        QTest::newRow("36 No, default No") << 36 << sn << due << 1 << 1 << 7;
        QTest::newRow("5 Retry") << 5 << ra << due << 0 << 0 << 4;
        QTest::newRow("5 Cancel") << 5 << ra << due << 0 << 1 << 2;
        QTest::newRow("6: OK") << 6 << ok << uno << 0 << 0 << 1;
        QTest::newRow("15: OK") << 15 << ok << uno << 0 << 0 << 1;
    }

    void insiemi()
    {
        QFETCH(int, stile);
        QFETCH(QStringList, chiavi);
        QFETCH(QList<int>, sinistre);
        QFETCH(int, predefinito);
        QFETCH(int, premuto);
        QFETCH(int, risposta);

        ProvaShell p;
        Lettura l;
        Rispondi(l, premuto);
        const int r = MostroMessaggio(p.app, "Message", stile, "Title", predefinito);
        QCOMPARE(r, risposta);

        QStringList attese;
        for (const QString &k : chiavi) {
            attese << p.testo("TASTI", k);
            QVERIFY(!attese.last().isEmpty());
        }
        QCOMPARE(l.captions, attese);
        QList<int> px;
        for (int t : sinistre)
            px << t / 15;
        QCOMPARE(l.sinistre, px);
        QCOMPARE(l.titolo, QString("Title"));
        QCOMPARE(l.messaggio, QString("Message"));
        QVERIFY(l.modale);
        QVERIFY(l.finestraBloccata);
        if (chiavi.size() > 1)
            QVERIFY2(l.focalizzato.endsWith(QString("_%1").arg(predefinito)), qPrintable(l.focalizzato));
        // The box is gone after the answer.
        QTRY_VERIFY(!p.app.schermate.caricata("MsgBox1"));
    }

    void escSoloConOk_data()
    {
        QTest::addColumn<int>("stile");
        QTest::addColumn<int>("maiuscole");
        QTest::addColumn<bool>("chiude"); // Esc answers OK
        QTest::newRow("OK alone") << 0 << int(Qt::NoModifier) << true;
        QTest::newRow("OK alone, style 64") << 64 << int(Qt::NoModifier) << true;
        QTest::newRow("OK alone, Shift+Esc") << 0 << int(Qt::ShiftModifier) << false;
        QTest::newRow("OK and Cancel") << 1 << int(Qt::NoModifier) << false;
        QTest::newRow("Yes and No") << 36 << int(Qt::NoModifier) << false;
        QTest::newRow("Yes, No and Cancel") << 35 << int(Qt::NoModifier) << false;
    }

    // Esc typed into the box's window answers OK where OK is the only
    // button, also with the focus off the button; elsewhere it does nothing.
    void escSoloConOk()
    {
        QFETCH(int, stile);
        QFETCH(int, maiuscole);
        QFETCH(bool, chiude);
        ProvaShell p;
        bool rimasta = false;
        RispondiModale([&](QWidget *w) {
            auto *box = qobject_cast<MsgBox1 *>(w);
            QVERIFY(box);
            box->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(w->windowHandle(), Qt::Key_Escape, Qt::KeyboardModifiers(maiuscole));
            QCoreApplication::processEvents();
            rimasta = p.app.schermate.caricata("MsgBox1");
            if (rimasta)
                box->Tasti().last()->click();
        });
        const int r = MostroMessaggio(p.app, "?", stile, "T", 0);
        QCOMPARE(rimasta, !chiude);
        if (chiude)
            QCOMPARE(r, int(MsgBox1::OK));
    }

    void tastieraSulTastoPredefinito()
    {
        ProvaShell p;
        // The keys go to the box's own focus: none may reach the main menu
        // under the box, whether or not the box is the active window yet.
        const auto premo = [](QWidget *box, Qt::Key tasto, Qt::KeyboardModifiers m = {}) {
            QVERIFY(box->focusWidget() && box->isAncestorOf(box->focusWidget()));
            QTest::keyClick(box->focusWidget(), tasto, m);
        };
        // Esc does nothing where there is more than OK; Enter presses the
        // focused button (the default one).
        RispondiModale([&](QWidget *w) {
            premo(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            premo(w, Qt::Key_Return);
        });
        QCOMPARE(MostroMessaggio(p.app, "?", 36, "T", 1), 7);

        // Tab moves on to the next button, which Space presses.
        RispondiModale([&](QWidget *w) {
            premo(w, Qt::Key_Tab);
            premo(w, Qt::Key_Space);
        });
        QCOMPARE(MostroMessaggio(p.app, "?", 35, "T", 0), 7);

        // The keypad's Enter presses the button Tab moved to.
        RispondiModale([&](QWidget *w) {
            premo(w, Qt::Key_Tab);
            premo(w, Qt::Key_Enter, Qt::KeypadModifier);
        });
        QCOMPARE(MostroMessaggio(p.app, "?", 1, "T", 0), 2);
    }

    void chiusoDalCodice()
    {
        ProvaShell p;
        // A timer goes on running while the box waits, and closes it as the end
        // of a calibration would: the box answers 99.
        bool eseguito = false;
        QTimer::singleShot(20, [&] {
            eseguito = true;
            ScaricoFormPerNome(p.app, "MSGBOX1");
        });
        QCOMPARE(MostroMessaggio(p.app, "Waiting", 36, "T", 0), 99);
        QVERIFY(eseguito);

        QTimer::singleShot(20, [&] { ScaricoMessaggi(p.app); });
        QCOMPARE(MostroMessaggio(p.app, "Waiting", 0, "T", 0), 99);

        // A nested box closed together with the outer one: both answer 99.
        int interna = 0;
        QTimer::singleShot(20, [&] {
            QTimer::singleShot(20, [&] { ScaricoMessaggi(p.app); });
            interna = MostroMessaggio(p.app, "Inner", 0, "T", 0);
        });
        QCOMPARE(MostroMessaggio(p.app, "Outer", 0, "T", 0), 99);
        QTRY_COMPARE(interna, 99);
    }

    void chiamanteSparitoDuranteLAttesa()
    {
        // The caller's screen closes while its question waits: it finds out by its QPointer.
        ProvaShell p;
        RegistroFinte(p.app, {"MP_Minimo"});
        QPointer<Schermata> s = p.app.schermate.apri("MP_Minimo");
        RispondiModale([&s](QWidget *w) {
            s->scarica();
            QTRY_VERIFY(!s);
            QTest::mouseClick(qobject_cast<MsgBox1 *>(w)->Tasti().at(0), Qt::LeftButton);
        });
        const int r = MostroMessaggio(p.app, "Save?", 35, "T", 0);
        QCOMPARE(r, 6);
        QVERIFY(!s);
    }

    void testoLungoVaACapo()
    {
        ProvaShell p;
        int altezza = 0, righe = 0;
        const QString lungo = QString("word ").repeated(60).trimmed();
        RispondiModale([&](QWidget *w) {
            QLabel *l = qobject_cast<MsgBox1 *>(w)->Segnalazione();
            QVERIFY(l->wordWrap());
            altezza = l->heightForWidth(l->width());
            righe = altezza / l->fontMetrics().lineSpacing();
            QTest::mouseClick(qobject_cast<MsgBox1 *>(w)->Tasti().at(0), Qt::LeftButton);
        });
        QCOMPARE(MostroMessaggio(p.app, lungo, 0, "", 0), 1);
        QVERIFY2(righe >= 3, qPrintable(QString::number(righe)));
    }

    // A message longer than the room drawn for it: the box grows to it and
    // every line shows, the buttons under the text (the refusal of a software
    // with a long name on the software disk restore runs to six lines in
    // Italian).
    void testoLungoIntero_data() { RigheLingue(); }

    void testoLungoIntero()
    {
        QFETCH(QString, lingua);
        ProvaShell p;
        p.app.NomeLingua = lingua;
        // A 251-character name as the restore shortens it for its messages.
        const QString nome = "VERY" + QString(38, 'L') + QChar(0x2026) + QString(17, 'L') + "-END";
        const QString messaggio = TestoConNome(p.testo("RipriDiscoSW", "SEGNALAZIONE1.6"), nome);
        QVERIFY(messaggio.contains(nome));
        QStringList guasti;
        int righe = 0;
        RispondiModale([&](QWidget *w) {
            auto *box = qobject_cast<MsgBox1 *>(w);
            QLabel *l = box->Segnalazione();
            QCOMPARE(l->text(), messaggio);
            guasti = TestiTagliati(box);
            righe = l->heightForWidth(l->width()) / l->fontMetrics().lineSpacing();
            for (QPushButton *b : box->Tasti()) {
                if (b->y() < l->geometry().bottom())
                    guasti << QString("button \"%1\" over the text").arg(b->text());
                if (!box->rect().contains(b->geometry()))
                    guasti << QString("button \"%1\" outside the box").arg(b->text());
            }
            QVERIFY(SalvoIstantanea(box, "MsgBox1_TestoLungo_" + lingua));
            QTest::mouseClick(box->Tasti().at(0), Qt::LeftButton);
        });
        QCOMPARE(MostroMessaggio(p.app, messaggio, 48, "T", 0), 1);
        VERIFICO_SENZA_GUASTI(guasti);
        QVERIFY2(righe >= 5, qPrintable(QString::number(righe)));
    }

    // A word longer than the line drawn for the text (the software disk
    // restore's refusal naming a 64-character name of wide letters, as it
    // shortens names): the box grows wider to it, up to the screen's width,
    // the buttons centred under the text; a word wider than the screen wraps
    // inside the box, which stays on the screen.
    void parolaLungaIntera_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("schermo"); // wider than the screen
        const QString breve = "VERY" + QString(38, 'W') + QChar(0x2026) + QString(17, 'W') + "-END";
        const QString enorme = QString(400, 'W');
        for (const char *lingua : {"ITALIANO", "ENGLISH"}) {
            QTest::addRow("%s, 64-character name", lingua) << QString(lingua) << breve << false;
            QTest::addRow("%s, name wider than the screen", lingua) << QString(lingua) << enorme << true;
        }
    }

    void parolaLungaIntera()
    {
        QFETCH(QString, lingua);
        QFETCH(QString, nome);
        QFETCH(bool, schermo);
        ProvaShell p;
        p.app.NomeLingua = lingua;
        const QString messaggio = TestoConNome(p.testo("RipriDiscoSW", "SEGNALAZIONE1.6"), nome);
        QVERIFY(messaggio.contains(nome));
        QStringList guasti;
        RispondiModale([&](QWidget *w) {
            auto *box = qobject_cast<MsgBox1 *>(w);
            QLabel *l = box->Segnalazione();
            QCOMPARE(l->text(), messaggio);
            const QRect area = box->screen()->availableGeometry();
            const int larghezzaNome = l->fontMetrics().horizontalAdvance(nome);
            if (!schermo) {
                // Wider than the line drawn for the text: every word whole.
                if (larghezzaNome <= Twips::px(4455))
                    guasti << QString("a name %1 wide is no test").arg(larghezzaNome);
                guasti << TestiTagliati(box);
            } else {
                // As wide as the screen allows, the name on as many lines as it needs.
                if (box->frameGeometry().width() < area.width() - 70 || box->frameGeometry().width() > area.width())
                    guasti << QString("box %1 wide on a screen %2 wide").arg(box->frameGeometry().width()).arg(area.width());
                const int righe = l->heightForWidth(l->width()) / l->fontMetrics().lineSpacing();
                if (righe < larghezzaNome / l->width() + 1)
                    guasti << QString("%1 lines for a name %2 wide in %3").arg(righe).arg(larghezzaNome).arg(l->width());
            }
            if (l->heightForWidth(l->width()) > l->height())
                guasti << QString("text %1 high in %2").arg(l->heightForWidth(l->width())).arg(l->height());
            if (!box->rect().contains(l->geometry()))
                guasti << "text outside the box";
            const QList<QPushButton *> tasti = box->Tasti();
            const int centro = (tasti.first()->geometry().left() + tasti.last()->geometry().right()) / 2;
            if (qAbs(centro - box->width() / 2) > 4) // as the buttons were drawn, within a pixel or two
                guasti << QString("buttons centred at %1 in a box %2 wide").arg(centro).arg(box->width());
            for (QPushButton *b : tasti)
                if (b->y() < l->geometry().bottom() || !box->rect().contains(b->geometry()))
                    guasti << QString("button \"%1\" over the text or outside the box").arg(b->text());
            QVERIFY(SalvoIstantanea(box, "MsgBox1_ParolaLunga_" + lingua + (schermo ? "_schermo" : "")));
            QTest::mouseClick(tasti.at(0), Qt::LeftButton);
        });
        QCOMPARE(MostroMessaggio(p.app, messaggio, 36, "T", 0), 6);
        VERIFICO_SENZA_GUASTI(guasti);
    }

    void tastiSenzaTestoRispondono()
    {
        // A language file without [TASTI]: the buttons show no caption and still answer.
        ProvaShell p;
        p.dir.scrivi("VUOTA.LNG", "[VORNTELLAN]\r\nCAPTION=x\r\n");
        p.app.NomeLingua = "VUOTA";
        RispondiModale([](QWidget *w) {
            auto *box = qobject_cast<MsgBox1 *>(w);
            QCOMPARE(box->Tasti().size(), 2);
            QCOMPARE(box->Tasti().at(1)->text(), QString());
            QVERIFY(box->Tasti().at(1)->isVisible());
            QTest::mouseClick(box->Tasti().at(1), Qt::LeftButton);
        });
        QCOMPARE(MostroMessaggio(p.app, "", 4, "", 0), 7);
    }
};

QTEST_MAIN(TestMsgBox1)
#include "tst_msgbox1.moc"
