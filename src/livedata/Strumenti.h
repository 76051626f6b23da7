#pragma once
// The instruments screen: engine speed on a dial, throttle and lambda on two
// vertical bars, the stepper motor's position as moving shapes over motor
// pictures, the working zone, supply and enrichment states as texts. Beside
// each instrument three ECU thresholds, read once at load (request code 101),
// as numbers and as marker lines across the instrument. The display refreshes
// every 150 ms once the thresholds are in, and only after a new live frame;
// an instrument is redrawn only when its channel changed.

#include "livedata/SchermataLive.h"
#include "link/TabellaLotto.h"

class BarraMarcatori;
class Contagiri;
class ImmagineMotorino;
class QGroupBox;
class QLabel;

class Strumenti : public SchermataLive {
    Q_OBJECT
public:
    explicit Strumenti(Applicazione &app);

    // The load: texts, recording, frames by the port's state, the threshold reads.
    void Form_Load();

    Contagiri *Dato_Giri() const { return m_giri; }
    BarraMarcatori *Dato_TPS() const { return m_tps; }
    BarraMarcatori *Dato_Lambda() const { return m_lambda; }
    ImmagineMotorino *MotorinoZ() const { return m_motorinoZ; }
    ImmagineMotorino *MotorinoG() const { return m_motorinoG; }
    QLabel *Etichetta(const QString &nome, int indice = -1) const;
    QGroupBox *Riquadro(const QString &nome) const;
    double TopInizialeStepG() const { return m_topInizialeStepG; }
    double TopInizialeStepP() const { return m_topInizialeStepP; }

    // Marker lines of the bars: 0 idle (magenta), 1 cut-off or normal (green),
    // 2 full load (red). Motor lines: see the indexes below.
    enum LineeMotorino { LineaResetG, PassiNorm0, PassiNorm1, PassiMin0, PassiMin1 };
    // Places the marker of a threshold row of the read batch (3..5, 10..12),
    // or the five motor lines (8), from the values read.
    void PosizionoMarcatori(int risposta);
    // How many instruments the last refresh redrew (0 when nothing changed).
    int ridisegnati() const { return m_ridisegnati; }

    void VisDati_Timer() override;
    bool etichettaSegueFile() const override { return false; }

protected:
    void PortaPersa() override;

private:
    void Testi();
    // The instruments' frames usable or greyed by the port's state.
    void AbilitoStrumenti(bool aperta);
    void RegistroLotto();

    Contagiri *m_giri = nullptr;
    BarraMarcatori *m_tps = nullptr;
    BarraMarcatori *m_lambda = nullptr;
    ImmagineMotorino *m_motorinoZ = nullptr;
    ImmagineMotorino *m_motorinoG = nullptr;
    int m_lineaResetP = 0;
    double m_topInizialeStepG = 0;
    double m_topInizialeStepP = 0;
    int m_ridisegnati = 0;
};

// The thirteen reads of the instruments screen, in request order.
TabellaLotto TabellaStrumenti();
