// The identification of the ECU: on the first live-data frame while the ECU
// is not identified and nothing is pending, the request 'V' and four reads go
// out with the whole main window disabled; the last read reply marks the ECU
// identified.

#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/DatiCentralina.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"

namespace {

QByteArray campo(const QByteArray &testo, int da, int lunghezza)
{
    return testo.mid(da, lunghezza).leftJustified(lunghezza, ' ', true);
}

// After the lower limit: no throttle sensor when both limits read 255.
void TpsPresente(ContestoLettura &ctx)
{
    const auto &d = ctx.app.parametri.DescrParametri;
    ctx.app.ecu.TpsPresente = d.LimiteTpsInferiore.Minimo != 255 || d.LimiteTpsSuperiore.Massimo != 255;
}

} // namespace

TabellaLotto TabellaIdentificazione()
{
    TabellaLotto t; // waits on the main window, no status label of its own
    t.etichettaFine = nullptr;
    t << RigaLotto(0, "LimiteTpsSuperiore").scalaTps().nessuno().massimo(El("LimiteTpsSuperiore"))
      << RigaLotto(1, "LimiteTpsInferiore").scalaTps().nessuno().minimo(El("LimiteTpsInferiore"))
             .poiPasso(TpsPresente)
      << RigaLotto(2, "TipoSensoreTps").tabella({{0, 0}}, 1).soloLetto()
      << RigaLotto(3, "AutoadattamentoTps").tabella({{0, 0}}, 1).soloLetto();
    // No screen is told: the next live-data frame is the first one decoded.
    t.alTermine = [](ContestoLettura &ctx) { ctx.app.ecu.CentralinaDaIdentificare = false; };
    return t;
}

QByteArray SequenzaIdentificazione(const TabellaParametri &parametri)
{
    return CreoMessaggio(QByteArray(1, Comando::RichiestaVersione))
           + CodaLettura(TabellaIdentificazione(), parametri);
}

void AvvioIdentificazione(Collegamento &c)
{
    Applicazione &app = c.app();
    app.ecu.ModoLimitato = false;
    if (c.ganci.ScrivoMenuPrincipale)
        c.ganci.ScrivoMenuPrincipale();
    c.AvvioRichiesta(Codice::Identificazione, SequenzaIdentificazione(app.parametri),
                     c.FinestraPrincipale(), true);
}

void RicevoVersione(Collegamento &c, const QByteArray &payload)
{
    Applicazione &app = c.app();
    const qint16 codice = app.link.RichiestaInCorso;
    if (codice != Codice::Identificazione)
        return;
    try {
        app.TimeOutReq.stop();
        const QByteArray testo = payload.mid(1);
        Identificazione &id = app.ecu.IdentificazioneCentralina;
        id.Campo1 = campo(testo, 0, 10);
        id.Campo2 = campo(testo, 10, 10);
        id.Campo3 = campo(testo, 20, 14);
        id.Campo4 = campo(testo, 34, 10);
        id.Campo5 = campo(testo, 44, 4);
        // The reads go on under their own code; the first read reply is reply 0.
        if (c.InvioSuccessivo(false)) {
            app.link.RichiestaInCorso = Codice::IdentificazioneLetture;
            return;
        }
        Controlli::puntatoreOccupato(false);
        c.AbilitoPrincipale(true);
        app.ecu.CentralinaDaIdentificare = false;
        app.link.RichiestaInCorso = Codice::Nessuna;
    } catch (const std::exception &) {
        c.PercorsoErrore(codice);
    }
}
