/*
 * Builds the frame shared by the live screens. A borderless column holds the menu bar, the toolbar
 * with its keyed buttons and the read-only recording box, and then the screen's own area. Toolbar
 * buttons, menu items and shortcuts all end in MenuPrinc_ButtonClick. It handles the recording
 * keys and Esci itself and passes any other key to TastoProprio. The SchermataRegistrazione
 * setters find buttons and items by key or index, and do nothing when there is none. The display
 * timer gets its interval here but is not started.
 */
#include "livedata/SchermataLive.h"
#include "core/Applicazione.h"
#include "core/Tempi.h"
#include "livedata/IconeLive.h"
#include "platform/SerialControl.h"
#include "shell/AiutiSchermate.h"
#include "shell/Navigazione.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Each key is stored and looked up through this, so " start_mem" and "Start_Mem" find the same
// button.
QString Maiuscola(const QString &chiave)
{
    return chiave.trimmed().toUpper();
}
}

SchermataLive::SchermataLive(Applicazione &app, const QString &nome, const QStringList &tasti,
                             const QList<Menu> &menu)
    : Schermata(app, nome), m_menu(menu)
{
    auto *colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(0);

    m_barraMenu = new QMenuBar(this);
    m_barraMenu->setNativeMenuBar(false);
    colonna->setMenuBar(m_barraMenu);

    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("MenuPrinc"));
    m_barra->setIconSize(QSize(28, 28));
    m_barra->setMovable(false);
    m_barra->setFloatable(false);
    for (const QString &t : tasti) {
        QAction *a = m_barra->addAction(IconaTasto(Maiuscola(t)), QString());
        a->setObjectName(t);
        const QString chiave = Maiuscola(t);
        // Inizio, Pausa and Fine show a state (pressed or released) that only the
        // recording state sets: a click does not change it by itself.
        if (chiave == QLatin1String("INIZIO") || chiave == QLatin1String("PAUSA") || chiave == QLatin1String("FINE"))
            a->setCheckable(true);
        // Qt toggles a checkable action before it emits triggered. Flipping it back here undoes
        // that, so only impostoPremuto changes the pressed look.
        connect(a, &QAction::triggered, this, [this, a, chiave] {
            if (a->isCheckable())
                a->setChecked(!a->isChecked());
            MenuPrinc_ButtonClick(chiave);
        });
        // A repeated key replaces the earlier entry in the map, so lookups reach only the last
        // button with that key, though both stay on the toolbar.
        m_tasti.insert(chiave, a);
    }
    m_labRegistro = new QLineEdit(m_barra);
    m_labRegistro->setObjectName(QStringLiteral("LabRegistro"));
    m_labRegistro->setReadOnly(true);
    m_labRegistro->setFocusPolicy(Qt::NoFocus);
    m_labRegistro->setStyleSheet(QStringLiteral("QLineEdit { color: red; background: white; font-weight: bold; }"));
    m_labRegistro->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_barra->addSeparator();
    m_barra->addWidget(m_labRegistro);
    colonna->addWidget(m_barra);

    // Titles and item texts stay empty until TestiMenu. Separators get an object name and a slot
    // in m_voci too, so an item's index is its position. In a menu {Start_Mem, "-", Esci}, Esci is
    // item 2.
    for (int i = 0; i < m_menu.size(); ++i) {
        const Menu &m = m_menu[i];
        QMenu *titolo = m_barraMenu->addMenu(QString());
        titolo->setObjectName(QStringLiteral("MenuP(%1)").arg(i));
        m_titoli << titolo;
        for (int k = 0; k < m.tasti.size(); ++k) {
            const QString tasto = m.tasti[k];
            QAction *v = titolo->addAction(QString());
            v->setObjectName(QStringLiteral("%1(%2)").arg(m.nome).arg(k));
            if (tasto == QLatin1String("-")) {
                v->setSeparator(true);
            } else {
                // The shortcut is also added to the screen itself, so it fires while the menu is
                // closed, but only while the focus is on the screen or one of its children.
                if (k < m.scorciatoie.size() && !m.scorciatoie[k].isEmpty()) {
                    v->setShortcut(m.scorciatoie[k]);
                    v->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                    addAction(v); // the shortcut works wherever the focus is on the screen
                }
                if (!tasto.isEmpty())
                    connect(v, &QAction::triggered, this, [this, tasto] { MenuPrinc_ButtonClick(Maiuscola(tasto)); });
            }
            // Every item is stored, separators included, which keeps VoceMenu's index equal to k.
            m_voci[m.nome] << v;
        }
    }

    // As designed: recording stopped (the recording state shows itself at load).
    if (QAction *pausa = Tasto(QStringLiteral("Pausa"))) {
        pausa->setVisible(false);
        pausa->setEnabled(false);
    }
    // Item 1 of MenuReg is disabled and hidden, and item 2 is disabled but visible. Without a
    // MenuReg both calls do nothing.
    impostoMenuReg(1, false, false);
    impostoMenuReg(2, false, true);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("Area"));
    colonna->addWidget(m_area, 1);

    // Losing the serial port while open is handled by each screen's PortaPersa.
    connect(&app.Comunic(), &SerialControl::lostPort, this, [this] { PortaPersa(); });

    setFocusPolicy(Qt::StrongFocus);
    m_visDati.setObjectName(QStringLiteral("VisDati"));
    m_visDati.setInterval(Tempi::ms(Tempi::Aggiornamento));
    connect(&m_visDati, &QTimer::timeout, this, [this] { VisDati_Timer(); });
}

// Returns null for an unknown key, so each caller must check.
QAction *SchermataLive::Tasto(const QString &chiave) const
{
    return m_tasti.value(Maiuscola(chiave));
}

// An unknown menu gives an empty list, and an index out of range then gives null.
QAction *SchermataLive::VoceMenu(const QString &menu, int indice) const
{
    return m_voci.value(menu).value(indice);
}

// Title i reads "MENUP.i" and item k reads "<MENU>.k", so MenuReg item 0 reads "MENUREG.0".
// Separators are looked up but not given text. When an item presses a toolbar button, that
// button's tool tip is the item's caption without "&". If two items press the same button, the
// later one sets it.
void SchermataLive::TestiMenu()
{
    Applicazione &a = app();
    for (int i = 0; i < m_titoli.size(); ++i)
        m_titoli[i]->setTitle(a.LeggoTestoLingua(nome(), QStringLiteral("MENUP.%1").arg(i)));
    for (const Menu &m : m_menu) {
        const QList<QAction *> &voci = m_voci[m.nome];
        for (int k = 0; k < voci.size(); ++k) {
            const QString testo = a.LeggoTestoLingua(nome(), QStringLiteral("%1.%2").arg(m.nome.toUpper()).arg(k));
            if (!voci[k]->isSeparator())
                voci[k]->setText(testo);
            const QString tasto = Maiuscola(m.tasti[k]);
            if (QAction *t = m_tasti.value(tasto))
                t->setToolTip(TolgoAmpersand(testo));
        }
    }
}

// The recording keys go to the shared recording functions with this screen as their view; any key
// not listed goes to TastoProprio already upper-cased.
void SchermataLive::MenuPrinc_ButtonClick(const QString &chiave)
{
    Applicazione &a = app();
    const QString k = Maiuscola(chiave);
    if (k == QLatin1String("START_MEM"))
        AproSchedaRegistrazione();
    else if (k == QLatin1String("INIZIO"))
        RegistrazioneInizio(a, *this); // may wait in a message box: nothing of this screen is used after it
    else if (k == QLatin1String("PAUSA"))
        RegistrazionePausa(a, *this);
    else if (k == QLatin1String("FINE"))
        RegistrazioneFine(a, *this);
    else if (k == QLatin1String("ESCI"))
        Esci();
    else
        TastoProprio(k);
}

// When the sheet cannot be opened nothing changes. Otherwise the screen stays disabled until the
// sheet's scaricata signal, and the guard skips re-enabling if the screen is already gone by then.
void SchermataLive::AproSchedaRegistrazione()
{
    Schermata *scheda = app().schermate.apri(QStringLiteral("Memorf"));
    if (!scheda)
        return;
    // The live screen waits disabled (its refresh goes on) until the sheet closes.
    setEnabled(false);
    QPointer<SchermataLive> io(this);
    connect(scheda, &Schermata::scaricata, this, [io] {
        if (!io)
            return;
        io->setEnabled(true);
    });
}

void SchermataLive::changeEvent(QEvent *e)
{
    Schermata::changeEvent(e);
    // Focus is taken only if it is not already on the screen or inside it, so re-enabling does not
    // pull it away from one of its own controls.
    if (e->type() == QEvent::EnabledChange && isEnabled() && isVisible()) {
        QWidget *f = QApplication::focusWidget();
        if (!f || (f != this && !isAncestorOf(f)))
            setFocus(Qt::OtherFocusReason);
    }
}

void SchermataLive::showEvent(QShowEvent *e)
{
    Schermata::showEvent(e);
    if (isEnabled())
        setFocus(Qt::OtherFocusReason);
}

// The timer stops first so that no refresh runs while the recording is closed and the screen is
// left.
void SchermataLive::Esci()
{
    m_visDati.stop();
    RegistrazioneUscita(app());
    TornoAlMenu(app(), this);
}

// Each setter silently does nothing when the key or item does not exist on this screen.
void SchermataLive::impostoVisibile(const QString &chiave, bool visibile)
{
    if (QAction *a = Tasto(chiave))
        a->setVisible(visibile);
}

void SchermataLive::impostoAbilitato(const QString &chiave, bool abilitato)
{
    if (QAction *a = Tasto(chiave))
        a->setEnabled(abilitato);
}

void SchermataLive::impostoPremuto(const QString &chiave, bool premuto)
{
    if (QAction *a = Tasto(chiave))
        a->setChecked(premuto);
}

void SchermataLive::impostoMenuReg(int indice, bool abilitato, bool visibile)
{
    if (QAction *v = VoceMenu(QStringLiteral("MenuReg"), indice)) {
        v->setEnabled(abilitato);
        v->setVisible(visibile);
    }
}

void SchermataLive::impostoMenuFile(int indice, bool abilitato)
{
    if (QAction *v = VoceMenu(QStringLiteral("MenuFile"), indice))
        v->setEnabled(abilitato);
}

void SchermataLive::impostoEtichettaRegistro(const QString &testo)
{
    m_labRegistro->setText(testo);
}
