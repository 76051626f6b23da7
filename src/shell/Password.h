#pragma once
// The expert password dialog: the right word switches expert mode on, a wrong
// one switches it off (or, when it is off already, is reported). It opens over
// the main menu, which is enabled again when it closes. Its texts are fixed.

#include "core/Schermata.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class Password : public Schermata {
    Q_OBJECT
public:
    explicit Password(Applicazione &app);

    void TastoOK_Click();
    void Esci_Click();

    QLineEdit *Parola() const { return m_parola; }
    QLabel *Lab_PW() const { return m_etichetta; }
    QLabel *Segnalazione() const { return m_segnalazione; }
    QPushButton *TastoOK() const { return m_ok; }
    QPushButton *Esci() const { return m_esci; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool Form_KeyDown(QKeyEvent *e);

    QLabel *m_etichetta = nullptr;
    QLineEdit *m_parola = nullptr;
    QLabel *m_segnalazione = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_esci = nullptr;
};
