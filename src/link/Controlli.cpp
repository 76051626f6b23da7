/*
 * Helpers that screens use to reach their widgets by object name, with an optional index written
 * as "name(index)". They read and write text across several widget kinds, access table cells with
 * bounds checks, set a list selection and then run the screen's matching "_Click" handler, and
 * switch the busy pointer. Any lookup or type mismatch throws ErroreGestore naming the control, so
 * callers get the handler error path instead of a null dereference.
 */
#include "link/Controlli.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

// A control that is not a QTableWidget throws rather than returning null, so every grid helper
// below can rely on a real table.
QTableWidget &griglia(QWidget &c)
{
    auto *g = qobject_cast<QTableWidget *>(&c);
    if (!g)
        throw ErroreGestore(("not a grid: " + c.objectName()).toStdString());
    return *g;
}

void controlloCella(QTableWidget &g, int riga, int colonna)
{
    // Rejects negative and past-the-end coordinates, e.g. row 5 on a 5-row grid, before any item
    // access.
    if (riga < 0 || colonna < 0 || riga >= g.rowCount() || colonna >= g.columnCount())
        throw ErroreGestore(QStringLiteral("%1: no cell (%2, %3)")
                                .arg(g.objectName()).arg(riga).arg(colonna).toStdString());
}

} // namespace

namespace Controlli {

QString nome(const QString &controllo, int indice)
{
    // For example, ("Valore", 3) gives "Valore(3)"; any negative index gives the bare name
    // unchanged.
    return indice < 0 ? controllo : QStringLiteral("%1(%2)").arg(controllo).arg(indice);
}

QWidget *trova(QWidget *schermata, const QString &controllo, int indice)
{
    if (!schermata)
        return nullptr;
    // findChild searches every descendant, not only direct children, and returns the first widget
    // with that object name.
    return schermata->findChild<QWidget *>(nome(controllo, indice));
}

QWidget &richiesto(QWidget *schermata, const QString &controllo, int indice)
{
    QWidget *c = trova(schermata, controllo, indice);
    // A null screen also lands here, reported as "(none)".
    if (!c)
        throw ErroreGestore(QStringLiteral("%1 has no control %2")
                                .arg(schermata ? schermata->objectName() : QStringLiteral("(none)"),
                                     nome(controllo, indice)).toStdString());
    return *c;
}

void impostoTesto(QWidget &c, const QString &t)
{
    // A non-editable combo box matches no branch and throws, although testo below can still read
    // its current text.
    if (auto *l = qobject_cast<QLabel *>(&c))
        l->setText(t);
    else if (auto *e = qobject_cast<QLineEdit *>(&c))
        e->setText(t);
    else if (auto *b = qobject_cast<QAbstractButton *>(&c))
        b->setText(t);
    else if (auto *g = qobject_cast<QGroupBox *>(&c))
        g->setTitle(t);
    else if (auto *cb = qobject_cast<QComboBox *>(&c); cb && cb->isEditable())
        cb->setEditText(t);
    else
        throw ErroreGestore(("control without a text: " + c.objectName()).toStdString());
}

QString testo(QWidget &c)
{
    if (auto *l = qobject_cast<QLabel *>(&c))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(&c))
        return e->text();
    if (auto *b = qobject_cast<QAbstractButton *>(&c))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(&c))
        return g->title();
    if (auto *cb = qobject_cast<QComboBox *>(&c))
        return cb->currentText();
    throw ErroreGestore(("control without a text: " + c.objectName()).toStdString());
}

void impostoCella(QWidget &c, int riga, int colonna, const QString &t)
{
    QTableWidget &g = griglia(c);
    controlloCella(g, riga, colonna);
    // An existing item keeps its other properties; an empty cell gets a new item, which the table
    // then owns.
    if (QTableWidgetItem *it = g.item(riga, colonna))
        it->setText(t);
    else
        g.setItem(riga, colonna, new QTableWidgetItem(t));
}

QString testoCella(QWidget &c, int riga, int colonna)
{
    QTableWidget &g = griglia(c);
    controlloCella(g, riga, colonna);
    const QTableWidgetItem *it = g.item(riga, colonna);
    // A cell that never had an item reads as an empty string.
    return it ? it->text() : QString();
}

int righe(QWidget &c)
{
    return griglia(c).rowCount();
}

int colonne(QWidget &c)
{
    return griglia(c).columnCount();
}

void impostoScelta(QWidget *schermata, const QString &controllo, int indice)
{
    QWidget &c = richiesto(schermata, controllo);
    {
        // Blocking the control's signals means the change itself fires nothing; the handler below
        // runs exactly once, explicitly. An index of -1 clears the selection.
        const QSignalBlocker blocco(&c);
        if (auto *cb = qobject_cast<QComboBox *>(&c)) {
            if (indice < -1 || indice >= cb->count())
                throw ErroreGestore(("no such item in " + c.objectName()).toStdString());
            cb->setCurrentIndex(indice);
        } else if (auto *lw = qobject_cast<QListWidget *>(&c)) {
            if (indice < -1 || indice >= lw->count())
                throw ErroreGestore(("no such item in " + c.objectName()).toStdString());
            lw->setCurrentRow(indice);
        } else {
            throw ErroreGestore(("not a list: " + c.objectName()).toStdString());
        }
    }
    // For controllo "Lista" this looks up "Lista_Click()". The screen is non-null here because
    // richiesto would have thrown otherwise.
    const QByteArray gestore = (controllo + QStringLiteral("_Click")).toLatin1();
    const QMetaObject *mo = schermata->metaObject();
    // The handler is called only when the screen's meta-object declares it; when it is absent,
    // nothing runs.
    if (mo->indexOfMethod(QMetaObject::normalizedSignature(gestore + "()")) >= 0)
        QMetaObject::invokeMethod(schermata, gestore.constData(), Qt::DirectConnection);
}

int scelta(QWidget &c)
{
    if (auto *cb = qobject_cast<QComboBox *>(&c))
        return cb->currentIndex();
    if (auto *lw = qobject_cast<QListWidget *>(&c))
        return lw->currentRow();
    throw ErroreGestore(("not a list: " + c.objectName()).toStdString());
}

void puntatoreOccupato(bool occupato)
{
    // Only a GUI application has a pointer (the benchmarks run without one).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Only one wait cursor is pushed, however often busy is requested. Clearing pops the whole
    // override stack, so one call undoes any nesting.
    if (occupato) {
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

} // namespace Controlli
