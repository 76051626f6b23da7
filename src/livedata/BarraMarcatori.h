#pragma once
// A vertical bar (0 to 255 by default) with horizontal marker lines across it.
// A marker is placed by a value on the bar's scale: 0 lies one pixel above the
// bar's bottom and 255 one pixel below its top; a value beyond the scale puts
// the marker beyond the bar's end (drawn at the widget's edge when it does
// not fit).

#include <QColor>
#include <QRect>
#include <QVector>
#include <QWidget>

class BarraMarcatori : public QWidget {
    Q_OBJECT
public:
    explicit BarraMarcatori(QWidget *parent = nullptr);

    double minimo() const { return m_minimo; }
    double massimo() const { return m_massimo; }
    double valore() const { return m_valore; }
    // The bar's level; the caller keeps it inside minimo..massimo.
    void impostoValore(double valore);

    // Adds a marker line of this colour (hidden until placed); answers its index.
    int aggiungoMarcatore(const QColor &colore);
    // Places a marker at the value's height and shows it; hides it when the
    // position cannot be computed.
    void posizionoMarcatore(int indice, double valore);
    double yMarcatore(int indice) const { return m_marcatori.value(indice).y; }
    bool marcatoreVisibile(int indice) const { return m_marcatori.value(indice).visibile; }
    // The bar's rectangle inside the widget.
    QRect barra() const;
    // The height of a value on the bar's scale, in the widget's pixels.
    double yDi(double valore) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Marcatore {
        QColor colore;
        double y = 0;
        bool visibile = false;
    };
    double m_minimo = 0;
    double m_massimo = 255;
    double m_valore = 0;
    QVector<Marcatore> m_marcatori;
};
