// The calibration steps driven by the ECU's status byte (channel 1 of the
// live sample): the link calls RitornoStatoNormale for a frame with status 0
// and ReazioniStato for any other, after the frame has been decoded.

#include "calibration/ReazioniTaratura.h"
#include "calibration/T_Giri.h"
#include "calibration/T_Lambda.h"
#include "calibration/T_TPS.h"
#include "calibration/Taratura.h"
#include "core/Applicazione.h"
#include "core/Tempi.h"
#include "editors/ChiudoFinestra.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "shell/AiutiSchermate.h"

#include <QPointer>

namespace {

enum { CanaleStato = 1 };

template <class T> T *schermata(Applicazione &app, const char *nome)
{
    return qobject_cast<T *>(app.schermate.trova(QLatin1String(nome)));
}

bool nienteInAttesa(const Applicazione &app)
{
    return app.link.RichiestaInCorso == Codice::Nessuna;
}

// The guided reactions compare consecutive frames: the previous sample takes
// the status, engine speed, throttle position and channels 5 to 11.
void CopioCampionePrecedente(Applicazione &app)
{
    const Campione &attuale = app.ecu.DatiCentralina[0];
    Campione &precedente = app.ecu.DatiCentralina[1];
    for (int k : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11})
        precedente.Valori[k] = attuale.Valori[k];
}

// The pause between two steps of the wizard, then the next step's screen.
void PassoSuccessivo(Applicazione &app, Schermata *attuale, qint16 passo)
{
    Attendo(Tempi::ms(Tempi::AttesaTaratura) / 1000.0);
    app.taratura.PassoTaratura = passo;
    app.taratura.SottoPassoGiri = 0;
    ChiudoFinestra(attuale, -1);
}

void ReazioniGuidate(Applicazione &app, int stato, bool cambiato)
{
    const qint16 passo = app.taratura.PassoTaratura;
    switch (passo) {
    case 2:
        if (T_Giri *s = schermata<T_Giri>(app, "T_Giri"))
            s->DatoVivo(app.ecu.DatiCentralina[0].Valori[2], stato);
        return; // this step leaves the previous sample alone
    case 3:
        if (T_TPS *s = schermata<T_TPS>(app, "T_TPS")) {
            switch (s->DatoVivo(stato, cambiato)) {
            case T_TPS::Esito::FuoriFinestra: Taratura::TerminoTaratura(app); break;
            case T_TPS::Esito::Completato: PassoSuccessivo(app, s, 4); break;
            case T_TPS::Esito::Continua: break;
            }
        }
        break;
    case 4:
        if (T_Lambda *s = schermata<T_Lambda>(app, "T_Lambda")) {
            switch (s->DatoVivo(stato, cambiato)) {
            case T_Lambda::Esito::FuoriFinestra: Taratura::TerminoTaratura(app); break;
            case T_Lambda::Esito::Completato: PassoSuccessivo(app, s, 5); break;
            default: break;
            }
        }
        break;
    default:
        return;
    }
    // A new step's screen has just cleared the previous sample, so that its
    // first status counts as a change: that frame is not copied over it.
    const qint16 ora = app.taratura.PassoTaratura;
    if (ora == passo || ora == -1)
        CopioCampionePrecedente(app);
}

void Fine(Applicazione &app, const char *chiave)
{
    if (Taratura::MessaggioTaratura(app, chiave) == 1)
        Taratura::TerminoTaratura(app);
}

} // namespace

void RitornoStatoNormale(Applicazione &app)
{
    const auto &t = app.taratura;
    if (t.TaraturaGuidata || t.IniTaraturaAperta || !nienteInAttesa(app))
        return;
    // A step whose command went unanswered did not end as it should: it was
    // stopped.
    if (t.PassoTaratura >= 2 && t.PassoTaratura <= 4)
        Fine(app, Taratura::ComandoSenzaRisposta(app) ? "SEGNALAZIONE_62" : "SEGNALAZIONE_60");
    else if (t.PassoTaratura != -1)
        Fine(app, "SEGNALAZIONE_56");
}

void ReazioniStato(Applicazione &app)
{
    auto &t = app.taratura;
    const int stato = int(app.ecu.DatiCentralina[0].Valori[CanaleStato]);
    if (t.TaraturaGuidata) {
        const bool cambiato = app.ecu.DatiCentralina[1].Valori[CanaleStato] != stato;
        ReazioniGuidate(app, stato, cambiato);
        return;
    }

    if (stato == 255) {
        // The ECU's answer to the set-up command 'A' 2, once that has gone
        // out: while it waits behind the probe the status is an older one.
        if (app.link.RichiestaInCorso != Codice::ModoTaratura)
            return;
        Collegamento *c = Collegamento::di(app);
        if (c && c->RichiestaTrattenuta())
            return;
        if (c) {
            c->ChiudoRichiesta(false);
            c->AbilitoPrincipale(true);
        }
        if (t.UscitaTaratura) {
            t.UscitaTaratura = false;
            return;
        }
        t.TaraturaGuidata = true;
        t.PassoTaratura = 2;
        t.SottoPassoGiri = 0;
        Taratura::AvvioPassoTaratura(app);
        return;
    }

    switch (t.PassoTaratura) {
    case 2:
        if (T_Giri *s = schermata<T_Giri>(app, "T_Giri_Single"))
            s->DatoVivo(app.ecu.DatiCentralina[0].Valori[2], stato);
        break;
    case 3:
        if (T_TPS *s = schermata<T_TPS>(app, "T_TPS_Single"))
            s->DatoVivo(stato, true);
        break;
    case 4:
        if (T_Lambda *s = schermata<T_Lambda>(app, "T_Lambda_Single"))
            if (s->DatoVivo(stato, true) == T_Lambda::Esito::Messaggio)
                Fine(app, "SEGNALAZIONE_58");
        break;
    default:
        // The ECU started its engine-speed procedure by itself: the single
        // step opens, but only over the idle main menu (never in the middle
        // of another screen's exchange).
        if (stato == 234 && nienteInAttesa(app)
            && app.schermate.nomeAttiva().compare(QLatin1String("MainLambda"), Qt::CaseInsensitive) == 0) {
            t.PassoTaratura = 2;
            Taratura::AproAlPostoDelMenu(app, QStringLiteral("T_Giri_Single"));
        }
        break;
    }
}
