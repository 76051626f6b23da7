#include "calibration/Taratura.h"
#include "calibration/T_Parametri.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "core/VORNTellan.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Messaggio.h"
#include "shell/AiutiSchermate.h"
#include "shell/MainLambda.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"

#include <QObject>
#include <QPointer>

namespace {

// Per application: whether a calibration message is waiting, whether a
// single step's command went unanswered, and the main window's caption from
// before the wizard's confirmation screen.
class BoxTaratura : public QObject {
public:
    explicit BoxTaratura(Applicazione &app) : QObject(&app) { setObjectName(QStringLiteral("BoxTaratura")); }
    bool aperto = false;
    bool senzaRisposta = false;
    bool titoloRicordato = false;
    QString titoloPrecedente;
};

BoxTaratura &boxDi(Applicazione &app)
{
    auto *b = app.findChild<BoxTaratura *>(QStringLiteral("BoxTaratura"), Qt::FindDirectChildrenOnly);
    return b ? *b : *new BoxTaratura(app);
}

} // namespace

namespace Taratura {

QString SostituiscoPasso(const QString &testo, int passo)
{
    QString t = testo;
    if (const qsizetype i = t.indexOf(QLatin1String("xx")); i >= 0)
        t.replace(i, 2, QString::number(passo));
    if (const qsizetype i = t.indexOf(QLatin1String("yy")); i >= 0)
        t.replace(i, 2, QString::number(NumeroPassi));
    return t;
}

QByteArray ComandoTaratura(char sottoCodice)
{
    return CreoMessaggio(QByteArray(1, Comando::ComandoTaratura) + sottoCodice);
}

Schermata *AproAlPostoDelMenu(Applicazione &app, const QString &nome)
{
    Schermata *s = app.schermate.apri(nome);
    if (s)
        app.schermate.scarica(QStringLiteral("MainLambda"));
    return s;
}

void AvvioPassoTaratura(Applicazione &app)
{
    auto &t = app.taratura;
    switch (t.PassoTaratura) {
    case 0:
        t.IniTaraturaAperta = true;
        AproSopraMenu(app, QStringLiteral("IniTaratura"));
        break;
    case 1:
        if (t.SottoPassoGiri != 0)
            break;
        if (Collegamento *c = Collegamento::di(app); !c || !c->AvvioModoTaratura())
            ModoGuidatoNonAvviato(app);
        break;
    case 2:
        AproAlPostoDelMenu(app, QStringLiteral("T_Giri"));
        break;
    case 3:
        app.ecu.DatiCentralina[0].Contatore = -1;
        AproAlPostoDelMenu(app, QStringLiteral("T_TPS"));
        break;
    case 4:
        AproAlPostoDelMenu(app, QStringLiteral("T_Lambda"));
        break;
    case 5:
        AproAlPostoDelMenu(app, QStringLiteral("T_Parametri"));
        break;
    default:
        break;
    }
}

void TerminoTaratura(Applicazione &app)
{
    auto &t = app.taratura;
    // A wizard ended (by the link watchdog) while its set-up command still
    // waits behind the probe: the command never goes out, or the ECU would
    // enter its set-up with no wizard, and its answer start one.
    if (t.PassoTaratura == 1 && !t.UscitaTaratura && app.link.RichiestaInCorso == Codice::ModoTaratura)
        if (Collegamento *c = Collegamento::di(app))
            c->LascioTrattenuta();
    ScaricoMessaggi(app);
    // The wizard's confirmation screen stays over the menu (the watchdog at
    // step 0): the menu is not brought up in front of it.
    if (!app.schermate.caricata(QStringLiteral("IniTaratura"))
        || !app.schermate.caricata(QStringLiteral("MainLambda")))
        app.schermate.apri(QStringLiteral("MainLambda"));
    // Every calibration screen closes, however the calibration ran: the
    // engine-speed step left by its exit is no longer guided while it waits
    // for the ECU, yet its screen belongs to the wizard. The confirmation
    // screen goes only with a running wizard, and the parameter screen opened
    // alone from the menu (an editor of its own) only as it always did.
    for (const char *n : {"T_GIRI", "T_LAMBDA", "T_TPS"})
        ScaricoFormPerNome(app, QLatin1String(n));
    if (auto *p = qobject_cast<T_Parametri *>(app.schermate.trova(QStringLiteral("T_Parametri")));
        p && (t.TaraturaGuidata || p->guidata()))
        app.schermate.scarica(p);
    if (t.TaraturaGuidata)
        ScaricoFormPerNome(app, QStringLiteral("INITARATURA"));
    for (const char *n : {"T_GIRI_SINGLE", "T_LAMBDA_SINGLE", "T_TPS_SINGLE"})
        ScaricoFormPerNome(app, QLatin1String(n));
    // Once the wizard is over, however it ended, its confirmation screen no
    // longer counts as open: the end messages of the single steps come back.
    if (!app.schermate.caricata(QStringLiteral("IniTaratura")))
        t.IniTaraturaAperta = false;
    t.TaraturaGuidata = false;
    t.PassoTaratura = -1;
    t.SottoPassoGiri = -1;
    SegnoComandoSenzaRisposta(app, false);
    ScrivoMenuPrincipale(app);
}

void SegnoComandoSenzaRisposta(Applicazione &app, bool senzaRisposta)
{
    boxDi(app).senzaRisposta = senzaRisposta;
}

bool ComandoSenzaRisposta(Applicazione &app)
{
    return boxDi(app).senzaRisposta;
}

void AzzeroGrafico(Applicazione &app)
{
    app.ecu.DatiCentralina[0].Contatore = -1;
    app.ecu.DatiCentralina[1].Valori.fill(-1);
}

bool EcuInModoGuidato(const Applicazione &app)
{
    const auto &t = app.taratura;
    return t.TaraturaGuidata && t.PassoTaratura >= 2 && t.PassoTaratura <= 4;
}

void LascioModoGuidato(Applicazione &app)
{
    app.taratura.UscitaTaratura = true;
    if (Collegamento *c = Collegamento::di(app); !c || !c->AvvioModoTaratura())
        app.taratura.UscitaTaratura = false; // nothing went out: nothing to wait for
}

void ModoGuidatoNonAvviato(Applicazione &app)
{
    auto &t = app.taratura;
    if (t.UscitaTaratura) {
        t.UscitaTaratura = false; // the way out got no answer: nothing more to wait for
        return;
    }
    if (t.TaraturaGuidata || t.PassoTaratura != 1)
        return;
    t.PassoTaratura = -1;
    t.SottoPassoGiri = -1;
    t.IniTaraturaAperta = false;
    RipristinoTitolo(app);
}

void RicordoTitolo(Applicazione &app)
{
    BoxTaratura &b = boxDi(app);
    if (VORNTellan *f = app.finestraPrincipale) {
        b.titoloPrecedente = f->windowTitle();
        b.titoloRicordato = true;
    }
}

void RipristinoTitolo(Applicazione &app)
{
    BoxTaratura &b = boxDi(app);
    if (!b.titoloRicordato)
        return;
    b.titoloRicordato = false;
    if (VORNTellan *f = app.finestraPrincipale)
        f->setWindowTitle(b.titoloPrecedente);
}

int MessaggioTaratura(Applicazione &app, const char *chiave)
{
    BoxTaratura &b = boxDi(app);
    if (b.aperto)
        return 0;
    b.aperto = true;
    QPointer<BoxTaratura> guardia(&b);
    const int risposta = MostroMessaggio(app, app.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QLatin1String(chiave)),
                                         64, app.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TITOLO_1")), 0);
    if (guardia)
        guardia->aperto = false;
    return risposta;
}

} // namespace Taratura
