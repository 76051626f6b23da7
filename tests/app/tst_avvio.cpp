// Start-up: folders, leftovers, map-set files without a record, second copy, port failure,
// settings and language choice.

#include "Arresti.h"
#include "AvvioInAttesa.h"
#include "CartellaProva.h"
#include "Guasti.h"
#include "Istantanea.h"
#include "NotaRipristino.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiarioArchivi.h"
#include "archives/DiscoSoftware.h"
#include "core/Applicazione.h"
#include "app/Avvio.h"
#include "core/Lingua.h"
#include "core/FileCartelle.h"
#include "core/Seriale.h"
#include "core/VORNTellan.h"
#include "link/Collegamento.h"
#include "platform/BloccoFile.h"
#include "platform/Cammino.h"
#include "platform/Colori.h"
#include "platform/ScritturaIntera.h"
#include "platform/SerialControl.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder elsewhere whose one file, "M1.LVT", links may lead to.
struct Altrove {
    QTemporaryDir cartella;
    const QString meta = cartella.filePath("M1.LVT");

    Altrove()
    {
        QFile f(meta);
        if (!f.open(QIODevice::WriteOnly) || f.write("elsewhere") != 9)
            qFatal("cannot write %s", qPrintable(meta));
    }
    // Puts at `file` what `cosa` says: a line of an earlier run ("file"), the
    // same read-only ("read-only"), a link to the file here ("link") or to
    // nothing ("dangling link").
    bool metto(const QString &file, const QString &cosa) const
    {
        if (cosa.endsWith("link"))
            return QFile::link(cosa == "link" ? meta : cartella.filePath("NEW"), file);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write("0287\r\n") != 6)
            return false;
        f.close();
        return cosa == "file" || QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    }
    // Nothing written or made here.
    bool intatto() const
    {
        QFile f(meta);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "elsewhere"
               && QDir(cartella.path()).entryList(QDir::Files) == QStringList{"M1.LVT"};
    }
};
} // namespace

namespace {
// A map-disk restore cut short after its commit: E1's and E2's records hold
// the disk's note, their files the old bytes ("old E1"), the new bytes
// ("new E1") in scratch files beside them (returned), the note in place and
// the act's mark in the archive.
QStringList RipristinoConfermato(const CartellaProva &dir)
{
    const QString astra("MAPPATURE/LPG/Opel/Astra/");
    QDir().mkpath(dir.file(astra));
    QStringList provvisori;
    for (const char *m : {"E1", "E2"}) {
        dir.scrivi(astra + m + ".LVT", QByteArray("old ") + m);
        provvisori << astra + '.' + m + ".LVT.vorntellan-nuovo-a1B2c3D4";
        dir.scrivi(provvisori.last(), QByteArray("new ") + m);
    }
    dir.scrivi("MAPPATURE/.VORNTELLAN-MAPPE",
               R"({"atto":"ripristino","segno":"5e9a","mappe":[)"
               R"({"parti":["LPG","Opel","Astra","E1.LVT"],"chiave":["LPG","Opel","Astra","E1"],)"
               R"("provvisorio":".E1.LVT.vorntellan-nuovo-a1B2c3D4"},)"
               R"({"parti":["LPG","Opel","Astra","E2.LVT"],"chiave":["LPG","Opel","Astra","E2"],)"
               R"("provvisorio":".E2.LVT.vorntellan-nuovo-a1B2c3D4"}]})");
    Archivio db;
    if (!AproArchivioMappeConAtti(dir.file("MAPPATURE"), db))
        return {};
    Tabella t = db.tabella(SchemaMappe());
    for (const char *m : {"E1", "E2"})
        if (!(t.Nuovo() && t.Imposta("TipoImpianto", "LPG") && t.Imposta("Marca", "Opel") && t.Imposta("Modello", "Astra")
              && t.Imposta("File", m) && t.Imposta("NOTE", "disk") && t.Aggiorna()))
            return {};
    return DiarioArchivi::ScrivoSegno(db, "5e9a") ? provvisori : QStringList{};
}
} // namespace

class TestAvvio : public QObject {
    Q_OBJECT

    // Settings that send COM1 to a device that does not exist.
    static QByteArray portaAssente() { return "[PORTE]\r\nCOM1=/nonexistent/vorntellan-tty\r\n"; }

private slots:
    // A note's texts made into JSON by hand read back as the same texts,
    // whatever they hold.
    void testoJson()
    {
        const QStringList testi{"",
                                "M1.LVT",
                                "Citroën C3",
                                "a \"quoted\" name",
                                "back\\slash\\",
                                QString::fromUtf8("tab\tnew\nline\r\x01\x1f end"),
                                QString(1, QChar(0)) + "nul",
                                QString::fromUtf8("\xF0\x9F\x9A\x97 car"),
                                "/ slash and \u007f del"};
        QByteArray json;
        DiarioArchivi::AggiungoLista(json, testi);
        QJsonParseError errore;
        const QJsonDocument d = QJsonDocument::fromJson(json, &errore);
        QCOMPARE(errore.error, QJsonParseError::NoError);
        QCOMPARE(d.array(), QJsonArray::fromStringList(testi));
        QByteArray uno;
        DiarioArchivi::AggiungoTesto(uno, testi[3]);
        QCOMPARE(QJsonDocument::fromJson("[" + uno + "]").array().first().toString(), testi[3]);
    }

    void avvioInCartellaNuova()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        dir.scrivi("MESSAGGI.TXT", "0287\r\n");
        dir.scrivi("MAPPA.TMP", "x");
        dir.scrivi("VTMAPPA.TMP", "x");
        // Stored without their records; folders of a type in other letter case too.
        for (const char *f : {"MAPPATURE/LPG/Fiat/Punto/M1.LVT", "MAPPATURE/lpg/Fiat/Punto/M3.LVT",
                              "MAPPATURE/Cng/Opel/Astra/A1.LVT"}) {
            QVERIFY(QDir().mkpath(QFileInfo(dir.file(f)).path()));
            dir.scrivi(f, "x");
        }

        Applicazione app;
        QString testo, titolo;
        RispondiModale([&](QWidget *w) {
            auto *mb = qobject_cast<QMessageBox *>(w);
            QVERIFY(mb);
            testo = mb->text();
            titolo = mb->windowTitle();
            QCOMPARE(mb->icon(), QMessageBox::Critical);
            PremiPulsanteMessaggio(w);
        });
        QVERIFY(Main(app, dir.percorso() + "/"));

        for (const char *sotto : {"MAPPATURE/LPG", "MAPPATURE/CNG", "SOFTWARE", "DATI"})
            QVERIFY2(QFileInfo(dir.file(sotto)).isDir(), sotto);
        for (const char *f : {"MESSAGGI.TXT", "MAPPA.TMP", "VTMAPPA.TMP"})
            QVERIFY2(!QFile::exists(dir.file(f)), f);
        {
            // The map-set files got their records, with no note and the type in capitals.
            Archivio db;
            QVERIFY2(db.apri(dir.file("MAPPATURE/ARCHMAPPE.MDB"), {&SchemaMappe()}, ModoApertura::SolaLettura),
                     qPrintable(db.errore()));
            Tabella t = db.tabella(SchemaMappe());
            QVERIFY(t.Indice("PER_NOME"));
            QStringList record;
            for (bool ok = t.Primo(); ok; ok = t.Successivo()) {
                record << QStringList{t.Testo("TipoImpianto"), t.Testo("Marca"), t.Testo("Modello"), t.Testo("File")}
                              .join('/');
                QVERIFY(t.Valore("NOTE").isNull());
            }
            QCOMPARE(record, (QStringList{"CNG/Opel/Astra/A1", "LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M3"}));
        }

        // The port could not be opened: the message was shown and the program runs on.
        QCOMPARE(titolo, app.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_2"));
        QCOMPARE(testo, app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_3"));
        QVERIFY(!testo.isEmpty());
        QVERIFY(!app.Comunic().isOpen());

        QCOMPARE(app.PercorsoProgramma, dir.percorso());
        QCOMPARE(app.NomeLingua, QString("ENGLISH"));
        QCOMPARE(app.link.RichiestaInCorso, qint16(-1));
        QVERIFY(app.ecu.CentralinaDaIdentificare);
        QVERIFY(!app.TimeOutReq.isActive());
        QVERIFY(!app.TimeOutDati.isActive());
        QCOMPARE(app.registrazione.IndiceRegistrazione, qint16(-1));
        for (const Campione &c : app.registrazione.Registrazione)
            QCOMPARE(c.Contatore, -1);
        QCOMPARE(app.Canali[2].Nome, app.LeggoTestoLingua("PAR_CANALI", "GIRI.NOME").leftJustified(20));
        QCOMPARE(app.Canali[2].NumByte, quint8(2));
        QCOMPARE(app.Canali[0].Margine, qint16(20));
        QVERIFY(app.finestraPrincipale);
        QVERIFY(app.finestraPrincipale->isVisible());
        QVERIFY(app.chiaviMancanti.isEmpty());
    }

    // What stands at the name of a file the start-up reads, writes or
    // removes (the map folders' merge journal, the software restore's note,
    // the last run's frame log and scratch files) and is no plain file of
    // the program's: never opened in a way that waits, never removed; the
    // start goes on to its main window, and its status line names each one.
    void nonFileAllAvvio_data()
    {
        QTest::addColumn<QString>("voce"); // below the program folder
        QTest::addColumn<QString>("cosa"); // "pipe", "folder"
        QTest::newRow("a pipe at the merge journal") << "MAPPATURE/.VORNTELLAN-UNIONE" << "pipe";
        QTest::newRow("a pipe at the restore's note") << "SOFTWARE/FILES19/.RIPRISTINO" << "pipe";
        QTest::newRow("a pipe at the map sets' note") << "MAPPATURE/.VORNTELLAN-MAPPE" << "pipe";
        QTest::newRow("a pipe at the data sheet's note") << "DATI/.VORNTELLAN-SCHEDA" << "pipe";
        QTest::newRow("a pipe at the frame log") << "MESSAGGI.TXT" << "pipe";
        QTest::newRow("a folder at the merge journal") << "MAPPATURE/.VORNTELLAN-UNIONE" << "folder";
        QTest::newRow("a folder at the map sets' lock") << "MAPPATURE/.VORNTELLAN-MAPPE.lock" << "folder";
        QTest::newRow("a pipe at the data sheet's lock") << "DATI/.VORNTELLAN-SCHEDA.lock" << "pipe";
        QTest::newRow("a folder at the restore's lock") << "SOFTWARE/FILES19/.RIPRISTINO.lock" << "folder";
        QTest::newRow("a pipe at the merge journal's lock") << "MAPPATURE/.VORNTELLAN-UNIONE.lock" << "pipe";
    }
    void nonFileAllAvvio()
    {
        QFETCH(QString, voce);
        QFETCH(QString, cosa);
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        // Two brand folders of one name, so that the merge has work to do.
        dir.scrivi("MAPPATURE/LPG/Fiat/Punto/M1.LVT", "a");
        dir.scrivi("MAPPATURE/LPG/FIAT/Punto/M1.LVT", "b");
        QVERIFY(QDir().mkpath(QFileInfo(dir.file(voce)).path()));
        if (cosa == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(dir.file(voce)).constData(), 0644), 0);
        else
            QVERIFY(QDir().mkpath(dir.file(voce)));
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QVERIFY(app.finestraPrincipale && app.finestraPrincipale->isVisible());
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(dir.file(voce)).constData(), &st), 0);
        QCOMPARE(bool(S_ISFIFO(st.st_mode)), cosa == "pipe");
        if (voce != "MESSAGGI.TXT") {
            const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
            QVERIFY2(riga.contains(voce), qPrintable(riga));
        }
    }

    // Entries of the software archive that bear the restore's scratch names
    // but are not what the restore makes (a folder, a read-only file) are the
    // technician's: the start leaves them, and what is inside, as they are,
    // and names them. A folder at the note's name may hide a note: every
    // scratch file stays with it.
    void restiDelRipristino()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        QVERIFY(QDir().mkpath(dir.file("SOFTWARE/FILES19/.RIPRISTINO"))
                && QDir().mkpath(dir.file("SOFTWARE/FILES19/.A.S19.NUOVO")));
        dir.scrivi("SOFTWARE/FILES19/.RIPRISTINO/keep.txt", "kept");
        dir.scrivi("SOFTWARE/FILES19/.A.S19.NUOVO/B.S19", "kept too");
        dir.scrivi("SOFTWARE/FILES19/.C.S19.NUOVO", "read-only");
        dir.scrivi("SOFTWARE/FILES19/.D.S19.NUOVO", "scratch");
        for (const char *f : {"SOFTWARE/FILES19/.RIPRISTINO/keep.txt", "SOFTWARE/FILES19/.A.S19.NUOVO/B.S19",
                              "SOFTWARE/FILES19/.C.S19.NUOVO"})
            QCOMPARE(::chmod(QFile::encodeName(dir.file(f)).constData(), 0444), 0);
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(dir.leggi("SOFTWARE/FILES19/.RIPRISTINO/keep.txt"), QByteArray("kept"));
        QCOMPARE(dir.leggi("SOFTWARE/FILES19/.A.S19.NUOVO/B.S19"), QByteArray("kept too"));
        QCOMPARE(dir.leggi("SOFTWARE/FILES19/.C.S19.NUOVO"), QByteArray("read-only"));
        QCOMPARE(dir.leggi("SOFTWARE/FILES19/.D.S19.NUOVO"), QByteArray("scratch"));
        const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
        for (const char *n : {".RIPRISTINO", ".A.S19.NUOVO", ".C.S19.NUOVO"})
            QVERIFY2(riga.contains(n), qPrintable(riga));
    }

    // Thirty entries left alone, with names as long as a folder holds: the
    // status strip says what it left alone first, then names every entry on
    // a line of its own, none cut; it grows by a few lines at most and the
    // rest is read by the keys alone (F6 reaches the field, Page Down
    // scrolls it to its last line). Another report puts the strip back to
    // its one line.
    void elencoLungoDeiLasciati()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        QVERIFY(QDir().mkpath(dir.file("SOFTWARE/FILES19")));
        QStringList nomi;
        for (int i = 0; i < 30; ++i) {
            const QString nome = QStringLiteral("SOFTWARE/FILES19/.%1%2.S19.NUOVO")
                                     .arg(i, 2, 10, QLatin1Char('0'))
                                     .arg(QString(230, QLatin1Char('x')));
            dir.scrivi(nome, "read-only");
            QCOMPARE(::chmod(QFile::encodeName(dir.file(nome)).constData(), 0444), 0);
            nomi << nome;
        }
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        VORNTellan *f = app.finestraPrincipale;
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QLabel *stato = f->Segnalazione1();
        const QStringList righe = VORNTellan::TestoIntero(stato).split(u'\n');
        QCOMPARE(righe.size(), 31);
        QCOMPARE(righe.first(), app.LeggoTestoLingua("SEGNALAZIONI", "AVVIO_NON_USATI"));
        for (const QString &nome : std::as_const(nomi)) {
            const auto riga = std::find_if(righe.begin(), righe.end(),
                                           [&](const QString &r) { return r.startsWith(nome + u' '); });
            QVERIFY2(riga != righe.end(), qPrintable(nome));
        }
        // Nothing cut: a name longer than the line wraps inside it.
        QVERIFY(stato->fontMetrics().boundingRect(QRect(0, 0, stato->contentsRect().width(), 100000),
                                                  Qt::TextWordWrap, stato->text()).width()
                <= stato->contentsRect().width());

        // The strip grows by no more than its lines, the label holds the whole
        // text, and the field starts at the top: what was left alone first.
        QAbstractScrollArea *campo = VORNTellan::Campo(stato);
        QVERIFY(campo);
        const int riga = stato->fontMetrics().lineSpacing();
        const int base = Twips::px(495);
        QTRY_VERIFY(f->BoxMessaggi()->height() > base);
        QVERIFY(f->BoxMessaggi()->height() <= base + VORNTellan::RigheIntere * riga);
        QCOMPARE(stato->width(), campo->viewport()->width());
        QVERIFY(stato->height() >= stato->heightForWidth(stato->width()));
        QScrollBar *barra = campo->verticalScrollBar();
        QVERIFY(barra->maximum() > 0);
        QCOMPARE(barra->value(), 0);
        QVERIFY(SalvoIstantanea(f, QStringLiteral("Avvio-lasciati-30")));

        // Keys alone, typed into the window with what they queue run: F6
        // takes them to the field and it keeps them, Page Down scrolls it to
        // its end, F6 gives them back to the menu.
        const auto tasto = [f](Qt::Key k) {
            QTest::keyClick(f->windowHandle(), k);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        };
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QWidget *menu = QApplication::focusWidget();
        QVERIFY(menu && !campo->isAncestorOf(menu));
        QCOMPARE(campo->toolTip(), app.LeggoTestoLingua("VORNTELLAN", "CAMPO_F6"));
        tasto(Qt::Key_F6);
        QVERIFY(campo->hasFocus());
        for (int i = 0; i < 100 && barra->value() < barra->maximum(); ++i)
            tasto(Qt::Key_PageDown);
        QCOMPARE(barra->value(), barra->maximum());
        QVERIFY(campo->hasFocus());
        QVERIFY(SalvoIstantanea(f, QStringLiteral("Avvio-lasciati-30-fine")));
        tasto(Qt::Key_PageUp);
        QVERIFY(barra->value() < barra->maximum());
        tasto(Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), menu);

        // Another report: one line again, and the field takes no focus.
        VORNTellan::MostroAdattato(stato, QStringLiteral("Refused by the ECU"), Qt::ElideRight);
        QTRY_COMPARE(f->BoxMessaggi()->height(), base);
        QCOMPARE(campo->focusPolicy(), Qt::NoFocus);
        QVERIFY(!campo->hasFocus());
        QCOMPARE(stato->text(), QStringLiteral("Refused by the ECU"));
    }

    // A software restore of an update disk killed once its new file and its
    // note were written, before its record was: the start keeps the old file
    // and record, and removes what the restore left beside them.
    void ripristinoSoftwareInterrotto()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        const QString files19 = dir.file("SOFTWARE/FILES19"), temp = dir.file("TEMP");
        QVERIFY(QDir().mkpath(files19) && QDir().mkpath(temp + "/FILES19"));
        dir.scrivi("SOFTWARE/FILES19/ECU1.S19", "old file");
        dir.scrivi("TEMP/FILES19/ECU1.S19", "new file");
        const auto scrivo = [](const QString &cartella, const QString &nome, const QString &versione) {
            Archivio db;
            QVERIFY(AproArchivioSoftware(cartella, nome, db));
            Tabella t = db.tabella(SchemaSoftware());
            QVERIFY(t.Nuovo() && t.Imposta("NomeSW", "ECU1") && t.Imposta("Versione", versione) && t.Aggiorna());
        };
        scrivo(dir.file("SOFTWARE"), "SOFTWARE.MDB", "1.0");
        scrivo(temp, "SOFTRIPR.MDB", "2.0");
        ImpostoSpiaRipristino([&] {
            if (QFileInfo::exists(files19 + "/.RIPRISTINO"))
                throw 0;
        });
        QVERIFY_THROWS_EXCEPTION(int, RipristinoDisco(dir.percorso(), temp, {"ECU1"},
                                                      [](const QString &, const QString &) { return true; },
                                                      [](const QString &, SoftwareRifiutato) {}));
        ImpostoSpiaRipristino({});
        QVERIFY(QDir(files19).entryList(QDir::Files | QDir::Hidden).size() > 1);

        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(QDir(files19).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"ECU1.S19"});
        QCOMPARE(dir.leggi("SOFTWARE/FILES19/ECU1.S19"), QByteArray("old file"));
        Archivio db;
        QVERIFY(db.apri(dir.file("SOFTWARE/SOFTWARE.MDB"), {&SchemaSoftware()}, ModoApertura::SolaLettura));
        Tabella t = db.tabella(SchemaSoftware());
        QVERIFY(t.Indice("PER_NOME") && t.Cerca(Ricerca::Uguale, {"ECU1"}));
        QCOMPARE(t.Testo("Versione"), QString("1.0"));
    }

    // A note the start cannot use (cut short, or larger than any the program
    // writes) beside scratch files it may name: the start touches neither.
    // The map archive's case: a restore killed past its commit, its E1 with
    // its new record, its old bytes, and its new bytes in a scratch file
    // beside it. The note and every scratch file stay, named in one line;
    // E1 keeps both its files.
    void notaInutileEProvvisori_data()
    {
        QTest::addColumn<QString>("nota");         // below the program folder
        QTest::addColumn<QByteArray>("testo");     // its content; empty: a file larger than any note
        QTest::addColumn<QStringList>("provvisori"); // scratch files beside it
        const QByteArray ripristino =
            R"({"atto":"ripristino","segno":"0f0f","mappe":[{"parti":["LPG","Fiat","Punto","E1.LVT"],)"
            R"("chiave":["LPG","Fiat","Punto","E1"],"provvisorio":".E1.LVT.vorntellan-nuovo-a1B2c3D4"}]})";
        const QStringList mappe{"MAPPATURE/LPG/Fiat/Punto/.E1.LVT.vorntellan-nuovo-a1B2c3D4",
                                "MAPPATURE/CNG/Opel/Astra/.A1.LVT.vorntellan-nuovo-Zz9Yy8Xx"};
        QTest::newRow("map sets' note cut short") << "MAPPATURE/.VORNTELLAN-MAPPE"
                                                  << ripristino.left(ripristino.size() / 2) << mappe;
        QTest::newRow("map sets' note too large") << "MAPPATURE/.VORNTELLAN-MAPPE" << QByteArray() << mappe;
        QTest::newRow("data sheet's note cut short")
            << "DATI/.VORNTELLAN-SCHEDA" << QByteArray("{\"chiave\":[\"Fiat\",\"Punto\",\"R1\"],\"registro\":\"Fi")
            << QStringList{"DATI/.ARCHDATI.MDB.vorntellan-nuovo-a1B2c3D4", "DATI/..VORNTELLAN-SCHEDA.vorntellan-nuovo-00000000"};
    }

    void notaInutileEProvvisori()
    {
        QFETCH(QString, nota);
        QFETCH(QByteArray, testo);
        QFETCH(QStringList, provvisori);
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        for (const QString &f : provvisori) {
            QVERIFY(QDir().mkpath(QFileInfo(dir.file(f)).path()));
            dir.scrivi(f, f.toUtf8());
        }
        QVERIFY(QDir().mkpath(QFileInfo(dir.file(nota)).path()));
        if (testo.isEmpty()) {
            // A sparse file: one byte past the largest note, quickly made.
            QFile f(dir.file(nota));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(DiarioArchivi::kMassimoNotaMappe + 1));
        } else {
            dir.scrivi(nota, testo);
        }
        if (nota.startsWith("MAPPATURE/")) {
            QVERIFY(QDir().mkpath(dir.file("MAPPATURE/LPG/Fiat/Punto")));
            dir.scrivi("MAPPATURE/LPG/Fiat/Punto/E1.LVT", "old bytes");
            Archivio db;
            QVERIFY(AproArchivioMappeConAtti(dir.file("MAPPATURE"), db));
            Tabella t = db.tabella(SchemaMappe());
            QVERIFY(t.Nuovo() && t.Imposta("TipoImpianto", "LPG") && t.Imposta("Marca", "Fiat")
                    && t.Imposta("Modello", "Punto") && t.Imposta("File", "E1") && t.Imposta("NOTE", "new")
                    && t.Aggiorna());
            QVERIFY(DiarioArchivi::ScrivoSegno(db, "0f0f"));
        }
        const qint64 dimensione = QFileInfo(dir.file(nota)).size();
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        for (const QString &f : provvisori)
            QCOMPARE(dir.leggi(f), f.toUtf8());
        QCOMPARE(QFileInfo(dir.file(nota)).size(), dimensione);
        if (nota.startsWith("MAPPATURE/"))
            QCOMPARE(dir.leggi("MAPPATURE/LPG/Fiat/Punto/E1.LVT"), QByteArray("old bytes"));
        // One line names the note and its scratch files; no other names them.
        const QStringList righe = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1()).split(u'\n');
        const auto nominano = [&](const QString &nome) {
            return std::count_if(righe.cbegin(), righe.cend(), [&](const QString &r) { return r.contains(nome); });
        };
        const auto riga = std::find_if(righe.cbegin(), righe.cend(), [&](const QString &r) { return r.startsWith(nota); });
        QVERIFY2(riga != righe.cend(), qPrintable(righe.join(u'\n')));
        QCOMPARE(nominano(QFileInfo(nota).fileName() + ' '), 1);
        for (const QString &f : provvisori) {
            QVERIFY2(riga->contains(f), qPrintable(*riga));
            QCOMPARE(nominano(QFileInfo(f).fileName()), 1);
        }
        QVERIFY(riga->startsWith(app.LeggoTestoLingua("MOTIVI", "NOTA_ESTRANEA_PROVVISORI").section("%2", 0, 0).arg(nota)));
        QVERIFY(QTest::qWaitForWindowExposed(app.finestraPrincipale));
        QVERIFY(SalvoIstantanea(app.finestraPrincipale, QStringLiteral("Avvio-nota-inutile-%1").arg(QTest::currentDataTag())));
    }

    // A restore's scratch name that holds no file (a folder, a pipe, a link
    // to a file elsewhere) is never put in a map's place, whether the
    // restore was committed or not: it stays, named by its own name, and its
    // map keeps what it had (N1: nothing). A plain scratch file beside it is
    // put in place once the restore's mark is in the archive (committed),
    // and goes otherwise.
    void provvisorioNonFile_data()
    {
        QTest::addColumn<QString>("cosa");
        QTest::addColumn<bool>("confermato");
        for (const char *cosa : {"folder", "pipe", "link"}) {
            QTest::addRow("%s, committed", cosa) << QString(cosa) << true;
            QTest::addRow("%s, not committed", cosa) << QString(cosa) << false;
        }
    }

    void provvisorioNonFile()
    {
        QFETCH(QString, cosa);
        QFETCH(bool, confermato);
        CartellaProva dir;
        QTemporaryDir altrove;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        const QString punto("MAPPATURE/LPG/Fiat/Punto/");
        QVERIFY(QDir().mkpath(dir.file(punto)));
        dir.scrivi(punto + "E1.LVT", "old bytes");
        dir.scrivi(punto + ".E1.LVT.vorntellan-nuovo-a1B2c3D4", "new bytes");
        const QString n1 = dir.file(punto + ".N1.LVT.vorntellan-nuovo-b1B2c3D4");
        const QString fuori = altrove.filePath("N1.LVT");
        {
            QFile f(fuori);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("elsewhere") == 9);
        }
        if (cosa == "folder")
            QVERIFY(QDir().mkdir(n1));
        else if (cosa == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(n1).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(fuori, n1));
        dir.scrivi("MAPPATURE/.VORNTELLAN-MAPPE",
                   R"({"atto":"ripristino","segno":"5e9a","mappe":[)"
                   R"({"parti":["LPG","Fiat","Punto","E1.LVT"],"chiave":["LPG","Fiat","Punto","E1"],)"
                   R"("provvisorio":".E1.LVT.vorntellan-nuovo-a1B2c3D4"},)"
                   R"({"parti":["LPG","Fiat","Punto","N1.LVT"],"chiave":["LPG","Fiat","Punto","N1"],)"
                   R"("provvisorio":".N1.LVT.vorntellan-nuovo-b1B2c3D4"}]})");
        {
            Archivio db;
            QVERIFY(AproArchivioMappeConAtti(dir.file("MAPPATURE"), db));
            Tabella t = db.tabella(SchemaMappe());
            for (const char *m : {"E1", "N1"})
                QVERIFY(t.Nuovo() && t.Imposta("TipoImpianto", "LPG") && t.Imposta("Marca", "Fiat")
                        && t.Imposta("Modello", "Punto") && t.Imposta("File", m) && t.Imposta("NOTE", "disk")
                        && t.Aggiorna());
            if (confermato)
                QVERIFY(DiarioArchivi::ScrivoSegno(db, "5e9a"));
        }
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(dir.leggi(punto + "E1.LVT"), QByteArray(confermato ? "new bytes" : "old bytes"));
        QVERIFY(!QFileInfo::exists(dir.file(punto + ".E1.LVT.vorntellan-nuovo-a1B2c3D4")));
        const QFileInfo nuova(dir.file(punto + "N1.LVT"));
        QVERIFY(!nuova.exists() && !nuova.isSymLink());
        const QFileInfo resta(n1);
        QCOMPARE(resta.isSymLink(), cosa == "link");
        QCOMPARE(resta.isDir(), cosa == "folder");
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(n1).constData(), &st), 0);
        QCOMPARE(S_ISFIFO(st.st_mode), cosa == "pipe");
        QCOMPARE(QFile(fuori).size(), 9);
        const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
        QVERIFY2(riga.contains(punto + ".N1.LVT.vorntellan-nuovo-b1B2c3D4"), qPrintable(riga));
        QVERIFY2(!riga.contains("E1.LVT"), qPrintable(riga));
        // Done: the note and the mark went.
        QVERIFY(!QFileInfo::exists(dir.file("MAPPATURE/.VORNTELLAN-MAPPE")));
        Archivio db;
        QVERIFY(AproArchivioMappeConAtti(dir.file("MAPPATURE"), db));
        QVERIFY(!DiarioArchivi::SegnoPresente(db, "5e9a"));
    }

    // A restore cut short after its commit (E1's and E2's records hold the
    // disk's note, their files the old bytes, the new bytes in scratch files
    // beside them, the note in place), or a data sheet's save cut short after
    // its sheet was stored (the old recording still there). One start cannot
    // look at one thing (made to fail through the failure point of the file
    // calls, at that very entry): the map folder, the note, a scratch entry.
    // Nothing changes: the note, the mark and every scratch file stay, the
    // maps keep their old bytes, and the start names the reason first. A
    // later start that can look finishes the act.
    void ripresaSenzaVista_data()
    {
        QTest::addColumn<QString>("voce");  // where the failure is armed (the walk's step at that entry)
        QTest::addColumn<int>("tipo");      // the kind of call that fails next
        QTest::addColumn<int>("errore");
        const QString astra("MAPPATURE/LPG/Opel/Astra");
        const auto riga = [](const char *nome, const QString &voce, Cammino::Chiamata tipo, int errore) {
            QTest::newRow(nome) << voce << int(tipo) << errore;
        };
        riga("map folder not readable", astra, Cammino::Chiamata::Apertura, EACCES);
        riga("map folder, no descriptor left", astra, Cammino::Chiamata::Apertura, EMFILE);
        riga("scratch entry, I-O error", astra, Cammino::Chiamata::Stato, EIO);
        riga("map sets' note not readable", "MAPPATURE/.VORNTELLAN-MAPPE", Cammino::Chiamata::Apertura, EACCES);
        riga("map sets' note, I-O error", "MAPPATURE/.VORNTELLAN-MAPPE", Cammino::Chiamata::Lettura, EIO);
        riga("map sets' note, told missing once", "MAPPATURE/.VORNTELLAN-MAPPE", Cammino::Chiamata::Stato, ENOENT);
        riga("data sheet's note not readable", "DATI/.VORNTELLAN-SCHEDA", Cammino::Chiamata::Apertura, EACCES);
        riga("data sheet's note, I-O error", "DATI/.VORNTELLAN-SCHEDA", Cammino::Chiamata::Lettura, EIO);
    }

    void ripresaSenzaVista()
    {
        QFETCH(QString, voce);
        QFETCH(int, tipo);
        QFETCH(int, errore);
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente() + "[MEMORIZZAZIONE]\r\nFileMemor=DATI/Opel/Astra/A1.ACQ\r\n");
        const QString astra("MAPPATURE/LPG/Opel/Astra/");
        const QStringList provvisori = RipristinoConfermato(dir);
        QCOMPARE(provvisori.size(), 2);
        // The data sheet R1 stored with its new note; its old recording still there.
        QVERIFY(QDir().mkpath(dir.file("DATI/Fiat/Punto")));
        dir.scrivi("DATI/Fiat/Punto/R1.ACQ", "old recording");
        dir.scrivi("DATI/.ARCHDATI.MDB.vorntellan-nuovo-c1B2c3D4", "scratch");
        {
            Archivio db;
            QVERIFY(AproArchivioDati(dir.file("DATI"), "ARCHDATI.MDB", db));
            Tabella t = db.tabella(SchemaDati());
            QVERIFY(t.Nuovo() && t.Imposta("MARCA", "Fiat") && t.Imposta("MODELLO", "Punto") && t.Imposta("FILE", "R1")
                    && t.Imposta("NOTE", "new note") && t.Aggiorna());
        }
        dir.scrivi("DATI/.VORNTELLAN-SCHEDA", R"({"chiave":["Fiat","Punto","R1"],"registro":"Fiat/Punto/R1.ACQ",)"
                                              R"("nota":"new note","prima":true,"notaPrima":"old note"})");
        const bool mappe = voce.startsWith("MAPPATURE/");
        {
            Applicazione app;
            {
                // Armed once, at the first step of the walk at that entry.
                Guasti g;
                bool armato = false;
                const QString dove = dir.file(voce);
                Cammino::ImpostoSpia([&](const QString &v, bool) {
                    if (!armato && v == dove) {
                        armato = true;
                        g.armo(1, errore, {Cammino::Chiamata(tipo)});
                    }
                });
                RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
                const bool avviato = Main(app, dir.percorso());
                Cammino::ImpostoSpia({});
                QVERIFY(avviato);
                QVERIFY(armato && g.raggiunto());
            }
            const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
            QVERIFY2(riga.contains(voce), qPrintable(riga));
            if (mappe) {
                // E1 as it was; E2 as it was, or already finished (the act was
                // committed: a map put in place is part of its end).
                QCOMPARE(dir.leggi(astra + "E1.LVT"), QByteArray("old E1"));
                QVERIFY(QFileInfo::exists(dir.file(provvisori[0])));
                const QByteArray e2 = dir.leggi(astra + "E2.LVT");
                QVERIFY2(e2 == (QFileInfo::exists(dir.file(provvisori[1])) ? "old E2" : "new E2"), e2.constData());
                if (voce.endsWith("VORNTELLAN-MAPPE"))
                    QCOMPARE(e2, QByteArray("old E2"));
                QVERIFY(QFileInfo::exists(dir.file("MAPPATURE/.VORNTELLAN-MAPPE")));
                Archivio db;
                QVERIFY(AproArchivioMappeConAtti(dir.file("MAPPATURE"), db));
                QVERIFY(DiarioArchivi::SegnoPresente(db, "5e9a"));
                // The scratch files are named with the note that stays.
                if (voce.endsWith("VORNTELLAN-MAPPE"))
                    for (const QString &p : provvisori)
                        QVERIFY2(riga.contains(p), qPrintable(riga));
            } else {
                QCOMPARE(dir.leggi("DATI/Fiat/Punto/R1.ACQ"), QByteArray("old recording"));
                QCOMPARE(dir.leggi("DATI/.ARCHDATI.MDB.vorntellan-nuovo-c1B2c3D4"), QByteArray("scratch"));
                QVERIFY(QFileInfo::exists(dir.file("DATI/.VORNTELLAN-SCHEDA")));
                QVERIFY2(riga.contains("DATI/.ARCHDATI.MDB.vorntellan-nuovo-c1B2c3D4"), qPrintable(riga));
            }
            QVERIFY(QTest::qWaitForWindowExposed(app.finestraPrincipale));
            QVERIFY(SalvoIstantanea(app.finestraPrincipale, QStringLiteral("Avvio-senza-vista-%1").arg(QTest::currentDataTag())));
        }
        // A start that can look finishes both acts.
        QVERIFY(AvvioSu(dir.percorso()));
        for (const char *m : {"E1", "E2"})
            QCOMPARE(dir.leggi(astra + m + ".LVT"), QByteArray("new ") + m);
        for (const QString &p : provvisori + QStringList{"MAPPATURE/.VORNTELLAN-MAPPE", "DATI/.VORNTELLAN-SCHEDA",
                                                         "DATI/Fiat/Punto/R1.ACQ",
                                                         "DATI/.ARCHDATI.MDB.vorntellan-nuovo-c1B2c3D4"})
            QVERIFY2(!QFileInfo::exists(dir.file(p)), qPrintable(p));
    }

    // Something that is no plain file at a note's name (a pipe, a folder, a
    // link to a note elsewhere) may stand for a note the start cannot see:
    // the scratch files of its folder stay, named with it, the reason first;
    // once it is gone, the next start clears them.
    void nonFileAllaNota_data()
    {
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("provvisorio");
        QTest::addColumn<QString>("cosa");
        for (const char *cosa : {"pipe", "folder", "link"}) {
            QTest::addRow("map sets' note, %s", cosa)
                << "MAPPATURE/.VORNTELLAN-MAPPE" << "MAPPATURE/LPG/Fiat/Punto/.M1.LVT.vorntellan-nuovo-a1B2c3D4" << cosa;
            QTest::addRow("data sheet's note, %s", cosa)
                << "DATI/.VORNTELLAN-SCHEDA" << "DATI/.ARCHDATI.MDB.vorntellan-nuovo-a1B2c3D4" << cosa;
        }
    }

    void nonFileAllaNota()
    {
        QFETCH(QString, nota);
        QFETCH(QString, provvisorio);
        QFETCH(QString, cosa);
        CartellaProva dir;
        QTemporaryDir altrove;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        QVERIFY(QDir().mkpath(QFileInfo(dir.file(provvisorio)).path()));
        dir.scrivi(provvisorio, "new bytes");
        QVERIFY(QDir().mkpath(QFileInfo(dir.file(nota)).path()));
        if (cosa == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(dir.file(nota)).constData(), 0644), 0);
        else if (cosa == "folder")
            QVERIFY(QDir().mkpath(dir.file(nota)));
        else
            QVERIFY(QFile::link(altrove.filePath("NOTA"), dir.file(nota)));
        {
            Applicazione app;
            RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
            QVERIFY(Main(app, dir.percorso()));
            QCOMPARE(dir.leggi(provvisorio), QByteArray("new bytes"));
            const QStringList righe = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1()).split(u'\n');
            const auto riga =
                std::find_if(righe.cbegin(), righe.cend(), [&](const QString &r) { return r.startsWith(nota); });
            QVERIFY2(riga != righe.cend(), qPrintable(righe.join(u'\n')));
            QVERIFY2(riga->contains(provvisorio), qPrintable(*riga));
            QVERIFY(QTest::qWaitForWindowExposed(app.finestraPrincipale));
            QVERIFY(SalvoIstantanea(app.finestraPrincipale,
                                    QStringLiteral("Avvio-non-file-alla-nota-%1").arg(QTest::currentDataTag())));
        }
        // Once the entry has gone, the next start clears the scratch file.
        if (cosa == "folder")
            QVERIFY(QDir(dir.file(nota)).removeRecursively());
        else
            QVERIFY(QFile::remove(dir.file(nota)));
        QVERIFY(AvvioSu(dir.percorso()));
        QVERIFY(!QFileInfo::exists(dir.file(provvisorio)));
    }

    // A committed restore whose scratch file of E1 has a second name (a
    // hard link elsewhere in the program folder): it is never put in E1's
    // place, and the act stays unfinished (its note and mark, E1's scratch
    // file and old bytes), named; E2 gets its new bytes. Once the second
    // name is gone, the next start puts E1 in place and ends the act.
    void provvisorioConDueNomi()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        const QString astra("MAPPATURE/LPG/Opel/Astra/");
        QCOMPARE(RipristinoConfermato(dir).size(), 2);
        const QString e1 = astra + ".E1.LVT.vorntellan-nuovo-a1B2c3D4";
        QCOMPARE(::link(QFile::encodeName(dir.file(e1)).constData(), QFile::encodeName(dir.file("ALTRO.TXT")).constData()), 0);
        {
            Applicazione app;
            RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
            QVERIFY(Main(app, dir.percorso()));
            QCOMPARE(dir.leggi(astra + "E1.LVT"), QByteArray("old E1"));
            QCOMPARE(dir.leggi(astra + "E2.LVT"), QByteArray("new E2"));
            QCOMPARE(dir.leggi(e1), QByteArray("new E1"));
            QCOMPARE(dir.leggi("ALTRO.TXT"), QByteArray("new E1"));
            QVERIFY(QFileInfo::exists(dir.file("MAPPATURE/.VORNTELLAN-MAPPE")));
            const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
            QVERIFY2(riga.contains(e1 + app.LeggoTestoLingua("MOTIVI", "PIU_NOMI_NON_MESSO").section("%1", 1)),
                     qPrintable(riga));
            QVERIFY2(riga.contains(app.LeggoTestoLingua("MOTIVI", "NOTA_NON_FINITA").arg("MAPPATURE/.VORNTELLAN-MAPPE")),
                     qPrintable(riga));
            QVERIFY(QTest::qWaitForWindowExposed(app.finestraPrincipale));
            QVERIFY(SalvoIstantanea(app.finestraPrincipale, QStringLiteral("Avvio-provvisorio-con-due-nomi")));
        }
        QVERIFY(QFile::remove(dir.file("ALTRO.TXT")));
        QVERIFY(AvvioSu(dir.percorso()));
        QCOMPARE(dir.leggi(astra + "E1.LVT"), QByteArray("new E1"));
        QVERIFY(!QFileInfo::exists(dir.file(e1)));
        QVERIFY(!QFileInfo::exists(dir.file("MAPPATURE/.VORNTELLAN-MAPPE")));
        Archivio db;
        QVERIFY(AproArchivioMappeConAtti(dir.file("MAPPATURE"), db));
        QVERIFY(!DiarioArchivi::SegnoPresente(db, "5e9a"));
    }

    // A restore note of an earlier version (no mark: each map noted with its
    // new note) is still finished map by map: E1, whose record holds the
    // noted note, gets its new bytes; E2, whose record does not, keeps its old.
    void notaRipristinoSenzaSegno()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        const QString punto("MAPPATURE/LPG/Fiat/Punto/");
        QVERIFY(QDir().mkpath(dir.file(punto)));
        for (const char *m : {"E1", "E2"}) {
            dir.scrivi(punto + m + ".LVT", "old bytes");
            dir.scrivi(punto + "." + m + ".LVT.vorntellan-nuovo-a1B2c3D4", "new bytes");
        }
        dir.scrivi("MAPPATURE/.VORNTELLAN-MAPPE",
                   R"({"atto":"ripristino","mappe":[)"
                   R"({"parti":["LPG","Fiat","Punto","E1.LVT"],"chiave":["LPG","Fiat","Punto","E1"],"nota":"disk",)"
                   R"("provvisorio":".E1.LVT.vorntellan-nuovo-a1B2c3D4"},)"
                   R"({"parti":["LPG","Fiat","Punto","E2.LVT"],"chiave":["LPG","Fiat","Punto","E2"],"nota":"disk",)"
                   R"("provvisorio":".E2.LVT.vorntellan-nuovo-a1B2c3D4"}]})");
        {
            Archivio db;
            QVERIFY(AproArchivioMappe(dir.file("MAPPATURE"), "ARCHMAPPE.MDB", db));
            Tabella t = db.tabella(SchemaMappe());
            for (const auto &[m, nota] : {std::pair{"E1", "disk"}, std::pair{"E2", "archive"}})
                QVERIFY(t.Nuovo() && t.Imposta("TipoImpianto", "LPG") && t.Imposta("Marca", "Fiat")
                        && t.Imposta("Modello", "Punto") && t.Imposta("File", m) && t.Imposta("NOTE", nota)
                        && t.Aggiorna());
        }
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(dir.leggi(punto + "E1.LVT"), QByteArray("new bytes"));
        QCOMPARE(dir.leggi(punto + "E2.LVT"), QByteArray("old bytes"));
        QCOMPARE(QDir(dir.file(punto)).entryList(QDir::Files | QDir::Hidden), QStringList({"E1.LVT", "E2.LVT"}));
        QVERIFY(!QFileInfo::exists(dir.file("MAPPATURE/.VORNTELLAN-MAPPE")));
    }

    // A restore note of the largest update disk the program makes: 100,000
    // maps with names as long as the archive takes. The start reads it and
    // undoes the restore (no mark in the archive): the note goes, nothing
    // is named. Its time and memory are measured in bench_avvio_mappe.
    void notaGrande()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        QVERIFY(QDir().mkpath(dir.file("MAPPATURE")));
        const QByteArray nota = NotaRipristinoDiProva(100000);
        QVERIFY(nota.size() <= DiarioArchivi::kMassimoNotaMappe);
        dir.scrivi("MAPPATURE/.VORNTELLAN-MAPPE", nota);
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QVERIFY(!QFileInfo::exists(dir.file("MAPPATURE/.VORNTELLAN-MAPPE")));
        const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
        QVERIFY2(!riga.contains("VORNTELLAN-MAPPE"), qPrintable(riga));
    }

    // A note whose act another copy of the program is making at that moment
    // (the folder shared with another program folder): that copy holds the
    // lock beside the note. A start then leaves the note and every file it
    // names alone, and says nothing of them; once the act is over (the lock
    // free, as a kill leaves it), the next start finishes it.
    void notaDiUnAltraCopia_data()
    {
        QTest::addColumn<QString>("nota");        // below the program folder
        QTest::addColumn<QByteArray>("testo");    // its content
        QTest::addColumn<QStringList>("altri");   // files of the act beside it, which a start would take
        const QString punto("MAPPATURE/LPG/Fiat/Punto/");
        QTest::newRow("map set save")
            << "MAPPATURE/.VORNTELLAN-MAPPE"
            << QByteArray(R"({"atto":"salvo","parti":["LPG","Fiat","Punto","M1.LVT"],"chiave":["LPG","Fiat","Punto","M1"],)"
                          R"("nota":"new","provvisorio":".M1.LVT.vorntellan-nuovo-a1B2c3D4"})")
            << QStringList{punto + ".M1.LVT.vorntellan-nuovo-a1B2c3D4"};
        QTest::newRow("map set deletion")
            << "MAPPATURE/.VORNTELLAN-MAPPE"
            << QByteArray(R"({"atto":"cancello","mappe":[{"parti":["LPG","Fiat","Punto","M1.LVT"],)"
                          R"("chiave":["LPG","Fiat","Punto","M1"],"nota":null}]})")
            << QStringList{punto + "M1.LVT"};
        QTest::newRow("data sheet save")
            << "DATI/.VORNTELLAN-SCHEDA"
            << QByteArray(R"({"chiave":["Fiat","Punto","R1"],"registro":"Fiat/Punto/R1.ACQ","nota":"new",)"
                          R"("prima":false,"notaPrima":null})")
            << QStringList{"DATI/Fiat/Punto/R1.ACQ"};
        QTest::newRow("merge journal") << "MAPPATURE/.VORNTELLAN-UNIONE"
                                       << rigaDiario("lpg/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/M1-2.LVT")
                                       << QStringList{punto + "M1-2.LVT"};
        QTest::newRow("software restore")
            << "SOFTWARE/FILES19/.RIPRISTINO" << QByteArray(R"({"nome":"ECU1","file":true,"versione":"2","note":null})")
            << QStringList{"SOFTWARE/FILES19/.ECU1.S19.NUOVO", "SOFTWARE/FILES19/.ECU1.S19.VECCHIO"};
    }

    void notaDiUnAltraCopia()
    {
        QFETCH(QString, nota);
        QFETCH(QByteArray, testo);
        QFETCH(QStringList, altri);
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        for (const QString &f : altri + QStringList{nota}) {
            QVERIFY(QDir().mkpath(QFileInfo(dir.file(f)).path()));
            dir.scrivi(f, f == nota ? testo : f.toUtf8());
        }
        const auto intatti = [&] {
            for (const QString &f : altri)
                if (dir.leggi(f) != f.toUtf8())
                    return false;
            return dir.leggi(nota) == testo;
        };
        {
            BloccoFile altraCopia(dir.file(nota + ".lock"));
            QCOMPARE(altraCopia.provo(), BloccoFile::Stato::Preso);
            // The other copy's scratch file is held by its writer too.
            std::unique_ptr<BloccoFile> scrittore;
            if (altri.first().contains(".vorntellan-nuovo-")) {
                scrittore = std::make_unique<BloccoFile>(dir.file(altri.first()), false);
                QCOMPARE(scrittore->provo(), BloccoFile::Stato::Preso);
            }
            Applicazione app;
            RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
            QVERIFY(Main(app, dir.percorso()));
            QVERIFY(intatti());
            const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
            QVERIFY2(!riga.contains(QFileInfo(nota).fileName()), qPrintable(riga));
        }
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QVERIFY(!QFileInfo::exists(dir.file(nota)));
        QVERIFY(!QFileInfo::exists(dir.file(nota + ".lock")));
        QVERIFY(!intatti());
    }

    // A start takes each note's lock before it looks at the note, and lets
    // it go with its file once done: nothing at the notes' names, lock files
    // a kill left (of any content), or folders shared with another program
    // folder through links, no lock file is left behind in MAPPATURE, DATI or
    // SOFTWARE/FILES19, and nothing is named.
    void nessunBloccoLasciato_data()
    {
        QTest::addColumn<QStringList>("prima"); // files there before the start
        QTest::addColumn<bool>("condivise");    // the three folders shared with another program folder
        const QStringList blocchi{"MAPPATURE/.VORNTELLAN-MAPPE.lock", "MAPPATURE/.VORNTELLAN-UNIONE.lock",
                                  "DATI/.VORNTELLAN-SCHEDA.lock", "SOFTWARE/FILES19/.RIPRISTINO.lock"};
        QTest::newRow("nothing to finish") << QStringList{"SOFTWARE/FILES19/E1.S19"} << false;
        QTest::newRow("lock files a kill left") << blocchi << false;
        QTest::newRow("folders shared") << QStringList{"SOFTWARE/FILES19/E1.S19"} << true;
        QTest::newRow("folders shared, lock files a kill left") << blocchi << true;
    }

    void nessunBloccoLasciato()
    {
        QFETCH(QStringList, prima);
        QFETCH(bool, condivise);
        CartellaProva dir, altra;
        QTemporaryDir altrove;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        const QStringList cartelle{"MAPPATURE", "DATI", "SOFTWARE/FILES19"};
        for (const QString &c : cartelle) {
            QVERIFY(QDir().mkpath(dir.file(c)));
            if (condivise)
                QVERIFY(!Condivido(dir.percorso(), c, altrove.path(), altra.percorso()).isEmpty());
        }
        for (const QString &f : prima)
            dir.scrivi(f, "4242\n");
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        for (const QString &c : cartelle) {
            const QStringList blocchi = QDir(dir.file(c)).entryList({"*.lock"}, QDir::Hidden | QDir::AllEntries | QDir::System);
            QVERIFY2(blocchi.isEmpty(), qPrintable(c + ": " + blocchi.join(", ")));
        }
        const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
        QVERIFY2(!riga.contains(".lock"), qPrintable(riga));
    }

    // Map folders copied in from elsewhere that the archive cannot tell apart
    // (a type folder "lpg", brand folders "Fiat" and "FIAT") become one at the
    // start, so that every record has its one file. Nothing is lost: a file
    // that the folder it comes into already holds goes only when its bytes
    // are the same; otherwise it is kept under a free name, with a record
    // whose note says where it came from.
    static void preparoMappe(const CartellaProva &dir, const QStringList &prima)
    {
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        for (const QString &f : prima) {
            if (f.startsWith('#')) {
                Archivio db;
                QVERIFY(AproArchivioMappe(dir.file("MAPPATURE"), "ARCHMAPPE.MDB", db));
                Tabella t = db.tabella(SchemaMappe());
                const QStringList r = f.mid(1).split('/');
                QVERIFY(t.Nuovo() && t.Imposta("TipoImpianto", r[0]) && t.Imposta("Marca", r[1])
                        && t.Imposta("Modello", r[2]) && t.Imposta("File", r[3]) && t.Imposta("Note", r[4])
                        && t.Aggiorna());
                continue;
            }
            const bool collegamento = f.contains("->");
            const QString nome = "MAPPATURE/" + (collegamento ? f.section("->", 0, 0) : f.section('=', 0, 0));
            QVERIFY(QDir().mkpath(QFileInfo(dir.file(nome)).path()));
            if (collegamento)
                QVERIFY(QFile::link(f.section("->", 1), dir.file(nome)));
            else
                dir.scrivi(nome, f.section('=', 1).toUtf8());
        }
    }

    // What MAPPATURE holds, the archive aside, as the table above writes it.
    static QStringList contenutoMappe(const CartellaProva &dir)
    {
        QStringList voci;
        const QDir mappature(dir.file("MAPPATURE"));
        QDirIterator it(mappature.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f = it.nextFileInfo();
            const QString n = mappature.relativeFilePath(f.filePath());
            if (n.startsWith("ARCHMAPPE.MDB"))
                continue;
            if (f.isSymLink())
                voci << n + "->" + QDir(f.path()).relativeFilePath(f.symLinkTarget());
            else
                voci << (f.isDir() ? n + '/' : n + '=' + QString::fromUtf8(dir.leggi("MAPPATURE/" + n)));
        }
        voci.sort();
        return voci;
    }

    // The records of the map archive, and those the table expects, as it writes them.
    static QStringList recordMappe(const CartellaProva &dir)
    {
        Archivio db;
        if (!db.apri(dir.file("MAPPATURE/ARCHMAPPE.MDB"), {&SchemaMappe()}, ModoApertura::SolaLettura))
            return {db.errore()};
        Tabella t = db.tabella(SchemaMappe());
        t.Indice("PER_NOME");
        QStringList trovati;
        for (bool ok = t.Primo(); ok; ok = t.Successivo())
            trovati << QStringList{t.Testo("TipoImpianto"), t.Testo("Marca"), t.Testo("Modello"), t.Testo("File"),
                                   t.Valore("NOTE").isNull() ? "<null>" : t.Testo("NOTE")}
                           .join('/');
        return trovati;
    }
    static QStringList recordAttesi(const QStringList &record, const QString &tenuta)
    {
        QStringList attesi;
        for (const QString &r : record) {
            const QString nota = r.section('/', 4);
            attesi << r.section('/', 0, 3) + '/'
                          + (nota.startsWith("<from ") ? QString(tenuta).replace("XXX", nota.mid(6).chopped(1)) : nota);
        }
        return attesi;
    }

    void cartelleMappeUnite_data()
    {
        // "path=bytes" below MAPPATURE, links "path->target", records "#type/brand/model/file/note"
        QTest::addColumn<QStringList>("prima");
        QTest::addColumn<QStringList>("dopo");   // what MAPPATURE holds after, the same way, folders "path/"
        QTest::addColumn<QStringList>("record"); // "type/brand/model/file/note", the note "<null>" or "<from path>"
        QTest::newRow("same bytes") << QStringList{"LPG/Fiat/Punto/M1.LVT=a", "lpg/Fiat/Punto/M1.LVT=a",
                                                   "lpg/Fiat/Punto/M3.LVT=c"}
                                    << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/",
                                                   "LPG/Fiat/Punto/M1.LVT=a", "LPG/Fiat/Punto/M3.LVT=c"}
                                    << QStringList{"LPG/Fiat/Punto/M1/<null>", "LPG/Fiat/Punto/M3/<null>"};
        QTest::newRow("other bytes")
            << QStringList{"LPG/Fiat/Punto/M1.LVT=a", "lpg/fiat/punto/m1.lvt=b"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1.LVT=a",
                           "LPG/Fiat/Punto/m1-2.LVT=b"}
            << QStringList{"LPG/Fiat/Punto/M1/<null>", "LPG/Fiat/Punto/m1-2/<from MAPPATURE/lpg/fiat/punto/m1.lvt>"};
        QTest::newRow("a free name that fits the archive")
            << QStringList{"CNG/Opel/Astra/ABCDEFGHIJKLMNOPQRST.LVT=a", "Cng/Opel/Astra/abcdefghijklmnopqrst.lvt=b",
                           "CNG/Opel/Astra/abcdefghijklmnopqr-2.LVT=c"}
            << QStringList{"CNG/", "CNG/Opel/", "CNG/Opel/Astra/", "CNG/Opel/Astra/ABCDEFGHIJKLMNOPQRST.LVT=a",
                           "CNG/Opel/Astra/abcdefghijklmnopqr-2.LVT=c", "CNG/Opel/Astra/abcdefghijklmnopqr-3.LVT=b",
                           "LPG/"}
            << QStringList{"CNG/Opel/Astra/abcdefghijklmnopqr-2/<null>",
                           "CNG/Opel/Astra/abcdefghijklmnopqr-3/<from MAPPATURE/Cng/Opel/Astra/abcdefghijklmnopqrst.lvt>",
                           "CNG/Opel/Astra/ABCDEFGHIJKLMNOPQRST/<null>"};
        QTest::newRow("only a type folder with blanks")
            << QStringList{" Cng /Opel/Astra/A1.LVT=a"}
            << QStringList{"CNG/", "CNG/Opel/", "CNG/Opel/Astra/", "CNG/Opel/Astra/A1.LVT=a", "LPG/"}
            << QStringList{"CNG/Opel/Astra/A1/<null>"};
        QTest::newRow("brand folders of one name")
            << QStringList{"LPG/Fiat/Punto/M1.LVT=a", "LPG/FIAT/Punto/M2.LVT=b", "LPG/Fiat /Uno/U1.LVT=c",
                           "LPG/Fiat/Punto/notes.txt=d", "LPG/FIAT/Punto/notes.txt=e"}
            << QStringList{"CNG/", "LPG/", "LPG/FIAT/", "LPG/FIAT/Punto/", "LPG/FIAT/Punto/M1.LVT=a",
                           "LPG/FIAT/Punto/M2.LVT=b", "LPG/FIAT/Punto/notes.txt-2=d", "LPG/FIAT/Punto/notes.txt=e",
                           "LPG/FIAT/Uno/", "LPG/FIAT/Uno/U1.LVT=c"}
            << QStringList{"LPG/FIAT/Punto/M1/<null>", "LPG/FIAT/Punto/M2/<null>", "LPG/FIAT/Uno/U1/<null>"};
        QTest::newRow("a free name that a record holds")
            << QStringList{"#LPG/Fiat/Punto/M1-2/file gone", "LPG/Fiat/Punto/M1.LVT=a", "lpg/Fiat/Punto/M1.LVT=b"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1-3.LVT=b",
                           "LPG/Fiat/Punto/M1.LVT=a"}
            << QStringList{"LPG/Fiat/Punto/M1/<null>", "LPG/Fiat/Punto/M1-2/file gone",
                           "LPG/Fiat/Punto/M1-3/<from MAPPATURE/lpg/Fiat/Punto/M1.LVT>"};
        // Links are never moved, followed or removed: a link stays where it
        // is (with its folder), never comes in as a copy of the file it
        // reaches, and a folder that holds one is not moved whole (a relative
        // link would reach another file).
        QTest::newRow("a type or brand folder that is a link")
            << QStringList{"LPG/Fiat/Punto/M1.LVT=a", "lpg->LPG", "LPG/FIAT->Fiat"}
            << QStringList{"CNG/", "LPG/", "LPG/FIAT->Fiat", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1.LVT=a",
                           "lpg->LPG"}
            << QStringList{"LPG/Fiat/Punto/M1/<null>"};
        QTest::newRow("a link to the file of the same name")
            << QStringList{"LPG/Fiat/Punto/M1.LVT=a", "lpg/Fiat/Punto/M1.LVT->../../../LPG/Fiat/Punto/M1.LVT",
                           "lpg/Fiat/Punto/M3.LVT=c"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1.LVT=a",
                           "LPG/Fiat/Punto/M3.LVT=c", "lpg/", "lpg/Fiat/", "lpg/Fiat/Punto/",
                           "lpg/Fiat/Punto/M1.LVT->../../../LPG/Fiat/Punto/M1.LVT"}
            << QStringList{"LPG/Fiat/Punto/M1/<null>", "LPG/Fiat/Punto/M3/<null>"};
        QTest::newRow("a relative link in a folder that comes in")
            << QStringList{"LPG/Fiat/Punto/M1.LVT=a", "lpg/Fiat/Punto/M1.LVT=b", "lpg/Fiat/Uno/U1.LVT=c",
                           "lpg/Fiat/Uno/U2.LVT->../Punto/M1.LVT"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1-2.LVT=b",
                           "LPG/Fiat/Punto/M1.LVT=a", "LPG/Fiat/Uno/", "LPG/Fiat/Uno/U1.LVT=c", "lpg/", "lpg/Fiat/",
                           "lpg/Fiat/Uno/", "lpg/Fiat/Uno/U2.LVT->../Punto/M1.LVT"}
            << QStringList{"LPG/Fiat/Punto/M1/<null>", "LPG/Fiat/Punto/M1-2/<from MAPPATURE/lpg/Fiat/Punto/M1.LVT>",
                           "LPG/Fiat/Uno/U1/<null>"};
        QTest::newRow("a link to a folder")
            << QStringList{"LPG/Fiat/Punto/M1.LVT=a", "lpg/Fiat/Punto/M1.LVT=b", "lpg/Fiat/Ritmo->Punto"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1-2.LVT=b",
                           "LPG/Fiat/Punto/M1.LVT=a", "lpg/", "lpg/Fiat/", "lpg/Fiat/Ritmo->Punto"}
            << QStringList{"LPG/Fiat/Punto/M1/<null>", "LPG/Fiat/Punto/M1-2/<from MAPPATURE/lpg/Fiat/Punto/M1.LVT>"};
    }

    void cartelleMappeUnite()
    {
        QFETCH(QStringList, prima);
        QFETCH(QStringList, dopo);
        QFETCH(QStringList, record);
        CartellaProva dir;
        preparoMappe(dir, prima);
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));

        QCOMPARE(contenutoMappe(dir), dopo);
        const QString tenuta = app.LeggoTestoLingua("PROGRAMMAZIONE", "MAPPA_TENUTA");
        QVERIFY(tenuta.contains("XXX"));
        QCOMPARE(recordMappe(dir), recordAttesi(record, tenuta));
    }

    // Map-set files copied in by hand under names that no record of the map
    // archive can hold (a wildcard, a character of no Western European code
    // page, a brand longer than its field) get no record, stay as they are,
    // and the start names each one (a brand folder once), with the reason.
    void mappeSenzaRecord()
    {
        const QString marcaLunga(51, 'B');
        CartellaProva dir;
        preparoMappe(dir, {"LPG/Fiat/Punto/M1.LVT=a", "LPG/Fiat/Punto/Q*.LVT=b", QString::fromUtf8("LPG/Fiat/Punto/Ω1.LVT=c"),
                           "LPG/" + marcaLunga + "/Punto/M2.LVT=d", "LPG/" + marcaLunga + "/Uno/M3.LVT=e",
                           "CNG/Opel/Astra/ABCDEFGHIJKLMNOPQRSTU.LVT=f"});
        const QStringList prima = contenutoMappe(dir);
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(contenutoMappe(dir), prima);
        QCOMPARE(recordMappe(dir), QStringList{"LPG/Fiat/Punto/M1/<null>"});
        const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
        const struct {
            QString voce, perche;
        } attesi[] = {
            {"MAPPATURE/LPG/Fiat/Punto/Q*.LVT", "* ? : \" < > |"},
            {QString::fromUtf8("MAPPATURE/LPG/Fiat/Punto/Ω1.LVT"), "code page"},
            {"MAPPATURE/LPG/" + marcaLunga, "longer than 50 characters"},
            {"MAPPATURE/CNG/Opel/Astra/ABCDEFGHIJKLMNOPQRSTU.LVT", "longer than 20 characters"},
        };
        for (const auto &a : attesi) {
            const qsizetype i = riga.indexOf(a.voce + ": ");
            QVERIFY2(i >= 0, qPrintable(riga));
            QVERIFY2(riga.indexOf(a.perche, i) > i, qPrintable(riga));
        }
        QCOMPARE(riga.count(marcaLunga), 1);
        QVERIFY2(!riga.contains("M1.LVT"), qPrintable(riga));
    }

    // The same merges stopped at each of their steps (as if the program were
    // killed there: after any entry came in or went, and between writing down
    // a rename to a free name and doing it): the next start ends where an
    // uninterrupted one does, every copy under a free name with its note.
    // Two program folders whose MAPPATURE is each a link to one folder, with
    // map folders to merge. The other copy's start comes to the merge journal
    // and is held there, its lock taken; this copy starts meanwhile, and its
    // merge meets that lock. Once the held start has merged (and ended), this
    // one finds nothing left to merge: the folders are merged once, every
    // record has its file, and neither the journal nor a lock file is left.
    void unioneConAvvioTrattenuto_data() { cartelleMappeUnite_data(); }

    void unioneConAvvioTrattenuto()
    {
        QFETCH(QStringList, prima);
        QFETCH(QStringList, dopo);
        QFETCH(QStringList, record);
        CartellaProva dir, altra;
        QTemporaryDir altrove;
        preparoMappe(dir, prima);
        QVERIFY(!Condivido(dir.percorso(), "MAPPATURE", altrove.path(), altra.percorso()).isEmpty());
        Applicazione lingua;
        lingua.PercorsoProgramma = dir.percorso();
        LeggoLingua(lingua);
        const QString tenuta = lingua.LeggoTestoLingua("PROGRAMMAZIONE", "MAPPA_TENUTA");
        const QString altraCartella = altra.percorso();
        AvvioInAttesa avvio(altraCartella + "/MAPPATURE/.VORNTELLAN-UNIONE", {}, 1,
                            [altraCartella, tenuta](QStringList *rifiutati) {
                                AllineoArchivioMappe(altraCartella, tenuta, rifiutati);
                            });
        QVERIFY(avvio.fermo());
        QVERIFY(avvio.conBlocco());
        avvio.seguoAtto();
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        const bool avviato = Main(app, dir.percorso());
        avvio.fineAtto();
        QVERIFY(avviato);
        QVERIFY(avvio.lasciatoDuranteAtto());
        QVERIFY2(avvio.rifiutati().isEmpty(), qPrintable(avvio.rifiutati().join('\n')));
        QCOMPARE(contenutoMappe(dir), dopo);
        QCOMPARE(recordMappe(dir), recordAttesi(record, tenuta));
        const QStringList nascoste =
            QDir(dir.file("MAPPATURE")).entryList({".VORNTELLAN*"}, QDir::Hidden | QDir::AllEntries | QDir::System);
        QVERIFY2(nascoste.isEmpty(), qPrintable(nascoste.join(", ")));
    }

    // The note of a copy kept under a free name (XXX: where it came from), in the folder's language.
    static QString notaTenuta(const CartellaProva &dir)
    {
        Applicazione lingua;
        lingua.PercorsoProgramma = dir.percorso();
        LeggoLingua(lingua);
        return lingua.LeggoTestoLingua("PROGRAMMAZIONE", "MAPPA_TENUTA");
    }

    // The merge of the map folders stopped at its step `arresto`, as if the
    // program were killed there: false when it ran to its end first.
    static bool unioneFermata(const CartellaProva &dir, int arresto, const QString &tenuta)
    {
        struct Spia {
            ~Spia() { ImpostoSpiaUnione({}); }
        } spia;
        int passi = 0;
        ImpostoSpiaUnione([&] {
            if (++passi == arresto)
                throw arresto;
        });
        try {
            AllineoArchivioMappe(dir.percorso(), tenuta);
        } catch (int) {
            return true;
        }
        return false;
    }

    void unioneInterrotta_data() { cartelleMappeUnite_data(); }

    void unioneInterrotta()
    {
        QFETCH(QStringList, prima);
        QFETCH(QStringList, dopo);
        QFETCH(QStringList, record);
        for (int arresto = 1;; ++arresto) {
            CartellaProva dir;
            preparoMappe(dir, prima);
            const QString tenuta = notaTenuta(dir);
            QVERIFY(tenuta.contains("XXX"));
            if (!unioneFermata(dir, arresto, tenuta))
                break;

            Applicazione app;
            RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
            QVERIFY(Main(app, dir.percorso()));
            const QByteArray dove = "stopped at step " + QByteArray::number(arresto);
            QVERIFY2(contenutoMappe(dir) == dopo, dove + ": " + contenutoMappe(dir).join(", ").toUtf8());
            QVERIFY2(recordMappe(dir) == recordAttesi(record, tenuta), dove + ": " + recordMappe(dir).join(", ").toUtf8());
        }
    }

    // The merges above stopped at each of their steps (and not stopped),
    // then the merge of the next start with its N-th file call failing
    // (permission, I/O error, no descriptor left, nothing there where there
    // is, no space left), for every N until a start reaches no failure, and
    // then a start with none: after it the map folders are merged whole and
    // every copy under a free name has the note that says where it came from.
    // A start that could not look, list or read left the journal and what
    // it names to the next one.
    void unioneInterrottaConGuasti_data() { cartelleMappeUnite_data(); }

    void unioneInterrottaConGuasti()
    {
        QFETCH(QStringList, prima);
        QFETCH(QStringList, dopo);
        QFETCH(QStringList, record);
        // Thousands of starts, each of which commits the archive: their
        // folders in memory where the system has a folder there for them.
        struct InMemoria {
            const QByteArray prima = qgetenv("TMPDIR");
            InMemoria()
            {
                if (QFileInfo("/dev/shm").isDir() && QFileInfo("/dev/shm").isWritable())
                    qputenv("TMPDIR", "/dev/shm");
            }
            ~InMemoria() { prima.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", prima); }
        } inMemoria;
        const int errori[] = {EACCES, EIO, EMFILE, ENOENT, ENOSPC};
        // A free name the merge could not look at is not taken: a copy may
        // come in under the next one ("M1-3.LVT" for "M1-2.LVT").
        const auto senzaNumeri = [](QStringList voci) {
            static const QRegularExpression numero(QStringLiteral("-[0-9]+(?=(\\.LVT)?(=|/|$))"),
                                                   QRegularExpression::CaseInsensitiveOption);
            for (QString &v : voci)
                v.replace(numero, QStringLiteral("-#"));
            voci.sort();
            return voci;
        };
        QString tenuta;
        qint64 stati = 0, chiamate = 0;
        for (int arresto = 0;; ++arresto) {
            CartellaProva stato;
            preparoMappe(stato, prima);
            // As the start makes them before its merge.
            QVERIFY(QDir().mkpath(stato.file("MAPPATURE/CNG")) && QDir().mkpath(stato.file("MAPPATURE/LPG")));
            if (tenuta.isEmpty())
                tenuta = notaTenuta(stato);
            if (arresto > 0 && !unioneFermata(stato, arresto, tenuta))
                break;
            ++stati;
            for (qint64 n = 1;; ++n) {
                CartellaProva dir(false);
                QVERIFY(CopioComeSta(stato.percorso(), dir.percorso()));
                const int errore = errori[n % std::size(errori)];
                bool raggiunto = false;
                QString fallita;
                {
                    QStringList rifiutati;
                    Guasti g(n, errore);
                    AllineoArchivioMappe(dir.percorso(), tenuta, &rifiutati);
                    raggiunto = g.raggiunto();
                    if (raggiunto)
                        fallita = Guasti::Nome(*g.fallita());
                }
                AllineoArchivioMappe(dir.percorso(), tenuta);
                const QByteArray dove = "stopped at step " + QByteArray::number(arresto) + ", file call "
                                        + QByteArray::number(n) + " (" + fallita.toUtf8() + ", "
                                        + Guasti::NomeErrore(errore).toUtf8() + ") failing";
                QVERIFY2(senzaNumeri(contenutoMappe(dir)) == senzaNumeri(dopo),
                         dove + ": " + contenutoMappe(dir).join(", ").toUtf8());
                // The archive does not tell letter case apart: a record given
                // while its folder could not yet be merged keeps that
                // folder's spelling.
                QVERIFY2(senzaNumeri(recordMappe(dir).join(u'\n').toLower().split(u'\n'))
                             == senzaNumeri(recordAttesi(record, tenuta).join(u'\n').toLower().split(u'\n')),
                         dove + ": " + recordMappe(dir).join(", ").toUtf8());
                if (!raggiunto)
                    break;
                ++chiamate;
            }
        }
        qInfo("%lld states, %lld file calls made to fail", stati, chiamate);
    }

    // Folders to merge ("lpg" beside "LPG", a map set of each name) and a
    // file without its record, while a note stands that the start cannot
    // use: the merge journal with a line the merge does not write (it may
    // name the copies whose notes say where they came from), or the map
    // sets' note (it may name their files). Nothing is merged, no record
    // given: MAPPATURE stays as it was, and the note is named once.
    // The merge journal's lines as the merge writes them: two paths below
    // MAPPATURE, each percent-encoded, parted by a tab. The last line may
    // be cut short.
    static QByteArray rigaDiario(const QString &da, const QString &a)
    {
        return QUrl::toPercentEncoding(da) + '\t' + QUrl::toPercentEncoding(a) + '\n';
    }

    void unioneConNotaInutile_data()
    {
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<qint64>("taglia"); // when larger than the text: the file made that large (with no data)
        const QByteArray buona = rigaDiario("lpg/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/M1-2.LVT");
        const QString diario("MAPPATURE/.VORNTELLAN-UNIONE");
        QTest::newRow("merge journal with a damaged line") << diario << QByteArray(buona + "not a line\n") << qint64(0);
        // Lines with one tab, but bytes the merge never writes: none may
        // reach the file layer as a name.
        const struct {
            const char *nome;
            QByteArray riga;
        } righe[] = {
            {"a NUL in a line", QByteArray("lpg%2FFiat%2FPunto%2FM1.LVT\tLPG%2FFiat%2FPunto%2FM1-2.LVT") + '\0' + "x\n"},
            {"an escaped NUL", "lpg%2FFiat%2FPunto%2FM1.LVT\tLPG%2FFiat%2FPunto%2FM1%00-2.LVT\n"},
            {"slashes not escaped", "lpg/Fiat/Punto/M1.LVT\tLPG/Fiat/Punto/M1-2.LVT\n"},
            {"a lower-case escape", "lpg%2fFiat%2FPunto%2FM1.LVT\tLPG%2FFiat%2FPunto%2FM1-2.LVT\n"},
            {"a raw byte of no UTF-8 text", "lpg%2FFiat%2FPunto%2FM\xE8.LVT\tLPG%2FFiat%2FPunto%2FM1-2.LVT\n"},
            {"an escape of no UTF-8 text", "lpg%2FFiat%2FPunto%2FM%E8.LVT\tLPG%2FFiat%2FPunto%2FM1-2.LVT\n"},
            {"a name that leaves MAPPATURE", "..%2FDATI%2FM1.LVT\tLPG%2FFiat%2FPunto%2FM1-2.LVT\n"},
            {"an empty name", "lpg%2FFiat%2F%2FM1.LVT\tLPG%2FFiat%2FPunto%2FM1-2.LVT\n"},
            {"an empty part", "\tLPG%2FFiat%2FPunto%2FM1-2.LVT\n"},
        };
        for (const auto &r : righe)
            QTest::newRow(r.nome) << diario << QByteArray(buona + r.riga + buona) << qint64(0);
        QTest::newRow("20 MiB of line ends") << diario << QByteArray(20 << 20, '\n') << qint64(0);
        QTest::newRow("larger than the merge writes it")
            << diario << buona << qint64(DiarioArchivi::kMassimoNotaMappe + 1);
        QTest::newRow("map sets' note cut short") << "MAPPATURE/.VORNTELLAN-MAPPE" << QByteArray("{\"atto\":\"cancello\",\"ma")
                                                  << qint64(0);
    }

    void unioneConNotaInutile()
    {
        QFETCH(QString, nota);
        QFETCH(QByteArray, testo);
        QFETCH(qint64, taglia);
        CartellaProva dir;
        preparoMappe(dir, {"LPG/Fiat/Punto/M1.LVT=first", "lpg/Fiat/Punto/M1.LVT=second", "LPG/Fiat/Punto/M3.LVT=third",
                           "#LPG/Fiat/Punto/M1/note"});
        dir.scrivi(nota, testo);
        if (taglia > testo.size())
            QCOMPARE(::truncate(QFile::encodeName(dir.file(nota)).constData(), taglia), 0);
        QVERIFY(QDir().mkpath(dir.file("MAPPATURE/CNG"))); // as the start makes it
        const QStringList prima = contenutoMappe(dir), recordPrima = recordMappe(dir);
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(contenutoMappe(dir), prima);
        QCOMPARE(recordMappe(dir), recordPrima);
        const QStringList righe = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1()).split(u'\n');
        QCOMPARE(std::count_if(righe.cbegin(), righe.cend(),
                               [&](const QString &r) { return r.contains(QFileInfo(nota).fileName()); }),
                 1);
        QVERIFY2(righe.contains(app.LeggoTestoLingua("MOTIVI", "NOTA_ESTRANEA").arg(nota)), qPrintable(righe.join(u'\n')));
    }

    // A journal whose last line a kill cut short (it names no rename made):
    // the merge's first line does not run on from it, so every copy under a
    // free name still gets its note, and the journal goes.
    void unioneDopoRigaInterrotta_data() { cartelleMappeUnite_data(); }

    void unioneDopoRigaInterrotta()
    {
        QFETCH(QStringList, prima);
        QFETCH(QStringList, dopo);
        QFETCH(QStringList, record);
        CartellaProva dir;
        preparoMappe(dir, prima);
        dir.scrivi("MAPPATURE/.VORNTELLAN-UNIONE", rigaDiario("lpg/Fiat/Punto/M9.LVT", "LPG/Fiat/Punto/M9-2.LVT").chopped(9));
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(contenutoMappe(dir), dopo);
        QCOMPARE(recordMappe(dir), recordAttesi(record, app.LeggoTestoLingua("PROGRAMMAZIONE", "MAPPA_TENUTA")));
        const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
        QVERIFY2(!riga.contains("VORNTELLAN-UNIONE"), qPrintable(riga));
    }

    // A data sheet whose storing was cut short (the program killed) before
    // its folder was made gets its folder at the next start, found in any
    // letter case as the sheet finds it; what a write of the settings file
    // (or of another file of the program folder) cut short left beside it (a
    // plain file of the program's own scratch name) goes, and nothing else
    // does: the technician's copies of the settings file stay whatever their
    // names, and so do links, even one named as a scratch file, and what they
    // lead to.
    void schedeEAvanzi()
    {
        CartellaProva dir;
        const QByteArray impostazioni = portaAssente() + "[MEMORIZZAZIONE]\r\nFileMemor=DATI/Fiat/Punto/R0.ACQ\r\n";
        dir.scrivi("VORNTELLAN.INI", impostazioni);
        const QStringList avanzi{".VORNTELLAN.INI.vorntellan-nuovo-a1B2c3D4", ".VORNTELLAN.INI.vorntellan-nuovo-Zz9Yy8Xx",
                                 ".MAPPE.INI.vorntellan-nuovo-a1B2c3D4"};
        QStringList altri{"VORNTELLAN.INI.backup", "VORNTELLAN.INI.BACKUP", "VORNTELLAN.INI.201226",
                                "VORNTELLAN.INI.copia1", "VORNTELLAN.INI.orig01", "VORNTELLAN.INI.a1B2c3",
                                "VORNTELLAN.INI.bak", "VORNTELLAN.INI.old", "VORNTELLAN.INI.2026",
                                "VORNTELLAN.INI.abc12", "VORNTELLAN.INI.abc-12", "VORNTELLAN.INI.abcdefg",
                                "vorntellan.ini.abcdef", "MAPPE.INI.abcdef", ".VORNTELLAN.INI.vorntellan-nuovo-a1B2c3D"};
        for (const QString &f : avanzi + altri)
            dir.scrivi(f, "[SERIALE]\r\n");
        // Links, each to a copy of its own.
        const QStringList collegamenti{"VORNTELLAN.INI.Zz9Yy8", ".VORNTELLAN.INI.vorntellan-nuovo-Lnk00000"};
        for (const QString &c : collegamenti) {
            dir.scrivi("copia di " + c, "[SERIALE]\r\n");
            QVERIFY(QFile::link(dir.file("copia di " + c), dir.file(c)));
        }
        altri << collegamenti;
        QVERIFY(QDir().mkdir(dir.file(".VORNTELLAN.INI.vorntellan-nuovo-Cartella")));
        altri << ".VORNTELLAN.INI.vorntellan-nuovo-Cartella";
        QVERIFY(QDir().mkpath(dir.file("DATI/OPEL")));
        dir.scrivi("DATI/Lancia", "not a folder");
        {
            Archivio db;
            QVERIFY(AproArchivioDati(dir.file("DATI"), "ARCHDATI.MDB", db));
            Tabella t = db.tabella(SchemaDati());
            for (const QStringList &r : {QStringList{"Fiat", "Punto", "R1"}, QStringList{"Opel", "Astra", "A1"},
                                         QStringList{"Lancia", "Y", "L1"}, QStringList{"..", "Fuori", "F1"}})
                QVERIFY2(t.Nuovo() && t.Imposta("MARCA", r[0]) && t.Imposta("MODELLO", r[1]) && t.Imposta("FILE", r[2])
                             && t.Imposta("NOTE", "sheet " + r[2]) && t.Aggiorna(),
                         qPrintable(t.errore()));
        }

        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QVERIFY(QFileInfo(dir.file("DATI/Fiat/Punto")).isDir());
        QVERIFY(QFileInfo(dir.file("DATI/OPEL/Astra")).isDir());
        QVERIFY(!QFileInfo::exists(dir.file("DATI/Opel")));
        QCOMPARE(dir.leggi("DATI/Lancia"), QByteArray("not a folder"));
        QVERIFY(!QFileInfo::exists(dir.file("Fuori")));
        {
            Archivio db;
            QVERIFY(db.apri(dir.file("DATI/ARCHDATI.MDB"), {&SchemaDati()}, ModoApertura::SolaLettura));
            Tabella t = db.tabella(SchemaDati());
            int schede = 0;
            for (bool ok = t.Primo(); ok; ok = t.Successivo())
                ++schede;
            QCOMPARE(schede, 4);
        }
        for (const QString &f : avanzi)
            QVERIFY2(!QFileInfo::exists(dir.file(f)), qPrintable(f));
        for (const QString &f : altri)
            QVERIFY2(QFileInfo::exists(dir.file(f)), qPrintable(f));
        for (const QString &c : collegamenti) {
            QVERIFY2(QFileInfo(dir.file(c)).isSymLink(), qPrintable(c));
            QCOMPARE(dir.leggi("copia di " + c), QByteArray("[SERIALE]\r\n"));
        }
        QCOMPARE(dir.leggi("VORNTELLAN.INI"), impostazioni);
    }

    // The scratch files that writes cut short (the program killed) left in
    // the folders where the program replaces files go at the next start: the
    // program folder, MAPPATURE and its map folders (type, brand, model),
    // SOFTWARE/FILES19; a model folder they alone held is left empty. Nothing
    // else goes: a name that is not the writer's exact scratch name, a link or
    // folder of such a name, another folder (a hidden one, one below a model
    // folder), and whatever a link leads to.
    void provvisoriAllAvvio_data()
    {
        QTest::addColumn<QString>("voce"); // below the program folder
        QTest::addColumn<QString>("cosa"); // "file", "link" (to a file elsewhere), "folder", "link to a folder"
        QTest::addColumn<bool>("tolta");
        QTest::addColumn<bool>("vuota"); // its folder is left empty
        const QString punto("MAPPATURE/LPG/Fiat/Punto/");
        QTest::newRow("map set's, the only file of its model folder")
            << punto + ".M1.LVT.vorntellan-nuovo-a1B2c3D4" << "file" << true << true;
        QTest::newRow("the map archive's folder") << "MAPPATURE/.ARCHMAPPE.MDB.vorntellan-nuovo-00000000" << "file"
                                                  << true << false;
        QTest::newRow("a folder deep below the map folders")
            << "MAPPATURE/CNG/Opel/Astra/Vecchi/.A1.LVT.vorntellan-nuovo-Zz9Yy8Xx" << "file" << false << false;
        QTest::newRow("two folders below a model folder")
            << punto + "old/older/.M1.LVT.vorntellan-nuovo-a1B2c3D4" << "file" << false << false;
        QTest::newRow("a hidden folder of MAPPATURE") << "MAPPATURE/.backup/.M1.LVT.vorntellan-nuovo-a1B2c3D4"
                                                      << "file" << false << false;
        QTest::newRow("a hidden brand folder") << "MAPPATURE/LPG/.Fiat/.M1.LVT.vorntellan-nuovo-a1B2c3D4" << "file"
                                               << false << false;
        QTest::newRow("software restore's note") << "SOFTWARE/FILES19/..RIPRISTINO.vorntellan-nuovo-a1B2c3D4"
                                                 << "file" << true << true;
        QTest::newRow("software file's") << "SOFTWARE/FILES19/.ECU1.S19.vorntellan-nuovo-a1B2c3D4" << "file" << true
                                         << true;
        QTest::newRow("program folder's") << ".FILESW.TXT.vorntellan-nuovo-a1B2c3D4" << "file" << true << false;
        QTest::newRow("shorter tail") << punto + ".M1.LVT.vorntellan-nuovo-a1B2c3" << "file" << false << false;
        QTest::newRow("longer tail") << punto + ".M1.LVT.vorntellan-nuovo-a1B2c3D4e" << "file" << false << false;
        QTest::newRow("not hidden") << punto + "M1.LVT.vorntellan-nuovo-a1B2c3D4" << "file" << false << false;
        QTest::newRow("technician's copy") << punto + "M1.LVT.bak" << "file" << false << false;
        QTest::newRow("a link of the name") << punto + ".M1.LVT.vorntellan-nuovo-Lnk00000" << "link" << false
                                            << false;
        QTest::newRow("a folder of the name") << punto + ".M1.LVT.vorntellan-nuovo-Cartella" << "folder" << false
                                              << false;
        QTest::newRow("a model folder linked elsewhere") << "MAPPATURE/LPG/Fiat/Alias" << "link to a folder" << false
                                                         << false;
        QTest::newRow("the data sheets' folder") << "DATI/.ARCHDATI.MDB.vorntellan-nuovo-a1B2c3D4" << "file" << true
                                                 << false;
        QTest::newRow("data sheet's note") << "DATI/..VORNTELLAN-SCHEDA.vorntellan-nuovo-a1B2c3D4" << "file" << true
                                           << true;
        QTest::newRow("a folder below DATI") << "DATI/Fiat/.R1.ACQ.vorntellan-nuovo-a1B2c3D4" << "file" << false
                                             << false;
        QTest::newRow("a folder below FILES19") << "SOFTWARE/FILES19/Vecchi/.ECU1.S19.vorntellan-nuovo-a1B2c3D4"
                                                << "file" << false << false;
    }

    void provvisoriAllAvvio()
    {
        QFETCH(QString, voce);
        QFETCH(QString, cosa);
        QFETCH(bool, tolta);
        QFETCH(bool, vuota);
        CartellaProva dir;
        QTemporaryDir altrove;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        const QString percorso = dir.file(voce);
        QVERIFY(QDir().mkpath(QFileInfo(percorso).path()));
        // Elsewhere: a file, and a folder holding a scratch-named file.
        const QString meta = altrove.filePath("M1.LVT"), fuori = altrove.filePath("Punto/.M1.LVT.vorntellan-nuovo-a1B2c3D4");
        QVERIFY(QDir().mkpath(altrove.filePath("Punto")));
        for (const QString &f : {meta, fuori}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("elsewhere") == 9);
        }
        if (cosa == "file")
            dir.scrivi(voce, "scratch");
        else if (cosa == "link")
            QVERIFY(QFile::link(meta, percorso));
        else if (cosa == "link to a folder")
            QVERIFY(QFile::link(altrove.filePath("Punto"), percorso));
        else
            QVERIFY(QDir().mkdir(percorso));

        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        const QFileInfo dopo(percorso);
        QCOMPARE(dopo.exists() || dopo.isSymLink(), !tolta);
        if (!tolta) {
            QCOMPARE(dopo.isSymLink(), cosa.startsWith("link"));
            QCOMPARE(dopo.isDir(), cosa != "file" && cosa != "link");
        }
        if (vuota)
            QCOMPARE(QDir(dopo.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList());
        for (const QString &f : {meta, fuori}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("elsewhere"));
        }
        if (cosa == "file" && !tolta)
            QCOMPARE(dir.leggi(voce), QByteArray("scratch"));
    }

    // MAPPATURE (or SOFTWARE/FILES19) a link to a folder that another
    // program folder shares: a start there takes the scratch file a kill
    // left, and spares the one the other copy is writing at that moment,
    // whose save then goes through.
    void provvisoriCondivisi_data()
    {
        QTest::addColumn<QString>("collegata"); // below the program folder, a link to the shared folder
        QTest::addColumn<QString>("sotto");     // the folder of the files, below the shared one
        QTest::addColumn<QString>("nome");      // the file being saved
        QTest::newRow("map folders") << "MAPPATURE" << "LPG/Fiat/Punto" << "M1.LVT";
        QTest::newRow("software files") << "SOFTWARE/FILES19" << "" << "ECU1.S19";
        QTest::newRow("data sheets") << "DATI" << "" << ".VORNTELLAN-SCHEDA";
    }

    void provvisoriCondivisi()
    {
        QFETCH(QString, collegata);
        QFETCH(QString, sotto);
        QFETCH(QString, nome);
        CartellaProva dir;
        QTemporaryDir condivisa;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        const QString cartella = sotto.isEmpty() ? condivisa.path() : condivisa.filePath(sotto);
        QVERIFY(QDir().mkpath(cartella));
        QVERIFY(QDir().mkpath(QFileInfo(dir.file(collegata)).path()));
        QVERIFY(QFile::link(condivisa.path(), dir.file(collegata)));
        const QString avanzo = cartella + "/.OLD.LVT.vorntellan-nuovo-a1B2c3D4";
        {
            QFile f(avanzo);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("left by a kill") == 14);
        }
        // The other copy's save, under way.
        ScritturaIntera salvataggio(cartella + u'/' + nome);
        QVERIFY(salvataggio.apro() && salvataggio.scrivo("read from the ECU"));

        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QVERIFY(!QFileInfo::exists(avanzo));
        QVERIFY(QFileInfo(dir.file(collegata)).isSymLink());
        QVERIFY2(salvataggio.confermo(), qPrintable(salvataggio.testoErrore()));
        QFile salvato(cartella + u'/' + nome);
        QVERIFY(salvato.open(QIODevice::ReadOnly));
        QCOMPARE(salvato.readAll(), QByteArray("read from the ECU"));
    }

    // The files of the last run that a start deletes ("MESSAGGI.TXT",
    // "MAPPA.TMP", "VTMAPPA.TMP") go when they are plain files the program
    // may write; a link (and what it leads to) and a read-only file stay.
    void avanziDellUltimaVolta_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cosa"); // "file", "read-only", "link", "dangling link"
        for (const char *nome : {"MESSAGGI.TXT", "VTMAPPA.TMP"})
            for (const char *cosa : {"file", "read-only", "link", "dangling link"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(nome, cosa))) << nome << cosa;
    }

    void avanziDellUltimaVolta()
    {
        QFETCH(QString, nome);
        QFETCH(QString, cosa);
        CartellaProva dir;
        Altrove altrove;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        QVERIFY(altrove.metto(dir.file(nome), cosa));

        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        const QFileInfo dopo(dir.file(nome));
        QCOMPARE(dopo.exists() || dopo.isSymLink(), cosa != "file");
        QCOMPARE(dopo.isSymLink(), cosa.endsWith("link"));
        if (cosa == "read-only")
            QCOMPARE(dir.leggi(nome), QByteArray("0287\r\n"));
        QVERIFY(altrove.intatto());
    }

    // The copy of an update disk that a killed act left in TEMP (folders,
    // read-only files) goes at the start; a link at TEMP or in it goes
    // itself, never what it leads to; what is no file (a pipe) stays, with
    // TEMP, never waited on, and the status line names it.
    void tempAllAvvio_data()
    {
        QTest::addColumn<QString>("cosa"); // "copy", "link", "link inside", "pipe inside"
        for (const char *cosa : {"copy", "link", "link inside", "pipe inside"})
            QTest::newRow(cosa) << cosa;
    }

    void tempAllAvvio()
    {
        QFETCH(QString, cosa);
        CartellaProva dir;
        Altrove altrove;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        if (cosa == "link") {
            QVERIFY(QFile::link(altrove.cartella.path(), dir.file("TEMP")));
        } else {
            QVERIFY(QDir().mkpath(dir.file("TEMP/LPG/Fiat/Punto")));
            dir.scrivi("TEMP/DBTEMP.MDB", "disk");
            dir.scrivi("TEMP/LPG/Fiat/Punto/M1.LVT", "map");
            QCOMPARE(::chmod(QFile::encodeName(dir.file("TEMP/LPG/Fiat/Punto/M1.LVT")).constData(), 0444), 0);
            QCOMPARE(::chmod(QFile::encodeName(dir.file("TEMP/LPG/Fiat/Punto")).constData(), 0555), 0);
            if (cosa == "link inside")
                QVERIFY(QFile::link(altrove.cartella.path(), dir.file("TEMP/CNG")));
            if (cosa == "pipe inside")
                QCOMPARE(::mkfifo(QFile::encodeName(dir.file("TEMP/CNG")).constData(), 0644), 0);
        }
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QVERIFY(altrove.intatto());
        const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
        if (cosa == "pipe inside") {
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(dir.file("TEMP/CNG")).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
            QVERIFY2(riga.contains("TEMP/CNG"), qPrintable(riga));
        } else {
            QVERIFY(!QFileInfo(dir.file("TEMP")).exists() && !QFileInfo(dir.file("TEMP")).isSymLink());
            QVERIFY2(!riga.contains("TEMP"), qPrintable(riga));
        }
    }

    // A frame log that cannot be written (a link, a read-only file) gets no
    // line, nor does what a link leads to: the main window's status says
    // so once, naming the file, and the link goes on; once a line went in
    // again, the next failure is said again.
    void registroNonScritto_data()
    {
        QTest::addColumn<QString>("cosa"); // "read-only", "link", "dangling link"
        for (const char *cosa : {"read-only", "link", "dangling link"})
            QTest::newRow(cosa) << cosa;
    }

    void registroNonScritto()
    {
        QFETCH(QString, cosa);
        const QString nome = "MESSAGGI.TXT";
        CartellaProva dir;
        Altrove altrove;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        QVERIFY(altrove.metto(dir.file(nome), cosa));
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        Collegamento *link = Collegamento::di(app);
        QVERIFY(link);
        QLabel *stato = app.finestraPrincipale->Segnalazione1();
        const QString atteso = app.LeggoTestoLingua("SEGNALAZIONI", "REGISTRO_NON_SCRITTO") + u' ' + dir.file(nome)
                               + (cosa == "read-only" ? " is read-only: it is not written"
                                                      : " is a link: it is not written through");
        link->ScrivoMessaggi(QByteArray::fromHex("0287"));
        QCOMPARE(VORNTellan::TestoIntero(stato), atteso);
        stato->clear();
        link->ScrivoMessaggi(QByteArray::fromHex("0288"));
        QCOMPARE(VORNTellan::TestoIntero(stato), QString());

        // Mended, the log takes the next line; broken again, it is said again.
        QVERIFY(QFile::remove(dir.file(nome)));
        link->ScrivoMessaggi(QByteArray::fromHex("0289"));
        QCOMPARE(dir.leggi(nome), QByteArray("0289\r\n"));
        QVERIFY(QFile::remove(dir.file(nome)));
        QVERIFY(altrove.metto(dir.file(nome), cosa));
        link->ScrivoMessaggi(QByteArray::fromHex("028A"));
        QCOMPARE(VORNTellan::TestoIntero(stato), atteso);

        QVERIFY(altrove.intatto());
        if (cosa == "read-only")
            QCOMPARE(dir.leggi(nome), QByteArray("0287\r\n"));
    }

    void secondaCopiaNonToccaNulla()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        Applicazione prima;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(prima, dir.percorso()));

        // The running copy's files after its start.
        dir.scrivi("MESSAGGI.TXT", "0287\r\n");
        QVERIFY(QDir().mkpath(dir.file("TEMP")));
        dir.scrivi("TEMP/DBTEMP.MDB", "a disk being restored");
        QVERIFY(QDir(dir.file("DATI")).removeRecursively());

        Applicazione seconda;
        QVERIFY(!Main(seconda, dir.percorso()));
        QVERIFY(QFile::exists(dir.file("MESSAGGI.TXT")));
        QCOMPARE(dir.leggi("TEMP/DBTEMP.MDB"), QByteArray("a disk being restored"));
        QVERIFY(!QFileInfo::exists(dir.file("DATI")));
        QVERIFY(!seconda.finestraPrincipale);
    }

    // What stands at the name of the running-copy lock. A plain file of any
    // content (an empty one a power cut left) is the lock: the program
    // starts. Anything else (a folder, a pipe, a link) leaves the test
    // unanswered: the program does not start, and says so in a box that
    // names the entry; nothing is touched, nothing waits on a pipe.
    void bloccoAlNome_data()
    {
        QTest::addColumn<QString>("cosa");
        for (const char *cosa : {"empty file", "folder", "pipe", "link to a pipe", "dangling link"})
            QTest::newRow(cosa) << cosa;
    }

    void bloccoAlNome()
    {
        QFETCH(QString, cosa);
        CartellaProva dir;
        QTemporaryDir altrove;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        dir.scrivi("MESSAGGI.TXT", "0287\r\n");
        const QString blocco = dir.file("vorntellan.lock");
        const QByteArray fifo = QFile::encodeName(cosa == "pipe" ? blocco : altrove.filePath("fifo"));
        if (cosa == "empty file")
            dir.scrivi("vorntellan.lock", "");
        else if (cosa == "folder")
            QVERIFY(QDir().mkdir(blocco));
        else if (cosa == "dangling link")
            QVERIFY(QFile::link(altrove.filePath("nothing"), blocco));
        else
            QVERIFY(::mkfifo(fifo.constData(), 0666) == 0 && (cosa == "pipe" || QFile::link(fifo, blocco)));

        Applicazione app;
        QString testo;
        RispondiModale([&](QWidget *w) {
            if (auto *mb = qobject_cast<QMessageBox *>(w))
                testo = mb->text();
            PremiPulsanteMessaggio(w);
        });
        const bool avviato = Main(app, dir.percorso());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        if (cosa == "empty file") {
            QVERIFY(avviato);
            QVERIFY(app.finestraPrincipale);
            QVERIFY(!QFile::exists(dir.file("MESSAGGI.TXT")));
            Applicazione seconda;
            QVERIFY(!Main(seconda, dir.percorso()));
            return;
        }
        QVERIFY(!avviato);
        QVERIFY(!app.finestraPrincipale);
        QVERIFY2(testo.startsWith(app.LeggoTestoLingua("SEGNALAZIONI", "COPIA_NON_VERIFICABILE")), qPrintable(testo));
        QVERIFY2(testo.contains(blocco + " is "), qPrintable(testo));
        QCOMPARE(dir.leggi("MESSAGGI.TXT"), QByteArray("0287\r\n"));
        QVERIFY(!QFileInfo::exists(dir.file("MAPPATURE")));
        const QFileInfo dopo(blocco);
        QCOMPARE(dopo.isSymLink(), cosa.contains("link"));
        QCOMPARE(dopo.isDir(), cosa == "folder");
    }

    void chiusuraDallaFinestraRifiutata()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        VORNTellan *f = app.finestraPrincipale;
        QVERIFY(QTest::qWaitForWindowExposed(f));

        QVERIFY(!f->close());
        QVERIFY(f->isVisible());

        f->chiudiDalProgramma();
        QVERIFY(!f->isVisible());
    }

    void parametriSeriale_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("porta");
        QTest::addColumn<int>("velocita");
        QTest::addColumn<QString>("impostazioni");
        QTest::newRow("defaults") << QByteArray() << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("COM10") << QByteArray("[SERIALE]\nPorta=COM10\n") << 10 << 9600 << "9600,N,8,1";
        QTest::newRow("COM11") << QByteArray("[SERIALE]\nPorta=COM11\n") << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("COM0") << QByteArray("[SERIALE]\nPorta=COM0\n") << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("COM") << QByteArray("[SERIALE]\nPorta=COM\n") << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("XYZ") << QByteArray("[SERIALE]\nPorta=XYZ\n") << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("com3") << QByteArray("[seriale]\nporta=com3\n") << 3 << 9600 << "9600,N,8,1";
        QTest::newRow("COM 4 blanks") << QByteArray("[SERIALE]\nPorta=COM  4x\n") << 4 << 9600 << "9600,N,8,1";
        QTest::newRow("COM-2") << QByteArray("[SERIALE]\nPorta=COM-2\n") << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("huge") << QByteArray("[SERIALE]\nPorta=COM99999999999999\n") << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("57600") << QByteArray("[SERIALE]\nBaudRate=57600\n") << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("abc") << QByteArray("[SERIALE]\nBaudRate=abc\n") << 1 << 9600 << "9600,N,8,1";
        QTest::newRow("19200") << QByteArray("[SERIALE]\nBaudRate=19200\n") << 1 << 19200 << "19200,N,8,1";
        QTest::newRow("38400") << QByteArray("[SERIALE]\nBaudRate=38400\n") << 1 << 38400 << "38400,N,8,1";
        QTest::newRow("4800") << QByteArray("[SERIALE]\nBaudRate=4800\n") << 1 << 4800 << "4800,N,8,1";
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe[[[]=\n\x01\x02") << 1 << 9600 << "9600,N,8,1";
    }

    void parametriSeriale()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, porta);
        QFETCH(int, velocita);
        QFETCH(QString, impostazioni);
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", ini);
        Applicazione app;
        app.PercorsoProgramma = dir.percorso();
        LeggoParametriSeriale(app);
        QCOMPARE(int(app.ImpostazioniSeriale.NumeroPorta), porta);
        QCOMPARE(int(app.ImpostazioniSeriale.Velocita), velocita);
        QCOMPARE(StringaImpostazioni(app), impostazioni);
    }

    void dispositivoPorta()
    {
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", "[porte]\ncom2 = /dev/ttyUSB0\n");
        Applicazione app;
        app.PercorsoProgramma = dir.percorso();
        QCOMPARE(DispositivoPorta(app, 2), QString("/dev/ttyUSB0"));
        QCOMPARE(DispositivoPorta(app, 1), QString("/dev/ttyS0"));
        QCOMPARE(DispositivoPorta(app, 10), QString("/dev/ttyS9"));
    }

    void sceltaLingua_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("default") << QByteArray() << QStringList{"ENGLISH.LNG", "ITALIANO.LNG"} << "ENGLISH";
        QTest::newRow("chosen") << QByteArray("[IMPOSTAZIONI]\nLingua=ITALIANO\n")
                                << QStringList{"ENGLISH.LNG", "ITALIANO.LNG"} << "ITALIANO";
        QTest::newRow("missing, English as listed") << QByteArray("[IMPOSTAZIONI]\nLingua=DEUTSCH\n")
                                                   << QStringList{"English.lng", "ITALIANO.LNG"} << "English";
        QTest::newRow("missing, any file") << QByteArray("[IMPOSTAZIONI]\nLingua=DEUTSCH\n")
                                          << QStringList{"FRANCAIS.LNG"} << "FRANCAIS";
        QTest::newRow("no file") << QByteArray() << QStringList{} << "ITALIANO";
        QTest::newRow("outside the folder") << QByteArray("[IMPOSTAZIONI]\nLingua=../ITALIANO\n")
                                           << QStringList{"ENGLISH.LNG", "ITALIANO.LNG"} << "ENGLISH";
        QTest::newRow("separator") << QByteArray("[IMPOSTAZIONI]\nLingua=sub/ITALIANO\n")
                                  << QStringList{"ENGLISH.LNG", "ITALIANO.LNG"} << "ENGLISH";
    }

    void sceltaLingua()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, file);
        QFETCH(QString, attesa);
        CartellaProva dir(false);
        dir.scrivi("VORNTELLAN.INI", ini);
        for (const QString &f : file)
            dir.scrivi(f, "[VORNTELLAN]\r\nCAPTION=" + f.toLatin1() + "\r\n");
        QDir(dir.percorso()).mkdir("sub");
        Applicazione app;
        app.PercorsoProgramma = dir.percorso();
        LeggoLingua(app);
        QCOMPARE(app.NomeLingua, attesa);
        // The chosen file is the one the texts come from (matched case-insensitively).
        if (!file.isEmpty())
            QVERIFY(app.LeggoTestoLingua("VORNTELLAN", "CAPTION").startsWith(attesa, Qt::CaseInsensitive));
        else
            QCOMPARE(app.LeggoTestoLingua("VORNTELLAN", "CAPTION"), QString());
    }

    // An entry at the chosen language file's name that is no plain file once
    // followed (a pipe, a link to one, a folder, a link to nothing) is never
    // opened in a way that waits and is passed over as a missing file: the
    // texts come from the other language file, and the start names the entry.
    void linguaNonFile_data()
    {
        QTest::addColumn<QString>("cosa");
        for (const char *c : {"pipe", "link to a pipe", "folder", "dangling link"})
            QTest::newRow(c) << c;
    }
    void linguaNonFile()
    {
        QFETCH(QString, cosa);
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente());
        const QString lingua = dir.file("ENGLISH.LNG");
        QVERIFY(QFile::remove(lingua));
        QTemporaryDir altrove;
        const QString tubo = cosa == "pipe" ? lingua : altrove.filePath("tubo");
        if (cosa.contains("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(tubo).constData(), 0644), 0);
        if (cosa == "link to a pipe")
            QVERIFY(QFile::link(tubo, lingua));
        if (cosa == "dangling link")
            QVERIFY(QFile::link(altrove.filePath("none"), lingua));
        if (cosa == "folder")
            QVERIFY(QDir().mkdir(lingua));
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(app.NomeLingua, QString("ITALIANO"));
        QVERIFY(!app.LeggoTestoLingua("SEGNALAZIONI", "AVVIO_NON_USATI").isEmpty());
        const QString riga = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1());
        QVERIFY2(riga.startsWith(app.LeggoTestoLingua("SEGNALAZIONI", "AVVIO_NON_USATI")), qPrintable(riga));
        // Named in the language the start chose instead.
        QVERIFY2(riga.contains(app.LeggoTestoLingua("MOTIVI", "NON_FILE").arg("ENGLISH.LNG")), qPrintable(riga));
        QVERIFY2(!riga.contains("is not a file"), qPrintable(riga));
    }

    // What the start leaves alone is named in the language of the settings,
    // also what it finds before the point where it reads its texts (a map-set
    // note that is not the program's, met while finishing what a killed copy
    // left).
    void lasciatiInLingua_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::newRow("ENGLISH") << "ENGLISH";
        QTest::newRow("ITALIANO") << "ITALIANO";
    }
    void lasciatiInLingua()
    {
        QFETCH(QString, lingua);
        CartellaProva dir;
        dir.scrivi("VORNTELLAN.INI", portaAssente() + "[IMPOSTAZIONI]\r\nLingua=" + lingua.toLatin1() + "\r\n");
        QVERIFY(QDir().mkpath(dir.file("MAPPATURE")));
        dir.scrivi("MAPPATURE/.VORNTELLAN-MAPPE", "not a note");
        Applicazione app;
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        QVERIFY(Main(app, dir.percorso()));
        QCOMPARE(app.NomeLingua, lingua);
        const QString motivo = app.LeggoTestoLingua("MOTIVI", "NOTA_ESTRANEA");
        QVERIFY(motivo.contains("%1"));
        const QStringList righe = VORNTellan::TestoIntero(app.finestraPrincipale->Segnalazione1()).split(u'\n');
        QCOMPARE(righe.value(0), app.LeggoTestoLingua("SEGNALAZIONI", "AVVIO_NON_USATI"));
        QVERIFY2(righe.contains(motivo.arg("MAPPATURE/.VORNTELLAN-MAPPE")), qPrintable(righe.join(u'\n')));
        QCOMPARE(dir.leggi("MAPPATURE/.VORNTELLAN-MAPPE"), QByteArray("not a note"));
    }

    void testiLingua()
    {
        CartellaProva dir(false);
        const QByteArray lungo(300, 'x');
        dir.scrivi("ENGLISH.LNG", "[A]\r\nLUNGO=" + lungo + "\r\nACCENTO=perch\xe9 \x80\r\n");
        Applicazione app;
        app.PercorsoProgramma = dir.percorso();
        LeggoLingua(app);
        QCOMPARE(app.LeggoTestoLingua("A", "LUNGO").size(), 254);
        QCOMPARE(app.LeggoTestoLingua("a", "accento"), QString::fromUtf8("perch\u00e9 \u20ac"));
        QCOMPARE(app.LeggoTestoLingua("A", "NESSUNA"), QString());
        QCOMPARE(app.LeggoTestoLingua("NESSUNA", "X"), QString());
        QVERIFY(app.chiaviMancanti.contains("A/NESSUNA"));
    }
};

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
