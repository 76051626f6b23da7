#pragma once
// The about box: the program's title, version, description and maker's notice.
// It opens over the main menu (from the logo), which is enabled again when it closes.

#include "core/Schermata.h"
#include "shell/VersioneProgramma.h"

class QKeyEvent;
class QLabel;
class QPushButton;

class Infor : public Schermata {
    Q_OBJECT
public:
    Infor(Applicazione &app, const DatiVersione &versione);

    void cmdOK_Click();

    QLabel *lblTitle() const { return m_titolo; }
    QLabel *lblVersion() const { return m_versione; }
    QLabel *lblDescription() const { return m_descrizione; }
    QLabel *lblDisclaimer() const { return m_avviso; }
    QPushButton *cmdOK() const { return m_ok; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool Form_KeyDown(QKeyEvent *e);

    QLabel *m_icona = nullptr;
    QLabel *m_titolo = nullptr;
    QLabel *m_versione = nullptr;
    QLabel *m_descrizione = nullptr;
    QLabel *m_avviso = nullptr;
    QPushButton *m_ok = nullptr;
};
