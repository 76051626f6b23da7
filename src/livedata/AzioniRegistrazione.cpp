// The recording state as the live screens show and drive it: the title and the
// table of recording buttons and menus, the recording steps of the screens'
// loads, and the toolbar and menu actions Inizio, Pausa, Fine and leaving.

#include "livedata/Registrazione.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "shell/MsgBox1.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <array>

namespace {

enum Stato : qint16 { Fermo = 0, InRegistrazione = 1, InPausa = 2 };

// One row of the recording controls: what each state sets. -1 leaves the
// property as it is.
struct RigaPulsante {
    const char *chiave;
    std::array<int, 3> visibile, abilitato, premuto;
};
constexpr RigaPulsante Pulsanti[] = {
    {"INIZIO", {1, 0, 1}, {1, 0, 1}, {0, -1, 0}},
    {"PAUSA", {0, 1, 0}, {0, 1, 0}, {-1, 0, -1}},
    {"FINE", {1, 1, 1}, {1, 1, 1}, {1, 0, 0}},
    {"START_MEM", {-1, -1, -1}, {1, 0, 0}, {-1, -1, -1}},
};
struct RigaMenu {
    int indice;
    std::array<bool, 3> abilitato, visibile;
};
constexpr RigaMenu MenuReg[] = {
    {0, {true, false, true}, {true, false, true}},
    {1, {false, true, false}, {false, true, false}},
    {2, {false, true, true}, {true, true, true}},
};
constexpr std::array<bool, 3> MenuFileScheda{true, false, false};

// The words in front of the recording file's name that tell why it was not written.
QString TestoScritturaFallita(const Applicazione &app, Cammino::Rifiuto rifiuto)
{
    using R = Cammino::Rifiuto;
    if (rifiuto == R::PiuNomi)
        return app.LeggoTestoLingua("REGISTRAZIONE", "SCRITTURA_PIU_NOMI");
    if (rifiuto == R::Collegamento || rifiuto == R::NonFile)
        return app.LeggoTestoLingua("REGISTRAZIONE", "SCRITTURA_COLLEGAMENTO");
    return app.LeggoTestoLingua("REGISTRAZIONE", "SCRITTURA_FALLITA");
}

// A recording started well: a report of an earlier failed write goes.
void TolgoScritturaFallita(Applicazione &app)
{
    VORNTellan *f = app.finestraPrincipale;
    if (!f)
        return;
    const QString mostrato = VORNTellan::TestoIntero(f->Segnalazione1());
    using R = Cammino::Rifiuto;
    for (const R rifiuto : {R::Sistema, R::PiuNomi, R::Collegamento})
        if (const QString t = TestoScritturaFallita(app, rifiuto); !t.isEmpty() && mostrato.startsWith(t + " ")) {
            f->Segnalazione1()->clear();
            return;
        }
}

// The label in front of the file name (shared by both live screens).
QString EtichettaFile(const Applicazione &app, const QString &file)
{
    return app.LeggoTestoLingua("STRUMENTI", "LABREGISTRO.0") + " " + file;
}

void Ricordo(Applicazione &app, SchermataRegistrazione *s)
{
    app.registrazione.SchermataAperta = s;
    app.registrazione.GuardiaSchermata = s ? s->widgetRegistrazione() : nullptr;
}

SchermataRegistrazione *SchermataAperta(Applicazione &app)
{
    const auto &r = app.registrazione;
    return r.GuardiaSchermata ? r.SchermataAperta : nullptr;
}

// Stopped: the ring emptied, the sample number restarted, the state shown;
// the charts screen no longer shows the file name.
void FermoRegistrazione(Applicazione &app, SchermataRegistrazione *s)
{
    auto &r = app.registrazione;
    AzzeroRegistrazione(app);
    r.FileAperto.reset(); // the recording's file is let go
    r.StatoRegistrazione = Stato::Fermo;
    r.ContatoreCampioni = -1;
    if (!s)
        return;
    AggiornoStatoRegistrazione(app, r.StatoRegistrazione, *s);
    if (s->etichettaSegueFile())
        s->impostoEtichettaRegistro(EtichettaFile(app, QString()));
}

// What both live screens' loads do first: the file from the settings, its
// label, an empty ring.
void CaricoRegistrazione(Applicazione &app, SchermataRegistrazione &s)
{
    Ricordo(app, &s);
    app.registrazione.FileRegistrazione = LeggoFileRegistrazione(app);
    s.impostoEtichettaRegistro(EtichettaFile(app, app.registrazione.FileRegistrazione));
    AzzeroRegistrazione(app);
}

} // namespace

void AggiornoStatoRegistrazione(Applicazione &app, qint16 stato, SchermataRegistrazione &s)
{
    const QString sezione = s.sezioneRegistrazione();
    const QString chiaveStato = QStringLiteral("STATOREG.") + QString::number(stato);
    if (VORNTellan *f = app.finestraPrincipale)
        f->setWindowTitle(app.LeggoTestoLingua(sezione, QStringLiteral("CAPTION")) + " - ["
                          + app.LeggoTestoLingua(sezione, QStringLiteral("LABREGISTRO.1")) + " "
                          + app.LeggoTestoLingua(QStringLiteral("REGISTRAZIONE"), chiaveStato) + "]");
    if (stato < Stato::Fermo || stato > Stato::InPausa)
        return;

    for (const RigaPulsante &p : Pulsanti) {
        const QString chiave = QString::fromLatin1(p.chiave);
        if (p.visibile[stato] >= 0)
            s.impostoVisibile(chiave, p.visibile[stato] != 0);
        if (p.abilitato[stato] >= 0)
            s.impostoAbilitato(chiave, p.abilitato[stato] != 0);
        if (p.premuto[stato] >= 0)
            s.impostoPremuto(chiave, p.premuto[stato] != 0);
    }
    for (const RigaMenu &m : MenuReg)
        s.impostoMenuReg(m.indice, m.abilitato[stato], m.visibile[stato]);
    s.impostoMenuFile(0, MenuFileScheda[stato]);
}

void CaricoRegistrazioneStrumenti(Applicazione &app, SchermataRegistrazione &s)
{
    CaricoRegistrazione(app, s);
    // A recording left running when a live screen was left goes on.
    AggiornoStatoRegistrazione(app, app.registrazione.StatoRegistrazione, s);
    app.link.CampionamentoAttivo = true;
}

void CaricoRegistrazioneGrafici(Applicazione &app, SchermataRegistrazione &s)
{
    CaricoRegistrazione(app, s);
    // The charts screen always opens stopped.
    app.registrazione.StatoRegistrazione = Stato::Fermo;
    app.registrazione.ContatoreCampioni = -1;
    app.link.CampionamentoAttivo = true;
    AggiornoStatoRegistrazione(app, Stato::Fermo, s);
}

void RegistrazioneInizio(Applicazione &app, SchermataRegistrazione &s)
{
    auto &r = app.registrazione;
    QPointer<QWidget> guardia(s.widgetRegistrazione());
    if (!r.FileRegistrazione.trimmed().isEmpty() && r.StatoRegistrazione != Stato::InRegistrazione) {
        if (s.etichettaSegueFile())
            s.impostoEtichettaRegistro(EtichettaFile(app, r.FileRegistrazione));
        if (r.StatoRegistrazione == Stato::InPausa) {
            // The samples taken during the pause are dropped.
            AzzeroRegistrazione(app);
            r.StatoRegistrazione = Stato::InRegistrazione;
        } else {
            // The ring's samples taken before the start go first.
            r.StatoRegistrazione = Stato::InRegistrazione;
            SalvoRegistrazione(app, true); // a failed write leaves it stopped
        }
        if (r.StatoRegistrazione == Stato::InRegistrazione)
            TolgoScritturaFallita(app);
    } else {
        const QString sezione = s.sezioneRegistrazione();
        MostroMessaggio(app, app.LeggoTestoLingua(sezione, QStringLiteral("SEGNALAZIONE.0")), 64,
                        app.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        if (!guardia)
            return;
    }
    AggiornoStatoRegistrazione(app, r.StatoRegistrazione, s);
}

void RegistrazionePausa(Applicazione &app, SchermataRegistrazione &s)
{
    auto &r = app.registrazione;
    if (r.StatoRegistrazione != Stato::InRegistrazione)
        return;
    SalvoRegistrazione(app, false);
    if (r.StatoRegistrazione == Stato::InRegistrazione) { // not stopped by a failed write
        AzzeroRegistrazione(app);
        r.StatoRegistrazione = Stato::InPausa;
    }
    AggiornoStatoRegistrazione(app, r.StatoRegistrazione, s);
}

void RegistrazioneFine(Applicazione &app, SchermataRegistrazione &s)
{
    if (app.registrazione.StatoRegistrazione == Stato::Fermo)
        return;
    SalvoRegistrazione(app, false);
    FermoRegistrazione(app, &s);
}

void RegistrazioneUscita(Applicazione &app)
{
    SalvoRegistrazione(app, false);
    AzzeroRegistrazione(app);
    app.registrazione.FileAperto.reset();
    app.link.CampionamentoAttivo = false;
    Ricordo(app, nullptr);
}

void RegistrazionePortaPersa(Applicazione &app)
{
    if (app.registrazione.StatoRegistrazione != Stato::InRegistrazione)
        return;
    SalvoRegistrazione(app, false);
    if (app.registrazione.StatoRegistrazione == Stato::InRegistrazione) // not stopped by a failed write
        FermoRegistrazione(app, SchermataAperta(app));
}

void InterrompoRegistrazione(Applicazione &app, const QString &perche, Cammino::Rifiuto rifiuto)
{
    const QString file = app.registrazione.FileRegistrazione;
    FermoRegistrazione(app, SchermataAperta(app));
    // Segnalazione shows every frame received; this report has to stay. Cut
    // to fit, it keeps its start and the file's name.
    if (VORNTellan *f = app.finestraPrincipale)
        VORNTellan::MostroAdattato(f->Segnalazione1(), TestoScritturaFallita(app, rifiuto) + " " + file, Qt::ElideMiddle,
                                   perche);
}
