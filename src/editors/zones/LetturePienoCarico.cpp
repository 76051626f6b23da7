/*
 * Builds the full-load editor's row table, then takes from it both the write rows and the load's
 * sixteen read replies, and decides the grid's layout from the two lists and the sensor.
 * RighePienoCarico is the single source: RigheScritturaPienoCarico takes its write rows and
 * TabellaPienoCarico its read rows, so a change to a row's codec or partner reaches writing and
 * reading together. The reply steps lock the throttle fields and, after the lower limit, settle
 * whether a throttle sensor is fitted.
 */
#include "editors/zones/LetturePienoCarico.h"
#include "editors/EditorBase.h"

namespace PienoCarico {

RigheEditore RighePienoCarico()
{
    const char *dato = NomeCampo;
    RigheEditore r;
    // Each field row names its partner through massimoDi or minimoDi, so the entry/exit and
    // lean/rich pairs bound each other. .al gives the place in the frame: the two lists take 0 and
    // 1, and the seven fields take 2 to 8.
    r << RigaEditore::campo("GiriIngressoPienoCarico", dato, 0).al(2).massimoDi("GiriUscitaPienoCarico")
      << RigaEditore::campo("GiriUscitaPienoCarico", dato, 1).al(3).minimoDi("GiriIngressoPienoCarico")
      << RigaEditore::campo("TpsIngressoPienoCarico", dato, 2).al(4).codec(Codec::tps())
             .massimoDi("TpsUscitaPienoCarico")
      << RigaEditore::campo("TpsUscitaPienoCarico", dato, 3).al(5).codec(Codec::tps())
             .minimoDi("TpsIngressoPienoCarico")
      << RigaEditore::campo("LambdaMagroPienoCarico", dato, 4).al(6).codec(Codec::lambda())
             .minimoDi("LambdaRiccoPienoCarico")
      << RigaEditore::campo("LambdaRiccoPienoCarico", dato, 5).al(7).codec(Codec::lambda())
             .massimoDi("LambdaMagroPienoCarico")
      << RigaEditore::lista("TipoPienoCarico", ListaTipo, "TIPOPC", 3, 7).al(0)
             .codec(Codec::lista({{0x00, 0}, {0xCC, 1}, {0xFF, 2}}, 0, 0x00))
      << RigaEditore::lista("ModoEntrataPienoCarico", ListaModo, "PCCONF", 2, 8).al(1)
             .codec(Codec::lista({{0xFF, 1}, {0x00, 0}}, 0, 0x00))
      << RigaEditore::campo("ResetPienoCarico", dato, 6).al(8)
      // The throttle and step columns have no RAM copy: the RAM pass writes
      // them at their EEPROM blocks too.
      << RigaEditore::senzaControllo("GiriGrigliaPienoCarico").blocco(ElementiColonne[ColonnaGiri])
      << RigaEditore::senzaControllo("TpsGrigliaPienoCarico").blocco(ElementiColonne[ColonnaTps])
             .codec(Codec::tps()).eepromPerRam()
      << RigaEditore::senzaControllo("PassiGrigliaPienoCarico").blocco(ElementiColonne[ColonnaPassi]).eepromPerRam();
    return r;
}

std::vector<RigaScrittura> RigheScritturaPienoCarico()
{
    return RighePienoCarico().scritture();
}

TabellaLotto TabellaPienoCarico()
{
    const QString dato = QLatin1String(NomeCampo);
    const QString griglia = QLatin1String(NomeGriglia);
    const RigheEditore r = RighePienoCarico();
    TabellaLotto t(NomeSchermata);
    // TpsUscitaCutOff (reply 5) is shown nowhere. It only sets the minimum and tool tip of the
    // full-load exit throttle. The steps after replies 1 and 8 apply BloccoTps to fields 2 and 3.
    t << r.lettura(0, "GiriIngressoPienoCarico").suggerimento(dato, 1, El("GiriUscitaPienoCarico"))
      << r.lettura(1, "TpsIngressoPienoCarico").poiPasso(EditorBase::BloccoTps(NomeCampo, 2))
      << RigaLotto(2, "TipoSondaLambda").tabella({{0, 0}}, 255).soloLetto()
      << r.lettura(3, "LambdaRiccoPienoCarico").suggerimento(dato, 4, El("LambdaMagroPienoCarico"))
      << r.lettura(4, "TipoPienoCarico")
      << RigaLotto(5, "TpsUscitaCutOff").scalaTps().nessuno().minimo(El("TpsUscitaPienoCarico"))
             .suggerimento(dato, 3, El("TpsUscitaPienoCarico"))
      << RigaLotto(6, "LimiteTpsSuperiore").eeprom().scalaTps().soloLetto()
             .massimo(El("TpsIngressoPienoCarico"))
      << r.lettura(7, "GiriUscitaPienoCarico").suggerimento(dato, 0, El("GiriIngressoPienoCarico"))
      << r.lettura(8, "TpsUscitaPienoCarico").suggerimento(dato, 2, El("TpsIngressoPienoCarico"))
             .poiPasso(EditorBase::BloccoTps(NomeCampo, 3))
      << r.lettura(9, "LambdaMagroPienoCarico").suggerimento(dato, 5, El("LambdaRiccoPienoCarico"))
      << r.lettura(10, "ModoEntrataPienoCarico")
      << r.lettura(11, "ResetPienoCarico").suggerimento(dato, 6)
      // The engine-speed breakpoints bound their neighbours; the first keeps
      // its minimum (400) and the last its maximum (10000).
      << RigaLotto(12, "GiriGrigliaPienoCarico").ram().blocco(7)
             .minimo(Rel("GiriGrigliaPienoCarico", 1)).massimo(Rel("GiriGrigliaPienoCarico", -1))
             .cella(griglia, 1, ColonnaGiri, 1, 0)
             .copiaCella(griglia, RigaEtichetta, ColonnaGiri, RigaEtichetta - 1, ColonnaGiri)
      << RigaLotto(13, "TpsGrigliaPienoCarico").eeprom().blocco(8).scalaTps()
             .minimo(Rel("TpsGrigliaPienoCarico"), Costante(0))
             .massimo(Rel("TpsGrigliaPienoCarico"), LettoDi(El("LimiteTpsSuperiore")))
             .cella(griglia, 1, ColonnaTps, 1, 0)
      // One byte per step, the eight steps back to back.
      << RigaLotto(14, "PassiGrigliaPienoCarico").eeprom().blocco(8, 1)
             .minimo(Rel("PassiGrigliaPienoCarico"), MinimoDi(El("ResetPienoCarico")))
             .massimo(Rel("PassiGrigliaPienoCarico"), MassimoDi(El("ResetPienoCarico")))
             .cella(griglia, 1, ColonnaPassi, 1, 0)
      << RigaLotto(15, "LimiteTpsInferiore").eeprom().scalaTps().nessuno()
             .poiPasso(EditorBase::PresenzaTps({2, 3}));
    return t;
}

// Example with the sensor fitted: type 0 and mode 0 give both columns 1300 twips. Type 0 and mode
// 1 show only the step column. Any other type with mode 0 shows only the throttle column. Any
// other type with any other mode hides the whole grid, and its widths stay at 0.
DisposizioneGriglia DisposizioneRTS(int tipo, int modo, bool tpsPresente)
{
    DisposizioneGriglia g;
    // Without a sensor the throttle column gets width 0 in every layout, so it stays hidden even
    // where the type and mode would show it.
    const int tps = tpsPresente ? LarghezzaColonna : 0;
    if (tipo == 0) {
        g.larghezzaTps = modo == 0 ? tps : 0;
        g.larghezzaPassi = LarghezzaColonna;
    } else if (modo == 0) {
        g.larghezzaTps = tps;
        g.larghezzaPassi = 0;
    } else {
        g.visibile = false;
    }
    return g;
}

} // namespace PienoCarico
