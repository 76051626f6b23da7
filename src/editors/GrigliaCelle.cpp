/*
 * Implements the shared cell grid as a QTableWidget whose own editing and selection are switched
 * off, with one bold line edit laid over the current cell for input. apro asks the rules where to
 * open, whether the cell may open and what to do first, then places the editor, records the cell's
 * starting text and focuses it. confermo parses the text, passes the number to the rules, returns
 * the focus to the grid and hides the editor. Grid focus-in, left-click release and the editor's
 * event filter drive those two calls, with m_aperto, m_silenzioFuoco and m_indietroDalEditor
 * keeping them from firing twice or reopening the editor.
 */
#include "editors/GrigliaCelle.h"
#include "editors/StileEditor.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

// Sections may shrink to zero width or height, and Tab leaves the grid instead of walking its
// cells. Creating every item up front means sfondo and coloreTesto give the white and black
// defaults for untouched cells rather than an invalid QColor.
GrigliaCelle::GrigliaCelle(const QString &nome, int righe, int colonne, QWidget *parent)
    : QTableWidget(righe, colonne, parent)
{
    setObjectName(nome);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    for (int r = 0; r < righe; ++r)
        for (int c = 0; c < colonne; ++c)
            voce(r, c);

    // As a child of the viewport, the editor can take visualRect coordinates directly as its
    // geometry.
    m_editor = new QLineEdit(viewport());
    m_editor->setObjectName(QStringLiteral("DatoEdit"));
    m_editor->setMaxLength(8);
    m_editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_editor->setFrame(false);
    QFont f = m_editor->font();
    f.setBold(true);
    m_editor->setFont(f);
    StileEditor::campo(m_editor, StileEditor::Fuoco);
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);
    m_editor->hide();
    // The editor is disabled as well as hidden, because the FocusOut filter commits only while the
    // editor is enabled.
    m_editor->setEnabled(false);
    m_editor->installEventFilter(this);
}

bool GrigliaCelle::editorAperto() const
{
    return m_aperto;
}

// Creates a missing item on demand with enabled-only flags, so it can be neither selected nor
// edited in place.
QTableWidgetItem *GrigliaCelle::voce(int riga, int colonna)
{
    QTableWidgetItem *it = item(riga, colonna);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(StileEditor::bianco());
        it->setForeground(StileEditor::nero());
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(riga, colonna, it);
    }
    return it;
}

QString GrigliaCelle::testo(int riga, int colonna) const
{
    const QTableWidgetItem *it = item(riga, colonna);
    return it ? it->text() : QString();
}

// Writes outside the grid are dropped.
void GrigliaCelle::scrivo(int riga, int colonna, const QString &t)
{
    if (riga >= 0 && riga < rowCount() && colonna >= 0 && colonna < columnCount())
        voce(riga, colonna)->setText(t);
}

void GrigliaCelle::coloro(int riga, int colonna, const QColor &sf, const QColor &tx)
{
    QTableWidgetItem *it = voce(riga, colonna);
    it->setBackground(sf);
    it->setForeground(tx);
}

void GrigliaCelle::allineo(int riga, int colonna, Qt::Alignment a)
{
    voce(riga, colonna)->setTextAlignment(a);
}

void GrigliaCelle::segnoNonValida(int riga, int colonna)
{
    coloro(riga, colonna, StileEditor::rosso(), StileEditor::bianco());
    // Making the refused cell current means the next apro opens over it.
    setCurrentCell(riga, colonna);
}

void GrigliaCelle::segnoValida(int riga, int colonna)
{
    coloro(riga, colonna, StileEditor::bianco(), StileEditor::nero());
}

QColor GrigliaCelle::sfondo(int riga, int colonna) const
{
    const QTableWidgetItem *it = item(riga, colonna);
    return it ? it->background().color() : QColor();
}

QColor GrigliaCelle::coloreTesto(int riga, int colonna) const
{
    const QTableWidgetItem *it = item(riga, colonna);
    return it ? it->foreground().color() : QColor();
}

void GrigliaCelle::unisco(int riga, int colonna, int righe, int colonne)
{
    setSpan(riga, colonna, righe, colonne);
}

// --- the cell editor ----------------------------------------------------------

void GrigliaCelle::apro()
{
    if (!isEnabled() || !isVisible())
        return;
    // Reopening while open commits the pending text first, so a typed value is not lost when the
    // editor moves.
    if (editorAperto())
        confermo();
    int r = currentRow();
    int c = currentColumn();
    if (r < 0 || c < 0)
        return;
    if (m_regole.apertura) {
        const int r0 = r, c0 = c;
        // apertura may move the target, for example from a label cell (2,0) to (2,1). The grid's
        // current cell follows, so that currentRow agrees with the editor.
        m_regole.apertura(r, c);
        if (r != r0 || c != c0)
            setCurrentCell(r, c);
    }
    // apribile is asked about the redirected cell, not the one first current.
    if (m_regole.apribile && !m_regole.apribile(r, c))
        return;
    m_riga = r;
    m_colonna = c;
    if (m_regole.allApertura)
        m_regole.allApertura(r, c);
    m_editor->setGeometry(visualRect(model()->index(r, c)));
    m_editor->setText(testo(r, c));
    // The starting text is kept trimmed, because confermo compares trimmed texts, so padding alone
    // never counts as a change.
    m_testoIniziale = testo(r, c).trimmed();
    m_editor->setToolTip(m_regole.suggerimento ? m_regole.suggerimento(r, c) : QString());
    m_aperto = true;
    m_editor->setEnabled(true);
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void GrigliaCelle::confermo()
{
    if (!m_aperto)
        return;
    m_aperto = false; // a second commit (the loss of focus after Enter) finds nothing to do
    const int r = m_riga, c = m_colonna;
    const double v = LeggoNumero(m_editor->text());
    if (m_regole.conferma)
        m_regole.conferma(r, c, v);
    // The focus stays in the grid, without opening the editor again, rather
    // than wandering to whatever control follows the closed editor.
    if (m_editor->hasFocus()) {
        // Suppresses focusInEvent, which would otherwise call apro and reopen the editor at once.
        m_silenzioFuoco = true;
        setFocus(Qt::OtherFocusReason);
        m_silenzioFuoco = false;
    }
    m_editor->setEnabled(false);
    m_editor->hide();
    // This compares the cell text as conferma left it, not the typed text. If conferma writes back
    // the text already there, no signal is sent.
    if (testo(r, c).trimmed() != m_testoIniziale)
        emit cellaCambiata(r, c);
}

void GrigliaCelle::prendoFuoco()
{
    // setFocus on a grid that already has the focus delivers no focusInEvent, so apro is called
    // directly.
    if (hasFocus())
        apro();
    else
        setFocus(Qt::OtherFocusReason);
}

void GrigliaCelle::focusInEvent(QFocusEvent *e)
{
    QTableWidget::focusInEvent(e);
    // A click opens the editor on the cell clicked (mouse release); window
    // activation and pop-ups move no focus between controls.
    if (m_silenzioFuoco || StileEditor::fuocoDaIgnorare(e) || e->reason() == Qt::MouseFocusReason)
        return;
    // Shift+Tab out of the editor stops on the grid instead of opening the
    // editor again; the next Shift+Tab goes on backwards.
    if (e->reason() == Qt::BacktabFocusReason && m_indietroDalEditor) {
        // The flag is used up once, so the next Shift+Tab arrival opens the editor as usual.
        m_indietroDalEditor = false;
        return;
    }
    apro();
}

void GrigliaCelle::mouseReleaseEvent(QMouseEvent *e)
{
    QTableWidget::mouseReleaseEvent(e);
    // A release outside any cell opens nothing.
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid())
        apro();
}

void GrigliaCelle::keyPressEvent(QKeyEvent *e)
{
    // Typing into the grid itself neither edits nor searches: only the
    // navigation keys act.
    if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
        // Ignoring the event lets it go on to the parent widget.
        e->ignore();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

bool GrigliaCelle::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_editor)
        return QTableWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        // Trimming on focus-in removes the padding that right alignment may have put into the
        // text.
        if (!StileEditor::fuocoDaIgnorare(e))
            m_editor->setText(m_editor->text().trimmed());
        break;
    case QEvent::FocusOut:
        // This is recorded on every FocusOut, so any exit other than Shift+Tab clears it.
        m_indietroDalEditor = static_cast<QFocusEvent *>(e)->reason() == Qt::BacktabFocusReason;
        // Not while the screen is being disabled (a batch starts) or a
        // modal box takes the focus.
        if (!StileEditor::fuocoDaIgnorare(e) && m_editor->isEnabled())
            confermo();
        break;
    case QEvent::KeyPress:
        // Returning true swallows the key, and returning false lets the line edit handle it.
        return tastoEditor(static_cast<QKeyEvent *>(e));
    default:
        break;
    }
    return false;
}

bool GrigliaCelle::tastoEditor(QKeyEvent *e)
{
    const QString t = e->text();
    if (t.isEmpty() || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return false; // not a character: the editor's own navigation
    const QChar ch = t.at(0);
    if (ch == u'\r' || ch == u'\n') {
        // The FocusOut that follows finds m_aperto false and commits nothing.
        confermo();
        return true;
    }
    if (ch == u' ') {
        m_editor->clear();
        return true;
    }
    if (ch == u'\b' || (ch >= u'0' && ch <= u'9'))
        return false;
    // A minus is taken only as the first character of an empty editor, and only where the rules
    // allow it.
    if (ch == u'-' && m_regole.meno && m_editor->text().trimmed().isEmpty())
        return false;
    // Every other printable character is swallowed.
    return true;
}
