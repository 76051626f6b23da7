#include "link/Collegamento.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "core/Tempi.h"
#include "core/VORNTellan.h"
#include "link/CodiciRichiesta.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "link/DatiCentralina.h"
#include "link/Linea.h"
#include "link/Messaggio.h"
#include "link/RicevoEsito.h"
#include "link/RicevoLettura.h"
#include "platform/SerialControl.h"

#include <QLabel>
#include <QProperty>
#include <QTimer>
#include <utility>

Collegamento::Collegamento(Applicazione &app) : QObject(&app), m_app(app)
{
    setObjectName(QStringLiteral("Collegamento"));
    // Queued: the serial port does not announce new bytes again while its own
    // announcement runs, and a handler may wait in a modal box meanwhile.
    connect(&app.Comunic(), &SerialControl::received, this, &Collegamento::Comunic_OnComm,
            Qt::QueuedConnection);
    connect(&app.TimeOutReq, &QTimer::timeout, this, &Collegamento::TimeOutReq_Timer);
    connect(&app.TimeOutDati, &QTimer::timeout, this, &Collegamento::TimeOutDati_Timer);
    app.TimeOutDati.setInterval(Tempi::msSorveglianza());
    RegistroLotto(Codice::IdentificazioneLetture, TabellaIdentificazione());
    connect(&app.schermate, &RegistroSchermate::scaricataSchermata, this, &Collegamento::SchermataScaricata);
    // The wait for bytes still arriving at a time-out: precise, so that it
    // never takes a line that is still sending for a quiet one.
    m_quiete = new QTimer(this);
    m_attesaMassima = new QTimer(this);
    for (QTimer *t : {m_quiete, m_attesaMassima}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    connect(m_quiete, &QTimer::timeout, this, [this] { LineaTaciuta(false); });
    connect(m_attesaMassima, &QTimer::timeout, this, [this] { LineaTaciuta(true); });
}

Collegamento::~Collegamento() = default;

Collegamento *Collegamento::di(const Applicazione &app)
{
    return app.findChild<Collegamento *>(QStringLiteral("Collegamento"), Qt::FindDirectChildrenOnly);
}

// --- receiving --------------------------------------------------------------

void Collegamento::Comunic_OnComm()
{
    const QByteArray arrivati = m_app.Comunic().input();
    if (arrivati.isEmpty())
        return;
    Accolgo(arrivati);
    ElaboroRicezione();
}

void Collegamento::Accolgo(const QByteArray &byte)
{
    if (byte.isEmpty())
        return;
    m_app.link.BufferRicezione.append(byte);
    m_byteLetti += quint64(byte.size());
    m_ultimoByte.start();
    if (m_attesaByte)
        m_quiete->start(MillisecondiTimer(QuieteLinea(TempoByteLinea())));
}

std::chrono::nanoseconds Collegamento::TempoByteLinea() const
{
    return TempoByteOppure(m_app.Comunic().settings());
}

bool Collegamento::LineaQuieta() const
{
    return !m_ultimoByte.isValid()
           || std::chrono::nanoseconds(m_ultimoByte.nsecsElapsed()) >= QuieteLinea(TempoByteLinea());
}

bool Collegamento::RicevutoPrimaDi(QTimer &timer, bool lineaMisurata)
{
    timer.start();
    bool toccato = false;
    const QPropertyNotifier osservo = timer.bindableActive().addNotifier([&toccato] { toccato = true; });
    Accolgo(m_app.Comunic().drainInput());
    // Also when nothing new came: a handler waiting in a modal box may have
    // left whole frames behind it in the buffer. The timer ran out, so the
    // line is taken as silent (unless measured, and its last byte is too
    // recent): a start byte still short of the length it claims holds back
    // none of the whole frames behind it.
    ElaboroRicezione(!lineaMisurata || LineaQuieta() ? Linea::Silenziosa : Linea::Attiva);
    return toccato;
}

void Collegamento::ElaboroRicezione(Linea linea)
{
    // The buffer is reread at each pass: a handler that waits in a modal box
    // lets a nested receive event take frames out of the same buffer.
    QByteArray scartati;
    while (const auto messaggio = EstraggoMessaggio(m_app.link.BufferRicezione, linea, &scartati)) {
        // What was dropped came ahead of the frame.
        if (!scartati.isEmpty())
            RispostaIllegibile(std::exchange(scartati, QByteArray()));
        ScrivoMessaggi(*messaggio);
        const QByteArray payload = PayloadDi(*messaggio);
        ScrivoSegnalazionePrincipale(CreoStringaEsadecimale(payload));
        if (Appaio(payload))
            Smisto(payload);
    }
    if (!scartati.isEmpty())
        RispostaIllegibile(scartati);
    VerificoInArrivo();
}

void Collegamento::RispostaIllegibile(const QByteArray &byte)
{
    switch (m_passo.illeggibile()) {
    case PassoRisposte::Destino::InSospeso:
        // Perhaps the start's own answer: the silence is counted again from here.
        ScrivoMessaggi(byte);
        m_app.TimeOutReq.stop();
        m_app.TimeOutReq.start();
        return;
    case PassoRisposte::Destino::Ignota:
        ScrivoMessaggi(byte);
        ConcludoIgnota();
        return;
    default:
        return; // line noise: the request's time-out tells that no answer came
    }
}

bool Collegamento::Appaio(const QByteArray &payload)
{
    if (payload.isEmpty())
        return true;
    switch (m_passo.risposta(payload)) {
    case PassoRisposte::Destino::Gestita:
        return true;
    case PassoRisposte::Destino::SoloRegistro:
        return false;
    case PassoRisposte::Destino::InSospeso:
        // Its own only if a whole time-out of silence follows: the time-out
        // starts again (stopped first, so that a timer that ran out meanwhile
        // sees that an answer came).
        m_app.TimeOutReq.stop();
        m_app.TimeOutReq.start();
        return false;
    case PassoRisposte::Destino::Ritardo:
        ConcludoVerifica(payload);
        return false;
    case PassoRisposte::Destino::Sonda:
        break;
    case PassoRisposte::Destino::Scartata:
    case PassoRisposte::Destino::Ignota:
        return false; // never for a whole frame
    }
    // Every answer to the earlier requests is through.
    InvioTrattenuto(m_passo.prendoTrattenuto());
    return false;
}

void Collegamento::InvioTrattenuto(const QByteArray &frame)
{
    m_app.TimeOutReq.stop();
    InvioRichiesta(frame);
    m_app.TimeOutReq.start();
}

void Collegamento::Smisto(const QByteArray &payload)
{
    if (payload.isEmpty())
        return;
    switch (payload[0]) {
    case Risposta::RispostaDati: RicevoDatiCentralina(*this, payload); break;
    case Risposta::RispostaVersione: RicevoVersione(*this, payload); break;
    case Risposta::RispostaEsito: RicevoEsito(*this, payload); break;
    case Risposta::RispostaLettura: RicevoLettura(*this, payload); break;
    case Risposta::RispostaModoLimitato: RicevoModoLimitato(*this, payload); break;
    default: break; // logged and shown, nothing more
    }
}

// --- sending ----------------------------------------------------------------

bool Collegamento::PrelevoMessaggio()
{
    MessaggioDaInviare = TolgoMessaggioDaCoda(m_app.link.CodaInvio);
    if (!MessaggioDaInviare.Trovato) {
        ScrivoMessaggi(MessaggioDaInviare.Dati); // the empty line of a batch's end
        return false;
    }
    InvioRichiesta(MessaggioDaInviare.Dati);
    return true;
}

bool Collegamento::Invio(const QByteArray &dati)
{
    return m_app.Comunic().output(dati);
}

bool Collegamento::InvioRichiesta(const QByteArray &frame)
{
    // Written first, logged after: the ECU need not wait for the disk. The
    // log's order is the exchange's all the same.
    return Scrivo(m_passo.invio(frame));
}

bool Collegamento::Scrivo(const QByteArray &dati)
{
    const bool inviato = Invio(dati);
    ScrivoMessaggi(dati);
    return inviato;
}

bool Collegamento::AvvioRichiesta(qint16 codice, const QByteArray &coda, QWidget *daDisabilitare,
                                  bool lettura)
{
    if (!m_app.Comunic().isOpen())
        return false;
    auto &l = m_app.link;
    l.CodaInvio = coda;
    if (lettura)
        l.IndiceRisposta = 0;
    Controlli::puntatoreOccupato(true);
    if (daDisabilitare)
        daDisabilitare->setEnabled(false);
    l.RichiestaInCorso = codice;
    m_app.TimeOutReq.setInterval(CodiciRichiesta::timeOut(codice));
    PrelevoMessaggio();
    m_app.TimeOutReq.start();
    return true;
}

bool Collegamento::AvvioModoTaratura()
{
    const QByteArray coda = CreoMessaggio(QByteArray(1, Comando::ComandoTaratura)
                                          + char(SottoComandoTaratura::ModoTaratura));
    if (AvvioRichiesta(Codice::ModoTaratura, coda, FinestraPrincipale(), false))
        return true;
    // The port is closed: nothing goes out and nothing may wait for an
    // answer that cannot come; the menu and the main window stay usable.
    m_app.link.CodaInvio = coda;
    m_app.link.RichiestaInCorso = Codice::Nessuna;
    Controlli::puntatoreOccupato(false);
    if (QWidget *menu = m_app.schermate.trova(QStringLiteral("MainLambda")))
        menu->setEnabled(true);
    AbilitoPrincipale(true);
    return false;
}

bool Collegamento::InvioSuccessivo(bool lettura)
{
    m_app.TimeOutReq.stop();
    if (!PrelevoMessaggio())
        return false;
    if (lettura)
        ++m_app.link.IndiceRisposta;
    m_app.TimeOutReq.start();
    return true;
}

void Collegamento::ChiudoRichiesta(bool lettura)
{
    m_app.TimeOutReq.stop();
    m_passo.chiusura();
    Controlli::puntatoreOccupato(false);
    if (lettura)
        m_app.link.IndiceRisposta = -1;
    m_app.link.RichiestaInCorso = Codice::Nessuna;
}

bool Collegamento::AttendoConferma()
{
    if (!m_passo.verifico())
        return false;
    m_app.TimeOutReq.stop();
    m_app.TimeOutReq.start();
    return true;
}

void Collegamento::ConcludoVerifica(const QByteArray &risposta)
{
    m_app.TimeOutReq.stop();
    const qint16 codice = m_app.link.RichiestaInCorso;
    emit fineVerificata(codice, risposta);
    // Nobody took the end (the exchange's owner is gone): it ends here.
    if (m_app.link.RichiestaInCorso == codice)
        ChiudoRichiesta(false);
}

void Collegamento::ConcludoIgnota()
{
    m_app.TimeOutReq.stop();
    const qint16 codice = m_app.link.RichiestaInCorso;
    emit rispostaIgnota(codice);
    // Nobody took it (the exchange's owner is gone): given up, the screen usable.
    if (m_app.link.RichiestaInCorso == codice && codice != Codice::Nessuna)
        AbbandonoRichiesta(StatoSenzaRisposta);
}

void Collegamento::PercorsoErrore(qint16 codiceIniziale)
{
    m_app.link.RichiestaInCorso = codiceIniziale;
    m_app.TimeOutReq.stop();
    m_app.TimeOutReq.setInterval(Tempi::ms(IntervalloTimeOut::Errore));
    m_app.TimeOutReq.start();
}

// --- screens ------------------------------------------------------------------

void Collegamento::SchermataScaricata()
{
    // Nothing goes out for a screen that has closed.
    if (RichiestaTrattenuta() && !InAttesaPresente(m_app.link.RichiestaInCorso))
        LascioTrattenuta();
}

Schermata *Collegamento::SchermataInAttesa(qint16 codice) const
{
    const IntervalloCodici *r = CodiciRichiesta::intervallo(codice);
    if (!r || !r->schermata)
        return nullptr;
    return m_app.schermate.trova(QLatin1String(r->schermata));
}

bool Collegamento::InAttesaPresente(qint16 codice) const
{
    const IntervalloCodici *r = CodiciRichiesta::intervallo(codice);
    return !r || !r->schermata || SchermataInAttesa(codice);
}

QWidget *Collegamento::FinestraPrincipale() const
{
    return m_app.finestraPrincipale.data();
}

void Collegamento::AbilitoPrincipale(bool abilitata)
{
    if (QWidget *f = FinestraPrincipale())
        f->setEnabled(abilitata);
}

void Collegamento::ScrivoSegnalazionePrincipale(const QString &testo)
{
    if (VORNTellan *f = m_app.finestraPrincipale.data())
        f->Segnalazione()->setText(testo);
}

void Collegamento::ScrivoSegnalazione1Principale(const QString &testo)
{
    if (VORNTellan *f = m_app.finestraPrincipale.data())
        f->Segnalazione1()->setText(testo);
}

void Collegamento::ChiudoEMostroMenu(Schermata *s)
{
    m_app.schermate.scarica(s);
    m_app.schermate.apri(QStringLiteral("MainLambda"));
}

// --- tables -------------------------------------------------------------------

void Collegamento::RegistroLotto(qint16 codice, TabellaLotto tabella)
{
    m_lotti.insert_or_assign(codice, std::move(tabella));
}

const TabellaLotto *Collegamento::Lotto(qint16 codice) const
{
    const auto it = m_lotti.find(codice);
    return it == m_lotti.end() ? nullptr : &it->second;
}

void Collegamento::RegistroContinuazione(qint16 codice, Continuazione continuazione)
{
    m_continuazioni.insert_or_assign(codice, std::move(continuazione));
}

const Collegamento::Continuazione *Collegamento::ContinuazioneDi(qint16 codice) const
{
    const auto it = m_continuazioni.find(codice);
    return it == m_continuazioni.end() ? nullptr : &it->second;
}

// --- frame log ----------------------------------------------------------------

void Collegamento::aggiornoRegistro()
{
    if (m_app.PercorsoProgramma == m_cartellaRegistro)
        return;
    m_cartellaRegistro = m_app.PercorsoProgramma;
    m_registro.impostoFile(m_cartellaRegistro.isEmpty() ? QString()
                                                        : m_app.percorso(QStringLiteral("MESSAGGI.TXT")));
}

void Collegamento::ScrivoMessaggi(const QByteArray &messaggio)
{
    aggiornoRegistro();
    m_registro.scrivo(messaggio);
    // The log's file stays open while the port is: a line written with the
    // port closed lets it go.
    if (!m_app.Comunic().isOpen())
        m_registro.chiudo();
}
