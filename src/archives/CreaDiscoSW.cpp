/*
 * Builds a software update disk: the constructor fills the software list and the destination
 * picker, and Azione_Click checks the choice and the destination, asks for confirmation, then
 * assembles the disk in TEMP and copies it out. The chosen software is kept in m_scelto, which
 * starts empty. CopioCartellaOri is the last step of that chain and can also be called on its own
 * once TEMP holds an image.
 */
#include "archives/CreaDiscoSW.h"
#include "archives/DiscoSoftware.h"
#include "archives/ElencoSoftware.h"
#include "archives/SceltaCartella.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

CreaDiscoSW::CreaDiscoSW(Applicazione &app)
    : SchermataSoftware(app, QStringLiteral("CreaDiscoSW"),
                        {QStringLiteral("BoxCreaDisco"), QStringLiteral("CreaAgg"), QStringLiteral("CREA"),
                         QStringLiteral("BoxDestinazione"), false})
{
    DidascalieSoftware(QStringLiteral("BOXCREADISCO.CAPTION"));
    CreoCartelle(app.percorso(QStringLiteral("SOFTWARE/FILES19/")));
    ElencoSoftware();

    // A drive that cannot be opened is passed over: the folder list keeps its
    // folder and the drive list its drive.
    connect(m_scelta, &SceltaCartella::discoScelto, this, [this](int indice) {
        if (m_scelta->ImpostoDisco(indice) != ErroreDisco::Nessuno) {
            m_scelta->RimettoDisco();
            m_scelta->Nome()->setText(m_scelta->Percorso());
        }
    });
    m_scelta->Inizio(app.PercorsoProgramma);
    // Starts with no software chosen, so an action before a choice reports SEGNALAZIONE_23.
    m_scelto.clear();
}

QLineEdit *CreaDiscoSW::NomeDestinazione() const { return m_scelta->Nome(); }

void CreaDiscoSW::Azione_Click()
{
    Applicazione &a = app();
    auto segnalazione = [&](const char *chiave) { return a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), chiave); };
    m_segnalazione->clear();
    const QString destinazione = m_scelta->Nome()->text().trimmed();

    QString messaggio;
    if (LSoftware()->topLevelItemCount() == 0) {
        messaggio = segnalazione("SEGNALAZIONE_31");
    } else if (m_scelto.isEmpty()) {
        messaggio = segnalazione("SEGNALAZIONE_23");
    } else {
        switch (ControlloDestinazione(a.PercorsoProgramma, destinazione)) {
        // An empty or relative destination returns at once, with a beep and focus on the folder
        // list, skipping the name check and the confirmation.
        case EsitoDestinazione::Vuota:
        case EsitoDestinazione::Relativa:
            QApplication::beep();
            m_segnalazione->setText(segnalazione("SEGNALAZIONE_32"));
            m_scelta->Cartella()->setFocus();
            return;
        case EsitoDestinazione::NelProgramma:
            messaggio = segnalazione("SEGNALAZIONE_21");
            break;
        case EsitoDestinazione::Valida:
            break;
        }
    }
    // A name the disk's record cannot hold.
    if (messaggio.isEmpty() && ControlloSoftwareDisco(CartellaSoftwareArchivio(a.PercorsoProgramma), m_scelto, {})
                                   == SoftwareRifiutato::NomeLungo)
        messaggio = a.LeggoTestoLingua(nome(), QStringLiteral("SEGNALAZIONE1.1"));
    if (!messaggio.isEmpty()) {
        m_segnalazione->setText(messaggio);
        return;
    }

    if (MostroMessaggio(a, DomandaScrivoDisco(a, destinazione), 36, segnalazione("TITOLO_1"), 0) != MsgBox1::Si)
        return;

    Occupato(true);
    // Lets the busy state be drawn before the long work; user input is left out, so clicks made
    // meanwhile are not handled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString temp = a.percorso(QStringLiteral("TEMP"));
    // The && chain stops at the first failure: if TEMP cannot be cleared, no image is prepared and
    // nothing is copied.
    const bool ok = CancelloTemp(temp) && PreparoImmagineDisco(a.PercorsoProgramma, temp, m_scelto)
                    && CopioCartellaOri(destinazione);
    m_segnalazione->setText(segnalazione(ok ? "SEGNALAZIONE_20" : "SEGNALAZIONE_19"));
    Occupato(false);
}

bool CreaDiscoSW::CopioCartellaOri(const QString &nomeDest)
{
    // The name field shows the trimmed destination that is actually written.
    m_scelta->Nome()->setText(nomeDest.trimmed());
    return CopioImmagineDisco(app().percorso(QStringLiteral("TEMP")), nomeDest.trimmed());
}
