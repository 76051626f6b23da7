#pragma once
// The engine-speed calibration: T_Giri (step 2 of the wizard) and
// T_Giri_Single (the single-step calibration) are one screen in two modes.
// The ECU's engine speed (GiriReali) stands beside the theoretical speed the
// technician types (GiriTeo); CONFERMA scales the engine-speed factor by
// theoretical / real and writes it with six fixed thresholds to RAM.
//
// Where the modes differ:
//   caption        CAPTION.1 of T_Giri with the step | CAPTION.0 of T_Giri_Single
//   start          'A' 0, code 131 (read-back 135)  | 'A' 3, code 331 (read-back 332), PassoTaratura 2
//   live data      every frame: real speed; 239 then 234 once each through
//                  SottoPassoGiri | only 234 while nothing is pending, every frame
//   GiriTeo left   also enables and focuses Conferma | Conferma untouched
//   CONFERMA       Conferma off, AvantiTar on        | GiriTeoInserito set at once
//   writes         code 133, then SEGNALAZIONE_55    | code 333, label emptied
//   AVANTI         'A' 1 (code 132) at status 234   | none
//   exit           EsciTar asks SEGNALAZIONE_54, 'A' 1 code 132 | EsciTar (FINE) 'A' 1 code 334

#include "calibration/SchermataTaratura.h"

#include <QByteArray>
#include <optional>

class QFrame;
class QLineEdit;

class T_Giri : public SchermataTaratura {
    Q_OBJECT
public:
    T_Giri(Applicazione &app, Modo modo);

    QFrame *BoxGiri() const { return m_boxGiri; }
    QLabel *GiriReali() const { return m_giriReali; }
    QLineEdit *GiriTeo() const { return m_giriTeo; }
    QPushButton *Conferma() const { return m_conferma; }
    QPushButton *AvantiTar() const { return m_avantiTar; }
    QLabel *Segnalazione() const { return m_segnalazione; }

    void Conferma_Click();
    void AvantiTar_Click();
    void EsciTar_Click() override;

    // Live data with a status other than 0 (the link's reactions).
    void DatoVivo(double giri, int stato);

    // The seven writes of CONFERMA for a factor, whole frames in order.
    static QByteArray CodaScrittura(const Applicazione &app, double fattore);
    // The ECU acknowledged a frame of CONFERMA's writes: the factor's own
    // write makes the new factor the one the next CONFERMA scales.
    void ScritturaAccettata(const QByteArray &frame);

protected:
    bool TastoProprio(QKeyEvent *e) override;
    void Form_Resize() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void GiriTeo_LostFocus();
    bool GiriTeo_KeyPress(QKeyEvent *e);
    void Rifiuto();
    void MostroGiri(double giri);
    // The entry group unlocks (status 234) and the speed field takes the focus.
    void SbloccoGiri();

    QFrame *m_boxGiri = nullptr;
    QLabel *m_giriReali = nullptr;
    QLineEdit *m_giriTeo = nullptr;
    QPushButton *m_conferma = nullptr;
    QPushButton *m_avantiTar = nullptr;
    QLabel *m_segnalazione = nullptr;
    // The factor on its way to the ECU, and its write frame.
    std::optional<double> m_fattoreInViaggio;
    QByteArray m_frameFattore;
    // The speed field has the focus the unlock gave it (until it loses it).
    bool m_presoDaSblocco = false;
};
