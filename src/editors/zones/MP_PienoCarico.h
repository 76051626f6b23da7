#pragma once
// The full-load editor: entry and exit engine speed and throttle, the lean
// and rich lambda thresholds, the motor reset position, the full-load type
// (TipoPC) and the entry mode (PcConf), and the grid GrigliaRTS of seven
// engine-speed breakpoints with, for each of eight speed bands, a throttle
// threshold and a motor-step count.
//
// The two lists decide what is shown: the entry mode 1 shows the fixed
// throttle thresholds (DatoPC 2, 3), mode 0 the grid's throttle column (when
// the ECU has a throttle sensor); the types 1 and 2 show the lambda
// thresholds and the reset position (DatoPC 4..6), type 0 the grid's step
// column; with types 1/2 and mode 1 the grid has nothing to show and is
// hidden. Throttle thresholds are locked (black, green text) when the ECU
// adapts its throttle range by itself.
//
// The editor cycle is the editor base's; the read batch and the write rows
// are in LetturePienoCarico.

#include "editors/EditorBase.h"

#include <initializer_list>

class MP_PienoCarico : public EditorBase {
    Q_OBJECT
public:
    explicit MP_PienoCarico(Applicazione &app);

    // The lists' click handlers: run on the user's choice and when a read
    // reply or RIPRISTINA sets the choice; nothing while either list has none.
    Q_INVOKABLE void TipoPC_Click();
    Q_INVOKABLE void PcConf_Click();

    // Display format of the field DatoPC(Indice); empty for any other index.
    QString FormatoPienoCarico(int Indice) const;

protected:
    void AzzeroValori() override;
    void TestiPropri() override;

private:
    void creoGriglia(QWidget *riquadro);
    // The grid's part in the cycle: check, cells into Modificato, and back.
    bool controlloGriglia();
    void leggoGriglia(const std::function<void(const Elemento &)> &digitato);
    void mostroGriglia();
    void mostroRighe(std::initializer_list<int> righe, bool mostrate);
    void disponoGriglia();
    bool colonnaMostrata(int colonna) const;
    bool grigliaAbilitata() const;
    bool campoAbilitato(int indice) const;
};
