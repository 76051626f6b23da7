#pragma once
// The serial-port dialog: chooses the port and its speed, stores them in the
// settings file and reopens the port with them.

#include "core/Schermata.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

class Comunicazione : public Schermata {
    Q_OBJECT
public:
    explicit Comunicazione(Applicazione &app);

    void Salva_Click();
    void Esci_Click();

    QComboBox *Seriali() const { return m_seriali; }
    QComboBox *Baud() const { return m_baud; }
    QLabel *LabCom(int i) const { return m_etichette[i]; }
    QLabel *Segnalazione() const { return m_segnalazione; }
    QPushButton *Salva() const { return m_salva; }
    QPushButton *Esci() const { return m_esci; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    bool Form_KeyDown(QKeyEvent *e);
    void Form_Resize();
    void Segnalo(QComboBox *lista);

    QComboBox *m_seriali = nullptr;
    QComboBox *m_baud = nullptr;
    QLabel *m_etichette[2] = {};
    QLabel *m_segnalazione = nullptr;
    QPushButton *m_salva = nullptr;
    QPushButton *m_esci = nullptr;
};
