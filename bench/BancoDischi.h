#pragma once
// What the update-disk benchmarks share: the application the screens need,
// a mark in a system-call trace, and a hand that answers every question Yes.

#include "shell/MsgBox1.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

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
inline void Segno(const char *nome) { ::access(nome, F_OK); }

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
