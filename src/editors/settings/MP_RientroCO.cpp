#include "editors/settings/MP_RientroCO.h"
#include "link/CodiciRichiesta.h"

#include <QGroupBox>

namespace {

constexpr QRect kRiquadro(0, 2040, 7095, 1215);

int rigaTop(int)
{
    return 480;
}

EditorBase::Dichiarazione DichiarazioneSchermata()
{
    EditorBase::Dichiarazione d = EditorBase::Dichiarazione::perCodice(Codice::CaricoRientroCO);
    d.anteprimaTasti = false;
    d.caricoIncompleto = EditorBase::CaricoIncompleto::EntrateDigitate;
    d.didascalieFisse = {{"LabParametro(5)", "Salta Reset in Rientro da CutOff"}}; // fixed caption
    return d;
}

} // namespace

RigheEditore RigheRientroCO()
{
    RigheEditore r;
    // Byte 0x00 is item 0; any other byte is item 1, which writes 0xFF when
    // chosen (the item read goes back as the byte read).
    r << RigaEditore::lista("SaltaResetRientro", "TipoRIENTRO", "TIPORIENTRO", 2, 5)
             .codec(Codec::lista({{0x00, 0}}, 1, 0xFF));
    return r;
}

MP_RientroCO::MP_RientroCO(Applicazione &app)
    : EditorBase(app, QStringLiteral("MP_RientroCO"), DichiarazioneSchermata())
{
    QGroupBox *box = creoRiquadro(QStringLiteral("BoxRientroCutOff"), kRiquadro);
    ColonneRiga col;
    col.larghezzaEtichetta = 3300;
    col.duePunti = 3480;
    col.campo = 3660;
    dichiaroRighe(RigheRientroCO(), box, rigaTop, col, 3195);
    impostoLotto(TabellaRientroCO());
    centro(box);
}
