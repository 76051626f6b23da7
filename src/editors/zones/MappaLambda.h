#pragma once
// The lambda threshold map of the normal-zone editor: 12 rows by 10 columns,
// all ordinary cells.
//
//   row 0          headers ("MAPPALAMBDA.1" over columns 0-1, "MAPPALAMBDA.0"
//                  over columns 2-9, each merged into one cell)
//   row 1          the engine-speed axis AsseGiriMappaLambda(j) in column
//                  j + 2 (j = 0..6), column 9 "> " and the last breakpoint
//   column 0       the throttle axis AsseTpsMappaLambda(i) in both rows of
//                  band i (rows 11 - 2i and 10 - 2i, merged), rows 2-3
//                  "> " and the highest breakpoint
//   column 1       the row labels "LR=" (rich, even rows) and "LM=" (lean)
//   rows 2-11,     cell n = 5j + k of engine-speed column j and throttle band
//   columns 2-9    k (k = 0 at the bottom): its lean threshold
//                  MappaLambdaMagro(n) in row 11 - 2k, its rich threshold
//                  MappaLambdaRicco(n) in row 10 - 2k, column j + 2
//
// The cell editor opens on the axis and threshold cells. Committing a lean or
// rich threshold keeps the pair ordered through their partner limits and
// marks the cell red when it lies outside its limits; committing an axis
// value redraws its band or its "> " cell. The numbers become edited values
// only at the screen's APPLICA.

#include "editors/GrigliaCelle.h"
#include "link/TabellaLotto.h"

#include <functional>

class Applicazione;

class MappaLambda : public GrigliaCelle {
    Q_OBJECT
public:
    static constexpr int Righe = 12;
    static constexpr int Colonne = 10;

    // segnalo: the screen's status label.
    MappaLambda(Applicazione &app, std::function<void(const QString &)> segnalo, QWidget *parent);

    // The header texts (the rest of the layout is fixed at construction).
    void TestiIntestazione(const QString &giri, const QString &tps);

    // --- the mapping of cells --------------------------------------------------
    static int indiceTps(int riga) { return 3 - (riga / 2 - 2); }
    static int rigaMagro(int n) { return 11 - 2 * (n % 5); }
    static int rigaRicco(int n) { return 10 - 2 * (n % 5); }
    static int colonnaCella(int n) { return n / 5 + 2; }
    static int cellaDi(int riga, int colonna);
    static bool apribile(int riga, int colonna);
    // The parameter element of a cell; a null member for a header or label.
    static Elemento parametroDi(int riga, int colonna);

    // --- what the screen does with the map ------------------------------------
    // The check of APPLICA (thresholds column by column, band by band, then
    // the two axes); marks each bad cell and, when there is one, opens the
    // editor over the last one marked.
    bool Controllo();
    // The grid's numbers into the edited values; `digitato` is told each
    // element whose cell holds a number.
    void Leggo(const std::function<void(const Elemento &)> &digitato = {});
    // The edited values into the grid (RIPRISTINA), with the cells' partner limits.
    void Mostro();
    // An axis value drawn as a committed one is.
    void DisegnoAsseTps(int i, const QString &testo);
    void DisegnoAsseGiri(int j, const QString &testo);

private:
    void conferma(int riga, int colonna, double valore);
    QString formato(double valore, const Elemento &e) const;
    bool entroLimiti(int riga, int colonna, const Elemento &e) const;

    Applicazione &m_app;
    std::function<void(const QString &)> m_segnalo;
};
