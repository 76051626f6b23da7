/*
 * The main menu screen has group buttons along the bottom, an exit button above them, a logo with
 * the version under it, and a sub-menu box whose entries are stacked upwards. Choosing a group, by
 * click or F1 to F5, goes through SelezionoFunzione. It stores the group in
 * app.link.FunzioneAttiva, shows its button pressed and fills the entries from the language file
 * through RiempioVoci. An entry, by click or Shift+F1 to F12, is looked up in kVoci by group,
 * expert flag and index, which tell which screen to open and how. The ECU's limited mode, its
 * normal status and the throttle sensor decide which groups and entries stay usable. The free
 * functions at the end reach the loaded menu through the application's screen list.
 */
#include "shell/MainLambda.h"
#include "core/Applicazione.h"
#include "core/Seriale.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"
#include "shell/PulsanteGrafico.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Sizes as designed, in twips.
constexpr int kAltezzaFunzione = 900;
constexpr int kAltezzaUscita = 600;
constexpr int kBoxMenuSinistra = 120;
constexpr int kBoxMenuLarghezza = 3600;
constexpr int kVoceSinistra = 120;
constexpr int kVoceLarghezza = 3360;
constexpr int kVoceAltezza = 390;

// Colours of the screen, the sub-menu box, an entry at rest and the entry holding the focus.
const QColor kSfondo = QColor(255, 255, 192);
const QColor kSfondoMenu = QColor(255, 255, 128);
const QColor kVoceNormale = QColor(192, 192, 192);
const QColor kVoceAttiva = QColor(255, 0, 0);

enum class Apertura {
    AlPostoDelMenu, // the menu is unloaded once the screen shows
    SopraIlMenu,    // the menu stays loaded, disabled
    Taratura,       // the calibration wizard: its first step opens over the menu
};

struct VoceMenu {
    int gruppo;
    int esperto; // -1 whatever the expert flag, else 0 or 1
    int voce;
    const char *schermata;
    Apertura apertura;
};

// What each sub-menu entry opens.
constexpr VoceMenu kVoci[] = {
    {0, -1, 0, "ProgSW", Apertura::AlPostoDelMenu},
    {0, -1, 1, "ProgMappe", Apertura::AlPostoDelMenu},
    {1, -1, 0, "Strumenti", Apertura::AlPostoDelMenu},
    {1, -1, 1, "Grafici", Apertura::AlPostoDelMenu},
    {2, 1, 0, "MP_Minimo", Apertura::AlPostoDelMenu},
    {2, 1, 1, "MP_Normale", Apertura::AlPostoDelMenu},
    {2, 1, 2, "MP_PienoCarico", Apertura::AlPostoDelMenu},
    {2, 1, 3, "MP_CutOff", Apertura::AlPostoDelMenu},
    {2, 1, 4, "MP_Pompata", Apertura::AlPostoDelMenu},
    {2, 1, 5, "MP_Stechio", Apertura::AlPostoDelMenu},
    {2, 1, 6, "MP_InibizPC", Apertura::AlPostoDelMenu},
    {2, 1, 7, "MP_RientroCO", Apertura::AlPostoDelMenu},
    {2, 1, 8, "MP_TPS", Apertura::AlPostoDelMenu},
    {2, 0, 0, "MP_Lavoro", Apertura::AlPostoDelMenu},
    {2, 0, 1, "MP_Pompata", Apertura::AlPostoDelMenu},
    {3, -1, 0, "T_Giri_Single", Apertura::AlPostoDelMenu},
    {3, -1, 1, "T_TPS_Single", Apertura::AlPostoDelMenu},
    {3, -1, 2, "T_Lambda_Single", Apertura::AlPostoDelMenu},
    {3, -1, 3, "T_Parametri", Apertura::AlPostoDelMenu},
    {3, -1, 4, "IniTaratura", Apertura::Taratura},
    {4, -1, 0, "VisInf", Apertura::AlPostoDelMenu},
    {4, -1, 1, "CreaDiscoSW", Apertura::AlPostoDelMenu},
    {4, -1, 2, "RipriDiscoSW", Apertura::AlPostoDelMenu},
    {4, -1, 3, "CancelSW", Apertura::AlPostoDelMenu},
    {4, -1, 4, "CreaDiscoMappe", Apertura::AlPostoDelMenu},
    {4, -1, 5, "RipriMappe", Apertura::AlPostoDelMenu},
    {4, -1, 6, "CancelMappe", Apertura::AlPostoDelMenu},
    {4, -1, 7, "ReadMappe", Apertura::AlPostoDelMenu},
    {4, -1, 8, "Comunicazione", Apertura::AlPostoDelMenu},
    {4, -1, 9, "SceltaLingua", Apertura::AlPostoDelMenu},
    {4, -1, 10, "Password", Apertura::SopraIlMenu},
};

// Returns the first match in table order, and an entry with esperto -1 matches either mode. Group
// 2 index 1 gives MP_Normale in expert mode and MP_Pompata otherwise. Group 2 index 2 in
// non-expert mode finds nothing and gives nullptr.
const VoceMenu *CercoVoce(int gruppo, bool esperto, int voce)
{
    for (const VoceMenu &v : kVoci)
        if (v.gruppo == gruppo && v.voce == voce && (v.esperto < 0 || v.esperto == int(esperto)))
            return &v;
    return nullptr;
}

// The language key of a group's entries (the index follows after a point).
QString ChiaveGruppo(int gruppo, bool esperto)
{
    // Group 2 has a key set for each mode: in expert mode MESSAPUNTO1, so its entries read
    // MESSAPUNTO1.0, MESSAPUNTO1.1 and so on.
    switch (gruppo) {
    case 0: return QStringLiteral("PROGRAMMAZIONE");
    case 1: return QStringLiteral("VISDATI");
    case 2: return QStringLiteral("MESSAPUNTO") + QString::number(esperto ? 1 : 0);
    case 3: return QStringLiteral("TARATURA");
    case 4: return QStringLiteral("UTILITA");
    }
    return {};
}

bool FocoDaIgnorare(QEvent *e)
{
    // Window activation and pop-ups move no focus between the entries.
    const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
    // Called only for FocusIn and FocusOut, so the event is a focus event.
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}
}

MainLambda::MainLambda(Applicazione &app, const DatiVersione &versione)
    : Schermata(app, QStringLiteral("MainLambda"))
{
    ColoreSfondo(this, kSfondo);
    // The screen takes the focus from a click, not from Tab.
    setFocusPolicy(Qt::ClickFocus);

    m_boxMenu = new QWidget(this);
    m_boxMenu->setObjectName("BoxMenu");
    ColoreSfondo(m_boxMenu, kSfondoMenu);
    // The 6000-twip height is provisional; Form_Resize sets the real height.
    m_boxMenu->setGeometry(Twips::px(kBoxMenuSinistra), 0, Twips::px(kBoxMenuLarghezza), Twips::px(6000));
    for (int i = 0; i < NumeroVoci; ++i) {
        auto *b = new QPushButton(m_boxMenu);
        b->setObjectName(QStringLiteral("Opzioni_%1").arg(i));
        // Form_Resize sets each entry's y. Only the x, width and height set here hold.
        b->setGeometry(Twips::px(kVoceSinistra), 0, Twips::px(kVoceLarghezza), Twips::px(kVoceAltezza));
        b->setAutoDefault(false);
        // Mouse tracking delivers MouseMove with no button held, so hovering an entry gives it the
        // focus through Opzioni_MouseMove.
        b->setMouseTracking(true);
        // Only the first twelve entries have a shortcut, Shift+F1 to Shift+F12.
        if (i < 12)
            b->setToolTip(QStringLiteral("Shift+F%1").arg(i + 1));
        // Every entry starts hidden and disabled until RiempioVoci fills it for a group.
        b->setEnabled(false);
        b->hide();
        // The screen filters each entry's focus and mouse moves in eventFilter.
        b->installEventFilter(this);
        // The lambda captures i, so each entry reports its own index.
        connect(b, &QPushButton::clicked, this, [this, i] { Opzioni_Click(i); });
        m_opzioni[i] = b;
        ColoreVoce(i, kVoceNormale);
    }
    m_boxMenu->setEnabled(false);
    m_boxMenu->hide();

    for (int i = 0; i < NumeroFunzioni; ++i) {
        auto *b = new PulsanteGrafico(QStringLiteral(":/pulsanti/gruppo%1.png").arg(i), this);
        b->setObjectName(QStringLiteral("Funzione_%1").arg(i));
        b->setToolTip(QStringLiteral("F%1").arg(i + 1));
        // Only the height holds; Form_Resize sets the width and the place.
        b->resize(Twips::px(3000), Twips::px(kAltezzaFunzione));
        connect(b, &PulsanteGrafico::clicked, this, [this, i] { Funzione_Click(i); });
        m_funzione[i] = b;
    }

    m_uscita = new PulsanteGrafico(QStringLiteral(":/pulsanti/uscita.png"), this);
    m_uscita->setObjectName("Uscita");
    m_uscita->setToolTip(QStringLiteral("ESC"));
    m_uscita->resize(Twips::px(3000), Twips::px(kAltezzaUscita));
    connect(m_uscita, &PulsanteGrafico::clicked, this, &MainLambda::Uscita_Click);

    m_logo = new PulsanteImmagine(QStringLiteral(":/immagini/logo.png"), this);
    m_logo->setObjectName("Logo");
    m_logo->setToolTip(QStringLiteral("About ...")); // fixed caption
    connect(m_logo, &PulsanteImmagine::clicked, this, &MainLambda::Logo_Click);

    m_versione = new QLabel(this);
    m_versione->setObjectName("Versione");
    m_versione->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_versione->setWordWrap(true);
    ColoreTesto(m_versione, Qt::red);
    QFont fv = m_versione->font();
    fv.setBold(true);
    m_versione->setFont(fv);

    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // Load: version label, serial settings, captions and enabling.
    m_versione->setText(app.LeggoTestoLingua("MainLambda", "VERSIONE").trimmed() + " "
                        + NumeroVersione(versione.Major, versione.Minor) + " "
                        + DescrizioneProgramma(app, versione).trimmed());
    LeggoParametriSeriale(app);
    // Writes the captions and enabled states and reselects the stored group.
    ScrivoMenuPrincipale();
}

QString MainLambda::Testo(const QString &chiave) const
{
    // Each of the menu's own texts comes from the MainLambda section of the language file.
    return app().LeggoTestoLingua(QStringLiteral("MainLambda"), chiave);
}

void MainLambda::ScrivoMenuPrincipale()
{
    Applicazione &a = app();
    if (VORNTellan *f = a.finestraPrincipale)
        f->setWindowTitle(a.LeggoTestoLingua("VORNTELLAN", "CAPTION"));

    const bool limitato = a.ecu.ModoLimitato;
    qint16 &attiva = a.link.FunzioneAttiva;
    if (limitato) {
        // No group stays selected, and none looks pressed.
        if (attiva >= 0 && attiva < NumeroFunzioni)
            m_funzione[attiva]->impostaFigura(PulsanteGrafico::Rilasciato);
        // attiva refers to app.link.FunzioneAttiva, so -1 is stored in the application, and the
        // selection below hides the sub-menu.
        attiva = -1;
    }
    for (int i = 0; i < NumeroFunzioni; ++i) {
        m_funzione[i]->setText(Testo(QStringLiteral("FUNZIONE.%1").arg(i)));
        if (limitato)
            m_funzione[i]->setEnabled(i == 0 || i == 4);
        else
            m_funzione[i]->setEnabled(i != 2 || a.ecu.CentralinaInNormale);
    }
    m_uscita->setText(app().LeggoTestoLingua("MainLambda", "USCITA"));
    // Reselecting the stored group redraws its pressed button and refills its entries with the new
    // texts; -1 only hides the box.
    SelezionoFunzione(attiva);
}

void MainLambda::SelezionoFunzione(int f)
{
    Applicazione &a = app();
    qint16 &attiva = a.link.FunzioneAttiva;
    // Enabled again, unless a screen opened over the menu is still loaded.
    auto *sopra = qobject_cast<Schermata *>(m_sopra.data());
    // The screen noted by copertaDa keeps the menu disabled only while it is still among the
    // loaded screens.
    if (!sopra || !a.schermate.caricate().contains(sopra))
        setEnabled(true);
    // The old group's button is released first; when f is the same group, it is pressed again
    // below.
    if (attiva >= 0 && attiva < NumeroFunzioni)
        m_funzione[attiva]->impostaFigura(PulsanteGrafico::Rilasciato);
    // Switching groups hides the box. Reselecting the same group leaves it open and refills it.
    if (attiva != f) {
        m_boxMenu->setEnabled(false);
        m_boxMenu->hide();
    }
    if (f >= 0 && f < NumeroFunzioni) {
        attiva = qint16(f);
        m_funzione[f]->impostaFigura(PulsanteGrafico::Premuto);
        m_boxMenu->setEnabled(true);
        m_boxMenu->show();
        RiempioVoci(f);
    } else if (f == 99) {
        if (VORNTellan *finestra = a.finestraPrincipale)
            finestra->chiudiDalProgramma();
    } else if (f == -1) {
        m_boxMenu->setEnabled(false);
        m_boxMenu->hide();
    }
}

void MainLambda::RiempioVoci(int gruppo)
{
    const Applicazione &a = app();
    const bool esperto = a.link.ModoEsperto;
    const bool limitato = a.ecu.ModoLimitato;
    const QString chiave = ChiaveGruppo(gruppo, esperto);
    // spengo always disables the entry. With nascondi it also hides it; otherwise the entry stays
    // visible but greyed.
    auto spengo = [this](int i, bool nascondi) {
        m_opzioni[i]->setEnabled(false);
        if (nascondi)
            m_opzioni[i]->hide();
    };

    for (int i = 0; i < NumeroVoci; ++i) {
        // An entry whose language text is empty after trimming is hidden and disabled, so the
        // language file decides how many entries a group shows.
        const QString testo = Testo(chiave + "." + QString::number(i)).trimmed();
        m_opzioni[i]->setText(testo);
        m_opzioni[i]->setEnabled(!testo.isEmpty());
        m_opzioni[i]->setVisible(!testo.isEmpty());
    }
    switch (gruppo) {
    case 0:
        // Limited mode keeps only the first programming entry.
        if (limitato)
            for (int i = 1; i < NumeroVoci; ++i)
                spengo(i, true);
        break;
    case 2:
        // The enrichment editor needs a throttle sensor.
        if (!a.ecu.TpsPresente)
            spengo(esperto ? 4 : 1, false);
        break;
    case 3:
        // The single calibrations need the ECU in its normal status; the wizard does not.
        if (!a.ecu.CentralinaInNormale)
            for (int i = 0; i <= 3; ++i)
                spengo(i, false);
        break;
    case 4:
        if (limitato)
            for (int i : {0, 3, 6, 7, 8, 9, 10, 11, 12, 13})
                spengo(i, true);
        break;
    }
}

void MainLambda::Funzione_Click(int indice)
{
    SelezionoFunzione(indice);
}

void MainLambda::Opzioni_Click(int indice)
{
    Applicazione &a = app();
    // The entry is resolved against the stored group, so an entry chosen while FunzioneAttiva is
    // -1 finds nothing.
    const VoceMenu *v = CercoVoce(a.link.FunzioneAttiva, a.link.ModoEsperto, indice);
    // A screen name not registered with the application is ignored.
    if (!v || !a.schermate.registrata(QString::fromLatin1(v->schermata)))
        return;
    const QString nome = QString::fromLatin1(v->schermata);
    switch (v->apertura) {
    case Apertura::AlPostoDelMenu: {
        // The menu is unloaded only when apri reports success. io keeps scarica from being called
        // on a menu that opening the screen has already deleted.
        QPointer<MainLambda> io(this);
        if (a.schermate.apri(nome) && io)
            io->scarica();
        break;
    }
    case Apertura::Taratura:
        // The wizard starts at step 0, sub-step 0, and is marked open before its first step shows
        // over the menu.
        a.taratura.PassoTaratura = 0;
        a.taratura.SottoPassoGiri = 0;
        a.taratura.IniTaraturaAperta = true;
        AproSopraMenu(a, nome);
        break;
    case Apertura::SopraIlMenu:
        AproSopraMenu(a, nome);
        break;
    }
}

void MainLambda::Logo_Click()
{
    // Opens the about box over the menu, which stays loaded until Infor's scaricata enables it
    // again.
    AproSopraMenu(app(), QStringLiteral("Infor"));
}

void MainLambda::Uscita_Click()
{
    // Same path as the Esc confirmation: 99 asks the main window to close.
    SelezionoFunzione(99);
}

// The menu remembers the screen over it and stays disabled. SelezionoFunzione enables it again
// only once that screen is no longer loaded.
void MainLambda::copertaDa(QWidget *schermata)
{
    m_sopra = schermata;
    setEnabled(false);
}

void MainLambda::scoperta()
{
    m_sopra = nullptr;
    setEnabled(true);
}

bool MainLambda::Form_KeyDown(QKeyEvent *e)
{
    const Qt::KeyboardModifiers maiuscole = AnteprimaTasti::Maiuscole(e);
    const int tasto = e->key();
    if (maiuscole == Qt::NoModifier) {
        if (tasto >= Qt::Key_F1 && tasto <= Qt::Key_F5) {
            const int i = tasto - Qt::Key_F1;
            // isEnabledTo(this) tests the button and its parents up to this screen. The key is
            // consumed either way, so a disabled group's key does nothing.
            if (m_funzione[i]->isEnabledTo(this))
                Funzione_Click(i);
            return true;
        }
        if (tasto == Qt::Key_Escape) {
            // The first Esc closes an open sub-menu. Esc with the box closed asks whether to quit.
            if (m_boxMenu->isEnabledTo(this)) {
                // The selected group stays selected and pressed.
                m_boxMenu->setEnabled(false);
                m_boxMenu->hide();
                return true;
            }
            Applicazione &a = app();
            QPointer<MainLambda> io(this);
            QWidget *sopra = a.finestraPrincipale ? static_cast<QWidget *>(a.finestraPrincipale) : this;
            // The box is held by a QPointer, so the delete after exec does nothing if the box was
            // destroyed with its parent meanwhile.
            QPointer<QMessageBox> domanda = new QMessageBox(
                QMessageBox::Question, a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"),
                a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_50"),
                QMessageBox::Yes | QMessageBox::No, sopra);
            domanda->setDefaultButton(QMessageBox::Yes);
            const int risposta = domanda->exec();
            delete domanda.data();
            // Yes quits only if this menu still exists after the question.
            if (io && risposta == QMessageBox::Yes) {
                io->Uscita_Click();
            } else {
                // The menu has the keys again, also where no window manager hands them back.
                RestituiscoTastiera(a, true);
            }
            return true;
        }
        return false;
    }
    // Shift alone with F1 to F12: Shift+F3, for example, chooses entry 2 of the stored group.
    if (maiuscole == Qt::ShiftModifier && tasto >= Qt::Key_F1 && tasto <= Qt::Key_F12) {
        // The entry's own enabled state counts, so this works with the sub-menu hidden.
        const int i = tasto - Qt::Key_F1;
        // The key is consumed even when the entry is disabled.
        if (m_opzioni[i]->isEnabledTo(m_boxMenu))
            Opzioni_Click(i);
        return true;
    }
    // Ctrl, Alt and other combinations go on to the control.
    return false;
}

void MainLambda::ColoreVoce(int indice, const QColor &colore)
{
    QPushButton *b = m_opzioni[indice];
    QPalette p = b->palette();
    p.setColor(QPalette::Button, colore);
    b->setPalette(p);
}

void MainLambda::Opzioni_GotFocus(int indice)
{
    // Every other entry is reset, so only one entry is red at a time, even when an ignored
    // FocusOut left one coloured.
    for (int i = 0; i < NumeroVoci; ++i)
        ColoreVoce(i, i == indice ? kVoceAttiva : kVoceNormale);
}

void MainLambda::Opzioni_LostFocus(int indice)
{
    ColoreVoce(indice, kVoceNormale);
}

void MainLambda::Opzioni_MouseMove(int indice)
{
    // Hovering moves the focus, and the entry's FocusIn then turns it red.
    if (!m_opzioni[indice]->hasFocus())
        m_opzioni[indice]->setFocus(Qt::MouseFocusReason);
}

bool MainLambda::eventFilter(QObject *o, QEvent *e)
{
    // The work area's viewport was resized, so the menu's frame is made to fill it again.
    // Returning false lets the viewport handle the resize too.
    if (o == m_areaVista && e->type() == QEvent::Resize) {
        Massimizzo();
        return false;
    }
    for (int i = 0; i < NumeroVoci; ++i) {
        if (o != m_opzioni[i])
            continue;
        switch (e->type()) {
        case QEvent::FocusIn:
            if (!FocoDaIgnorare(e))
                Opzioni_GotFocus(i);
            break;
        case QEvent::FocusOut:
            if (!FocoDaIgnorare(e))
                Opzioni_LostFocus(i);
            break;
        case QEvent::MouseMove:
            Opzioni_MouseMove(i);
            break;
        default:
            break;
        }
        // An object matches at most one entry, so the loop stops there.
        break;
    }
    return false;
}

void MainLambda::showEvent(QShowEvent *e)
{
    Schermata::showEvent(e);
    // The menu fills the main window's client area, and follows its size.
    if (auto *cornice = qobject_cast<QMdiSubWindow *>(parentWidget()); cornice && cornice->mdiArea()) {
        QWidget *vista = cornice->mdiArea()->viewport();
        // The filter moves to the new viewport when the frame sits in another work area, so only
        // one viewport is watched at a time.
        if (m_areaVista != vista) {
            if (m_areaVista)
                m_areaVista->removeEventFilter(this);
            m_areaVista = vista;
            vista->installEventFilter(this);
        }
        Massimizzo();
    }
}

void MainLambda::Massimizzo()
{
    auto *cornice = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Compared first, so nothing is set when the frame already fills the viewport.
    if (cornice && m_areaVista && cornice->geometry() != m_areaVista->rect())
        cornice->setGeometry(m_areaVista->rect());
}

void MainLambda::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void MainLambda::Form_Resize()
{
    const int larghezza = width();
    const int altezza = height();
    // A zero or negative size, as before the first show, leaves the layout alone.
    if (larghezza <= 0 || altezza <= 0)
        return;

    // The function buttons share the width along the bottom edge.
    const int hf = Twips::px(kAltezzaFunzione);
    // Widths are kept as doubles and each edge is rounded. With 1000 px and three buttons, the
    // edges fall at 0, 333, 667 and 1000, so widths of 333, 334 and 333 fill the row with no gap.
    const double lf = larghezza / double(NumeroFunzioni);
    // The row's top leaves a tenth of a button height free below it.
    const int topFunzioni = qRound(altezza - 1.1 * hf);
    double sinistra = 0;
    for (PulsanteGrafico *b : m_funzione) {
        const int l = qRound(sinistra);
        b->setGeometry(l, topFunzioni, qRound(sinistra + lf) - l, hf);
        sinistra += lf;
    }

    // The exit button, centred, stands on them.
    const int hu = Twips::px(kAltezzaUscita);
    // The exit button is as wide as one group button.
    const int lu = qRound(lf);
    const int sinistraUscita = (larghezza - lu) / 2;
    const int topUscita = topFunzioni - hu;
    m_uscita->setGeometry(sinistraUscita, topUscita, lu, hu);

    // The sub-menu reaches down to the exit button's bottom; its entries are
    // stacked upwards from its bottom, entry 0 lowest.
    m_boxMenu->resize(m_boxMenu->width(), qMax(0, topUscita + hu));
    const int hv = m_opzioni[0]->height();
    // Starts one entry height above the box's bottom and steps 1.05 heights before each move. With
    // hv 20 and a 400 px box, the tops are 359, 338, 317 and so on.
    double posizione = m_boxMenu->height() - hv;
    for (QPushButton *b : m_opzioni) {
        posizione -= 1.05 * hv;
        b->move(b->x(), qRound(posizione));
    }

    // The logo fills the space above the exit button, right of its left edge.
    const int lLogo = qMax(0, larghezza - sinistraUscita - Twips::px(200));
    const int hLogo = qMax(0, topUscita - Twips::px(200));
    // The logo is 200 twips shorter than the space above the exit button and centred in it.
    m_logo->setGeometry(sinistraUscita, (topUscita - hLogo) / 2, lLogo, hLogo);
    m_logo->show();

    // The version label under the logo's right half; a long text goes on a second line.
    const int lVer = qMax(1, lLogo / 2);
    const int hRiga = m_versione->fontMetrics().height();
    // At least one line high; heightForWidth gives more for a text that wraps.
    const int hVer = qMax(hRiga, m_versione->heightForWidth(lVer));
    // Half a line below the logo, with its right edge on the logo's right edge.
    m_versione->setGeometry(sinistraUscita + lLogo - lVer, m_logo->y() + hLogo + hRiga / 2, lVer, hVer);
}

void ScrivoMenuPrincipale(Applicazione &app)
{
    // Acts only when a MainLambda is loaded; otherwise it does nothing.
    if (auto *m = qobject_cast<MainLambda *>(app.schermate.trova(QStringLiteral("MainLambda"))))
        m->ScrivoMenuPrincipale();
}

void SelezionoFunzione(Applicazione &app, int f)
{
    if (auto *m = qobject_cast<MainLambda *>(app.schermate.trova(QStringLiteral("MainLambda"))))
        m->SelezionoFunzione(f);
}

void AbilitoFunzione(Applicazione &app, int funzione, bool abilitata)
{
    auto *m = qobject_cast<MainLambda *>(app.schermate.trova(QStringLiteral("MainLambda")));
    if (!m || funzione < 0 || funzione >= MainLambda::NumeroFunzioni)
        return;
    // In limited mode, enabling a group other than 0 or 4 is refused here, while disabling is
    // always carried out.
    if (abilitata && app.ecu.ModoLimitato && funzione != 0 && funzione != 4)
        return;
    m->Funzione(funzione)->setEnabled(abilitata);
}
