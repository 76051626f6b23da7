// Saves a picture of every calibration step into <build>/screenshots/, each
// screen showing what the ECU's scripted statuses made of it; every button
// of every calibration screen shows its caption.

#include "BancoTaratura.h"
#include "calibration/GraficoTaratura.h"
#include "core/Lingua.h"

namespace {
// A trace that goes up and down: `n` frames of `stato`, the value from `da` to `a` and back.
QList<Passo> Onda(quint8 stato, int n, int da, int a, bool lambda)
{
    QList<Passo> r;
    for (int i = 0; i < n; ++i) {
        // Worked example with da 100 and a 900: frames 0 to 9 take 100, 180, … 820, frame 10
        // reaches 900, and frames 11 to 19 come back down to 180, so every 20 frames make one rise
        // and fall.
        const int v = da + (a - da) * (i % 20 < 10 ? i % 10 : 10 - i % 10) / 10;
        Passo p{stato, 1};
        (lambda ? p.lambda : p.tps) = v;
        r << p;
    }
    return r;
}

// Opens the wizard straight at `passo` through the fixture's passoGuidato, without the menu entry
// or IniTaratura's OK, so each step can be pictured alone.
void Passo_(BancoTaratura &t, qint16 passo)
{
    t.passoGuidato(passo);
}
} // namespace

class TestImmaginiTaratura : public QObject {
    Q_OBJECT
private slots:
    // Only the wizard's entry is picked and OK is never pressed, so the picture shows IniTaratura
    // as it first opens.
    void conferma()
    {
        BancoTaratura t;
        QVERIFY(t.pronta());
        t.voce(4);
        QVERIFY(t.schermata<QWidget>("IniTaratura"));
        QVERIFY(SalvoImmagine(t.finestra, "IniTaratura"));
    }

    void giri_data()
    {
        QTest::addColumn<bool>("guidata");
        QTest::newRow("T_Giri") << true;
        QTest::newRow("T_Giri_Single") << false;
    }
    void giri()
    {
        QFETCH(bool, guidata);
        BancoTaratura t;
        QVERIFY(t.pronta());
        t.ecu().setEngineSpeed(910);
        // The ECU already reports 234 and 910 rpm before either screen opens, so the live speed
        // differs from the 1000 typed below.
        t.ecu().setStatus(234);
        if (guidata) {
            t.ecu().setCalibrationScript(SottoComandoTaratura::AvvioGiriGuidato, {{239, 2}, {234, 1}});
            Passo_(t, 2);
        } else {
            t.voce(0);
        }
        const char *nome = guidata ? "T_Giri" : "T_Giri_Single";
        T_Giri *g = t.attendoSchermata<T_Giri>(nome);
        QVERIFY(g);
        QVERIFY(t.attendoChe([&] { return g->BoxGiri()->isEnabled(); }));
        // The typed value is left unconfirmed, so the picture shows the field filled in next to
        // the live speed.
        BancoEditori::scrivoCampo(g->GiriTeo(), "1000");
        QVERIFY(SalvoImmagine(t.finestra, nome));
    }

    void tps_data()
    {
        QTest::addColumn<bool>("guidata");
        QTest::newRow("T_TPS") << true;
        QTest::newRow("T_TPS_Single") << false;
    }
    void tps()
    {
        QFETCH(bool, guidata);
        BancoTaratura t;
        QVERIFY(t.pronta());
        // Three short phases, then 60 frames of 219 that sweep the throttle value from 100 to 900
        // three times.
        const QList<Passo> fasi = QList<Passo>{{223, 6, 60}, {221, 3, 70}, {220, 4, 80}}
                                  + Onda(219, 60, 100, 900, false);
        t.ecu().setCalibrationScript(SottoComandoTaratura::TpsSingolo, fasi);
        if (guidata) {
            // The step is entered directly rather than through the menu's subcommand, so the test
            // starts the sequence here itself.
            t.ecu().playStatusSequence(fasi);
            Passo_(t, 3);
        } else {
            t.voce(1);
        }
        const char *nome = guidata ? "T_TPS" : "T_TPS_Single";
        QPointer<T_TPS> s = t.attendoSchermata<T_TPS>(nome);
        QVERIFY(s);
        // The picture waits until every scripted step has played; `s` is checked again because the
        // screen could have closed while the steps ran.
        QVERIFY(t.attendoChe([&] { return t.ecu().pendingSteps() == 0; }, 15000));
        QVERIFY(s);
        QVERIFY(s->GraficoTPS()->CursoreVisibile(1) && s->GraficoTPS()->CursoreVisibile(2));
        QVERIFY(SalvoImmagine(t.finestra, nome));
    }

    void lambda_data()
    {
        QTest::addColumn<bool>("guidata");
        QTest::newRow("T_Lambda") << true;
        QTest::newRow("T_Lambda_Single") << false;
    }
    void lambda()
    {
        QFETCH(bool, guidata);
        BancoTaratura t;
        QVERIFY(t.pronta());
        t.ecu().setTipoLambda(0);
        t.ecu().setEngineSpeed(2480);
        // One rise and fall of 205 (20 frames), then 50 frames of 206 that make two and a half
        // rises and falls between 50 and 900.
        const QList<Passo> fasi = Onda(205, 20, 100, 800, true) + Onda(206, 50, 50, 900, true);
        t.ecu().setCalibrationScript(SottoComandoTaratura::LambdaSingolo, fasi);
        if (guidata) {
            t.ecu().playStatusSequence(fasi);
            Passo_(t, 4);
        } else {
            t.voce(2);
        }
        const char *nome = guidata ? "T_Lambda" : "T_Lambda_Single";
        QPointer<T_Lambda> s = t.attendoSchermata<T_Lambda>(nome);
        QVERIFY(s);
        QVERIFY(t.attendoChe([&] { return t.ecu().pendingSteps() == 0; }, 15000));
        QVERIFY(s);
        QVERIFY(!s->Msg_Lambda()->text().isEmpty());
        QVERIFY(SalvoImmagine(t.finestra, nome));
    }

    // The graphs' axes name their channels in the language chosen, a
    // language changed while the program runs too; a channel without a unit
    // has no brackets.
    void assiNellaLingua_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::newRow("ENGLISH") << "ENGLISH";
        QTest::newRow("ITALIANO, chosen later") << "ITALIANO";
    }
    void assiNellaLingua()
    {
        QFETCH(QString, lingua);
        BancoTaratura t;
        QVERIFY(t.pronta());
        // The language is switched while the program runs, which is the "chosen later" case of the
        // second row.
        CambioLingua(t.app(), lingua);
        const auto testo = [&](const char *chiave) {
            return t.app().LeggoTestoLingua(QStringLiteral("PAR_CANALI"), QLatin1String(chiave));
        };
        // The throttle channel has no unit in the table, so its axis title must be the bare name,
        // with no brackets.
        QVERIFY(testo("TPS.UM").isEmpty());
        // The procedure runs (218) until the picture is taken: no end message.
        t.ecu().setCalibrationScript(SottoComandoTaratura::TpsSingolo, {{218, 1}});
        // Collects the text of any message box that appears, and the test expects none.
        RisponditoreBox nessuno(0);
        t.voce(1);
        QPointer<T_TPS> s = t.attendoSchermata<T_TPS>("T_TPS_Single");
        QVERIFY(s);
        QCOMPARE(s->GraficoTPS()->titoloAsse(2), testo("TPS.NOME"));
        QCOMPARE(s->GraficoTPS()->titoloAsse(1), testo("CAMPIONI.NOME"));
        QVERIFY(SalvoImmagine(t.finestra, "T_TPS_Single-axes-" + lingua));
        QCOMPARE(nessuno.testi, QStringList());
    }

    void pulsantiConTesto_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("passo"); // wizard step, or -1 - the menu's calibration entry
        for (const char *n : {"T_Giri", "T_TPS", "T_Lambda"})
            QTest::newRow(n) << n << (n[2] == 'G' ? 2 : n[2] == 'T' ? 3 : 4);
        QTest::newRow("T_Giri_Single") << "T_Giri_Single" << -1;
        QTest::newRow("T_TPS_Single") << "T_TPS_Single" << -2;
        QTest::newRow("T_Lambda_Single") << "T_Lambda_Single" << -3;
        QTest::newRow("IniTaratura") << "IniTaratura" << -5;
    }
    void pulsantiConTesto()
    {
        QFETCH(QString, nome);
        QFETCH(int, passo);
        BancoTaratura t;
        QVERIFY(t.pronta());
        if (passo > 0)
            Passo_(t, qint16(passo));
        else
            t.voce(-passo - 1);
        QWidget *s = t.schermata<QWidget>(qPrintable(nome));
        QVERIFY(s);
        // Hidden buttons too: a time-out or a step may show them.
        const auto pulsanti = s->findChildren<QPushButton *>();
        QVERIFY(!pulsanti.isEmpty());
        for (QPushButton *b : pulsanti)
            QVERIFY2(!b->text().isEmpty(), qPrintable(b->objectName()));
    }

    void giriSingolaDopoTimeOut()
    {
        // The read-back of the factor is unanswered: only Esci is left, with its caption.
        BancoTaratura t;
        QVERIFY(t.pronta());
        // The factor's read-back gets no answer, so the single screen reaches its time-out state.
        t.ecu().setNoAnswer(1, "R");
        t.ecu().setCalibrationScript(SottoComandoTaratura::GiriSingolo, {{234, 1}});
        t.voce(0);
        T_Giri *g = nullptr;
        QVERIFY(t.attendoChe([&] {
            g = t.schermata<T_Giri>("T_Giri_Single");
            return g && g->isEnabled() && BancoEditori::visibile(g->Esci()) && g->BoxGiri()->isEnabled();
        }));
        // After the time-out only Esci is shown; the calibration's own exit stays hidden.
        QVERIFY(!BancoEditori::visibile(g->EsciTar()));
        QCOMPARE(g->Esci()->text(), t.app().LeggoTestoLingua("TASTI", "ESCI"));
        QCOMPARE(g->Segnalazione1()->text(), t.segnalazione("SEGNALAZIONE_2"));
        QVERIFY(SalvoImmagine(t.finestra, "T_Giri_Single-timeout"));
    }

    void parametri_data()
    {
        QTest::addColumn<bool>("guidata");
        QTest::newRow("T_Parametri-wizard") << true;
        QTest::newRow("T_Parametri") << false;
    }
    void parametri()
    {
        QFETCH(bool, guidata);
        BancoTaratura t;
        QVERIFY(t.pronta());
        t.parametriInstallazione(512, 0x05);
        if (guidata)
            Passo_(t, 5);
        else
            t.voce(3);
        T_Parametri *p = t.attendoSchermata<T_Parametri>("T_Parametri");
        QVERIFY(p);
        QCOMPARE(p->D_Parametri(0)->text(), QStringLiteral("55"));
        // The file is named after the data row, so the wizard and menu paths each save their own
        // picture.
        QVERIFY(SalvoImmagine(t.finestra, QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestImmaginiTaratura)
#include "tst_immaginitaratura.moc"
