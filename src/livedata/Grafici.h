#pragma once
// The charts screen: up to four scrolling charts of live channels (the chart
// engine) and a data panel of current values; a click on a value puts its
// channel on a chart or takes it off. The charts can be frozen while the
// panel goes on. Carries the recording toolbar and menus.

#include "livedata/MotoreGrafici.h"
#include "livedata/SchermataLive.h"

#include <QLabel>

class GraficoCanale;
class QFrame;

// A value box of the data panel: a click on it (while shown and enabled).
class CasellaValore : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
};

class Grafici : public SchermataLive {
    Q_OBJECT
public:
    explicit Grafici(Applicazione &app);

    void Form_Load();

    MotoreGrafici &motore() { return m_motore; }
    QFrame *BoxDati() const { return m_boxDati; }
    CasellaValore *DatiMot(int i) const { return m_datiMot.value(i); }
    QLabel *LabMot(int i) const { return m_labMot.value(i); }
    GraficoCanale *GraficoCanaleN(int n) const { return m_grafici.value(n); }

    // A click on the value box of panel slot i.
    void DatiMot_Click(int i);

    void VisDati_Timer() override;
    bool etichettaSegueFile() const override { return true; }

protected:
    void TastoProprio(const QString &chiaveMaiuscola) override;
    void PortaPersa() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Form_Resize();
    void DisponoDatiGrafico();
    void Testi();

    MotoreGrafici m_motore;
    QFrame *m_boxDati = nullptr;
    QList<CasellaValore *> m_datiMot;
    QList<QLabel *> m_labMot;
    QList<GraficoCanale *> m_grafici;
};
