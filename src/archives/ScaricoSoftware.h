#pragma once
// The software download: the software file (".S19") is checked and turned
// into the software image "FILESW.TXT" (identification patched in) before
// anything is sent; then 'I' (code 151), the image's 220 blocks of 64 bytes
// from 0xC000 as 'W' frames (code 152), and 'F' (code 153), each frame sent
// when the ECU has accepted the one before, each guarded by a 3000 ms
// time-out. No retry: a refusal or a missing reply ends the download where
// it stands.
//
// A download whose start went out after a probe the ECU left unanswered
// may have its answers one frame behind (see PassoRisposte): the end
// command's acknowledgement counts only once a whole time-out passes with
// no further answer. An answer then ends the download as NonConfermato: it
// must be repeated. So does an answer that comes damaged or cut short while
// the start is paired, while the answers are in doubt or in that check: it
// may be a refusal of any frame since the last one known to be through. A
// download in step ends on that acknowledgement.
//
// Signals (TrasferimentoBlocchi): avanzamento(0, 220, "converted...") once
// the image is built, avanzamento(n, 220, "Block n") as block n goes out,
// fineBlocchi() when the last block was accepted and 'F' goes out, then
// terminato(): Completato with the completion text, or Rifiutato, TimeOut,
// NonConfermato, PortaChiusa, FileNonValido (a bad software file: the text
// names the line), ErroreFile (the image could not be written).

#include "archives/ImmagineEsadecimale.h"
#include "archives/TrasferimentoBlocchi.h"

struct LetturaS19;

class ScaricoSoftware : public TrasferimentoBlocchi {
    Q_OBJECT
public:
    explicit ScaricoSoftware(Collegamento &collegamento, QObject *parent = nullptr);

    // Builds the image from the software file and starts the download with
    // `schermata` disabled and the busy pointer. False when nothing was sent
    // (terminato has then been emitted).
    bool avvio(const QString &fileS19, QWidget *schermata);

    // The image being sent (valid once avvio has built it).
    const ImmagineEsadecimale &immagine() const { return m_immagine; }
    // The block last sent (from 1), 0 before the first.
    int blocco() const { return m_blocco; }

    // The status text of a software file that cannot be used.
    QString testoErrore(const LetturaS19 &lettura) const;

signals:
    void fineBlocchi();

private:
    void accettato(qint16 codice);
    // The checked end (Collegamento::fineVerificata).
    void verificata(qint16 codice, const QByteArray &risposta);
    // An answer of unknown content while the answers were in doubt
    // (Collegamento::rispostaIgnota).
    void ignota(qint16 codice);

    ImmagineEsadecimale m_immagine;
    int m_blocco = 0;
};
