/*
 * Sends a map-set file to the ECU one block at a time: avvio loads and checks the whole image,
 * prepares the transfer and sends block 1, and each acceptance of the write code sends the next
 * block until the last, when the transfer ends as completed.
 */
#include "archives/ScritturaMappa.h"
#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Messaggio.h"

using namespace BlocchiEsadecimali;

ScritturaMappa::ScritturaMappa(Collegamento &collegamento, QObject *parent)
    : TrasferimentoBlocchi(collegamento, {Codice::ScritturaMappa}, parent), m_immagine(BaseMappa, BlocchiMappa)
{
}

bool ScritturaMappa::avvio(const QString &fileMappa, QWidget *schermata)
{
    Applicazione &a = app();
    m_blocco = 0;
    const auto immagine = ImmagineEsadecimale::daFile(fileMappa, BaseMappa, BlocchiMappa);
    if (!immagine) {
        rifiutoAvvio(FineTrasferimento::FileNonValido, a.LeggoTestoLingua("PROGRAMMAZIONE", "MAPPA_NON_VALIDA"));
        return false;
    }
    m_immagine = *immagine;
    if (!preparo(schermata, a.LeggoTestoLingua("ProgMappe", "SEGNALAZIONE1.2")))
        return false;

    // The continuation holds a guarded pointer, so a reply that arrives after this object is
    // destroyed closes the request instead of calling into a freed object.
    QPointer<ScritturaMappa> io(this);
    collegamento().RegistroContinuazione(Codice::ScritturaMappa, [io](Collegamento &link, qint16 codice) {
        if (io)
            io->accettato(codice);
        else
            link.ChiudoRichiesta(false);
    });
    m_blocco = 1;
    return invioBlocco(Codice::ScritturaMappa, m_immagine, m_blocco);
}

void ScritturaMappa::accettato(qint16)
{
    app().TimeOutReq.stop();
    // m_blocco counts from 1: with 8 blocks, the acceptance of block 8 finds 8 < 8 false and ends
    // the transfer instead of sending again.
    if (m_blocco < m_immagine.blocchi()) {
        ++m_blocco;
        invioBlocco(Codice::ScritturaMappa, m_immagine, m_blocco);
        return;
    }
    termino(FineTrasferimento::Completato, app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_15"));
}
