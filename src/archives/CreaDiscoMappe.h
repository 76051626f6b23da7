#pragma once
// The map update disk creation screen: maps chosen from the map archive with
// the two-tree picker are written, with their records and notes, to a disk
// folder (any folder, a USB stick...) typed or chosen below. The disk is first
// assembled in TEMP of the program folder (kept until the next act that uses
// TEMP, or the next start) and
// then put in place of the map content of an older disk in the destination;
// other files there stay. The program folder, a folder inside it or one that
// holds it is refused as destination.

#include "archives/SchermataDiscoMappe.h"

class CreaDiscoMappe : public SchermataDiscoMappe {
    Q_OBJECT
public:
    explicit CreaDiscoMappe(Applicazione &app);

    QPushButton *CreaAgg() const { return Azione(); }
    void CreaAgg_Click() { Azione_Click(); }

    // Puts the disk image of TEMP in the folder `nomeDest` (made when missing)
    // in place of an older disk's DBTEMP.MDB, LPG and CNG; true when written.
    // When it fails, the older disk is left as it was, and *motivo says why
    // when a file could not be written there (the medium full...).
    bool CopioCartellaOri(const QString &nomeDest, QString *motivo = nullptr);

protected:
    void Azione_Click() override;
    void Form_Resize() override;

private:
    void DiscoScelto(int indice);
    // Assembles the disk in TEMP; the maps that could not be taken are named in `mancanti`.
    bool CreoImmagine(QStringList *mancanti);
};
