#pragma once
// The ECU identification screen: the texts the ECU sent in its last
// identification reply, as they were when the screen opened.

#include "core/Schermata.h"

#include <array>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class VisInf : public Schermata {
    Q_OBJECT
public:
    explicit VisInf(Applicazione &app);

    void TastoOK_Click();

    QFrame *BoxInf() const { return m_box; }
    QLabel *LabInfC(int i) const { return m_didascalie[i]; }
    QLabel *InfVis(int i) const { return m_valori[i]; }
    QPushButton *TastoOK() const { return m_ok; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    bool Form_KeyDown(QKeyEvent *e);
    void Form_Resize();

    QFrame *m_box = nullptr;
    std::array<QLabel *, 4> m_didascalie{};
    std::array<QLabel *, 4> m_valori{};
    QPushButton *m_ok = nullptr;
};
