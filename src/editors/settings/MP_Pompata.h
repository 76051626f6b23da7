#pragma once
// The acceleration enrichment editor: four engine-speed breakpoints that cut
// the speed range into five bands, one correction per band (-50 .. 50, sign
// and magnitude in the ECU), all in the grid GrigliaPompata; and, for the
// expert only, three settings in the box BoxACM: the throttle increment (on
// the 0..255 scale), its time (ms, ticks of 1.024 ms in the ECU) and the
// enrichment inhibition time. Codes 41 load, 42 apply and restore, 43 exit
// write; a failed load or exit write swaps ESCI for the second exit button.
//
// Its differences from the editor base:
// - the grid: row 0 the breakpoints (columns 1..4) and, in column 5, "> "
//   and the last breakpoint (never edited: the cell editor opens over the
//   fourth breakpoint instead); row 1 the corrections. The breakpoints bound
//   each other (0 <= 1st <= 2nd <= 3rd <= 4th <= 10000): set by the load,
//   moved by each committed breakpoint and by RIPRISTINA. A commit writes
//   the cell only; APPLICA takes the values from the cells. A changed cell
//   turns APPLICA on and leaves MEMORIZZA as it is;
// - the check tests the cells first (red marks, the focus stays), then, in
//   expert mode only, the fields;
// - without the expert flag the box is hidden and its three rows are neither
//   checked, written, compared nor remembered (they are still read);
// - after a load broken off, the technician may type the missing values and
//   apply them;
// - however the screen is unloaded, the main menu comes back (Form_Unload).

#include "editors/EditorBase.h"

// The rows, in write order (MP_Pompata.cpp).
RigheEditore RighePompata();
// The read batch of the load (12 reads, code 41; LetturePompata.cpp).
TabellaLotto TabellaPompata();

class QFrame;

class MP_Pompata : public EditorBase {
    Q_OBJECT
public:
    explicit MP_Pompata(Applicazione &app);

    // The grid's rows and its column of the band above the last breakpoint.
    static constexpr int RigaGiri = 0, RigaCorrezioni = 1, ColonnaOltre = 5;
    static constexpr const char *Giri[4] = {"GiriPompata1", "GiriPompata2", "GiriPompata3", "GiriPompata4"};
    static constexpr const char *Correzioni[5] = {"CorrezionePompata1", "CorrezionePompata2", "CorrezionePompata3",
                                                  "CorrezionePompata4", "CorrezionePompata5"};

    // Display format of DatoPomp(Indice); empty for any other index.
    QString FormatoPompata(int Indice) const { return FormatoCampo(QStringLiteral("DatoPomp"), Indice); }
    // The main menu back, however the screen is unloaded.
    void Form_Unload();

protected:
    void TestiPropri() override;
    void Form_Resize() override;

private:
    void creoGriglia();
    void creoBoxEsperto();
    // The parameter of an editable cell; nullptr for the others.
    static const char *membroCella(int riga, int colonna);
    // Runs the step on every editable cell, row by row.
    void perOgniCella(const std::function<void(int riga, int colonna, const char *membro)> &passo) const;
    QString suggerimentoCella(int riga, int colonna) const;
    void confermoCella(int riga, int colonna, double valore);
    bool controlloGriglia();
    void leggoGriglia(const std::function<void(const Elemento &)> &digitato);
    void mostroGriglia();
    void scrivoOltre(double giri);

    QFrame *m_boxAcm = nullptr;
};
