// The walk to the files below the program folder: a folder put in place of a
// link between a caller's look and the act is refused by name, in the writer,
// the appender and the remover alike; a top folder that is a link of the
// technician's is followed once; a pipe is never waited on; a file with a
// second name is never added to.

#include "Guasti.h"
#include "platform/Cammino.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray Leggo(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Scrivo(const QString &file, const QByteArray &dati)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size());
}

QStringList Voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The spy of the walk while a test runs.
struct Spia {
    explicit Spia(std::function<void(const QString &, bool)> s) { Cammino::ImpostoSpia(std::move(s)); }
    ~Spia() { Cammino::ImpostoSpia({}); }
};

// The three ways a file is changed: replaced whole, added to, removed.
bool Atto(const QString &atto, const QString &file, QString *perche)
{
    if (atto == "writer")
        return ScrivoIntero(file, "new", perche);
    if (atto == "appender") {
        ScritturaInCoda f(file);
        const bool ok = f.apro() && f.scrivo("new");
        *perche = f.testoErrore();
        return ok;
    }
    const Cammino::Esito e = Cammino::Tolgo(file);
    *perche = e.testo();
    return e.ok();
}
} // namespace

class TstCammino : public QObject {
    Q_OBJECT
private slots:
    // DATI/Fiat/Punto is a folder when the caller looks; just before the
    // walk opens it, it is exchanged for a link to ../Opel/Astra (by a hook
    // of the walk: at that very step, not by chance). The file of
    // Opel/Astra is never written, added to or removed, and the refusal
    // names the link. A link made after the folder was opened changes
    // nothing either: the act is made in the folder opened.
    void collegamentoTraControlloEAtto_data()
    {
        QTest::addColumn<QString>("atto");
        QTest::addColumn<QString>("quando"); // "before": the folder swapped before it is opened; "after": once opened
        for (const char *atto : {"writer", "appender", "remover"})
            for (const char *quando : {"before", "after"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(atto, quando))) << atto << quando;
    }

    void collegamentoTraControlloEAtto()
    {
        QFETCH(QString, atto);
        QFETCH(QString, quando);
        QTemporaryDir dir;
        const QString radice = dir.path();
        Cammino::ImpostoRadice(radice);
        const QString punto = radice + "/DATI/Fiat/Punto", astra = radice + "/DATI/Opel/Astra";
        Scrivo(punto + "/R1.ACQ", "fiat");
        Scrivo(astra + "/R1.ACQ", "opel");
        QVERIFY(QFileInfo(punto).isDir() && !QFileInfo(punto).isSymLink()); // the caller's look
        bool scambiato = false;
        const auto scambio = [&] {
            QVERIFY(QDir().rename(punto, punto + ".vero"));
            QVERIFY(QFile::link("../Opel/Astra", punto));
            scambiato = true;
        };
        Spia spia([&](const QString &voce, bool) {
            if (scambiato)
                return;
            if (quando == "before" && voce == punto)
                scambio();
            else if (quando == "after" && voce.startsWith(punto + "/"))
                scambio();
        });
        QString perche;
        const bool fatto = Atto(atto, punto + "/R1.ACQ", &perche);
        QVERIFY(scambiato);
        QCOMPARE(Leggo(astra + "/R1.ACQ"), QByteArray("opel"));
        QCOMPARE(Voci(astra), QStringList{"R1.ACQ"});
        if (quando == "before") {
            QVERIFY(!fatto);
            QVERIFY2(perche.startsWith(punto + " is a link"), qPrintable(perche));
            QCOMPARE(Leggo(punto + ".vero/R1.ACQ"), QByteArray("fiat"));
        } else {
            // Done in the very folder opened, now under its other name.
            QVERIFY2(fatto, qPrintable(perche));
            QCOMPARE(Leggo(punto + ".vero/R1.ACQ"),
                     atto == "writer" ? QByteArray("new") : atto == "appender" ? QByteArray("fiatnew") : "<missing>");
        }
        Cammino::ImpostoRadice({});
    }

    // An act's folders kept open (Sessione): a second write into a folder
    // already reached opens no folder again; a folder swapped between the two
    // writes (itself or one above it, for a link or another folder) is not
    // taken, the walk reaches the path again from its top, a link there is
    // refused by name and another folder there gets the file. Whatever was
    // swapped aside is never written to, nor is what a link leads to.
    void sessione_data()
    {
        QTest::addColumn<QString>("scambiata"); // the folder swapped, below the program folder ("" none)
        QTest::addColumn<QString>("con");       // "link": a link to DATI/Opel/Astra; "folder": a new folder
        QTest::newRow("nothing swapped") << "" << "";
        QTest::newRow("the file's folder for a link") << "DATI/Fiat/Punto" << "link";
        QTest::newRow("a folder above for a link") << "DATI/Fiat" << "link";
        QTest::newRow("the file's folder for another") << "DATI/Fiat/Punto" << "folder";
        QTest::newRow("a folder above for another") << "DATI/Fiat" << "folder";
        QTest::newRow("the file's folder removed") << "DATI/Fiat/Punto" << "";
    }

    void sessione()
    {
        QFETCH(QString, scambiata);
        QFETCH(QString, con);
        QTemporaryDir dir;
        const QString radice = dir.path();
        Cammino::ImpostoRadice(radice);
        const QString punto = radice + "/DATI/Fiat/Punto", astra = radice + "/DATI/Opel/Astra";
        Scrivo(astra + "/R2.ACQ", "opel");
        QVERIFY(QDir().mkpath(punto));
        QStringList aperte;
        Spia spia([&](const QString &voce, bool cambia) {
            if (!cambia)
                aperte << voce.mid(radice.size() + 1);
        });
        {
            Cammino::Sessione sessione;
            QString perche;
            QVERIFY2(ScrivoIntero(punto + "/R1.ACQ", "first", &perche), qPrintable(perche));
            QCOMPARE(aperte, QStringList({"DATI/Fiat", "DATI/Fiat/Punto"}));
            aperte.clear();
            const QString s = radice + "/" + scambiata;
            if (!scambiata.isEmpty()) {
                QVERIFY(QDir().rename(s, s + ".aside"));
                if (con == "link")
                    QVERIFY(QFile::link(scambiata == "DATI/Fiat" ? "Opel" : "../../Opel/Astra", s));
                else if (con == "folder")
                    QVERIFY(QDir().mkpath(punto));
            }
            const bool fatto = ScrivoIntero(punto + "/R2.ACQ", "second", &perche);
            if (scambiata.isEmpty()) {
                QVERIFY2(fatto, qPrintable(perche));
                QVERIFY2(aperte.isEmpty(), qPrintable(aperte.join(", ")));
                QCOMPARE(Leggo(punto + "/R2.ACQ"), QByteArray("second"));
            } else if (con == "link") {
                QVERIFY(!fatto);
                QVERIFY2(perche.startsWith(s + " is a link"), qPrintable(perche));
            } else if (con == "folder") {
                QVERIFY2(fatto, qPrintable(perche));
                QCOMPARE(Voci(punto), QStringList{"R2.ACQ"});
                QCOMPARE(Leggo(punto + "/R2.ACQ"), QByteArray("second"));
            } else {
                QVERIFY(!fatto);
            }
            if (!scambiata.isEmpty()) {
                // What was swapped aside keeps the first write alone.
                const QString via = s + ".aside" + punto.mid(s.size());
                QCOMPARE(Voci(via), QStringList{"R1.ACQ"});
                QCOMPARE(Leggo(via + "/R1.ACQ"), QByteArray("first"));
            }
        }
        QCOMPARE(Leggo(astra + "/R2.ACQ"), QByteArray("opel"));
        QCOMPARE(Voci(astra), QStringList{"R2.ACQ"});
        Cammino::ImpostoRadice({});
    }

    // A top that is a link of the technician's (DATI, shared elsewhere),
    // made to lead to another folder between two writes of one act: the
    // second write goes where it leads now, as a walk from the top goes.
    void sessioneCimaAltrove()
    {
        QTemporaryDir dir, prima, dopo;
        const QString radice = dir.path();
        QVERIFY(QDir().mkpath(prima.path() + "/Fiat") && QDir().mkpath(dopo.path() + "/Fiat"));
        QVERIFY(QFile::link(prima.path(), radice + "/DATI"));
        Cammino::ImpostoRadice(radice);
        {
            Cammino::Sessione sessione;
            QString perche;
            QVERIFY2(ScrivoIntero(radice + "/DATI/Fiat/R1.ACQ", "first", &perche), qPrintable(perche));
            QVERIFY(QFile::remove(radice + "/DATI"));
            QVERIFY(QFile::link(dopo.path(), radice + "/DATI"));
            QVERIFY2(ScrivoIntero(radice + "/DATI/Fiat/R2.ACQ", "second", &perche), qPrintable(perche));
        }
        Cammino::ImpostoRadice({});
        QCOMPARE(Voci(prima.path() + "/Fiat"), QStringList{"R1.ACQ"});
        QCOMPARE(Voci(dopo.path() + "/Fiat"), QStringList{"R2.ACQ"});
    }

    // A link anywhere below a top is refused by name; a top folder that is
    // itself a link (a map folder shared with another program folder) is
    // followed, once, and what lies below it is walked as any other.
    void cime_data()
    {
        QTest::addColumn<QString>("collegamento"); // the link made, below the program folder
        QTest::addColumn<QString>("file");         // the file written, below the program folder
        QTest::addColumn<QString>("rifiutato");    // the entry the refusal names ("" written)
        QTest::newRow("MAPPATURE itself a link") << "MAPPATURE" << "MAPPATURE/LPG/Fiat/M1.LVT" << "";
        QTest::newRow("SOFTWARE/FILES19 itself a link") << "SOFTWARE/FILES19" << "SOFTWARE/FILES19/A.S19" << "";
        QTest::newRow("DATI itself a link") << "DATI" << "DATI/Fiat/Punto/R1.ACQ" << "";
        QTest::newRow("a brand folder") << "MAPPATURE/LPG/Fiat" << "MAPPATURE/LPG/Fiat/M1.LVT"
                                        << "MAPPATURE/LPG/Fiat";
        QTest::newRow("a type folder") << "MAPPATURE/LPG" << "MAPPATURE/LPG/Fiat/M1.LVT" << "MAPPATURE/LPG";
        QTest::newRow("a brand of the sheets") << "DATI/Vauxhall" << "DATI/Vauxhall/Astra/R1.ACQ" << "DATI/Vauxhall";
        QTest::newRow("the file") << "VORNTELLAN.INI" << "VORNTELLAN.INI" << "VORNTELLAN.INI";
    }

    void cime()
    {
        QFETCH(QString, collegamento);
        QFETCH(QString, file);
        QFETCH(QString, rifiutato);
        QTemporaryDir dir, altrove;
        const QString radice = dir.path() + "/programma";
        QVERIFY(QDir().mkpath(radice + "/" + QFileInfo(collegamento).path()));
        const QString meta = altrove.path() + "/condivisa";
        QVERIFY(QDir().mkpath(meta + "/Fiat/Punto") && QDir().mkpath(meta + "/Astra") && QDir().mkpath(meta + "/LPG/Fiat"));
        QVERIFY(QDir().mkpath(meta + "/Fiat"));
        QVERIFY(QFile::link(meta, radice + "/" + collegamento));
        Cammino::ImpostoRadice(radice);
        QString perche;
        const bool scritto = ScrivoIntero(radice + "/" + file, "new", &perche);
        Cammino::ImpostoRadice({});
        QCOMPARE(scritto, rifiutato.isEmpty());
        if (!scritto)
            QVERIFY2(perche.startsWith(radice + "/" + rifiutato + " is a link"), qPrintable(perche));
        else
            QCOMPARE(Leggo(radice + "/" + file), QByteArray("new"));
    }

    // A pipe, a device, a socket or a folder at a file's name is refused at
    // once, naming it: reading, writing, adding to and removing alike. None
    // is opened in a way that waits for a peer.
    void nonFile_data()
    {
        QTest::addColumn<QString>("cosa");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
    }

    void nonFile()
    {
        QFETCH(QString, cosa);
        QTemporaryDir dir;
        Cammino::ImpostoRadice(dir.path());
        QString file = dir.path() + "/MAPPATURE/.VORNTELLAN-UNIONE";
        QVERIFY(QDir().mkpath(dir.path() + "/MAPPATURE"));
        if (cosa == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        else if (cosa == "folder")
            QVERIFY(QDir().mkdir(file));
        else
            file = "/dev/null"; // outside the program folder: its folder followed, the device never opened
        Cammino::Esito e;
        Cammino::Leggo(file, &e);
        QVERIFY(!e.ok());
        if (cosa != "device") {
            QVERIFY2(e.testo() == file + " is not a file", qPrintable(e.testo()));
            QCOMPARE(int(Cammino::Tolgo(file).rifiuto), int(Cammino::Rifiuto::NonFile));
            ScritturaInCoda f(file);
            QVERIFY(!f.apro());
            QVERIFY2(f.testoErrore() == file + " is not a file", qPrintable(f.testoErrore()));
            QString perche;
            QVERIFY(!ScrivoIntero(file, "x", &perche));
            QCOMPARE(perche, file + " is not a file");
        }
        // Read through a link by the reader that follows one: still never a device.
        Cammino::Leggo(file, &e, -1, true);
        QCOMPARE(int(e.rifiuto), int(Cammino::Rifiuto::NonFile));
        Cammino::ImpostoRadice({});
        QVERIFY(QFileInfo::exists(file));
    }

    // A file with a second name elsewhere (a hard link) is never added to:
    // what is added would reach the other file too. It is refused by name,
    // and both names keep their bytes.
    void secondoNome()
    {
        QTemporaryDir dir, altrove;
        Cammino::ImpostoRadice(dir.path());
        const QString file = dir.path() + "/DATI/Fiat/Punto/R1.ACQ", altro = altrove.path() + "/ALTRO.TXT";
        Scrivo(altro, "18 bytes elsewhere");
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QCOMPARE(::link(QFile::encodeName(altro).constData(), QFile::encodeName(file).constData()), 0);
        ScritturaInCoda f(file);
        QVERIFY(!f.apro());
        QCOMPARE(int(f.errore()), int(Cammino::Rifiuto::PiuNomi));
        QVERIFY2(f.testoErrore().startsWith(file + " has more than one name"), qPrintable(f.testoErrore()));
        QCOMPARE(Leggo(altro), QByteArray("18 bytes elsewhere"));
        Cammino::ImpostoRadice({});
    }

    // A whole tree goes only as far as the walk reaches it: a link inside
    // goes itself, what it leads to stays; without leave, a read-only file
    // stops it.
    void albero()
    {
        QTemporaryDir dir, altrove;
        Cammino::ImpostoRadice(dir.path());
        const QString cartella = dir.path() + "/SOFTWARE/FILES19/.A.S19.NUOVO";
        Scrivo(cartella + "/sotto/B.S19", "b");
        Scrivo(altrove.path() + "/C.S19", "c");
        QVERIFY(QFile::link(altrove.path(), cartella + "/fuori"));
        Scrivo(cartella + "/R.S19", "r");
        QCOMPARE(::chmod(QFile::encodeName(cartella + "/R.S19").constData(), 0444), 0);
        QCOMPARE(int(Cammino::TolgoAlbero(cartella, false).rifiuto), int(Cammino::Rifiuto::SolaLettura));
        QCOMPARE(Leggo(cartella + "/R.S19"), QByteArray("r"));
        QVERIFY(Cammino::TolgoAlbero(cartella, true).ok());
        QVERIFY(!QFileInfo::exists(cartella));
        QCOMPARE(Leggo(altrove.path() + "/C.S19"), QByteArray("c"));
        Cammino::ImpostoRadice({});
    }

    // A look or a read made to fail (the failure point of the tests) says
    // so, and is never "nothing there", whatever the error, also a "no such
    // file" that a second look does not confirm; a file that is really
    // missing is said missing.
    void guastoNonEAssenza_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("errore");
        for (const auto tipo : {Cammino::Chiamata::Apertura, Cammino::Chiamata::Stato, Cammino::Chiamata::Lettura})
            for (const int errore : {EACCES, EIO, EMFILE, ENOENT})
                QTest::newRow(qPrintable(Guasti::Nome(tipo) + u' ' + Guasti::NomeErrore(errore)))
                    << int(tipo) << errore;
    }

    void guastoNonEAssenza()
    {
        QFETCH(int, tipo);
        QFETCH(int, errore);
        QTemporaryDir dir;
        Cammino::ImpostoRadice(dir.path());
        const QString file = dir.path() + "/MAPPATURE/LPG/OPEL/ASTRA/E1.LVT";
        Scrivo(file, "old");
        const auto kind = Cammino::Chiamata(tipo);
        // Each call of that kind in turn, until a read makes none fail.
        for (qint64 n = 1;; ++n) {
            Guasti g(n, errore, {kind});
            Cammino::Esito e;
            const QByteArray letto = Cammino::Leggo(file, &e);
            if (!g.raggiunto()) {
                QVERIFY2(n > 1, "the read makes no call of that kind");
                QVERIFY(e.ok());
                QCOMPARE(letto, QByteArray("old"));
                break;
            }
            QVERIFY2(e.rifiuto != Cammino::Rifiuto::Manca, qPrintable(QString::number(n) + u' ' + e.testo()));
            QVERIFY2(e.ok() == (letto == "old"), qPrintable(QString::number(n) + u' ' + e.testo()));
        }
        // The status and a folder's listing alike (a look that is told
        // "no such file" looks again, and then sees the file).
        if (kind != Cammino::Chiamata::Lettura) {
            Guasti g(1, errore, {kind});
            struct stat st {};
            Cammino::Esito e;
            const bool visto = Cammino::Stato(file, &st, &e);
            QVERIFY(g.raggiunto());
            QCOMPARE(visto, kind == Cammino::Chiamata::Stato && errore == ENOENT);
            QVERIFY2(visto ? e.ok() && S_ISREG(st.st_mode) : e.rifiuto != Cammino::Rifiuto::Manca && !e.ok(),
                     qPrintable(e.testo()));
        }
        const Cammino::Cartella c = Cammino::AproCartella(QFileInfo(file).path(), nullptr);
        QVERIFY(c.valida());
        {
            Guasti g(1, errore, {kind});
            Cammino::Esito e;
            const QStringList voci = c.voci(nullptr, &e);
            QCOMPARE(g.raggiunto(), kind != Cammino::Chiamata::Stato);
            QCOMPARE(e.ok(), !g.raggiunto());
            QCOMPARE(voci.isEmpty(), g.raggiunto());
        }
        struct stat st {};
        Cammino::Esito e;
        QVERIFY(!Cammino::Stato(dir.path() + "/MAPPATURE/LPG/OPEL/ASTRA/E2.LVT", &st, &e));
        QCOMPARE(int(e.rifiuto), int(Cammino::Rifiuto::Manca));
        QVERIFY(!Cammino::Stato(dir.path() + "/MAPPATURE/LPG/FIAT/PUNTO/E2.LVT", &st, &e));
        QCOMPARE(int(e.rifiuto), int(Cammino::Rifiuto::Manca));
        Cammino::Leggo(dir.path() + "/MAPPATURE/LPG/OPEL/ASTRA/E2.LVT", &e);
        QCOMPARE(int(e.rifiuto), int(Cammino::Rifiuto::Manca));
        Cammino::ImpostoRadice({});
    }

    // A whole-file write with any one of its calls failing leaves the old
    // file or puts the new one, never anything else, and says why when it
    // fails; with no call failing it leaves no scratch file. The counting
    // reaches every call (the last N fails nothing).
    void scritturaConGuasto_data()
    {
        QTest::addColumn<int>("errore");
        for (const int errore : {EACCES, EIO, EMFILE, ENOENT, ENOSPC})
            QTest::newRow(qPrintable(Guasti::NomeErrore(errore))) << errore;
    }

    void scritturaConGuasto()
    {
        QFETCH(int, errore);
        QTemporaryDir dir;
        Cammino::ImpostoRadice(dir.path());
        const QString file = dir.path() + "/DATI/Fiat/Punto/R1.ACQ";
        qint64 n = 1;
        for (;; ++n) {
            Scrivo(file, "old");
            QString perche;
            bool ok = false;
            bool raggiunto = false;
            {
                Guasti g(n, errore);
                ok = ScrivoIntero(file, "new", &perche);
                raggiunto = g.raggiunto();
            }
            const QByteArray ora = Leggo(file);
            QVERIFY2(ora == (ok ? "new" : "old"), qPrintable(QString::number(n) + u' ' + perche));
            QVERIFY2(ok || !perche.isEmpty(), qPrintable(QString::number(n)));
            // A scratch file left by a failed step is the start's to clear.
            QVERIFY2(ScrittureInterrotte(QFileInfo(file).path()).isEmpty() || raggiunto, qPrintable(QString::number(n)));
            CancelloScrittureInterrotte(QFileInfo(file).path());
            if (!raggiunto) {
                QVERIFY(ok);
                break;
            }
        }
        QVERIFY2(n > 5, qPrintable(QString::number(n)));
        Cammino::ImpostoRadice({});
    }
};

QTEST_GUILESS_MAIN(TstCammino)
#include "tst_cammino.moc"
