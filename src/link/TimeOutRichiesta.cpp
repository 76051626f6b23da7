// The request time-out: no reply came in time (or a reply handler failed and
// handed its report over). The exchange is given up: the waiting screen named
// by the pending code's range shows the report and becomes usable again, and
// no request is pending any more. A screen closed meanwhile is left alone.
// Bytes already received are handled first: a reply among them (the program
// was held up past the time-out while it waited) is a reply, not a time-out.
// A reply that comes after it answers nothing (see PassoRisposte): the next
// request waits behind a probe until it has come. The same report ends an
// exchange whose frame still waits behind the probe when the screen that
// asked has closed (LascioTrattenuta): that frame never goes out, and the
// closed screen is left alone.

#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/RicevoEsito.h"

#include <utility>

namespace {

QString testoSegnalazione(Applicazione &app, const char *chiave)
{
    return app.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QLatin1String(chiave));
}

void scrivo(Schermata &s, const char *etichetta, const QString &testo)
{
    Controlli::impostoTesto(Controlli::richiesto(&s, QLatin1String(etichetta)), testo);
}

void reportoSuSchermata(Collegamento &c, qint16 codice, const IntervalloCodici &r)
{
    Applicazione &app = c.app();
    Schermata *s = c.SchermataInAttesa(codice);
    switch (r.timeOut) {
    case StileTimeOut::Nessuno:
        return;
    case StileTimeOut::Principale:
        c.AbilitoPrincipale(true);
        return;
    case StileTimeOut::MenuEPrincipale:
        if (QWidget *menu = app.schermate.trova(QStringLiteral("MainLambda")))
            menu->setEnabled(true);
        c.AbilitoPrincipale(true);
        if (c.ganci.ModoTaraturaFallito)
            c.ganci.ModoTaraturaFallito();
        return;
    default:
        break;
    }
    if (!s)
        return; // closed meanwhile: never re-opened, never touched

    // What timed out, by what the code asked of the ECU.
    const QString testo = testoSegnalazione(app, CodiciRichiesta::testoTimeOut(codice));
    switch (r.timeOut) {
    case StileTimeOut::EditorConScambio: {
        // Units 1 load, 2 apply, 3 exit; after a load or an exit only
        // Esci_Out is left.
        s->setEnabled(true);
        const int unita = CodiciRichiesta::unita(codice);
        if (unita >= 1 && unita <= 3)
            scrivo(*s, "Segnalazione", testo);
        if (unita == 1 || unita == 3)
            ScambioEsci(*s);
        break;
    }
    case StileTimeOut::Editor:
        scrivo(*s, "Segnalazione", testo);
        s->setEnabled(true);
        break;
    case StileTimeOut::SoloAbilitata:
        s->setEnabled(true);
        break;
    case StileTimeOut::Segnalazione1:
        scrivo(*s, "Segnalazione1", testo);
        s->setEnabled(true);
        break;
    case StileTimeOut::Trasferimento:
        scrivo(*s, "Segnalazione1", testo);
        s->setEnabled(true);
        Controlli::richiesto(s, QStringLiteral("BarraPercentuale")).setVisible(false);
        break;
    case StileTimeOut::TaraturaSingola:
        scrivo(*s, "Segnalazione1", testo);
        SoloEsci(*s);
        s->setEnabled(true);
        break;
    case StileTimeOut::Nessuno:
    case StileTimeOut::Principale:
    case StileTimeOut::MenuEPrincipale:
        break;
    }
}

} // namespace

void Collegamento::TimeOutReq_Timer()
{
    if (RicevutoPrimaDi(m_app.TimeOutReq))
        return;
    // Bytes still short of a whole frame after a whole time-out were cut
    // short: while the answers are in doubt, an answer all the same (the
    // last one heard before this silence).
    if (QByteArray &resto = m_app.link.BufferRicezione; !resto.isEmpty() && m_passo.illeggibiliContano()) {
        const QByteArray tagliato = std::exchange(resto, QByteArray());
        ScrivoMessaggi(tagliato);
        if (m_passo.illeggibile() == PassoRisposte::Destino::Ignota) {
            ConcludoIgnota();
            return;
        }
    }
    // A download's start held behind an unanswered probe goes out now; a
    // start sent so gets the last answer heard before this silence; the
    // checked end of a download in doubt holds; any other exchange is given
    // up, and its answer, should it come, pairs with nothing. A request
    // still held behind the probe never went out.
    const bool maiInviata = m_passo.trattenuto();
    switch (m_passo.silenzio()) {
    case PassoRisposte::Silenzio::Invio:
        m_app.TimeOutReq.stop();
        Scrivo(m_passo.inVolo());
        m_app.TimeOutReq.start();
        return;
    case PassoRisposte::Silenzio::Risposta:
        m_app.TimeOutReq.stop();
        Smisto(m_passo.prendoRisposta());
        return;
    case PassoRisposte::Silenzio::Conferma:
        ConcludoVerifica({});
        return;
    case PassoRisposte::Silenzio::Ignota:
        ConcludoIgnota();
        return;
    case PassoRisposte::Silenzio::Abbandono:
        break;
    }
    AbbandonoRichiesta(maiInviata ? StatoMaiInviata : StatoSenzaRisposta);
}

void Collegamento::AbbandonoRichiesta(int stato)
{
    Applicazione &app = m_app;
    app.TimeOutReq.stop();
    Controlli::puntatoreOccupato(false);
    const qint16 codice = app.link.RichiestaInCorso;
    try {
        if (const IntervalloCodici *r = CodiciRichiesta::intervallo(codice))
            reportoSuSchermata(*this, codice, *r);
    } catch (const std::exception &) {
        // The report stops where it failed; the exchange is given up all the same.
    }
    app.link.RichiestaInCorso = Codice::Nessuna;
    emit richiestaAbbandonata(codice, stato);
}

bool Collegamento::LascioTrattenuta()
{
    if (!m_passo.trattenuto())
        return false;
    // The probe stays out: its answer, when it comes, is only logged.
    m_passo.abbandono();
    AbbandonoRichiesta(StatoMaiInviata);
    return true;
}
