#pragma once
// The signals that ask a process to end (SIGTERM, SIGHUP, SIGINT) turned into
// a Qt signal on the event loop: the handler only writes the signal's number
// into a socket pair (async-signal-safe), and a socket notifier reads it on the
// next pass of the loop. SIGPIPE is ignored while the object lives, so that a
// write to a connection that went away fails with an error instead of killing
// the process.
//
// The object may be made before the application, so that the signals are
// caught from the process's first moment: a signal that comes before an event
// loop runs waits in the socket pair, and the notifier (made with the object
// when the application exists, else by ascolto()) reads it on the first pass
// of the first loop, that of a box shown during the start-up or the program's.
//
// One object at a time; its destruction puts the earlier dispositions back.

#include <QObject>
#include <csignal>

class QSocketNotifier;

// For the whole process, from the program's start on: a write past the file
// size limit (SIGXFSZ, "ulimit -f") fails with EFBIG, which the writer reports
// like any full medium, instead of killing the program in the middle of it.
void ImpostoSegnaliProgramma();

class SegnaliTermine : public QObject {
    Q_OBJECT
public:
    explicit SegnaliTermine(QObject *parent = nullptr);
    ~SegnaliTermine() override;

    // False when the socket pair or a handler could not be set up; the
    // signals then keep their earlier dispositions.
    bool attivi() const { return m_attivi; }

    // Makes the notifier once the application exists (it needs the event
    // loop's dispatcher); nothing when it is there already.
    void ascolto();

    // True once one of the signals arrived while an object holds them, even
    // before any event loop read it: work that runs outside the event loop
    // (the start-up) asks, and stops between its steps.
    static bool arrivato();

signals:
    // One of the signals arrived (its number).
    void richiesta(int segnale);

private:
    void leggo();

    QSocketNotifier *m_notificatore = nullptr;
    bool m_tengo = false; // this object holds the socket pair and the handlers
    bool m_attivi = false;
    struct sigaction m_prima[4] = {};
};
