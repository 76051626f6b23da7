#pragma once
// The common shape of the two counter editors (sample counts, full-load
// inhibition): one frame of numeric rows, one parameter each, with fixed
// limits, no partner and no minus sign; the load reads each row and shows
// its value and its range; no key preview (F2, F5, F8 and Esc act only while
// no control of the screen holds the focus); a failure only shows its text,
// ESCI stays the way out. After a load broken off, the values typed for the
// rows not read can be applied (ESCI No puts back only the rows read).
// What differs between the two is told by their Scheda: names, codes, the
// memories each write batch goes to, the frame and its columns.

#include "editors/EditorBase.h"

#include <vector>

class EditorContatori : public EditorBase {
    Q_OBJECT
public:
    struct Scheda {
        const char *schermata;          // screen and language section
        qint16 codiceCarico;            // X1
        Destinazioni applica, esciSi, esciNo;
        const char *riquadro;           // the frame's name
        QRect twips;                    // the frame
        const char *array;              // the field array
        std::vector<const char *> membri; // the rows, in field order
        ColonneRiga colonne;
        int primaRiga;                  // top of row 0 in the frame (twips)
        int passoRighe;                 // from one row to the next (twips)
    };

    // The rows, in field (and write) order.
    static RigheEditore Righe(const Scheda &s);
    // The load: one read per row, in field order, at the row's RAM cell or,
    // for a row that has none, at its EEPROM cell.
    static TabellaLotto Letture(const Scheda &s);

protected:
    EditorContatori(Applicazione &app, const Scheda &scheda);
};
