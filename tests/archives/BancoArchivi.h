#pragma once
// What the archive tests share: random bytes, software files, map records
// written and read back, a medium that fills up, and a program folder whose
// archive screens open from the main menu.

#include "../editors/BancoEditori.h"
#include "RecordIn.h"
#include "RigaS19.h"
#include "archives/ArchiviProgramma.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <sys/resource.h>

// `quanti` bytes drawn from a generator with that seed.
inline QByteArray Casuali(int quanti, quint32 seme)
{
    QRandomGenerator g(seme);
    QByteArray r(quanti, '\0');
    for (char &c : r)
        c = char(g.bounded(256));
    return r;
}

// A software file holding `dati` from address C000 on.
inline QByteArray FileS19(const QByteArray &dati)
{
    QByteArray f = "S00F000068656C6C6F202020202000003C\r\n";
    for (int i = 0; i < dati.size(); i += 32)
        f += RigaS1(0xC000 + i, dati.mid(i, 32)) + "\r\n";
    return f + "S9030000FC\r\n";
}

// Every file below a folder as "path relative to it" -> bytes.
inline QMap<QString, QByteArray> Contenuto(const QString &cartella)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        r[QDir(cartella).relativeFilePath(it.filePath())] = f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>";
    }
    return r;
}

// Writes a file whole, making its folders.
inline void ScrivoFile(const QString &nome, const QByteArray &dati)
{
    QDir().mkpath(QFileInfo(nome).path());
    QFile f(nome);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size());
}

// A map record as it goes into a MAPPE table.
struct RecordMappa {
    QVariant tipo, marca, modello, file, nota;
};

// Adds map records to the MAPPE table of <cartella>/<nome>.
inline void ScrivoRecord(const QString &cartella, const QString &nome, const QList<RecordMappa> &record)
{
    Archivio db;
    QVERIFY(AproArchivioMappe(cartella, nome, db));
    Tabella t = db.tabella(SchemaMappe());
    for (const RecordMappa &r : record)
        QVERIFY2(t.Nuovo() && t.Imposta("TipoImpianto", r.tipo) && t.Imposta("Marca", r.marca)
                     && t.Imposta("Modello", r.modello) && t.Imposta("File", r.file) && t.Imposta("NOTE", r.nota)
                     && t.Aggiorna(),
                 qPrintable(t.errore()));
}

// Runs `lavoro` with a spy of steps (set by `imposto`, as ImpostoSpiaSostituzione)
// stopping it at its step `fermata`, as if the program were killed there;
// true when it stopped.
inline bool FermoAlPasso(void (*imposto)(std::function<void()>), int fermata, const std::function<void()> &lavoro)
{
    int passi = 0;
    imposto([&] {
        if (++passi == fermata)
            throw fermata;
    });
    bool fermato = false;
    try {
        lavoro();
    } catch (int) {
        fermato = true;
    }
    imposto({});
    return fermato;
}

// Limits the size of any file the process writes, as a full medium would.
// SIGXFSZ stays as the program set it: a write past the limit kills the
// process unless the program itself has it fail.
class MezzoPieno {
public:
    explicit MezzoPieno(rlim_t byte)
    {
        m_attivo = getrlimit(RLIMIT_FSIZE, &m_prima) == 0;
        rlimit r = m_prima;
        r.rlim_cur = byte;
        m_attivo = m_attivo && setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~MezzoPieno()
    {
        setrlimit(RLIMIT_FSIZE, &m_prima);
    }
    MezzoPieno(const MezzoPieno &) = delete;
    MezzoPieno &operator=(const MezzoPieno &) = delete;
    // True when the limit is in force.
    bool attivo() const { return m_attivo; }

private:
    rlimit m_prima {};
    bool m_attivo = false;
};

// A program folder with the main window, whose screens open from the main menu.
class BancoArchivi : public BancoEditori {
public:
    explicit BancoArchivi(bool porta = false) : BancoEditori(0.25, porta) {}

    // Opens the screen of entry `voce` of the menu's group `gruppo`.
    template <class T> T *apro(int gruppo, int voce)
    {
        MainLambda *m = menu();
        if (!m)
            return nullptr;
        m->SelezionoFunzione(gruppo);
        m->Opzioni_Click(voce);
        auto *s = qobject_cast<T *>(b.app.schermate.attiva());
        if (s) {
            // A message box that closed may have left no window active.
            QApplication::setActiveWindow(s->window());
            (void)QTest::qWaitForWindowActive(s->window());
            b.passoFuoco();
        }
        return s;
    }

    QString testo(const char *sezione, const char *chiave) { return b.app.LeggoTestoLingua(sezione, chiave); }

    // A field typed over as the user does: everything selected and deleted, then the text.
    static void scrivo(QLineEdit *e, const QString &testo)
    {
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, testo);
    }
};
