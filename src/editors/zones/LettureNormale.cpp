// The normal-zone editor's load: 17 reads, decoded into the parameter table,
// the fields, the control-type list and the lambda map.

#include "editors/zones/MP_Normale.h"
#include "editors/zones/MappaLambda.h"

TabellaLotto TabellaNormale()
{
    const QString mappa = QStringLiteral("MappaLambda");
    const QString dato = QStringLiteral("DatoNormale");
    const RigheEditore r = RigheNormale();
    TabellaLotto t("MP_Normale");
    t << RigaLotto(0, "TipoSondaLambda").tabella({{0, 0}}, 255).soloLetto()
      << r.lettura(1, "LambdaRiccoNormale").suggerimento(dato, 5, El("LambdaMagroNormale"))
      << r.lettura(2, "PassiRaddoppioFrequenza").suggerimento(dato, 0)
      << r.lettura(3, "PassiControlloNormale").suggerimento(dato, 3)
      << r.lettura(4, "PosizioneMotorino").suggerimento(dato, 4)
      << r.lettura(5, "LambdaMagroNormale").suggerimento(dato, 6, El("LambdaRiccoNormale"))
      // The choice lays the screen out.
      << r.lettura(6, "TipoControlloNormale")
      << r.lettura(7, "PrimaFrequenzaControllo").suggerimento(dato, 1)
      << r.lettura(8, "SecondaFrequenzaControllo").suggerimento(dato, 2)
      << RigaLotto(9, "LimiteTpsSuperiore").eeprom().nessuno()
      // Throttle axis: value i in both rows of band i, "> " and the highest one in band 4.
      << RigaLotto(10, "AsseTpsMappaLambda").blocco(4).scalaTps()
             .cella(mappa, -1, 0, -2, 0).cella(mappa, -2, 0, -2, 0)
             .copiaCella(mappa, 2, 0, 4, 0).copiaCella(mappa, 3, 0, 5, 0)
      // Engine-speed axis: value j in column j + 2, "> " and the last one in column 9.
      << RigaLotto(11, "AsseGiriMappaLambda").blocco(7).cella(mappa, 1, 2, 0, 1).copiaCella(mappa, 1, -1, 1, -2);

    // Replies 12 to 15: blocks of ten cells as the ECU keeps them (lean
    // value, rich value, cell after cell), which fill two engine-speed
    // columns of five bands each, bottom band first.
    for (int b = 0; b < 4; ++b) {
        for (int meta = 0; meta < 2; ++meta) {
            const int n = 10 * b + 5 * meta;
            const int colonna = MappaLambda::colonnaCella(n);
            const int da = 20 * meta;
            RigaLotto magro(12 + b, "MappaLambdaMagro", n);
            magro.blocco(5, 2, da, 4).scalaLambda().minimo(Rel("MappaLambdaRicco")).cella(mappa, -1, colonna, -2, 0);
            if (meta == 0)
                magro.byteRichiesti(40);
            else
                magro.senzaRichiesta();
            RigaLotto ricco(12 + b, "MappaLambdaRicco", n);
            ricco.blocco(5, 2, da + 2, 4).scalaLambda().massimo(Rel("MappaLambdaMagro"))
                .cella(mappa, -2, colonna, -2, 0).senzaRichiesta();
            t << magro << ricco;
        }
    }
    t << RigaLotto(16, "LimiteTpsInferiore").eeprom().nessuno();
    return t;
}
