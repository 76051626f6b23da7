#pragma once
// The map-set writing: a map-set file (".LVT") is sent into the ECU's map
// area 0xC100..0xC2FF as 8 'W' frames of 64 bytes (code 171, 3000 ms each),
// each sent when the ECU has accepted the one before. The file is read and
// checked whole before the first frame: exactly 8 records of 128
// hexadecimal digits and CR LF (1,040 bytes), so nothing beyond the map area
// can ever be written. No end command follows the last block. The pointer is
// left as it is while the blocks go out.
//
// Signals (TrasferimentoBlocchi): avanzamento(n, 8, "Block n") as block n goes
// out; terminato(): Completato with the "map set written" text, Rifiutato,
// TimeOut, PortaChiusa (nothing could be sent), FileNonValido.

#include "archives/ImmagineEsadecimale.h"
#include "archives/TrasferimentoBlocchi.h"

class ScritturaMappa : public TrasferimentoBlocchi {
    Q_OBJECT
public:
    explicit ScritturaMappa(Collegamento &collegamento, QObject *parent = nullptr);

    // Reads and checks the map-set file, then sends block 1 with `schermata`
    // disabled. False when nothing was sent (terminato has been emitted).
    bool avvio(const QString &fileMappa, QWidget *schermata);

    const ImmagineEsadecimale &immagine() const { return m_immagine; }
    int blocco() const { return m_blocco; }

private:
    void accettato(qint16 codice);

    ImmagineEsadecimale m_immagine;
    int m_blocco = 0;
};
