// The two-tree map picker: what ">>", ">", "<" and "<<" leave in the chosen
// tree over a small map archive, the chosen map sets read back from it, and
// the split of a node's key into type, brand, model and file.

#include "archives/AlberoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoMappe.h"
#include "archives/SceltaMappe.h"
#include "core/FileCartelle.h"
#include "platform/Cammino.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <unistd.h>

namespace {

// The archive of every test: two models of one brand whose names begin alike,
// another brand of the same type, and the same brand and model under CNG.
const QStringList &Archivio4()
{
    static const QStringList r{"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2", "LPG/Fiat/Punto2/P1",
                               "LPG/Opel/Astra/A1", "CNG/Fiat/Punto/C1"};
    return r;
}

// The nodes of a tree as "MAPPATURE/LPG/Fiat", in the order they are shown.
QStringList Percorsi(QTreeWidget *t)
{
    QStringList r;
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        r << PercorsoNodo(*it).join('/');
    return r;
}

QStringList Chiavi(QTreeWidget *t)
{
    QStringList r;
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        r << (*it)->data(0, ChiaveRuolo).toString();
    return r;
}

QTreeWidgetItem *Nodo(QTreeWidget *t, const QString &percorso)
{
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if (PercorsoNodo(*it).join('/') == percorso)
            return *it;
    return nullptr;
}

// "MAPPATURE" and the paths given with every folder above them, in tree order.
QStringList ConAntenati(const QStringList &foglie)
{
    QStringList r;
    for (const QString &f : foglie) {
        const QStringList parti = ("MAPPATURE/" + f).split('/');
        for (int i = 1; i <= parti.size(); ++i)
            if (const QString p = parti.mid(0, i).join('/'); !r.contains(p))
                r << p;
    }
    return r;
}

class Picker : public QWidget {
public:
    explicit Picker(const QStringList &mappe = Archivio4()) : scelta(this) { riempio(mappe); }

    void riempio(const QStringList &mappe)
    {
        QTemporaryDir d;
        Archivio db;
        QVERIFY(AproArchivioMappe(d.path(), "ARCHMAPPE.MDB", db));
        Tabella t = db.tabella(SchemaMappe());
        for (const QString &m : mappe) {
            const QStringList p = m.split('/');
            QVERIFY(t.Nuovo() && t.Imposta("TipoImpianto", p[0]) && t.Imposta("Marca", p[1])
                    && t.Imposta("Modello", p[2]) && t.Imposta("File", p[3]) && t.Aggiorna());
        }
        CaricoAlberoMappe(t, scelta.ElencoMM(), immagini);
        db.chiudi();
    }

    // Selects the available node of that path (none for an empty path) and clicks ">".
    void aggiungo(const QString &percorso)
    {
        QTreeWidget *mm = scelta.ElencoMM();
        mm->setCurrentItem(percorso.isEmpty() ? nullptr : Nodo(mm, percorso));
        if (percorso.isEmpty())
            mm->clearSelection();
        scelta.Aggiungi(1)->click();
    }

    void tolgo(const QString &percorso)
    {
        QTreeWidget *all = scelta.ElencoAll();
        all->setCurrentItem(percorso.isEmpty() ? nullptr : Nodo(all, percorso));
        if (percorso.isEmpty())
            all->clearSelection();
        scelta.Rimuovi(1)->click();
    }

    QStringList scelti() { return Percorsi(scelta.ElencoAll()); }

    // The chosen map sets as "LPG/Fiat/Punto/M1", in the order they were chosen.
    QStringList mappeScelte() const
    {
        QStringList r;
        for (const ChiaveMappa &c : scelta.MappeScelte())
            r << QStringList{c.tipo, c.marca, c.modello, c.file}.join('/');
        return r;
    }

    ImmaginiAlbero immagini;
    SceltaMappe scelta;
};

} // namespace

class TestSceltaMappe : public QObject {
    Q_OBJECT

private slots:
    void aggiungoSelezionato_data()
    {
        QTest::addColumn<QString>("selezionato");
        QTest::addColumn<QStringList>("attesi");
        QTest::newRow("nothing selected") << QString() << QStringList();
        QTest::newRow("root") << "MAPPATURE"
                              << QStringList{"MAPPATURE", "MAPPATURE/CNG", "MAPPATURE/CNG/Fiat",
                                             "MAPPATURE/CNG/Fiat/Punto", "MAPPATURE/CNG/Fiat/Punto/C1",
                                             "MAPPATURE/LPG", "MAPPATURE/LPG/Fiat", "MAPPATURE/LPG/Fiat/Punto",
                                             "MAPPATURE/LPG/Fiat/Punto/M1", "MAPPATURE/LPG/Fiat/Punto/M2",
                                             "MAPPATURE/LPG/Fiat/Punto2", "MAPPATURE/LPG/Fiat/Punto2/P1",
                                             "MAPPATURE/LPG/Opel", "MAPPATURE/LPG/Opel/Astra",
                                             "MAPPATURE/LPG/Opel/Astra/A1"};
        // Not Punto2 (its name begins with "Punto"), not Opel, not CNG's Fiat/Punto.
        QTest::newRow("model") << "MAPPATURE/LPG/Fiat/Punto"
                               << ConAntenati({"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2"});
        QTest::newRow("model whose name ends like another") << "MAPPATURE/LPG/Fiat/Punto2"
                                                            << ConAntenati({"LPG/Fiat/Punto2/P1"});
        QTest::newRow("file") << "MAPPATURE/LPG/Fiat/Punto/M2" << ConAntenati({"LPG/Fiat/Punto/M2"});
        QTest::newRow("brand") << "MAPPATURE/LPG/Fiat"
                               << ConAntenati({"LPG/Fiat/Punto/M1", "LPG/Fiat/Punto/M2", "LPG/Fiat/Punto2/P1"});
        QTest::newRow("type") << "MAPPATURE/CNG" << ConAntenati({"CNG/Fiat/Punto/C1"});
    }

    void aggiungoSelezionato()
    {
        QFETCH(QString, selezionato);
        QFETCH(QStringList, attesi);
        Picker p;
        p.aggiungo(selezionato);
        QCOMPARE(p.scelti(), attesi);
        // A copy keeps the available node's key and picture.
        for (QTreeWidgetItemIterator it(p.scelta.ElencoAll()); *it; ++it) {
            const QTreeWidgetItem *origine = Nodo(p.scelta.ElencoMM(), PercorsoNodo(*it).join('/'));
            QVERIFY(origine);
            QCOMPARE((*it)->data(0, ChiaveRuolo), origine->data(0, ChiaveRuolo));
            QCOMPARE((*it)->icon(0).cacheKey(), origine->icon(0).cacheKey());
        }
        // Everything chosen is shown.
        for (QTreeWidgetItemIterator it(p.scelta.ElencoAll()); *it; ++it)
            QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
    }

    // ">" on the root, as ">>", drops what was chosen before: after the
    // available tree was filled again without Opel, Opel is gone.
    void radiceCopiaTutto()
    {
        for (const bool tutti : {false, true}) {
            Picker p;
            p.scelta.Aggiungi(0)->click();
            QCOMPARE(p.scelti().size(), 15);
            p.riempio({"LPG/Fiat/Punto/M1", "CNG/Fiat/Punto/C1"});
            if (tutti)
                p.scelta.Aggiungi(0)->click();
            else
                p.aggiungo("MAPPATURE");
            QCOMPARE(p.scelti(), Percorsi(p.scelta.ElencoMM()));
            QCOMPARE(p.mappeScelte(), (QStringList{"CNG/Fiat/Punto/C1", "LPG/Fiat/Punto/M1"}));
        }
    }

    // Choosing what is partly chosen already adds only what is missing, and
    // the chosen map sets keep the order they were chosen in.
    void aggiungoSenzaDoppioni()
    {
        Picker p;
        p.aggiungo("MAPPATURE/LPG/Opel/Astra/A1");
        p.aggiungo("MAPPATURE/LPG/Fiat/Punto/M2");
        p.aggiungo("MAPPATURE/LPG/Fiat/Punto/M2");
        p.aggiungo("MAPPATURE/LPG/Fiat");
        p.aggiungo("MAPPATURE/LPG/Fiat/Punto");
        const QStringList chiavi = Chiavi(p.scelta.ElencoAll());
        QCOMPARE(QSet<QString>(chiavi.begin(), chiavi.end()).size(), chiavi.size());
        QCOMPARE(p.scelti().size(), 11);
        QCOMPARE(p.mappeScelte(),
                 (QStringList{"LPG/Opel/Astra/A1", "LPG/Fiat/Punto/M2", "LPG/Fiat/Punto/M1", "LPG/Fiat/Punto2/P1"}));
        // The chosen brand's models come in alphabetical order.
        const QTreeWidgetItem *fiat = Nodo(p.scelta.ElencoAll(), "MAPPATURE/LPG/Fiat");
        QCOMPARE(fiat->child(0)->text(0), QString("Punto"));
        QCOMPARE(fiat->child(1)->text(0), QString("Punto2"));
    }

    void rimuovo()
    {
        Picker p;
        p.scelta.Aggiungi(0)->click();
        const QStringList tutti = p.scelti();
        p.tolgo(QString());
        QCOMPARE(p.scelti(), tutti);

        // The model with its files goes; its brand stays, also when left empty.
        p.tolgo("MAPPATURE/LPG/Opel/Astra");
        QStringList attesi = tutti;
        attesi.removeAll("MAPPATURE/LPG/Opel/Astra");
        attesi.removeAll("MAPPATURE/LPG/Opel/Astra/A1");
        QCOMPARE(p.scelti(), attesi);
        // What stays chosen stays open.
        QVERIFY(Nodo(p.scelta.ElencoAll(), "MAPPATURE/LPG/Fiat/Punto")->isExpanded());
        QVERIFY(Nodo(p.scelta.ElencoAll(), "MAPPATURE")->isExpanded());

        // A model left without files is no map set; the rest keep their order.
        p.tolgo("MAPPATURE/LPG/Fiat/Punto/M1");
        p.tolgo("MAPPATURE/LPG/Fiat/Punto/M2");
        QVERIFY(Nodo(p.scelta.ElencoAll(), "MAPPATURE/LPG/Fiat/Punto"));
        QCOMPARE(p.mappeScelte(), (QStringList{"CNG/Fiat/Punto/C1", "LPG/Fiat/Punto2/P1"}));
        // Chosen again once removed.
        p.aggiungo("MAPPATURE/LPG/Opel/Astra/A1");
        QVERIFY(p.scelti().contains("MAPPATURE/LPG/Opel/Astra/A1"));

        p.scelta.Rimuovi(0)->click();
        QCOMPARE(p.scelti(), QStringList());
        QVERIFY(p.scelta.Foglie().isEmpty());
    }

    void alberoVuoto()
    {
        Picker p;
        p.aggiungo("MAPPATURE/LPG/Fiat");
        p.riempio({});
        QCOMPARE(p.scelta.ElencoMM()->topLevelItemCount(), 0);
        p.scelta.Aggiungi(0)->click();
        QCOMPARE(p.scelti(), QStringList());
        p.aggiungo(QString());
        QCOMPARE(p.scelti(), QStringList());
    }

    void dividoChiave_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QStringList>("parti");
        QTest::addColumn<bool>("completa");
        const QString t("\t");
        const QString c("CMAPPATURE");
        QTest::newRow("file node") << c + t + "LPG" + t + "Fiat" + t + "Punto" + t + "M1" + t
                                   << QStringList{"LPG", "Fiat", "Punto", "M1"} << true;
        QTest::newRow("blanks kept") << c + t + "LPG " + t + " Fiat" + t + "Punto" + t + "M 1" + t
                                     << QStringList{"LPG ", " Fiat", "Punto", "M 1"} << true;
        QTest::newRow("model node") << c + t + "LPG" + t + "Fiat" + t + "Punto"
                                    << QStringList{"LPG", "Fiat", "", ""} << false;
        QTest::newRow("file without its TAB") << c + t + "LPG" + t + "Fiat" + t + "Punto" + t + "M1"
                                              << QStringList{"LPG", "Fiat", "Punto", ""} << false;
        QTest::newRow("brand node") << c + t + "LPG" + t + "Fiat" << QStringList{"LPG", "", "", ""} << false;
        QTest::newRow("type node") << c + t + "LPG" << QStringList{"", "", "", ""} << false;
        QTest::newRow("root") << c << QStringList{"", "", "", ""} << false;
        QTest::newRow("empty") << QString() << QStringList{"", "", "", ""} << false;
        QTest::newRow("empty part") << c + t + "LPG" + t + t + "Punto" + t + "M1" + t
                                    << QStringList{"LPG", "", "Punto", "M1"} << false;
        QTest::newRow("more after the file") << c + t + "LPG" + t + "Fiat" + t + "Punto" + t + "M1" + t + "X" + t
                                             << QStringList{"LPG", "Fiat", "Punto", "M1"} << true;
    }

    void dividoChiave()
    {
        QFETCH(QString, chiave);
        QFETCH(QStringList, parti);
        QFETCH(bool, completa);
        const ChiaveMappa c = DividoChiave(chiave);
        QCOMPARE((QStringList{c.tipo, c.marca, c.modello, c.file}), parti);
        QCOMPARE(c.completa(), completa);
    }

    // Where a record's map set is found (deletion, disk creation) or goes
    // (disk restore, reading from the ECU): its one file, wherever letter
    // case and blanks around the names put it; never a file beside it; a
    // name that several files bear tells none apart.
    void cercoMappa_data()
    {
        QTest::addColumn<QStringList>("voci");    // below the folder; "x/" a folder, "x>y" a link to y, "x=y" a second name of y
        QTest::addColumn<QStringList>("nomi");    // type, brand, model, file
        QTest::addColumn<QStringList>("trovate"); // CercoMappa's
        QTest::addColumn<QString>("file");        // FileMappaIn's, below the folder ("" none)
        const QStringList m1{"LPG", "Fiat", "Punto", "M1"};
        QTest::newRow("own file") << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/M2.LVT"} << m1
                                  << QStringList{"LPG/Fiat/Punto/M1.LVT"} << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("type folder in small letters")
            << QStringList{"LPG/", "lpg/Fiat/Punto/M1.LVT"} << m1 << QStringList{"lpg/Fiat/Punto/M1.LVT"}
            << "lpg/Fiat/Punto/M1.LVT";
        QTest::newRow("other letter case at every level")
            << QStringList{"Lpg/FIAT/punto/m1.lvt"} << m1 << QStringList{"Lpg/FIAT/punto/m1.lvt"}
            << "Lpg/FIAT/punto/m1.lvt";
        QTest::newRow("blank before the extension") << QStringList{"LPG/Fiat/Punto/M1 .LVT"} << m1
                                                    << QStringList{"LPG/Fiat/Punto/M1 .LVT"} << "LPG/Fiat/Punto/M1 .LVT";
        QTest::newRow("blanks around the type folder") << QStringList{"Cng /Opel/Astra/A1.LVT"}
                                                       << QStringList{"CNG", "Opel", "Astra", "A1"}
                                                       << QStringList{"Cng /Opel/Astra/A1.LVT"} << "Cng /Opel/Astra/A1.LVT";
        QTest::newRow("two files in two type folders")
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "lpg/Fiat/Punto/M1.LVT"} << m1
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "lpg/Fiat/Punto/M1.LVT"} << "";
        QTest::newRow("two files in one folder")
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/m1.lvt"} << m1
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/m1.lvt"} << "";
        QTest::newRow("names apart") << QStringList{"LPG/Fiat/Punto/M 1.LVT", "LPG/Fiat/Punto/M1A.LVT"} << m1
                                     << QStringList{} << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("a pattern is a name") << QStringList{"LPG/Fiat/Punto/M1.LVT"}
                                             << QStringList{"LPG", "Fiat", "Punto", "M?"} << QStringList{}
                                             << "LPG/Fiat/Punto/M?.LVT";
        QTest::newRow("new file in the deepest folder that exists")
            << QStringList{"LPG/Fiat/", "lpg/fiat/Punto/"} << m1 << QStringList{} << "lpg/fiat/Punto/M1.LVT";
        QTest::newRow("new file, the folder spelled as given first")
            << QStringList{"lpg/Fiat/Punto/", "LPG/Fiat/Punto/", "LPG/FIAT/Punto/"} << m1 << QStringList{}
            << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("nothing there") << QStringList{} << m1 << QStringList{} << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("a folder where the file should be")
            << QStringList{"LPG/Fiat/Punto/M1.LVT/"} << m1 << QStringList{"LPG/Fiat/Punto/M1.LVT"}
            << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("dots") << QStringList{"LPG/Fiat/Punto/M1.LVT"} << QStringList{"LPG", "..", "LPG/Fiat", "M1"}
                              << QStringList{} << "";
        // A link is followed only into its own folder, and what two spellings
        // reach is one file, found under the spelling that is no link; a
        // link where the file should be is found as itself, and FileMappaIn
        // gives no file through a link.
        QTest::newRow("a link out of the folder") << QStringList{"LPG/Fiat/Punto>fuori"} << m1 << QStringList{} << "";
        QTest::newRow("the type folder linked as lpg") << QStringList{"LPG/Fiat/Punto/M1.LVT", "lpg>LPG"} << m1
                                                       << QStringList{"LPG/Fiat/Punto/M1.LVT"} << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("the type folder reached by a link only")
            << QStringList{"GPL/Fiat/Punto/M1.LVT", "lpg>GPL"} << m1 << QStringList{"lpg/Fiat/Punto/M1.LVT"} << "";
        QTest::newRow("a brand folder linked beside it") << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/FIAT>Fiat"} << m1
                                                         << QStringList{"LPG/Fiat/Punto/M1.LVT"} << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("a link beside the file") << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/m1.lvt>M1.LVT"}
                                                << m1 << QStringList{"LPG/Fiat/Punto/M1.LVT"} << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("a second name of the file beside it")
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/m1.lvt=LPG/Fiat/Punto/M1.LVT"} << m1
            << QStringList{"LPG/Fiat/Punto/M1.LVT"} << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("a second name of the file in another type folder")
            << QStringList{"LPG/Fiat/Punto/M1.LVT", "lpg/Fiat/Punto/M1.LVT=LPG/Fiat/Punto/M1.LVT"} << m1
            << QStringList{"LPG/Fiat/Punto/M1.LVT"} << "LPG/Fiat/Punto/M1.LVT";
        QTest::newRow("a link to another map set's file")
            << QStringList{"LPG/Fiat/Due/T1.LVT", "LPG/Fiat/Punto/M1.LVT>../Due/T1.LVT"} << m1
            << QStringList{"LPG/Fiat/Punto/M1.LVT"} << "";
        QTest::newRow("a link and a file of the name") << QStringList{"LPG/Fiat/Due/T1.LVT", "LPG/Fiat/Punto/M1.LVT",
                                                                      "LPG/Fiat/Punto/m1.lvt>../Due/T1.LVT"}
                                                       << m1
                                                       << QStringList{"LPG/Fiat/Punto/M1.LVT", "LPG/Fiat/Punto/m1.lvt"}
                                                       << "";
        QTest::newRow("a brand folder linked into another type")
            << QStringList{"CNG/Fiat/Punto/M1.LVT", "LPG/Fiat>../CNG/Fiat"} << m1 << QStringList{} << "";
    }

    void cercoMappa()
    {
        QFETCH(QStringList, voci);
        QFETCH(QStringList, nomi);
        QFETCH(QStringList, trovate);
        QFETCH(QString, file);
        QTemporaryDir dir, fuori;
        const QString radice = dir.filePath("MAPPATURE");
        QVERIFY(QDir().mkpath(radice));
        QFile m1(fuori.filePath("M1.LVT"));
        QVERIFY(m1.open(QIODevice::WriteOnly));
        m1.close();
        for (const QString &v : voci) {
            const QString percorso = radice + '/' + v.section('>', 0, 0).section('=', 0, 0);
            if (v.contains('=')) {
                QVERIFY(QDir().mkpath(QFileInfo(percorso).path()));
                QCOMPARE(::link(QFile::encodeName(radice + '/' + v.section('=', 1)).constData(),
                                QFile::encodeName(percorso).constData()),
                         0);
            } else if (v.contains('>')) {
                // "fuori" a folder outside, else the link's text as given.
                const QString meta = v.section('>', 1);
                QVERIFY(QDir().mkpath(QFileInfo(percorso).path()));
                QCOMPARE(::symlink(QFile::encodeName(meta == "fuori" ? fuori.path() : meta).constData(),
                                   QFile::encodeName(percorso).constData()),
                         0);
            } else if (v.endsWith('/')) {
                QVERIFY(QDir().mkpath(percorso));
            } else {
                QVERIFY(QDir().mkpath(QFileInfo(percorso).path()));
                QFile f(percorso);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        // Each entry looked at on its own, then as an act looks maps up: its
        // folders' listings telling what each entry is, below the program
        // folder, walked to once.
        for (const bool elenchi : {false, true}) {
            Cammino::ImpostoRadice(elenchi ? dir.path() : QString());
            Cammino::Sessione sessione;
            VociCartelle lette, perFile;
            QStringList cercate;
            for (const QStringList &p : CercoMappa(radice, nomi, elenchi ? &lette : nullptr).trovate)
                cercate << p.join('/');
            QCOMPARE(cercate, trovate);
            const QString trovato = FileMappaIn(radice, nomi[0], nomi[1], nomi[2], nomi[3], elenchi ? &perFile : nullptr);
            QCOMPARE(trovato, file.isEmpty() ? QString() : radice + '/' + file);
        }
        Cammino::ImpostoRadice({});
    }
};

QTEST_MAIN(TestSceltaMappe)
#include "tst_sceltamappe.moc"
