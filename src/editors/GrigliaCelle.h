#pragma once
// A grid of cells that the editors share (the lambda threshold map, the
// full-load grid, the enrichment grid): ordinary cells, some of them headers
// and labels with colours of their own, merged where the editor says, and
// one cell editor `DatoEdit` laid over the current cell.
//
// The cell editor opens when the grid takes the focus (from the keyboard or
// from code) and when a cell is clicked, on the cells the editor's rules let
// it open; it takes digits, Backspace, Space (which empties it) and, where
// the rules allow, a leading "-"; Enter commits at once, and so does leaving
// it. A commit hands the number typed to the editor's rules (which write the
// cell and what follows from it) and then closes the editor; a second
// commit (the loss of focus after Enter) does nothing. When the committed
// cell's text differs from the text it had when the editor opened, the grid
// says so (cellaCambiata), so that the screen can count it as a change.
//
// The grid's own selection never spans more than the current cell, and
// per-cell colours always show (no selection highlight).

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTableWidget>
#include <functional>

class QLineEdit;

class GrigliaCelle : public QTableWidget {
    Q_OBJECT
public:
    // What the editor that owns the grid says about its cells.
    struct Regole {
        // The editor opens on this cell (false: header, label, "> " cell).
        std::function<bool(int riga, int colonna)> apribile;
        // Where the editor opens when the current cell is this one (a label
        // cell may send it to its neighbour); empty: the cell itself.
        std::function<void(int &riga, int &colonna)> apertura;
        // Runs when the editor opens, before it is shown (e.g. a repaint).
        std::function<void(int riga, int colonna)> allApertura;
        // The editor's tool tip for a cell: "min - max" of its parameter.
        std::function<QString(int riga, int colonna)> suggerimento;
        // The commit: the number typed (LeggoNumero of the text: an empty
        // text or a lone "-" gives 0) into the cell and its consequences.
        std::function<void(int riga, int colonna, double valore)> conferma;
        // The editor takes a leading minus sign.
        bool meno = false;
    };

    GrigliaCelle(const QString &nome, int righe, int colonne, QWidget *parent = nullptr);

    void impostoRegole(Regole regole) { m_regole = std::move(regole); }

    QLineEdit *DatoEdit() const { return m_editor; }
    // Row and column of the cell under the editor.
    int RigaGriglia() const { return m_riga; }
    int ColonnaGriglia() const { return m_colonna; }
    bool editorAperto() const;

    // --- cells -------------------------------------------------------------
    QString testo(int riga, int colonna) const;
    void scrivo(int riga, int colonna, const QString &testo);
    void coloro(int riga, int colonna, const QColor &sfondo, const QColor &testo);
    void allineo(int riga, int colonna, Qt::Alignment allineamento);
    // A cell found out of limits: red with white text, and the current cell.
    void segnoNonValida(int riga, int colonna);
    // A committed valid cell: white with black text.
    void segnoValida(int riga, int colonna);
    QColor sfondo(int riga, int colonna) const;
    QColor coloreTesto(int riga, int colonna) const;
    // Cells shown as one (header and label cells).
    void unisco(int riga, int colonna, int righe, int colonne);

    // --- the cell editor -----------------------------------------------------
    // Opens the editor over the current cell (the grid's GotFocus and Click).
    void apro();
    // Commits the editor's text (its LostFocus, and Enter).
    void confermo();
    // Gives the grid the focus so that the editor opens over the current
    // cell, also when the grid holds the focus already.
    void prendoFuoco();

signals:
    // A commit changed the text of this cell.
    void cellaCambiata(int riga, int colonna);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QTableWidgetItem *voce(int riga, int colonna);
    bool tastoEditor(QKeyEvent *e);

    Regole m_regole;
    QLineEdit *m_editor = nullptr;
    int m_riga = -1;
    int m_colonna = -1;
    QString m_testoIniziale;
    bool m_aperto = false;
    bool m_silenzioFuoco = false;
    bool m_indietroDalEditor = false;
};
