// The working-zones page's load: 29 reads, decoded into the parameter table,
// the fields and the lists, with the partner limits and tool tips, the
// throttle locks and, without a throttle sensor, the throttle rows hidden.

#include "editors/zones/MP_Lavoro.h"
#include "core/Applicazione.h"
#include "link/Controlli.h"

#include <tuple>

namespace {

// The default read row of an element, without the partner limit its field
// sets when it is left: on this page the partners' limits come from the
// rows read after it.
RigaLotto Lettura(const RigheEditore &r, int risposta, const char *membro)
{
    RigaLotto l = r.lettura(risposta, membro);
    l.limiti.clear();
    return l;
}

// After a list's reply: its previous choice is the choice the load set.
PassoLettura Precedente(int MP_Lavoro::*precedente, const char *lista)
{
    return [precedente, lista](ContestoLettura &ctx) {
        auto *s = qobject_cast<MP_Lavoro *>(ctx.schermata);
        if (!s)
            throw ErroreGestore("the working-zones page does not wait for its lists");
        s->*precedente = Controlli::scelta(ctx.controllo(QLatin1String(lista)));
    };
}

// Without a throttle sensor (as the identification or an earlier load found
// it) the three throttle rows are hidden.
void RigheTps(ContestoLettura &ctx)
{
    if (ctx.app.ecu.TpsPresente)
        return;
    auto *s = qobject_cast<MP_Lavoro *>(ctx.schermata);
    if (!s)
        throw ErroreGestore("the working-zones page does not wait for its throttle rows");
    for (const auto &[etichetta, duePunti, misura, array] :
         {std::tuple{1, 1, 1, "DatoMinimo"}, std::tuple{9, 9, 9, "DatoCutOff"}, std::tuple{13, 12, 12, "DatoPC"}}) {
        ctx.controllo(QStringLiteral("LabParametro"), etichetta).hide();
        ctx.controllo(QStringLiteral("DuePunti"), duePunti).hide();
        ctx.controllo(QStringLiteral("Misura"), misura).hide();
        ctx.controllo(QLatin1String(array), 1).hide();
    }
}

} // namespace

TabellaLotto TabellaLavoro()
{
    const RigheEditore r = RigheLavoro();
    const QString minimo = QStringLiteral("DatoMinimo"), normale = QStringLiteral("DatoNormale");
    const QString cutOff = QStringLiteral("DatoCutOff"), pc = QStringLiteral("DatoPC");
    TabellaLotto t("MP_Lavoro");
    t << Lettura(r, 0, "GiriEntrataMinimo")
      << Lettura(r, 1, "TpsEntrataMinimo").poiPasso(EditorBase::BloccoTps("DatoMinimo", 1))
      << RigaLotto(2, "TipoSondaLambda").tabella({{0, 0}}, 255).soloLetto()
      << Lettura(r, 3, "LambdaRiccoMinimo").minimo(El("LambdaRiccoMinimo"), Costante(0)).suggerimento(minimo, 2)
      << Lettura(r, 4, "PassiControlloMinimo").suggerimento(minimo, 3)
      << Lettura(r, 5, "LambdaRiccoNormale").minimo(El("LambdaRiccoNormale"), Costante(0)).suggerimento(normale, 0)
      << Lettura(r, 6, "PassiRaddoppioFrequenza").suggerimento(normale, 1)
      << Lettura(r, 7, "PassiControlloNormale").suggerimento(normale, 2)
      << Lettura(r, 8, "PosizioneMotorino").suggerimento(normale, 3)
      << Lettura(r, 9, "GiriIngressoCutOff")
      << Lettura(r, 10, "TpsIngressoCutOff").poiPasso(EditorBase::BloccoTps("DatoCutOff", 1))
      << Lettura(r, 11, "PosizioneMotorinoCutOff").suggerimento(cutOff, 2)
      // The values are stored before the choice is set; the list's rule does
      // nothing until its previous choice is known.
      << Lettura(r, 12, "TipoCutOff").poiPasso(Precedente(&MP_Lavoro::TipoCOPrecedente, "TipoCO"))
      << Lettura(r, 13, "GiriIngressoPienoCarico").minimo(El("GiriIngressoPienoCarico"), Costante(400))
             .suggerimento(pc, 0)
      << Lettura(r, 14, "TpsIngressoPienoCarico").poiPasso(EditorBase::BloccoTps("DatoPC", 1))
      << Lettura(r, 15, "LambdaRiccoPienoCarico").minimo(El("LambdaRiccoPienoCarico"), Costante(0))
             .suggerimento(pc, 2)
      << Lettura(r, 16, "TipoPienoCarico").poiPasso(Precedente(&MP_Lavoro::TipoPCPrecedente, "TipoPC"))
      << Lettura(r, 17, "GiriUscitaCutOff").massimo(El("GiriEntrataMinimo"))
             .suggerimento(minimo, 0, El("GiriEntrataMinimo"))
      // The upper throttle limit bounds the three entry throttle values.
      << RigaLotto(18, "LimiteTpsSuperiore").eeprom().scalaTps().soloLetto()
             .massimo(El("TpsEntrataMinimo")).massimo(El("TpsIngressoPienoCarico")).massimo(El("TpsIngressoCutOff"))
             .suggerimento(minimo, 1, El("TpsEntrataMinimo")).suggerimento(pc, 1, El("TpsIngressoPienoCarico"))
             .suggerimento(cutOff, 1, El("TpsIngressoCutOff"))
      << Lettura(r, 19, "GiriUscitaMinimo").minimo(El("GiriIngressoCutOff"))
             .suggerimento(cutOff, 0, El("GiriIngressoCutOff"))
      << Lettura(r, 20, "TpsUscitaMinimo").minimo(El("TpsIngressoPienoCarico"))
             .suggerimento(pc, 1, El("TpsIngressoPienoCarico"))
      << Lettura(r, 21, "LambdaMagroMinimo") << Lettura(r, 22, "LambdaMagroNormale")
      << Lettura(r, 23, "TpsUscitaCutOff") << Lettura(r, 24, "GiriUscitaPienoCarico")
      << Lettura(r, 25, "TpsUscitaPienoCarico") << Lettura(r, 26, "LambdaMagroPienoCarico")
      << Lettura(r, 27, "ResetPienoCarico")
      // The lower throttle limit bounds the idle editor's exit threshold.
      << RigaLotto(28, "LimiteTpsInferiore").eeprom().scalaTps().soloLetto().minimo(El("TpsUscitaMinimo"))
             .poiPasso(RigheTps);
    return t;
}
