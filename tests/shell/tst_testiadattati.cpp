// Every screen the menus open, in each shipped language, in a main window of
// 1024x768: the screen fits the work area without scrolling, and every text
// it shows (labels, buttons, frame titles, list items) is whole, neither cut
// by its control nor hidden by the controls around it. A picture of each
// screen per language goes to the build folder's screenshots/.

#include "BancoTastiera.h"
#include "Istantanea.h"
#include "TestiTagliati.h"
#include "editors/zones/MP_Normale.h"
#include "livedata/SchermataLive.h"

#include <QMdiArea>

class TstTestiAdattati : public QObject {
    Q_OBJECT
private slots:
    void ogniSchermata_data();
    void ogniSchermata();
};

namespace {

// What is wrong with the screen as it shows now.
QStringList Guasti(BancoTastiera &t, Schermata *s)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList g = TestiTagliati(s);
    if (!s->isWindow())
        g += FuoriArea(s, t.finestra->area());
    return g;
}

} // namespace

void TstTestiAdattati::ogniSchermata_data()
{
    RigheLingue();
}

void TstTestiAdattati::ogniSchermata()
{
    QFETCH(QString, lingua);
    BancoTastiera t;
    QVERIFY(t.inLingua1024(lingua));
    QVERIFY(t.pronta());
    QVERIFY(t.menuConITasti());
    QVERIFY(SalvoIstantanea(t.finestra, QStringLiteral("testi-%1-MainLambda").arg(lingua)));
    SimulatedEcu &ecu = t.ecu();
    ecu.setEngineSpeed(2480);
    ecu.setZone(2);
    ecu.setCalibrationScript(SottoComandoTaratura::GiriSingolo, {{234, 1}});
    ecu.setCalibrationScript(SottoComandoTaratura::TpsSingolo, {{219, 1}});
    ecu.setCalibrationScript(SottoComandoTaratura::LambdaSingolo, {{205, 1}});
    ecu.setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{0, 1}});

    // Each fault once, with the screen that shows it.
    QStringList guasti;
    const auto annoto = [&](const QString &dove, const QStringList &trovati) {
        for (const QString &g : trovati)
            if (!guasti.contains(dove + QStringLiteral(": ") + g))
                guasti << dove + QStringLiteral(": ") + g;
    };
    for (const VoceMenu &v : kVociMenu) {
        const QString nome = QLatin1String(v.nome);
        QVERIFY2(t.attendoChe([&] {
            return t.app().ecu.DatiCentralina[0].Valori[1] == 0 && !QApplication::activeModalWidget()
                   && t.menuUsabile() && BancoTastiera::tastiA(t.menu());
        }), qPrintable(nome + ": the menu is not back"));
        annoto(QStringLiteral("MainLambda"), Guasti(t, t.menu()));
        QVERIFY2(t.voceDaTastiera(v), v.nome);
        Schermata *s = t.attendoPronta(nome);
        QVERIFY2(s, v.nome);
        // The live screens once they show the live values.
        for (const char *vivo : {"ZonaLavoro", "DatiMot(0)"})
            if (QLabel *l = s->findChild<QLabel *>(QLatin1String(vivo)))
                QVERIFY2(t.attendoChe([&] { return !l->text().isEmpty(); }), vivo);
        const auto verifico = [&](const QString &immagine) {
            annoto(nome, Guasti(t, s));
            QWidget *w = s->isWindow() ? static_cast<QWidget *>(s) : t.finestra;
            return SalvoIstantanea(w, QStringLiteral("testi-%1-%2").arg(lingua, immagine));
        };
        QVERIFY(verifico(nome));
        if (auto *n = qobject_cast<MP_Normale *>(s)) {
            // The other control type: the map, or the fixed pair of thresholds.
            BancoEditori::scelgo(n->lista(QStringLiteral("TipoNOR")), 1 - n->scelta(QStringLiteral("TipoNOR")));
            QVERIFY(verifico(nome + QStringLiteral("-tipo%1").arg(n->scelta(QStringLiteral("TipoNOR")))));
        }

        if (v.esc == VoceMenu::Esc::Menu)
            QVERIFY(t.attendoChe([&] { return BancoTastiera::tastiA(t.app().schermate.trova(nome)); })
                    && BancoTastiera::tasto(Qt::Key_Escape));
        else
            qobject_cast<SchermataLive *>(s)->Tasto(QStringLiteral("Esci"))->trigger();
        QVERIFY2(t.attendoChe([&] { return !t.app().schermate.caricata(nome); }, 8000), v.nome);
    }
    VERIFICO_SENZA_GUASTI(guasti);
}

QTEST_MAIN(TstTestiAdattati)
#include "tst_testiadattati.moc"
