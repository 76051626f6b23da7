// Every screen the menus open answers its keys at once: opened by the menu's
// own keys, it has the keyboard without a click, and Esc does what the screen
// says (it closes and the menu is back with the keys, or it does nothing);
// Enter on its exit button, once the button has the focus, does the same.
// The same after the boxes a screen raises, after the recording data sheet,
// and on the calibration screens that the ECU's statuses open. Enter presses
// the focused button of the menu and of the wizard's first box too.

#include "BancoTastiera.h"
#include "Istantanea.h"
#include "TastoAllaFinestra.h"
#include "calibration/IniTaratura.h"
#include "livedata/SchermataLive.h"
#include "shell/PulsanteGrafico.h"

#include "core/MarcaFuoco.h"
#include "core/VORNTellan.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>

#include <functional>

namespace {

QString Dove()
{
    QWidget *f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("no control has the focus, active window: %1")
            .arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"));
    QString s = QStringLiteral("focus on %1 \"%2\"").arg(QLatin1String(f->metaObject()->className()), f->objectName());
    for (QWidget *p = f->parentWidget(); p; p = p->parentWidget())
        if (auto *sc = qobject_cast<Schermata *>(p))
            return s + QStringLiteral(" in ") + sc->nome();
    return s;
}

// One row per entry of the menus that `scelta` takes: its index in kVociMenu.
void RigheVoci(const std::function<bool(const VoceMenu &)> &scelta)
{
    QTest::addColumn<int>("voce");
    for (const VoceMenu &r : kVociMenu)
        if (scelta(r))
            QTest::newRow(r.nome) << int(&r - kVociMenu);
}

// The entry's screen opened by the menu's keys, ready and with the keys;
// null when it never is.
Schermata *ApertaDaiTasti(BancoTastiera &t, const VoceMenu &r)
{
    if (!t.pronta() || !t.voceDaTastiera(r))
        return nullptr;
    Schermata *s = t.attendoPronta(QLatin1String(r.nome));
    return s && t.attendoChe([&] { return BancoTastiera::tastiA(s); }, 3000) ? s : nullptr;
}

// Esc typed into the window: the screen goes and the menu is back with the keys.
bool EscTornaAlMenu(BancoTastiera &t, const QString &nome)
{
    if (!QApplication::activeWindow())
        return false;
    TastoAllaFinestra(Qt::Key_Escape);
    return t.menuConITasti() && !t.app().schermate.caricata(nome);
}

} // namespace

class TstTastiera : public QObject {
    Q_OBJECT
private slots:
    void ogniSchermataDelMenu_data();
    void ogniSchermataDelMenu();
    void campoIniziale_data();
    void campoIniziale();
    void escDopoLaPortaPersa_data();
    void escDopoLaPortaPersa();
    void bandaDiSegnalazione_data();
    void bandaDiSegnalazione();
    void domandaDiUscitaGuidata();
    void invioDalMenuAlPrimoPasso();
    void passiDellaTaraturaGuidata();
    void schedaRegistrazione();
    void schedaSenzaCatalogo();
};

void TstTastiera::ogniSchermataDelMenu_data()
{
    // How the technician leaves each screen: Esc, or Enter on its exit button
    // (the Enter key and the keypad's Enter in turn, screen by screen).
    QTest::addColumn<bool>("invio");
    QTest::newRow("Esc") << false;
    QTest::newRow("Enter on the exit button") << true;
}

void TstTastiera::ogniSchermataDelMenu()
{
    QFETCH(bool, invio);
    BancoTastiera t;
    QVERIFY(t.pronta());
    // The single calibrations run once asked and end at 'A' 1.
    t.ecu().holdSingleCalibrations();
    QVERIFY(t.menuConITasti());

    for (const VoceMenu &r : kVociMenu) {
        const QString nome = QLatin1String(r.nome);
        // The last calibration is over as the ECU reports it (its closing
        // message answered), and the menu has the keys.
        QVERIFY2(t.attendoChe([&] {
            return t.app().ecu.DatiCentralina[0].Valori[1] == 0 && !QApplication::activeModalWidget()
                   && t.menuUsabile() && BancoTastiera::tastiA(t.menu());
        }), qPrintable(nome + QStringLiteral(": menu without the keys, ") + Dove()));
        QVERIFY2(t.voceDaTastiera(r), r.nome);
        Schermata *s = t.attendoPronta(nome);
        QStringList caricate;
        for (Schermata *c : t.app().schermate.caricate())
            caricate << c->nome() + (c->isEnabled() ? "" : " (disabled)");
        QVERIFY2(s, qPrintable(nome + QStringLiteral(" not ready; loaded: ") + caricate.join(", ")
                               + QStringLiteral("; pending: %1; boxes: ").arg(t.app().link.RichiestaInCorso)
                               + t.risposte.testi.join(" | ")));
        QVERIFY2(t.attendoChe([&] { return BancoTastiera::tastiA(t.app().schermate.trova(nome)); }, 3000),
                 qPrintable(nome + QStringLiteral(": ") + Dove()));
        QPointer<Schermata> vivo(s);

        if (invio) {
            const bool tastierino = (&r - kVociMenu) % 2;
            const int tasto = tastierino ? Qt::Key_Enter : Qt::Key_Return;
            const auto maiuscole = tastierino ? Qt::KeypadModifier : Qt::NoModifier;
            if (!r.uscita) {
                // No button takes the focus: Enter does nothing, Esc leaves.
                QVERIFY(BancoTastiera::tasto(tasto, maiuscole));
                QVERIFY2(vivo && BancoTastiera::tastiA(vivo), r.nome);
            } else {
                auto *uscita = s->findChild<QAbstractButton *>(QLatin1String(r.uscita));
                QVERIFY2(uscita && uscita->isVisible() && uscita->isEnabled(), r.nome);
                uscita->setFocus(Qt::TabFocusReason);
                QVERIFY2(uscita->hasFocus(), qPrintable(nome + QStringLiteral(": ") + Dove()));
                QVERIFY(BancoTastiera::tasto(tasto, maiuscole));
                QVERIFY2(t.menuConITasti() && !t.app().schermate.caricata(nome),
                         qPrintable(nome + QStringLiteral(" after Enter: ") + Dove()));
                continue;
            }
        }
        QVERIFY(BancoTastiera::tasto(Qt::Key_Escape));
        if (r.esc == VoceMenu::Esc::Menu) {
            QVERIFY2(t.menuConITasti() && !t.app().schermate.caricata(nome),
                     qPrintable(nome + QStringLiteral(" after Esc: ") + Dove()));
        } else {
            QVERIFY2(vivo && t.app().schermate.caricata(nome) && BancoTastiera::tastiA(vivo), r.nome);
            qobject_cast<SchermataLive *>(s)->Tasto(QStringLiteral("Esci"))->trigger();
            QVERIFY2(t.menuConITasti(), r.nome);
        }
    }
}

void TstTastiera::escDopoLaPortaPersa_data()
{
    RigheVoci([](const VoceMenu &r) { return r.esc == VoceMenu::Esc::Menu; });
}

// The adapter pulled out while a screen is open: Esc typed into the window
// (with what it queues run) still leaves it, and the menu has the keys.
void TstTastiera::escDopoLaPortaPersa()
{
    QFETCH(int, voce);
    const QString nome = QLatin1String(kVociMenu[voce].nome);
    BancoTastiera t;
    // A single calibration's screen stays on its calibration in progress
    // until the adapter goes, whatever the machine's pace.
    t.ecu().holdSingleCalibrations();
    QPointer<Schermata> s = ApertaDaiTasti(t, kVociMenu[voce]);
    QVERIFY2(s, qPrintable(Dove()));

    t.ecu().vanish();
    const QString detto = t.app().LeggoTestoLingua("VORNTELLAN", "PORTA_PERSA");
    QVERIFY(t.attendoChe([&] { return VORNTellan::TestoIntero(t.finestra->Segnalazione()) == detto; }));
    QVERIFY(s && t.app().schermate.caricata(nome));
    QVERIFY2(EscTornaAlMenu(t, nome), qPrintable(nome + QStringLiteral(" after Esc: ") + Dove()));
}

void TstTastiera::bandaDiSegnalazione_data()
{
    RigheVoci([](const VoceMenu &r) {
        for (const char *n : {"ProgSW", "ProgMappe", "ReadMappe", "CreaDiscoSW", "RipriDiscoSW", "CancelSW"})
            if (qstrcmp(r.nome, n) == 0)
                return true;
        return false;
    });
}

// A status text longer than its band, on each screen that has one: Tab
// typed into the window reaches the band, which keeps the keys (the screen's
// focus rule leaves it alone) and scrolls by them; Esc there leaves the
// screen, as everywhere on it.
void TstTastiera::bandaDiSegnalazione()
{
    QFETCH(int, voce);
    const QString nome = QLatin1String(kVociMenu[voce].nome);
    BancoTastiera t;
    QPointer<Schermata> s = ApertaDaiTasti(t, kVociMenu[voce]);
    QVERIFY2(s, qPrintable(Dove()));
    auto *banda = s->findChild<QScrollArea *>(QStringLiteral("AreaSegnalazione1"));
    QVERIFY(banda);
    auto *etichetta = qobject_cast<QLabel *>(banda->widget());
    QVERIFY(etichetta);
    QStringList righe;
    for (int i = 1; i <= 30; ++i)
        righe << QStringLiteral("line %1 of a long report").arg(i);
    etichetta->setText(righe.join(u'\n'));
    QScrollBar *v = banda->verticalScrollBar();
    QTRY_VERIFY(v->maximum() > 0 && banda->focusPolicy() != Qt::NoFocus);

    for (int i = 0; i < 30 && !banda->hasFocus(); ++i)
        TastoAllaFinestra(Qt::Key_Tab);
    QVERIFY2(banda->hasFocus(), qPrintable(Dove()));
    TastoAllaFinestra(Qt::Key_End);
    QCOMPARE(v->value(), v->maximum());
    // The focus mark lies in the band's margin, round the lines it shows:
    // the last line keeps its descenders and underscores.
    QTRY_VERIFY(MarcaFuoco::marcato(banda));
    const QRect testo = banda->viewport()->geometry();
    const int m = MarcaFuoco::kSpessore;
    QVERIFY(banda->rect().adjusted(m, m, -m, -m).contains(testo));
    QCOMPARE(testo.top(), m);
    QCOMPARE(testo.bottom(), banda->rect().bottom() - m);
    QCOMPARE(testo.height() % etichetta->fontMetrics().lineSpacing(), 0);
    QVERIFY(SalvoIstantanea(s->window(), "banda-" + nome));
    TastoAllaFinestra(Qt::Key_Home);
    QCOMPARE(v->value(), 0);
    TastoAllaFinestra(Qt::Key_PageDown);
    QVERIFY(v->value() > 0);
    TastoAllaFinestra(Qt::Key_Down);
    TastoAllaFinestra(Qt::Key_Up);
    QVERIFY2(banda->hasFocus(), qPrintable(Dove()));
    QVERIFY2(EscTornaAlMenu(t, nome), qPrintable(nome + QStringLiteral(" after Esc: ") + Dove()));
}

void TstTastiera::campoIniziale_data()
{
    // Editors with key preview start on their first field; the four without
    // it keep the focus on the screen itself, where their keys act.
    QTest::addColumn<int>("voce");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("controllo");
    QTest::newRow("idle") << 0 << "MP_Minimo" << "DatoMinimo(0)";
    QTest::newRow("throttle sensor") << 8 << "MP_TPS" << "MP_TPS";
}

void TstTastiera::campoIniziale()
{
    QFETCH(int, voce);
    QFETCH(QString, nome);
    QFETCH(QString, controllo);
    BancoTastiera t;
    QVERIFY(t.pronta());
    t.app().link.ModoEsperto = true;
    QVERIFY(t.voceDaTastiera(2, voce));
    Schermata *s = t.attendoPronta(nome);
    QVERIFY(s);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : Dove(), controllo, 60000);
}

void TstTastiera::domandaDiUscitaGuidata()
{
    // The wizard's engine-speed screen, opened by the ECU's statuses: Esc
    // asks whether to leave; No keeps the screen with its keys, Yes ends.
    BancoTastiera t(-1);
    QVERIFY(t.pronta());
    t.ecu().setCalibrationAckStatus(255);
    t.ecu().setCalibrationScript(SottoComandoTaratura::AvvioGiriGuidato, {{239, 2}, {234, 1}});
    t.ecu().setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{0, 1}});
    QVERIFY(t.voceDaTastiera(3, 4));
    QVERIFY(t.attendoPronta("IniTaratura"));
    QTRY_VERIFY2(BancoTastiera::tastiA(t.schermata<IniTaratura>("IniTaratura")), qPrintable(Dove()));
    QVERIFY(BancoTastiera::tasto(Qt::Key_F2));

    QPointer<Schermata> giri = t.attendoPronta("T_Giri");
    QVERIFY(giri);
    QTRY_VERIFY2(BancoTastiera::tastiA(giri), qPrintable(Dove()));
    for (int risposta : {1, 0}) {
        RisponditoreBox box(risposta);
        QVERIFY(BancoTastiera::tasto(Qt::Key_Escape));
        QTRY_COMPARE(box.testi, QStringList{t.segnalazione("SEGNALAZIONE_54")});
        if (risposta == 1) {
            QVERIFY(giri);
            QTRY_VERIFY2(BancoTastiera::tastiA(giri), qPrintable(Dove()));
        }
    }
    QVERIFY(t.menuConITasti());
    QVERIFY(!giri || !t.app().schermate.caricata("T_Giri"));
}

void TstTastiera::invioDalMenuAlPrimoPasso()
{
    // Enter on the focused function button, then on the focused entry, opens
    // the wizard's first box; its OK has the focus and Enter presses it.
    BancoTastiera t;
    QVERIFY(t.pronta());
    t.ecu().setCalibrationAckStatus(255);
    t.ecu().setCalibrationScript(SottoComandoTaratura::AvvioGiriGuidato, {{239, 2}, {234, 1}});
    t.ecu().setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{0, 1}});
    QVERIFY(t.menuConITasti());
    MainLambda *m = t.menu();
    m->Funzione(3)->setFocus(Qt::TabFocusReason);
    QVERIFY(BancoTastiera::tasto(Qt::Key_Return));
    QVERIFY(m->BoxMenu()->isVisible());
    QCOMPARE(t.app().link.FunzioneAttiva, qint16(3));
    m->Opzioni(4)->setFocus(Qt::TabFocusReason);
    QVERIFY(BancoTastiera::tasto(Qt::Key_Enter, Qt::KeypadModifier));

    IniTaratura *ini = t.schermata<IniTaratura>("IniTaratura");
    QVERIFY(ini);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(ini->TastoOK()), 60000);
    QVERIFY(BancoTastiera::tasto(Qt::Key_Return));
    QPointer<Schermata> giri = t.attendoPronta("T_Giri");
    QVERIFY(giri);
    QTRY_VERIFY2(BancoTastiera::tastiA(giri), qPrintable(Dove()));

    // Left by Esc and Yes.
    QVERIFY(BancoTastiera::tasto(Qt::Key_Escape));
    QVERIFY(t.menuConITasti());
    QCOMPARE(t.risposte.testi, QStringList{t.segnalazione("SEGNALAZIONE_54")});
}

void TstTastiera::passiDellaTaraturaGuidata()
{
    // Each step the ECU opens has the keys without a click.
    BancoTastiera t;
    QVERIFY(t.pronta());
    SimulatedEcu &ecu = t.ecu();
    t.motoreProntoPerWizard();
    ecu.setCalibrationAckStatus(255);
    ecu.setCalibrationScript(SottoComandoTaratura::AvvioGiriGuidato, {{239, 3}, {234, 1}});
    // AVANTI leads to the throttle step, which waits there.
    ecu.setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{223, 2}});
    t.voce(4);
    t.schermata<IniTaratura>("IniTaratura")->TastoOK()->click();
    T_Giri *giri = nullptr;
    QVERIFY(t.attendoChe([&] {
        giri = t.schermata<T_Giri>("T_Giri");
        return giri && giri->isEnabled() && giri->BoxGiri()->isEnabled() && BancoTastiera::tastiA(giri);
    }));
    // The speed confirmed by F2: after its writes the screen has the keys again.
    BancoEditori::scrivoCampo(giri->GiriTeo(), "1000");
    QVERIFY(BancoTastiera::tasto(Qt::Key_F2));
    QVERIFY(t.attendoChe([&] {
        return giri->Segnalazione1()->text() == t.segnalazione("SEGNALAZIONE_55") && giri->isEnabled()
               && BancoTastiera::tastiA(giri);
    }));
    QVERIFY(BancoTastiera::tasto(Qt::Key_PageUp));

    QPointer<Schermata> tps = t.attendoPronta("T_TPS");
    QVERIFY(tps);
    QTRY_VERIFY2(BancoTastiera::tastiA(tps), qPrintable(Dove()));
    ecu.playStatusSequence({{222, 1}, {221, 2, 80}, {220, 1}, {219, 3, 480}, {219, 3, 600}, {219, 3, 560}, {206, 1}});
    QPointer<Schermata> lambda = t.attendoPronta("T_Lambda", 15000);
    QVERIFY(lambda);
    QTRY_VERIFY2(BancoTastiera::tastiA(lambda), qPrintable(Dove()));
    ecu.playStatusSequence({{206, 1}, {205, 1}, {206, 2}, {204, 1}});
    QPointer<Schermata> parametri = t.attendoPronta("T_Parametri", 15000);
    QVERIFY(parametri);
    QTRY_VERIFY2(BancoTastiera::tastiA(parametri), qPrintable(Dove()));

    // FINE by Esc writes the parameters; its message answered, the menu is back.
    QVERIFY(BancoTastiera::tasto(Qt::Key_Escape));
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1; }));
    QVERIFY2(t.menuConITasti(), qPrintable(Dove()));
    QCOMPARE(t.risposte.testi, QStringList{t.segnalazione("SEGNALAZIONE_56")});
}

void TstTastiera::schedaRegistrazione()
{
    // The data sheet over the instruments screen, saved twice under one name:
    // the second time through the overwrite question.
    BancoTastiera t;
    QVERIFY(QDir().mkpath(t.b.cartella.file("DATI")));
    QVERIFY(t.pronta());
    QVERIFY(t.voceDaTastiera(1, 0));
    QPointer<Schermata> strumenti = t.attendoPronta("Strumenti");
    QVERIFY(strumenti);
    for (int volta = 0; volta < 2; ++volta) {
        QTRY_VERIFY2(BancoTastiera::tastiA(strumenti), qPrintable(Dove()));
        qobject_cast<SchermataLive *>(strumenti.data())->Tasto(QStringLiteral("Start_Mem"))->trigger();
        Schermata *scheda = t.attendoPronta("Memorf");
        QVERIFY(scheda);
        QTRY_VERIFY2(BancoTastiera::tastiA(scheda), qPrintable(Dove()));
        const QStringList testi{"Fiat", "Punto", "PROVA"};
        for (int i = 0; i < 3; ++i)
            BancoEditori::scrivoCampo(scheda->findChild<QLineEdit *>(QStringLiteral("Inf_Scheda_%1").arg(i)), testi[i]);
        QVERIFY(BancoTastiera::tasto(Qt::Key_F2));
        QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("Memorf"); }));
        QCOMPARE(t.risposte.testi.size(), volta);
    }
    QTRY_VERIFY2(BancoTastiera::tastiA(strumenti), qPrintable(Dove()));
    QVERIFY(BancoTastiera::tasto(Qt::Key_Escape));
    QVERIFY(t.menuConITasti());
}

void TstTastiera::schedaSenzaCatalogo()
{
    // The catalogue cannot be opened (its folder is missing): every control
    // but the exit is disabled, and Esc still closes the sheet.
    BancoTastiera t;
    QVERIFY(t.pronta());
    QVERIFY(t.voceDaTastiera(1, 0));
    QPointer<Schermata> strumenti = t.attendoPronta("Strumenti");
    QVERIFY(strumenti);
    QTRY_VERIFY2(BancoTastiera::tastiA(strumenti), qPrintable(Dove()));
    qobject_cast<SchermataLive *>(strumenti.data())->Tasto(QStringLiteral("Start_Mem"))->trigger();
    Schermata *scheda = t.attendoPronta("Memorf");
    QVERIFY(scheda);
    QVERIFY(!scheda->findChild<QPushButton *>(QStringLiteral("Memorizza"))->isEnabled());
    QTRY_VERIFY2(BancoTastiera::tastiA(scheda), qPrintable(Dove()));
    QVERIFY(BancoTastiera::tasto(Qt::Key_Escape));
    QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("Memorf"); }));
    QTRY_VERIFY2(BancoTastiera::tastiA(strumenti), qPrintable(Dove()));
}

QTEST_MAIN(TstTastiera)
#include "tst_tastiera.moc"
