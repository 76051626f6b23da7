#pragma once
// Every pending-request code of the program in one place.
//
// RichiestaInCorso names the exchange that the next reply belongs to: -1 when
// none. Each screen that talks to the ECU owns a range of ten codes, and the
// range names the waiting screen; in an editor the units are 1 load (read
// batch), 2 apply or restore (write to RAM), 3 exit with writing.
//
// Two tables live here:
// - one row per code: who sets it, what is sent, and the interval that the
//   request time-out gets when the code is set (IntervalloTimeOut);
// - one row per range of ten: the waiting screen and how a refusal
//   ("hh" & "H " & error text) and a request time-out are reported on it.

#include "core/Tempi.h"

#include <QtGlobal>
#include <span>

namespace Codice {
enum : qint16 {
    Nessuna = -1,

    CaricoMinimo = 1, ApplicoMinimo = 2, EscoMinimo = 3,
    CaricoNormale = 11, ApplicoNormale = 12, EscoNormale = 13,
    CaricoPienoCarico = 21, ApplicoPienoCarico = 22, EscoPienoCarico = 23,
    CaricoCutOff = 31, ApplicoCutOff = 32, EscoCutOff = 33,
    CaricoPompata = 41, ApplicoPompata = 42, EscoPompata = 43,
    CaricoLavoro = 51, ApplicoLavoro = 52, EscoLavoro = 53,

    CaricoStrumenti = 101,

    Identificazione = 111,          // 'V' and the four 'R' of the identification
    IdentificazioneLetture = 112,   // the four 'R' left after the 'v' reply

    ModoTaratura = 121,             // 'A' 2: enter or leave the guided calibration

    AvvioGiri = 131,                // T_Giri: 'A' 0
    UscitaGiri = 132,               // T_Giri: 'A' 1
    ScritturaGiri = 133,            // T_Giri: seven 'W'
    LetturaFattoreGiri = 135,       // T_Giri: 'R' of FattoreGiri

    InizioProgrammazione = 151,     // ProgSW: 'I'
    BloccoSoftware = 152,           // ProgSW: one 64-byte 'W' per block
    FineProgrammazione = 153,       // ProgSW: 'F'
    LetturaMappa = 161,             // ReadMappe: one 64-byte 'R' per block
    ScritturaMappa = 171,           // ProgMappe: one 64-byte 'W' per block

    CaricoStechio = 181, ApplicoStechio = 182, EscoStechio = 183,
    CaricoInibizPC = 191, ApplicoInibizPC = 192, EscoInibizPC = 193,
    CaricoRientroCO = 201, ApplicoRientroCO = 202, EscoRientroCO = 203,
    CaricoParametri = 211, ApplicoParametri = 212, EscoParametri = 213,
    // The throttle-sensor editor's own range (first free tens after 211-220).
    CaricoTps = 221, ApplicoTps = 222, EscoTps = 223,

    AvvioGiriSingolo = 331,         // T_Giri_Single: 'A' 3
    LetturaFattoreGiriSingolo = 332,
    ScritturaGiriSingolo = 333,
    UscitaGiriSingolo = 334,        // 'A' 1
    AvvioTpsSingolo = 341,          // T_TPS_Single: 'A' 4
    UscitaTpsSingolo = 342,
    AvvioLambdaSingolo = 351,       // T_Lambda_Single: 'A' 5
    UscitaLambdaSingolo = 352,
};
}

// Intervals (ms) that the request time-out gets with each code.
namespace IntervalloTimeOut {
enum : int {
    Normale = Tempi::TimeOutRichiesta,       // loads, writes, calibration commands
    Trasferimento = Tempi::TimeOutMedio,     // software download and map-set writing
    ModoTaratura = Tempi::TimeOutModoTaratura, // 'A' 2, answered by the live data
    UscitaTaratura = Tempi::TimeOutLungo,    // the stand-alone calibrations' leave command
    Errore = Tempi::TimeOutErrore,           // after a reply handler's run-time error
};
}

// What the frames of a code ask of the ECU: the request time-out names it.
enum class TipoRichiesta {
    Lettura,                 // 'R' (and the identification 'V'): "SEGNALAZIONE_2"
    Scrittura,               // 'W': "SEGNALAZIONE_5"
    Comando,                 // 'A', 'I', 'F': "SEGNALAZIONE_61"
};

struct VoceCodice {
    qint16 codice;
    int timeOut;              // ms, before Tempi::ms scaling
    const char *impostatoDa;
    const char *inviati;
    TipoRichiesta tipo;
};

// How the waiting screen of a range shows a refusal.
enum class StileRifiuto {
    Nessuno,                 // no screen: nothing shown, nothing enabled
    EditorConScambio,        // its Segnalazione; after a refused load Esci_Out replaces Esci
    Editor,                  // its Segnalazione
    Principale,              // the main window's Segnalazione1; the screen (or the main window) enabled
    Trasferimento,           // its Segnalazione1 (ProgSW also hides BarraPercentuale)
    TaraturaSingola,         // its Segnalazione1; the buttons stay as they were (EsciTar shown)
};

// How the request time-out reports on the waiting screen of a range.
enum class StileTimeOut {
    Nessuno,                 // nothing beyond the pointer and the code
    EditorConScambio,        // the code's time-out text; after a load or exit Esci_Out replaces Esci
    Editor,                  // its Segnalazione: the code's time-out text
    SoloAbilitata,           // the screen enabled, no text
    Principale,              // the main window enabled
    MenuEPrincipale,         // the main menu enabled, then the main window
    Segnalazione1,           // its Segnalazione1: the code's time-out text; screen enabled
    Trasferimento,           // as Segnalazione1, and BarraPercentuale hidden
    TaraturaSingola,         // as Segnalazione1; Esci in place of EsciTar
};

struct IntervalloCodici {
    qint16 primo;
    qint16 ultimo;
    const char *schermata;   // the waiting screen; nullptr: the main window
    StileRifiuto rifiuto;
    StileTimeOut timeOut;
    const char *testoTimeOut;// key of section SEGNALAZIONI for every code of the range
                             // (a transfer); nullptr: the text of what the code asks
    bool editore;            // units 2 and 3 are an apply and an exit write
    bool zonaLavoro;         // read replies refresh the screen's ZonaLavoro label
};

namespace CodiciRichiesta {

// Every code of the program, in increasing order.
std::span<const VoceCodice> codici();
const VoceCodice *voce(qint16 codice);
// The interval of a code's time-out in ms (scaled by Tempi::ms); the normal
// interval for a code without a row.
int timeOut(qint16 codice);
// The key of section SEGNALAZIONI that reports a time-out of the code: its
// range's own text, else the text of what the code asks (a read, a write or
// a command; a read for a code without a row).
const char *testoTimeOut(qint16 codice);

// Every range of ten that names a screen.
std::span<const IntervalloCodici> intervalli();
const IntervalloCodici *intervallo(qint16 codice);

// The unit of a code within its range: 1 load, 2 apply, 3 exit, ...
inline int unita(qint16 codice) { return codice % 10; }

// The ten map and setting editors (the screens that get live labels and that
// the link watchdog closes).
std::span<const char *const> editori();
bool eEditore(const QString &nomeSchermata);
// The five editors with a working-zone label.
bool haZonaLavoro(const QString &nomeSchermata);

} // namespace CodiciRichiesta
