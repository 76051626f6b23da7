#pragma once
// Restoring a software update disk into the archive: the source folder (drive
// list, folder list and the folder's path), the disk's software as a tree with
// the chosen one's version and note read from the disk itself (read-only,
// where it lies), and RIPRISTINA, which copies the disk into TEMP and merges
// every software on it into the archive, asking before it replaces one.

#include "archives/SchermataSoftware.h"

class QLineEdit;

class RipriDiscoSW : public SchermataSoftware {
    Q_OBJECT
public:
    explicit RipriDiscoSW(Applicazione &app);

    void Azione_Click() override; // RIPRISTINA
    void LSoftware_NodeClick(QTreeWidgetItem *nodo) override;
    // Lists the software of the disk in the folder shown in the text box.
    void ElencoSoftware() override;
    // The technician chose the drive at this index of the drive list.
    void DiscoDestinazione_Change(int indice);

    QPushButton *RipristinaAgg() const { return m_azione; }
    QLineEdit *NomeDestinazione() const;
    // The folder whose disk the tree shows.
    QString Sorgente() const { return m_sorgente; }

private:
    QString m_sorgente;
};
