// The idle editor's load: 12 reads, decoded into the parameter table and
// the fields, with the partner limits, tool tips, throttle locks and the
// throttle sensor's presence.

#include "editors/settings/MP_Minimo.h"

TabellaLotto TabellaMinimo()
{
    const QString dato = QStringLiteral("DatoMinimo");
    const RigheEditore r = RigheMinimo();
    TabellaLotto t("MP_Minimo");
    t << r.lettura(0, "GiriEntrataMinimo")
      << r.lettura(1, "TpsEntrataMinimo").poiPasso(EditorBase::BloccoTps("DatoMinimo", 2))
      << RigaLotto(2, "TipoSondaLambda").tabella({{0, 0}}, 255).soloLetto()
      << r.lettura(3, "LambdaRiccoMinimo").suggerimento(dato, 4, El("LambdaMagroMinimo"))
      << r.lettura(4, "PassiControlloMinimo").suggerimento(dato, 7)
      << RigaLotto(5, "GiriUscitaCutOff").nessuno().massimo(El("GiriUscitaMinimo"))
             .suggerimento(dato, 1, El("GiriUscitaMinimo"))
      << RigaLotto(6, "LimiteTpsSuperiore").eeprom().scalaTps().soloLetto().massimo(El("TpsUscitaMinimo"))
             .suggerimento(dato, 3, El("TpsUscitaMinimo"))
      << r.lettura(7, "GiriUscitaMinimo").suggerimento(dato, 0, El("GiriEntrataMinimo"))
      << r.lettura(8, "TpsUscitaMinimo").suggerimento(dato, 2, El("TpsEntrataMinimo"))
             .poiPasso(EditorBase::BloccoTps("DatoMinimo", 3))
      << r.lettura(9, "LambdaMagroMinimo").suggerimento(dato, 5, El("LambdaRiccoMinimo"))
      << r.lettura(10, "FrequenzaControlloMinimo").suggerimento(dato, 6)
      // The lower throttle limit bounds the exit threshold (over the entry
      // threshold set by reply 1) and tells whether a sensor is fitted.
      << RigaLotto(11, "LimiteTpsInferiore").eeprom().scalaTps().nessuno().minimo(El("TpsUscitaMinimo"))
             .poiPasso(EditorBase::PresenzaTps({2, 3}));
    return t;
}
