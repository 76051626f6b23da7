#pragma once
// A picture of the stepper motor that drives the gas flow, with a red shape
// (the moving pintle) and horizontal lines across it. Positions are given in
// twips of the picture as designed, so that the screen can place shape and
// lines with the same numbers at any size; the picture scales them to its
// pixels. Two views: the whole motor (small shape at the valve seat) and the
// enlarged seat (the shape fills the passage as the motor closes it).

#include <QColor>
#include <QPixmap>
#include <QVector>
#include <QWidget>

class ImmagineMotorino : public QWidget {
    Q_OBJECT
public:
    enum class Vista { Intero, Ingrandito };

    // `larghezza` x `altezza`: the design size in twips; the shape's design top
    // and height in twips.
    ImmagineMotorino(Vista vista, int larghezza, int altezza, double topForma, double altezzaForma,
                     QWidget *parent = nullptr);

    double topForma() const { return m_topForma; }
    double altezzaForma() const { return m_altezzaForma; }
    void impostoTopForma(double twips);

    // Adds a line (hidden until placed); answers its index.
    int aggiungoLinea(const QColor &colore, bool tratteggiata);
    // Both ends of the line at y (twips) and the line shown; hidden when y is -1.
    void posizionoLinea(int indice, double y);
    double yLinea(int indice) const { return m_linee.value(indice).y; }
    bool lineaVisibile(int indice) const { return m_linee.value(indice).visibile; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    struct Linea {
        QColor colore;
        bool tratteggiata = false;
        double y = 0;
        bool visibile = false;
    };
    // The artwork that does not move, drawn once per size.
    void disegnoSfondo();
    void disegnoIntero(QPainter &p) const;
    void disegnoIngrandito(QPainter &p) const;
    // The pintle (and, on the whole motor, its shaft).
    void disegnoForma(QPainter &p) const;

    Vista m_vista;
    double m_larghezza;
    double m_altezza;
    double m_topForma;
    double m_altezzaForma;
    QVector<Linea> m_linee;
    QPixmap m_sfondo;
};
