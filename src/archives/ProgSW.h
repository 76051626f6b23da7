#pragma once
// The software download screen: the software files of SOFTWARE/FILES19 as a
// tree, the chosen one's version and note from the software archive, and
// PROGRAMMA, which checks the file, builds the software image and downloads
// it (ScaricoSoftware) with a progress bar of its 220 blocks.

#include "archives/SchermataProgrammazione.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class ScaricoSoftware;
struct EsitoTrasferimento;

class ProgSW : public SchermataProgrammazione {
    Q_OBJECT
public:
    explicit ProgSW(Applicazione &app);
    ~ProgSW() override;

    void Azione_Click() override; // PROGRAMMA
    void Esci_Click() override;
    void LSoftware_NodeClick(QTreeWidgetItem *nodo);
    // Lists SOFTWARE/FILES19/*.S19 as the tree's nodes.
    void ElencoSoftware();

    QTreeWidget *LSoftware() const { return m_albero; }
    QLabel *Versione() const { return m_versione; }
    QLabel *Note() const { return m_note; }
    QString SoftwareScelto() const { return m_scelto; }
    ScaricoSoftware *scarico() const { return m_scarico; }

private:
    void Terminato(const EsitoTrasferimento &e);

    QTreeWidget *m_albero = nullptr;
    QLabel *m_versione = nullptr;
    QLabel *m_note = nullptr;
    QString m_scelto;
    ScaricoSoftware *m_scarico = nullptr;
};
