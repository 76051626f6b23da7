#include "archives/RipriDiscoSW.h"
#include "archives/DiscoSoftware.h"
#include "archives/ElencoSoftware.h"
#include "archives/NomeCartella.h"
#include "archives/SceltaCartella.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

RipriDiscoSW::RipriDiscoSW(Applicazione &app)
    : SchermataSoftware(app, QStringLiteral("RipriDiscoSW"),
                        {QStringLiteral("BoxRipriDisco"), QStringLiteral("RipristinaAgg"), QStringLiteral("RIPRISTINA"),
                         QStringLiteral("BoxSorgente"), true})
{
    DidascalieSoftware(QStringLiteral("BOXRIPRIDISCO.CAPTION"), QStringLiteral("BOXSORGENTE.CAPTION"));
    CreoCartelle(app.percorso(QStringLiteral("SOFTWARE/FILES19/")));
    connect(m_scelta, &SceltaCartella::discoScelto, this, &RipriDiscoSW::DiscoDestinazione_Change);
    connect(m_scelta, &SceltaCartella::cambioCartella, this, [this] { ElencoSoftware(); });
    m_scelta->Inizio(app.PercorsoProgramma);
    ElencoSoftware();
    m_scelto.clear();
}

QLineEdit *RipriDiscoSW::NomeDestinazione() const { return m_scelta->Nome(); }

void RipriDiscoSW::DiscoDestinazione_Change(int indice)
{
    m_segnalazione->clear();
    m_azione->setEnabled(true);
    for (;;) {
        const ErroreDisco errore = m_scelta->ImpostoDisco(indice);
        if (errore == ErroreDisco::Nessuno)
            return;
        if (!ChiedoRiprovaDisco(app(), errore)) {
            m_azione->setEnabled(false);
            return;
        }
    }
}

void RipriDiscoSW::ElencoSoftware()
{
    m_sorgente = m_scelta->Nome()->text().trimmed();
    m_riquadri->ElencoSoftware(m_sorgente.isEmpty() ? QString() : CartellaFiles19(m_sorgente));
}

void RipriDiscoSW::LSoftware_NodeClick(QTreeWidgetItem *nodo)
{
    // The disk's own database, read where it lies and left as it is.
    m_scelto = m_riquadri->NodoCliccato(nodo, m_sorgente, NomeInCartella(m_sorgente, QLatin1String(kDbDiscoSW)),
                                        ModoApertura::SolaLettura);
}

void RipriDiscoSW::Azione_Click()
{
    Applicazione &a = app();
    auto testo = [&](const char *chiave) { return a.LeggoTestoLingua(nome(), QLatin1String(chiave)); };
    if (m_scelto.isEmpty()) {
        m_segnalazione->setText(testo("SEGNALAZIONE1.5"));
        return;
    }
    QStringList nomi;
    for (int i = 0; i < LSoftware()->topLevelItemCount(); ++i)
        nomi << NomeSoftware(LSoftware()->topLevelItem(i));
    if (nomi.isEmpty())
        return;
    const QString temp = a.percorso(QStringLiteral("TEMP"));
    if (m_sorgente.isEmpty()) {
        QApplication::beep();
        m_scelta->Cartella()->setFocus();
        CancelloTemp(temp);
        return;
    }
    // The archive's own folders are no update disk: merging them into the
    // archive would only empty its versions and notes.
    if (NelProgramma(a.PercorsoProgramma, m_sorgente)) {
        Avviso(testo("SORGENTE_NEL_PROGRAMMA"));
        return;
    }

    Occupato(true);
    m_segnalazione->setText(testo("SEGNALAZIONE1.2"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    EsitoRipristino esito;
    if (CopioDiscoInTemp(m_sorgente, temp)) {
        const QString titolo = a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TITOLO_1"));
        auto sostituisco = [&](const QString &n, const QString &versione) {
            // The normal pointer while the question is open.
            QApplication::restoreOverrideCursor();
            const int r = MostroMessaggio(a, TestoConSoftware(testo("SEGNALAZIONE1.1"), n, versione), 36, titolo, 0);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return r == MsgBox1::Si;
        };
        auto rifiutato = [&](const QString &n, SoftwareRifiutato) {
            QApplication::restoreOverrideCursor();
            MostroMessaggio(a, TestoConNome(testo("SEGNALAZIONE1.6"), n), 48, titolo, 0);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        };
        esito = RipristinoDisco(a.PercorsoProgramma, temp, nomi, sostituisco, rifiutato);
    }
    Occupato(false);
    QApplication::beep();
    m_segnalazione->setText(testo(esito.aperti && !esito.guasto ? "SEGNALAZIONE1.3" : "SEGNALAZIONE1.4"));
    CancelloTemp(temp);
}
