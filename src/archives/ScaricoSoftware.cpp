/*
 * Runs the software download over the link. avvio checks the S19 file, writes the image and
 * registers one continuation for all three request codes, then sends the start command. Each
 * accepted acknowledgement reaches accettato, which sends the next block while m_blocco is below
 * the image's block count, and then the end command. The end is settled in accettato when the link
 * holds no doubt about its answers, otherwise in verificata once the link has checked it. ignota
 * ends a download whose answers cannot be read, and m_blocco and m_immagine are the state these
 * calls share.
 */
#include "archives/ScaricoSoftware.h"
#include "archives/ImmagineSoftware.h"
#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Messaggio.h"
#include "link/RicevoEsito.h"

using namespace BlocchiEsadecimali;

ScaricoSoftware::ScaricoSoftware(Collegamento &collegamento, QObject *parent)
    : TrasferimentoBlocchi(collegamento,
                           {Codice::InizioProgrammazione, Codice::BloccoSoftware, Codice::FineProgrammazione},
                           parent),
      m_immagine(BaseSoftware, BlocchiSoftware)
{
    // These two handlers act only on the link's doubtful-answer paths, and each returns early
    // unless a transfer is in progress.
    connect(&collegamento, &Collegamento::fineVerificata, this, &ScaricoSoftware::verificata);
    connect(&collegamento, &Collegamento::rispostaIgnota, this, &ScaricoSoftware::ignota);
}

QString ScaricoSoftware::testoErrore(const LetturaS19 &l) const
{
    Applicazione &a = app();
    QString dettaglio;
    switch (l.errore) {
    case ErroreS19::Nessuno:
        break;
    case ErroreS19::FileIlleggibile:
        dettaglio = a.LeggoTestoLingua("PROGRAMMAZIONE", "S19_ILLEGGIBILE");
        break;
    case ErroreS19::FileTroppoGrande:
        dettaglio = a.LeggoTestoLingua("PROGRAMMAZIONE", "S19_GRANDE");
        break;
    case ErroreS19::Sintassi:
        dettaglio = a.LeggoTestoLingua("PROGRAMMAZIONE", "S19_SINTASSI");
        break;
    case ErroreS19::Conteggio:
        dettaglio = a.LeggoTestoLingua("PROGRAMMAZIONE", "S19_CONTEGGIO");
        break;
    case ErroreS19::Checksum:
        dettaglio = a.LeggoTestoLingua("PROGRAMMAZIONE", "S19_CHECKSUM");
        break;
    case ErroreS19::NessunDatoNellArea:
        dettaglio = a.LeggoTestoLingua("PROGRAMMAZIONE", "S19_AREA");
        break;
    }
    QString t = a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_9");
    if (!dettaglio.isEmpty())
        t += QLatin1Char(' ') + dettaglio.arg(l.riga);
    return t;
}

bool ScaricoSoftware::avvio(const QString &fileS19, QWidget *schermata)
{
    Applicazione &a = app();
    // Reset first so that a refused start leaves blocco() at 0.
    m_blocco = 0;
    const SoftwarePreparato p =
        PreparoFileSoftware(fileS19, a.percorso(QStringLiteral("FILESW.TXT")), a.ecu.IdentificazioneCentralina);
    if (!p.lettura.ok()) {
        rifiutoAvvio(FineTrasferimento::FileNonValido, testoErrore(p.lettura));
        return false;
    }
    if (!p.scritto) {
        // The software file is sound: the image's own file is named.
        rifiutoAvvio(FineTrasferimento::ErroreFile,
                     a.LeggoTestoLingua("SEGNALAZIONI", "IMMAGINE_NON_SCRITTA") + u'\n' + p.erroreScrittura);
        return false;
    }
    // The image is taken only once it has been written. If preparo then refuses, false is returned
    // with no frame sent.
    m_immagine = p.immagine;
    if (!preparo(schermata, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_3")))
        return false;

    Collegamento &c = collegamento();
    // The continuation can outlive this object. Through the guarded pointer, a late
    // acknowledgement after destruction only closes the link's pending request instead of calling
    // into a deleted object.
    QPointer<ScaricoSoftware> io(this);
    const auto continuo = [io](Collegamento &link, qint16 codice) {
        if (io)
            io->accettato(codice);
        else
            link.ChiudoRichiesta(false);
    };
    for (qint16 codice : {Codice::InizioProgrammazione, Codice::BloccoSoftware, Codice::FineProgrammazione})
        c.RegistroContinuazione(codice, continuo);

    Controlli::puntatoreOccupato(true);
    emit avanzamento(0, m_immagine.blocchi(), a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_7"));
    return invio(Codice::InizioProgrammazione, QByteArray(1, Comando::ComandoInizioProgrammazione));
}

// An accepted acknowledgement under one of the download's codes.
void ScaricoSoftware::accettato(qint16 codice)
{
    app().TimeOutReq.stop();
    switch (codice) {
    case Codice::InizioProgrammazione:
    case Codice::BloccoSoftware:
        // m_blocco counts blocks already sent, from 1. With 220 blocks, the start's
        // acknowledgement sends block 1, and block 220's acknowledgement finds 220 not below 220,
        // so the end command goes out.
        if (m_blocco < m_immagine.blocchi()) {
            ++m_blocco;
            invioBlocco(Codice::BloccoSoftware, m_immagine, m_blocco);
            return;
        }
        // fineBlocchi is emitted only when the end frame was actually sent.
        if (invio(Codice::FineProgrammazione, QByteArray(1, Comando::ComandoFineProgrammazione)))
            emit fineBlocchi();
        return;
    case Codice::FineProgrammazione:
        if (collegamento().AttendoConferma())
            return; // answers in doubt: the end holds only after a silence
        termino(FineTrasferimento::Completato, app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_12"));
        return;
    default:
        return;
    }
}

void ScaricoSoftware::verificata(qint16 codice, const QByteArray &risposta)
{
    if (codice != Codice::FineProgrammazione || !inCorso())
        return;
    Applicazione &a = app();
    // An empty answer means nothing followed the end acknowledgement, so the download counts as
    // completed.
    if (risposta.isEmpty()) {
        termino(FineTrasferimento::Completato, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_12"));
        return;
    }
    // What came after the answer taken for the end command's: the answers
    // ran behind, and no frame can be told done. A refusal among them is shown.
    QString testo = a.LeggoTestoLingua("SEGNALAZIONI", "SCARICO_NON_CONFERMATO");
    quint8 stato = 0;
    // Only an outcome frame with a non-positive status adds the refusal text and passes its status
    // on, otherwise stato stays 0.
    if (risposta.size() >= 2 && risposta[0] == Risposta::RispostaEsito
        && quint8(risposta[1]) != Risposta::EsitoPositivo) {
        stato = quint8(risposta[1]);
        testo += u'\n' + TestoRifiuto(collegamento(), stato);
    }
    termino(FineTrasferimento::NonConfermato, testo, stato);
}

void ScaricoSoftware::ignota(qint16)
{
    // No block is named: the answer may refuse any frame since the last one
    // known to be through.
    if (inCorso())
        termino(FineTrasferimento::NonConfermato, app().LeggoTestoLingua("SEGNALAZIONI", "SCARICO_NON_CONFERMATO"));
}
