#pragma once
// ECU frames: builder, checksum, address bytes, and the command and reply letters.
//
// Frame layout (same in both directions):
//   0x02 | L Or 0x80 | address pair | payload (letter + data) | checksum | 0x03
// L is the whole frame's length (payload + 6). The checksum is the sum, modulo
// 256, of the length byte, the address pair and the payload. The address pair
// is 0x3A 0xF1 from the computer, 0xF1 0x3A from the ECU. Numbers in payloads
// are unsigned big-endian.

#include <QByteArray>
#include <QtGlobal>

namespace FormatoMessaggio {
constexpr char InizioMessaggio = 0x02;
constexpr char FineMessaggio = 0x03;
constexpr quint8 IndirizzoPC = 0x3A;        // first address byte of a frame we send
constexpr quint8 IndirizzoCentralina = 0xF1; // first address byte of a frame the ECU sends
constexpr int LunghezzaFissa = 6;           // start, length, 2 address, checksum, end
constexpr int LunghezzaMassima = 0x7F;      // the length field has 7 bits
constexpr int PayloadMassimo = LunghezzaMassima - LunghezzaFissa; // 121
}

// Command letters (computer to ECU).
namespace Comando {
constexpr char RichiestaVersione = 'V';           // identification request
constexpr char RichiestaLettura = 'R';            // 'R', addr(2), n
constexpr char RichiestaScrittura = 'W';          // 'W', addr(2), n, n data bytes
constexpr char ComandoTaratura = 'A';             // 'A', sub-code
constexpr char ComandoInizioProgrammazione = 'I'; // start of a software download
constexpr char ComandoFineProgrammazione = 'F';   // end of a software download
}

// Sub-codes of the calibration command 'A'.
namespace SottoComandoTaratura {
constexpr char AvvioGiriGuidato = 0;     // start the guided engine-speed step
constexpr char UscitaPasso = 1;          // leave a calibration step / end a single-step one
constexpr char ModoTaratura = 2;         // enter or leave the guided calibration mode
constexpr char GiriSingolo = 3;          // single-step engine-speed calibration
constexpr char TpsSingolo = 4;           // single-step throttle-sensor calibration
constexpr char LambdaSingolo = 5;        // single-step lambda-probe calibration
}

// Reply letters (ECU to computer).
namespace Risposta {
constexpr char RispostaDati = 'd';         // live data, 14 data bytes (L = 21)
constexpr char RispostaVersione = 'v';     // identification, 48 bytes (L = 55)
constexpr char RispostaEsito = 'e';        // acknowledgement, 1 status byte
constexpr char RispostaLettura = 'r';      // read reply, the bytes read
constexpr char RispostaModoLimitato = 'g'; // restricted mode
constexpr quint8 EsitoPositivo = 0xFF;     // status of an accepted 'e'
constexpr int LunghezzaDati = 21;          // whole 'd' frame
constexpr int LunghezzaVersione = 55;      // whole 'v' frame
}

// Builds a whole frame around the payload. Direction -1 (every caller) gives
// the computer's address pair 0x3A 0xF1, any other value the ECU's 0xF1 0x3A.
// A payload longer than 121 bytes cannot be described by the 7-bit length
// field: the builder refuses it and returns an empty byte array.
QByteArray CreoMessaggio(const QByteArray &payload, int direzione = -1);

// Sum of all bytes modulo 256 (0 for an empty array).
int CalcoloChecksum(const QByteArray &bytes);

// A 16-bit address as two bytes, high byte first (defined for 0 .. 0xFFFF;
// higher bits are dropped).
QByteArray CreoIndirizzo(qint32 indirizzo);
