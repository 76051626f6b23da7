/*
 * Handles the ECU's 'e' acknowledgement for the code in link.RichiestaInCorso. A positive status
 * runs the continuation registered for that code, or the built-in editor-write continuation, which
 * sends the next frame or ends the screen's wait. Any other status stops the request time-out and
 * shows the refusal text in the way the code's range prescribes. A payload without a status byte
 * goes to PercorsoErrore. ScambioEsci and SoloEsci swap which exit button a screen offers.
 */
#include "link/RicevoEsito.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Messaggio.h"

#include <QWidget>

namespace {

// Enabled and visible move together, so a control switched off is also hidden.
void impostoStato(QWidget &s, const char *controllo, bool attivo)
{
    QWidget &c = Controlli::richiesto(&s, QLatin1String(controllo));
    c.setEnabled(attivo);
    c.setVisible(attivo);
}

// The continuation of an accepted write of an editor's apply (unit 2) or exit
// (unit 3): the next frame, or the end for the screen.
void ContinuoScritturaEditore(Collegamento &c, qint16 codice, Schermata &s)
{
    // While InvioSuccessivo answers true, the write is not over: the pointer, the message and the
    // disabled screen are left as they are.
    if (c.InvioSuccessivo(false))
        return;
    Controlli::puntatoreOccupato(false);
    Controlli::impostoTesto(Controlli::richiesto(&s, QStringLiteral("Segnalazione")), QString());
    s.setEnabled(true);
    emit c.scritturaConclusa(codice);
    // Only the exit write (unit 3) leaves the editor for the menu. The apply write (unit 2) keeps
    // it open.
    if (CodiciRichiesta::unita(codice) == 3)
        c.ChiudoEMostroMenu(&s);
    c.app().link.RichiestaInCorso = Codice::Nessuna;
}

void Continuo(Collegamento &c, qint16 codice)
{
    const Collegamento::Continuazione *registrata = c.ContinuazioneDi(codice);
    const IntervalloCodici *r = CodiciRichiesta::intervallo(codice);
    const int unita = CodiciRichiesta::unita(codice);
    // An editor range's apply or exit write continues even with nothing registered for its code. A
    // code with neither keeps waiting for its time-out.
    const bool scritturaEditore = r && r->editore && (unita == 2 || unita == 3);
    if (!registrata && !scritturaEditore)
        return; // nothing to continue: the time-out keeps running, the code stays

    // This is checked before frameAccettato, so a screen closed meanwhile gets no acceptance
    // signal and no continuation.
    if (!c.InAttesaPresente(codice)) {
        // The waiting screen was closed meanwhile: the exchange ends here.
        c.ChiudoRichiesta(false);
        return;
    }
    emit c.frameAccettato(codice, c.MessaggioDaInviare.Dati);
    if (registrata)
        (*registrata)(c, codice);
    else
        ContinuoScritturaEditore(c, codice, *c.SchermataInAttesa(codice));
}

void Rifiuto(Collegamento &c, qint16 codice, quint8 stato)
{
    Applicazione &app = c.app();
    // The refusal is the request's answer, so its time-out must not fire afterwards.
    app.TimeOutReq.stop();
    Controlli::puntatoreOccupato(false);
    const QString testo = TestoRifiuto(c, stato);

    if (const IntervalloCodici *r = CodiciRichiesta::intervallo(codice)) {
        Schermata *s = c.SchermataInAttesa(codice);
        switch (r->rifiuto) {
        case StileRifiuto::Nessuno:
            break;
        case StileRifiuto::EditorConScambio:
        case StileRifiuto::Editor:
            if (s) {
                Controlli::impostoTesto(Controlli::richiesto(s, QStringLiteral("Segnalazione")), testo);
                s->setEnabled(true);
                // Only the unit-1 code of an EditorConScambio range swaps Esci for Esci_Out and
                // disables the editing buttons.
                if (r->rifiuto == StileRifiuto::EditorConScambio && CodiciRichiesta::unita(codice) == 1)
                    ScambioEsci(*s);
            }
            break;
        case StileRifiuto::Principale:
            c.ScrivoSegnalazione1Principale(testo);
            if (r->schermata) {
                if (s)
                    s->setEnabled(true);
            } else {
                // The calibration set-up command also leaves the main menu usable.
                if (codice >= Codice::ModoTaratura && codice <= Codice::ModoTaratura + 9)
                    if (QWidget *menu = app.schermate.trova(QStringLiteral("MainLambda")))
                        menu->setEnabled(true);
                // A refusal with no screen of its own gives control back to the main screen.
                c.AbilitoPrincipale(true);
                if (codice >= Codice::ModoTaratura && codice <= Codice::ModoTaratura + 9
                    && c.ganci.ModoTaraturaFallito)
                    c.ganci.ModoTaraturaFallito();
            }
            break;
        case StileRifiuto::Trasferimento:
            if (s) {
                Controlli::impostoTesto(Controlli::richiesto(s, QStringLiteral("Segnalazione1")), testo);
                s->setEnabled(true);
                // The progress bar is hidden only for the range that starts at the download's
                // start code.
                if (r->primo == Codice::InizioProgrammazione)
                    Controlli::richiesto(s, QStringLiteral("BarraPercentuale")).setVisible(false);
            }
            break;
        case StileRifiuto::TaraturaSingola:
            // The buttons stay as they were: EsciTar still ends the ECU's procedure.
            if (s) {
                Controlli::impostoTesto(Controlli::richiesto(s, QStringLiteral("Segnalazione1")), testo);
                s->setEnabled(true);
            }
            break;
        }
    }
    // The code is cleared before the signal, so a listener already sees no request in progress.
    app.link.RichiestaInCorso = Codice::Nessuna;
    emit c.richiestaAbbandonata(codice, stato);
}

} // namespace

QString TestoRifiuto(Collegamento &c, quint8 stato)
{
    // Status 3 gives "03", key ERR_03 and the text "03H " plus its translation. Status 0x20, or 0,
    // is outside 1..7 and falls to ERR_99, still showing its own digits.
    const QString cifre = QStringLiteral("%1").arg(stato, 2, 16, QLatin1Char('0')).toUpper();
    const QString chiave = (stato >= 1 && stato <= 7) ? QStringLiteral("ERR_") + cifre : QStringLiteral("ERR_99");
    return cifre + QStringLiteral("H ") + c.app().LeggoTestoLingua(QStringLiteral("ERRORI"), chiave);
}

void ScambioEsci(QWidget &s)
{
    impostoStato(s, "Esci_Out", true);
    impostoStato(s, "Esci", false);
    for (const char *pulsante : {"Applica", "Memorizza", "Ripristina"})
        Controlli::richiesto(&s, QLatin1String(pulsante)).setEnabled(false);
}

void SoloEsci(QWidget &s)
{
    impostoStato(s, "EsciTar", false);
    impostoStato(s, "Esci", true);
}

void RicevoEsito(Collegamento &c, const QByteArray &payload)
{
    const qint16 codice = c.app().link.RichiestaInCorso;
    try {
        // The throw reaches the catch below, which hands the code to PercorsoErrore.
        if (payload.size() < 2)
            throw ErroreGestore("acknowledgement without a status byte");
        const quint8 stato = quint8(payload[1]);
        if (stato == Risposta::EsitoPositivo) {
            c.ScrivoSegnalazione1Principale(QString());
            Continuo(c, codice);
        } else {
            Rifiuto(c, codice, stato);
        }
    } catch (const std::exception &) {
        c.PercorsoErrore(codice);
    }
}
