#pragma once
// The lambda probe check: T_Lambda (step 4 of the wizard) and
// T_Lambda_Single (the single-step check) are one screen in two modes. The
// ECU checks its probe by itself; the screen shows engine speed, lambda and
// motor position, the probe type, a graph of lambda and motor position and
// the instruction of the check.
//
// Where the modes differ:
//   caption     CAPTION.1 of T_Lambda with the step | CAPTION.0 of T_Lambda_Single
//   BoxS        CAPTION.2                           | CAPTION.1
//   exits       EsciTar "&ESCI"                     | EsciTar [TASTI] ESCI; Esci after a time-out
//   load        nothing sent                        | PassoTaratura 4, 'A' 5 under 351
//   window      204..207; outside it the wizard ends | none
//   206         message on a change                 | message on every frame
//   204         step complete (2 s, then step 5)    | SEGNALAZIONE_58, OK ends
//   29          outside the window: the wizard ends | SEGNALAZIONE_58, OK ends
//   exit        asks SEGNALAZIONE_54, 'A' 2, ends at once | 'A' 1 under 352, 30 s

#include "calibration/SchermataTaratura.h"

#include <array>

class GraficoTaratura;
class QGroupBox;
class QRadioButton;

class T_Lambda : public SchermataTaratura {
    Q_OBJECT
public:
    T_Lambda(Applicazione &app, Modo modo);

    GraficoTaratura *GraficoLambda() const { return m_grafico; }
    QLabel *Msg_Lambda() const { return m_msg; }
    QLabel *DatiTarLambda(int i) const { return m_dati[i]; }
    QRadioButton *TensSonda(int i) const { return m_sonda[i]; }

    void EsciTar_Click() override;

    enum class Esito { Continua, FuoriFinestra, Completato, Messaggio };
    Esito DatoVivo(int stato, bool cambiato);

protected:
    void Form_Resize() override;

private:
    QGroupBox *m_box = nullptr;
    QGroupBox *m_boxS = nullptr;
    GraficoTaratura *m_grafico = nullptr;
    QLabel *m_msg = nullptr;
    std::array<QLabel *, 3> m_dati{};
    std::array<QLabel *, 3> m_lab{};
    std::array<QRadioButton *, 2> m_sonda{};
};
