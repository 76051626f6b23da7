/*
 * Builds the full-load editor's load table, write rows and grid layout, with two reply steps of
 * its own. The read table decodes each reply into a field (testo), a list (scelta), or only a
 * bound or tool tip on another element. After the two throttle replies, a step may lock the field
 * through the screen's BloccoCampo. After the last reply, a step decides from both throttle limits
 * whether a sensor is fitted.
 */
#include "editors/zones/LottiPienoCarico.h"
#include "core/Applicazione.h"
#include "link/Controlli.h"
#include "link/ParametriCentralina.h"

#include <QMetaObject>
#include <QWidget>

namespace PienoCarico {

namespace {

// Throttle fields are locked (black, green text, no typing) when the ECU
// adapts the throttle range by itself.
void BloccoSeAutoadattante(ContestoLettura &ctx, int campo)
{
    // Only a read AutoadattamentoTps of exactly 0 locks the field; any other value leaves it
    // editable.
    if (ctx.app.parametri.ValoriParametri.AutoadattamentoTps.Letto != 0)
        return;
    // The lock goes through Qt's meta-object call, so this table needs no screen type. With no
    // screen, or a screen without an invokable BloccoCampo(int), it throws ErroreGestore.
    if (!ctx.schermata
        || !QMetaObject::invokeMethod(ctx.schermata, "BloccoCampo", Qt::DirectConnection, Q_ARG(int, campo)))
        throw ErroreGestore("the full-load screen cannot lock a field");
}

// After the lower throttle limit: no throttle sensor when both limits read
// 255; its threshold rows are then hidden (their fields stay enabled).
void TpsPresenteDaLimiti(ContestoLettura &ctx)
{
    const double superiore = ctx.app.parametri.ValoriParametri.LimiteTpsSuperiore.Letto;
    // The upper limit must already be read, and reply 6 comes before this reply 15. For example,
    // upper 255 and lower 12 still count as a sensor; only 255 and 255 set TpsPresente false.
    ctx.app.ecu.TpsPresente = superiore != 255 || ctx.valore != 255;
    if (ctx.app.ecu.TpsPresente)
        return;
    // Rows 2 and 3 are the entry and exit throttle rows; their caption, colon, unit and field are
    // hidden.
    for (int riga : {2, 3})
        for (const char *nome : {"LabParametro", "DuePunti", "Misura", NomeCampo})
            ctx.controllo(QLatin1String(nome), riga).setVisible(false);
}

} // namespace

Partner PartnerDi(int campo)
{
    // Fields pair up as 0 with 1, 2 with 3, and 4 with 5. The flag is true for 0, 2 and 5 and
    // false for their partners. The reset position (6), or any other index, gets -1.
    switch (campo) {
    case 0: return {1, true};   // entry speed: the exit speed's maximum
    case 1: return {0, false};  // exit speed: the entry speed's minimum
    case 2: return {3, true};
    case 3: return {2, false};
    case 4: return {5, false};  // lean threshold: the rich threshold's minimum
    case 5: return {4, true};
    default: return {-1, false};
    }
}

TabellaLotto TabellaPienoCarico()
{
    const QString dato = QLatin1String(NomeCampo);
    const QString griglia = QLatin1String(NomeGriglia);
    TabellaLotto t(NomeSchermata);
    // Each testo index must match ParametriCampi; for example, DatoPC(5) is
    // LambdaRiccoPienoCarico. The type reply maps byte 204 (0xCC) to item 1, 255 to item 2, and 0
    // or any other byte to item 0.
    t << RigaLotto(0, "GiriIngressoPienoCarico").massimo(El("GiriUscitaPienoCarico"))
             .testo(dato, 0).suggerimento(dato, 1, El("GiriUscitaPienoCarico"))
      << RigaLotto(1, "TpsIngressoPienoCarico").scalaTps().massimo(El("TpsUscitaPienoCarico"))
             .testo(dato, 2).poiPasso([](ContestoLettura &c) { BloccoSeAutoadattante(c, 2); })
      << RigaLotto(2, "TipoSondaLambda").tabella({{0, 0}}, 255).soloLetto()
      << RigaLotto(3, "LambdaRiccoPienoCarico").scalaLambda().massimo(El("LambdaMagroPienoCarico"))
             .testo(dato, 5).suggerimento(dato, 4, El("LambdaMagroPienoCarico"))
      << RigaLotto(4, "TipoPienoCarico").tabella({{0, 0}, {204, 1}, {255, 2}}, 0)
             .scelta(QLatin1String(ListaTipo))
      << RigaLotto(5, "TpsUscitaCutOff").scalaTps().nessuno().minimo(El("TpsUscitaPienoCarico"))
             .suggerimento(dato, 3, El("TpsUscitaPienoCarico"))
      << RigaLotto(6, "LimiteTpsSuperiore").eeprom().scalaTps().soloLetto()
             .massimo(El("TpsIngressoPienoCarico"))
      << RigaLotto(7, "GiriUscitaPienoCarico").minimo(El("GiriIngressoPienoCarico"))
             .testo(dato, 1).suggerimento(dato, 0, El("GiriIngressoPienoCarico"))
      << RigaLotto(8, "TpsUscitaPienoCarico").scalaTps().minimo(El("TpsIngressoPienoCarico"))
             .testo(dato, 3).suggerimento(dato, 2, El("TpsIngressoPienoCarico"))
             .poiPasso([](ContestoLettura &c) { BloccoSeAutoadattante(c, 3); })
      << RigaLotto(9, "LambdaMagroPienoCarico").scalaLambda().minimo(El("LambdaRiccoPienoCarico"))
             .testo(dato, 4).suggerimento(dato, 5, El("LambdaRiccoPienoCarico"))
      << RigaLotto(10, "ModoEntrataPienoCarico").tabella({{255, 1}}, 0).scelta(QLatin1String(ListaModo))
      << RigaLotto(11, "ResetPienoCarico").testo(dato, 6).suggerimento(dato, 6)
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
      << RigaLotto(15, "LimiteTpsInferiore").eeprom().scalaTps().nessuno().poiPasso(TpsPresenteDaLimiti);
    return t;
}

std::vector<RigaScrittura> RigheScritturaPienoCarico()
{
    // The push order is the write order. The blocks take their sizes from ElementiColonne: 7
    // breakpoints, then 8 throttle values and 8 steps.
    std::vector<RigaScrittura> r;
    r.emplace_back("GiriIngressoPienoCarico");
    r.emplace_back("GiriUscitaPienoCarico");
    r.push_back(RigaScrittura("TpsIngressoPienoCarico").tps());
    r.push_back(RigaScrittura("TpsUscitaPienoCarico").tps());
    r.push_back(RigaScrittura("LambdaMagroPienoCarico").lambda());
    r.push_back(RigaScrittura("LambdaRiccoPienoCarico").lambda());
    // The type's choice 0/1/2 is written as 0x00/0xCC/0xFF, with 0x00 for any other choice.
    r.push_back(RigaScrittura("TipoPienoCarico").tabella({{0, 0x00}, {1, 0xCC}, {2, 0xFF}}, 0x00));
    r.push_back(RigaScrittura("ModoEntrataPienoCarico").per(255));
    r.emplace_back("ResetPienoCarico");
    // The throttle and step columns have no RAM copy: the RAM pass writes
    // them at their EEPROM blocks too.
    r.push_back(RigaScrittura("GiriGrigliaPienoCarico").blocco(ElementiColonne[ColonnaGiri]));
    r.push_back(RigaScrittura("TpsGrigliaPienoCarico").blocco(ElementiColonne[ColonnaTps]).tps().eepromPerRam());
    r.push_back(RigaScrittura("PassiGrigliaPienoCarico").blocco(ElementiColonne[ColonnaPassi]).eepromPerRam());
    return r;
}

// Type 0 always shows the step column, and adds the throttle column only with mode 0. Any other
// type with mode 0 shows only the throttle column. Both throttle cases need a fitted sensor.
DisposizioneGriglia DisposizioneRTS(int tipo, int modo, bool tpsPresente)
{
    DisposizioneGriglia g;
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
