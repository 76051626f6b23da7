#pragma once
// A stall of the program, as a machine that swaps or is suspended makes one:
// the test's own thread (the program's) is held until `timer` is past due.
// Nothing is handled meanwhile, so whatever the simulated ECU has written
// before waits in the terminal, and the event loop, once it runs again,
// finds the timer due and the bytes readable at once. Answers false when the
// timer is not running or does not come due within `entroMs`.

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

inline bool TrattengoOltre(const QTimer &timer, int entroMs = 20000)
{
    QElapsedTimer orologio;
    orologio.start();
    while (timer.isActive() && timer.remainingTime() > 0) {
        if (orologio.elapsed() > entroMs)
            return false;
        QThread::msleep(1);
    }
    if (!timer.isActive())
        return false;
    // Past due, not just due: the loop must see it expired when it looks.
    QThread::msleep(5);
    return true;
}
