/*
 * Builds the idle editor: a framed box of eight rows on DatoMinimo, a work zone under it, and the
 * load batch from TabellaMinimo. Entry and exit speeds, entry and exit throttles, and lean and
 * rich lambda thresholds each name the other as a limit. The constructor sets the measure column's
 * width, calls azzero on TipoSondaLambda, installs the batch, then centres the box and aligns the
 * work zone with it.
 */
#include "editors/settings/MP_Minimo.h"
#include "link/CodiciRichiesta.h"

#include <QGroupBox>

namespace {

constexpr QRect kRiquadro(0, 1800, 7095, 3615);
// The box ends at 1800 + 3615 = 5415 twips, so the work zone starts 105 twips below it.
constexpr QRect kZonaLavoro(0, 5520, 7095, 855);

int rigaTop(int riga)
{
    // Eight rows 390 twips apart from 360: the last (row 7) sits at 3090, inside the 3615-twip
    // box.
    return 360 + riga * 390;
}

} // namespace

RigheEditore RigheMinimo()
{
    const char *dato = "DatoMinimo";
    RigheEditore r;
    r << RigaEditore::campo("GiriEntrataMinimo", dato, 0).minimoDi("GiriUscitaMinimo")
      << RigaEditore::campo("GiriUscitaMinimo", dato, 1).massimoDi("GiriEntrataMinimo")
      << RigaEditore::campo("TpsEntrataMinimo", dato, 2).codec(Codec::tps()).minimoDi("TpsUscitaMinimo")
      << RigaEditore::campo("TpsUscitaMinimo", dato, 3).codec(Codec::tps()).massimoDi("TpsEntrataMinimo")
      << RigaEditore::campo("LambdaMagroMinimo", dato, 4).codec(Codec::lambda()).minimoDi("LambdaRiccoMinimo")
      << RigaEditore::campo("LambdaRiccoMinimo", dato, 5).codec(Codec::lambda()).massimoDi("LambdaMagroMinimo")
      // Read as 9.77 steps/s and shown as 10, the frequency is unchanged
      // when 10 is applied.
      << RigaEditore::campo("FrequenzaControlloMinimo", dato, 6).codec(Codec::periodo()).comeMostrato()
      << RigaEditore::campo("PassiControlloMinimo", dato, 7);
    return r;
}

MP_Minimo::MP_Minimo(Applicazione &app) : EditorBase(app, QStringLiteral("MP_Minimo"), Dichiarazione::perCodice(Codice::CaricoMinimo))
{
    QGroupBox *box = creoRiquadro(QStringLiteral("BoxMinimo"), kRiquadro);
    ColonneRiga col;
    col.larghezzaEtichetta = 3600;
    col.duePunti = 3780;
    col.campo = 3960;
    col.misura = 5175;
    col.larghezzaMisura = 1000;
    dichiaroRighe(RigheMinimo(), box, rigaTop, col);
    creoZonaLavoro(kZonaLavoro);
    azzero("TipoSondaLambda");
    impostoLotto(TabellaMinimo());
    centro(box);
    allineoA(findChild<QGroupBox *>(QStringLiteral("BoxZonaLavoro")), box);
}
