/*
 * Polls the active modal widget every 100 ms and, once the same one has stayed on top for
 * LimiteBoxMs, fails the running test with its title, text and class, then closes it. One guard
 * exists per application: it is a child of the application, created at startup or by
 * ArmoGuardiaBox, and the QPointer both prevents a second one and clears itself when the guard is
 * destroyed.
 */
#include "GuardiaBox.h"

#include "shell/MsgBox1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

class GuardiaBox : public QObject {
public:
    explicit GuardiaBox(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, [this] { controllo(); });
        m_timer.start();
    }

private:
    void controllo()
    {
        QWidget *w = QApplication::activeModalWidget();
        // With no box on top the tracked one is forgotten, so the next box starts a fresh clock.
        if (!w || !w->isVisible()) {
            m_box = nullptr;
            return;
        }
        // The clock runs for the box on top; a box under a nested one starts
        // again once it is on top again.
        if (w != m_box) {
            m_box = w;
            m_da.start();
            return;
        }
        if (m_da.elapsed() < LimiteBoxMs)
            return;
        // Cleared first, so the next poll treats whatever is on top as new and starts its clock
        // again.
        m_box = nullptr;
        QString testo;
        if (auto *box = qobject_cast<MsgBox1 *>(w))
            testo = box->Segnalazione()->text();
        else if (auto *mb = qobject_cast<QMessageBox *>(w))
            testo = mb->text();
        const QString detto = QStringLiteral("A modal box stayed unanswered for %1 s: \"%2\" \"%3\" (%4)")
                                  .arg(LimiteBoxMs / 1000)
                                  .arg(w->windowTitle(), testo, QString::fromLatin1(w->metaObject()->className()));
        QTest::qFail(qPrintable(detto), __FILE__, __LINE__);
        // The program's MsgBox1 is unloaded through scarica, other dialogs are rejected, and any
        // other widget is closed.
        if (auto *box = qobject_cast<MsgBox1 *>(w))
            box->scarica();
        else if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    }

    QTimer m_timer;
    QPointer<QWidget> m_box;
    QElapsedTimer m_da;
};

QPointer<GuardiaBox> guardia;

void AlLancio()
{
    ArmoGuardiaBox();
}

} // namespace

void ArmoGuardiaBox()
{
    // Without a QApplication there are no widgets to watch, so nothing is armed.
    if (guardia || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    guardia = new GuardiaBox(QCoreApplication::instance());
}

Q_COREAPP_STARTUP_FUNCTION(AlLancio)
