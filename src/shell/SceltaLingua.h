#pragma once
// The language dialog: lists the language files of the program folder and
// stores the chosen one in the settings file. The main menu comes back in the
// new language at once; other screens take it at their next load.

#include "core/Schermata.h"

class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;

class SceltaLingua : public Schermata {
    Q_OBJECT
public:
    explicit SceltaLingua(Applicazione &app);

    void Scegli_Click();
    void Esci_Click();

    QLabel *LabLingua() const { return m_etichetta; }
    QListWidget *ElencoLingue() const { return m_elenco; }
    QPushButton *Scegli() const { return m_scegli; }
    QPushButton *Esci() const { return m_esci; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    bool Form_KeyDown(QKeyEvent *e);
    void Form_Resize();

    QLabel *m_etichetta = nullptr;
    QListWidget *m_elenco = nullptr;
    QPushButton *m_scegli = nullptr;
    QPushButton *m_esci = nullptr;
};
