#pragma once
// A kill simulated at every step that changes a file of a program folder:
// just before each such step (each create, write, rename and removal made by
// the walk, and each archive commit), the whole program folder is copied as
// it stands into a folder of its own: what a program killed at that moment
// leaves on the disk (the files, the archive with its own journal, the
// scratch files; no lock outlives a kill). At each of those steps an act's
// note that is there must have its lock held (see DiarioArchivi): the test
// fails otherwise. The act then goes on to its end,
// whose state is copied too. Each copy is then started as the technician
// starts the program (AvvioSu), and the test looks at what the start made of
// it.

#include <QList>
#include <QString>
#include <QTemporaryDir>

class Arresti {
public:
    explicit Arresti(const QString &cartella);
    ~Arresti();
    Arresti(const Arresti &) = delete;
    Arresti &operator=(const Arresti &) = delete;

    // Stops copying, and copies the end state.
    void fine();
    // The copies, in the order of the steps (the end state last).
    const QList<QString> &copie() const { return m_copie; }

private:
    void copio();

    QString m_cartella;
    QTemporaryDir m_dir;
    QList<QString> m_copie;
    bool m_attivo = true;
};

// Whether someone holds the lock of the file `file` (an act's lock beside its note).
bool BloccoTenuto(const QString &file);

// Copies a folder with everything in it as it stands: files with their
// modes, folders, links as links, pipes as pipes.
bool CopioComeSta(const QString &da, const QString &a);

// The program started over `cartella`, its serial port made one that does
// not exist (its box answered): what the start-up does to the files. The
// walk's program folder is `cartella` afterwards.
bool AvvioSu(const QString &cartella);
