#pragma once
// Writing one software of the archive onto a software update disk: the
// archive's software as a tree with the clicked one's version and note, the
// destination folder (drive list, folder list and a text box that may be typed
// over) and CREA, which assembles the disk in TEMP and copies it into the
// destination in place of an older disk there.

#include "archives/SchermataSoftware.h"

class QLineEdit;

class CreaDiscoSW : public SchermataSoftware {
    Q_OBJECT
public:
    explicit CreaDiscoSW(Applicazione &app);

    void Azione_Click() override; // CREA
    // Copies the disk image of TEMP into the folder: true when the new disk is
    // in place; false leaves the folder's old disk as it was.
    bool CopioCartellaOri(const QString &nomeDest);

    QPushButton *CreaAgg() const { return m_azione; }
    QLineEdit *NomeDestinazione() const;
};
