/*
 * Describes the full-load inhibition screen to the counter editor through a Scheda built once: the
 * two counters of DatoInibizionePC in BoxInibizionePC.
 */
#include "editors/settings/MP_InibizPC.h"
#include "link/CodiciRichiesta.h"

const EditorContatori::Scheda &MP_InibizPC::scheda()
{
    static const Scheda s = [] {
        Scheda s{};
        s.schermata = "MP_InibizPC";
        s.codiceCarico = Codice::CaricoInibizPC;
        // Pairs read {RAM, EEPROM}: APPLICA and both ESCI answers write EEPROM only.
        s.applica = {false, true};
        s.esciSi = {false, true};
        s.esciNo = {false, true};
        s.riquadro = "BoxInibizionePC";
        s.twips = QRect(0, 2040, 7095, 1815);
        s.array = "DatoInibizionePC";
        s.membri = {"InizioInibizionePienoCarico", "DuranteInibizionePienoCarico"};
        // The captions are long: they take most of the frame.
        s.colonne.larghezzaEtichetta = 4300;
        s.colonne.duePunti = 4480;
        s.colonne.campo = 4660;
        s.colonne.misura = 5875;
        // Rows start at 540 twips, every 540: the second sits at 1080.
        s.primaRiga = 540;
        s.passoRighe = 540;
        return s;
    }();
    return s;
}

MP_InibizPC::MP_InibizPC(Applicazione &app) : EditorContatori(app, scheda()) {}
