/*
 * Builds the language screen: the list of *.LNG files in the program folder with the current
 * language selected, and Choose and Exit buttons at the bottom. Its texts come from the current
 * language file, and Form_Resize places the list again on each resize. Choosing warns about a
 * change, switches the language through CambioLingua, saves it under IMPOSTAZIONI/Lingua and goes
 * back to the menu; Exit goes back with nothing changed.
 */
#include "shell/SceltaLingua.h"
#include "core/Applicazione.h"
#include "core/Lingua.h"
#include "core/VORNTellan.h"
#include "platform/Ansi.h"
#include "platform/Colori.h"
#include "platform/PrivateProfile.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

SceltaLingua::SceltaLingua(Applicazione &app) : Schermata(app, QStringLiteral("SceltaLingua"))
{
    ColoreSfondo(this, QColor(255, 255, 192));

    m_etichetta = new QLabel(this);
    m_etichetta->setObjectName("LabLingua_0");
    m_etichetta->resize(Twips::px(3600), Twips::px(315));
    m_etichetta->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    m_elenco = new QListWidget(this);
    m_elenco->setObjectName("ElencoLingue");
    m_elenco->resize(Twips::px(3600), Twips::px(2400));
    m_elenco->setSelectionMode(QAbstractItemView::SingleSelection);

    m_esci = new QPushButton(this);
    m_esci->setObjectName("Esci");
    m_esci->setToolTip(QStringLiteral("ESC"));
    m_esci->resize(Twips::px(1455), Twips::px(495));
    m_scegli = new QPushButton(this);
    m_scegli->setObjectName("Scegli");
    m_scegli->setToolTip(QStringLiteral("F2"));
    m_scegli->resize(Twips::px(1455), Twips::px(495));
    connect(m_scegli, &QPushButton::clicked, this, &SceltaLingua::Scegli_Click);
    connect(m_esci, &QPushButton::clicked, this, &SceltaLingua::Esci_Click);
    setTabOrder(m_elenco, m_scegli);
    setTabOrder(m_scegli, m_esci);

    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // Load.
    DimensionoFinestra(*this, 0);
    // The caption goes on the main window's title, when there is a main window.
    if (VORNTellan *f = app.finestraPrincipale)
        f->setWindowTitle(app.LeggoTestoLingua("SceltaLingua", "CAPTION"));
    m_etichetta->setText(app.LeggoTestoLingua("SceltaLingua", "LABLINGUA.0"));
    m_scegli->setText(app.LeggoTestoLingua("TASTI", "SCEGLI"));
    m_esci->setText(app.LeggoTestoLingua("TASTI", "ESCI"));

    // The language files of the program folder, with their extension.
    const QStringList file = QDir(app.PercorsoProgramma)
                                 .entryList({QStringLiteral("*.LNG")}, QDir::Files | QDir::Readable,
                                            QDir::Name | QDir::IgnoreCase);
    // Readable files only, sorted by name regardless of case; the items keep their .LNG extension.
    m_elenco->addItems(file);
    const QString attuale = app.NomeLingua.trimmed().toUpper();
    for (int i = 0; i < m_elenco->count(); ++i) {
        const QString nome = m_elenco->item(i)->text();
        // The last four characters, the extension, are cut and both names compared trimmed and in
        // capitals: ITALIANO.LNG matches " italiano". Only the first match is selected; with none,
        // nothing is.
        if (nome.left(nome.size() - 4).trimmed().toUpper() == attuale) {
            m_elenco->setCurrentRow(i);
            break;
        }
    }
    Form_Resize();
}

void SceltaLingua::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void SceltaLingua::Form_Resize()
{
    // The buttons are placed first because the list's position depends on their top.
    DisponoTastiInBasso(this, m_esci, m_scegli);
    // The list in the middle of the space above the buttons, its caption over it.
    const int spazio = m_esci->y();
    // The list is centred in the space above the buttons, but its top is never less than the
    // label's height, so the label stays inside the screen: buttons at 300 and a list 160 high
    // give a top of 70.
    const int top = qMax(m_etichetta->height(), (spazio - m_elenco->height()) / 2);
    m_elenco->move((width() - m_elenco->width()) / 2, top);
    m_etichetta->move(m_elenco->x(), top - m_etichetta->height());
}

bool SceltaLingua::Form_KeyDown(QKeyEvent *e)
{
    // With any modifier the key goes on to the controls; F2 and Esc are taken even while their
    // button is disabled, and then do nothing.
    if (AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
        return false;
    if (e->key() == Qt::Key_F2) {
        if (m_scegli->isEnabled())
            Scegli_Click();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        if (m_esci->isEnabled())
            Esci_Click();
        return true;
    }
    return false;
}

void SceltaLingua::Scegli_Click()
{
    Applicazione &a = app();
    const QList<QListWidgetItem *> scelti = m_elenco->selectedItems();
    // With nothing selected: a beep, and the focus back to the list.
    if (scelti.isEmpty()) {
        QApplication::beep();
        m_elenco->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString voce = scelti.first()->text();
    // The chosen name is the file name without its four-character extension.
    const QString scelta = voce.left(voce.size() - 4);
    // The warning shows only when the name differs from the current language, compared in
    // capitals.
    if (a.NomeLingua.trimmed().toUpper() != scelta.toUpper()) {
        // Told in the language being left.
        QPointer<SceltaLingua> io(this);
        MostroMessaggio(a, a.LeggoTestoLingua("SceltaLingua", "SEGNALAZIONE.0"), 64,
                        a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        if (!io)
            return;
    }
    // The language is switched even when it is the same as before.
    CambioLingua(a, scelta);
    // A settings file that cannot be written: the language holds for this run, and that is said.
    if (QString perche;
        !PrivateProfile::writeOrKeep(a.fileImpostazioni(), "IMPOSTAZIONI", "Lingua", Ansi::encode(scelta), &perche)) {
        // Same guard as for the warning: the notice may let this screen be deleted.
        QPointer<SceltaLingua> io(this);
        AvvisoImpostazioniNonSalvate(a, perche);
        if (!io)
            return;
    }
    // Back to the menu, whether or not the setting could be saved.
    TornoAlMenu(a, this);
}

void SceltaLingua::Esci_Click()
{
    TornoAlMenu(app(), this);
}
