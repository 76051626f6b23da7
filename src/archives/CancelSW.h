#pragma once
// Deleting one software from the archive: the archive's software as a tree
// with the clicked one's version and note, and CANCELLA, which after a
// question removes the software's ".S19" file and then its record.

#include "archives/SchermataSoftware.h"

class CancelSW : public SchermataSoftware {
    Q_OBJECT
public:
    explicit CancelSW(Applicazione &app);

    void Azione_Click() override; // CANCELLA
    QPushButton *Cancella() const { return m_azione; }
};
