#pragma once
// Every timer interval of the program in one table. Tests may scale them
// (Tempi::scala) to run the link's time-outs faster; the program never does.

namespace Tempi {
enum : int {
    TimeOutRichiesta = 5000,   // request time-out of a normal batch
    TimeOutErrore = 200,       // re-armed time-out after a failed reply handler
    TimeOutDati = 2000,        // live-data watchdog
    TimeOutReqIniziale = 1000, // request time-out's design-time interval
    TimeOutLungo = 30000,      // long operations (erase before a download)
    TimeOutMedio = 3000,
    TimeOutModoTaratura = 2000, // calibration mode command, answered by the live data
    AttesaTaratura = 2000,     // busy wait between calibration steps
    Aggiornamento = 150,       // display refresh of the live screens
};
// The serial line's own gaps (see link/Linea). They follow the line and the
// ECU's pace, not the program's time-outs: `scala` leaves them alone.
enum : int {
    ByteQuieteLinea = 4,    // byte times at the port's speed (a byte of "9600,N,8,1" takes
                            // about 1.04 ms) of quiet after bytes short of a frame: they
                            // stopped coming
    QuieteLineaMinima = 20, // ms, the shortest such quiet (USB serial adapters hand bytes
                            // over in packets up to 16 ms apart)
};
// Factor applied by ms(); 1.0 in the program.
inline double scala = 1.0;
inline int ms(int intervallo) { int v = int(intervallo * scala); return v < 1 ? 1 : v; }
// Factor of the live-data watchdog alone; 0 means the same as `scala`. Tests of
// screens keep the watchdog long, so that live frames that a busy machine
// delivers late cannot close the screen under test.
inline double scalaSorveglianza = 0.0;
inline int msSorveglianza()
{
    const double f = scalaSorveglianza > 0.0 ? scalaSorveglianza : scala;
    int v = int(int(TimeOutDati) * f);
    return v < 1 ? 1 : v;
}
}
