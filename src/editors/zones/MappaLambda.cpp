/*
 * Builds and drives the 12-by-10 lambda threshold grid. The constructor fixes sizes, colours,
 * captions and merges, and installs the editing rules. The static mapping functions translate
 * between grid cells and parameter elements: an axis breakpoint index, or a threshold index n.
 * Committed values go through conferma, which redraws an axis or writes a threshold and rewrites
 * its partner's limit in the shared parameter descriptors. Mostro fills the grid from the edited
 * values and resets those partner limits, Controllo checks every cell against the descriptors'
 * limits, and Leggo copies the grid's numbers back into the edited values.
 */
#include "editors/zones/MappaLambda.h"
#include "core/Applicazione.h"
#include "editors/StileEditor.h"
#include "core/ParametriCentralina.h"
#include "platform/Colori.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"

#include <QHeaderView>

namespace {

constexpr int kAltezzaIntestazione = 500; // twips
constexpr int kAltezzaRiga = 270;
constexpr int kLarghezzaEtichette = 480;
constexpr int kLarghezzaColonna = 690;

const char *const kTps = "AsseTpsMappaLambda";
const char *const kGiri = "AsseGiriMappaLambda";
const char *const kMagro = "MappaLambdaMagro";
const char *const kRicco = "MappaLambdaRicco";

} // namespace

MappaLambda::MappaLambda(Applicazione &app, std::function<void(const QString &)> segnalo, QWidget *parent)
    : GrigliaCelle(QStringLiteral("MappaLambda"), Righe, Colonne, parent), m_app(app), m_segnalo(std::move(segnalo))
{
    // The table's own font, plain at 8 points, is what every cell is drawn with.
    QFont f = font();
    f.setBold(false);
    f.setPointSizeF(8);
    setFont(f);

    // Sizes: row 0 and column 1 as given, the rest even.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed section modes keep these twip sizes from being dragged. Row 0 is taller for the header
    // text, and column 1 is narrower for the LR=/LM= labels.
    setRowHeight(0, Twips::px(kAltezzaIntestazione));
    for (int r = 1; r < Righe; ++r)
        setRowHeight(r, Twips::px(kAltezzaRiga));
    for (int c = 0; c < Colonne; ++c)
        setColumnWidth(c, Twips::px(c == 1 ? kLarghezzaEtichette : kLarghezzaColonna));
    // The widget is sized to fit the whole grid: the frame on both sides plus every section. For
    // example, width = 2·frame + nine columns of 690 twips + one of 480, each converted by
    // Twips::px.
    int larghezza = 2 * frameWidth(), altezza = 2 * frameWidth();
    for (int c = 0; c < Colonne; ++c)
        larghezza += columnWidth(c);
    for (int r = 0; r < Righe; ++r)
        altezza += rowHeight(r);
    resize(larghezza, altezza);

    const Qt::Alignment centro = Qt::AlignCenter;
    const Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centroAlto = Qt::AlignHCenter | Qt::AlignTop;
    // r = 2, 4, ..., 10 labels both rows of each of the five threshold bands. The even, upper row
    // is the rich threshold, and the odd row below it is the lean one.
    for (int r = 2; r <= 10; r += 2) {
        scrivo(r, 1, QStringLiteral("LR=")); // fixed caption
        scrivo(r + 1, 1, QStringLiteral("LM=")); // fixed caption
    }
    for (int c = 0; c < Colonne; ++c) {
        coloro(0, c, StileEditor::grigio(), StileEditor::nero());
        allineo(0, c, centro);
    }
    for (int c = 2; c < Colonne; ++c) {
        coloro(1, c, StileEditor::ciano(), StileEditor::nero());
        allineo(1, c, destra);
    }
    for (int r = 0; r < Righe; ++r) {
        coloro(r, 1, StileEditor::grigio(), StileEditor::nero());
        allineo(r, 1, centro);
    }
    for (int r = 2; r < Righe; ++r) {
        coloro(r, 0, StileEditor::ciano(), StileEditor::nero());
        allineo(r, 0, centroAlto);
    }
    // Equal neighbours shown as one: the headers, and the two rows of each
    // throttle band (they always hold the same text).
    unisco(0, 0, 1, 2);
    unisco(0, 2, 1, Colonne - 2);
    // Each throttle band's axis cell spans rows r and r+1 with r even, so its anchor is the even
    // row. Controllo marks that row, while DisegnoAsseTps writes both rows.
    for (int r = 2; r < Righe; r += 2)
        unisco(r, 0, 2, 1);
    // The cursor starts on the lowest throttle breakpoint, row 11 of band 0.
    setCurrentCell(Righe - 1, 0);

    Regole regole;
    regole.apribile = [](int r, int c) { return apribile(r, c); };
    // Opening the editor on an axis cell redraws it from its current text, so both rows of the
    // band and the "> " cell agree before editing.
    regole.allApertura = [this](int r, int c) {
        if (c == 0)
            DisegnoAsseTps(indiceTps(r), testo(r, 0));
        else if (r == 1)
            DisegnoAsseGiri(c - 2, testo(1, c));
    };
    // The tooltip shows the element's range as "Minimo - Massimo" in the element's own display
    // format, or empty text when no descriptor is found.
    regole.suggerimento = [this](int r, int c) {
        const Elemento e = parametroDi(r, c);
        const DescrParametro *d = m_app.parametri.trova(QLatin1String(e.membro), e.indice);
        if (!d)
            return QString();
        return formato(d->Minimo, e) + QStringLiteral(" - ") + formato(d->Massimo, e);
    };
    regole.conferma = [this](int r, int c, double v) { conferma(r, c, v); };
    regole.meno = true;
    impostoRegole(std::move(regole));
}

void MappaLambda::TestiIntestazione(const QString &giri, const QString &tps)
{
    scrivo(0, 0, tps);
    scrivo(0, 1, tps);
    for (int c = 2; c < Colonne; ++c)
        scrivo(0, c, giri);
}

// Inverse of rigaMagro/rigaRicco/colonnaCella. j = column - 2 picks the speed column, and halving
// the distance from the band's bottom row picks band k, giving the same n for both rows of a band.
// Example: row 7 (lean), column 4 gives j = 2, (11 - 7) / 2 = 2, n = 12; row 6 gives (10 - 6) / 2
// = 2 as well.
int MappaLambda::cellaDi(int riga, int colonna)
{
    const int j = colonna - 2;
    return riga % 2 ? 5 * j + (11 - riga) / 2 : 5 * j + (10 - riga) / 2;
}

// Only axis breakpoints and thresholds open. Row 0, column 1, the column-0 cells of rows 1-3 (rows
// 2-3 hold the derived "> " text) and the derived "> " cell at row 1, column 9 stay closed.
bool MappaLambda::apribile(int riga, int colonna)
{
    if (riga <= 0 || riga >= Righe || colonna < 0 || colonna >= Colonne)
        return false;
    if (colonna == 1 || (colonna == 0 && riga <= 3) || (riga == 1 && colonna == Colonne - 1))
        return false;
    return true;
}

// Closed cells return a default Elemento with a null membro, which conferma tests. Axis cells map
// to their breakpoint index, and threshold cells map to n through cellaDi, with an odd row
// choosing the lean parameter.
Elemento MappaLambda::parametroDi(int riga, int colonna)
{
    if (!apribile(riga, colonna))
        return {};
    if (colonna == 0)
        return El(kTps, indiceTps(riga));
    if (riga == 1)
        return El(kGiri, colonna - 2);
    return El(riga % 2 ? kMagro : kRicco, cellaDi(riga, colonna));
}

QString MappaLambda::formato(double valore, const Elemento &e) const
{
    // Elements without a stored value fall back to the "#0" pattern.
    const ValoreParametro *v = m_app.parametri.trovaValore(QLatin1String(e.membro), e.indice);
    return Vb::format(valore, v ? v->Formato : QStringLiteral("#0"));
}

bool MappaLambda::entroLimiti(int riga, int colonna, const Elemento &e) const
{
    // Fails on non-numeric text or a missing descriptor, so an empty cell counts as out of limits.
    // Both bounds are inclusive.
    const QString t = testo(riga, colonna);
    const DescrParametro *d = m_app.parametri.trova(QLatin1String(e.membro), e.indice);
    if (!d || !Vb::isNumeric(t))
        return false;
    const double v = LeggoNumero(t);
    return v >= d->Minimo && v <= d->Massimo;
}

void MappaLambda::DisegnoAsseTps(int i, const QString &t)
{
    // Band i covers rows 11 - 2i and 10 - 2i; for example, i = 3 writes rows 5 and 4. The "> "
    // cells are rebuilt every time from band 3 (rows 4-5), so a redraw of any band keeps them
    // current.
    scrivo(11 - 2 * i, 0, t);
    scrivo(10 - 2 * i, 0, t);
    scrivo(2, 0, QStringLiteral("> ") + testo(4, 0));
    scrivo(3, 0, QStringLiteral("> ") + testo(5, 0));
}

void MappaLambda::DisegnoAsseGiri(int j, const QString &t)
{
    // The last cell of row 1 always mirrors breakpoint j = 6 (column 8) with a "> " prefix.
    scrivo(1, j + 2, t);
    scrivo(1, Colonne - 1, QStringLiteral("> ") + testo(1, Colonne - 2));
}

void MappaLambda::conferma(int r, int c, double v)
{
    // Closed cells yield a null membro and commit nothing.
    const Elemento e = parametroDi(r, c);
    if (!e.membro)
        return;
    // Axis commits only redraw the axis. Their limits are checked by Controllo, not here.
    if (c == 0) {
        DisegnoAsseTps(e.indice, formato(v, e));
        return;
    }
    if (r == 1) {
        DisegnoAsseGiri(e.indice, formato(v, e));
        return;
    }
    scrivo(r, c, formato(v, e));
    TabellaParametri &t = m_app.parametri;
    const int n = e.indice;
    // Committing a lean value raises the rich partner's minimum to it, and committing a rich value
    // lowers the lean partner's maximum. This keeps lean ≤ rich through the shared descriptors;
    // for example, setting lean n = 12 to v makes MappaLambdaRicco[12].Minimo = v.
    if (r % 2)
        t.DescrParametri.MappaLambdaRicco[n].Minimo = v;
    else
        t.DescrParametri.MappaLambdaMagro[n].Massimo = v;
    // The partner marked red by a check against the old value is within its
    // new limit now: its mark goes, or it would stay red after the technician
    // corrected this cell.
    const int rp = r % 2 ? r - 1 : r + 1;
    if (sfondo(rp, c) == StileEditor::rosso() && entroLimiti(rp, c, parametroDi(rp, c)))
        segnoValida(rp, c);
    // A valid value clears the status label. A bad one shows SEGNALAZIONE_59 and gets red with
    // white text, which is the mark the partner test above looks for.
    if (entroLimiti(r, c, e)) {
        segnoValida(r, c);
        m_segnalo(QString());
    } else {
        coloro(r, c, StileEditor::rosso(), StileEditor::bianco());
        m_segnalo(m_app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_59"));
    }
}

bool MappaLambda::Controllo()
{
    // Every failing cell is marked and the scan continues, so all bad cells are shown at once.
    bool valida = true;
    for (int n = 0; n < 40; ++n) {
        const int c = colonnaCella(n);
        const int rm = rigaMagro(n), rr = rigaRicco(n);
        if (!entroLimiti(rm, c, El(kMagro, n))) {
            segnoNonValida(rm, c);
            valida = false;
        }
        // The rich threshold only once its lean partner reads as a number.
        if (Vb::isNumeric(testo(rm, c)) && !entroLimiti(rr, c, El(kRicco, n))) {
            segnoNonValida(rr, c);
            valida = false;
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Throttle bands are checked at their even anchor row 10 - 2i, the top of the merged pair.
        const int r = 10 - 2 * i;
        if (!entroLimiti(r, 0, El(kTps, i))) {
            segnoNonValida(r, 0);
            valida = false;
        }
    }
    for (int j = 0; j < 7; ++j) {
        if (!entroLimiti(1, j + 2, El(kGiri, j))) {
            segnoNonValida(1, j + 2);
            valida = false;
        }
    }
    // Focus moves to the grid only when some cell failed.
    if (!valida)
        prendoFuoco();
    return valida;
}

void MappaLambda::Leggo(const std::function<void(const Elemento &)> &digitato)
{
    // Every element is written, numeric or not, in this order: throttle axis, speed axis, then
    // lean and rich of each n. Only the callback depends on the text being a number.
    TabellaParametri &t = m_app.parametri;
    const auto leggo = [&](const Elemento &e, int riga, int colonna) {
        const QString x = testo(riga, colonna);
        t.trovaValore(QLatin1String(e.membro), e.indice)->Modificato = LeggoNumero(x);
        if (digitato && Vb::isNumeric(x))
            digitato(e);
    };
    // Throttle breakpoints are read from the band's lower row, 11 - 2i; after DisegnoAsseTps both
    // rows hold the same text.
    for (int i = 0; i < 4; ++i)
        leggo(El(kTps, i), 11 - 2 * i, 0);
    for (int j = 0; j < 7; ++j)
        leggo(El(kGiri, j), 1, j + 2);
    for (int n = 0; n < 40; ++n) {
        leggo(El(kMagro, n), rigaMagro(n), colonnaCella(n));
        leggo(El(kRicco, n), rigaRicco(n), colonnaCella(n));
    }
}

void MappaLambda::Mostro()
{
    auto &v = m_app.parametri.ValoriParametri;
    auto &d = m_app.parametri.DescrParametri;
    // Axes are drawn through DisegnoAsseTps/DisegnoAsseGiri, so the merged rows and "> " cells
    // look the same as after a commit.
    for (int i = 0; i < 4; ++i)
        DisegnoAsseTps(i, formato(v.AsseTpsMappaLambda[i].Modificato, El(kTps, i)));
    for (int j = 0; j < 7; ++j)
        DisegnoAsseGiri(j, formato(v.AsseGiriMappaLambda[j].Modificato, El(kGiri, j)));
    for (int n = 0; n < 40; ++n) {
        const double magro = v.MappaLambdaMagro[n].Modificato;
        const double ricco = v.MappaLambdaRicco[n].Modificato;
        // The partner limits are rebuilt from the edited pair, the same way conferma sets them, so
        // Controllo judges each threshold against its current partner.
        d.MappaLambdaRicco[n].Minimo = magro;
        d.MappaLambdaMagro[n].Massimo = ricco;
        scrivo(rigaMagro(n), colonnaCella(n), formato(magro, El(kMagro, n)));
        scrivo(rigaRicco(n), colonnaCella(n), formato(ricco, El(kRicco, n)));
    }
}
