/*
 * Drives one block transfer over the serial link: preparo checks the port and disables the screen,
 * invio and invioBlocco put one frame in flight under a pending code with its time-out running,
 * and termino, rifiutoAvvio, abbandonata or portaPersa end it with one terminato signal. Each
 * instance hears the link's abandon and port-loss signals from construction, but reacts only while
 * active and to its own codes.
 */
#include "archives/TrasferimentoBlocchi.h"
#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"
#include "link/RicevoEsito.h"
#include "platform/SerialControl.h"
#include "shell/Fuoco.h"

#include <QWidget>

TrasferimentoBlocchi::TrasferimentoBlocchi(Collegamento &collegamento, QList<qint16> codici,
                                           QObject *parent)
    : QObject(parent), m_collegamento(collegamento), m_codici(std::move(codici))
{
    connect(&collegamento, &Collegamento::richiestaAbbandonata, this, &TrasferimentoBlocchi::abbandonata);
    connect(&app().Comunic(), &SerialControl::lostPort, this, &TrasferimentoBlocchi::portaPersa);
}

TrasferimentoBlocchi::~TrasferimentoBlocchi() = default;

Applicazione &TrasferimentoBlocchi::app() const
{
    return m_collegamento.app();
}

bool TrasferimentoBlocchi::inCorso() const
{
    return m_attivo && mioCodice(app().link.RichiestaInCorso);
}

QString TrasferimentoBlocchi::testoBlocco(int n) const
{
    // Read once per transfer; with n = 3 the result is the trimmed text, one blank, then "3".
    if (m_testoBlocco.isNull())
        m_testoBlocco = app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_11").trimmed() + QLatin1Char(' ');
    return m_testoBlocco + QString::number(n);
}

bool TrasferimentoBlocchi::preparo(QWidget *schermata, const QString &testoPortaChiusa)
{
    m_schermata = schermata;
    m_testoPortaChiusa = testoPortaChiusa;
    m_testoBlocco = QString(); // the language may have changed since the last transfer
    if (!app().Comunic().isOpen()) {
        rifiutoAvvio(FineTrasferimento::PortaChiusa, testoPortaChiusa);
        return false;
    }
    m_attivo = true;
    if (schermata) {
        m_fuoco = FuocoIn(schermata);
        schermata->setEnabled(false);
    }
    return true;
}

bool TrasferimentoBlocchi::invio(qint16 codice, const QByteArray &payload)
{
    Applicazione &a = app();
    a.link.CodaInvio = CreoMessaggio(payload);
    a.link.RichiestaInCorso = codice;
    a.TimeOutReq.setInterval(CodiciRichiesta::timeOut(codice));
    // The frame goes out as every request does (behind a probe, while an
    // earlier answer may still come).
    Collegamento &c = m_collegamento;
    c.MessaggioDaInviare = TolgoMessaggioDaCoda(a.link.CodaInvio);
    const MessaggioEstratto &m = c.MessaggioDaInviare;
    // The transfer goes on only when the queue yielded a frame and InvioRichiesta took it; either
    // failure ends it as PortaChiusa before the time-out is started.
    if (!m.Trovato)
        c.ScrivoMessaggi(m.Dati);
    const bool inviato = m.Trovato && c.InvioRichiesta(m.Dati);
    if (!inviato) {
        termino(FineTrasferimento::PortaChiusa, m_testoPortaChiusa);
        return false;
    }
    a.TimeOutReq.start();
    return true;
}

bool TrasferimentoBlocchi::invioBlocco(qint16 codice, const ImmagineEsadecimale &immagine, int n)
{
    // Frame layout: the write command byte, the block's address as CreoIndirizzo encodes it, the
    // ByteBlocco byte, then the block's bytes.
    const QByteArray payload = QByteArray(1, Comando::RichiestaScrittura) + CreoIndirizzo(immagine.indirizzoBlocco(n))
                               + char(BlocchiEsadecimali::ByteBlocco) + immagine.blocco(n);
    if (!invio(codice, payload))
        return false;
    emit avanzamento(n, immagine.blocchi(), testoBlocco(n));
    return true;
}

void TrasferimentoBlocchi::termino(FineTrasferimento fine, const QString &testo, quint8 stato)
{
    // The request is closed and m_attivo cleared before terminato is emitted, so a receiver sees
    // no transfer in progress.
    m_collegamento.ChiudoRichiesta(false);
    m_attivo = false;
    if (m_schermata)
        m_schermata->setEnabled(true);
    RiprendoFuoco();
    emit terminato({fine, stato, testo});
}

void TrasferimentoBlocchi::rifiutoAvvio(FineTrasferimento fine, const QString &testo)
{
    // Nothing was disabled or pending yet, so only the flag is cleared; the status is always 0.
    m_attivo = false;
    emit terminato({fine, 0, testo});
}

// The link gave the exchange up and has already reported it on the waiting screen.
void TrasferimentoBlocchi::abbandonata(qint16 codice, int stato)
{
    if (!m_attivo || !mioCodice(codice))
        return;
    m_attivo = false;
    EsitoTrasferimento e;
    // A non-negative stato is the ECU's refusal status; a negative one is a time-out, whose text
    // comes from the code's range when it has one and otherwise stays empty.
    if (stato >= 0) {
        e.fine = FineTrasferimento::Rifiutato;
        e.stato = quint8(stato);
        e.testo = TestoRifiuto(m_collegamento, e.stato);
    } else {
        e.fine = FineTrasferimento::TimeOut;
        if (const IntervalloCodici *r = CodiciRichiesta::intervallo(codice); r && r->testoTimeOut)
            e.testo = app().LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QLatin1String(r->testoTimeOut));
    }
    RiprendoFuoco();
    emit terminato(e);
}

void TrasferimentoBlocchi::RiprendoFuoco() { RestituiscoFuoco(m_schermata, m_fuoco); }

// The cable was pulled or the device vanished: no reply can come.
void TrasferimentoBlocchi::portaPersa()
{
    if (inCorso())
        termino(FineTrasferimento::PortaChiusa, m_testoPortaChiusa);
}
