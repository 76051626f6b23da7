#pragma once
// A screen's status line in a band of its own (the programming screens', the
// recording data sheet's): the red, bold, centred, wrapped status label in a
// frameless area, the screen's colour showing through, as high as whole
// lines of the text. A text taller than the band scrolls there by whole
// lines and shows from its first line whenever it changes; while it scrolls,
// the band takes the focus (Tab, or a click) and its keys scroll it: the
// arrows a line, Page Up and Page Down a bandful, Home and End to either
// end. A text that fits takes no stop in the Tab order, and the focus moves
// on from a band whose text came to fit. The band's focus mark lies in a
// margin of its own round the text, so that it hides no line of it.

#include <QScrollArea>
#include <QString>

class QLabel;

class BandaSegnalazione : public QScrollArea {
public:
    // The band holding a new status label named `nomeEtichetta`.
    BandaSegnalazione(QWidget *parent, const QString &nomeEtichetta);

    QLabel *etichetta() const { return m_etichetta; }
    // One line of the label's text, in pixels.
    int riga() const;
    // The band's height for `righe` whole lines of the text and the margin
    // of the focus mark above and below them.
    int altezza(int righe) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void Scorrevole(bool scorre);

    QLabel *m_etichetta;
    QString m_testo;
};
