#include "editors/settings/MP_Pompata.h"
#include "core/Applicazione.h"
#include "editors/GrigliaCelle.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"
#include "platform/Colori.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Design geometry (twips).
constexpr int kGrigliaTop = 2640;
constexpr int kColonnaFissa = 1200, kColonna = 1000, kAltezzaRiga = 510;
constexpr QRect kBoxAcm(0, 3960, 7455, 1455);

int rigaTop(int riga)
{
    return 180 + riga * 420;
}

bool esperto(const EditorBase &e)
{
    return e.app().link.ModoEsperto;
}

// A row of the expert box: read always, but checked, written, compared and
// remembered only in expert mode.
RigaEditore esperta(RigaEditore r)
{
    return r.scrittaSe(esperto).confrontataSe(esperto).memorizzataSe(esperto).controllataSe(esperto);
}

} // namespace

RigheEditore RighePompata()
{
    const char *dato = "DatoPomp";
    RigheEditore r;
    for (const char *giri : MP_Pompata::Giri)
        r << RigaEditore::senzaControllo(giri);
    for (const char *correzione : MP_Pompata::Correzioni)
        r << RigaEditore::senzaControllo(correzione).codec(Codec::segno());
    r << esperta(RigaEditore::campo("IncrementoTps", dato, 0).codec(Codec::tps()))
      // Read as 1000.448 ms and shown as 1000, the time is unchanged when
      // 1000 is applied.
      << esperta(RigaEditore::campo("TempoIncrementoTps", dato, 1).codec(Codec::per(1.024)).comeMostrato())
      << esperta(RigaEditore::campo("TempoInibizionePompata", dato, 2));
    return r;
}

MP_Pompata::MP_Pompata(Applicazione &app)
    : EditorBase(app, QStringLiteral("MP_Pompata"),
                 [] {
                     Dichiarazione d = Dichiarazione::perCodice(Codice::CaricoPompata);
                     d.ordineControllo = {Verifica::Griglia, Verifica::Campi};
                     d.grigliaSpegneMemorizza = false;
                     d.caricoIncompleto = CaricoIncompleto::EntrateDigitate;
                     return d;
                 }())
{
    // The grid comes first in the tab order, the expert fields after it.
    creoGriglia();
    creoBoxEsperto();
    impostoLotto(TabellaPompata());
    // The remember button's caption on the form; the load puts the common one.
    pulsante(QStringLiteral("Memorizza"))->setText(QStringLiteral("COPIA"));
    connect(this, &Schermata::scaricata, this, &MP_Pompata::Form_Unload);
}

void MP_Pompata::creoGriglia()
{
    auto *g = new GrigliaCelle(QStringLiteral("GrigliaPompata"), 2, ColonnaOltre + 1, this);
    g->DatoEdit()->setObjectName(QStringLiteral("DatoPompata"));
    g->setColumnWidth(0, Twips::px(kColonnaFissa));
    for (int c = 1; c <= ColonnaOltre; ++c)
        g->setColumnWidth(c, Twips::px(kColonna));
    for (int r = 0; r < 2; ++r) {
        g->setRowHeight(r, Twips::px(kAltezzaRiga));
        // The fixed column: row captions, never current.
        g->coloro(r, 0, StileEditor::grigio(), StileEditor::nero());
        g->allineo(r, 0, Qt::AlignCenter);
        g->item(r, 0)->setFlags(Qt::NoItemFlags);
    }
    // The band above the last breakpoint is a caption too.
    g->coloro(RigaGiri, ColonnaOltre, StileEditor::grigio(), StileEditor::nero());
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    g->setGeometry(0, Twips::px(kGrigliaTop), Twips::px(kColonnaFissa) + ColonnaOltre * Twips::px(kColonna) + 2 * g->frameWidth(),
                   2 * Twips::px(kAltezzaRiga) + 2 * g->frameWidth());
    // The grid starts on the first correction.
    g->setCurrentCell(RigaCorrezioni, 1);

    GrigliaCelle::Regole regole;
    regole.apertura = [](int &riga, int &colonna) {
        if (riga == RigaGiri && colonna == ColonnaOltre)
            colonna = ColonnaOltre - 1; // the "> " cell opens its breakpoint
    };
    regole.apribile = [](int riga, int colonna) { return membroCella(riga, colonna) != nullptr; };
    regole.allApertura = [g](int riga, int colonna) { g->segnoValida(riga, colonna); };
    regole.suggerimento = [this](int riga, int colonna) { return suggerimentoCella(riga, colonna); };
    regole.conferma = [this](int riga, int colonna, double v) { confermoCella(riga, colonna, v); };
    regole.meno = true;
    g->impostoRegole(std::move(regole));
    dichiaroGriglia(g, {[this] { return controlloGriglia(); },
                        [this](const auto &digitato) { leggoGriglia(digitato); }, [this] { mostroGriglia(); }});
    abilitatoConPorta(g);
    centro(g);
}

void MP_Pompata::creoBoxEsperto()
{
    // A box without border or caption; it does not depend on the port.
    m_boxAcm = new QFrame(this);
    m_boxAcm->setObjectName(QStringLiteral("BoxACM"));
    m_boxAcm->setGeometry(Twips::px(kBoxAcm.x()), Twips::px(kBoxAcm.y()), Twips::px(kBoxAcm.width()),
                          Twips::px(kBoxAcm.height()));
    ColonneRiga col;
    col.etichetta = 1000;
    col.larghezzaEtichetta = 3000;
    col.duePunti = 4080;
    col.campo = 4260;
    col.misura = 5475;
    col.larghezzaMisura = 1000;
    dichiaroRighe(RighePompata(), m_boxAcm, rigaTop, col);
    centro(m_boxAcm);
}

void MP_Pompata::TestiPropri()
{
    griglia()->scrivo(RigaGiri, 0, app().LeggoTestoLingua(nome(), QStringLiteral("GRIGLIA.0")));
    griglia()->scrivo(RigaCorrezioni, 0, app().LeggoTestoLingua(nome(), QStringLiteral("GRIGLIA.1")));
}

void MP_Pompata::Form_Resize()
{
    EditorBase::Form_Resize();
    const bool e = esperto(*this);
    m_boxAcm->setVisible(e);
    m_boxAcm->setEnabled(e);
}

void MP_Pompata::Form_Unload()
{
    if (!app().schermate.caricata(QStringLiteral("MainLambda")))
        app().schermate.apri(QStringLiteral("MainLambda"));
}

// --- the grid ------------------------------------------------------------------------

const char *MP_Pompata::membroCella(int riga, int colonna)
{
    if (riga == RigaGiri && colonna >= 1 && colonna < ColonnaOltre)
        return Giri[colonna - 1];
    if (riga == RigaCorrezioni && colonna >= 1 && colonna <= ColonnaOltre)
        return Correzioni[colonna - 1];
    return nullptr;
}

void MP_Pompata::perOgniCella(const std::function<void(int riga, int colonna, const char *membro)> &passo) const
{
    for (int r = RigaGiri; r <= RigaCorrezioni; ++r)
        for (int c = 1; c <= ColonnaOltre; ++c)
            if (const char *m = membroCella(r, c))
                passo(r, c, m);
}

QString MP_Pompata::suggerimentoCella(int riga, int colonna) const
{
    const char *m = membroCella(riga, colonna);
    if (!m)
        return {};
    if (riga == RigaGiri)
        return TestoLimiti(El(m));
    // The corrections' tool tips as the screen has always shown them:
    // "-50 +50", and "-50 + 50" on the last band.
    const DescrParametro &d = descr(El(m));
    const QString &formato = valore(El(m)).Formato;
    return Vb::format(d.Minimo, formato) + (colonna == ColonnaOltre ? QStringLiteral(" + ") : QStringLiteral(" +"))
           + Vb::format(d.Massimo, formato);
}

void MP_Pompata::scrivoOltre(double giri)
{
    griglia()->scrivo(RigaGiri, ColonnaOltre, QStringLiteral("> ") + Vb::format(giri, QStringLiteral("#0")));
}

// The commit writes the cell; a breakpoint also bounds its neighbours. No
// value changes: APPLICA takes them from the cells.
void MP_Pompata::confermoCella(int riga, int colonna, double v)
{
    const char *m = membroCella(riga, colonna);
    if (!m)
        return;
    griglia()->scrivo(riga, colonna, Vb::format(v, valore(El(m)).Formato));
    if (riga != RigaGiri)
        return;
    const int i = colonna - 1;
    if (i + 1 < 4)
        descr(El(Giri[i + 1])).Minimo = v;
    if (i > 0)
        descr(El(Giri[i - 1])).Massimo = v;
    if (i == 3)
        scrivoOltre(v);
}

// Every editable cell within its limits; bad cells turn red with white text
// and stay so until the cell editor opens on them. The focus does not move.
bool MP_Pompata::controlloGriglia()
{
    GrigliaCelle *g = griglia();
    bool valido = true;
    perOgniCella([&](int r, int c, const char *m) {
        const QString t = g->testo(r, c);
        const DescrParametro &d = descr(El(m));
        const double v = LeggoNumero(t);
        if (numerico(t) && v >= d.Minimo && v <= d.Massimo)
            return;
        g->coloro(r, c, StileEditor::rosso(), StileEditor::bianco());
        valido = false;
    });
    return valido;
}

void MP_Pompata::leggoGriglia(const std::function<void(const Elemento &)> &digitato)
{
    perOgniCella([&](int r, int c, const char *m) {
        const QString t = griglia()->testo(r, c);
        valore(El(m)).Modificato = LeggoNumero(t);
        if (numerico(t))
            digitato(El(m));
    });
}

// RIPRISTINA: the values into their cells, right-aligned; the breakpoints
// bound each other again and the "> " cell follows the last one.
void MP_Pompata::mostroGriglia()
{
    perOgniCella([this](int r, int c, const char *m) {
        const ValoreParametro &v = valore(El(m));
        griglia()->scrivo(r, c, Vb::format(v.Modificato, v.Formato).rightJustified(8, u' '));
    });
    LimitiInCatena({El(Giri[0]), El(Giri[1]), El(Giri[2]), El(Giri[3])});
    scrivoOltre(valore(El(Giri[3])).Modificato);
}
