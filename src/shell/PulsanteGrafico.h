#pragma once
// Graphical buttons of the main menu. A function button has three faces:
// normal (as loaded), pressed (its group is selected) and released (its group
// was left; also its face while disabled), a symbol and a caption. The picture
// button shows one picture, as large as it fits.

#include <QAbstractButton>
#include <QPixmap>

class PulsanteGrafico : public QAbstractButton {
    Q_OBJECT
public:
    enum Figura { Normale, Premuto, Rilasciato };

    // simbolo: resource path of the symbol drawn beside the caption.
    PulsanteGrafico(const QString &simbolo, QWidget *parent = nullptr);

    void impostaFigura(Figura f);
    Figura figura() const { return m_figura; }
    // The face drawn now: released while disabled, pressed while held down.
    Figura figuraMostrata() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;

private:
    Figura m_figura = Normale;
    QPixmap m_simbolo;
};

class PulsanteImmagine : public QAbstractButton {
    Q_OBJECT
public:
    PulsanteImmagine(const QString &immagine, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap m_immagine;
};
