#pragma once
// Deleting one software from the archive: the archive's software as a tree
// with the clicked one's version and note, and CANCELLA, which after a
// question removes the software's ".S19" file and then its record. An
// archive that cannot be opened lists nothing and deletes nothing: the
// status band says so and why.

#include "archives/SchermataSoftware.h"

class Archivio;

class CancelSW : public SchermataSoftware {
    Q_OBJECT
public:
    explicit CancelSW(Applicazione &app);

    void Azione_Click() override; // CANCELLA
    QPushButton *Cancella() const { return m_azione; }
    // The software of the archive's folder, when the archive opens; else none,
    // CANCELLA disabled and the reason in the status band.
    void ElencoSoftware() override;

private:
    // Opens the archive; when it cannot, the status band says why.
    bool AproArchivio(Archivio &db);
};
