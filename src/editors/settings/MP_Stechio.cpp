/*
 * Describes the stoichiometry sample-count screen to the counter editor through a Scheda built
 * once: three counts of DatoStechio in BoxStechio.
 */
#include "editors/settings/MP_Stechio.h"
#include "link/CodiciRichiesta.h"

const EditorContatori::Scheda &MP_Stechio::scheda()
{
    static const Scheda s = [] {
        Scheda s{};
        s.schermata = "MP_Stechio";
        s.codiceCarico = Codice::CaricoStechio;
        // Pairs read {RAM, EEPROM}: APPLICA writes RAM only, both ESCI answers RAM and EEPROM.
        s.applica = {true, false};
        s.esciSi = {true, true};
        s.esciNo = {true, true};
        s.riquadro = "BoxStechio";
        s.twips = QRect(0, 2040, 7095, 2295);
        s.array = "DatoStechio";
        s.membri = {"CampioniStechiometrici", "CampioniMagro", "CampioniRicco"};
        s.colonne.larghezzaEtichetta = 3600;
        s.colonne.duePunti = 3780;
        s.colonne.campo = 3960;
        s.colonne.misura = 5175;
        // Rows start at 480 twips, every 540: the third sits at 1560.
        s.primaRiga = 480;
        s.passoRighe = 540;
        return s;
    }();
    return s;
}

MP_Stechio::MP_Stechio(Applicazione &app) : EditorContatori(app, scheda()) {}
