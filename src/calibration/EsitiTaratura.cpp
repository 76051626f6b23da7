// The link's side of the calibration: what an accepted acknowledgement does
// under each calibration code, the read-back of the engine-speed factor, the
// registration of the screens and the hooks the link calls.

#include "calibration/IniTaratura.h"
#include "calibration/ReazioniTaratura.h"
#include "calibration/T_Giri.h"
#include "calibration/T_Lambda.h"
#include "calibration/T_Parametri.h"
#include "calibration/T_TPS.h"
#include "calibration/Taratura.h"
#include "core/Applicazione.h"
#include "editors/ChiudoFinestra.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "shell/Navigazione.h"

#include <QLabel>
#include <QPointer>

namespace {

using Modo = SchermataTaratura::Modo;

// Finds the control named `etichetta` on the screen through Controlli and sets its text.
void scrivo(Schermata &s, const char *etichetta, const QString &testo)
{
    Controlli::impostoTesto(Controlli::richiesto(&s, QLatin1String(etichetta)), testo);
}

// Reads a message text from the SEGNALAZIONI section of the language texts.
QString segnalazione(Applicazione &app, const char *chiave)
{
    return app.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QLatin1String(chiave));
}

// The read-back of FattoreGiri after the start of an engine-speed step.
void LeggoFattoreGiri(Collegamento &c, qint16 codice)
{
    Applicazione &app = c.app();
    const DescrParametro &d = *app.parametri.trova("FattoreGiri");
    // The request is the read command byte, then FattoreGiri's RAM address, then its byte count,
    // framed by CreoMessaggio.
    const QByteArray r = CreoMessaggio(QByteArray(1, Comando::RichiestaLettura) + CreoIndirizzo(d.IndirizzoRAM)
                                       + char(d.NumByte));
    // The screen is taken before the request starts, so that it can be re-enabled if the request
    // cannot go out.
    Schermata *s = c.SchermataInAttesa(codice);
    if (!c.AvvioRichiesta(codice, r, s, true)) {
        // The port closed meanwhile: nothing more can come.
        c.ChiudoRichiesta(true);
        if (s)
            s->setEnabled(true);
    }
}

// Next frame, or the end: normal pointer, the screen's Segnalazione1 (with
// the text given, or emptied), the screen enabled.
bool FineLotto(Collegamento &c, qint16 codice, const QString &testo = QString())
{
    // When another frame of the batch was sent, its own acknowledgement will come back here. The
    // function answers false so that callers leave RichiestaInCorso pending.
    if (c.InvioSuccessivo(false))
        return false;
    Controlli::puntatoreOccupato(false);
    if (Schermata *s = c.SchermataInAttesa(codice)) {
        scrivo(*s, "Segnalazione1", testo);
        s->setEnabled(true);
    }
    // True only once the batch is over and the screen is given back.
    return true;
}

// Registers, per request code, what the link runs when it accepts an acknowledgement for that
// code. Each handler gets the link and the code it was registered for.
void Continuazioni(Collegamento &c)
{
    // The read-back starts only after the last frame of the guided start has gone out. It runs
    // under its own code, whose batch TabellaFattoreGiri registers.
    c.RegistroContinuazione(Codice::AvvioGiri, [](Collegamento &c, qint16) {
        if (!c.InvioSuccessivo(false))
            LeggoFattoreGiri(c, Codice::LetturaFattoreGiri);
    });
    c.RegistroContinuazione(Codice::AvvioGiriSingolo, [](Collegamento &c, qint16) {
        // The single start sends one frame, so it stops the request time-out and goes straight to
        // the read-back.
        c.app().TimeOutReq.stop();
        LeggoFattoreGiri(c, Codice::LetturaFattoreGiriSingolo);
    });
    c.RegistroContinuazione(Codice::UscitaGiri, [](Collegamento &c, qint16 codice) {
        if (c.InvioSuccessivo(false))
            return;
        Applicazione &app = c.app();
        auto &t = app.taratura;
        // The pending screen is fetched before ChiudoRichiesta closes the request.
        Schermata *s = c.SchermataInAttesa(codice);
        c.ChiudoRichiesta(false);
        // In the wizard, the step moves to 3 before AvvioPassoTaratura runs, so the next step
        // starts once the engine-speed screen is unloaded.
        if (t.TaraturaGuidata) {
            t.PassoTaratura = 3;
            t.SottoPassoGiri = 0;
            if (s)
                app.schermate.scarica(s);
            Taratura::AvvioPassoTaratura(app);
            return;
        }
        // The technician left the wizard: the ECU leaves its guided set-up.
        if (s)
            TornoAlMenu(app, s);
        // -1 in both step fields marks that no calibration is running, which RitornoStatoNormale
        // tests.
        t.PassoTaratura = -1;
        t.SottoPassoGiri = -1;
        t.IniTaraturaAperta = false;
        Taratura::LascioModoGuidato(app);
    });
    // Both write codes pass the accepted message's data to the T_Giri screen. Only the guided
    // write shows SEGNALAZIONE_55; the single write empties Segnalazione1.
    for (qint16 codice : {Codice::ScritturaGiri, Codice::ScritturaGiriSingolo}) {
        c.RegistroContinuazione(codice, [](Collegamento &c, qint16 codice) {
            if (auto *g = qobject_cast<T_Giri *>(c.SchermataInAttesa(codice)))
                g->ScritturaAccettata(c.MessaggioDaInviare.Dati);
            const QString testo = codice == Codice::ScritturaGiri ? segnalazione(c.app(), "SEGNALAZIONE_55") : QString();
            // RichiestaInCorso is cleared only when FineLotto reports that the batch has ended.
            if (FineLotto(c, codice, testo))
                c.app().link.RichiestaInCorso = Codice::Nessuna;
        });
    }
    // The acknowledgement of a single TPS or lambda start only ends the batch and frees the link.
    for (qint16 codice : {Codice::AvvioTpsSingolo, Codice::AvvioLambdaSingolo}) {
        c.RegistroContinuazione(codice, [](Collegamento &c, qint16 codice) {
            if (FineLotto(c, codice))
                c.app().link.RichiestaInCorso = Codice::Nessuna;
        });
    }
    // The end of a single-step calibration ('A' 1 accepted).
    for (qint16 codice : {Codice::UscitaGiriSingolo, Codice::UscitaTpsSingolo, Codice::UscitaLambdaSingolo}) {
        c.RegistroContinuazione(codice, [](Collegamento &c, qint16 codice) {
            if (!FineLotto(c, codice))
                return;
            Applicazione &app = c.app();
            // Lambda always ends with SEGNALAZIONE_56. The others end with SEGNALAZIONE_60 only
            // when GiriTeoInserito is set; otherwise there is no message and the calibration ends
            // at once.
            const char *chiave = codice == Codice::UscitaLambdaSingolo ? "SEGNALAZIONE_56"
                                 : app.taratura.GiriTeoInserito      ? "SEGNALAZIONE_60"
                                                                     : nullptr;
            if (!chiave) {
                app.link.RichiestaInCorso = Codice::Nessuna;
                Taratura::TerminoTaratura(app);
                return;
            }
            // The code stays pending while the message waits.
            const int risposta = Taratura::MessaggioTaratura(app, chiave);
            // The code is cleared only if it is still this one, so a request started while the
            // message was open is left pending.
            if (app.link.RichiestaInCorso == codice)
                app.link.RichiestaInCorso = Codice::Nessuna;
            // Only answer 1 ends the calibration.
            if (risposta == 1)
                Taratura::TerminoTaratura(app);
        });
    }
}

// The batch reads FattoreGiri from RAM as its single row and writes its end state to
// Segnalazione1. Afterwards the guided screen's Segnalazione is emptied, and in both modes the
// graph is reset.
TabellaLotto TabellaFattoreGiri(const char *schermata, bool guidata)
{
    TabellaLotto t(schermata);
    t << RigaLotto(0, "FattoreGiri").ram();
    t.etichettaFine = "Segnalazione1";
    t.alTermine = [guidata](ContestoLettura &ctx) {
        if (guidata)
            Controlli::impostoTesto(ctx.controllo(QStringLiteral("Segnalazione")), QString());
        Taratura::AzzeroGrafico(ctx.app);
    };
    return t;
}

// One plain factory function per pair of screen class and mode, so that registra can take a
// function pointer.
template <class T, Modo M> Schermata *Fabbrica(Applicazione &app)
{
    return new T(app, M);
}

} // namespace

// Registers every calibration screen by name and the step-start hook. The link-side hooks, batches
// and continuations follow only when a link exists.
void RegistroTaratura(Applicazione &app)
{
    auto &r = app.schermate;
    r.registra(QStringLiteral("IniTaratura"), [](Applicazione &a) -> Schermata * { return new IniTaratura(a); });
    r.registra(QStringLiteral("T_Giri"), &Fabbrica<T_Giri, Modo::Guidata>);
    r.registra(QStringLiteral("T_Giri_Single"), &Fabbrica<T_Giri, Modo::Singola>);
    r.registra(QStringLiteral("T_TPS"), &Fabbrica<T_TPS, Modo::Guidata>);
    r.registra(QStringLiteral("T_TPS_Single"), &Fabbrica<T_TPS, Modo::Singola>);
    r.registra(QStringLiteral("T_Lambda"), &Fabbrica<T_Lambda, Modo::Guidata>);
    r.registra(QStringLiteral("T_Lambda_Single"), &Fabbrica<T_Lambda, Modo::Singola>);
    r.registra(QStringLiteral("T_Parametri"), &T_Parametri::Apertura);
    ImpostoAvvioPassoTaratura(app, [](Applicazione &a) { Taratura::AvvioPassoTaratura(a); });

    // Without a link the screens still open, but no acknowledgement or abandon reaches the
    // calibration.
    Collegamento *c = Collegamento::di(app);
    if (!c)
        return;
    // The hooks capture the application by raw pointer, so the application must outlive the link's
    // hooks.
    Applicazione *a = &app;
    c->ganci.TerminoTaratura = [a] { Taratura::TerminoTaratura(*a); };
    c->ganci.RitornoStatoNormale = [a] { RitornoStatoNormale(*a); };
    c->ganci.ReazioniStato = [a] { ReazioniStato(*a); };
    c->ganci.ModoTaraturaFallito = [a] { Taratura::ModoGuidatoNonAvviato(*a); };
    c->RegistroLotto(Codice::LetturaFattoreGiri, TabellaFattoreGiri("T_Giri", true));
    c->RegistroLotto(Codice::LetturaFattoreGiriSingolo, TabellaFattoreGiri("T_Giri_Single", false));
    T_Parametri::RegistroLink(*c);
    Continuazioni(*c);
    // A single step's start or end command left unanswered.
    QObject::connect(c, &Collegamento::richiestaAbbandonata, c, [a](qint16 codice, int stato) {
        // Only the no-answer state counts; requests abandoned for any other reason are ignored
        // here.
        if (stato != Collegamento::StatoSenzaRisposta)
            return;
        // Only the six single-step start and end codes set the mark; guided codes never do.
        for (qint16 comando : {Codice::AvvioGiriSingolo, Codice::UscitaGiriSingolo, Codice::AvvioTpsSingolo,
                               Codice::UscitaTpsSingolo, Codice::AvvioLambdaSingolo, Codice::UscitaLambdaSingolo})
            if (codice == comando)
                Taratura::SegnoComandoSenzaRisposta(*a, true);
    });
}
