#include "livedata/Registrazione.h"
#include "core/Applicazione.h"

void AzzeroRegistrazione(Applicazione &app)
{
    auto &r = app.registrazione;
    r.IndiceRegistrazione = -1;
    for (Campione &c : r.Registrazione)
        c.Contatore = -1;
}

// Not yet built: the recording file and the toolbar actions.
void SalvoRegistrazione(Applicazione &, bool) {}
QString LeggoFileRegistrazione(const Applicazione &) { return {}; }
void AggiornoStatoRegistrazione(Applicazione &, qint16, SchermataRegistrazione &) {}
void CaricoRegistrazioneStrumenti(Applicazione &, SchermataRegistrazione &) {}
void CaricoRegistrazioneGrafici(Applicazione &, SchermataRegistrazione &) {}
void RegistrazioneInizio(Applicazione &, SchermataRegistrazione &) {}
void RegistrazionePausa(Applicazione &, SchermataRegistrazione &) {}
void RegistrazioneFine(Applicazione &, SchermataRegistrazione &) {}
void RegistrazioneUscita(Applicazione &) {}
