#pragma once
// The start of another copy of the program (another program folder sharing
// MAPPATURE, DATI or FILES19 with this one), held at the moment it looks at
// an act's note, as a second process stopped there by a debugger: it runs
// in a thread of its own, and the act runs meanwhile in the test's thread.
//
// The start is held when it comes to look at the note (DiarioArchivi's
// hook). The act goes ahead, its
// steps told to passo() from the walk's spy, until it meets the start: its
// first step at the lock file while the held start holds the lock (the act
// would wait there), or its `passiConNota`-th changing step while its note
// is there (it is in the middle of its work). There the start is let go, and
// the act goes on once the start has ended, as a copy waiting for a lock
// goes on once it is free. What the act's own folder holds (its hidden
// entries, whose names begin with a dot, and the files given) is taken just
// before the start goes on and once it has ended (lock files aside: they
// are the locks' own).

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <functional>

class AvvioInAttesa {
public:
    // `nota`: the note's path as the start reaches it; `guardati`: the
    // folders and files whose state is compared (a folder: its hidden entries).
    AvvioInAttesa(const QString &nota, const QStringList &guardati, int passiConNota,
                  std::function<void(QStringList *rifiutati)> avvio);
    ~AvvioInAttesa();
    AvvioInAttesa(const AvvioInAttesa &) = delete;
    AvvioInAttesa &operator=(const AvvioInAttesa &) = delete;

    // Waits until the start is held at the note (false when it ends first or
    // is not held within `entroMs`).
    bool fermo(int entroMs = 20000);
    // The act's steps followed from here on (the walk's spy set to passo()),
    // until fineAtto() or the end of this object.
    void seguoAtto();
    void fineAtto();
    // A step of the act (from the walk's spy, in the test's thread).
    void passo(const QString &voce, bool cambia);
    // Lets the start go and waits for its end.
    bool lascio(int entroMs = 20000);

    // Whether the start held the note's lock while held.
    bool conBlocco() const { return m_conBlocco; }
    // Whether the start was let go while the act ran (from passo()).
    bool lasciatoDuranteAtto() const { return m_duranteAtto; }
    // What the act's folders held when the start went on, and once it ended.
    const QMap<QString, QByteArray> &prima() const { return m_prima; }
    const QMap<QString, QByteArray> &dopo() const { return m_dopo; }
    // What the start named as left alone.
    const QStringList &rifiutati() const { return m_rifiutati; }

    // What the entries hold: each folder's hidden entries but lock files,
    // and each file, with their content.
    static QMap<QString, QByteArray> Stato(const QStringList &guardati);

private:
    void fermoQui(const QString &nota);

    QString m_nota;
    QStringList m_guardati;
    int m_passiConNota;
    int m_passi = 0;
    QThread *m_thread = nullptr;
    QMutex m_mutex;
    QWaitCondition m_cambio;
    bool m_seguo = false;
    bool m_fermo = false, m_via = false, m_finito = false, m_conBlocco = false, m_duranteAtto = false;
    QMap<QString, QByteArray> m_prima, m_dopo;
    QStringList m_rifiutati;
};

// Two program folders sharing one folder, as a workshop sets them up: the
// folder `sotto` of `programma` (MAPPATURE, DATI, SOFTWARE/FILES19) moved
// into `altrove`, and a link to it at its name in `programma` and in
// `altroProgramma`. The shared folder's path; empty when it cannot be made.
QString Condivido(const QString &programma, const QString &sotto, const QString &altrove,
                  const QString &altroProgramma);
