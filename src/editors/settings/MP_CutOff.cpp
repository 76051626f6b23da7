/*
 * Builds the cut-off editor: a framed box holding the four threshold rows, the motor position row
 * and the TipoCO list, a work zone under it, and the load batch from TabellaCutOff. The
 * constructor lays out the rows, calls azzero on both throttle limits, installs the batch, then
 * centres the box and aligns the work zone with it.
 */
#include "editors/settings/MP_CutOff.h"
#include "link/CodiciRichiesta.h"

#include <QGroupBox>

namespace {

constexpr QRect kRiquadro(0, 2040, 7095, 3615);
// The box ends at 2040 + 3615 = 5655 twips, so the work zone starts 105 twips below it.
constexpr QRect kZonaLavoro(0, 5760, 7095, 855);

int rigaTop(int riga)
{
    // Rows are 480 twips apart from 480, so row 5 (TipoCO) sits at 2880.
    return 480 + riga * 480;
}

} // namespace

RigheEditore RigheCutOff()
{
    const char *dato = "DatoCutOff";
    RigheEditore r;
    // Each entry threshold and its exit threshold name each other as limits; speeds and throttles
    // take opposite roles.
    r << RigaEditore::campo("GiriIngressoCutOff", dato, 0).massimoDi("GiriUscitaCutOff")
      << RigaEditore::campo("GiriUscitaCutOff", dato, 1).minimoDi("GiriIngressoCutOff")
      << RigaEditore::campo("TpsIngressoCutOff", dato, 2).codec(Codec::tps()).minimoDi("TpsUscitaCutOff")
      << RigaEditore::campo("TpsUscitaCutOff", dato, 3).codec(Codec::tps()).massimoDi("TpsIngressoCutOff")
      << RigaEditore::campo("PosizioneMotorinoCutOff", dato, 4)
      // Byte 0x00 is item 1; item 0 goes back as 0xFF whatever byte was read.
      << RigaEditore::lista("TipoCutOff", "TipoCO", "TIPOCO", 2, 5).codec(Codec::lista({{0x00, 1}}, 0, 0xFF));
    return r;
}

MP_CutOff::MP_CutOff(Applicazione &app) : EditorBase(app, QStringLiteral("MP_CutOff"), Dichiarazione::perCodice(Codice::CaricoCutOff))
{
    QGroupBox *box = creoRiquadro(QStringLiteral("BoxCutOff"), kRiquadro);
    ColonneRiga col;
    col.larghezzaEtichetta = 2900;
    col.duePunti = 3080;
    col.campo = 3260;
    col.misura = 4475;
    dichiaroRighe(RigheCutOff(), box, rigaTop, col, 3400);
    creoZonaLavoro(kZonaLavoro);
    azzero("LimiteTpsInferiore");
    azzero("LimiteTpsSuperiore");
    impostoLotto(TabellaCutOff());
    centro(box);
    allineoA(findChild<QGroupBox *>(QStringLiteral("BoxZonaLavoro")), box);
}
