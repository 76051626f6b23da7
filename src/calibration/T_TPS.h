#pragma once
// The throttle-sensor calibration: T_TPS (step 3 of the wizard) and
// T_TPS_Single (the single-step calibration) are one screen in two modes.
// The ECU runs the procedure; the screen plots the throttle position sample
// by sample, shows engine speed and position, the instruction of each phase
// and the minimum (cursor 1) and maximum (cursor 2) marks.
//
// Where the modes differ:
//   caption     CAPTION.1 of T_TPS with the step | CAPTION.0 of T_TPS_Single
//   exits       Esci ESCI, EsciTar "&ESCI"       | both [TASTI] ESCI
//   load        nothing sent                     | PassoTaratura 3, 'A' 4 under 341
//   window      206..223; outside it the wizard ends | 218..223; outside: nothing
//   223 / 220   message on a change              | message on every frame (222 too)
//   221         minimum mark on the change       | minimum mark on every frame
//   206, 207    step complete                    | nothing
//   previous sample  updated after each frame    | not updated
//   exit        EsciTar asks, 'A' 2, ends at once | EsciTar 'A' 1 under 342, 30 s

#include "calibration/SchermataTaratura.h"

#include <array>

class GraficoTaratura;
class QGroupBox;

class T_TPS : public SchermataTaratura {
    Q_OBJECT
public:
    T_TPS(Applicazione &app, Modo modo);

    GraficoTaratura *GraficoTPS() const { return m_grafico; }
    QLabel *Msg_TPS() const { return m_msg; }
    QLabel *DatiTarTPS(int i) const { return m_dati[i]; }

    void EsciTar_Click() override;

    // A live frame with a status other than 0 while the step runs. Answers
    // false when the status ends the wizard (outside the step's window).
    enum class Esito { Continua, FuoriFinestra, Completato };
    Esito DatoVivo(int stato, bool cambiato);

protected:
    void Form_Resize() override;

private:
    QGroupBox *m_box = nullptr;
    GraficoTaratura *m_grafico = nullptr;
    QLabel *m_msg = nullptr;
    std::array<QLabel *, 4> m_dati{};
    std::array<QLabel *, 4> m_lab{};
};
