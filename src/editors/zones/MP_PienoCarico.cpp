#include "editors/zones/MP_PienoCarico.h"
#include "core/Applicazione.h"
#include "editors/GrigliaCelle.h"
#include "editors/zones/LetturePienoCarico.h"
#include "link/CodiciRichiesta.h"
#include "link/Controlli.h"
#include "core/ParametriCentralina.h"
#include "platform/Colori.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace PienoCarico;

namespace {

// Design geometry (twips). The lists come first: they decide which rows and
// grid columns are shown.
constexpr QRect kRiquadro(0, 1380, 9360, 3960);
constexpr QRect kZonaLavoro(0, 5460, 9360, 855);
constexpr int kPrimaRiga = 330, kPassoRiga = 360;
constexpr int kLarghezzaLista = 3855;
constexpr int kGrigliaSinistra = 5160, kGrigliaTop = 1050;
constexpr int kAltezzaRigaGriglia = 285;

// Top of a row of the frame: the two lists, then the seven fields.
int topRiga(int riga)
{
    return kPrimaRiga + riga * kPassoRiga + (riga >= 2 ? 120 : 0);
}

} // namespace

MP_PienoCarico::MP_PienoCarico(Applicazione &app)
    : EditorBase(app, QLatin1String(NomeSchermata),
                 [] {
                     Dichiarazione d;
                     d.codiceCarico = Codice::CaricoPienoCarico;
                     d.anteprimaTasti = true;
                     d.applica = {true, false};
                     d.esciSi = {true, true};
                     d.esciNo = {true, false};
                     d.ordineControllo = {Verifica::Liste, Verifica::Campi, Verifica::Griglia};
                     return d;
                 }())
{
    QGroupBox *box = creoRiquadro(QStringLiteral("BoxPienoCarico"), kRiquadro);
    creoZonaLavoro(kZonaLavoro);

    // The change test counts a field's row only while the field is enabled,
    // the grid's columns only while the grid is enabled and the column shown;
    // the entry and exit speeds, the type and the entry mode always.
    RigheEditore righe = RighePienoCarico();
    for (int i = 2; i < NumeroCampi; ++i)
        righe.trova(ParametriCampi[i])->confrontataSe([this, i](const EditorBase &) { return campoAbilitato(i); });
    for (int c = 0; c < ColonneGriglia; ++c)
        righe.trova(ParametriColonne[c])->confrontataSe(
            [this, c](const EditorBase &) { return grigliaAbilitata() && colonnaMostrata(c); });
    dichiaroRighe(std::move(righe), box, topRiga, {}, kLarghezzaLista);
    for (int i = 0; i < NumeroCampi; ++i) {
        QLineEdit *w = campo(QLatin1String(NomeCampo), i);
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
    creoGriglia(box);
    impostoLotto(TabellaPienoCarico());

    centro(box);
    allineoA(findChild<QGroupBox *>(QStringLiteral("BoxZonaLavoro")), box);
}

void MP_PienoCarico::creoGriglia(QWidget *riquadro)
{
    auto *g = new GrigliaCelle(QLatin1String(NomeGriglia), RigheGriglia, ColonneGriglia, riquadro);
    const int larghezza = Twips::px(LarghezzaColonna);
    const int altezza = Twips::px(kAltezzaRigaGriglia);
    for (int c = 0; c < ColonneGriglia; ++c) {
        g->setColumnWidth(c, larghezza);
        g->allineo(0, c, Qt::AlignCenter);
        g->coloro(0, c, StileEditor::grigio(), StileEditor::nero());
    }
    for (int r = 0; r < RigheGriglia; ++r)
        g->setRowHeight(r, altezza);
    // The "> " cell: the last breakpoint as a label, in the header's colours.
    g->coloro(RigaEtichetta, ColonnaGiri, StileEditor::grigio(), StileEditor::nero());
    g->setGeometry(Twips::px(kGrigliaSinistra), Twips::px(kGrigliaTop),
                   ColonneGriglia * larghezza + 2 * g->frameWidth(), RigheGriglia * altezza + 2 * g->frameWidth());
    g->setCurrentCell(1, 0);
    g->hide();

    GrigliaCelle::Regole regole;
    regole.apertura = [](int &riga, int &colonna) {
        if (riga == RigaEtichetta && colonna == ColonnaGiri)
            riga = RigaEtichetta - 1; // the "> " cell opens its breakpoint
        if (riga == 0)
            riga = 1;
    };
    regole.apribile = [this](int riga, int colonna) {
        return riga >= 1 && colonna >= 0 && colonna < ColonneGriglia && colonnaMostrata(colonna)
               && !(riga == RigaEtichetta && colonna == ColonnaGiri);
    };
    regole.allApertura = [g](int riga, int colonna) { g->segnoValida(riga, colonna); };
    regole.suggerimento = [this](int riga, int colonna) {
        return TestoLimiti(El(ParametriColonne[colonna], riga - 1));
    };
    // The commit writes the number in its format: no limit is tested and no
    // chained limit moves (APPLICA tests them).
    regole.conferma = [this, g](int riga, int colonna, double v) {
        const ValoreParametro *p =
            app().parametri.trovaValore(QLatin1String(ParametriColonne[colonna]), riga - 1);
        if (p)
            g->scrivo(riga, colonna, Vb::format(v, p->Formato));
    };
    regole.meno = false;
    g->impostoRegole(std::move(regole));
    dichiaroGriglia(g, {[this] { return controlloGriglia(); },
                        [this](const auto &digitato) { leggoGriglia(digitato); }, [this] { mostroGriglia(); }});
}

// --- texts ------------------------------------------------------------------------

void MP_PienoCarico::TestiPropri()
{
    for (int c = 0; c < ColonneGriglia; ++c)
        griglia()->scrivo(0, c, app().LeggoTestoLingua(nome(), QStringLiteral("GRIGLIARTS.%1").arg(c)));
}

QString MP_PienoCarico::FormatoPienoCarico(int Indice) const
{
    return FormatoCampo(QLatin1String(NomeCampo), Indice);
}

void MP_PienoCarico::AzzeroValori()
{
    // The reset position and the grid keep their values until they are read.
    for (const char *membro : {"GiriIngressoPienoCarico", "GiriUscitaPienoCarico", "TpsIngressoPienoCarico",
                               "TpsUscitaPienoCarico", "LambdaRiccoPienoCarico", "LambdaMagroPienoCarico",
                               "TipoPienoCarico", "TipoSondaLambda", "ModoEntrataPienoCarico"}) {
        ValoreParametro *v = app().parametri.trovaValore(QLatin1String(membro));
        v->Letto = v->Modificato = v->Memorizzato = -1;
    }
}

// --- layout by the lists ------------------------------------------------------------

bool MP_PienoCarico::campoAbilitato(int indice) const
{
    const QLineEdit *w = campo(QLatin1String(NomeCampo), indice);
    return w && w->isEnabledTo(w->parentWidget());
}

bool MP_PienoCarico::grigliaAbilitata() const
{
    return griglia()->isEnabledTo(griglia()->parentWidget());
}

bool MP_PienoCarico::colonnaMostrata(int colonna) const
{
    return griglia()->columnWidth(colonna) > 0;
}

void MP_PienoCarico::mostroRighe(std::initializer_list<int> righe, bool mostrate)
{
    for (int i : righe) {
        for (const char *etichetta : {"LabParametro", "DuePunti", "Misura"})
            Controlli::richiesto(this, QLatin1String(etichetta), i).setVisible(mostrate);
        QLineEdit *w = campo(QLatin1String(NomeCampo), i);
        w->setVisible(mostrate);
        w->setEnabled(mostrate);
    }
}

void MP_PienoCarico::disponoGriglia()
{
    GrigliaCelle *g = griglia();
    const DisposizioneGriglia d =
        DisposizioneRTS(scelta(QLatin1String(ListaTipo)), scelta(QLatin1String(ListaModo)), app().ecu.TpsPresente);
    g->setVisible(d.visibile);
    g->setEnabled(d.visibile);
    if (!d.visibile)
        return;
    g->setColumnWidth(ColonnaGiri, Twips::px(LarghezzaColonna));
    g->setColumnWidth(ColonnaTps, Twips::px(d.larghezzaTps));
    g->setColumnWidth(ColonnaPassi, Twips::px(d.larghezzaPassi));
    // The grid is as wide as the columns it shows: no empty block beside them.
    int larghezza = 2 * g->frameWidth();
    for (int c = 0; c < ColonneGriglia; ++c)
        larghezza += g->columnWidth(c);
    g->resize(larghezza, g->height());
}

void MP_PienoCarico::TipoPC_Click()
{
    const int tipo = scelta(QLatin1String(ListaTipo));
    if (tipo < 0 || scelta(QLatin1String(ListaModo)) < 0)
        return;
    mostroRighe({4, 5, 6}, tipo != 0);
    disponoGriglia();
    RegolaScelta(QLatin1String(ListaTipo));
}

void MP_PienoCarico::PcConf_Click()
{
    const int modo = scelta(QLatin1String(ListaModo));
    if (modo < 0 || scelta(QLatin1String(ListaTipo)) < 0)
        return;
    mostroRighe({2, 3}, modo == 1);
    disponoGriglia();
    RegolaScelta(QLatin1String(ListaModo));
}

// --- the check --------------------------------------------------------------------

bool MP_PienoCarico::controlloGriglia()
{
    GrigliaCelle *g = griglia();
    if (!grigliaAbilitata())
        return true;
    bool valido = true;
    for (int c = 0; c < ColonneGriglia; ++c) {
        if (!colonnaMostrata(c))
            continue;
        for (int r = 1; r < RigheGriglia; ++r) {
            if (r == RigaEtichetta && c == ColonnaGiri)
                continue;
            const DescrParametro *d = app().parametri.trova(QLatin1String(ParametriColonne[c]), r - 1);
            const QString t = g->testo(r, c);
            const double v = LeggoNumero(t);
            if (numerico(t) && v >= d->Minimo && v <= d->Massimo)
                continue;
            g->segnoNonValida(r, c);
            valido = false;
        }
    }
    // The editor opens over the last bad cell.
    if (!valido)
        g->prendoFuoco();
    return valido;
}

// --- APPLICA and RIPRISTINA ----------------------------------------------------------

void MP_PienoCarico::leggoGriglia(const std::function<void(const Elemento &)> &digitato)
{
    // Only what the check saw: a hidden column (or grid) keeps the values
    // last applied (or read), whatever its cells were given while shown.
    GrigliaCelle *g = griglia();
    TabellaParametri &t = app().parametri;
    if (!grigliaAbilitata())
        return;
    for (int c = 0; c < ColonneGriglia; ++c) {
        if (!colonnaMostrata(c))
            continue;
        for (int i = 0; i < ElementiColonne[c]; ++i) {
            const QString x = g->testo(i + 1, c);
            t.trovaValore(QLatin1String(ParametriColonne[c]), i)->Modificato = LeggoNumero(x);
            if (numerico(x))
                digitato(El(ParametriColonne[c], i));
        }
    }
}

void MP_PienoCarico::mostroGriglia()
{
    // Each column's values go back into their cells, and every value bounds
    // its neighbours in the column (the first keeps its minimum, the last its
    // maximum). The "> " cell keeps its text.
    GrigliaCelle *g = griglia();
    TabellaParametri &t = app().parametri;
    for (int c = 0; c < ColonneGriglia; ++c) {
        const QLatin1String membro(ParametriColonne[c]);
        const int n = ElementiColonne[c];
        for (int i = 0; i < n; ++i) {
            const ValoreParametro *v = t.trovaValore(membro, i);
            g->scrivo(i + 1, c, Vb::format(v->Modificato, v->Formato).rightJustified(8, u' '));
        }
        LimitiInCatena(ParametriColonne[c], n);
    }
}
