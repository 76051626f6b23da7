#pragma once
// The map-set reading: the ECU's map area 0xC100..0xC2FF read as 8 'R'
// frames of 64 bytes (code 161, 5000 ms each, busy pointer), each asked when
// the one before has been answered. "VTMAPPA.TMP" in the program folder is
// removed when the read starts and gets one hex block record per block
// received, so an interrupted read leaves the blocks received so far.
//
// Signals (TrasferimentoBlocchi): avanzamento(n, 8, "") as block n arrives;
// terminato(): Completato (empty text: storing the map set comes next),
// Rifiutato, TimeOut (also a reply too short or a temporary file that cannot
// be written), PortaChiusa, ErroreFile ("VTMAPPA.TMP" cannot be removed:
// nothing was sent).
//
// After Completato the read image is at hand (immagine()); salvo() stores it
// as a map-set file.

#include "archives/ImmagineEsadecimale.h"
#include "archives/TrasferimentoBlocchi.h"

class LetturaMappa : public TrasferimentoBlocchi {
    Q_OBJECT
public:
    explicit LetturaMappa(Collegamento &collegamento, QObject *parent = nullptr);

    // Starts the read with `schermata` disabled. False when nothing was sent
    // (terminato has been emitted).
    bool avvio(QWidget *schermata);

    // Blocks received by the last read; all 8 once it is complete.
    int blocchiLetti() const { return m_blocco; }
    bool completa() const { return m_blocco == m_immagine.blocchi() && !inCorso(); }
    // The map area as read (blocks not yet received read 0xFF).
    const ImmagineEsadecimale &immagine() const { return m_immagine; }

    // Stores a complete read as the map-set file at `percorso` (its folder is
    // made when missing): the old file is replaced whole or not at all, then
    // "VTMAPPA.TMP" is removed. False (reason in *errore) when the read is not
    // complete or the file could not be written; an old file then stays.
    bool salvo(const QString &percorso, QString *errore = nullptr);
    // The read's blocks are no longer needed: "VTMAPPA.TMP" goes (only a
    // plain file of the program's).
    void finito();

    QString fileTemporaneo() const;

private:
    void risposta(const QByteArray &payload);
    bool richiedoBlocco();

    ImmagineEsadecimale m_immagine;
    int m_blocco = 0;
};
