#pragma once
// The ECU's spontaneous frames and the link watchdog: live data 'd', the
// identification of the ECU ('V' and four 'R', replies 'v' and 'r' under
// codes 111 and 112), restricted mode 'g', and the closing of an open editor
// when the live data stop.

#include <QByteArray>

class Collegamento;
struct Campione;
struct TabellaLotto;
struct TabellaParametri;

// Live data into a sample: channels 1 to 11 from payload bytes 2 to 15
// (status, engine speed, TPS on the 0..255 scale, lambda - scaled like the TPS
// unless the probe-type byte is not 0 -, motor position, RICMAG, zone,
// POMPATA, TIPTPS, TIPALIM, probe type 0 or 1). Channel 0, 12 to 15 and the
// sample number are left as they are. Missing bytes count as none (0).
void DecodificoDatiCentralina(const QByteArray &payload, Campione &campione);

// 'd': while the ECU is to be identified it only starts the identification
// (when nothing is pending); otherwise the frame is decoded into the current
// sample, feeds the recording ring while a live screen samples, sets
// DatiValidi, follows the status byte (main menu, live labels of the active
// editor, calibration reactions) and re-arms the watchdog.
void RicevoDatiCentralina(Collegamento &c, const QByteArray &payload);

// Feeds the current sample into the recording ring (and hands a full ring
// over to the recording while recording).
void AlimentoRegistrazione(Collegamento &c);

// The live labels Dato(0) .. Dato(3) of the active map or setting editor
// (engine speed, lambda, TPS, motor position) and, on the five editors that
// have it, its ZonaLavoro label.
void ScrivoEtichetteVive(Collegamento &c);

// The five frames of the identification: 'V', then 'R' of LimiteTpsSuperiore
// and LimiteTpsInferiore (EEPROM), TipoSensoreTps and AutoadattamentoTps (RAM).
QByteArray SequenzaIdentificazione(const TabellaParametri &parametri);
// The read batch of the identification (code 112).
TabellaLotto TabellaIdentificazione();
// Starts the identification batch under code 111, the main window disabled.
void AvvioIdentificazione(Collegamento &c);

// 'v': the identification texts; then the four reads under code 112.
void RicevoVersione(Collegamento &c, const QByteArray &payload);
// 'g': restricted mode; the watchdog stops.
void RicevoModoLimitato(Collegamento &c, const QByteArray &payload);

// The first loaded map or setting editor (in load order) closes without its
// exit question, and the main menu shows.
void ChiudoMappaAperta(Collegamento &c);
