/*
 * The serial-port screen has two fixed lists, ports COM1 to COM10 and four speeds, each with a
 * caption, plus a red status text and Save and Exit buttons at the foot. The constructor builds
 * the controls, reads their texts from the language file, reads the serial settings and selects
 * the stored port and speed. Form_Resize lays everything out again on each resize. Save checks
 * that both lists have a choice, writes both values to the settings file, reads them back, reopens
 * the port and returns to the menu; Exit returns without writing. F2 and Esc reach the two buttons
 * through the key preview.
 */
#include "shell/Comunicazione.h"
#include "core/Applicazione.h"
#include "core/Seriale.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "platform/PrivateProfile.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"
#include "shell/RotellaListe.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
// Sizes in twips, converted with Twips::px where they are used.
constexpr int kListaLarghezza = 1800, kListaAltezza = 345, kEtichettaLarghezza = 2400;
constexpr int kSegnalazioneSinistra = 600;
}

Comunicazione::Comunicazione(Applicazione &app) : Schermata(app, QStringLiteral("Comunicazione"))
{
    ColoreSfondo(this, QColor(255, 255, 192));

    m_seriali = new QComboBox(this);
    m_seriali->setObjectName("Seriali");
    // Index i holds port i+1, from COM1 to COM10.
    for (int i = 1; i <= 10; ++i)
        m_seriali->addItem(QStringLiteral("COM%1").arg(i));
    m_baud = new QComboBox(this);
    m_baud->setObjectName("Baud");
    m_baud->addItems({"4800", "9600", "19200", "38400"});
    for (int i = 0; i < 2; ++i) {
        QComboBox *lista = i == 0 ? m_seriali : m_baud;
        lista->setEditable(false);
        // A wheel turned over a list without the focus leaves the port and
        // the speed alone: a speed changed that way would break the link once
        // saved.
        ListaSenzaRotella(lista);
        lista->resize(Twips::px(kListaLarghezza), Twips::px(kListaAltezza));
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("LabCom_%1").arg(i));
        l->resize(Twips::px(kEtichettaLarghezza), Twips::px(kListaAltezza));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The caption is the list's buddy, so a mnemonic in its text moves the focus to the list.
        l->setBuddy(lista);
        m_etichette[i] = l;
    }

    m_segnalazione = new QLabel(this);
    m_segnalazione->setObjectName("Segnalazione");
    m_segnalazione->setAlignment(Qt::AlignCenter);
    m_segnalazione->setWordWrap(true);
    // The width of 100 is provisional. Form_Resize sets the real width and vertical place and
    // keeps only the left and the height set here.
    m_segnalazione->setGeometry(Twips::px(kSegnalazioneSinistra), 0, 100, Twips::px(750));
    ColoreTesto(m_segnalazione, Qt::red);
    QFont fs = m_segnalazione->font();
    fs.setBold(true);
    m_segnalazione->setFont(fs);

    m_esci = new QPushButton(this);
    m_esci->setObjectName("Esci");
    m_esci->setToolTip(QStringLiteral("ESC"));
    m_esci->resize(Twips::px(1455), Twips::px(495));
    m_salva = new QPushButton(this);
    m_salva->setObjectName("Salva");
    m_salva->setToolTip(QStringLiteral("F2"));
    m_salva->resize(Twips::px(1455), Twips::px(495));
    connect(m_salva, &QPushButton::clicked, this, &Comunicazione::Salva_Click);
    connect(m_esci, &QPushButton::clicked, this, &Comunicazione::Esci_Click);
    setTabOrder(m_seriali, m_baud);
    setTabOrder(m_baud, m_salva);
    setTabOrder(m_salva, m_esci);

    // Parented to this screen, so the filter lives and goes with it.
    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // Load.
    DimensionoFinestra(*this, 0);
    // Without a main window the title is not set.
    if (VORNTellan *f = app.finestraPrincipale)
        f->setWindowTitle(app.LeggoTestoLingua("Comunicazione", "CAPTION"));
    for (int i = 0; i < 2; ++i)
        m_etichette[i]->setText(app.LeggoTestoLingua(QStringLiteral("Comunicazione"), QStringLiteral("LABCOM.%1").arg(i)));
    m_segnalazione->setText(app.LeggoTestoLingua("Comunicazione", "SEGNALAZIONE.0"));
    m_salva->setText(app.LeggoTestoLingua("TASTI", "SALVA"));
    m_esci->setText(app.LeggoTestoLingua("TASTI", "ESCI"));

    LeggoParametriSeriale(app);
    const ParametriSeriale &s = app.ImpostazioniSeriale;
    // A port or speed missing from the list gives -1 and leaves the list with no choice, so Save
    // refuses until one is picked. A stored speed of 115200, for example, matches none of the four
    // items.
    m_seriali->setCurrentIndex(CercoInLista(QStringLiteral("COM%1").arg(s.NumeroPorta), *m_seriali, 0, -1));
    m_baud->setCurrentIndex(CercoInLista(QString::number(s.Velocita), *m_baud, 0, -1));
    const QString suggerimento = app.LeggoTestoLingua("Comunicazione", "PARAMETRICOM.TOOLTIPTEXT");
    // The tooltip adds a fixed value to the language text: COM1 for the port, 9600 for the speed.
    m_seriali->setToolTip(suggerimento + " = COM1");
    m_baud->setToolTip(suggerimento + " = 9600");
    // Lays out once now; later resizes call the layout again through resizeEvent.
    Form_Resize();
}

void Comunicazione::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void Comunicazione::Form_Resize()
{
    // The buttons are placed first, because the status text is placed relative to the Save
    // button's top.
    DisponoTastiInBasso(this, m_esci, m_salva);
    const int l = m_segnalazione->x();
    // The status text keeps its left and its height. Its bottom stays 0.2 button heights above
    // Save, and its width is the screen's width less three times its left.
    m_segnalazione->setGeometry(l, qRound(m_salva->y() - m_segnalazione->height() - 0.2 * m_salva->height()),
                                qMax(1, width() - 3 * l), m_segnalazione->height());

    // The two lists with their captions, one under the other, in the middle of the space above.
    const int passo = Twips::px(kListaAltezza + 240);
    // Caption, a 120-twip gap and the list form one block, centred: with a 2400-twip caption and
    // an 1800-twip list the block is 4320 twips wide.
    const int larghezza = m_etichette[0]->width() + Twips::px(120) + m_seriali->width();
    const int sinistra = (width() - larghezza) / 2;
    // The two rows, each passo apart, are centred in the space above the status text. When that
    // space is too small they start at 0.
    const int top = qMax(0, (m_segnalazione->y() - 2 * passo) / 2);
    for (int i = 0; i < 2; ++i) {
        QComboBox *lista = i == 0 ? m_seriali : m_baud;
        m_etichette[i]->move(sinistra, top + i * passo);
        lista->move(sinistra + m_etichette[i]->width() + Twips::px(120), top + i * passo);
    }
}

bool Comunicazione::Form_KeyDown(QKeyEvent *e)
{
    // With Shift, Ctrl or Alt held the key goes on to the control.
    if (AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
        return false;
    if (e->key() == Qt::Key_F2) {
        // A disabled button still takes the key, so F2 never reaches the controls.
        if (m_salva->isEnabled())
            Salva_Click();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        if (m_esci->isEnabled())
            Esci_Click();
        return true;
    }
    return false;
}

void Comunicazione::Segnalo(QComboBox *lista)
{
    // Red until the dialog closes.
    QApplication::beep();
    QPalette p = lista->palette();
    p.setColor(QPalette::Button, QColor(255, 0, 0));
    p.setColor(QPalette::Base, QColor(255, 0, 0));
    lista->setPalette(p);
    // The focus moves to the list that has no choice, so it can be picked at once.
    lista->setFocus(Qt::OtherFocusReason);
}

void Comunicazione::Salva_Click()
{
    // The port is checked first: with both lists empty, only the port list is marked.
    if (m_seriali->currentIndex() < 0) {
        Segnalo(m_seriali);
        return;
    }
    if (m_baud->currentIndex() < 0) {
        Segnalo(m_baud);
        return;
    }
    Applicazione &a = app();
    const QString ini = a.fileImpostazioni();
    // A settings file that cannot be written: the choice holds for this run,
    // and that is said first.
    QString perche;
    // The values are written trimmed, as Latin-1 text, for example "COM3" and "19200".
    const bool porta =
        PrivateProfile::writeOrKeep(ini, "SERIALE", "Porta", m_seriali->currentText().trimmed().toLatin1(), &perche);
    // The reason pointer goes to the second write only when the first one succeeded, so perche
    // keeps the first failure's reason.
    const bool velocita =
        PrivateProfile::writeOrKeep(ini, "SERIALE", "Baudrate", m_baud->currentText().trimmed().toLatin1(),
                                    porta ? &perche : nullptr);
    // The warning box and the port opening can run events. io becomes null if this screen is
    // deleted meanwhile, and nothing touches it after that.
    QPointer<Comunicazione> io(this);
    if (!porta || !velocita) {
        // Shown only after a failed write. A screen deleted while the box is open ends the click
        // here.
        AvvisoImpostazioniNonSalvate(a, perche);
        if (!io)
            return;
    }
    // The settings are read again before AproPortaSeriale reopens the port, the same read the
    // constructor does before it selects the lists.
    LeggoParametriSeriale(a);
    // A port that cannot be opened is reported by the system's box, which waits.
    AproPortaSeriale(a);
    // Returns to the menu only if the screen survived the port opening.
    if (io)
        TornoAlMenu(a, this);
}

void Comunicazione::Esci_Click()
{
    // Nothing is written, and the choices in the lists are dropped.
    TornoAlMenu(app(), this);
}
