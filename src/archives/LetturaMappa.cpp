#include "archives/LetturaMappa.h"
#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Messaggio.h"
#include "link/TabellaLotto.h"
#include "platform/Cammino.h"
#include "platform/Motivi.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace BlocchiEsadecimali;

LetturaMappa::LetturaMappa(Collegamento &collegamento, QObject *parent)
    : TrasferimentoBlocchi(collegamento, {Codice::LetturaMappa}, parent), m_immagine(BaseMappa, BlocchiMappa)
{
}

QString LetturaMappa::fileTemporaneo() const
{
    return app().percorso(QStringLiteral("VTMAPPA.TMP"));
}

bool LetturaMappa::avvio(QWidget *schermata)
{
    Applicazione &a = app();
    m_blocco = 0;
    m_immagine = ImmagineEsadecimale(BaseMappa, BlocchiMappa);
    const QString testoNonInviato = a.LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.2");
    // The blocks of an earlier read go; a link or a read-only file of the
    // name stays as it is, and nothing is read.
    if (QString perche; !ScritturaInCoda::Tolgo(fileTemporaneo(), &perche)) {
        rifiutoAvvio(FineTrasferimento::ErroreFile, testoNonInviato + u'\n' + perche);
        return false;
    }
    if (!preparo(schermata, testoNonInviato))
        return false;

    TabellaLotto tabella("ReadMappe");
    QPointer<LetturaMappa> io(this);
    tabella.gestione = [io](ContestoLettura &ctx) {
        if (io)
            io->risposta(ctx.payload);
        else
            ctx.collegamento.ChiudoRichiesta(true);
    };
    collegamento().RegistroLotto(Codice::LetturaMappa, std::move(tabella));

    Controlli::puntatoreOccupato(true);
    emit avanzamento(0, m_immagine.blocchi(), QString());
    return richiedoBlocco();
}

bool LetturaMappa::richiedoBlocco()
{
    return invio(Codice::LetturaMappa, QByteArray(1, Comando::RichiestaLettura)
                                           + CreoIndirizzo(m_immagine.indirizzoBlocco(m_blocco + 1))
                                           + char(ByteBlocco));
}

// One block of the map area. A reply too short is a handler failure: the
// time-out reports it.
void LetturaMappa::risposta(const QByteArray &payload)
{
    const QByteArray dati = payload.mid(1, ByteBlocco);
    if (dati.size() < ByteBlocco)
        throw ErroreGestore("map block shorter than 64 bytes");
    // The ECU answered: a file that cannot take its block (a link put at
    // its name meanwhile, a read-only file, a full disk) ends the read with
    // a message naming it, never as a silence of the ECU.
    ScritturaInCoda f(fileTemporaneo());
    if (!f.apro() || !f.scrivo(RecordEsadecimale(dati))) {
        termino(FineTrasferimento::ErroreFile,
                app().LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.2") + u'\n' + f.testoErrore());
        return;
    }
    f.chiudo();

    ++m_blocco;
    m_immagine.impostoBlocco(m_blocco, dati);
    if (m_blocco < m_immagine.blocchi()) {
        if (richiedoBlocco())
            emit avanzamento(m_blocco, m_immagine.blocchi(), QString());
        return;
    }
    emit avanzamento(m_blocco, m_immagine.blocchi(), QString());
    termino(FineTrasferimento::Completato, QString());
}

bool LetturaMappa::salvo(const QString &percorso, QString *errore)
{
    if (!completa()) {
        if (errore)
            *errore = Motivi::Testo("MAPPA_NON_LETTA", "the map set has not been read");
        return false;
    }
    if (const Cammino::Esito e = Cammino::CreoCartelle(QFileInfo(percorso).path()); !e.ok()) {
        if (errore)
            *errore = e.testo();
        return false;
    }
    if (!m_immagine.scrivoFile(percorso, errore))
        return false;
    finito();
    return true;
}

void LetturaMappa::finito()
{
    ScritturaInCoda::Tolgo(fileTemporaneo()); // only a file of its own
}
