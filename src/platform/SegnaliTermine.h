#pragma once
// The signals that ask a process to end (SIGTERM, SIGHUP, SIGINT) turned into
// a Qt signal on the event loop: the handler only writes the signal's number
// into a socket pair (async-signal-safe), and a socket notifier reads it on the
// next pass of the loop. SIGPIPE is ignored while the object lives, so that a
// write to a connection that went away fails with an error instead of killing
// the process.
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

signals:
    // One of the signals arrived (its number).
    void richiesta(int segnale);

private:
    void leggo();

    QSocketNotifier *m_notificatore = nullptr;
    bool m_attivi = false;
    struct sigaction m_prima[4] = {};
};
