#pragma once
// The read reply 'r': the common handling of every read batch and the one
// interpreter of the batch tables (TabellaLotto).
//
// Every reply goes through: the batch chosen by RichiestaInCorso (a code
// without a table: the reply is ignored and the time-out keeps running); the
// request time-out stopped; for the five screens with a working-zone label,
// that label refreshed; the rows of the reply index (IndiceRisposta) carried
// out; then the next queued frame sent with the index one higher, or the
// batch ended for the waiting screen (normal pointer, its status label
// emptied, the screen enabled, index and code -1, then the table's own end).
// A run-time error anywhere puts the code back and lets the request time-out
// report 200 ms later. A batch whose screen was closed meanwhile is not
// carried on: the link returns to idle and the closed screen is left alone.

#include <QByteArray>

class Collegamento;
struct ContestoLettura;
struct RigaLotto;

void RicevoLettura(Collegamento &c, const QByteArray &payload);

// Carries out one row for the reply of the context (decoding, value fields,
// partner limits, what the screen shows, the row's own step).
void EseguoRiga(ContestoLettura &contesto, const RigaLotto &riga);
