#pragma once
// The software download screen: the software files of SOFTWARE/FILES19 as a
// tree, the chosen one's version and note from the software archive, and
// PROGRAMMA, which checks the file, builds the software image and downloads
// it (ScaricoSoftware) with a progress bar of its 220 blocks.

#include "archives/SchermataProgrammazione.h"

#include <memory>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class RiquadriSoftware;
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

    QTreeWidget *LSoftware() const;
    QLabel *Versione() const;
    QLabel *Note() const;
    QString SoftwareScelto() const { return m_scelto; }
    ScaricoSoftware *scarico() const { return m_scarico; }

private:
    void Terminato(const EsitoTrasferimento &e);

    std::unique_ptr<RiquadriSoftware> m_riquadri;
    QString m_scelto;
    ScaricoSoftware *m_scarico = nullptr;
};
