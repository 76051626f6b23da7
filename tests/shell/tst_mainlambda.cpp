// The main menu: groups and entries under the ECU state, keys, the quit
// question, opening screens and coming back, layout and focus colours.

#include "ProvaShell.h"
#include "shell/Navigazione.h"
#include "shell/PulsanteGrafico.h"

#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Joins the indices with commas in the order given, so {0,1,4} becomes "0,1,4" and an empty list
// becomes the empty string that the data rows use for "no entries".
QString Elenco(const QList<int> &indici)
{
    QStringList s;
    for (int i : indici)
        s << QString::number(i);
    return s.join(',');
}

// Tests visibility relative to the sub-menu box rather than on screen, so an entry counts as shown
// whenever the box would show it, even while the box itself is hidden.
QString VociVisibili(MainLambda *m)
{
    QList<int> out;
    for (int i = 0; i < MainLambda::NumeroVoci; ++i)
        if (m->Opzioni(i)->isVisibleTo(m->BoxMenu()))
            out << i;
    return Elenco(out);
}

// isEnabledTo ignores the box and its parents, so the answer stays the same while a screen opened
// over the menu has disabled the whole menu.
QString VociAbilitate(MainLambda *m)
{
    QList<int> out;
    for (int i = 0; i < MainLambda::NumeroVoci; ++i)
        if (m->Opzioni(i)->isEnabledTo(m->BoxMenu()))
            out << i;
    return Elenco(out);
}

// Unlike the entries, these use plain isEnabled, so a disabled parent would also turn every
// function button off here.
QString FunzioniAbilitate(MainLambda *m)
{
    QList<int> out;
    for (int i = 0; i < MainLambda::NumeroFunzioni; ++i)
        if (m->Funzione(i)->isEnabled())
            out << i;
    return Elenco(out);
}

// A key as the technician types it: into the window that has the keyboard,
// which hands it on; false when no window has it (the key goes nowhere).
// What the key queued runs before anything is looked at.
bool TastoAllaFinestra(int tasto, Qt::KeyboardModifiers maiuscole = Qt::NoModifier)
{
    // Returns false when there is no active window or no native window to type into, for example
    // just after show or while a closed box still holds activation.
    QWidget *finestra = QApplication::activeWindow();
    if (!finestra || !finestra->windowHandle())
        return false;
    // Clicking on the QWindow goes through the platform's key path, so Qt hands the key to the
    // focused widget as real typing would, not to a chosen widget.
    QTest::keyClick(finestra->windowHandle(), Qt::Key(tasto), maiuscole);
    // Posted events go first, then the rest, so the slots and deferred work the key queued have
    // run before the caller checks state.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

// Every screen name the menu can open, registered as fakes through RegistroFinte so that any entry
// clicked in these tests has a screen to load.
QStringList NomiTuttiISchermi()
{
    return {"ProgSW", "ProgMappe", "Strumenti", "Grafici", "MP_Minimo", "MP_Normale", "MP_PienoCarico",
            "MP_CutOff", "MP_Pompata", "MP_Stechio", "MP_InibizPC", "MP_RientroCO", "MP_TPS", "MP_Lavoro",
            "T_Giri_Single", "T_TPS_Single", "T_Lambda_Single", "T_Parametri", "IniTaratura", "VisInf",
            "CreaDiscoSW", "RipriDiscoSW", "CancelSW", "CreaDiscoMappe", "RipriMappe", "CancelMappe",
            "ReadMappe", "Comunicazione", "SceltaLingua", "Password"};
}
}

class TestMainLambda : public QObject {
    Q_OBJECT
private slots:
    // Each row sets the ECU restricted mode, normal status, throttle sensor and expert flag. Group
    // g is chosen with F(g+1). Entry 4 of expert tuning and entry 1 of plain tuning are both
    // MP_Pompata (see vociAprono_data), which is why those entries alone turn off without a
    // throttle sensor.
    void gruppiEVoci_data()
    {
        QTest::addColumn<bool>("limitato");
        QTest::addColumn<bool>("normale");
        QTest::addColumn<bool>("tps");
        QTest::addColumn<bool>("esperto");
        QTest::addColumn<int>("gruppo");
        QTest::addColumn<QString>("funzioni"); // function buttons enabled
        QTest::addColumn<QString>("visibili"); // entries shown once the group is chosen by its key
        QTest::addColumn<QString>("abilitate");

        //                                  limit. normale tps   esperto gruppo
        QTest::newRow("programming") << false << true << true << true << 0 << "0,1,2,3,4" << "0,1" << "0,1";
        QTest::newRow("programming, restricted") << true << true << true << true << 0 << "0,4" << "0" << "0";
        QTest::newRow("live data") << false << true << true << true << 1 << "0,1,2,3,4" << "0,1" << "0,1";
        QTest::newRow("live data, restricted: no key") << true << true << true << true << 1 << "0,4" << "" << "";
        QTest::newRow("tuning, expert") << false << true << true << true << 2 << "0,1,2,3,4"
                                        << "0,1,2,3,4,5,6,7,8" << "0,1,2,3,4,5,6,7,8";
        QTest::newRow("tuning, expert, no TPS") << false << true << false << true << 2 << "0,1,2,3,4"
                                                << "0,1,2,3,4,5,6,7,8" << "0,1,2,3,5,6,7,8";
        QTest::newRow("tuning") << false << true << true << false << 2 << "0,1,2,3,4" << "0,1" << "0,1";
        QTest::newRow("tuning, no TPS") << false << true << false << false << 2 << "0,1,2,3,4" << "0,1" << "0";
        // A busy ECU leaves function 2 (tuning) disabled, so F3 selects nothing and the box stays
        // hidden.
        QTest::newRow("tuning, ECU busy: no key") << false << false << true << true << 2 << "0,1,3,4" << "" << "";
        QTest::newRow("calibration") << false << true << true << true << 3 << "0,1,2,3,4" << "0,1,2,3,4"
                                     << "0,1,2,3,4";
        // While busy, calibration still lists all five entries but enables only entry 4,
        // IniTaratura.
        QTest::newRow("calibration, ECU busy") << false << false << true << true << 3 << "0,1,3,4" << "0,1,2,3,4"
                                               << "4";
        QTest::newRow("utilities") << false << true << true << true << 4 << "0,1,2,3,4"
                                   << "0,1,2,3,4,5,6,7,8,9,10" << "0,1,2,3,4,5,6,7,8,9,10";
        QTest::newRow("utilities, restricted") << true << true << true << true << 4 << "0,4" << "1,2,4,5"
                                               << "1,2,4,5";
        QTest::newRow("utilities, restricted, ECU busy") << true << false << false << false << 4 << "0,4"
                                                         << "1,2,4,5" << "1,2,4,5";
    }

    void gruppiEVoci()
    {
        QFETCH(bool, limitato);
        QFETCH(bool, normale);
        QFETCH(bool, tps);
        QFETCH(bool, esperto);
        QFETCH(int, gruppo);
        QFETCH(QString, funzioni);
        QFETCH(QString, visibili);
        QFETCH(QString, abilitate);

        // The ECU and link fields are set first, and ScrivoMenuPrincipale then reapplies them to
        // the menu; a menu left as built would not reflect them.
        ProvaShell p;
        p.app.ecu.ModoLimitato = limitato;
        p.app.ecu.CentralinaInNormale = normale;
        p.app.ecu.TpsPresente = tps;
        p.app.link.ModoEsperto = esperto;
        ScrivoMenuPrincipale(p.app);
        MainLambda *m = p.menu();
        QVERIFY(m);
        QCOMPARE(FunzioniAbilitate(m), funzioni);

        // Qt's F-key codes are consecutive, so gruppo 2 gives Key_F3.
        ProvaShell::tasto(m, Qt::Key_F1 + gruppo);
        // Rows with no visible entries are exactly the rows whose group button is disabled.
        if (visibili.isEmpty()) {
            // The group's button is disabled: its key does nothing.
            QCOMPARE(p.app.link.FunzioneAttiva, qint16(-1));
            QVERIFY(!m->BoxMenu()->isVisible());
            return;
        }
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(gruppo));
        QVERIFY(m->BoxMenu()->isVisible());
        QCOMPARE(m->Funzione(gruppo)->figura(), PulsanteGrafico::Premuto);
        QCOMPARE(VociVisibili(m), visibili);
        QCOMPARE(VociAbilitate(m), abilitate);
        // Captions come from the group's keys; the tuning keys follow the expert flag.
        const QString chiave = QStringList{"PROGRAMMAZIONE", "VISDATI", esperto ? "MESSAPUNTO1" : "MESSAPUNTO0",
                                           "TARATURA", "UTILITA"}[gruppo];
        // The first visible entry is the one checked, for example 1 for "1,2,4,5" in restricted
        // utilities, where entry 0 is hidden.
        const int prima = visibili.section(',', 0, 0).toInt();
        QCOMPARE(m->Opzioni(prima)->text(), p.testo("MainLambda", chiave + "." + QString::number(prima)));
        // No caption lookup above hit a key missing from the language file.
        QVERIFY(p.app.chiaviMancanti.isEmpty());
    }

    void captionsDellaLingua()
    {
        ProvaShell p;
        MainLambda *m = p.menu();
        QCOMPARE(p.finestra->windowTitle(), p.testo("VORNTELLAN", "CAPTION"));
        for (int i = 0; i < MainLambda::NumeroFunzioni; ++i) {
            QCOMPARE(m->Funzione(i)->text(), p.testo("MainLambda", QString("FUNZIONE.%1").arg(i)));
            // Guards against both sides being empty, which would let the comparison above pass
            // without a caption.
            QVERIFY(!m->Funzione(i)->text().isEmpty());
        }
        QCOMPARE(m->Uscita()->text(), p.testo("MainLambda", "USCITA"));
        // At start no group is selected and no button looks pressed.
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(-1));
        QVERIFY(!m->BoxMenu()->isVisible());
        for (int i = 0; i < MainLambda::NumeroFunzioni; ++i)
            QCOMPARE(m->Funzione(i)->figura(), PulsanteGrafico::Normale);
    }

    void captionVuotaNascondeLaVoce()
    {
        // A language file whose programming entry 1 and function caption 1 are empty.
        ProvaShell p;
        // PROGRAMMAZIONE.1 holds only spaces, and the test expects that entry hidden just like an
        // empty one, while the empty FUNZIONE.1 leaves its button enabled.
        p.dir.scrivi("POCO.LNG", "[MainLambda]\r\nFUNZIONE.0=Prog\r\nFUNZIONE.1=\r\n"
                                 "PROGRAMMAZIONE.0=Software\r\nPROGRAMMAZIONE.1=   \r\n");
        p.app.NomeLingua = "POCO";
        ScrivoMenuPrincipale(p.app);
        MainLambda *m = p.menu();
        QCOMPARE(m->Funzione(1)->text(), QString());
        QVERIFY(m->Funzione(1)->isEnabled());
        // A mouse click chooses the group the same way its F-key does.
        QTest::mouseClick(m->Funzione(0), Qt::LeftButton);
        QCOMPARE(VociVisibili(m), QString("0"));
        QCOMPARE(VociAbilitate(m), QString("0"));
    }

    void modoLimitatoDeselezionaIlGruppo()
    {
        ProvaShell p;
        MainLambda *m = p.menu();
        QTest::mouseClick(m->Funzione(4), Qt::LeftButton);
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(4));

        // Entering restricted mode while utilities is open must drop the selection, because the
        // refresh disables groups that the restricted rows show as unavailable.
        p.app.ecu.ModoLimitato = true;
        ScrivoMenuPrincipale(p.app);
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(-1));
        QVERIFY(!m->BoxMenu()->isVisible());
        for (int i = 0; i < MainLambda::NumeroFunzioni; ++i)
            QVERIFY(m->Funzione(i)->figuraMostrata() != PulsanteGrafico::Premuto);
        QCOMPARE(FunzioniAbilitate(m), QString("0,4"));
    }

    void espertoCambiaSoloAllaNuovaScelta()
    {
        ProvaShell p;
        p.app.ecu.TpsPresente = true;
        MainLambda *m = p.menu();
        QTest::mouseClick(m->Funzione(2), Qt::LeftButton);
        QCOMPARE(VociVisibili(m), QString("0,1,2,3,4,5,6,7,8"));
        // Changing the flag alone does not rebuild the open list; the entries stay as they were
        // until the group is chosen again.
        p.app.link.ModoEsperto = false;
        QCOMPARE(VociVisibili(m), QString("0,1,2,3,4,5,6,7,8"));
        // Clicking the group that is already selected rebuilds its entries with the current flag:
        // the non-expert list has two entries.
        QTest::mouseClick(m->Funzione(2), Qt::LeftButton);
        QCOMPARE(VociVisibili(m), QString("0,1"));
        QCOMPARE(m->Opzioni(0)->text(), p.testo("MainLambda", "MESSAPUNTO0.0"));
    }

    void escEDomandaDiUscita()
    {
        ProvaShell p;
        MainLambda *m = p.menu();
        // F5 selects utilities, group 4.
        ProvaShell::tasto(m, Qt::Key_F5);
        QVERIFY(m->BoxMenu()->isVisible());

        // Esc with the sub-menu shown only hides it; the group stays selected and pressed.
        ProvaShell::tasto(m, Qt::Key_Escape);
        QVERIFY(!m->BoxMenu()->isVisible());
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(4));
        QCOMPARE(m->Funzione(4)->figura(), PulsanteGrafico::Premuto);

        // A second Esc asks in the system's box; No leaves everything as it was.
        QString testo, titolo;
        QMessageBox::Icon icona = QMessageBox::NoIcon;
        QMessageBox::StandardButtons tasti;
        // RispondiModale must be armed before the key that opens the question, because the
        // question runs its own loop and the test gets control back only through this callback.
        // Clicking No ends that loop.
        RispondiModale([&](QWidget *w) {
            auto *mb = qobject_cast<QMessageBox *>(w);
            QVERIFY(mb);
            testo = mb->text();
            titolo = mb->windowTitle();
            icona = mb->icon();
            tasti = mb->standardButtons();
            mb->button(QMessageBox::No)->click();
        });
        ProvaShell::tasto(m, Qt::Key_Escape);
        QCOMPARE(testo, p.testo("SEGNALAZIONI", "SEGNALAZIONE_50"));
        QCOMPARE(titolo, p.testo("SEGNALAZIONI", "TITOLO_1"));
        QVERIFY(!testo.isEmpty());
        QCOMPARE(icona, QMessageBox::Question);
        QCOMPARE(tasti, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(p.finestra->isVisible());
        // No keeps the same menu object; nothing was rebuilt.
        QCOMPARE(p.menu(), m);
        QVERIFY(!m->BoxMenu()->isVisible());

        // Clicking the selected group brings its sub-menu back.
        QTest::mouseClick(m->Funzione(4), Qt::LeftButton);
        QVERIFY(m->BoxMenu()->isVisible());

        // Esc, Esc and Yes end the program.
        ProvaShell::tasto(m, Qt::Key_Escape);
        // Yes closes the main window, so the program ends.
        RispondiModale([](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
        ProvaShell::tasto(m, Qt::Key_Escape);
        QVERIFY(!p.finestra->isVisible());
    }

    // The quit question answered No (its button, or Esc in the box) gives the
    // keys back to the main window, also where no window manager would: the
    // F-keys typed then choose a group, Shift with one opens an entry.
    void domandaDiUscitaRendeITasti_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("No") << false;
        QTest::newRow("Esc in the box") << true;
    }
    void domandaDiUscitaRendeITasti()
    {
        QFETCH(bool, esc);
        ProvaShell p;
        // Fakes are registered so that the Shift+F3 at the end has a screen to load.
        RegistroFinte(p.app, NomiTuttiISchermi());
        MainLambda *m = p.menu();
        // Retried, since the main window may not be active yet right after it is shown.
        QTRY_VERIFY(TastoAllaFinestra(Qt::Key_F3));
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(2));
        QVERIFY(TastoAllaFinestra(Qt::Key_Escape));
        QVERIFY(!m->BoxMenu()->isVisible());
        bool chiesto = false;
        RispondiModale([&](QWidget *w) {
            auto *mb = qobject_cast<QMessageBox *>(w);
            QVERIFY(mb);
            chiesto = true;
            if (esc)
                QTest::keyClick(mb, Qt::Key_Escape);
            else
                mb->button(QMessageBox::No)->click();
        });
        QVERIFY(TastoAllaFinestra(Qt::Key_Escape));
        QVERIFY(chiesto);
        QVERIFY(p.finestra->isVisible());
        // Fails when no window is active after the question, so the key would reach nobody.
        QVERIFY2(TastoAllaFinestra(Qt::Key_F3), "no window has the keys after the question");
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(2));
        QVERIFY(m->BoxMenu()->isVisible());
        // Shift with F(n) opens entry n-1 of the selected group, so Shift+F3 opens tuning entry 2.
        QVERIFY(TastoAllaFinestra(Qt::Key_F3, Qt::ShiftModifier));
        // Retried, since the screen may load a few events after the key.
        QTRY_VERIFY(p.app.schermate.caricata("MP_PienoCarico"));
    }

    void uscitaChiudeIlProgramma()
    {
        ProvaShell p;
        p.app.ecu.ModoLimitato = true;
        p.app.ecu.CentralinaInNormale = false;
        ScrivoMenuPrincipale(p.app);
        // The close box is refused; the exit button works in every state.
        QVERIFY(!p.finestra->close());
        QTest::mouseClick(p.menu()->Uscita(), Qt::LeftButton);
        QVERIFY(!p.finestra->isVisible());
    }

    void tastiFunzione()
    {
        ProvaShell p;
        RegistroFinte(p.app, NomiTuttiISchermi());
        p.app.ecu.TpsPresente = false;
        MainLambda *m = p.menu();

        // F-keys with Ctrl or Alt, and keys beyond F5, do nothing.
        ProvaShell::tasto(m, Qt::Key_F1, Qt::ControlModifier);
        ProvaShell::tasto(m, Qt::Key_F1, Qt::AltModifier);
        ProvaShell::tasto(m, Qt::Key_F6);
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(-1));

        ProvaShell::tasto(m, Qt::Key_F3);
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(2));
        ProvaShell::tasto(m, Qt::Key_Escape);
        QVERIFY(!m->BoxMenu()->isVisible());

        // Shift+F5 names the enrichment editor, disabled without a throttle sensor.
        ProvaShell::tasto(m, Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY(!p.app.schermate.caricata("MP_Pompata"));
        QCOMPARE(p.menu(), m);

        // Shift+F3 opens entry 2 although the sub-menu is hidden.
        ProvaShell::tasto(m, Qt::Key_F3, Qt::ShiftModifier);
        // An ordinary screen replaces the menu: it is loaded and active while MainLambda is
        // unloaded.
        QVERIFY(p.app.schermate.caricata("MP_PienoCarico"));
        QCOMPARE(p.app.schermate.nomeAttiva(), QString("MP_PienoCarico"));
        QVERIFY(!p.app.schermate.caricata("MainLambda"));
    }

    void vociAprono_data()
    {
        QTest::addColumn<bool>("esperto");
        QTest::addColumn<int>("gruppo");
        QTest::addColumn<int>("voce");
        QTest::addColumn<QString>("nome");
        // Only IniTaratura and Password open over the menu; every other entry replaces it.
        QTest::addColumn<bool>("sopra"); // opens over the menu, which stays loaded and disabled

        const QStringList esperti{"MP_Minimo",  "MP_Normale",  "MP_PienoCarico", "MP_CutOff", "MP_Pompata",
                                  "MP_Stechio", "MP_InibizPC", "MP_RientroCO",   "MP_TPS"};
        const QStringList utilita{"VisInf",   "CreaDiscoSW", "RipriDiscoSW", "CancelSW",     "CreaDiscoMappe",
                                  "RipriMappe", "CancelMappe", "ReadMappe",   "Comunicazione", "SceltaLingua"};
        auto riga = [](bool e, int g, int v, const QString &n, bool s) {
            // Row names read like "2.4 MP_Pompata", with a note added for non-expert rows.
            QTest::addRow("%d.%d%s %s", g, v, e ? "" : " (not expert)", qPrintable(n)) << e << g << v << n << s;
        };
        riga(true, 0, 0, "ProgSW", false);
        riga(true, 0, 1, "ProgMappe", false);
        riga(true, 1, 0, "Strumenti", false);
        riga(true, 1, 1, "Grafici", false);
        for (int i = 0; i < esperti.size(); ++i)
            riga(true, 2, i, esperti[i], false);
        // Non-expert tuning has just two entries, MP_Lavoro and MP_Pompata.
        riga(false, 2, 0, "MP_Lavoro", false);
        riga(false, 2, 1, "MP_Pompata", false);
        riga(true, 3, 0, "T_Giri_Single", false);
        riga(true, 3, 1, "T_TPS_Single", false);
        riga(true, 3, 2, "T_Lambda_Single", false);
        riga(true, 3, 3, "T_Parametri", false);
        riga(true, 3, 4, "IniTaratura", true);
        for (int i = 0; i < utilita.size(); ++i)
            riga(true, 4, i, utilita[i], false);
        riga(true, 4, 10, "Password", true);
    }

    void vociAprono()
    {
        QFETCH(bool, esperto);
        QFETCH(int, gruppo);
        QFETCH(int, voce);
        QFETCH(QString, nome);
        QFETCH(bool, sopra);

        ProvaShell p;
        RegistroFinte(p.app, NomiTuttiISchermi());
        p.app.ecu.TpsPresente = true;
        p.app.link.ModoEsperto = esperto;
        // Starting both calibration steps at -1 lets the IniTaratura row see them reset to 0 when
        // it opens.
        p.app.taratura.PassoTaratura = -1;
        p.app.taratura.SottoPassoGiri = -1;
        MainLambda *m = p.menu();
        QTest::mouseClick(m->Funzione(gruppo), Qt::LeftButton);
        // The caption is read before the click, because for replacing screens m is unloaded with
        // the menu.
        const QString caption = m->Opzioni(voce)->text();
        QTest::mouseClick(m->Opzioni(voce), Qt::LeftButton);

        Schermata *s = p.app.schermate.trova(nome);
        QVERIFY(s);
        QCOMPARE(p.app.schermate.nomeAttiva(), nome);
        QVERIFY(s->isVisible());
        if (sopra) {
            QCOMPARE(p.menu(), m);
            QVERIFY(!m->isEnabled());
            if (nome == "IniTaratura") {
                QCOMPARE(p.app.taratura.PassoTaratura, qint16(0));
                QCOMPARE(p.app.taratura.SottoPassoGiri, qint16(0));
                QVERIFY(p.app.taratura.IniTaraturaAperta);
            }
            // The over-menu screen is unloaded and RiabilitoMenu is then called, after which the
            // menu is enabled and active again.
            s->scarica();
            RiabilitoMenu(p.app);
            QVERIFY(m->isEnabled());
            QCOMPARE(p.app.schermate.nomeAttiva(), QString("MainLambda"));
            return;
        }
        // From here on m belongs to an unloaded menu and is not used.
        QVERIFY(!p.app.schermate.caricata("MainLambda"));

        // Closing the screen brings the menu back with the same group open.
        TornoAlMenu(p.app, s);
        QVERIFY(!p.app.schermate.caricata(nome));
        MainLambda *nuovo = p.menu();
        QVERIFY(nuovo);
        QCOMPARE(p.app.schermate.nomeAttiva(), QString("MainLambda"));
        QVERIFY(nuovo->isVisible());
        QVERIFY(nuovo->BoxMenu()->isVisible());
        QCOMPARE(p.app.link.FunzioneAttiva, qint16(gruppo));
        QCOMPARE(nuovo->Funzione(gruppo)->figura(), PulsanteGrafico::Premuto);
        // The same caption proves the group's list was rebuilt on return.
        QCOMPARE(nuovo->Opzioni(voce)->text(), caption);
    }

    void voceSenzaSchermataNonApreNulla()
    {
        // No fakes are registered here, so ProgSW has no screen to load.
        ProvaShell p;
        MainLambda *m = p.menu();
        QTest::mouseClick(m->Funzione(0), Qt::LeftButton);
        QVERIFY(m->Opzioni(0)->isEnabled());
        QTest::mouseClick(m->Opzioni(0), Qt::LeftButton);
        QCOMPARE(p.menu(), m);
        QVERIFY(m->isEnabled());
        // Only the menu itself is loaded after the click.
        QCOMPARE(p.app.schermate.caricate().size(), 1);
    }

    void logoApreInforSopraIlMenu()
    {
        ProvaShell p;
        MainLambda *m = p.menu();
        // Clicking the logo opens Infor over the menu and disables the menu.
        QTest::mouseClick(m->Logo(), Qt::LeftButton);
        QVERIFY(p.app.schermate.caricata("Infor"));
        QCOMPARE(p.app.schermate.nomeAttiva(), QString("Infor"));
        QVERIFY(!m->isEnabled());
        // A refresh from the link while the about box is open leaves the menu disabled.
        ScrivoMenuPrincipale(p.app);
        QVERIFY(!m->isEnabled());
    }

    void disposizione()
    {
        ProvaShell p;
        MainLambda *m = p.menu();
        // Retried, since the MDI area sizes the menu only after its layout events run.
        QTRY_COMPARE(m->size(), p.finestra->area()->viewport()->size());
        const int w = m->width(), h = m->height();
        // Function buttons: the whole width in five equal parts, along the bottom.
        QCOMPARE(m->Funzione(0)->x(), 0);
        for (int i = 0; i < 5; ++i) {
            // Fifths within a pixel, to allow for rounding: a width of 1000 gives 200 per button.
            QVERIFY(qAbs(m->Funzione(i)->width() - w / 5) <= 1);
            // The bottom margin is a tenth of a button height: with h 700 and a button 40 high, y
            // is 656.
            QCOMPARE(m->Funzione(i)->y(), qRound(h - 1.1 * m->Funzione(i)->height()));
            if (i > 0)
                QCOMPARE(m->Funzione(i)->x(), m->Funzione(i - 1)->geometry().right() + 1);
        }
        QCOMPARE(m->Funzione(4)->geometry().right(), w - 1);
        // The exit button stands centred on them; the sub-menu reaches down to them.
        const QRect u = m->Uscita()->geometry();
        QVERIFY(qAbs(u.center().x() - w / 2) <= 1);
        QCOMPARE(u.bottom() + 1, m->Funzione(0)->y());
        QCOMPARE(m->BoxMenu()->geometry().bottom() + 1, m->Funzione(0)->y());
        // Entries stacked upwards, entry 0 lowest, each 1.05 heights above the one below.
        for (int i = 1; i < MainLambda::NumeroVoci; ++i) {
            const int passo = m->Opzioni(i - 1)->y() - m->Opzioni(i)->y();
            // With entries 30 high the step is 31.5, so a rounded step of 31 or 32 passes.
            QVERIFY(qAbs(passo - 1.05 * m->Opzioni(i)->height()) <= 1);
        }
        QVERIFY(m->Opzioni(0)->geometry().bottom() < m->BoxMenu()->height());
        // Entry 13, checked here as the top of the stack, still starts inside the box.
        QVERIFY(m->Opzioni(13)->y() >= 0);
        // The logo above the exit button from its left edge; the version under the logo's right half.
        const QRect l = m->Logo()->geometry();
        QCOMPARE(l.x(), u.x());
        QVERIFY(l.bottom() < u.y());
        QVERIFY(m->Logo()->isVisible());
        const QRect v = m->Versione()->geometry();
        QCOMPARE(v.right(), l.right());
        QVERIFY(v.x() <= l.center().x() + 1);
        QVERIFY(v.y() > l.bottom());

        // The menu follows the main window's size.
        p.finestra->resize(900, 700);
        QTRY_COMPARE(m->size(), p.finestra->area()->viewport()->size());
        QCOMPARE(m->Funzione(4)->geometry().right(), m->width() - 1);
    }

    void coloriDelFuoco()
    {
        ProvaShell p;
        MainLambda *m = p.menu();
        QTest::mouseClick(m->Funzione(4), Qt::LeftButton);
        const QColor rosso(255, 0, 0), grigio(192, 192, 192);
        // The focus colour is read from the Button role of each entry's palette.
        auto colore = [m](int i) { return m->Opzioni(i)->palette().color(QPalette::Button); };

        // Hovering an entry gives it focus, retried until the move has been processed.
        QTest::mouseMove(m->Opzioni(3));
        QTRY_VERIFY(m->Opzioni(3)->hasFocus());
        QCOMPARE(colore(3), rosso);
        for (int i : {0, 1, 2, 4})
            QCOMPARE(colore(i), grigio);

        // Focus moved by Tab recolours in the same way: only the focused entry is red.
        m->Opzioni(1)->setFocus(Qt::TabFocusReason);
        QCOMPARE(colore(1), rosso);
        QCOMPARE(colore(3), grigio);
        // Focus on a function button leaves every entry grey.
        m->Funzione(0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(colore(1), grigio);
    }
};

// QTEST_MAIN creates the application object that these widget tests need and runs every private
// slot as a test.
QTEST_MAIN(TestMainLambda)
#include "tst_mainlambda.moc"
