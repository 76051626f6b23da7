// The request time-out: no reply came in time (or a reply handler failed and
// handed its report over). The exchange is given up: the waiting screen named
// by the pending code's range shows the report and becomes usable again, and
// no request is pending any more. A screen closed meanwhile is left alone.
// Bytes already received are handled first: a reply among them (the program
// was held up past the time-out while it waited) is a reply, not a time-out.
// Bytes still arriving then (their last one within the line's quiet gap: a
// frame on its way, byte after byte) are no answer cut short: the time-out
// waits, on the event loop, until they form a frame, are dropped as none, or
// stop coming; a frame among them is handled as any.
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
#include "link/Linea.h"
#include "link/RicevoEsito.h"
#include "platform/SerialControl.h"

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
    // A wait for bytes still arriving decides for this time-out.
    if (m_attesaByte)
        return;
    if (RicevutoPrimaDi(m_app.TimeOutReq, true))
        return;
    // Bytes short of a frame whose last one has just come are still on
    // their way (a live frame, say): no answer cut short, and no silence yet.
    if (!m_app.link.BufferRicezione.isEmpty() && !LineaQuieta()) {
        AttendoInArrivo();
        return;
    }
    AgiscoTimeOut(true);
}

void Collegamento::AttendoInArrivo()
{
    m_attesaByte = true;
    m_byteAlTimeOut = m_byteLetti;
    const std::chrono::nanoseconds tempoByte = TempoByteLinea();
    m_quiete->start(MillisecondiTimer(QuieteLinea(tempoByte) - std::chrono::nanoseconds(m_ultimoByte.nsecsElapsed())));
    m_attesaMassima->start(MillisecondiTimer(AttesaMassimaLinea(tempoByte)));
    // The request time-out stopped or started by what came meanwhile (an
    // answer handled, kept for the silence, or the exchange ended): the
    // silence this time-out stood for is over, and it does nothing more.
    m_osservoTimeOut.emplace(m_app.TimeOutReq.bindableActive().addNotifier([this] {
        if (!m_attesaByte)
            return;
        m_attesaByte = false;
        m_quiete->stop();
        m_attesaMassima->stop();
    }));
}

void Collegamento::VerificoInArrivo()
{
    if (!m_attesaByte)
        return;
    // Every byte that was there at the time-out is through (in a frame, or
    // dropped as none); those that came after it wait for their own turn.
    const quint64 dopo = m_byteLetti - m_byteAlTimeOut;
    if (quint64(m_app.link.BufferRicezione.size()) > dopo)
        return;
    FineAttesaByte();
    AgiscoTimeOut(false);
}

void Collegamento::LineaTaciuta(bool attesaMassima)
{
    if (!m_attesaByte)
        return;
    const QByteArray nuovi = m_app.Comunic().drainInput();
    Accolgo(nuovi);
    if (!nuovi.isEmpty() && !attesaMassima) {
        ElaboroRicezione(Linea::Attiva); // still arriving: the gap starts again
        return;
    }
    // The line is silent: a start byte short of its length holds back no
    // whole frame behind it, and what is left short of a frame stopped coming.
    ElaboroRicezione(Linea::Silenziosa);
    if (!m_attesaByte)
        return;
    FineAttesaByte();
    AgiscoTimeOut(true);
}

void Collegamento::FineAttesaByte()
{
    m_attesaByte = false;
    m_quiete->stop();
    m_attesaMassima->stop();
    m_osservoTimeOut.reset();
}

void Collegamento::AgiscoTimeOut(bool tagliati)
{
    // Bytes still short of a whole frame after a whole time-out, the line
    // silent, were cut short: while the answers are in doubt, an answer all
    // the same (the last one heard before this silence).
    if (QByteArray &resto = m_app.link.BufferRicezione;
        tagliati && !resto.isEmpty() && m_passo.illeggibiliContano()) {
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
