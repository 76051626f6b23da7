#pragma once
// The benchmarks' raw pseudo-terminal: the benchmark is the ECU on the master
// side; the program opens the slave path as its serial device.

#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

struct Terminale {
    Terminale()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        percorso = QString::fromLocal8Bit(ptsname(master));
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
    ~Terminale()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    Terminale(const Terminale &) = delete;
    Terminale &operator=(const Terminale &) = delete;

    // The program's serial control opened on this terminal; false when it cannot be.
    bool collego(SerialControl &porta) const
    {
        if (slave < 0)
            return false;
        const QString dispositivo = percorso;
        porta.setResolver([dispositivo](int) { return dispositivo; });
        return porta.open();
    }
    // What the program wrote, appended; false when nothing was there.
    bool leggo(QByteArray &dove)
    {
        char b[512];
        const ssize_t n = ::read(master, b, sizeof b);
        if (n > 0)
            dove.append(b, n);
        return n > 0;
    }
    int master = -1;
    int slave = -1;
    QString percorso;
};
