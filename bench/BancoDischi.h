#pragma once
// What the update-disk benchmarks share: the application the screens need,
// a mark in a system-call trace, and a hand that answers every question Yes.

#include "shell/MsgBox1.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

// The application, made once (offscreen) and never destroyed: it outlives
// every screen, to the process's end.
inline QApplication &Programma(const char *nomeBench)
{
    static int argc = 1;
    static QByteArray nome(nomeBench);
    static char *argv[] = {nome.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// A mark in a system-call trace (strace -e trace=access,...): the call itself.
// With VORNTELLAN_BENCH_PERF naming the control fifo of a profiler started
// disabled (perf record -D -1 --control=fifo:<it>), the mark at "-inizio"
// enables it and any other disables it, so that only the act is sampled.
inline void Segno(const char *nome)
{
    ::access(nome, F_OK);
    static const QByteArray fifo = qgetenv("VORNTELLAN_BENCH_PERF");
    if (fifo.isEmpty())
        return;
    const QByteArray comando = QByteArray(nome).endsWith("-inizio") ? "enable\n" : "disable\n";
    if (const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC); fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, comando.constData(), size_t(comando.size()));
        ::close(fd);
    }
}

// Answers every message box of the program with Yes while it lives.
class SempreSi {
public:
    SempreSi()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<MsgBox1 *>(QApplication::activeModalWidget()); box && box->isVisible())
                box->Tasti().value(0)->click();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};
