#pragma once
// The engine-speed dial: a painted gauge whose axis runs from 0 to 8 (thousands
// of RPM), with a needle that stands at any value in between. The program
// writes its value and reads its axis limits.

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

class Contagiri : public QWidget {
    Q_OBJECT
public:
    explicit Contagiri(QWidget *parent = nullptr);

    double minimo() const { return m_minimo; }
    double massimo() const { return m_massimo; }
    double valore() const { return m_valore; }
    // The needle moves to the value; a value outside the axis is held at its end.
    void impostoValore(double valore);
    void impostoDidascalia(const QString &testo);
    QString didascalia() const { return m_didascalia; }

    // The needle's angle in degrees (counter-clockwise from 3 o'clock) for a value.
    double angolo(double valore) const;

    // Where the dial's texts are drawn at its present size: the numbers of
    // the thousands, and the caption (in the gap at the foot of the dial,
    // clear of the numbers and the ticks, on two lines when one is too wide).
    QList<QRectF> rettangoliNumeri() const;
    QRectF rettangoloDidascalia() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    // Where and in what font each text of the dial goes.
    struct Testo {
        QRectF box;
        QFont carattere;
        int allineamento;
        QString testo;
    };
    QList<Testo> testiQuadrante() const;
    Testo testoDidascalia() const;
    // The tight rectangle of a text as drawn.
    static QRectF Disegnato(const Testo &t);
    QPointF centro() const;
    double raggio() const;
    // The dial without its needle, drawn once per size and caption.
    void disegnoQuadrante();
    QPixmap m_quadrante;
    double m_minimo = 0;
    double m_massimo = 8;
    double m_valore = 0;
    QString m_didascalia;
};
