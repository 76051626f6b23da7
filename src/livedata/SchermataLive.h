#pragma once
// What the two live screens (instruments and charts) share: the recording
// toolbar `MenuPrinc` with its buttons found by key, the recording file box
// `LabRegistro` on it, the menus `MenuP`, `MenuFile`, `MenuReg` (and any
// further menus of the screen), the display timer `VisDati`, and the actions
// of the recording buttons, menus and leaving. A button is recognised by its
// key, trimmed and upper-cased; the menus press the buttons.
//
// The screen's own controls go into area(), below the menus and the toolbar,
// placed by the screen.

#include "core/Schermata.h"
#include "livedata/Registrazione.h"

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimer>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolBar;

class SchermataLive : public Schermata, public SchermataRegistrazione {
    Q_OBJECT
public:
    // A menu of the screen: its title index (MenuP(i)), the name of its items
    // ("MenuFile") and, per item, the key of the button it presses (empty:
    // none; "-": a separator).
    struct Menu {
        QString nome;
        QStringList tasti;
        QList<QKeySequence> scorciatoie;
    };

    // `tasti`: the toolbar's keys in order; `menu`: the menus in title order.
    SchermataLive(Applicazione &app, const QString &nome, const QStringList &tasti, const QList<Menu> &menu);

    // What the registry of screens is given: construction, then the load.
    template <class T> static Schermata *Fabbrica(Applicazione &app)
    {
        auto *s = new T(app);
        s->Form_Load();
        return s;
    }

    QToolBar *MenuPrinc() const { return m_barra; }
    QAction *Tasto(const QString &chiave) const;
    QLineEdit *LabRegistro() const { return m_labRegistro; }
    QMenuBar *BarraMenu() const { return m_barraMenu; }
    // Item i of a menu ("MenuFile", "MenuReg", ...); null when there is none.
    QAction *VoceMenu(const QString &menu, int indice) const;
    QMenu *TitoloMenu(int indice) const { return m_titoli.value(indice); }
    QTimer &VisDati() { return m_visDati; }
    QWidget *area() const { return m_area; }

    // A toolbar button pressed (by the user, a menu or a key).
    void MenuPrinc_ButtonClick(const QString &chiave);
    // Each refresh of VisDati.
    virtual void VisDati_Timer() = 0;

    // SchermataRegistrazione
    QString sezioneRegistrazione() const override { return nome(); }
    QWidget *widgetRegistrazione() override { return this; }
    void impostoVisibile(const QString &chiave, bool visibile) override;
    void impostoAbilitato(const QString &chiave, bool abilitato) override;
    void impostoPremuto(const QString &chiave, bool premuto) override;
    void impostoMenuReg(int indice, bool abilitato, bool visibile) override;
    void impostoMenuFile(int indice, bool abilitato) override;
    void impostoEtichettaRegistro(const QString &testo) override;

protected:
    // Menu captions ("MENUP." & i, "<MENU>." & i) and the buttons' tool tips,
    // each the caption of the menu item that presses it without "&".
    void TestiMenu();
    // The buttons this screen adds to the recording ones.
    virtual void TastoProprio(const QString &chiaveMaiuscola) { Q_UNUSED(chiaveMaiuscola); }
    // The serial device vanished while the screen is open: it shows what it
    // shows when opened with the port closed, nothing that looks live.
    virtual void PortaPersa() = 0;
    // The screen takes the focus whenever it becomes usable (shown, or enabled
    // again after a read or the data sheet), so that its keys and the menu
    // shortcuts work.
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // Leaving: what is left of the ring written, the main menu back, the screen closed.
    void Esci();

private:
    void AproSchedaRegistrazione();

    QWidget *m_area = nullptr;
    QToolBar *m_barra = nullptr;
    QMenuBar *m_barraMenu = nullptr;
    QLineEdit *m_labRegistro = nullptr;
    QMap<QString, QAction *> m_tasti;            // by upper-case key
    QMap<QString, QList<QAction *>> m_voci;      // by menu name
    QList<QMenu *> m_titoli;
    QList<Menu> m_menu;
    QTimer m_visDati;
};
