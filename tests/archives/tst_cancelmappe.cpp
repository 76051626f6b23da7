// The map deletion screen driven as the technician drives it: map sets chosen
// with the picker and deleted with CANCELLA, with the archive's records and
// the folders below MAPPATURE checked afterwards; the question answered No,
// nothing chosen, an archive that cannot be opened, a map-set file that cannot
// be removed and names that would lead outside the map folder.

#include "TastoAllaFinestra.h"
#include "../editors/BancoEditori.h"
#include "Arresti.h"
#include "AvvioInAttesa.h"
#include "CartellaProva.h"
#include "RecordIn.h"
#include "Istantanea.h"
#include "TestiTagliati.h"
#include "archives/AlberoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/CancelMappe.h"
#include "archives/DiarioArchivi.h"
#include "archives/SceltaMappe.h"
#include "core/VORNTellan.h"
#include "platform/Cammino.h"

#include <QDirIterator>
#include <QTreeWidget>

namespace {

class Banco : public BancoEditori {
public:
    Banco() : BancoEditori(0.25, true) {}

    QString mappature(const QString &relativo = {}) const
    {
        return b.cartella.file(relativo.isEmpty() ? "MAPPATURE" : "MAPPATURE/" + relativo);
    }

    // Records given as "LPG/Fiat/Punto/M1".
    void record(const QStringList &mappe)
    {
        Archivio db;
        QVERIFY(AproArchivioMappe(mappature(), "ARCHMAPPE.MDB", db));
        Tabella t = db.tabella(SchemaMappe());
        for (const QString &m : mappe) {
            const QStringList p = m.split('/');
            QVERIFY2(t.Nuovo() && t.Imposta("TipoImpianto", p[0]) && t.Imposta("Marca", p[1])
                         && t.Imposta("Modello", p[2]) && t.Imposta("File", p[3]) && t.Aggiorna(),
                     qPrintable(t.errore()));
        }
    }

    // Files below MAPPATURE, each holding its own name.
    void file(const QStringList &nomi)
    {
        for (const QString &n : nomi) {
            QDir().mkpath(QFileInfo(mappature(n)).path());
            b.cartella.scrivi("MAPPATURE/" + n, n.toUtf8());
        }
    }

    QStringList record()
    {
        Archivio db;
        if (!db.apri(mappature("ARCHMAPPE.MDB"), {&SchemaMappe()}, ModoApertura::SolaLettura))
            return {"<" + db.errore() + ">"};
        Tabella t = db.tabella(SchemaMappe());
        t.Indice("PER_NOME");
        QStringList r;
        for (bool ok = t.Primo(); ok; ok = t.Successivo())
            r << QStringList{t.Testo("TipoImpianto"), t.Testo("Marca"), t.Testo("Modello"), t.Testo("File")}.join('/');
        return r;
    }

    // What MAPPATURE holds besides the archive: folders end in "/".
    QStringList voci() const
    {
        QStringList r;
        const QDir base(mappature());
        QDirIterator it(mappature(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f = it.nextFileInfo();
            const QString n = base.relativeFilePath(f.filePath());
            if (!n.startsWith("ARCHMAPPE.MDB"))
                r << n + (f.isDir() && !f.isSymLink() ? "/" : "");
        }
        r.sort();
        return r;
    }

    CancelMappe *apro()
    {
        MainLambda *m = menu();
        if (!m)
            return nullptr;
        m->SelezionoFunzione(4);
        m->Opzioni_Click(6);
        auto *s = qobject_cast<CancelMappe *>(b.app.schermate.attiva());
        if (s) {
            QApplication::setActiveWindow(s->window());
            (void)QTest::qWaitForWindowActive(s->window());
        }
        return s;
    }

    static QTreeWidgetItem *nodo(QTreeWidget *albero, const QString &percorso)
    {
        for (QTreeWidgetItemIterator it(albero); *it; ++it)
            if (PercorsoNodo(*it).join('/') == percorso)
                return *it;
        return nullptr;
    }

    // Clicks the node of that path and then the button.
    static bool scelgo(QTreeWidget *albero, const QString &percorso, QPushButton *tasto)
    {
        QTreeWidgetItem *n = nodo(albero, percorso);
        if (!n)
            return false;
        for (QTreeWidgetItem *a = n->parent(); a; a = a->parent())
            a->setExpanded(true);
        albero->scrollToItem(n);
        QTest::mouseClick(albero->viewport(), Qt::LeftButton, {}, albero->visualItemRect(n).center());
        if (albero->currentItem() != n)
            return false;
        QTest::mouseClick(tasto, Qt::LeftButton);
        return true;
    }

    // Opens the screen, chooses one map set with ">" and deletes it (F2,
    // Yes): the screen, null when it did not open or does not list the map
    // set; the boxes' texts in `testi`.
    CancelMappe *cancello(const QString &mappa, QStringList *testi)
    {
        auto *s = apro();
        if (!s || !scelgo(s->ElencoMM(), mappa, s->scelta()->Aggiungi(1)))
            return nullptr;
        RisponditoreBox si(0);
        TastoAllaFinestra(Qt::Key_F2);
        *testi = si.testi;
        return s;
    }

    static QStringList percorsi(QTreeWidget *albero)
    {
        QStringList r;
        for (QTreeWidgetItemIterator it(albero); *it; ++it)
            r << PercorsoNodo(*it).join('/');
        return r;
    }

    QString testo(const char *sezione, const char *chiave) { return b.app.LeggoTestoLingua(sezione, chiave); }
};

} // namespace

class TestCancelMappe : public QObject {
    Q_OBJECT

private slots:
    void cancello_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("aggiunti"); // nodes chosen with ">"
        QTest::addColumn<QStringList>("tolti");    // then removed with "<"
        QTest::addColumn<QStringList>("recordDopo");
        QTest::addColumn<QStringList>("vociDopo");

        QTest::newRow("only map of a model, brand and type")
            << QStringList{"LPG/Fiat/Punto/M1", "CNG/Opel/Astra/A1"}
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "CNG/Opel/Astra/A1.LVT"}
            << QStringList{"MAPPATURE/LPG/Fiat/Punto/M1"} << QStringList{} << QStringList{"CNG/Opel/Astra/A1"}
            << QStringList{"CNG/", "CNG/Opel/", "CNG/Opel/Astra/", "CNG/Opel/Astra/A1.LVT"};
        QTest::newRow("one of two maps of a model")
            << QStringList{"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2"}
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/M2.LVT"}
            << QStringList{"MAPPATURE/LPG/Fiat/Punto/M1"} << QStringList{} << QStringList{"LPG/Fiat/Punto/M2"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M2.LVT"};
        QTest::newRow("a whole brand")
            << QStringList{"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2", "LPG/Fiat/Uno/U1", "LPG/Opel/Astra/A1"}
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/M2.LVT", "LPG/Fiat/Uno/U1.LVT",
                           "LPG/Opel/Astra/A1.LVT"}
            << QStringList{"MAPPATURE/LPG/Fiat"} << QStringList{} << QStringList{"LPG/Opel/Astra/A1"}
            << QStringList{"CNG/", "LPG/", "LPG/Opel/", "LPG/Opel/Astra/", "LPG/Opel/Astra/A1.LVT"};
        QTest::newRow("a model without its file nodes")
            << QStringList{"LPG/Fiat/Punto/M1"} << QStringList{"LPG/Fiat/Punto/M1.LVT"}
            << QStringList{"MAPPATURE/LPG/Fiat/Punto"} << QStringList{"MAPPATURE/LPG/Fiat/Punto/M1"}
            << QStringList{"LPG/Fiat/Punto/M1"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1.LVT"};
        QTest::newRow("a record without its file")
            << QStringList{"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2"} << QStringList{"LPG/Fiat/Punto/M2.LVT"}
            << QStringList{"MAPPATURE/LPG/Fiat/Punto/M1"} << QStringList{} << QStringList{"LPG/Fiat/Punto/M2"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M2.LVT"};
        // Only empty folders go: what else a folder holds stays, and with it the folders above.
        QTest::newRow("a folder that holds something else")
            << QStringList{"LPG/Fiat/Punto/M1", "LPG/Opel/Astra/A1"}
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/notes.txt", "LPG/Opel/Astra/A1.LVT",
                           "LPG/Opel/picture.bmp"}
            << QStringList{"MAPPATURE/LPG"} << QStringList{} << QStringList{}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/notes.txt", "LPG/Opel/",
                           "LPG/Opel/picture.bmp"};
        // The records' names and the folders' spelling differ in letter case.
        QTest::newRow("names in another letter case")
            << QStringList{"LPG/FIAT/PUNTO/M1", "LPG/FIAT/PUNTO/M2"}
            << QStringList{"LPG/Fiat/Punto/m1.lvt", "LPG/Fiat/Punto/M2.LVT"}
            << QStringList{"MAPPATURE/LPG/FIAT/PUNTO/M1", "MAPPATURE/LPG/FIAT/PUNTO/M2"} << QStringList{}
            << QStringList{} << QStringList{"CNG/"};
        QTest::newRow("everything")
            << QStringList{"LPG/Fiat/Punto/M1", "CNG/Opel/Astra/A1"}
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "CNG/Opel/Astra/A1.LVT"} << QStringList{"MAPPATURE"}
            << QStringList{} << QStringList{} << QStringList{};
    }

    void cancello()
    {
        QFETCH(QStringList, record);
        QFETCH(QStringList, file);
        QFETCH(QStringList, aggiunti);
        QFETCH(QStringList, tolti);
        QFETCH(QStringList, recordDopo);
        QFETCH(QStringList, vociDopo);
        Banco p;
        p.record(record);
        p.file(file);
        // A read-only map-set file is deleted all the same.
        QFile(p.mappature(file.first())).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadOther);
        auto *s = p.apro();
        QVERIFY(s);
        for (const QString &n : aggiunti)
            QVERIFY2(Banco::scelgo(s->ElencoMM(), n, s->scelta()->Aggiungi(1)), qPrintable(n));
        for (const QString &n : tolti)
            QVERIFY2(Banco::scelgo(s->ElencoAll(), n, s->scelta()->Rimuovi(1)), qPrintable(n));
        RisponditoreBox si(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(si.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_30")});
        QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_29"));
        QCOMPARE(p.record(), recordDopo);
        QCOMPARE(p.voci(), vociDopo);
        // The right tree is empty, the left one shows the archive as it is now.
        QCOMPARE(s->ElencoAll()->topLevelItemCount(), 0);
        QStringList foglie;
        for (const QString &n : Banco::percorsi(s->ElencoMM()))
            if (n.count('/') == 4)
                foglie << n.mid(QString("MAPPATURE/").size());
        QCOMPARE(foglie, recordDopo);
    }

    // Nothing chosen: the status says so and nothing is asked; No changes
    // nothing; Esc goes back to the menu.
    void vuotoENo()
    {
        Banco p;
        p.record({"LPG/Fiat/Punto/M1"});
        p.file({"LPG/Fiat/Punto/M1.LVT"});
        auto *s = p.apro();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), p.testo("CancelMappe", "CAPTION"));
        // The main window's caption names the screen too.
        QCOMPARE(p.b.app.finestraPrincipale->windowTitle(), p.testo("CancelMappe", "CAPTION"));
        {
            RisponditoreBox nota(-1);
            TastoAllaFinestra(Qt::Key_F2);
            QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_27"));
            QVERIFY(nota.testi.isEmpty());
        }
        QVERIFY(Banco::scelgo(s->ElencoMM(), "MAPPATURE/LPG/Fiat/Punto/M1", s->scelta()->Aggiungi(1)));
        const QStringList scelti = Banco::percorsi(s->ElencoAll());
        {
            RisponditoreBox no(1);
            QTest::mouseClick(s->Cancella(), Qt::LeftButton);
            QCOMPARE(no.testi.size(), 1);
        }
        QCOMPARE(s->Segnalazione()->text(), QString());
        QCOMPARE(Banco::percorsi(s->ElencoAll()), scelti);
        QCOMPARE(p.record(), QStringList{"LPG/Fiat/Punto/M1"});
        QCOMPARE(p.voci(), (QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1.LVT"}));
        QVERIFY(SalvoIstantanea(s->window(), "CancelMappe"));

        QPointer<CancelMappe> vivo(s);
        TastoAllaFinestra(Qt::Key_Escape);
        QTRY_VERIFY(!vivo);
        QVERIFY(p.menu());
    }

    // The archive is busy when CANCELLA opens it: nothing is deleted and the
    // choice stays. An archive that cannot be opened at all leaves the screen
    // with an empty tree and nothing to press, and says why.
    void archivioNonApribile()
    {
        Banco p;
        p.record({"LPG/Fiat/Punto/M1"});
        p.file({"LPG/Fiat/Punto/M1.LVT"});
        auto *s = p.apro();
        QVERIFY(s);
        QVERIFY(Banco::scelgo(s->ElencoMM(), "MAPPATURE", s->scelta()->Aggiungi(1)));
        const QStringList scelti = Banco::percorsi(s->ElencoAll());
        {
            Archivio occupato;
            QVERIFY(AproArchivioMappe(p.mappature(), "ARCHMAPPE.MDB", occupato));
            RisponditoreBox si(0);
            TastoAllaFinestra(Qt::Key_F2);
            QCOMPARE(si.testi.size(), 1);
            QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_28"));
        }
        QCOMPARE(Banco::percorsi(s->ElencoAll()), scelti);
        QCOMPARE(p.record(), QStringList{"LPG/Fiat/Punto/M1"});
        QVERIFY(p.voci().contains("LPG/Fiat/Punto/M1.LVT"));
        TastoAllaFinestra(Qt::Key_Escape);

        p.b.cartella.scrivi("MAPPATURE/ARCHMAPPE.MDB", QByteArray(4096, 'x'));
        s = p.apro();
        QVERIFY(s);
        QCOMPARE(s->ElencoMM()->topLevelItemCount(), 0);
        QVERIFY(!s->scelta()->Aggiungi(0)->isEnabled());
        QVERIFY(!s->scelta()->Aggiungi(1)->isEnabled());
        QVERIFY(!s->Cancella()->isEnabled());
        QVERIFY(s->scelta()->Rimuovi(0)->isEnabled() && s->scelta()->Rimuovi(1)->isEnabled());
        // Said as it opens, and still said after F2 on the grey button.
        const QString detto = s->Segnalazione()->text();
        QVERIFY2(detto.startsWith(p.testo("SEGNALAZIONI", "SEGNALAZIONE_28") + u'\n'), qPrintable(detto));
        RisponditoreBox nota(-1);
        TastoAllaFinestra(Qt::Key_F2);
        QVERIFY(nota.testi.isEmpty());
        QCOMPARE(s->Segnalazione()->text(), detto);
        QCOMPARE(p.b.cartella.leggi("MAPPATURE/ARCHMAPPE.MDB"), QByteArray(4096, 'x'));
    }

    // A map set whose file cannot be removed keeps its record and is listed;
    // one whose names lead outside MAPPATURE is not touched; the others go.
    void nonCancellate()
    {
        Banco p;
        QTemporaryDir fuori;
        p.record({"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2", "LPG/../Fuori/F1", "LPG/Opel/Link/L1"});
        p.file({"LPG/Fiat/Punto/M2.LVT", "Fuori/F1.LVT"});
        // Something that is no file stands where M1's file should be.
        QVERIFY(QDir().mkpath(p.mappature("LPG/Fiat/Punto/M1.LVT/sub")));
        // A model folder that is a link to a folder outside.
        QVERIFY(QDir().mkpath(p.mappature("LPG/Opel")));
        QFile l1(fuori.filePath("L1.LVT"));
        QVERIFY(l1.open(QIODevice::WriteOnly) && l1.write("outside") == 7);
        l1.close();
        QVERIFY(QFile::link(fuori.path(), p.mappature("LPG/Opel/Link")));
        auto *s = p.apro();
        QVERIFY(s);
        s->scelta()->Aggiungi_Click(0);
        RisponditoreBox si(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(si.testi.size(), 2);
        const QString elenco = si.testi[1];
        QVERIFY2(elenco.startsWith(p.testo("CancelMappe", "NON_CANCELLATE")), qPrintable(elenco));
        QVERIFY2(elenco.contains("LPG/Fiat/Punto/M1.LVT: "), qPrintable(elenco));
        QVERIFY2(elenco.contains(p.testo("CancelMappe", "NOME_NON_VALIDO")), qPrintable(elenco));
        QVERIFY(!elenco.contains("M2"));
        QCOMPARE(s->Segnalazione()->text(), p.testo("CancelMappe", "NON_CANCELLATE"));
        QCOMPARE(p.record(), (QStringList{"LPG/../Fuori/F1", "LPG/Fiat/Punto/M1", "LPG/Opel/Link/L1"}));
        QCOMPARE(p.voci(), (QStringList{"CNG/", "Fuori/", "Fuori/F1.LVT", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/",
                                         "LPG/Fiat/Punto/M1.LVT/", "LPG/Fiat/Punto/M1.LVT/sub/", "LPG/Opel/",
                                         "LPG/Opel/Link"}));
        QVERIFY(QFileInfo::exists(fuori.filePath("L1.LVT")));
    }

    // A map set whose file is a link: deleting it removes the link and the
    // record, never what the link leads to (that keeps its bytes, its mode
    // and, when it is another map set's file, its record).
    void collegamenti_data()
    {
        QTest::addColumn<QString>("destinazione"); // below the folder outside, or below MAPPATURE with "MAPPATURE/"
        QTest::addColumn<QString>("via");          // a link outside that the map set's link leads to first
        QTest::addColumn<bool>("solaLettura");     // the file led to is read-only
        QTest::newRow("to a file outside") << "M1.LVT" << "" << false;
        QTest::newRow("to a read-only file outside") << "M1.LVT" << "" << true;
        QTest::newRow("to a link outside to a file outside") << "M1.LVT" << "via.LVT" << false;
        QTest::newRow("to another map set's file") << "MAPPATURE/LPG/Opel/Astra/A1.LVT" << "" << false;
        QTest::newRow("to another map set's read-only file") << "MAPPATURE/LPG/Opel/Astra/A1.LVT" << "" << true;
        QTest::newRow("to nothing") << "missing.LVT" << "" << false;
    }
    void collegamenti()
    {
        QFETCH(QString, destinazione);
        QFETCH(QString, via);
        QFETCH(bool, solaLettura);
        Banco p;
        QTemporaryDir fuori;
        p.record({"LPG/Fiat/Punto/M1", "LPG/Opel/Astra/A1"});
        p.file({"LPG/Opel/Astra/A1.LVT"});
        {
            QFile f(fuori.filePath("M1.LVT"));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("outside") == 7);
        }
        const QString bersaglio = destinazione.startsWith("MAPPATURE/")
                                      ? p.b.cartella.file(destinazione)
                                      : fuori.filePath(destinazione);
        if (solaLettura)
            QVERIFY(QFile::setPermissions(bersaglio, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QString primo = bersaglio;
        if (!via.isEmpty()) {
            primo = fuori.filePath(via);
            QVERIFY(QFile::link(bersaglio, primo));
        }
        QVERIFY(QDir().mkpath(p.mappature("LPG/Fiat/Punto")));
        QVERIFY(QFile::link(primo, p.mappature("LPG/Fiat/Punto/M1.LVT")));
        const auto stato = [&] {
            QFile f(bersaglio);
            return QStringList{f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : "<none>",
                               QString::number(QFileInfo(bersaglio).permissions(), 8),
                               QFileInfo(primo).isSymLink() ? QFileInfo(primo).symLinkTarget() : "<no link>"};
        };
        const QStringList prima = stato();

        auto *s = p.apro();
        QVERIFY(s);
        QVERIFY(Banco::scelgo(s->ElencoMM(), "MAPPATURE/LPG/Fiat/Punto/M1", s->scelta()->Aggiungi(1)));
        RisponditoreBox si(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(si.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_30")});
        QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_29"));
        QCOMPARE(p.record(), QStringList{"LPG/Opel/Astra/A1"});
        QCOMPARE(p.voci(), (QStringList{"CNG/", "LPG/", "LPG/Opel/", "LPG/Opel/Astra/", "LPG/Opel/Astra/A1.LVT"}));
        QCOMPARE(stato(), prima);
    }

    // A folder on the way to the chosen map set is a link (relative or
    // absolute) that reaches another map set's folder, or the type folder:
    // nothing is removed through it, neither the file it reaches nor a folder
    // left empty, and the list names the link. The map set stays, record
    // included.
    void collegamentiDiCartella_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QString>("collegamento"); // below MAPPATURE
        QTest::addColumn<QString>("bersaglio");    // what it leads to: relative, or below MAPPATURE with "/"
        QTest::newRow("model folder to another model")
            << QStringList{"LPG/Opel/Astra/M1", "LPG/Fiat/Punto/M1"} << QStringList{"LPG/Opel/Astra/M1.LVT"}
            << "LPG/Fiat/Punto" << "../Opel/Astra";
        QTest::newRow("model folder to another model, absolute")
            << QStringList{"LPG/Opel/Astra/M1", "LPG/Fiat/Punto/M1"} << QStringList{"LPG/Opel/Astra/M1.LVT"}
            << "LPG/Fiat/Punto" << "/LPG/Opel/Astra";
        QTest::newRow("brand folder to another brand")
            << QStringList{"LPG/Opel/Punto/M1", "LPG/Fiat/Punto/M1"} << QStringList{"LPG/Opel/Punto/M1.LVT"}
            << "LPG/Fiat" << "Opel";
        QTest::newRow("model folder to the type folder")
            << QStringList{"LPG/Fiat/Punto/M1"} << QStringList{"LPG/M1.LVT", "LPG/Fiat/notes.txt"}
            << "LPG/Fiat/Punto" << "..";
    }
    void collegamentiDiCartella()
    {
        QFETCH(QStringList, record);
        QFETCH(QStringList, file);
        QFETCH(QString, collegamento);
        QFETCH(QString, bersaglio);
        Banco p;
        p.record(record);
        p.file(file);
        QVERIFY(QDir().mkpath(QFileInfo(p.mappature(collegamento)).path()));
        const QString verso = bersaglio.startsWith('/') ? p.mappature(bersaglio.mid(1)) : bersaglio;
        QVERIFY(QFile::link(verso, p.mappature(collegamento)));
        QMap<QString, QByteArray> contenuto;
        for (const QString &f : file)
            contenuto[f] = p.b.cartella.leggi("MAPPATURE/" + f);
        // The type folders the screen's load makes are there before.
        QVERIFY(QDir().mkpath(p.mappature("CNG")));
        const QStringList recordPrima = p.record(), vociPrima = p.voci();
        QStringList testi;
        auto *s = p.cancello("MAPPATURE/LPG/Fiat/Punto/M1", &testi);
        QVERIFY(s);
        QCOMPARE(testi.size(), 2);
        const QString atteso = "LPG/Fiat/Punto/M1.LVT: "
                               + p.testo("CancelMappe", "CARTELLA_COLLEGATA").replace("XXX", '"' + collegamento + '"');
        QVERIFY2(testi[1].endsWith("\n\n" + atteso), qPrintable(testi[1]));
        QCOMPARE(s->Segnalazione()->text(), p.testo("CancelMappe", "NON_CANCELLATE"));
        QCOMPARE(p.record(), recordPrima);
        QCOMPARE(p.voci(), vociPrima);
        for (auto i = contenuto.cbegin(); i != contenuto.cend(); ++i)
            QCOMPARE(p.b.cartella.leggi("MAPPATURE/" + i.key()), i.value());
    }

    // Twenty map sets of LPG/Fiat/Punto chosen and deleted; while they go,
    // the folder is exchanged for a link to ../Opel/Astra (by a hook of the
    // walk): just before the deletion's walk opens it, or once five of its
    // files went (the folder is reached by the walk once for the whole
    // deletion). Nothing of Opel/Astra goes, nothing goes through the link,
    // and each map set is whole or gone: exchanged before it was opened, the
    // folder keeps every map set and the list names the link; exchanged
    // after, the deletion goes on in the folder it opened (now Punto.old).
    void collegamentoDuranteLaCancellazione_data()
    {
        QTest::addColumn<bool>("primaDellApertura");
        QTest::newRow("before the folder is opened") << true;
        QTest::newRow("after five files went") << false;
    }
    void collegamentoDuranteLaCancellazione()
    {
        QFETCH(bool, primaDellApertura);
        Banco p;
        QStringList fiat, opel, file;
        for (int i = 1; i <= 20; ++i) {
            const QString n = QStringLiteral("M%1").arg(i, 2, 10, QChar('0'));
            fiat << "LPG/Fiat/Punto/" + n;
            opel << "LPG/Opel/Astra/" + n;
            file << "LPG/Fiat/Punto/" + n + ".LVT" << "LPG/Opel/Astra/" + n + ".LVT";
        }
        p.record(fiat + opel);
        p.file(file);
        const QString punto = p.mappature("LPG/Fiat/Punto");
        auto *s = p.apro();
        QVERIFY(s && Banco::scelgo(s->ElencoMM(), "MAPPATURE/LPG/Fiat/Punto", s->scelta()->Aggiungi(1)));
        bool scambiata = false;
        Cammino::ImpostoSpia([&](const QString &voce, bool cambia) {
            const bool ora = primaDellApertura ? voce == punto && !cambia : voce == punto + "/M06.LVT" && cambia;
            if (ora && !scambiata) {
                scambiata = true;
                QVERIFY(QDir().rename(punto, punto + ".old"));
                QVERIFY(QFile::link("../Opel/Astra", punto));
            }
        });
        QStringList testi;
        {
            RisponditoreBox si(0);
            TastoAllaFinestra(Qt::Key_F2);
            testi = si.testi;
        }
        Cammino::ImpostoSpia({});
        QVERIFY(scambiata);
        for (const QString &o : opel)
            QCOMPARE(p.b.cartella.leggi("MAPPATURE/" + o + ".LVT"), ("LPG/Opel/Astra/" + o.section('/', 3) + ".LVT").toUtf8());
        const QStringList record = p.record();
        for (const QString &o : opel)
            QVERIFY(record.contains(o));
        int rimaste = 0;
        for (const QString &f : fiat) {
            const bool conFile = QFileInfo::exists(punto + ".old/" + f.section('/', 3) + ".LVT");
            QVERIFY2(conFile == record.contains(f), qPrintable(f));
            rimaste += conFile;
        }
        QCOMPARE(rimaste, primaDellApertura ? 20 : 0);
        QCOMPARE(testi.size(), primaDellApertura ? 2 : 1);
        if (primaDellApertura)
            QVERIFY2(testi[1].contains(p.testo("CancelMappe", "CARTELLA_COLLEGATA").replace("XXX", "\"LPG/Fiat/Punto\"")),
                     qPrintable(testi[1]));
    }

    // Map sets deleted, the program killed at each step of the deletion
    // (before each file step and before each record goes; simulated by a
    // copy of the program folder as it stood then) and started again: each
    // map set is whole (its file and its record) or gone (neither).
    void cancellazioneInterrotta()
    {
        Banco p;
        const QStringList mappe{"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2", "LPG/Fiat/Uno/M3"};
        p.record(mappe);
        p.file({"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/M2.LVT", "LPG/Fiat/Uno/M3.LVT"});
        auto *s = p.apro();
        QVERIFY(s && Banco::scelgo(s->ElencoMM(), "MAPPATURE/LPG/Fiat", s->scelta()->Aggiungi(1)));
        QStringList copie;
        {
            Arresti arresti(p.b.cartella.percorso());
            RisponditoreBox si(0);
            TastoAllaFinestra(Qt::Key_F2);
            QCOMPARE(si.testi.size(), 1);
            arresti.fine();
            copie = arresti.copie();
            QVERIFY(copie.size() >= 6);
            int intere = 0, andate = 0;
            for (const QString &copia : copie) {
                QVERIFY(AvvioSu(copia));
                const QStringList record = RecordIn(copia + "/MAPPATURE/ARCHMAPPE.MDB");
                const QByteArray dove = "stopped before step " + QByteArray::number(copie.indexOf(copia) + 1);
                for (const QString &m : mappe) {
                    const bool conFile = QFileInfo::exists(copia + "/MAPPATURE/" + m + ".LVT");
                    const bool conRecord = record.contains(m + "/<null>");
                    QVERIFY2(conFile == conRecord, dove + ": " + m.toUtf8() + " " + record.join(", ").toUtf8());
                    (conFile ? intere : andate) += 1;
                }
                QVERIFY2(!QFileInfo::exists(copia + "/MAPPATURE/.VORNTELLAN-MAPPE"), dove);
            }
            QVERIFY(intere > 0 && andate > 0);
        }
        Cammino::ImpostoRadice(p.b.cartella.percorso());
    }

    // Two program folders whose MAPPATURE is each a link to one folder. The
    // other copy's start comes to the map-set note while nothing is there,
    // and is held there; this copy deletes a brand's map sets meanwhile,
    // until it meets that start (at the note's lock) or is halfway through (a
    // record gone), and the start goes on. The start leaves the deletion
    // alone and says nothing; the map sets go, files and records, and
    // nothing of the deletion nor of the start (a lock file) is left.
    void cancellazioneConAvvioTrattenuto()
    {
        Banco p;
        const QStringList mappe{"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2", "LPG/Opel/Astra/A1"};
        p.record(mappe);
        p.file({"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/M2.LVT", "LPG/Opel/Astra/A1.LVT"});
        QTemporaryDir condivisa;
        CartellaProva altra;
        const QString comune = Condivido(p.b.cartella.percorso(), "MAPPATURE", condivisa.path(), altra.percorso());
        QVERIFY(!comune.isEmpty());
        Cammino::ImpostoRadice(p.b.cartella.percorso());
        auto *s = p.apro();
        QVERIFY(s && Banco::scelgo(s->ElencoMM(), "MAPPATURE/LPG/Fiat", s->scelta()->Aggiungi(1)));
        const QString altraCartella = altra.percorso();
        AvvioInAttesa avvio(DiarioMappe(altraCartella),
                            {comune, comune + "/LPG/Fiat/Punto/M1.LVT", comune + "/LPG/Fiat/Punto/M2.LVT"}, 2,
                            [altraCartella](QStringList *rifiutati) { RiprendoMappeInterrotte(altraCartella, rifiutati); });
        QVERIFY(avvio.fermo());
        avvio.seguoAtto();
        {
            RisponditoreBox si(0);
            TastoAllaFinestra(Qt::Key_F2);
            QCOMPARE(si.testi.size(), 1);
        }
        avvio.fineAtto();
        QVERIFY(avvio.lasciatoDuranteAtto());
        QCOMPARE(avvio.dopo(), avvio.prima());
        QCOMPARE(avvio.rifiutati(), QStringList());
        QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_29"));
        QCOMPARE(p.record(), QStringList{"LPG/Opel/Astra/A1"});
        QVERIFY(!QFileInfo::exists(comune + "/LPG/Fiat/Punto/M1.LVT"));
        QVERIFY(!QFileInfo::exists(comune + "/LPG/Fiat/Punto/M2.LVT"));
        const QStringList nascoste = QDir(comune).entryList({".*"}, QDir::Hidden | QDir::AllEntries | QDir::System
                                                                        | QDir::NoDotAndDotDot);
        QVERIFY2(nascoste.isEmpty(), qPrintable(nascoste.join(", ")));
        // The start looked with the note's lock held.
        QVERIFY(avvio.conBlocco());
    }

    // A link beside the map-set file that bears its name in another spelling
    // and leads to it goes with it, and a folder that a link beside it leads
    // to stays: no link is left leading nowhere. A link of the file's name to
    // another file is no other name of it: the map set's name then finds two
    // files, and both stay. A folder link beside the folder it leads to takes
    // nothing away from the map set's own path.
    void altriNomi_data()
    {
        QTest::addColumn<QString>("collegamento"); // below MAPPATURE
        QTest::addColumn<QString>("bersaglio");    // relative, or below MAPPATURE with "/"
        QTest::addColumn<QStringList>("vociDopo");
        QTest::newRow("file link to the map set's file")
            << "LPG/Fiat/Punto/m1.lvt" << "M1.LVT" << QStringList{"CNG/"};
        QTest::newRow("file link to the map set's file, absolute")
            << "LPG/Fiat/Punto/m1.lvt" << "/LPG/Fiat/Punto/M1.LVT" << QStringList{"CNG/"};
        QTest::newRow("file link to another file")
            << "LPG/Fiat/Punto/m1.lvt" << "M2.LVT"
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1.LVT",
                           "LPG/Fiat/Punto/M2.LVT", "LPG/Fiat/Punto/m1.lvt"};
        QTest::newRow("brand link beside its folder")
            << "LPG/fiat" << "Fiat" << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/fiat"};
        QTest::newRow("type link beside its folder") << "lpg" << "LPG" << QStringList{"CNG/", "LPG/", "lpg"};
    }
    void altriNomi()
    {
        QFETCH(QString, collegamento);
        QFETCH(QString, bersaglio);
        QFETCH(QStringList, vociDopo);
        Banco p;
        p.record({"LPG/Fiat/Punto/M1"});
        p.file({"LPG/Fiat/Punto/M1.LVT"});
        if (bersaglio == "M2.LVT")
            p.file({"LPG/Fiat/Punto/M2.LVT"});
        const QString verso = bersaglio.startsWith('/') ? p.mappature(bersaglio.mid(1)) : bersaglio;
        QVERIFY(QFile::link(verso, p.mappature(collegamento)));
        QStringList testi;
        QVERIFY(p.cancello("MAPPATURE/LPG/Fiat/Punto/M1", &testi));
        QCOMPARE(p.voci(), vociDopo);
        const bool cancellata = !vociDopo.contains("LPG/Fiat/Punto/M1.LVT");
        QCOMPARE(p.record(), cancellata ? QStringList{} : QStringList{"LPG/Fiat/Punto/M1"});
        QCOMPARE(testi.size(), cancellata ? 1 : 2);
    }

    // A map-set file that cannot be removed is named in the list in the
    // language's own words, never in the system's.
    void fileNonCancellato_data() { RigheLingue(); }
    void fileNonCancellato()
    {
        QFETCH(QString, lingua);
        Banco p;
        p.b.app.NomeLingua = lingua;
        p.record({"LPG/Fiat/Punto/M1"});
        QVERIFY(QDir().mkpath(p.mappature("LPG/Fiat/Punto/M1.LVT/sub")));
        QStringList testi;
        auto *s = p.cancello("MAPPATURE/LPG/Fiat/Punto/M1", &testi);
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), p.testo("CancelMappe", "CAPTION"));
        QCOMPARE(testi.size(), 2);
        QCOMPARE(testi[1], p.testo("CancelMappe", "NON_CANCELLATE") + "\n\nLPG/Fiat/Punto/M1.LVT: "
                                  + p.testo("CancelMappe", "FILE_NON_CANCELLATO")
                                        .replace("XXX", "\"LPG/Fiat/Punto/M1.LVT\""));
        QCOMPARE(p.record(), QStringList{"LPG/Fiat/Punto/M1"});
    }

    // A record's file is the one file its names find, wherever letter case
    // and blanks put it (a type folder copied in as "lpg"); a name that
    // several files bear is not deleted, and the list names its files: a
    // deletion that leaves a file of the map set is never reported as done.
    void nomiIndistinti_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("doppi"); // the files named (with their folders where these differ), none when the map set went
        QTest::addColumn<QStringList>("vociDopo");
        QTest::newRow("type folder in small letters")
            << QStringList{"lpg/Fiat/Punto/M1.LVT"} << QStringList{} << QStringList{"CNG/", "LPG/"};
        QTest::newRow("blank before the extension")
            << QStringList{"LPG/Fiat/Punto/M1 .LVT", "LPG/Fiat/Punto/M2.LVT"} << QStringList{}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M2.LVT"};
        QTest::newRow("two files in one folder")
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/m1.lvt"}
            << QStringList{"M1.LVT", "m1.lvt"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1.LVT",
                           "LPG/Fiat/Punto/m1.lvt"};
        QTest::newRow("two type folders")
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "lpg/Fiat/Punto/M1.LVT"}
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "lpg/Fiat/Punto/M1.LVT"}
            << QStringList{"CNG/", "LPG/", "LPG/Fiat/", "LPG/Fiat/Punto/", "LPG/Fiat/Punto/M1.LVT", "lpg/",
                           "lpg/Fiat/", "lpg/Fiat/Punto/", "lpg/Fiat/Punto/M1.LVT"};
    }

    void nomiIndistinti()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, doppi);
        QFETCH(QStringList, vociDopo);
        Banco p;
        p.record({"LPG/Fiat/Punto/M1"});
        p.file(file);
        auto *s = p.apro();
        QVERIFY(s);
        QVERIFY(Banco::scelgo(s->ElencoMM(), "MAPPATURE/LPG/Fiat/Punto/M1", s->scelta()->Aggiungi(1)));
        RisponditoreBox si(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(p.voci(), vociDopo);
        if (doppi.isEmpty()) {
            QCOMPARE(si.testi.size(), 1);
            QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_29"));
            QCOMPARE(p.record(), QStringList{});
            return;
        }
        QCOMPARE(si.testi.size(), 2);
        QCOMPARE(s->Segnalazione()->text(), p.testo("CancelMappe", "NON_CANCELLATE"));
        const QString atteso = "LPG/Fiat/Punto/M1.LVT: "
                               + p.testo("CancelMappe", "FILE_DOPPI")
                                     .replace("XXX", '"' + doppi.join("\", \"") + '"');
        QVERIFY2(si.testi[1].endsWith("\n\n" + atteso), qPrintable(si.testi[1]));
        QCOMPARE(p.record(), QStringList{"LPG/Fiat/Punto/M1"});
    }
};

QTEST_MAIN(TestCancelMappe)
#include "tst_cancelmappe.moc"
