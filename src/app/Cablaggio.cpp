#include "app/Cablaggio.h"
#include "archives/RegistroArchivi.h"
#include "core/Applicazione.h"
#include "calibration/Taratura.h"
#include "core/VORNTellan.h"
#include "editors/RegistroEditori.h"
#include "link/Collegamento.h"
#include "livedata/Registrazione.h"
#include "livedata/RegistroLive.h"
#include "platform/SerialControl.h"
#include "shell/MainLambda.h"
#include "shell/RegistroShell.h"

void RegistroTutteLeSchermate(Applicazione &app)
{
    RegistroSchermateShell(app);
    RegistroSchermateEditori(app);
    RegistroSchermateLive(app);
    // The calibration's screens, and its hooks in the link when there is one.
    RegistroTaratura(app);
    RegistroSchermateArchivi(app);
}

void CreoCollegamento(Applicazione &app)
{
    auto *collegamento = new Collegamento(app);
    Applicazione *a = &app;
    collegamento->ganci.ScrivoMenuPrincipale = [a] { ScrivoMenuPrincipale(*a); };
    collegamento->ganci.AbilitoFunzione = [a](int f, bool abilitata) { AbilitoFunzione(*a, f, abilitata); };
    // A frame log that cannot be written (a link, a read-only file, a full
    // disk) is said once in the main window's status; the link goes on.
    collegamento->registroMessaggi().impostoAvviso([a](const QString &perche) {
        VORNTellan *f = a->finestraPrincipale.data();
        if (f)
            VORNTellan::MostroAdattato(f->Segnalazione1(),
                                       a->LeggoTestoLingua("SEGNALAZIONI", "REGISTRO_NON_SCRITTO") + u' ' + perche,
                                       Qt::ElideMiddle);
        return f != nullptr;
    });
    CollegoRegistrazione(app, *collegamento);
}

void CollegoRegistrazione(Applicazione &app, Collegamento &collegamento)
{
    Applicazione *a = &app;
    collegamento.ganci.SalvoRegistrazione = [a](bool dalPiuVecchio) { SalvoRegistrazione(*a, dalPiuVecchio); };
    // What the program's end writes: the samples a recording still holds.
    app.SalvoDatiInMemoria = [a] { SalvoRegistrazione(*a, false); };
    // The port lost: a running recording gets no sample any more and stops.
    QObject::connect(&app.Comunic(), &SerialControl::lostPort, &collegamento,
                     [a] { RegistrazionePortaPersa(*a); });
}
