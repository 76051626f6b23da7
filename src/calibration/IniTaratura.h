#pragma once
// The wizard's confirmation screen, opened over the disabled main menu. OK
// puts the ECU into its guided set-up ('A' 2) and closes; ANNULLA closes and
// gives the menu back.

#include "core/Schermata.h"

class QKeyEvent;
class QLabel;
class QPushButton;

class IniTaratura : public Schermata {
    Q_OBJECT
public:
    explicit IniTaratura(Applicazione &app);

    QLabel *Segnalazione() const { return m_segnalazione; }
    QPushButton *TastoOK() const { return m_ok; }
    QPushButton *TastoAnnulla() const { return m_annulla; }

    void TastoOK_Click();
    void TastoAnnulla_Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool Form_KeyDown(QKeyEvent *e);

    QLabel *m_segnalazione = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_annulla = nullptr;
};
