// The about box and the ECU identification screen.

#include "Istantanea.h"
#include "ProvaShell.h"
#include "platform/Colori.h"
#include "shell/Infor.h"
#include "shell/PulsanteGrafico.h"
#include "shell/VisInf.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

class TestInforVisInf : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a major and minor number and the text they should become: the minor is padded
    // to two digits (5 gives "05") and only its last two digits survive (123 gives "23").
    void numeroVersione_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("testo");
        QTest::newRow("1.0") << 1 << 0 << "1.00";
        QTest::newRow("1.5") << 1 << 5 << "1.05";
        QTest::newRow("2.12") << 2 << 12 << "2.12";
        QTest::newRow("3.123 keeps two digits") << 3 << 123 << "3.23";
    }

    void numeroVersione()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, testo);
        // The build's description is padded with spaces and its notice uses '#' between lines, so
        // the checks below show the language file's description winning and each '#' turning into
        // a line break.
        ProvaShell p(IniSenzaPorta(), DatiVersione{major, minor, "  Workshop tool  ", "Maker#Street 1#Town"});

        // The menu's label: VERSIONE, the number, the description (the
        // language file's).
        const QString descrizione = p.testo("Infor", "DESCRIZIONE");
        QVERIFY(!descrizione.isEmpty());
        MainLambda *m = p.menu();
        // The version label is built from the VERSIONE text, the formatted number and the
        // description, joined by single spaces.
        QCOMPARE(m->Versione()->text(), p.testo("MainLambda", "VERSIONE") + " " + testo + " " + descrizione);

        // The about box, over the disabled menu.
        QTest::mouseClick(m->Logo(), Qt::LeftButton);
        auto *i = p.schermata<Infor>("Infor");
        QVERIFY(i);
        QCOMPARE(i->lblVersion()->text(), p.testo("Infor", "LBLVERSION") + " " + testo);
        QCOMPARE(i->lblTitle()->text(), p.testo("Infor", "LBLTITLE"));
        QCOMPARE(i->windowTitle(), p.testo("Infor", "CAPTION"));
        QCOMPARE(i->lblDescription()->text(), descrizione);
        QCOMPARE(i->lblDisclaimer()->text(), QString("Maker\nStreet 1\nTown"));
        // The menu stays disabled for as long as the about box is open; chiusuraInfor checks that
        // it is enabled again afterwards.
        QVERIFY(!m->isEnabled());
    }

    void versioneDelProgramma()
    {
        const DatiVersione v = DatiVersione::delProgramma();
        ProvaShell p;
        // The spaces on both sides keep a shorter number from matching inside a longer one.
        QVERIFY(p.menu()->Versione()->text().contains(" " + NumeroVersione(v.Major, v.Minor) + " "));
        QVERIFY(!v.Descrizione.isEmpty());
    }

    // The program's description in the chosen language, on the menu and in
    // the about box; the build's own where the language file has none.
    void descrizioneNellaLingua_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<bool>("conDescrizione");
        QTest::newRow("ENGLISH") << "ENGLISH" << true;
        QTest::newRow("ITALIANO") << "ITALIANO" << true;
        QTest::newRow("ITALIANO without a description") << "ITALIANO" << false;
    }

    void descrizioneNellaLingua()
    {
        QFETCH(QString, lingua);
        QFETCH(bool, conDescrizione);
        const DatiVersione v{1, 0, "Built-in description", "Notice"};
        // The Lingua setting comes before the rest of the ini, so the screens load that language's
        // file.
        ProvaShell p("[IMPOSTAZIONI]\r\nLingua=" + lingua.toLatin1() + "\r\n" + IniSenzaPorta(), v);
        if (!conDescrizione) {
            QFile f(p.dir.file(lingua + ".LNG"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray testo = f.readAll();
            f.close();
            // The removal runs from the key to the end of its line, plus the two bytes of "\r\n":
            // with the key at 10 and the break at 30, 22 bytes go.
            const qsizetype da = testo.indexOf("DESCRIZIONE="), a = testo.indexOf("\r\n", da);
            QVERIFY(da >= 0 && a > da);
            testo.remove(da, a + 2 - da);
            p.dir.scrivi(lingua + ".LNG", testo);
            // The menu as the language dialog brings it back.
            p.app.schermate.scarica(p.menu());
            QVERIFY(p.app.schermate.apri("MainLambda"));
        }
        const QString descrizione = conDescrizione ? p.testo("Infor", "DESCRIZIONE") : v.Descrizione;
        QVERIFY(!descrizione.isEmpty());
        // The language file's description must differ from the build's, or the test could not tell
        // which one was shown.
        QVERIFY(descrizione != v.Descrizione || !conDescrizione);
        MainLambda *m = p.menu();
        QVERIFY(m->Versione()->text().endsWith(" 1.00 " + descrizione));
        // Spaces in the data tag become hyphens so the tag can be used in snapshot names.
        const QString nome = QString(QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(SalvoIstantanea(p.finestra, "MainLambda-version-" + nome));
        QTest::mouseClick(m->Logo(), Qt::LeftButton);
        auto *i = p.schermata<Infor>("Infor");
        QVERIFY(i);
        QCOMPARE(i->lblDescription()->text(), descrizione);
        QVERIFY(SalvoIstantanea(i, "Infor-" + nome));
    }

    void avvisoSenzaCancelletto()
    {
        ProvaShell p(IniSenzaPorta(), DatiVersione{1, 0, "d", "One single line"});
        QTest::mouseClick(p.menu()->Logo(), Qt::LeftButton);
        // A notice with no '#' stays a single line.
        QCOMPARE(p.schermata<Infor>("Infor")->lblDisclaimer()->text(), QString("One single line"));
    }

    void chiusuraInfor_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("OK") << "ok";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }

    void chiusuraInfor()
    {
        QFETCH(QString, modo);
        ProvaShell p;
        MainLambda *m = p.menu();
        QTest::mouseClick(m->Logo(), Qt::LeftButton);
        Infor *i = p.schermata<Infor>("Infor");
        QVERIFY(i);
        QVERIFY(QTest::qWaitForWindowExposed(i));
        if (modo == "ok")
            QTest::mouseClick(i->cmdOK(), Qt::LeftButton);
        else if (modo == "enter")
            ProvaShell::tasto(i, Qt::Key_Return);
        else if (modo == "esc")
            ProvaShell::tasto(i, Qt::Key_Escape);
        else
            QVERIFY(!i->close());
        // Every way of closing the box must unload it and hand control back to the enabled menu.
        QVERIFY(!p.app.schermate.caricata("Infor"));
        QVERIFY(m->isEnabled());
        QCOMPARE(p.app.schermate.nomeAttiva(), QString("MainLambda"));
        // QTRY_VERIFY is used because focus may return to the menu only after pending events run.
        QTRY_VERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == m
                                                    || m->isAncestorOf(QApplication::focusWidget())));
        // The menu answers its keys again.
        ProvaShell::tasto(m, Qt::Key_F2);
        // F2 selects function 1 on the link, which proves the menu takes keys again.
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(1));
    }

    void identificazioneVuota()
    {
        ProvaShell p;
        MainLambda *m = p.menu();
        ProvaShell::tasto(m, Qt::Key_F5);
        // F5 and then Shift+F1 opens the identification screen, which replaces the menu rather
        // than sitting over it.
        ProvaShell::tasto(m, Qt::Key_F1, Qt::ShiftModifier);
        auto *v = p.schermata<VisInf>("VisInf");
        QVERIFY(v);
        QVERIFY(!p.app.schermate.caricata("MainLambda"));
        QCOMPARE(p.finestra->windowTitle(), p.testo("VisInf", "CAPTION"));
        // Before any identification: four boxes of blanks, each as long as its field.
        const int lunghezze[4] = {14, 10, 10, 4};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(v->InfVis(i)->text(), QString(lunghezze[i], ' '));
            QCOMPARE(v->LabInfC(i)->text(), p.testo("VisInf", QString("LABINFC.%1").arg(i)));
            QVERIFY(!v->LabInfC(i)->text().isEmpty());
        }
        // The OK button takes its caption from the shared TASTI section, not from the screen's
        // own.
        QCOMPARE(v->TastoOK()->text(), p.testo("TASTI", "ESCI"));
    }

    void identificazioneRicevuta()
    {
        ProvaShell p;
        // As the identification reply leaves it (the link fills it from the ECU's reply).
        Identificazione &id = p.app.ecu.IdentificazioneCentralina;
        id.Campo1 = "SW 01.23  ";
        id.Campo2 = "HIDDEN    ";
        // The literal is split in two so that the hex escape ends at C0 and does not take the
        // following digit.
        id.Campo3 = "VT-ECU-\xC0" "1234567";
        id.Campo4 = "SN00012345";
        id.Campo5 = "R2 B";
        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        ProvaShell::tasto(p.menu(), Qt::Key_F1, Qt::ShiftModifier);
        auto *v = p.schermata<VisInf>("VisInf");
        QVERIFY(v);
        // Box 0 shows the third field, with its non-ASCII byte read as the single character
        // U+00C0; the boxes after it show fields 1, 4 and 5, and field 2 appears nowhere.
        QCOMPARE(v->InfVis(0)->text(), QString::fromUtf8("VT-ECU-\u00C01234567"));
        QCOMPARE(v->InfVis(1)->text(), QString("SW 01.23  "));
        QCOMPARE(v->InfVis(2)->text(), QString("SN00012345"));
        QCOMPARE(v->InfVis(3)->text(), QString("R2 B"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!v->InfVis(i)->text().contains("HIDDEN"));

        // The screen does not follow a later identification.
        id.Campo1 = "OTHER     ";
        // The fields are copied when the screen opens, so later changes to the identification do
        // not show.
        QCOMPARE(v->InfVis(1)->text(), QString("SW 01.23  "));
    }

    void disposizioneVisInf()
    {
        ProvaShell p;
        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        ProvaShell::tasto(p.menu(), Qt::Key_F1, Qt::ShiftModifier);
        auto *v = p.schermata<VisInf>("VisInf");
        QVERIFY(v);
        QTRY_VERIFY(v->isVisible());
        QCOMPARE(v->parentWidget()->pos(), QPoint(0, 0));
        // The screen is 80 twips narrower than the message box and ends 100 twips above it.
        QCOMPARE(v->width(), p.finestra->BoxMessaggi()->width() - Twips::px(80));
        QCOMPARE(v->height(), p.finestra->BoxMessaggi()->y() - Twips::px(100));
        // Rounding from twips to pixels allows the centre to be off by one pixel.
        QVERIFY(qAbs(v->BoxInf()->geometry().center().x() - v->width() / 2) <= 1);
        QVERIFY(qAbs(v->BoxInf()->geometry().center().y() - v->height() / 2) <= 1);
        QVERIFY(qAbs(v->TastoOK()->geometry().center().x() - v->width() / 2) <= 1);
        // The OK button sits 1.2 of its own height above the bottom edge: with a height of 500 and
        // a 30-pixel button, y is 464.
        QCOMPARE(v->TastoOK()->y(), qRound(v->height() - 1.2 * v->TastoOK()->height()));
    }

    void ritornoDaVisInf_data()
    {
        QTest::addColumn<bool>("conEsc");
        QTest::newRow("button") << false;
        QTest::newRow("Esc") << true;
    }

    void ritornoDaVisInf()
    {
        QFETCH(bool, conEsc);
        ProvaShell p;
        ProvaShell::tasto(p.menu(), Qt::Key_F5);
        ProvaShell::tasto(p.menu(), Qt::Key_F1, Qt::ShiftModifier);
        auto *v = p.schermata<VisInf>("VisInf");
        QVERIFY(v);
        if (conEsc)
            ProvaShell::tasto(v, Qt::Key_Escape);
        else
            QTest::mouseClick(v->TastoOK(), Qt::LeftButton);
        // Both ways out unload the identification screen and reload the menu.
        QVERIFY(!p.app.schermate.caricata("VisInf"));
        MainLambda *m = p.menu();
        QVERIFY(m);
        QVERIFY(m->BoxMenu()->isVisible());
        // The fifth function button, which F5 pressed, is still drawn pressed after the return.
        QCOMPARE(m->Funzione(4)->figura(), PulsanteGrafico::Premuto);
        // The window title goes back to the caption from the VORNTELLAN section.
        QCOMPARE(p.finestra->windowTitle(), p.testo("VORNTELLAN", "CAPTION"));
    }
};

QTEST_MAIN(TestInforVisInf)
#include "tst_inforvisinf.moc"
