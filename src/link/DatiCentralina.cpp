/*
 * Handles the ECU's live-data frame and the link watchdog. Each 'd' payload is decoded into the
 * first sample of app.ecu.DatiCentralina and, while sampling, copied into the recording ring.
 * CentralinaInNormale records the last status seen, so the main menu is switched only when the
 * status changes. The watchdog TimeOutDati is stopped on arrival and re-armed only when a frame's
 * handling reaches its end. When it fires, the ECU is marked to be identified again, so the next
 * 'd' frame starts the identification instead of being decoded. Every hook in c.ganci is tested
 * before it is called.
 */
#include "link/DatiCentralina.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "core/Tempi.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "platform/Vb.h"

namespace {

// Channels of the live sample.
enum Canale { Stato = 1, Giri = 2, Tps = 3, Lambda = 4, PosizioneMotore = 5, Zona = 7, TipoLambda = 11 };

// The ring has slots 0 to 40; the recording is handed over each time slot 40 is written.
constexpr int SlotRegistrazione = 41;

bool menuPrincipaleAttivo(const Applicazione &app)
{
    // The match ignores case and surrounding spaces.
    return app.schermate.nomeAttiva().trimmed().toUpper() == QLatin1String("MAINLAMBDA");
}

void aggiornoMenu(Collegamento &c, bool tuningAbilitato)
{
    if (c.ganci.ScrivoMenuPrincipale)
        c.ganci.ScrivoMenuPrincipale();
    if (c.ganci.AbilitoFunzione)
        c.ganci.AbilitoFunzione(2, tuningAbilitato);
}

} // namespace

void DecodificoDatiCentralina(const QByteArray &payload, Campione &campione)
{
    // Payload positions count from 1 (the letter 'd').
    const auto numero = [&](int posizione, int byte) {
        // This turns the 1-based position into the 0-based index that mid needs.
        return ConvertoBytesInNumero(payload.mid(posizione - 1, byte));
    };
    auto &v = campione.Valori;
    v[Stato] = numero(2, 1);
    v[Giri] = numero(3, 2);
    v[Tps] = Converto1023In255(numero(5, 2));
    // The probe type is decoded before the lambda because the lambda's scaling depends on it.
    v[TipoLambda] = numero(15, 1) != 0 ? 1 : 0;
    v[Lambda] = v[TipoLambda] == 0 ? Converto1023In255(numero(7, 2)) : numero(7, 2);
    // Channel k comes from byte k + 4; for example, the zone (channel 7) comes from byte 11.
    for (int k = 5; k <= 10; ++k)
        v[k] = numero(k + 4, 1);
}

void AlimentoRegistrazione(Collegamento &c)
{
    Applicazione &app = c.app();
    auto &r = app.registrazione;
    // The index moves before the write, so after slot 40 it wraps to 0.
    r.IndiceRegistrazione = qint16((r.IndiceRegistrazione + 1) % SlotRegistrazione);
    r.ContatoreCampioni += 1;
    Campione &slot = r.Registrazione[r.IndiceRegistrazione];
    slot.Contatore = qint32(r.ContatoreCampioni);
    const Campione &attuale = app.ecu.DatiCentralina[0];
    for (int k = 1; k <= 11; ++k)
        slot.Valori[k] = attuale.Valori[k];
    // While recording, this happens once every 41 samples, when the slot just filled is the last
    // one.
    if (r.StatoRegistrazione == 1 && r.IndiceRegistrazione == SlotRegistrazione - 1
        && c.ganci.SalvoRegistrazione)
        c.ganci.SalvoRegistrazione(false);
}

void ScrivoEtichetteVive(Collegamento &c)
{
    Applicazione &app = c.app();
    Schermata *editore = app.schermate.attiva();
    // A missing Dato or ZonaLavoro control throws. The caller catches it, clears DatiValidi and
    // leaves the watchdog stopped.
    if (!editore || !CodiciRichiesta::eEditore(editore->nome()))
        return;
    const auto &v = app.ecu.DatiCentralina[0].Valori;
    const QString formato = QStringLiteral("#0");
    int i = 0;
    for (int canale : {Giri, Lambda, Tps, PosizioneMotore})
        Controlli::impostoTesto(Controlli::richiesto(editore, QStringLiteral("Dato"), i++),
                                Vb::format(v[canale], formato));
    if (CodiciRichiesta::haZonaLavoro(editore->nome())) {
        const double zona = v[Zona];
        // A zone from 1 to 5 selects its own language key; any other value selects the ZONA.99
        // text.
        const QString chiave = (zona >= 1 && zona <= 5) ? QStringLiteral("ZONA.") + Vb::format(zona, formato)
                                                        : QStringLiteral("ZONA.99");
        Controlli::impostoTesto(Controlli::richiesto(editore, QStringLiteral("ZonaLavoro")),
                                app.LeggoTestoLingua(QStringLiteral("ZONE"), chiave));
    }
}

void RicevoDatiCentralina(Collegamento &c, const QByteArray &payload)
{
    Applicazione &app = c.app();
    auto &e = app.ecu;
    if (e.CentralinaDaIdentificare) {
        // When a request is pending, the frame is dropped and the watchdog is not touched.
        if (app.link.RichiestaInCorso == Codice::Nessuna)
            AvvioIdentificazione(c);
        return;
    }

    app.TimeOutDati.stop();
    try {
        DecodificoDatiCentralina(payload, e.DatiCentralina[0]);
        if (app.link.CampionamentoAttivo)
            AlimentoRegistrazione(c);
        e.DatiValidi = true;

        if (e.DatiCentralina[0].Valori[Stato] == 0) {
            if (c.ganci.RitornoStatoNormale)
                c.ganci.RitornoStatoNormale();
            // The menu is rewritten only on the change into normal status, not on every frame.
            if (!e.CentralinaInNormale) {
                e.CentralinaInNormale = true;
                if (menuPrincipaleAttivo(app))
                    aggiornoMenu(c, true);
            }
            ScrivoEtichetteVive(c);
        } else {
            if (e.CentralinaInNormale) {
                e.CentralinaInNormale = false;
                // This clears the same function number whose menu entry aggiornoMenu switches off.
                if (app.link.FunzioneAttiva == 2)
                    app.link.FunzioneAttiva = -1;
                if (menuPrincipaleAttivo(app))
                    aggiornoMenu(c, false);
            }
            if (c.ganci.ReazioniStato)
                c.ganci.ReazioniStato();
        }
        // The interval is read from Tempi again each time the watchdog is re-armed.
        app.TimeOutDati.setInterval(Tempi::msSorveglianza());
        app.TimeOutDati.start();
    } catch (const std::exception &) {
        // The rest of this frame's handling is dropped; the watchdog stays
        // stopped until a later frame is handled to its end.
        e.DatiValidi = false;
    }
}

void RicevoModoLimitato(Collegamento &c, const QByteArray &)
{
    c.app().TimeOutDati.stop();
    c.app().ecu.ModoLimitato = true;
}

void Collegamento::TimeOutDati_Timer()
{
    if (RicevutoPrimaDi(m_app.TimeOutDati))
        return;
    Applicazione &app = m_app;
    app.TimeOutDati.stop();
    // The next 'd' frame then starts the identification instead of being decoded.
    app.ecu.CentralinaInNormale = true;
    app.ecu.ModoLimitato = false;
    app.ecu.CentralinaDaIdentificare = true;
    // While a calibration runs, only its end hook is called; the open editor and the menu are left
    // as they are.
    if (app.taratura.PassoTaratura != -1) {
        if (ganci.TerminoTaratura)
            ganci.TerminoTaratura();
        return;
    }
    ChiudoMappaAperta(*this);
    if (menuPrincipaleAttivo(app) && ganci.ScrivoMenuPrincipale)
        ganci.ScrivoMenuPrincipale();
}

void ChiudoMappaAperta(Collegamento &c)
{
    Applicazione &app = c.app();
    for (Schermata *s : app.schermate.caricate()) {
        if (!CodiciRichiesta::eEditore(s->nome()))
            continue;
        // The main screen opens before the editor is unloaded, and the return stops after the
        // first editor found.
        app.schermate.apri(QStringLiteral("MainLambda"));
        app.schermate.scarica(s);
        return;
    }
}
