#pragma once
// The full-load editor's rows and traffic, apart from the screen: its row
// table (controls, codecs, partners, write order), the sixteen reads of its
// load (code 21) as a batch table, and the rule by which the two lists lay
// out the grid.
//
// Write batch: the nine single settings (entry and exit speed, entry and exit
// throttle, lean and rich threshold, type, entry mode, reset position), each
// at its RAM address and/or its EEPROM address, then one block frame per grid
// column: the engine-speed breakpoints (14 bytes, RAM 0x0137 / EEPROM 0xC210),
// the throttle values (16 bytes) and the motor steps (8 bytes, one byte per
// step). The throttle and step columns have no RAM copy: they are written at
// their EEPROM blocks 0xC200 and 0xC220 in the RAM pass too.

#include "editors/RigheEditore.h"
#include "link/TabellaLotto.h"

#include <vector>

namespace PienoCarico {

// Names of the screen and of the controls the link writes.
inline constexpr const char *NomeSchermata = "MP_PienoCarico";
inline constexpr const char *NomeCampo = "DatoPC";
inline constexpr const char *ListaTipo = "TipoPC";
inline constexpr const char *ListaModo = "PcConf";
inline constexpr const char *NomeGriglia = "GrigliaRTS";

// Grid geometry: row 0 holds the headers; value i of a column lies in row 1 + i.
inline constexpr int RigheGriglia = 9;
inline constexpr int ColonneGriglia = 3;
inline constexpr int RigaEtichetta = 8;   // column 0: "> " and the last breakpoint
inline constexpr int LarghezzaColonna = 1300; // twips
inline constexpr int ColonnaGiri = 0, ColonnaTps = 1, ColonnaPassi = 2;

// The field DatoPC(i) shows this parameter (i = 0..6).
inline constexpr const char *ParametriCampi[] = {
    "GiriIngressoPienoCarico", "GiriUscitaPienoCarico", "TpsIngressoPienoCarico",
    "TpsUscitaPienoCarico",    "LambdaMagroPienoCarico", "LambdaRiccoPienoCarico",
    "ResetPienoCarico"};
inline constexpr int NumeroCampi = 7;

// The grid column c shows this array (engine speeds 0..6, throttle 0..7, steps 0..7).
inline constexpr const char *ParametriColonne[] = {
    "GiriGrigliaPienoCarico", "TpsGrigliaPienoCarico", "PassiGrigliaPienoCarico"};
inline constexpr int ElementiColonne[] = {7, 8, 8};

// The rows in write order: the two lists (first in the frame), the seven
// fields, the three grid columns.
RigheEditore RighePienoCarico();

// The sixteen reads of the load and what each reply does (code 21).
TabellaLotto TabellaPienoCarico();

// The rows of the write batch in their order, with their encodings: the
// type's choice 0/1/2 as 0x00/0xCC/0xFF, the entry mode's choice 0/1 as
// 0x00/0xFF (a list showing the item read writes the byte read, one that no
// item names included), throttle values (and lambda values with the probe
// type read as 0) on the ECU's 0..1023 scale, one block per grid column.
std::vector<RigaScrittura> RigheScritturaPienoCarico();

// The grid as the two lists' choices and the throttle sensor lay it out.
struct DisposizioneGriglia {
    bool visibile = true;  // false: hidden and disabled, widths untouched
    int larghezzaTps = 0;  // twips; 0 hides the column
    int larghezzaPassi = 0;
};
DisposizioneGriglia DisposizioneRTS(int tipo, int modo, bool tpsPresente);

} // namespace PienoCarico
