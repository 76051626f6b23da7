#pragma once
// The main menu: five function groups along the bottom, the sub-menu of the
// selected group on the left, the logo (about box), the exit button and the
// version label. It is the only way to the other screens and out of the program.

#include "core/Schermata.h"
#include "shell/VersioneProgramma.h"

#include <QPointer>
#include <array>

class PulsanteGrafico;
class PulsanteImmagine;
class QKeyEvent;
class QLabel;
class QPushButton;

class MainLambda : public Schermata {
    Q_OBJECT
public:
    static constexpr int NumeroFunzioni = 5;
    static constexpr int NumeroVoci = 14;

    MainLambda(Applicazione &app, const DatiVersione &versione);

    // Captions and enabling from the language file and the ECU state.
    void ScrivoMenuPrincipale();
    // 0..4 selects a group and fills its sub-menu, -1 hides the sub-menu,
    // 99 ends the program.
    void SelezionoFunzione(int f);

    void Funzione_Click(int indice);
    void Opzioni_Click(int indice);
    void Logo_Click();
    void Uscita_Click();

    PulsanteGrafico *Funzione(int i) const { return m_funzione[i]; }
    QPushButton *Opzioni(int i) const { return m_opzioni[i]; }
    QWidget *BoxMenu() const { return m_boxMenu; }
    PulsanteImmagine *Logo() const { return m_logo; }
    PulsanteGrafico *Uscita() const { return m_uscita; }
    QLabel *Versione() const { return m_versione; }

    // A screen opened over the menu: the menu stays disabled while it is loaded.
    void copertaDa(QWidget *schermata);
    // The screen over the menu is closing: the menu is enabled again.
    void scoperta();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool Form_KeyDown(QKeyEvent *e);
    void Form_Resize();
    void Opzioni_GotFocus(int indice);
    void Opzioni_LostFocus(int indice);
    void Opzioni_MouseMove(int indice);
    void RiempioVoci(int gruppo);
    void ColoreVoce(int indice, const QColor &colore);
    void Massimizzo();
    QString Testo(const QString &chiave) const;

    std::array<PulsanteGrafico *, NumeroFunzioni> m_funzione{};
    std::array<QPushButton *, NumeroVoci> m_opzioni{};
    QWidget *m_boxMenu = nullptr;
    PulsanteImmagine *m_logo = nullptr;
    PulsanteGrafico *m_uscita = nullptr;
    QLabel *m_versione = nullptr;
    QPointer<QWidget> m_sopra;     // the screen opened over the menu
    QPointer<QWidget> m_areaVista; // the main window's client area the menu fills
};

// The same two refreshes for the link's handlers: they act on the main menu
// when it is loaded and do nothing otherwise (the menu applies the same rules
// when it is next loaded).
void ScrivoMenuPrincipale(Applicazione &app);
void SelezionoFunzione(Applicazione &app, int f);
// Enables or disables one function button of the loaded menu. In restricted
// mode only the programming and utilities buttons may be enabled.
void AbilitoFunzione(Applicazione &app, int funzione, bool abilitata);
