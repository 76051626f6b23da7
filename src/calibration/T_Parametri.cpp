#include "calibration/T_Parametri.h"
#include "calibration/Taratura.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "core/ParametriCentralina.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

namespace {

constexpr const char *Riferimento = "RiferimentoEmulazione";
constexpr const char *Correzione = "CorrezioneEmulazione";
constexpr const char *PercentualeM = "PercentualeEmulazione";
constexpr const char *MembriListe[] = {"TipoSensoreTps", "AutoadattamentoTps"};
constexpr const char *TempoControllo = "TempoDisabilitazioneControllo";
constexpr const char *TempoAnomalia = "TempoAnomaliaLambda";
constexpr const char *MembriCampi[] = {PercentualeM, TempoControllo, TempoAnomalia};

// The three frames, stacked under one left edge (twips): name, language key
// of the title, top, number of rows.
struct Riquadro {
    const char *nome;
    const char *titolo;
    int top, righe;
};
constexpr Riquadro Riquadri[] = {
    {"BoxEmuLam", "BOXEMU.CAPTION", 360, 1},
    {"BoxTPS", "BOXTPS.CAPTION", 1380, 2},
    {"BoxTempi", "BOXTIME.CAPTION", 2880, 2},
};
constexpr int LarghezzaRiquadro = 7200;

int rigaTop(int posto)
{
    return 330 + posto * 480;
}

// The rows in write order: the correction (derived from the percentage,
// which is shown but has no cell of its own), the two lists, the two times.
RigheEditore RigheParametri()
{
    // Byte 0x00 is item 0; any other byte is item 1, which writes 0xFF when
    // chosen (as the byte read while the item is the one read).
    const Codec mappa = Codec::lista({{0x00, 0}}, 1, 0xFF);
    RigheEditore r;
    r << RigaEditore::senzaControllo(Correzione).codec(Codec::segno())
      << RigaEditore::campo(PercentualeM, "D_Parametri", 0, 0).unita(0).al(0).senzaMeno()
      << RigaEditore::lista(MembriListe[0], "TipoTps", "TIPOTPS", 2, 1).codec(mappa).al(0)
      << RigaEditore::lista(MembriListe[1], "TpsAutoadattante", "TPSAUTO", 2, 2).codec(mappa).al(1)
      << RigaEditore::campo(TempoControllo, "D_Parametri", 1, 3).unita(1).al(0).senzaMeno()
      << RigaEditore::campo(TempoAnomalia, "D_Parametri", 2, 4).unita(2).al(1).senzaMeno();
    return r;
}

// The frame of a row: the percentage, the lists, the times.
int riquadroDi(const RigaEditore &r)
{
    return r.tipo == RigaEditore::Lista ? 1 : r.indiceControllo == 0 ? 0 : 2;
}

EditorBase::Dichiarazione DichiarazioneSchermata()
{
    EditorBase::Dichiarazione d = EditorBase::Dichiarazione::perCodice(Codice::CaricoParametri);
    d.ordineControllo = {EditorBase::Verifica::Liste, EditorBase::Verifica::Campi};
    // After a load broken off the technician may choose and type every value.
    d.caricoIncompleto = EditorBase::CaricoIncompleto::EntrateDigitate;
    d.datiVivi = false;
    d.didascalieFisse = {{"Esci", "&ESCI"}, {"EsciTar", "&FINE"}};
    return d;
}

} // namespace

// The steps of the read batch that need the screen itself.
struct LettureParametri {
    static T_Parametri *di(ContestoLettura &ctx) { return qobject_cast<T_Parametri *>(ctx.schermata); }
    static void percentuale(ContestoLettura &ctx)
    {
        ValoreParametro &v = ctx.val(PercentualeM);
        const double p = T_Parametri::Percentuale(ctx.val(Riferimento).Letto, ctx.val(Correzione).Letto);
        v.Letto = v.Modificato = v.Memorizzato = p;
        QWidget &campo = ctx.controllo(QStringLiteral("D_Parametri"), 0);
        Controlli::impostoTesto(campo, ctx.formato(p, PercentualeM));
        if (T_Parametri *s = di(ctx)) {
            campo.setToolTip(s->TestoLimiti(El(PercentualeM)));
            s->TestoPrecedente = Controlli::testo(campo);
        }
    }
    static void lista(ContestoLettura &ctx, int i)
    {
        if (T_Parametri *s = di(ctx))
            s->m_precedente[i] = s->scelta(i == 0 ? QStringLiteral("TipoTps") : QStringLiteral("TpsAutoadattante"));
    }
};

namespace {

// The read batch of the load (6 reads, code 211).
TabellaLotto TabellaLettureParametri(const RigheEditore &r)
{
    TabellaLotto t("T_Parametri");
    t << RigaLotto(0, Riferimento).ram()
      << r.lettura(1, Correzione).eeprom().poiPasso(&LettureParametri::percentuale)
      << r.lettura(2, MembriListe[0]).ram().poiPasso([](ContestoLettura &ctx) { LettureParametri::lista(ctx, 0); })
      << r.lettura(3, MembriListe[1]).ram().poiPasso([](ContestoLettura &ctx) { LettureParametri::lista(ctx, 1); })
      << r.lettura(4, TempoControllo).eeprom().suggerimento(QStringLiteral("D_Parametri"), 1)
      << r.lettura(5, TempoAnomalia).eeprom().suggerimento(QStringLiteral("D_Parametri"), 2);
    return t;
}

} // namespace

T_Parametri::T_Parametri(Applicazione &app)
    : EditorBase(app, QStringLiteral("T_Parametri"), DichiarazioneSchermata())
{
    m_guidata = app.taratura.TaraturaGuidata;
    std::vector<QWidget *> riquadri;
    for (const Riquadro &q : Riquadri)
        riquadri.push_back(creoRiquadro(QLatin1String(q.nome),
                                        QRect(0, q.top, LarghezzaRiquadro, rigaTop(q.righe) - 30)));
    const ColonneRiga col{.larghezzaEtichetta = 3600, .duePunti = 3780, .campo = 3960, .larghezzaCampo = 1200,
                          .misura = 5280, .larghezzaMisura = 700, .altezza = 375};
    RigheEditore righe = RigheParametri();
    impostoLotto(TabellaLettureParametri(righe));
    dichiaroRighe(std::move(righe), riquadri, riquadroDi, rigaTop, col, 2400);
    azzero(Riferimento);
    centro(riquadri[0]);
    for (std::size_t i = 1; i < riquadri.size(); ++i)
        allineoA(riquadri[i], riquadri[0]);

    // FINE lies where ESCI is; the wizard shows it alone.
    QPushButton *esci = Esci();
    m_esciTar = new QPushButton(this);
    m_esciTar->setObjectName(QStringLiteral("EsciTar"));
    m_esciTar->setToolTip(QStringLiteral("ESC"));
    m_esciTar->resize(esci->size());
    m_esciTar->setAutoDefault(true);
    connect(m_esciTar, &QPushButton::clicked, this, &T_Parametri::EsciTar_Click);
    for (QPushButton *b : {Applica(), Memorizza(), Ripristina(), esci})
        b->setVisible(!m_guidata);
    esci->setEnabled(!m_guidata);
    m_esciTar->setVisible(m_guidata);
    m_esciTar->setEnabled(m_guidata);
}

Schermata *T_Parametri::Apertura(Applicazione &app)
{
    auto *s = static_cast<T_Parametri *>(EditorBase::Fabbrica<T_Parametri>(app));
    setTabOrder(s->pulsante(QStringLiteral("Esci_Out")), s->m_esciTar);
    return s;
}

void T_Parametri::RegistroLink(Collegamento &c)
{
    // The end of a write batch; after a confirmed FINE it ends the wizard.
    c.RegistroContinuazione(Codice::ApplicoParametri, [](Collegamento &c, qint16 codice) {
        if (c.InvioSuccessivo(false))
            return;
        Controlli::puntatoreOccupato(false);
        auto *s = qobject_cast<T_Parametri *>(c.SchermataInAttesa(codice));
        c.app().link.RichiestaInCorso = Codice::Nessuna;
        if (!s)
            return;
        s->Segnalazione()->clear();
        s->setEnabled(true);
        if (s->m_terminaAllaFine)
            s->FineConclusa();
    });
}

void T_Parametri::FineConclusa()
{
    // Said only once the ECU has taken every write: a refused or unanswered
    // write leaves the screen with its report, and FINE may be tried again.
    m_terminaAllaFine = false;
    Applicazione &a = app(); // the screen may be gone once the message has closed
    if (Taratura::MessaggioTaratura(a, "SEGNALAZIONE_56") == MsgBox1::OK)
        Taratura::TerminoTaratura(a);
}

double T_Parametri::Percentuale(double riferimento, double correzione)
{
    return std::floor(riferimento * 80 / 1023 + correzione + 10);
}

double T_Parametri::correzionePer(double percentuale) const
{
    return percentuale - (valore(El(Riferimento)).Letto * 80 / 1023 + 10);
}

QString T_Parametri::FormatoParametri(const Applicazione &app, int indice)
{
    if (indice < 0 || indice > 2)
        return {};
    return app.parametri.trovaValore(QLatin1String(MembriCampi[indice]))->Formato;
}

QString T_Parametri::nomeRiga(const char *membro) const
{
    const RigaEditore *r = righeEditore().trova(membro);
    const QLabel *l = r ? findChild<QLabel *>(Controlli::nome(QStringLiteral("LabParametro"), r->etichetta)) : nullptr;
    return l ? l->text().trimmed() : QLatin1String(membro);
}

// --- texts, layout and keys ----------------------------------------------------

void T_Parametri::TestiPropri()
{
    Applicazione &a = app();
    for (const Riquadro &q : Riquadri)
        findChild<QGroupBox *>(QLatin1String(q.nome))->setTitle(a.LeggoTestoLingua(nome(), QLatin1String(q.titolo)));
    if (VORNTellan *fp = a.finestraPrincipale; fp && m_guidata)
        fp->setWindowTitle(Taratura::SostituiscoPasso(a.LeggoTestoLingua(nome(), "CAPTION.1"), a.taratura.PassoTaratura));
}

void T_Parametri::Form_Resize()
{
    EditorBase::Form_Resize();
    if (!m_esciTar)
        return;
    // In the wizard the exit sits in the middle.
    QPushButton *esci = Esci();
    if (m_guidata)
        esci->move(width() / 2 - esci->width() / 2, esci->y());
    pulsante(QStringLiteral("Esci_Out"))->move(esci->pos());
    m_esciTar->move(esci->pos());
}

bool T_Parametri::Form_KeyDown(QKeyEvent *e)
{
    // Esc alone acts here: ESCI from the menu, FINE in the wizard.
    if (e->key() != Qt::Key_Escape)
        return false;
    if (!m_guidata)
        return EditorBase::Form_KeyDown(e);
    if (AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
        return false;
    if (!app().schermate.caricate().contains(this))
        return true;
    if (!m_esciTar->isEnabled())
        return false;
    EsciTar_Click();
    return true;
}

// --- entries -------------------------------------------------------------------------

void T_Parametri::CampoPerso(Campo &c)
{
    StileEditor::campo(c.w, StileEditor::Normale);
    // An emptied field (or any text that is no number) is no change.
    if (!numerico(c.w->text()))
        return;
    MostroValore(c, LeggoNumero(c.w->text()));
    // The row's edited value follows the field at once: ESCI Yes stores a
    // time typed and not applied (the correction moves only by APPLICA).
    valore(c.parametro).Modificato = LeggoNumero(c.w->text());
    segnoDigitato(c.parametro);
    if (c.w->text().trimmed() != TestoPrecedente)
        CambioEntrata();
}

void T_Parametri::ListaPresa(QComboBox *lista)
{
    m_precedente[lista == TipoTps() ? 0 : 1] = lista->currentIndex();
}

void T_Parametri::ListaClick(int i)
{
    if (m_precedente[i] == -1)
        return;
    if ((i == 0 ? TipoTps() : TpsAutoadattante())->currentIndex() != m_precedente[i])
        CambioEntrata();
}

// --- the check and the writes --------------------------------------------------------

bool T_Parametri::percentualeAccettata(double x) const
{
    // Left as read it keeps the correction read; otherwise the correction
    // needs the reference read, and must fit its byte.
    if (x == valore(El(PercentualeM)).Letto && letto(Correzione, 0))
        return true;
    return letto(Riferimento, 0) && std::abs(correzionePer(x)) < 127.5;
}

bool T_Parametri::ControlloListe()
{
    // The second list is looked at only once the first is right; the bad
    // one takes the focus first, so that it keeps its red mark.
    for (int i = 0; i < 2; ++i) {
        QComboBox *l = i == 0 ? TipoTps() : TpsAutoadattante();
        if (l->currentIndex() >= 0 && l->currentIndex() < l->count())
            continue;
        m_righeErrate = {nomeRiga(MembriListe[i])};
        l->setFocus(Qt::OtherFocusReason);
        StileEditor::campo(l, StileEditor::NonValido);
        return false;
    }
    return true;
}

bool T_Parametri::ControlloCampi()
{
    QList<QLineEdit *> errati;
    m_righeErrate.clear();
    for (int i = 0; i < 3; ++i) {
        const QString t = D_Parametri(i)->text();
        const DescrParametro &d = descr(El(MembriCampi[i]));
        const double x = LeggoNumero(t);
        if (numerico(t) && x >= d.Minimo && x <= d.Massimo && (i != 0 || percentualeAccettata(x)))
            continue;
        errati << D_Parametri(i);
        m_righeErrate << nomeRiga(MembriCampi[i]);
    }
    if (errati.isEmpty())
        return true;
    // The focus first, so that the red marks stay on the focused box too.
    errati.first()->setFocus(Qt::OtherFocusReason);
    for (QLineEdit *c : errati)
        StileEditor::campo(c, StileEditor::NonValido);
    return false;
}

bool T_Parametri::ControlloScritturaUscita()
{
    // What ESCI Yes stores was typed, not applied: it passes APPLICA's check
    // first, or nothing is written and the status text names what is wrong.
    // The question has gone: the main window takes the keys again, and the
    // first bad entry the focus.
    window()->activateWindow();
    // The field that held the focus before the question loses it to the
    // check's first bad entry without a focus change of its own (the window
    // was not active): it drops its focus colour here.
    if (Campo *c = campoDi(focusWidget()))
        StileEditor::campo(c->w, StileEditor::Normale);
    m_righeErrate.clear();
    if (ControlloLimiti())
        return true;
    Segnalo(TestoSegnalazioni("SEGNALAZIONE_59") + QStringLiteral(" (") + m_righeErrate.join(QStringLiteral(", "))
            + QLatin1Char(')'));
    return false;
}

void T_Parametri::LeggoEntrate()
{
    EditorBase::LeggoEntrate();
    ValoreParametro &p = valore(El(PercentualeM));
    ValoreParametro &c = valore(El(Correzione));
    // A percentage left as read keeps the correction read.
    c.Modificato = (p.Modificato == p.Letto && letto(Correzione, 0)) ? c.Letto : correzionePer(p.Modificato);
    if (numerico(D_Parametri(0)->text()))
        segnoDigitato(El(Correzione));
}

void T_Parametri::EsciTar_Click()
{
    Applicazione &a = app();
    QPointer<T_Parametri> io(this);
    m_terminaAllaFine = false;
    const QString titolo = TestoSegnalazioni("TITOLO_1");
    if (!ControlloLimiti()) {
        const int risposta = MostroMessaggio(a, TestoSegnalazioni("SEGNALAZIONE_57"), 36, titolo, 0);
        if (!io)
            return;
        if (risposta == MsgBox1::No) {
            Taratura::TerminoTaratura(a);
            return;
        }
        // Left for correction: the keys come back, the focus to the first bad entry.
        window()->activateWindow();
        return;
    }
    LeggoEntrate();
    // The wizard ends once the ECU has taken every write (RegistroLink);
    // nothing to write is a write that went through.
    const bool nienteDaScrivere = CodaScrittura(false, true, true).isEmpty();
    m_terminaAllaFine = !nienteDaScrivere;
    ApplicaValori(0, codiceApplica(), true, true);
    if (nienteDaScrivere)
        FineConclusa();
}
