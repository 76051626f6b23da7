#pragma once
// A key as the technician types it: into the active window, which hands it
// on; what the key queued runs before anything is looked at.

#include <QApplication>
#include <QTest>
#include <QWindow>

inline void TastoAllaFinestra(int tasto)
{
    QWidget *finestra = QApplication::activeWindow();
    QTEST_ASSERT(finestra && finestra->windowHandle());
    QTest::keyClick(finestra->windowHandle(), Qt::Key(tasto));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
