// The instruments screen's load: thirteen thresholds read from the ECU's RAM,
// stored as values read only, shown beside the instruments and drawn as
// marker lines across them; at the end the live display starts.

#include "livedata/Strumenti.h"
#include "link/CodiciRichiesta.h"

#include <QTimer>

namespace {
// The row's step: the screen places the marker lines of this reply.
void Marcatori(ContestoLettura &ctx)
{
    if (auto *s = qobject_cast<Strumenti *>(ctx.schermata))
        s->PosizionoMarcatori(ctx.risposta);
}
}

TabellaLotto TabellaStrumenti()
{
    const QString giri = QStringLiteral("InfGiri");
    const QString tps = QStringLiteral("InfTPS");
    const QString motorino = QStringLiteral("InfMotorino");
    const QString lambda = QStringLiteral("InfLambda");
    TabellaLotto t("Strumenti");
    t.etichettaFine = nullptr; // the screen has no status label of its own
    t << RigaLotto(0, "GiriEntrataMinimo").soloLetto().testo(giri, 0)
      << RigaLotto(1, "GiriIngressoCutOff").soloLetto().testo(giri, 1)
      << RigaLotto(2, "GiriIngressoPienoCarico").soloLetto().testo(giri, 2)
      << RigaLotto(3, "TpsEntrataMinimo").scalaTps().soloLetto().testo(tps, 0).poiPasso(Marcatori)
      << RigaLotto(4, "TpsIngressoCutOff").scalaTps().soloLetto().testo(tps, 1).poiPasso(Marcatori)
      << RigaLotto(5, "TpsIngressoPienoCarico").scalaTps().soloLetto().testo(tps, 2).poiPasso(Marcatori)
      << RigaLotto(6, "PassiControlloMinimo").soloLetto().testo(motorino, 0)
      << RigaLotto(7, "PassiControlloNormale").soloLetto().testo(motorino, 1)
      << RigaLotto(8, "PosizioneMotorino").soloLetto().testo(motorino, 2).poiPasso(Marcatori)
      << RigaLotto(9, "TipoSondaLambda").tabella({{0, 0}}, 255).soloLetto()
      << RigaLotto(10, "LambdaRiccoMinimo").scalaLambda().soloLetto().testo(lambda, 0).poiPasso(Marcatori)
      << RigaLotto(11, "LambdaRiccoNormale").scalaLambda().soloLetto().testo(lambda, 1).poiPasso(Marcatori)
      << RigaLotto(12, "LambdaRiccoPienoCarico").scalaLambda().soloLetto().testo(lambda, 2).poiPasso(Marcatori);
    // The live display starts only once every threshold is in.
    t.alTermine = [](ContestoLettura &ctx) {
        if (auto *s = qobject_cast<Strumenti *>(ctx.schermata))
            s->VisDati().start();
    };
    return t;
}
