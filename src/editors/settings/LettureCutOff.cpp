// The cut-off editor's load: 9 reads, decoded into the parameter table, the
// fields and the list, with the partner limits, tool tips, throttle locks and
// the throttle sensor's presence.

#include "editors/settings/MP_CutOff.h"

TabellaLotto TabellaCutOff()
{
    const QString dato = QStringLiteral("DatoCutOff");
    const RigheEditore r = RigheCutOff();
    TabellaLotto t("MP_CutOff");
    t << r.lettura(0, "GiriIngressoCutOff")
      << r.lettura(1, "TpsIngressoCutOff").poiPasso(EditorBase::BloccoTps("DatoCutOff", 2))
      << r.lettura(2, "PosizioneMotorinoCutOff").suggerimento(dato, 4)
      // The values are stored before the choice is set, so that the list's
      // rule finds no change.
      << r.lettura(3, "TipoCutOff")
      << RigaLotto(4, "GiriUscitaMinimo").nessuno().minimo(El("GiriUscitaCutOff"))
             .suggerimento(dato, 1, El("GiriUscitaCutOff"))
      << RigaLotto(5, "LimiteTpsSuperiore").eeprom().scalaTps().soloLetto().massimo(El("TpsUscitaCutOff"))
             .suggerimento(dato, 3, El("TpsUscitaCutOff"))
      << r.lettura(6, "GiriUscitaCutOff").suggerimento(dato, 0, El("GiriIngressoCutOff"))
      << r.lettura(7, "TpsUscitaCutOff").suggerimento(dato, 2, El("TpsIngressoCutOff"))
             .poiPasso(EditorBase::BloccoTps("DatoCutOff", 3))
      // The lower throttle limit is the idle editor's: the lower limit of its
      // exit threshold; with the upper one it tells whether a sensor is fitted.
      << RigaLotto(8, "LimiteTpsInferiore").eeprom().scalaTps().nessuno().minimo(El("TpsUscitaMinimo"))
             .poiPasso(EditorBase::PresenzaTps({2, 3}));
    return t;
}
