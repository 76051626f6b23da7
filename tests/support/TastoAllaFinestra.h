#pragma once
// A key as the technician types it: into the active window, which hands it
// on; what the key queued runs before anything is looked at.

#include <QApplication>
#include <QTest>
#include <QWindow>

inline void TastoAllaFinestra(int tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    // A window given the keys back (after a box) is active once its
    // queued activation has run.
    (void)QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 60000);
    QWidget *finestra = QApplication::activeWindow();
    QTEST_ASSERT(finestra && finestra->windowHandle());
    QTest::keyClick(finestra->windowHandle(), Qt::Key(tasto), modificatori);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
