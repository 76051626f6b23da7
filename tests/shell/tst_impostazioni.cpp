// The language and serial-port dialogs: what they show, what they write to the
// settings file, the port reopened, and the way back to the main menu.

#include "Pty.h"
#include "Istantanea.h"
#include "ProvaShell.h"
#include "core/MarcaFuoco.h"
#include "platform/PrivateProfile.h"
#include "platform/SerialControl.h"
#include "shell/Comunicazione.h"
#include "shell/PulsanteGrafico.h"
#include "shell/SceltaLingua.h"

#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {
QByteArray Impostazione(const ProvaShell &p, const char *sezione, const char *chiave)
{
    return PrivateProfile::getString(p.app.fileImpostazioni(), sezione, chiave, "<none>");
}

// Opens the language dialog (utilities entry 9) or the serial-port dialog (entry 8) as the user does.
template <class T> T *AproDalMenu(ProvaShell &p, int voce)
{
    ProvaShell::tasto(p.menu(), Qt::Key_F5);
    ProvaShell::tasto(p.menu(), Qt::Key_F1 + voce, Qt::ShiftModifier);
    return p.schermata<T>(voce == 9 ? "SceltaLingua" : "Comunicazione");
}

// Either dialog (utilities entry 8 or 9), once it shows; null when it does not.
Schermata *AproDialogo(ProvaShell &p, int voce)
{
    Schermata *s = voce == 8 ? static_cast<Schermata *>(AproDalMenu<Comunicazione>(p, voce))
                             : AproDalMenu<SceltaLingua>(p, voce);
    return s && QTest::qWaitFor([s] { return s->isVisible(); }) ? s : nullptr;
}

// The buttons of a system question box, as the main menu's quit question has them.
QStringList SiNo()
{
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
}

// The wheel turned down by 'scatti' notches with the pointer over the middle
// of a control, delivered as the window system's are (the focus given as the
// controls' policies say, the turn passed on to the parents).
void GiroRotella(QWidget *w, int scatti)
{
    for (int i = 0; i < scatti; ++i) {
        const QPointF centro = QRectF(w->rect()).center();
        QWheelEvent e(centro, w->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(w, &e);
    }
}

// The settings file made read-only (whoever runs the program, root too), or
// a link to a copy of it in `altrove`; answers the file that now holds them.
QString ImpostazioniBloccate(ProvaShell &p, const QString &cosa, const QTemporaryDir &altrove)
{
    const QString ini = p.app.fileImpostazioni();
    if (cosa == "read-only") {
        if (!QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
            return {};
        return ini;
    }
    const QString copia = altrove.filePath("VORNTELLAN.INI");
    if (!QFile::rename(ini, copia) || !QFile::link(copia, ini))
        return {};
    return copia;
}

// The box that says the settings could not be saved, the settings file
// being `cosa` ("read-only" or "link").
QString NonSalvate(const ProvaShell &p, const QString &cosa)
{
    // The reason in the program's language (Italian once the language was changed).
    return p.testo("SEGNALAZIONI", "IMPOSTAZIONI_NON_SALVATE") + u'\n'
           + p.testo("MOTIVI", cosa == "read-only" ? "SOLA_LETTURA_NON_SCRITTO" : "COLLEGAMENTO_NON_SCRITTO")
                 .arg(p.app.fileImpostazioni());
}

QByteArray Leggo(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Voci(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}
}

class TestImpostazioni : public QObject {
    Q_OBJECT
private slots:
    void linguaAttualePreselezionata()
    {
        ProvaShell p;
        auto *s = AproDalMenu<SceltaLingua>(p, 9);
        QVERIFY(s);
        QVERIFY(!p.app.schermate.caricata("MainLambda"));
        QCOMPARE(Voci(s->ElencoLingue()), (QStringList{"ENGLISH.LNG", "ITALIANO.LNG"}));
        QCOMPARE(s->ElencoLingue()->currentItem()->text(), QString("ENGLISH.LNG"));
        QVERIFY(s->ElencoLingue()->currentItem()->isSelected());
        QCOMPARE(p.finestra->windowTitle(), p.testo("SceltaLingua", "CAPTION"));
        QCOMPARE(s->LabLingua()->text(), p.testo("SceltaLingua", "LABLINGUA.0"));
        QCOMPARE(s->Scegli()->text(), p.testo("TASTI", "SCEGLI"));
        QCOMPARE(s->Esci()->text(), p.testo("TASTI", "ESCI"));

        // Choosing it again writes the file and shows no message.
        RisponditoreMessaggi risposte;
        ProvaShell::tasto(s, Qt::Key_F2);
        QVERIFY(risposte.testi.isEmpty());
        QCOMPARE(Impostazione(p, "IMPOSTAZIONI", "Lingua"), QByteArray("ENGLISH"));
        QVERIFY(!p.app.schermate.caricata("SceltaLingua"));
        QVERIFY(p.menu());
    }

    void altraLinguaRicaptionaIlMenu()
    {
        ProvaShell p;
        auto *s = AproDalMenu<SceltaLingua>(p, 9);
        QVERIFY(s);
        const QString messaggio = p.testo("SceltaLingua", "SEGNALAZIONE.0");
        const QString titolo = p.testo("SEGNALAZIONI", "TITOLO_1");
        const QString inglese = p.testo("MainLambda", "FUNZIONE.0");

        QTest::mouseClick(s->ElencoLingue()->viewport(), Qt::LeftButton, {},
                          s->ElencoLingue()->visualItemRect(s->ElencoLingue()->item(1)).center());
        QCOMPARE(s->ElencoLingue()->selectedItems().value(0)->text(), QString("ITALIANO.LNG"));
        RisponditoreMessaggi risposte;
        QTest::mouseClick(s->Scegli(), Qt::LeftButton);

        // The notice came in the language being left.
        QCOMPARE(risposte.testi, QStringList{messaggio});
        QCOMPARE(risposte.titoli, QStringList{titolo});
        QCOMPARE(p.app.NomeLingua, QString("ITALIANO"));
        QCOMPARE(Impostazione(p, "IMPOSTAZIONI", "Lingua"), QByteArray("ITALIANO"));

        // The menu is back, in Italian, with the utilities group open.
        MainLambda *m = p.menu();
        QVERIFY(m);
        const QString italiano = p.testo("MainLambda", "FUNZIONE.0");
        QVERIFY(italiano != inglese);
        QCOMPARE(m->Funzione(0)->text(), italiano);
        QCOMPARE(m->Opzioni(9)->text(), p.testo("MainLambda", "UTILITA.9"));
        QCOMPARE(p.finestra->windowTitle(), p.testo("VORNTELLAN", "CAPTION"));
        QVERIFY(m->BoxMenu()->isVisible());
    }

    // The system's own boxes speak the program's language: from the start
    // and after a change in the language dialog.
    void boxDiSistemaNellaLingua()
    {
        const QStringList inglese{"&Yes", "&No"}, italiano{"&S\u00ec", "&No"};
        ProvaShell p("[IMPOSTAZIONI]\r\nLingua=ITALIANO\r\n" + IniSenzaPorta());
        QCOMPARE(p.app.NomeLingua, QString("ITALIANO"));
        QCOMPARE(SiNo(), italiano);
        for (const auto &[riga, atteso] : {std::pair{0, inglese}, std::pair{1, italiano}}) {
            auto *s = AproDalMenu<SceltaLingua>(p, 9);
            QVERIFY(s);
            s->ElencoLingue()->setCurrentRow(riga);
            RisponditoreMessaggi risposte;
            QTest::mouseClick(s->Scegli(), Qt::LeftButton);
            QVERIFY(p.menu());
            QCOMPARE(SiNo(), atteso);
        }
    }

    void esciNonScriveNulla()
    {
        ProvaShell p;
        auto *s = AproDalMenu<SceltaLingua>(p, 9);
        s->ElencoLingue()->setCurrentRow(1);
        ProvaShell::tasto(s, Qt::Key_Escape);
        QVERIFY(!p.app.schermate.caricata("SceltaLingua"));
        QCOMPARE(Impostazione(p, "IMPOSTAZIONI", "Lingua"), QByteArray("<none>"));
        QCOMPARE(p.app.NomeLingua, QString("ENGLISH"));
        QVERIFY(p.menu());
    }

    // A settings file that cannot be written (read-only, a link) is left as
    // it is: the language chosen holds for the rest of the run, and a box
    // says that the settings could not be saved, naming the file.
    void linguaNonSalvata_data()
    {
        QTest::addColumn<QString>("cosa");
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("a link") << "link";
    }

    void linguaNonSalvata()
    {
        QFETCH(QString, cosa);
        ProvaShell p;
        QTemporaryDir altrove;
        const QString file = ImpostazioniBloccate(p, cosa, altrove);
        QVERIFY(!file.isEmpty());
        const QByteArray prima = Leggo(file);
        auto *s = AproDalMenu<SceltaLingua>(p, 9);
        QVERIFY(s);
        s->ElencoLingue()->setCurrentRow(1);
        RisponditoreMessaggi risposte;
        ProvaShell::tasto(s, Qt::Key_F2);
        QVERIFY(p.menu());

        QCOMPARE(risposte.testi.size(), 2);
        QCOMPARE(risposte.testi[1], NonSalvate(p, cosa));
        QVERIFY2(!risposte.testi[1].contains(" is "), qPrintable(risposte.testi[1]));
        QCOMPARE(p.app.NomeLingua, QString("ITALIANO"));
        QCOMPARE(Impostazione(p, "IMPOSTAZIONI", "Lingua"), QByteArray("ITALIANO"));
        QCOMPARE(Leggo(file), prima);
        QCOMPARE(QFileInfo(p.app.fileImpostazioni()).isSymLink(), cosa == "link");
        QCOMPARE(p.menu()->Funzione(0)->text(), p.testo("MainLambda", "FUNZIONE.0"));
        QCOMPARE(p.testo("SEGNALAZIONI", "TITOLO_2"), QString("Errore porta seriale"));
    }

    void nessunFileDiLingua()
    {
        ProvaShell p(IniSenzaPorta(), DatiVersione::delProgramma(), false);
        p.dir.scrivi("README.TXT", "x");
        auto *s = qobject_cast<SceltaLingua *>(p.app.schermate.apri("SceltaLingua"));
        QVERIFY(s);
        QCOMPARE(s->ElencoLingue()->count(), 0);
        // Choosing with nothing listed only beeps: nothing written, the dialog stays.
        ProvaShell::tasto(s, Qt::Key_F2);
        QVERIFY(p.app.schermate.caricata("SceltaLingua"));
        QVERIFY(s->ElencoLingue()->hasFocus());
        QCOMPARE(Impostazione(p, "IMPOSTAZIONI", "Lingua"), QByteArray("<none>"));
    }

    void linguaSenzaFileNonPreselezionata()
    {
        ProvaShell p;
        p.dir.scrivi("deutsch.lng", "[VORNTELLAN]\r\nCAPTION=x\r\n");
        p.app.NomeLingua = "FRANCAIS";
        auto *s = qobject_cast<SceltaLingua *>(p.app.schermate.apri("SceltaLingua"));
        QCOMPARE(Voci(s->ElencoLingue()), (QStringList{"deutsch.lng", "ENGLISH.LNG", "ITALIANO.LNG"}));
        QVERIFY(s->ElencoLingue()->selectedItems().isEmpty());
        // A name is written as listed, letter case kept.
        s->ElencoLingue()->setCurrentRow(0);
        RisponditoreMessaggi risposte;
        QTest::mouseClick(s->Scegli(), Qt::LeftButton);
        QCOMPARE(risposte.testi.size(), 1);
        QCOMPARE(Impostazione(p, "IMPOSTAZIONI", "Lingua"), QByteArray("deutsch"));
        QCOMPARE(p.app.NomeLingua, QString("deutsch"));
    }

    void portaPreselezionata_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("velocita");
        QTest::newRow("defaults") << QByteArray() << "COM1" << "9600";
        QTest::newRow("COM3 19200") << QByteArray("[SERIALE]\r\nPorta=COM3\r\nBaudRate=19200\r\n") << "COM3" << "19200";
        QTest::newRow("COM10 4800") << QByteArray("[SERIALE]\r\nPorta=COM10\r\nBaudrate=4800\r\n") << "COM10"
                                    << "4800";
        QTest::newRow("out of range") << QByteArray("[SERIALE]\r\nPorta=COM12\r\nBaudRate=57600\r\n") << "COM1"
                                      << "9600";
    }

    void portaPreselezionata()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, porta);
        QFETCH(QString, velocita);
        ProvaShell p(IniSenzaPorta() + ini);
        auto *c = AproDalMenu<Comunicazione>(p, 8);
        QVERIFY(c);
        QCOMPARE(c->Seriali()->count(), 10);
        QCOMPARE(c->Seriali()->itemText(9), QString("COM10"));
        QCOMPARE(c->Baud()->count(), 4);
        QCOMPARE(c->Seriali()->currentText(), porta);
        QCOMPARE(c->Baud()->currentText(), velocita);
        const QString tip = p.testo("Comunicazione", "PARAMETRICOM.TOOLTIPTEXT");
        QCOMPARE(c->Seriali()->toolTip(), tip + " = COM1");
        QCOMPARE(c->Baud()->toolTip(), tip + " = 9600");
        QCOMPARE(c->Segnalazione()->text(), p.testo("Comunicazione", "SEGNALAZIONE.0"));
        QCOMPARE(c->LabCom(1)->text(), p.testo("Comunicazione", "LABCOM.1"));
        QCOMPARE(p.finestra->windowTitle(), p.testo("Comunicazione", "CAPTION"));
        QVERIFY(p.app.chiaviMancanti.isEmpty());
    }

    void salvaScriveERiapreLaPorta()
    {
        Pty pty;
        QString errore;
        QVERIFY2(pty.open(&errore), qPrintable(errore));
        ProvaShell p("[PORTE]\r\nCOM4=" + pty.slavePath().toLocal8Bit() + "\r\n");
        auto *c = AproDalMenu<Comunicazione>(p, 8);
        QVERIFY(c);
        QVERIFY(!p.app.Comunic().isOpen());
        c->Seriali()->setCurrentIndex(3);
        c->Baud()->setCurrentIndex(3);
        ProvaShell::tasto(c, Qt::Key_F2);

        QCOMPARE(Impostazione(p, "SERIALE", "Porta"), QByteArray("COM4"));
        QCOMPARE(Impostazione(p, "SERIALE", "BaudRate"), QByteArray("38400"));
        QVERIFY(p.dir.leggi("VORNTELLAN.INI").contains("Baudrate=38400"));
        QCOMPARE(p.app.ImpostazioniSeriale.NumeroPorta, qint16(4));
        QCOMPARE(p.app.ImpostazioniSeriale.Velocita, 38400);
        QVERIFY(p.app.Comunic().isOpen());
        QCOMPARE(p.app.Comunic().commPort(), 4);
        QCOMPARE(p.app.Comunic().settings(), QString("38400,N,8,1"));
        QVERIFY(!p.app.schermate.caricata("Comunicazione"));
        QVERIFY(p.menu());

        // The port opened is the terminal the settings name.
        QSignalSpy arrivati(&pty, &Pty::received);
        QVERIFY(p.app.Comunic().output("\x02\x85"));
        QTRY_VERIFY(!arrivati.isEmpty());

        // Saving again with the choices unchanged writes both keys and reopens the port.
        p.dir.scrivi("VORNTELLAN.INI", "[PORTE]\r\nCOM4=" + pty.slavePath().toLocal8Bit() + "\r\n[SERIALE]\r\n"
                                       "Porta=COM4\r\nBaudRate=38400\r\n");
        c = AproDalMenu<Comunicazione>(p, 8);
        QVERIFY(c);
        QTest::mouseClick(c->Salva(), Qt::LeftButton);
        QVERIFY(p.dir.leggi("VORNTELLAN.INI").contains("Porta=COM4"));
        QVERIFY(p.app.Comunic().isOpen());
        arrivati.clear();
        QVERIFY(p.app.Comunic().output("\x03"));
        QTRY_VERIFY(!arrivati.isEmpty());
    }

    // A settings file that cannot be written: Save says so, naming the file,
    // and the port opens with the choice all the same; reopened, the dialog
    // shows it. The file stays as it was.
    void comunicazioneNonSalvata_data() { linguaNonSalvata_data(); }

    void comunicazioneNonSalvata()
    {
        QFETCH(QString, cosa);
        Pty pty;
        QString errore;
        QVERIFY2(pty.open(&errore), qPrintable(errore));
        ProvaShell p("[PORTE]\r\nCOM4=" + pty.slavePath().toLocal8Bit() + "\r\n[SERIALE]\r\nPorta=COM1\r\n");
        QTemporaryDir altrove;
        const QString file = ImpostazioniBloccate(p, cosa, altrove);
        QVERIFY(!file.isEmpty());
        const QByteArray prima = Leggo(file);
        auto *c = AproDalMenu<Comunicazione>(p, 8);
        QVERIFY(c);
        c->Seriali()->setCurrentIndex(3);
        c->Baud()->setCurrentIndex(c->Baud()->findText("19200"));
        bool foto = true;
        RisponditoreMessaggi risposte(0, [&](MsgBox1 *box) {
            foto = SalvoIstantanea(box, "Impostazioni-non-salvate-" + cosa);
        });
        ProvaShell::tasto(c, Qt::Key_F2);
        QVERIFY(p.menu());
        QVERIFY(foto);

        QCOMPARE(risposte.testi, QStringList{NonSalvate(p, cosa)});
        QCOMPARE(Leggo(file), prima);
        QCOMPARE(p.app.ImpostazioniSeriale.NumeroPorta, qint16(4));
        QCOMPARE(p.app.ImpostazioniSeriale.Velocita, 19200);
        QVERIFY(p.app.Comunic().isOpen());
        QCOMPARE(p.app.Comunic().settings(), QString("19200,N,8,1"));
        QSignalSpy arrivati(&pty, &Pty::received);
        QVERIFY(p.app.Comunic().output("\x02\x85"));
        QTRY_VERIFY(!arrivati.isEmpty());

        c = AproDalMenu<Comunicazione>(p, 8);
        QVERIFY(c);
        QCOMPARE(c->Seriali()->currentText(), QString("COM4"));
        QCOMPARE(c->Baud()->currentText(), QString("19200"));
        ProvaShell::tasto(c, Qt::Key_Escape);
        QVERIFY(p.menu());
    }

    void portaCheNonSiApre()
    {
        ProvaShell p("[PORTE]\r\nCOM5=/nonexistent/vorntellan-tty5\r\n");
        auto *c = AproDalMenu<Comunicazione>(p, 8);
        QVERIFY(c);
        c->Seriali()->setCurrentIndex(4);
        QString titolo;
        RispondiModale([&](QWidget *w) {
            auto *mb = qobject_cast<QMessageBox *>(w);
            QVERIFY(mb);
            titolo = mb->windowTitle();
            PremiPulsanteMessaggio(w);
        });
        QTest::mouseClick(c->Salva(), Qt::LeftButton);
        QCOMPARE(titolo, p.testo("SEGNALAZIONI", "TITOLO_2"));
        QVERIFY(!p.app.Comunic().isOpen());
        // The dialog closes all the same; the new settings stay in the file.
        QVERIFY(!p.app.schermate.caricata("Comunicazione"));
        QVERIFY(p.menu());
        QCOMPARE(Impostazione(p, "SERIALE", "Porta"), QByteArray("COM5"));
        QCOMPARE(Impostazione(p, "SERIALE", "BaudRate"), QByteArray("9600"));
    }

    void senzaSceltaNonSalva_data()
    {
        QTest::addColumn<bool>("portaVuota");
        QTest::addColumn<bool>("velocitaVuota");
        QTest::newRow("no port") << true << false;
        QTest::newRow("no speed") << false << true;
        QTest::newRow("neither") << true << true;
    }

    void senzaSceltaNonSalva()
    {
        QFETCH(bool, portaVuota);
        QFETCH(bool, velocitaVuota);
        ProvaShell p;
        auto *c = AproDalMenu<Comunicazione>(p, 8);
        if (portaVuota)
            c->Seriali()->setCurrentIndex(-1);
        if (velocitaVuota)
            c->Baud()->setCurrentIndex(-1);
        ProvaShell::tasto(c, Qt::Key_F2);
        QComboBox *rossa = portaVuota ? c->Seriali() : c->Baud();
        QComboBox *altra = portaVuota ? c->Baud() : c->Seriali();
        QCOMPARE(rossa->palette().color(QPalette::Button), QColor(255, 0, 0));
        QVERIFY(altra->palette().color(QPalette::Button) != QColor(255, 0, 0));
        QVERIFY(rossa->hasFocus());
        QVERIFY(p.app.schermate.caricata("Comunicazione"));
        QCOMPARE(Impostazione(p, "SERIALE", "Porta"), QByteArray("<none>"));
        QCOMPARE(Impostazione(p, "SERIALE", "Baudrate"), QByteArray("<none>"));

        // Esc leaves without writing.
        ProvaShell::tasto(c, Qt::Key_Escape);
        QVERIFY(!p.app.schermate.caricata("Comunicazione"));
        QCOMPARE(Impostazione(p, "SERIALE", "Porta"), QByteArray("<none>"));
    }

    // Enter presses the button that has the focus (Tab took it there): the
    // dialog does what a click on it does.
    void invioSulTastoConIlFuoco_data()
    {
        QTest::addColumn<int>("voce"); // utilities entry: 8 serial port, 9 language
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QByteArray>("chiave"); // "section/key" the dialog writes
        QTest::addColumn<QByteArray>("valore"); // what it holds afterwards
        QTest::newRow("serial port, Save") << 8 << "Salva" << int(Qt::Key_Return) << QByteArray("SERIALE/Baudrate")
                                           << QByteArray("9600");
        QTest::newRow("serial port, Exit") << 8 << "Esci" << int(Qt::Key_Enter) << QByteArray("SERIALE/Baudrate")
                                           << QByteArray("<none>");
        QTest::newRow("language, Choose") << 9 << "Scegli" << int(Qt::Key_Enter)
                                          << QByteArray("IMPOSTAZIONI/Lingua") << QByteArray("ENGLISH");
        QTest::newRow("language, Exit") << 9 << "Esci" << int(Qt::Key_Return) << QByteArray("IMPOSTAZIONI/Lingua")
                                        << QByteArray("<none>");
    }

    void invioSulTastoConIlFuoco()
    {
        QFETCH(int, voce);
        QFETCH(QString, pulsante);
        QFETCH(int, tasto);
        QFETCH(QByteArray, chiave);
        QFETCH(QByteArray, valore);
        ProvaShell p;
        Schermata *s = AproDialogo(p, voce);
        QVERIFY(s);
        // The port of these settings cannot be opened: the system's box says
        // so, and Enter on its focused button answers it too.
        bool erroreVisto = false;
        if (pulsante == "Salva")
            RispondiModale([&erroreVisto](QWidget *w) {
                erroreVisto = qobject_cast<QMessageBox *>(w);
                QTRY_VERIFY(QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()));
                QVERIFY(qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
        auto *b = s->findChild<QPushButton *>(pulsante);
        QVERIFY(b);
        b->setFocus(Qt::TabFocusReason);
        QVERIFY(b->hasFocus());
        ProvaShell::tasto(s, tasto, tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QTRY_VERIFY(!p.app.schermate.caricata(s->nome()));
        QVERIFY(p.menu());
        QCOMPARE(erroreVisto, pulsante == "Salva");
        const QList<QByteArray> sk = chiave.split('/');
        QCOMPARE(Impostazione(p, sk[0].constData(), sk[1].constData()), valore);
    }

    // The wheel turned over a list that has not the focus leaves its choice
    // alone (two turns down would take 9600 to 38400); once the list has the
    // focus, the wheel moves it.
    void rotellaSoloConFuoco_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("altra");
        QTest::newRow("speed, the port list focused") << "Baud" << "Seriali";
        QTest::newRow("port, the speed list focused") << "Seriali" << "Baud";
        QTest::newRow("port, Save focused") << "Seriali" << "Salva";
    }

    void rotellaSoloConFuoco()
    {
        QFETCH(QString, lista);
        QFETCH(QString, altra);
        ProvaShell p;
        auto *c = AproDalMenu<Comunicazione>(p, 8);
        QVERIFY(c);
        QTRY_VERIFY(c->isVisible());
        auto *l = c->findChild<QComboBox *>(lista);
        QVERIFY(l);
        const int prima = l->currentIndex();
        QCOMPARE(l->currentText(), lista == "Baud" ? QString("9600") : QString("COM1"));
        c->findChild<QWidget *>(altra)->setFocus(Qt::TabFocusReason);
        GiroRotella(l, 2);
        QCOMPARE(l->currentIndex(), prima);
        QVERIFY(!l->hasFocus());
        l->setFocus(Qt::TabFocusReason);
        GiroRotella(l, 2);
        QCOMPARE(l->currentIndex(), prima + 2);
    }

    // The language list: the wheel over it scrolls it at most, and leaves
    // the language chosen and the focus where they are.
    void rotellaSullElencoLingue()
    {
        ProvaShell p;
        auto *s = AproDalMenu<SceltaLingua>(p, 9);
        QVERIFY(s);
        QTRY_VERIFY(s->isVisible());
        s->Scegli()->setFocus(Qt::TabFocusReason);
        GiroRotella(s->ElencoLingue()->viewport(), 2);
        QCOMPARE(s->ElencoLingue()->selectedItems().value(0)->text(), QString("ENGLISH.LNG"));
        QVERIFY(s->Scegli()->hasFocus());
    }

    // A focused list shows it, as a focused field does: a blue frame round
    // it, over its own colours (a red mark of Save stays visible inside), and
    // only while it has the focus. Both dialogs open with the focus on a list.
    void fuocoSulleListeSiVede_data()
    {
        QTest::addColumn<int>("voce"); // utilities entry: 8 serial port, 9 language
        QTest::addColumn<QStringList>("liste"); // in tab order, the first focused at opening
        QTest::newRow("serial port") << 8 << QStringList{"Seriali", "Baud"};
        QTest::newRow("language") << 9 << QStringList{"ElencoLingue"};
    }

    void fuocoSulleListeSiVede()
    {
        QFETCH(int, voce);
        QFETCH(QStringList, liste);
        ProvaShell p;
        Schermata *s = AproDialogo(p, voce);
        QVERIFY(s);
        const auto lista = [&](int i) { return s->findChild<QWidget *>(liste[i]); };
        // The frame as drawn: the list's edges in the mark's colour, its
        // middle not.
        const auto cornice = [](QWidget *w) {
            const QImage im = w->grab().toImage();
            const QColor blu = MarcaFuoco::colore();
            const int x = im.width() / 2, y = im.height() / 2;
            return QColor(im.pixel(0, y)) == blu && QColor(im.pixel(im.width() - 1, y)) == blu
                   && QColor(im.pixel(x, 0)) == blu && QColor(im.pixel(x, im.height() - 1)) == blu
                   && QColor(im.pixel(x, y)) != blu;
        };
        QTRY_VERIFY(lista(0)->hasFocus());
        QVERIFY(MarcaFuoco::marcato(lista(0)));
        QVERIFY(cornice(lista(0)));
        QVERIFY(SalvoIstantanea(p.finestra, QString("Fuoco-lista-%1").arg(s->nome())));

        // Tab along: the mark goes with the focus, and leaves every list
        // once a button has it.
        for (int i = 0; i < liste.size(); ++i) {
            QVERIFY(lista(i)->hasFocus());
            QVERIFY(cornice(lista(i)));
            for (int j = 0; j < liste.size(); ++j)
                QCOMPARE(MarcaFuoco::marcato(lista(j)), i == j);
            ProvaShell::tasto(s, Qt::Key_Tab);
        }
        QVERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
        for (int j = 0; j < liste.size(); ++j) {
            QVERIFY(!MarcaFuoco::marcato(lista(j)));
            QVERIFY(!cornice(lista(j)));
        }
        if (voce != 8)
            return;

        // Save with no port: the list turns red and takes the focus; the
        // frame shows round the red.
        auto *c = qobject_cast<Comunicazione *>(s);
        c->Seriali()->setCurrentIndex(-1);
        ProvaShell::tasto(c, Qt::Key_F2);
        QVERIFY(c->Seriali()->hasFocus());
        QVERIFY(cornice(c->Seriali()));
        QCOMPARE(c->Seriali()->palette().color(QPalette::Button), QColor(255, 0, 0));
        QVERIFY(SalvoIstantanea(p.finestra, "Fuoco-lista-rossa-Comunicazione"));
    }

    void disposizioneDeiTasti()
    {
        ProvaShell p;
        auto *c = AproDalMenu<Comunicazione>(p, 8);
        QTRY_VERIFY(c->isVisible());
        const int h = c->Esci()->height();
        QCOMPARE(c->Esci()->y(), qRound(c->height() - 1.2 * h));
        QVERIFY(qAbs(c->Esci()->geometry().center().x() - c->width() / 2) <= 1);
        QCOMPARE(c->Salva()->y(), c->Esci()->y());
        QCOMPARE(c->Salva()->x(), qRound(c->Esci()->x() + 1.2 * c->Esci()->width()));
        QCOMPARE(c->Segnalazione()->y(), qRound(c->Salva()->y() - c->Segnalazione()->height() - 0.2 * h));
        QCOMPARE(c->Segnalazione()->width(), c->width() - 3 * c->Segnalazione()->x());
    }
};

QTEST_MAIN(TestImpostazioni)
#include "tst_impostazioni.moc"
