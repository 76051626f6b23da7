// The map update disk screens driven as the technician drives them: a disk
// made from the map archive into a folder (the exact layout, a second disk in
// place of the first, refusals, a read-only or full medium), a disk restored
// into another program folder (new maps, maps replaced or kept after the
// question, bad records, maps missing from the disk), the disk only read, and
// the drive errors of the drive list.

#include "BancoArchivi.h"
#include "Guasti.h"
#include "Istantanea.h"
#include "TastoAllaFinestra.h"
#include "TestiTagliati.h"
#include "archives/AlberoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/CreaDiscoMappe.h"
#include "archives/DiscoMappe.h"
#include "archives/RipriMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "core/FileCartelle.h"
#include "platform/Ansi.h"
#include "platform/BloccoFile.h"
#include "platform/Cammino.h"
#include "platform/Colori.h"

#include <QComboBox>
#include <QDirIterator>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QFileSystemModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Every entry below a folder with its mode and modification time.
QStringList Stato(const QString &cartella)
{
    QStringList r;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(it.filePath()).constData(), &st);
        r << QStringLiteral("%1 %2 %3.%4")
                 .arg(QDir(cartella).relativeFilePath(it.filePath()))
                 .arg(st.st_mode, 0, 8)
                 .arg(st.st_mtim.tv_sec)
                 .arg(st.st_mtim.tv_nsec);
    }
    r.sort();
    return r;
}

// A disk database written without the program's checks, as another program
// (or a damaged medium) might leave it: any text in any field.
void ScrivoDiscoGrezzo(const QString &file, const QList<QStringList> &righe)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grezzo"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE MAPPE (TipoImpianto TEXT, Marca TEXT, Modello TEXT, File TEXT, NOTE TEXT)"));
        for (const QStringList &r : righe) {
            QVERIFY(q.prepare("INSERT INTO MAPPE VALUES (?, ?, ?, ?, ?)"));
            for (const QString &v : r)
                q.addBindValue(v);
            q.addBindValue(QVariant());
            QVERIFY(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("grezzo"));
}

// A whole tree made read-only, as on a write-protected medium.
void SolaLetturaAlbero(const QString &cartella, bool si)
{
    QDirIterator it(cartella, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList voci{cartella};
    while (it.hasNext())
        voci << it.next();
    for (const QString &v : voci) {
        const bool dir = QFileInfo(v).isDir();
        ::chmod(QFile::encodeName(v).constData(), si ? (dir ? 0555 : 0444) : (dir ? 0755 : 0644));
    }
}

const QString kM1 = "LPG\tFiat\tPunto\tM1\t";

class Banco : public BancoArchivi {
public:
    // A program folder whose archive holds three LPG maps and one CNG map
    // (`seme` varies the files' bytes).
    explicit Banco(quint32 seme = 1, bool conMappe = true) : BancoArchivi()
    {
        if (!conMappe)
            return;
        mappa("LPG/Fiat/Punto/M1", "first map", Casuali(600, seme));
        mappa("LPG/Fiat/Punto/M2", QVariant(), Casuali(700, seme + 1));
        mappa("LPG/Fiat/Punto2/M3", "sibling model", Casuali(650, seme + 2));
        mappa("CNG/Opel/Astra/A1", "gas", Casuali(800, seme + 3));
    }

    void mappa(const QString &nome, const QVariant &nota, const QByteArray &dati)
    {
        const QStringList p = nome.split('/');
        ScrivoFile(archivio() + '/' + nome + ".LVT", dati);
        ScrivoRecord(archivio(), "ARCHMAPPE.MDB", {{p[0], p[1], p[2], p[3], nota}});
    }

    QString archivio() const { return b.cartella.file("MAPPATURE"); }
    // The archive as a restore that restores nothing leaves it: its files,
    // the database's records in place of its bytes (the restore may give it
    // the table of its marks).
    QMap<QString, QByteArray> statoArchivio() const
    {
        QMap<QString, QByteArray> r = Contenuto(archivio());
        r["ARCHMAPPE.MDB"] = RecordIn(archivio() + "/ARCHMAPPE.MDB").join('\n').toUtf8();
        return r;
    }
    QString temp() const { return b.cartella.file("TEMP"); }

    CreaDiscoMappe *creo() { return apro<CreaDiscoMappe>(4, 4); }
    RipriMappe *ripristino() { return apro<RipriMappe>(4, 5); }

    // Chooses a node of the available tree with ">", or every one with ">>".
    static bool aggiungo(SchermataDiscoMappe *s, const QString &chiave = {})
    {
        if (chiave.isEmpty()) {
            QTest::mouseClick(s->Scelta()->Aggiungi(0), Qt::LeftButton);
            return true;
        }
        QTreeWidgetItem *n = NodoPerChiave(s->Scelta()->ElencoMM(), "CMAPPATURE\t" + chiave);
        if (!n)
            return false;
        s->Scelta()->ElencoMM()->setCurrentItem(n);
        QTest::mouseClick(s->Scelta()->Aggiungi(1), Qt::LeftButton);
        return true;
    }

    // Every map of the disk `d` chosen and restored by F1 typed into the
    // window, with no question asked; the screen then laid out.
    static void ripristinoTutte(RipriMappe *s, const QString &d)
    {
        vadoIn(s, d);
        QVERIFY(aggiungo(s));
        s->Scelta()->ElencoAll()->setFocus(Qt::TabFocusReason);
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F1);
        QTRY_VERIFY(s->isEnabled());
        QCOMPARE(box.testi, QStringList{});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // The destination typed as the technician types it, then F2.
    static void creaIn(CreaDiscoMappe *s, const QString &destinazione)
    {
        QLineEdit *e = s->Cartelle()->Nome();
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        TastoAllaFinestra(Qt::Key_Delete);
        for (const QChar c : destinazione)
            QTest::keyClick(QApplication::activeWindow()->windowHandle(), c.toLatin1());
        QCoreApplication::processEvents();
        QCOMPARE(e->text(), destinazione);
        TastoAllaFinestra(Qt::Key_F2);
    }

    // The folder list moved to a folder, as a click on it does.
    static void vadoIn(SchermataDiscoMappe *s, const QString &cartella)
    {
        QTreeView *v = s->Cartelle()->Cartella();
        auto *m = qobject_cast<QFileSystemModel *>(v->model());
        const QModelIndex i = m->index(cartella);
        if (i.isValid()) {
            // As the technician does: a click on the folder in the list.
            v->scrollTo(i);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
            QCOMPARE(s->Cartelle()->Testo(), cartella);
        } else
            s->Cartelle()->ImpostoPercorso(cartella);
    }

    // The texts of the nodes of a tree, as "a/b/c" paths of its leaves.
    static QStringList foglie(QTreeWidget *albero)
    {
        QStringList r;
        for (QTreeWidgetItemIterator it(albero); *it; ++it)
            if ((*it)->childCount() == 0)
                r << PercorsoNodo(*it).join('/');
        r.sort();
        return r;
    }
};

// A stick of 60 folders (F00 to F59, each with a sub-folder) as the only
// drive of the disk creation screen.
class ListaCartelle {
public:
    ListaCartelle()
    {
        for (int i = 0; i < 60; ++i)
            QDir().mkpath(radice.filePath(QString("F%1/sub").arg(i, 2, 10, QChar('0'))));
        ImpostoFornitoreVolumi([this] { return QList<Volume>{{radice.path(), "STICK", true}}; });
    }
    ~ListaCartelle() { ImpostoFornitoreVolumi({}); }

    // Opens the screen with F40 chosen by the program: brought into the
    // middle once its folders are listed and sorted.
    void apro()
    {
        CreaDiscoMappe *s = p.creo();
        QVERIFY(s);
        c = s->Cartelle();
        v = c->Cartella();
        m = qobject_cast<QFileSystemModel *>(v->model());
        BancoEditori::scelgo(c->Disco(), 0);
        QVERIFY(c->ImpostoPercorso(radice.filePath("F40")));
        QTRY_COMPARE(m->rowCount(v->rootIndex()), 60);
        QTRY_COMPARE(m->index(radice.filePath("F59")).row(), 59);
        QTRY_VERIFY(v->viewport()->rect().contains(v->visualRect(m->index(radice.filePath("F40"))).center()));
    }

    QTemporaryDir radice;
    Banco p;
    SceltaCartella *c = nullptr;
    QTreeView *v = nullptr;
    QFileSystemModel *m = nullptr;
};

// A disk made by hand: records (type, brand, model, file, note) and the files
// of those that get one.
void FaccioDisco(const QString &cartella, const QList<RecordMappa> &record, const QMap<QString, QByteArray> &file)
{
    ScrivoRecord(cartella, "DBTEMP.MDB", record);
    for (auto i = file.begin(); i != file.end(); ++i)
        ScrivoFile(cartella + '/' + i.key(), i.value());
}

} // namespace

class TstDiscoMappe : public QObject {
    Q_OBJECT
private slots:
    void controlloDestinazione_data();
    void controlloDestinazione();
    void impostoDisco();
    void controlloMappa_data();
    void controlloMappa();
    void discoCreato();
    void discoSenzaMappe();
    void mappaAssenteDallArchivio();
    void rifiuti_data();
    void rifiuti();
    void supportoNonScrivibile();
    void supportoPieno();
    void copiaSuSupportoPieno();
    void supportoEsaurito();
    void andataERitorno();
    void ripristino_data();
    void ripristino();
    void recordNonValidi();
    void mappeMancanti();
    void erroriDisco();
    void collegamentiSulDisco();
    void collegamentiTraMolte_data();
    void collegamentiTraMolte();
    void cartelleFatteDalRipristino();
    void discoNonLetto_data();
    void discoNonLetto();
    void databaseDoppio();
    void fileDoppi_data();
    void fileDoppi();
    void tempNonScritta();
    void listeAllaFinestra_data();
    void listeAllaFinestra();
    void unaOPiuMappe_data();
    void unaOPiuMappe();
    void tipoInMinuscolo();
    void sostituzioneInterrotta();
    void cartelleSottoIlPuntatore();
    void cartelleCheArrivanoOVanno_data();
    void cartelleCheArrivanoOVanno();
    void rotellaDelleUnita();
    void ripristinoSuSolaLettura_data();
    void ripristinoSuSolaLettura();
    void discoVecchioSolaLettura_data();
    void discoVecchioSolaLettura();
    void bloccoNonPreso_data();
    void bloccoNonPreso();
    void recordLettiUnaVolta();
    void rifiutoLungoDaTastiera_data();
    void rifiutoLungoDaTastiera();
    void mappaDoppiaSulDisco_data();
    void mappaDoppiaSulDisco();
    void tempTolta();
    void notaRifiutata();
    void descrittori_data();
    void descrittori();
};

void TstDiscoMappe::controlloDestinazione_data()
{
    QTest::addColumn<QString>("destinazione"); // {P} stands for the program folder
    QTest::addColumn<int>("esito");
    const int valida = int(EsitoDestinazione::Valida), vuota = int(EsitoDestinazione::Vuota);
    const int relativa = int(EsitoDestinazione::Relativa), dentro = int(EsitoDestinazione::NelProgramma);
    QTest::newRow("empty") << "" << vuota;
    QTest::newRow("blanks") << "   " << vuota;
    QTest::newRow("relative") << "disk/one" << relativa;
    QTest::newRow("program") << "{P}" << dentro;
    QTest::newRow("program, blanks") << "  {P}  " << dentro;
    QTest::newRow("program, trailing slash") << "{P}/" << dentro;
    QTest::newRow("program, other case") << "{P}!upper" << dentro;
    QTest::newRow("inside") << "{P}/MAPPATURE" << dentro;
    QTest::newRow("inside, not yet made") << "{P}/NEW/DISK" << dentro;
    QTest::newRow("climbing back in") << "{P}/../{N}" << dentro;
    QTest::newRow("holding it") << "{P}/.." << dentro;
    QTest::newRow("root") << "/" << dentro;
    QTest::newRow("beside it") << "{P}-disk" << valida;
}

void TstDiscoMappe::controlloDestinazione()
{
    QFETCH(QString, destinazione);
    QFETCH(int, esito);
    QTemporaryDir programma;
    const QString p = programma.path();
    QString d = destinazione;
    if (d.endsWith("!upper"))
        d = p.toUpper();
    d.replace("{P}", p).replace("{N}", QFileInfo(p).fileName());
    QCOMPARE(int(ControlloDestinazione(p, d)), esito);
}

void TstDiscoMappe::impostoDisco()
{
    QTemporaryDir pronto;
    ImpostoFornitoreVolumi([&] {
        return QList<Volume>{{pronto.path(), "READY", true},
                             {pronto.path(), "NO MEDIUM", false},
                             {pronto.path() + "/gone", "GONE", true}};
    });
    QWidget w;
    SceltaCartella s(&w, false);
    QCOMPARE(s.Disco()->count(), 3);
    QCOMPARE(s.ImpostoDisco(0), ErroreDisco::Nessuno);
    QCOMPARE(s.Percorso(), QDir::cleanPath(pronto.path()));
    QCOMPARE(s.ImpostoDisco(1), ErroreDisco::NonPronto);
    QCOMPARE(s.ImpostoDisco(2), ErroreDisco::Percorso);
    QCOMPARE(s.ImpostoDisco(3), ErroreDisco::Altro);
    QCOMPARE(s.ImpostoDisco(-1), ErroreDisco::Altro);
    QCOMPARE(s.Percorso(), QDir::cleanPath(pronto.path())); // a failure leaves the folder
    ImpostoFornitoreVolumi({});
}

void TstDiscoMappe::controlloMappa_data()
{
    QTest::addColumn<QStringList>("mappa");
    QTest::addColumn<int>("esito");
    const int ok = int(MappaRifiutata::Nessuna), tipo = int(MappaRifiutata::Tipo), vuota = int(MappaRifiutata::Vuota),
              lunga = int(MappaRifiutata::Lunga), nome = int(MappaRifiutata::Nome);
    QTest::newRow("good") << QStringList{"LPG", "Fiat", "Punto", "M1"} << ok;
    QTest::newRow("lower-case type, blanks round names") << QStringList{"cng", " Opel ", "Astra ", " A1"} << ok;
    QTest::newRow("other type") << QStringList{"GPL", "Fiat", "Punto", "M1"} << tipo;
    QTest::newRow("type with blanks") << QStringList{" LPG", "Fiat", "Punto", "M1"} << tipo;
    QTest::newRow("type climbing") << QStringList{"..", "Fiat", "Punto", "M1"} << tipo;
    QTest::newRow("empty brand") << QStringList{"LPG", "  ", "Punto", "M1"} << vuota;
    QTest::newRow("empty file") << QStringList{"LPG", "Fiat", "Punto", ""} << vuota;
    QTest::newRow("brand of 50") << QStringList{"LPG", QString(50, 'b'), "Punto", "M1"} << ok;
    QTest::newRow("brand of 51") << QStringList{"LPG", QString(51, 'b'), "Punto", "M1"} << lunga;
    QTest::newRow("file of 21") << QStringList{"LPG", "Fiat", "Punto", QString(21, 'f')} << lunga;
    QTest::newRow("brand climbing") << QStringList{"LPG", "..", "Punto", "M1"} << nome;
    QTest::newRow("model with a slash") << QStringList{"LPG", "Fiat", "../../x", "M1"} << nome;
    QTest::newRow("file with a backslash") << QStringList{"LPG", "Fiat", "Punto", "a\\b"} << nome;
    QTest::newRow("brand with a tab") << QStringList{"LPG", "Fiat\tPunto", "X", "M1"} << nome;
    QTest::newRow("file outside the code page") << QStringList{"LPG", "Fiat", "Punto", QString::fromUtf8("\xe2\x98\x83")}
                                                << nome;
}

void TstDiscoMappe::controlloMappa()
{
    QFETCH(QStringList, mappa);
    QFETCH(int, esito);
    QCOMPARE(int(ControlloMappaDisco(mappa[0], mappa[1], mappa[2], mappa[3])), esito);
}

// Two disks into the same folder: the layout byte for byte, the notes (a Null
// one stays Null), and the second disk in place of the first with the
// folder's other content left alone.
void TstDiscoMappe::discoCreato()
{
    Banco p;
    QTemporaryDir destinazione;
    const QString d = destinazione.path() + "/stick/MAPS";
    ScrivoFile(destinazione.path() + "/stick/MAPS/NOTES.TXT", "keep me");
    CreaDiscoMappe *s = p.creo();
    QVERIFY(s);
    QVERIFY(s->CreaAgg()->isEnabled());
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()),
             QStringList({"MAPPATURE/CNG/Opel/Astra/A1", "MAPPATURE/LPG/Fiat/Punto/M1", "MAPPATURE/LPG/Fiat/Punto/M2",
                          "MAPPATURE/LPG/Fiat/Punto2/M3"}));
    Banco::aggiungo(s);
    QVERIFY(SalvoIstantanea(s->window(), "CreaDiscoMappe"));
    {
        RisponditoreBox si(0);
        Banco::creaIn(s, d);
        // The question names the folder the disk goes to.
        QCOMPARE(si.testi, QStringList{DomandaScrivoDisco(p.b.app, d)});
        QVERIFY(si.testi.value(0).contains(p.testo("SEGNALAZIONI", "SEGNALAZIONE_16") + '\n'));
        QVERIFY(si.testi.value(0).contains(d));
    }
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    QCOMPARE(RecordIn(d + "/DBTEMP.MDB"), QStringList({"CNG/Opel/Astra/A1/gas", "LPG/Fiat/Punto/M1/first map",
                                                       "LPG/Fiat/Punto/M2/<null>", "LPG/Fiat/Punto2/M3/sibling model"}));
    QMap<QString, QByteArray> atteso = Contenuto(p.archivio());
    atteso.remove("ARCHMAPPE.MDB");
    QMap<QString, QByteArray> trovato = Contenuto(d);
    QCOMPARE(trovato.take("NOTES.TXT"), QByteArray("keep me"));
    trovato.remove("DBTEMP.MDB");
    QCOMPARE(trovato.keys(), atteso.keys());
    QCOMPARE(trovato, atteso);
    QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"CNG", "DBTEMP.MDB", "LPG", "NOTES.TXT"}));
    QVERIFY(QFileInfo::exists(p.temp() + "/DBTEMP.MDB")); // the image stays until the next disk

    // The second disk: only the CNG map; the old LPG tree goes, the rest stays.
    ScrivoFile(d + "/PHOTOS/car.jpg", "jpeg");
    QTest::mouseClick(s->Scelta()->Rimuovi(0), Qt::LeftButton);
    QVERIFY(Banco::aggiungo(s, "CNG\tOpel\tAstra\tA1\t"));
    {
        RisponditoreBox si(0);
        TastoAllaFinestra(Qt::Key_F2);
    }
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    QCOMPARE(RecordIn(d + "/DBTEMP.MDB"), QStringList({"CNG/Opel/Astra/A1/gas"}));
    QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"CNG", "DBTEMP.MDB", "NOTES.TXT", "PHOTOS"}));
    trovato = Contenuto(d);
    trovato.remove("DBTEMP.MDB");
    QCOMPARE(trovato.keys(), QStringList({"CNG/Opel/Astra/A1.LVT", "NOTES.TXT", "PHOTOS/car.jpg"}));
    QCOMPARE(trovato["CNG/Opel/Astra/A1.LVT"], atteso["CNG/Opel/Astra/A1.LVT"]);
}

// A chosen tree left with a model and no file: a disk with an empty table,
// in place of an older disk's maps.
void TstDiscoMappe::discoSenzaMappe()
{
    Banco p;
    QTemporaryDir fuori;
    const QString d = fuori.path();
    ScrivoFile(d + "/LPG/Old/Car/X.LVT", "old map");
    ScrivoFile(d + "/cng/Old/Car/Y.LVT", "old map in a lower-case folder");
    CreaDiscoMappe *s = p.creo();
    QVERIFY(s);
    QVERIFY(Banco::aggiungo(s, "LPG\tFiat\tPunto2"));
    QTreeWidget *scelte = s->Scelta()->ElencoAll();
    scelte->setCurrentItem(NodoPerChiave(scelte, "CMAPPATURE\tLPG\tFiat\tPunto2\tM3\t"));
    QTest::mouseClick(s->Scelta()->Rimuovi(1), Qt::LeftButton);
    QCOMPARE(Banco::foglie(scelte), QStringList{"MAPPATURE/LPG/Fiat/Punto2"});
    RisponditoreBox si(0);
    Banco::creaIn(s, d);
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    QCOMPARE(RecordIn(d + "/DBTEMP.MDB"), QStringList());
    QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"DBTEMP.MDB"});
}

// A chosen map whose file the archive has lost: no disk is written, the map
// is named, an older disk stays.
void TstDiscoMappe::mappaAssenteDallArchivio()
{
    Banco p;
    QTemporaryDir fuori;
    ScrivoFile(fuori.path() + "/DBTEMP.MDB", "an older disk");
    QVERIFY(QFile::remove(p.archivio() + "/LPG/Fiat/Punto/M2.LVT"));
    CreaDiscoMappe *s = p.creo();
    QVERIFY(s);
    Banco::aggiungo(s);
    RisponditoreBox si(0);
    Banco::creaIn(s, fuori.path());
    QCOMPARE(s->Segnalazione()->text(),
             p.testo("SEGNALAZIONI", "SEGNALAZIONE_19") + '\n'
                 + p.testo("CreaDiscoMappe", "MAPPA_NON_PRESA").replace("XXX", "LPG\\Fiat\\Punto\\M2"));
    QCOMPARE(Contenuto(fuori.path()).keys(), QStringList{"DBTEMP.MDB"});
    QCOMPARE(Contenuto(fuori.path())["DBTEMP.MDB"], QByteArray("an older disk"));
}

void TstDiscoMappe::rifiuti_data()
{
    QTest::addColumn<QString>("destinazione"); // {P}: the program folder; {D}: a folder outside it
    QTest::addColumn<bool>("scelte");
    QTest::addColumn<int>("risposta");        // to the question; -1 none asked
    QTest::addColumn<QString>("chiave");      // empty: the message line stays empty
    QTest::newRow("nothing chosen") << "{D}" << false << -1 << "SEGNALAZIONE_17";
    QTest::newRow("no destination") << "   " << true << -1 << "SEGNALAZIONE_18";
    QTest::newRow("relative destination") << "MAPS/here" << true << -1 << "SEGNALAZIONE_18";
    QTest::newRow("program folder") << "{P}" << true << -1 << "SEGNALAZIONE_21";
    QTest::newRow("program folder in capitals") << "{P}!upper" << true << -1 << "SEGNALAZIONE_21";
    QTest::newRow("program folder with blanks") << "  {P}  " << true << -1 << "SEGNALAZIONE_21";
    QTest::newRow("inside the program folder") << "{P}/MAPPATURE" << true << -1 << "SEGNALAZIONE_21";
    QTest::newRow("question answered No") << "{D}" << true << 1 << "";
}

void TstDiscoMappe::rifiuti()
{
    QFETCH(QString, destinazione);
    QFETCH(bool, scelte);
    QFETCH(int, risposta);
    QFETCH(QString, chiave);
    Banco p;
    QTemporaryDir fuori;
    QString d = destinazione;
    if (d.endsWith("!upper"))
        d = p.b.cartella.percorso().toUpper();
    d.replace("{P}", p.b.cartella.percorso()).replace("{D}", fuori.path() + "/disk");
    CreaDiscoMappe *s = p.creo();
    QVERIFY(s);
    if (scelte)
        Banco::aggiungo(s);
    RisponditoreBox box(qMax(risposta, 0));
    Banco::creaIn(s, d);
    QCOMPARE(box.testi.size(), risposta < 0 ? 0 : 1);
    QCOMPARE(s->Segnalazione()->text(), chiave.isEmpty() ? QString() : p.testo("SEGNALAZIONI", qPrintable(chiave)));
    QVERIFY(!QFileInfo::exists(p.temp()));
    QVERIFY(!QFileInfo::exists(fuori.path() + "/disk"));
    QCOMPARE(Contenuto(p.archivio()).keys().size(), 5);
}

// A write-protected destination: nothing written, the old disk whole.
void TstDiscoMappe::supportoNonScrivibile()
{
    Banco p;
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    CreaDiscoMappe *s = p.creo();
    QVERIFY(s);
    QVERIFY(Banco::aggiungo(s, "LPG\tFiat\tPunto"));
    {
        RisponditoreBox si(0);
        Banco::creaIn(s, d);
    }
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    const QMap<QString, QByteArray> vecchio = Contenuto(d);
    QCOMPARE(vecchio.size(), 3);

    QTest::mouseClick(s->Scelta()->Rimuovi(0), Qt::LeftButton);
    Banco::aggiungo(s);
    SolaLetturaAlbero(d, true);
    {
        RisponditoreBox si(0);
        TastoAllaFinestra(Qt::Key_F2);
    }
    SolaLetturaAlbero(d, false);
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_19"));
    QCOMPARE(Contenuto(d), vecchio);
    QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"DBTEMP.MDB", "LPG"}));

    // A read-only folder that is not there yet cannot be made either.
    SolaLetturaAlbero(fuori.path(), true);
    {
        RisponditoreBox si(0);
        Banco::creaIn(s, fuori.path() + "/new");
    }
    SolaLetturaAlbero(fuori.path(), false);
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_19"));
    QVERIFY(!QFileInfo::exists(fuori.path() + "/new"));
}

// A medium that fills up while the new disk is copied (files cannot grow
// past a limit): the copy fails and the old disk stays whole.
void TstDiscoMappe::supportoPieno()
{
    Banco p;
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    CreaDiscoMappe *s = p.creo();
    QVERIFY(s);
    QVERIFY(Banco::aggiungo(s, "CNG"));
    {
        RisponditoreBox si(0);
        Banco::creaIn(s, d);
    }
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    const QMap<QString, QByteArray> vecchio = Contenuto(d);
    // The next image, in TEMP, holds every map.
    QTest::mouseClick(s->Scelta()->Aggiungi(0), Qt::LeftButton);
    {
        RisponditoreBox si(0);
        Banco::creaIn(s, fuori.path() + "/other");
    }
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));

    bool scritto = true;
    {
        MezzoPieno pieno(1024); // the disk database is larger
        QVERIFY(pieno.attivo());
        scritto = s->CopioCartellaOri(d);
    }
    QVERIFY(!scritto);
    QCOMPARE(Contenuto(d), vecchio);
    QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"CNG", "DBTEMP.MDB"}));
}

// A medium that fills up while the disk is written (a small file system of
// its own, which only root may mount): the disk is not written, and the
// message says why, naming the file as it would have stood on the disk (never
// the scratch folder it was copied into); nothing of the new disk stays.
void TstDiscoMappe::supportoEsaurito()
{
    Banco p;
    CreaDiscoMappe *s = p.creo();
    QVERIFY(s);
    QVERIFY(Banco::aggiungo(s));
    QTemporaryDir fuori;
    const QString chiavetta = fuori.path() + "/stick";
    QVERIFY(QDir().mkpath(chiavetta));
    if (::geteuid() != 0
        || QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", chiavetta}) != 0)
        QSKIP("a small file system of its own can only be mounted by root");
    const struct Smonto {
        QString punto;
        ~Smonto() { QProcess::execute("umount", {punto}); }
    } smonto{chiavetta};
    const QString d = chiavetta + "/disk";
    {
        RisponditoreBox si(0);
        Banco::creaIn(s, d);
    }
    const QStringList righe = s->Segnalazione()->text().split('\n');
    QCOMPARE(righe.size(), 2);
    QCOMPARE(righe[0], p.testo("SEGNALAZIONI", "SEGNALAZIONE_19"));
    const QString motivo = p.testo("MOTIVI", "SPAZIO_ESAURITO");
    QVERIFY2(righe[1].startsWith(d + '/') && righe[1].endsWith(motivo.section("%1", 1)) && !righe[1].contains(".DISCO_"),
             qPrintable(righe[1]));
    const QString file = righe[1].left(righe[1].size() - motivo.section("%1", 1).size());
    QVERIFY2(QStringList({"DBTEMP.MDB", "LPG", "CNG"}).contains(file.mid(d.size() + 1).section('/', 0, 0)), qPrintable(file));
    QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(SalvoIstantanea(s->window(), "CreaDiscoMappe_SupportoEsaurito"));
}

// The copies the disks rely on: a file that cannot grow to its whole size is
// a failed copy, never a shorter file taken for a whole one.
void TstDiscoMappe::copiaSuSupportoPieno()
{
    QTemporaryDir t;
    const QByteArray dati = Casuali(12288, 3);
    ScrivoFile(t.path() + "/a/f.bin", dati);
    ScrivoFile(t.path() + "/c/f.bin", "old");
    bool cartella = true, file = true;
    {
        MezzoPieno pieno(1024);
        QVERIFY(pieno.attivo());
        cartella = CopioCartella(t.path() + "/a", t.path() + "/b");
        file = CopioFileSicuro(t.path() + "/a/f.bin", t.path() + "/c/f.bin");
    }
    QVERIFY(!cartella);
    QVERIFY(!file);
    QCOMPARE(Contenuto(t.path() + "/c"), (QMap<QString, QByteArray>{{"f.bin", "old"}}));
    QVERIFY(CopioFileSicuro(t.path() + "/a/f.bin", t.path() + "/c/f.bin"));
    QCOMPARE(Contenuto(t.path() + "/c")["f.bin"], dati);
}

// A disk made in one program folder and restored into another.
void TstDiscoMappe::andataERitorno()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    QMap<QString, QByteArray> file;
    {
        Banco p(1);
        file = Contenuto(p.archivio());
        file.remove("ARCHMAPPE.MDB");
        CreaDiscoMappe *s = p.creo();
        QVERIFY(s);
        Banco::aggiungo(s);
        RisponditoreBox si(0);
        Banco::creaIn(s, d);
        QTRY_COMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    }
    Banco q(50, false);
    q.mappa("LPG/Fiat/Punto/M1", "older note", Casuali(600, 99));
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    QVERIFY(s->Ripristina()->isEnabled());
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()),
             QStringList({"MAPPATURE/CNG/Opel/Astra/A1", "MAPPATURE/LPG/Fiat/Punto/M1", "MAPPATURE/LPG/Fiat/Punto/M2",
                          "MAPPATURE/LPG/Fiat/Punto2/M3"}));
    Banco::aggiungo(s);
    QVERIFY(SalvoIstantanea(s->window(), "RipriMappe"));
    RisponditoreBox si(0);
    TastoAllaFinestra(Qt::Key_F1);
    QCOMPARE(si.testi.size(), 1);
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
    // The focus is back in the screen, so that its keys act at once.
    QVERIFY(s->isAncestorOf(s->window()->focusWidget()));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"),
             QStringList({"CNG/Opel/Astra/A1/gas", "LPG/Fiat/Punto/M1/first map", "LPG/Fiat/Punto/M2/<null>",
                          "LPG/Fiat/Punto2/M3/sibling model"}));
    QMap<QString, QByteArray> ora = Contenuto(q.archivio());
    ora.remove("ARCHMAPPE.MDB");
    QCOMPARE(ora, file);
    QVERIFY(!QFileInfo::exists(q.temp()));
}

void TstDiscoMappe::ripristino_data()
{
    QTest::addColumn<int>("risposta");     // 0 Yes, 1 No
    QTest::addColumn<QString>("domanda");  // the language text of the question
    QTest::addColumn<QString>("attesa");   // the question asked
    const QString nome = "LPG\\Fiat\\Punto\\M1";
    QTest::newRow("Yes") << 0 << "" << "";
    QTest::newRow("No") << 1 << "" << "";
    QTest::newRow("placeholder in lower case")
        << 0 << "Map  xxx  :  overwrite?" << "Map " + nome + " :  overwrite?";
    QTest::newRow("no placeholder") << 1 << "Overwrite it?" << "Overwrite it?";
}

// A disk on a write-protected medium restored: new maps added without a
// question, a map the archive holds replaced (note included) only on Yes, the
// restored files writable, the disk untouched, TEMP gone.
void TstDiscoMappe::ripristino()
{
    QFETCH(int, risposta);
    QFETCH(QString, domanda);
    QFETCH(QString, attesa);
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/stick";
    const QByteArray m1Disco = Casuali(600, 7), a1Disco = Casuali(800, 8), m1Archivio = Casuali(600, 9);
    FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "disk note"}, {"CNG", "Opel", "Astra", "A1", QVariant()}},
                {{"LPG/Fiat/Punto/M1.LVT", m1Disco}, {"CNG/Opel/Astra/A1.LVT", a1Disco}});
    ScrivoFile(d + "/README.TXT", "other things on the stick");
    SolaLetturaAlbero(d, true);
    const QStringList statoDisco = Stato(d);
    const QMap<QString, QByteArray> contenutoDisco = Contenuto(d);

    Banco q(50, false);
    q.mappa("LPG/Fiat/Punto/M1", "archive note", m1Archivio);
    if (!domanda.isEmpty()) {
        QByteArray lingua = q.b.cartella.leggi("ENGLISH.LNG");
        const QByteArray vecchia = Ansi::encode(q.testo("RipriMappe", "SEGNALAZIONE_1"));
        lingua.replace("SEGNALAZIONE_1=" + vecchia, "SEGNALAZIONE_1=" + domanda.toLatin1());
        q.b.cartella.scrivi("ENGLISH.LNG", lingua);
        QCOMPARE(q.testo("RipriMappe", "SEGNALAZIONE_1"), domanda);
    } else {
        attesa = q.testo("RipriMappe", "SEGNALAZIONE_1").replace("XXX", "LPG\\Fiat\\Punto\\M1");
    }
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()),
             QStringList({"MAPPATURE/CNG/Opel/Astra/A1", "MAPPATURE/LPG/Fiat/Punto/M1"}));
    QCOMPARE(s->Segnalazione()->text(), QString());
    Banco::aggiungo(s);
    {
        RisponditoreBox box(risposta);
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
        QCOMPARE(box.testi, QStringList{attesa});
        QCOMPARE(box.titoli, QStringList{q.testo("SEGNALAZIONI", "TITOLO_1")});
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
    QVERIFY(s->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    const bool si = risposta == 0;
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"),
             QStringList({"CNG/Opel/Astra/A1/<null>", si ? "LPG/Fiat/Punto/M1/disk note" : "LPG/Fiat/Punto/M1/archive note"}));
    const QMap<QString, QByteArray> archivio = Contenuto(q.archivio());
    QCOMPARE(archivio["LPG/Fiat/Punto/M1.LVT"], si ? m1Disco : m1Archivio);
    QCOMPARE(archivio["CNG/Opel/Astra/A1.LVT"], a1Disco);
    for (const char *f : {"LPG/Fiat/Punto/M1.LVT", "CNG/Opel/Astra/A1.LVT"})
        QVERIFY(QFileInfo(q.archivio() + '/' + f).permission(QFileDevice::WriteOwner));
    QVERIFY(!QFileInfo::exists(q.temp()));
    QCOMPARE(Stato(d), statoDisco);
    QCOMPARE(Contenuto(d), contenutoDisco);
    SolaLetturaAlbero(d, false);
}

// Records whose names cannot be used are not shown and never restored; the
// good ones go on.
void TstDiscoMappe::recordNonValidi()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    QDir().mkpath(d);
    ScrivoDiscoGrezzo(d + "/DBTEMP.MDB", {{"LPG", "Fiat", "Punto", "M1"},
                                          {"GPL", "Fiat", "Punto", "M2"},
                                          {"LPG", "..", "..", "escape"},
                                          {"LPG", "Fiat", "../../..", "M3"},
                                          {"LPG", "Fiat\tPunto", "X", "M4"},
                                          {"LPG", "Fiat", "Punto", ""},
                                          {"CNG", QString(51, 'b'), "Astra", "A1"}});
    for (const char *f : {"LPG/Fiat/Punto/M1.LVT", "GPL/Fiat/Punto/M2.LVT", "LPG/../../escape.LVT",
                          "LPG/Fiat/Punto/X/M4.LVT"})
        ScrivoFile(d + '/' + f, "map");
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()), QStringList({"MAPPATURE/LPG/Fiat/Punto/M1"}));
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "MAPPE_NON_VALIDE").replace("XXX", "6"));
    Banco::aggiungo(s);
    RisponditoreBox box(0);
    QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
    QCOMPARE(box.testi.size(), 0);
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList({"LPG/Fiat/Punto/M1/<null>"}));
    QCOMPARE(Contenuto(q.archivio()).keys(), QStringList({"ARCHMAPPE.MDB", "LPG/Fiat/Punto/M1.LVT"}));
    QVERIFY(!QFileInfo::exists(q.b.cartella.file("escape.LVT")));
    QVERIFY(!QFileInfo::exists(q.b.cartella.file("MAPPATURE/escape.LVT")));

    // The warning goes with the folder it was about.
    QDir().mkpath(fuori.path() + "/other");
    Banco::vadoIn(s, fuori.path() + "/other");
    QCOMPARE(s->Segnalazione()->text(), QString());

    // A database that cannot be read says so.
    ScrivoFile(fuori.path() + "/bad/DBTEMP.MDB", "not a database at all");
    Banco::vadoIn(s, fuori.path() + "/bad");
    QCOMPARE(s->Scelta()->ElencoMM()->topLevelItemCount(), 0);
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "DISCO_NON_LEGGIBILE"));
}

// A chosen map whose file the disk lacks is named, not announced as restored;
// a folder without a disk empties the available maps but not the chosen ones,
// and a restore from it opens nothing.
void TstDiscoMappe::mappeMancanti()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "here"}, {"LPG", "Fiat", "Punto", "M9", "no file"}},
                {{"LPG/Fiat/Punto/M1.LVT", "one"}});
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    Banco::aggiungo(s);
    RisponditoreBox box(0);
    TastoAllaFinestra(Qt::Key_F1);
    QCOMPARE(s->Segnalazione()->text(),
             q.testo("RipriMappe", "MAPPA_NON_RIPRISTINATA").replace("XXX", "LPG\\Fiat\\Punto\\M9"));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList({"LPG/Fiat/Punto/M1/here"}));
    QVERIFY(!QFileInfo::exists(q.temp()));
    QVERIFY(SalvoIstantanea(s->window(), "RipriMappe_MappaMancante"));

    QDir().mkpath(fuori.path() + "/empty");
    Banco::vadoIn(s, fuori.path() + "/empty");
    QCOMPARE(s->Scelta()->ElencoMM()->topLevelItemCount(), 0);
    QVERIFY(s->Scelta()->ElencoAll()->topLevelItemCount() > 0);
    TastoAllaFinestra(Qt::Key_F1);
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_4"));
    QVERIFY(!QFileInfo::exists(q.temp()));
    QCOMPARE(box.testi.size(), 0);
}

// The drive list: a drive without a medium asks Retry/Cancel (Cancel disables
// the restore until a drive opens), a drive whose root is gone asks too; the
// disk creation screen passes both over in silence.
void TstDiscoMappe::erroriDisco()
{
    QTemporaryDir pronto;
    ImpostoFornitoreVolumi([&] {
        return QList<Volume>{{"/", "/", true},
                             {pronto.path(), "NO MEDIUM", false},
                             {pronto.path() + "/gone", "GONE", true},
                             {pronto.path(), "STICK", true}};
    });
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    const QString prima = s->Cartelle()->Percorso();
    QCOMPARE(prima, QDir::cleanPath(q.b.cartella.percorso()));
    int visti = 0;
    RisponditoreBox box(-1, [&](MsgBox1 *m) {
        // Retry once, then Cancel.
        m->Tasti().value(visti++ == 0 ? 0 : 1)->click();
    });
    BancoEditori::scelgo(s->Cartelle()->Disco(), 1);
    QCOMPARE(box.testi, QStringList({q.testo("ERRORI", "ERRORE_7"), q.testo("ERRORI", "ERRORE_7")}));
    QCOMPARE(box.titoli.value(0), q.testo("ERRORI", "TITOLO_2"));
    QVERIFY(!s->Ripristina()->isEnabled());
    QCOMPARE(s->Cartelle()->Percorso(), prima);
    QCOMPARE(s->Cartelle()->Disco()->currentIndex(), 0);
    // F1 does nothing while the restore is disabled.
    TastoAllaFinestra(Qt::Key_F1);
    QCOMPARE(s->Segnalazione()->text(), QString());

    BancoEditori::scelgo(s->Cartelle()->Disco(), 3);
    QVERIFY(s->Ripristina()->isEnabled());
    QCOMPARE(s->Cartelle()->Percorso(), QDir::cleanPath(pronto.path()));

    BancoEditori::scelgo(s->Cartelle()->Disco(), 2);
    QCOMPARE(box.testi.size(), 3);
    QCOMPARE(box.testi.value(2), q.testo("ERRORI", "ERRORE_10"));
    QVERIFY(!s->Ripristina()->isEnabled());
    QCOMPARE(s->Cartelle()->Percorso(), QDir::cleanPath(pronto.path()));
    QTest::mouseClick(s->Esci(), Qt::LeftButton);

    CreaDiscoMappe *c = q.creo();
    QVERIFY(c);
    const QString inizio = c->Cartelle()->Percorso();
    BancoEditori::scelgo(c->Cartelle()->Disco(), 1);
    BancoEditori::scelgo(c->Cartelle()->Disco(), 2);
    QCOMPARE(box.testi.size(), 3);
    QCOMPARE(c->Cartelle()->Percorso(), inizio);
    QCOMPARE(c->Cartelle()->Nome()->text(), inizio);
    BancoEditori::scelgo(c->Cartelle()->Disco(), 3);
    QCOMPARE(c->Cartelle()->Nome()->text(), QDir::cleanPath(pronto.path()));
    ImpostoFornitoreVolumi({});
}

// Nothing on a disk that is a link is read: maps whose file is a link, or
// lies in a brand folder that is one, are counted with the unusable records
// and not shown; when they were chosen from another folder before, they are
// named as not restored, and the good maps of the same tree are restored. A
// database that is a link refuses the disk.
void TstDiscoMappe::collegamentiSulDisco()
{
    QTemporaryDir fuori;
    const QByteArray segreto = "bytes of a file outside the disk";
    ScrivoFile(fuori.path() + "/elsewhere/hostname", segreto);
    ScrivoFile(fuori.path() + "/elsewhere/Opel/Astra/A1.LVT", segreto);
    const QList<RecordMappa> record{{"LPG", "Fiat", "Punto", "M1", "good"},
                                    {"LPG", "Fiat", "Punto", "M2", "linked file"},
                                    {"LPG", "Opel", "Astra", "A1", "linked brand"}};
    // The same maps on a plain disk, chosen there first.
    const QString pulito = fuori.path() + "/plain";
    FaccioDisco(pulito, record,
                {{"LPG/Fiat/Punto/M1.LVT", "m1"}, {"LPG/Fiat/Punto/M2.LVT", "m2"}, {"LPG/Opel/Astra/A1.LVT", "a1"}});
    const QString d = fuori.path() + "/disk";
    FaccioDisco(d, record, {{"LPG/Fiat/Punto/M1.LVT", "m1"}});
    QVERIFY(QFile::link(fuori.path() + "/elsewhere/hostname", d + "/LPG/Fiat/Punto/M2.LVT"));
    QVERIFY(QFile::link(fuori.path() + "/elsewhere/Opel", d + "/LPG/Opel"));

    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()), QStringList({"MAPPATURE/LPG/Fiat/Punto/M1"}));
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "MAPPE_NON_VALIDE").replace("XXX", "2"));
    QVERIFY(SalvoIstantanea(s->window(), "RipriMappe_Collegamenti"));

    Banco::vadoIn(s, pulito);
    Banco::aggiungo(s);
    Banco::vadoIn(s, d);
    {
        RisponditoreBox box(0);
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "MAPPE_NON_RIPRISTINATE")
                                            .replace("XXX", "LPG\\Fiat\\Punto\\M2, LPG\\Opel\\Astra\\A1"));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList({"LPG/Fiat/Punto/M1/good"}));
    QMap<QString, QByteArray> archivio = Contenuto(q.archivio());
    archivio.remove("ARCHMAPPE.MDB");
    QCOMPARE(archivio, (QMap<QString, QByteArray>{{"LPG/Fiat/Punto/M1.LVT", "m1"}}));
    QVERIFY(!QFileInfo::exists(q.temp()));

    // The disk's database a link: nothing of it is read.
    const QString d2 = fuori.path() + "/linked-db";
    QDir().mkpath(d2);
    QVERIFY(QFile::link(pulito + "/DBTEMP.MDB", d2 + "/DBTEMP.MDB"));
    Banco::vadoIn(s, d2);
    QCOMPARE(s->Scelta()->ElencoMM()->topLevelItemCount(), 0);
    QCOMPARE(s->Segnalazione()->text(), q.testo("SEGNALAZIONI", "DISCO_COLLEGAMENTO"));
    {
        RisponditoreBox box(0);
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo("SEGNALAZIONI", "DISCO_COLLEGAMENTO"));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList({"LPG/Fiat/Punto/M1/good"}));
    QVERIFY(q.b.app.chiaviMancanti.isEmpty());
}

void TstDiscoMappe::collegamentiTraMolte_data()
{
    QTest::addColumn<QString>("voce");        // what is put on the disk: "kind:path", the kind link or folder
    QTest::addColumn<QStringList>("rifiutate"); // the maps refused for it
    QTest::newRow("a file link in small letters beside the map's file")
        << "link:LPG/Fiat/Punto/m05.lvt" << QStringList{"M05"};
    QTest::newRow("the first map's file a link") << "link:LPG/Fiat/Punto/M00.LVT" << QStringList{"M00"};
    QTest::newRow("the last map's file a link") << "link:LPG/Fiat/Punto/M15.LVT" << QStringList{"M15"};
    QTest::newRow("a model folder link in capitals beside the model's folder")
        << "link:LPG/Fiat/PANDA" << QStringList{"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7"};
    QTest::newRow("a folder in small letters beside a map's file") << "folder:LPG/Fiat/Punto/m07.lvt" << QStringList{};
}

// A disk of many maps in two model folders, with one link (or one entry that
// is no file) among the entries: the maps a link bears the names of (in any
// letter case, their file or a folder on their way) are refused and counted,
// every other map of the same folders is listed and restored.
void TstDiscoMappe::collegamentiTraMolte()
{
    QFETCH(QString, voce);
    QFETCH(QStringList, rifiutate);
    QTemporaryDir fuori;
    ScrivoFile(fuori.path() + "/elsewhere/file", "bytes of a file outside the disk");
    ScrivoFile(fuori.path() + "/elsewhere/folder/P0.LVT", "outside");
    const QString d = fuori.path() + "/disk";
    QList<RecordMappa> record;
    QMap<QString, QByteArray> file;
    QStringList attese;
    for (int i = 0; i < 24; ++i) {
        const QString modello = i < 16 ? "Punto" : "Panda";
        const QString nome = i < 16 ? QString("M%1").arg(i, 2, 10, QChar('0')) : QString("P%1").arg(i - 16);
        record << RecordMappa{"LPG", "Fiat", modello, nome, "note " + nome};
        const QString percorso = "LPG/Fiat/" + modello + '/' + nome + ".LVT";
        if (voce != "link:" + percorso)
            file[percorso] = Casuali(600, 100 + i);
        if (!rifiutate.contains(nome))
            attese << "MAPPATURE/LPG/Fiat/" + modello + '/' + nome;
    }
    attese.sort();
    FaccioDisco(d, record, file);
    const QString tipo = voce.section(':', 0, 0), percorso = d + '/' + voce.section(':', 1);
    if (tipo == "link")
        QVERIFY(QFile::link(fuori.path() + (percorso.endsWith("PANDA") ? "/elsewhere/folder" : "/elsewhere/file"),
                            percorso));
    else
        QVERIFY(QDir().mkpath(percorso));

    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()), attese);
    QCOMPARE(s->Segnalazione()->text(),
             rifiutate.isEmpty()
                 ? QString()
                 : TestoUnoOMolti(q.b.app, "RipriMappe", "MAPPA_NON_VALIDA", "MAPPE_NON_VALIDE", int(rifiutate.size()),
                                  QString::number(rifiutate.size())));
    Banco::aggiungo(s);
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F1);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB").size(), attese.size());
    QMap<QString, QByteArray> archivio = Contenuto(q.archivio());
    archivio.remove("ARCHMAPPE.MDB");
    QMap<QString, QByteArray> restaurati;
    for (const QString &a : attese) {
        const QString f = a.mid(QString("MAPPATURE/").size()) + ".LVT";
        restaurati[f] = file.value(f);
    }
    QCOMPARE(archivio, restaurati);
    QVERIFY(!QFileInfo::exists(q.temp()));
}

// Maps whose brand and model the disk's records spell in other letter cases
// ("Fiat/Punto", "fiat/punto", "FIAT/Punto") restored into an archive that
// has none of them: the first makes the folders, and the others find them,
// as the technician sees one brand and one model, instead of making folders
// of their own beside them.
void TstDiscoMappe::cartelleFatteDalRipristino()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    FaccioDisco(d,
                {{"LPG", "Fiat", "Punto", "M1", "one"}, {"LPG", "fiat", "punto", "M2", "two"},
                 {"LPG", "FIAT", "Punto", "M3", "three"}},
                {{"LPG/Fiat/Punto/M1.LVT", "m1"}, {"LPG/fiat/punto/M2.LVT", "m2"}, {"LPG/FIAT/Punto/M3.LVT", "m3"}});
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()).size(), 3);
    Banco::aggiungo(s);
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F1);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
    QMap<QString, QByteArray> archivio = Contenuto(q.archivio());
    archivio.remove("ARCHMAPPE.MDB");
    QCOMPARE(archivio.size(), 3);
    QStringList cartelle, byte;
    for (auto i = archivio.cbegin(); i != archivio.cend(); ++i) {
        cartelle << QFileInfo(i.key()).path();
        byte << QFileInfo(i.key()).fileName() + '=' + i.value();
    }
    cartelle.removeDuplicates();
    QCOMPARE(cartelle.size(), 1);
    QCOMPARE(byte, QStringList({"M1.LVT=m1", "M2.LVT=m2", "M3.LVT=m3"}));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB").size(), 3);
    QVERIFY(!QFileInfo::exists(q.temp()));
}

void TstDiscoMappe::discoNonLetto_data()
{
    QTest::addColumn<QString>("disco");    // what stands in the disk's folder
    QTest::addColumn<QString>("chiave");   // the message on choosing the folder
    QTest::addColumn<QString>("dopo");     // the message of a restore from it
    const QString collegamento = "DISCO_COLLEGAMENTO";
    QTest::newRow("database a link in a swap folder") << "swap database" << collegamento << collegamento;
    QTest::newRow("LPG a link in a swap folder") << "swap LPG" << collegamento << collegamento;
    QTest::newRow("LPG set aside holding a link") << "swap deep" << collegamento << collegamento;
    QTest::newRow("LPG a swap brought in holding a link") << "swap new deep" << collegamento << collegamento;
    QTest::newRow("database a folder") << "folder" << "DISCO_NON_LEGGIBILE" << "SEGNALAZIONE_4";
    QTest::newRow("database a pipe") << "pipe" << "DISCO_NON_LEGGIBILE" << "SEGNALAZIONE_4";
    QTest::newRow("database a pipe in small letters") << "small pipe" << "DISCO_NON_LEGGIBILE" << "SEGNALAZIONE_4";
}

// A disk whose writing was cut short, where a folder the repair would move
// is a link (to an outside database, or to an outside map folder) or holds
// one at any depth: nothing of it is read, and the repair moves nothing. A
// database that is a folder or a pipe, in any letter case, is told as one
// that cannot be read. A restore from any of them changes nothing.
void TstDiscoMappe::discoNonLetto()
{
    QFETCH(QString, disco);
    QFETCH(QString, chiave);
    QFETCH(QString, dopo);
    QTemporaryDir fuori;
    const QString fuoriDisco = fuori.path() + "/outside";
    FaccioDisco(fuoriDisco, {{"LPG", "Fiat", "Punto", "M1", "outside"}, {"LPG", "Fiat", "Punto", "M2", "outside"}},
                {{"LPG/Fiat/Punto/M1.LVT", "m1"}, {"LPG/Fiat/Punto/M2.LVT", "m2"}});
    const QString d = fuori.path() + "/disk", aParte = d + "/.DISCO_VECCHIO-a1b2c3";
    QDir().mkpath(aParte);
    if (disco == "swap database") {
        QVERIFY(QFile::link(fuoriDisco + "/DBTEMP.MDB", aParte + "/DBTEMP.MDB"));
        ScrivoFile(aParte + "/.VOCI", "DBTEMP.MDB\n");
    } else if (disco == "swap LPG") {
        FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "disk"}}, {});
        QVERIFY(QFile::link(fuoriDisco + "/LPG", aParte + "/LPG"));
        ScrivoFile(aParte + "/.VOCI", "DBTEMP.MDB\nLPG\n");
    } else if (disco == "swap deep" || disco == "swap new deep") {
        // A real LPG folder with a brand folder inside it that is a link.
        FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "disk"}}, {});
        const QString lpg = (disco == "swap deep" ? aParte : d) + "/LPG";
        ScrivoFile(lpg + "/Opel/Astra/A1.LVT", "a1");
        QVERIFY(QFile::link(fuoriDisco + "/LPG/Fiat", lpg + "/Fiat"));
        if (disco == "swap new deep")
            ScrivoFile(aParte + "/LPG/Fiat/Punto/M1.LVT", "old m1");
        ScrivoFile(aParte + "/.VOCI", "DBTEMP.MDB\nLPG\n");
    } else {
        QDir(aParte).removeRecursively();
        const QString db = d + (disco == "small pipe" ? "/dbtemp.mdb" : "/DBTEMP.MDB");
        if (disco == "folder")
            ScrivoFile(db + "/inside", "x");
        else
            QCOMPARE(::mkfifo(QFile::encodeName(db).constData(), 0644), 0);
    }
    const QStringList statoDisco = Stato(d);

    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    // Maps chosen from a plain disk, then the folder of the disk.
    Banco::vadoIn(s, fuoriDisco);
    Banco::aggiungo(s);
    Banco::vadoIn(s, d);
    QCOMPARE(s->Scelta()->ElencoMM()->topLevelItemCount(), 0);
    QCOMPARE(s->Segnalazione()->text(), q.testo(chiave == "DISCO_COLLEGAMENTO" ? "SEGNALAZIONI" : "RipriMappe",
                                                qPrintable(chiave)));
    QCOMPARE(Stato(d), statoDisco);
    {
        RisponditoreBox box(0);
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo(dopo == "DISCO_COLLEGAMENTO" ? "SEGNALAZIONI" : "RipriMappe",
                                                qPrintable(dopo)));
    QCOMPARE(Contenuto(q.archivio()), (QMap<QString, QByteArray>{}));
    QCOMPARE(Stato(d), statoDisco);
    QVERIFY(!QFileInfo::exists(q.temp()));
}

// A disk with two databases whose names differ only in letter case: the
// maps of the one spelled as the program writes it are listed and restored,
// and the other is named as not used.
void TstDiscoMappe::databaseDoppio()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "upper"}}, {{"LPG/Fiat/Punto/M1.LVT", "m1"}});
    ScrivoRecord(d, "dbtemp.mdb", {{"LPG", "Fiat", "Punto", "M1", "lower"}, {"LPG", "Fiat", "Punto", "M2", "lower"}});
    ScrivoFile(d + "/LPG/Fiat/Punto/M2.LVT", "m2");
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()), QStringList({"MAPPATURE/LPG/Fiat/Punto/M1"}));
    QCOMPARE(s->Segnalazione()->text(), q.testo("SEGNALAZIONI", "VOCE_NON_USATA").replace("XXX", "dbtemp.mdb"));
    Banco::aggiungo(s);
    {
        RisponditoreBox box(0);
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList({"LPG/Fiat/Punto/M1/upper"}));
}

void TstDiscoMappe::fileDoppi_data()
{
    QTest::addColumn<QStringList>("file");     // the disk's files bearing the record's names, in order of their bytes
    QTest::addColumn<int>("preso");            // which of them the archive gets (-1: none)
    QTest::addColumn<QStringList>("nonUsati"); // the entries the closing message names as not used
    const QString m1 = "LPG/Fiat/Punto/M1.LVT";
    QTest::newRow("type folder in small letters beside the record's")
        << QStringList{m1, "lpg/Fiat/Punto/M1.LVT"} << 0 << QStringList{"lpg/Fiat/Punto/M1.LVT"};
    QTest::newRow("record's type folder listed last")
        << QStringList{"Lpg/Fiat/Punto/M1.LVT", m1} << 1 << QStringList{"Lpg/Fiat/Punto/M1.LVT"};
    QTest::newRow("brand folder with a blank beside the record's")
        << QStringList{m1, "LPG/Fiat /Punto/M1.LVT"} << 0 << QStringList{"LPG/Fiat /Punto/M1.LVT"};
    QTest::newRow("model folder in capitals beside the record's")
        << QStringList{m1, "LPG/Fiat/PUNTO/M1.LVT"} << 0 << QStringList{"LPG/Fiat/PUNTO/M1.LVT"};
    QTest::newRow("files in one folder, small letters")
        << QStringList{m1, "LPG/Fiat/Punto/m1.lvt"} << 0 << QStringList{"LPG/Fiat/Punto/m1.lvt"};
    QTest::newRow("files in one folder, a blank before the extension")
        << QStringList{"LPG/Fiat/Punto/M1 .LVT", m1} << 1 << QStringList{"LPG/Fiat/Punto/M1 .LVT"};
    QTest::newRow("twin folders, neither spelled as the record")
        << QStringList{"lpg/Fiat/Punto/M1.LVT", "Lpg/Fiat/Punto/M1.LVT"} << -1
        << QStringList{"Lpg/Fiat/Punto/M1.LVT", "lpg/Fiat/Punto/M1.LVT"};
    QTest::newRow("twin files, neither spelled as the record")
        << QStringList{"LPG/Fiat/Punto/m1.lvt", "LPG/Fiat/Punto/M1 .LVT"} << -1
        << QStringList{"LPG/Fiat/Punto/M1 .LVT", "LPG/Fiat/Punto/m1.lvt"};
    QTest::newRow("three files, one spelled as the record")
        << QStringList{"lpg/Fiat/Punto/m1.lvt", m1, "LPG/fiat/Punto/M1.LVT"} << 1
        << QStringList{"LPG/fiat/Punto/M1.LVT", "lpg/Fiat/Punto/m1.lvt"};
    QTest::newRow("one file, spelled otherwise") << QStringList{"lpg/Fiat/Punto/m1.lvt"} << 0 << QStringList{};
}

// A disk whose one record has more than one file bearing its names (folders
// or files whose names differ only in letter case or blanks): the archive
// gets the bytes of the file in the folders the record names, spelled as it
// spells it, or none when no file is spelled so; the closing message names
// every other file as not used. The disk stays as it was.
void TstDiscoMappe::fileDoppi()
{
    QFETCH(QStringList, file);
    QFETCH(int, preso);
    QFETCH(QStringList, nonUsati);
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    QMap<QString, QByteArray> contenuti;
    for (qsizetype i = 0; i < file.size(); ++i)
        contenuti[file[i]] = QByteArray(600, char(0xAA + 0x22 * i));
    FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "disk note"}}, contenuti);
    const QMap<QString, QByteArray> contenutoDisco = Contenuto(d);
    QCOMPARE(contenutoDisco.size(), file.size() + 1);

    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()), QStringList({"MAPPATURE/LPG/Fiat/Punto/M1"}));
    Banco::aggiungo(s);
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F1);
        QCOMPARE(box.testi, QStringList{});
    }
    QString attesa = preso >= 0 ? q.testo("RipriMappe", "SEGNALAZIONE_3")
                                : q.testo("RipriMappe", "MAPPA_NON_RIPRISTINATA").replace("XXX", "LPG\\Fiat\\Punto\\M1");
    if (!nonUsati.isEmpty()) {
        QStringList nomi;
        for (const QString &n : nonUsati)
            nomi << '"' + n + '"';
        attesa += '\n' + q.testo("SEGNALAZIONI", nomi.size() == 1 ? "VOCE_NON_USATA" : "VOCI_NON_USATE")
                              .replace("XXX", nomi.join(", "));
    }
    QCOMPARE(s->Segnalazione()->text(), attesa);
    QMap<QString, QByteArray> archivio = Contenuto(q.archivio());
    archivio.remove("ARCHMAPPE.MDB");
    if (preso >= 0) {
        QCOMPARE(archivio, (QMap<QString, QByteArray>{{"LPG/Fiat/Punto/M1.LVT", contenuti[file[preso]]}}));
        QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList({"LPG/Fiat/Punto/M1/disk note"}));
    } else {
        QCOMPARE(archivio, (QMap<QString, QByteArray>{}));
        QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList{});
    }
    // The message line grows to its text.
    QTRY_COMPARE(TestiTagliati(s), QStringList{});
    if (QByteArray(QTest::currentDataTag()).startsWith("twin folders"))
        QVERIFY(SalvoIstantanea(s->window(), "RipriMappe_FileDoppi"));
    QCOMPARE(Contenuto(d), contenutoDisco);
    QVERIFY(!QFileInfo::exists(q.temp()));
    QVERIFY(q.b.app.chiaviMancanti.isEmpty());
}

// The copy of the disk into TEMP stopped by a file larger than the program
// may write (EFBIG): the technician is told that TEMP could not be written,
// and the archive is as it was.
void TstDiscoMappe::tempNonScritta()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "disk"}}, {{"LPG/Fiat/Punto/M1.LVT", "m1"}});
    QVERIFY(QFileInfo(d + "/DBTEMP.MDB").size() > 1024);
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    Banco::aggiungo(s);
    const QMap<QString, QByteArray> prima = Contenuto(q.archivio());
    {
        RisponditoreBox box(0);
        MezzoPieno pieno(1024);
        QVERIFY(pieno.attivo());
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo("SEGNALAZIONI", "TEMP_NON_SCRITTA"));
    QVERIFY(SalvoIstantanea(s->window(), "RipriMappe_TempNonScritta"));
    QCOMPARE(Contenuto(q.archivio()), prima);
    QVERIFY(!QFileInfo::exists(q.temp()));
    {
        RisponditoreBox box(0);
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList({"LPG/Fiat/Punto/M1/disk"}));
}

void TstDiscoMappe::listeAllaFinestra_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<bool>("ripristino"); // the restore screen, else the creation screen
    for (const char *lingua : {"ENGLISH", "ITALIANO"}) {
        QTest::addRow("restore, %s", lingua) << QString(lingua) << true;
        QTest::addRow("creation, %s", lingua) << QString(lingua) << false;
    }
}

// In a main window of 1024x768 the folder list and the map trees take the
// height the window has, down to the message line, and a message of two
// lines (a database that cannot be read, another one not used) shows whole.
void TstDiscoMappe::listeAllaFinestra()
{
    QFETCH(QString, lingua);
    QFETCH(bool, ripristino);
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    ScrivoFile(d + "/DBTEMP.MDB/inside", "x");
    ScrivoRecord(d, "dbtemp.mdb", {{"LPG", "Fiat", "Punto", "M1", QVariant()}});
    Banco q;
    QVERIFY(q.inLingua1024(lingua));
    SchermataDiscoMappe *s = ripristino ? static_cast<SchermataDiscoMappe *>(q.ripristino()) : q.creo();
    QVERIFY(s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTreeView *cartella = s->Cartelle()->Cartella();
    QWidget *ultimo = ripristino ? s->Scelta()->BoxTasti() : static_cast<QWidget *>(cartella);
    QCOMPARE(ultimo->geometry().bottom() + 1, s->AreaSegnalazione()->y() - Twips::px(120));
    QVERIFY2(cartella->height() >= 200, qPrintable(QString::number(cartella->height())));
    for (QTreeWidget *t : {s->Scelta()->ElencoMM(), s->Scelta()->ElencoAll()}) {
        QVERIFY2(t->height() >= 200, qPrintable(QString::number(t->height())));
        QVERIFY(!t->geometry().intersects(cartella->geometry()));
        QVERIFY(!t->geometry().intersects(s->Scelta()->BoxTasti()->geometry()));
    }
    if (ripristino) {
        Banco::vadoIn(s, d);
        QCOMPARE(s->Segnalazione()->text(),
                 q.testo("RipriMappe", "DISCO_NON_LEGGIBILE") + '\n'
                     + q.testo("SEGNALAZIONI", "VOCE_NON_USATA").replace("XXX", "dbtemp.mdb"));
    }
    QCOMPARE(TestiTagliati(s), QStringList{});
    QVERIFY(SalvoIstantanea(s->window(),
                            QString("%1-1024-%2").arg(ripristino ? "RipriMappe" : "CreaDiscoMappe", lingua)));
}

void TstDiscoMappe::unaOPiuMappe_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<int>("quante"); // maps that cannot be used, and maps chosen that the disk lacks
    QTest::newRow("English, one") << "ENGLISH" << 1;
    QTest::newRow("English, two") << "ENGLISH" << 2;
    QTest::newRow("Italian, one") << "ITALIANO" << 1;
    QTest::newRow("Italian, two") << "ITALIANO" << 2;
}

// The messages that count maps or name them read as the language wants, for
// one map and for more; a map is named in them as the overwrite question names it.
void TstDiscoMappe::unaOPiuMappe()
{
    QFETCH(QString, lingua);
    QFETCH(int, quante);
    QTemporaryDir fuori;
    QList<QStringList> grezzi{{"LPG", "Fiat", "Punto", "M1"}};
    QList<RecordMappa> scelte;
    QStringList nomi;
    for (int i = 1; i <= quante; ++i) {
        grezzi << QStringList{"GPL", "Fiat", "Punto", QString("X%1").arg(i)};
        scelte << RecordMappa{"LPG", "Fi|at", "Punto", QString("M%1").arg(i + 7), QVariant()};
        nomi << QString("LPG\\Fi|at\\Punto\\M%1").arg(i + 7);
    }
    const QString d = fuori.path() + "/disk", altro = fuori.path() + "/other";
    QDir().mkpath(d);
    ScrivoDiscoGrezzo(d + "/DBTEMP.MDB", grezzi);
    ScrivoFile(d + "/LPG/Fiat/Punto/M1.LVT", "m1");
    FaccioDisco(altro, scelte, {});
    Banco q(50, false);
    q.b.app.NomeLingua = lingua;
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    const QString nonValide = quante == 1 ? q.testo("RipriMappe", "MAPPA_NON_VALIDA")
                                          : q.testo("RipriMappe", "MAPPE_NON_VALIDE").replace("XXX", "2");
    QCOMPARE(s->Segnalazione()->text(), nonValide);
    QVERIFY(!nonValide.contains("XXX") && !nonValide.contains("1"));
    // Chosen on another disk, and not on this one.
    Banco::vadoIn(s, altro);
    Banco::aggiungo(s);
    Banco::vadoIn(s, d);
    RisponditoreBox box(0);
    QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
    const char *chiave = quante == 1 ? "MAPPA_NON_RIPRISTINATA" : "MAPPE_NON_RIPRISTINATE";
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", chiave).replace("XXX", nomi.join(", ")));
    QVERIFY(q.b.app.chiaviMancanti.isEmpty());
}

// A type in small letters on a disk enters the archive, and the next disk,
// in capitals: never an "lpg" beside "LPG".
void TstDiscoMappe::tipoInMinuscolo()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    QDir().mkpath(d);
    ScrivoDiscoGrezzo(d + "/DBTEMP.MDB", {{"lpg", "Fiat", "Punto", "M1"}, {"Cng", "Opel", "Astra", "A1"}});
    ScrivoFile(d + "/lpg/Fiat/Punto/M1.LVT", "m1");
    ScrivoFile(d + "/Cng/Opel/Astra/A1.LVT", "a1");
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    Banco::aggiungo(s);
    {
        RisponditoreBox box(0);
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
    }
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"),
             QStringList({"CNG/Opel/Astra/A1/<null>", "LPG/Fiat/Punto/M1/<null>"}));
    QCOMPARE(Contenuto(q.archivio()).keys(),
             QStringList({"ARCHMAPPE.MDB", "CNG/Opel/Astra/A1.LVT", "LPG/Fiat/Punto/M1.LVT"}));
    QTest::mouseClick(s->Esci(), Qt::LeftButton);

    CreaDiscoMappe *c = q.creo();
    QVERIFY(c);
    Banco::aggiungo(c);
    const QString nuovo = fuori.path() + "/new";
    {
        RisponditoreBox box(0);
        Banco::creaIn(c, nuovo);
    }
    QCOMPARE(c->Segnalazione()->text(), q.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    QCOMPARE(RecordIn(nuovo + "/DBTEMP.MDB"),
             QStringList({"CNG/Opel/Astra/A1/<null>", "LPG/Fiat/Punto/M1/<null>"}));
    QCOMPARE(QDir(nuovo).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"CNG", "DBTEMP.MDB", "LPG"}));
    QCOMPARE(Contenuto(nuovo).keys(), QStringList({"CNG/Opel/Astra/A1.LVT", "DBTEMP.MDB", "LPG/Fiat/Punto/M1.LVT"}));
}

// A disk swap stopped at each of its steps (as when the program is killed),
// then at each step of putting it back together: the next run gives back the
// older disk whole (or the new one, once the swap was done), leaves nothing
// hidden behind, and the next disk goes in cleanly. A restore from a disk left
// half done lists the older disk.
void TstDiscoMappe::sostituzioneInterrotta()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk", immagine = fuori.path() + "/image";
    FaccioDisco(immagine, {{"LPG", "Fiat", "Punto", "M1", "new"}, {"CNG", "Opel", "Astra", "A1", "new"}},
                {{"LPG/Fiat/Punto/M1.LVT", "new m1"}, {"CNG/Opel/Astra/A1.LVT", "new a1"}});
    const auto preparo = [&] {
        QDir(d).removeRecursively();
        FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "old"}}, {{"LPG/Fiat/Punto/M1.LVT", "old m1"}});
        ScrivoFile(d + "/NOTES.TXT", "not part of the disk");
    };
    preparo();
    const QMap<QString, QByteArray> vecchio = Contenuto(d);
    QMap<QString, QByteArray> nuovo = Contenuto(immagine);
    nuovo["NOTES.TXT"] = "not part of the disk";
    const auto fermo = [](int fermata, const std::function<void()> &lavoro) {
        return FermoAlPasso(ImpostoSpiaSostituzione, fermata, lavoro);
    };
    const QStringList voci{"DBTEMP.MDB", "LPG", "CNG"};
    bool vistoVuoto = false, vistoVecchio = false, vistoNuovo = false;
    for (int fermata = 1;; ++fermata) {
        preparo();
        bool fatto = false;
        if (!fermo(fermata, [&] { fatto = SostituiscoDisco(immagine, d); })) {
            QVERIFY(fatto);
            QCOMPARE(Contenuto(d), nuovo);
            break;
        }
        const QString dove = QString("stopped at step %1").arg(fermata);
        if (VociIn(d, voci).isEmpty() && !vistoVuoto) {
            // The visible disk empty: a restore from it still finds the older disk.
            vistoVuoto = true;
            Banco q(50, false);
            RipriMappe *s = q.ripristino();
            QVERIFY(s);
            Banco::vadoIn(s, d);
            QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()), QStringList({"MAPPATURE/LPG/Fiat/Punto/M1"}));
            QCOMPARE(Contenuto(d), vecchio);
            continue;
        }
        // The repair itself stopped at each of its steps, then run whole.
        for (int altra = 1;; ++altra) {
            if (!fermo(altra, [&] { RiparoDiscoMappe(d); }))
                break;
            QVERIFY2(RiparoDiscoMappe(d), qPrintable(dove));
            const QMap<QString, QByteArray> c = Contenuto(d);
            QVERIFY2(c == vecchio || c == nuovo, qPrintable(dove + QString(", repair stopped at %1").arg(altra)));
            // The same broken state again for the next stop of the repair.
            preparo();
            QVERIFY(fermo(fermata, [&] { SostituiscoDisco(immagine, d); }));
        }
        const QMap<QString, QByteArray> c = Contenuto(d);
        QVERIFY2(c == vecchio || c == nuovo, qPrintable(dove));
        (c == vecchio ? vistoVecchio : vistoNuovo) = true;
        QVERIFY2(QDir(d).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(),
                 qPrintable(dove));
        // The next disk written there.
        QVERIFY2(SostituiscoDisco(immagine, d), qPrintable(dove));
        QCOMPARE(Contenuto(d), nuovo);
    }
    QVERIFY(vistoVuoto && vistoVecchio && vistoNuovo);
}

// The folder list of the disk screens moves only when the program chooses a
// folder: a click, a double click or a folder opened by the technician leave
// it where it is, and pick the folder under the pointer.
void TstDiscoMappe::cartelleSottoIlPuntatore()
{
    ListaCartelle l;
    l.apro();
    if (QTest::currentTestFailed())
        return;
    auto [c, v, m] = std::tuple(l.c, l.v, l.m);
    const QDir radice(l.radice.path());
    QTRY_VERIFY(v->verticalScrollBar()->value() > 0);
    // The current folder moved by the list itself (folders arriving in the
    // background), not by the technician: the chosen folder stays, and the
    // list puts it back as current.
    v->setCurrentIndex(m->index(radice.filePath("F39")));
    QCOMPARE(c->Testo(), radice.filePath("F40"));
    QTRY_COMPARE(v->currentIndex(), m->index(radice.filePath("F40")));
    // A folder near the top of what shows, away from the middle.
    const int cima = v->indexAt(QPoint(5, 2)).row();
    const QModelIndex a = m->index(cima + 1, 0, v->rootIndex());
    const int scorrimento = v->verticalScrollBar()->value();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(a).center());
    QCOMPARE(c->Percorso(), QDir::cleanPath(m->filePath(a)));
    QCOMPARE(c->Nome()->text(), c->Percorso());
    QCoreApplication::processEvents();
    QCOMPARE(v->verticalScrollBar()->value(), scorrimento);

    // A double click opens the folder under the pointer; its sub-folder arrives without moving the list.
    const QModelIndex b = m->index(cima + 2, 0, v->rootIndex());
    const QPoint punto = v->visualRect(b).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, punto);
    QTRY_COMPARE(m->rowCount(b), 1);
    QTRY_VERIFY(v->isExpanded(b));
    QCOMPARE(c->Percorso(), QDir::cleanPath(m->filePath(b)));
    QCOMPARE(v->verticalScrollBar()->value(), scorrimento);
    // A click on the sub-folder that appeared picks it.
    const QModelIndex sotto = m->index(0, 0, b);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(sotto).center());
    QCOMPARE(c->Percorso(), QDir::cleanPath(m->filePath(sotto)));
    QCOMPARE(v->verticalScrollBar()->value(), scorrimento);
    ImpostoFornitoreVolumi({});
}

void TstDiscoMappe::cartelleCheArrivanoOVanno_data()
{
    QTest::addColumn<QString>("fatto"); // what happens in the background
    QTest::newRow("a folder arrives above") << "made A00";
    QTest::newRow("a folder goes above") << "deleted F05";
    QTest::newRow("a folder arrives below") << "made F58b";
}

// Once the technician has moved in the folder list, folders that arrive or
// go in the background leave the visible rows where they are: the folder
// under the pointer stays under it.
void TstDiscoMappe::cartelleCheArrivanoOVanno()
{
    QFETCH(QString, fatto);
    ListaCartelle l;
    l.apro();
    if (QTest::currentTestFailed())
        return;
    auto [c, v, m] = std::tuple(l.c, l.v, l.m);
    const QDir radice(l.radice.path());
    // The technician clicks a folder: the list no longer follows the program's choice.
    const QModelIndex cliccata = m->index(v->indexAt(QPoint(5, 2)).row() + 2, 0, v->rootIndex());
    const QPoint punto = v->visualRect(cliccata).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, punto);
    const QString sotto = m->filePath(v->indexAt(punto));
    QCOMPARE(sotto, m->filePath(cliccata));
    QCOMPARE(c->Percorso(), sotto);

    const QString nome = fatto.section(' ', 1);
    if (fatto.startsWith("made")) {
        QVERIFY(QDir().mkpath(radice.filePath(nome)));
        QTRY_COMPARE(m->rowCount(v->rootIndex()), 61);
        QTRY_COMPARE(m->index(radice.filePath(nome)).row(), nome == "A00" ? 0 : 59);
    } else {
        QVERIFY(QDir(radice.filePath(nome)).removeRecursively());
        QTRY_COMPARE(m->rowCount(v->rootIndex()), 59);
    }
    QCoreApplication::processEvents();
    QCOMPARE(m->filePath(v->indexAt(punto)), sotto);
    QCOMPARE(v->visualRect(m->index(sotto)).center(), punto);
    QCOMPARE(c->Percorso(), sotto);
}

// The drive list of both disk screens takes the mouse wheel only while it has
// the focus: a wheel turned with the pointer passing over it chooses no drive.
void TstDiscoMappe::rotellaDelleUnita()
{
    QTemporaryDir chiavetta;
    ImpostoFornitoreVolumi([&] { return QList<Volume>{{"/", "/", true}, {chiavetta.path(), "STICK", true}}; });
    Banco q(50, false);
    const auto rotella = [](QComboBox *l) {
        const QPointF centro = QRectF(l->rect()).center();
        QWheelEvent e(centro, l->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(l, &e);
    };
    for (int i = 0; i < 2; ++i) {
        SchermataDiscoMappe *s = i == 0 ? static_cast<SchermataDiscoMappe *>(q.creo()) : q.ripristino();
        QVERIFY(s);
        QComboBox *disco = s->Cartelle()->Disco();
        const QString prima = s->Cartelle()->Percorso();
        QCOMPARE(disco->currentIndex(), 0);
        s->Scelta()->ElencoAll()->setFocus(Qt::TabFocusReason);
        rotella(disco);
        QVERIFY(!disco->hasFocus());
        QCOMPARE(disco->currentIndex(), 0);
        QCOMPARE(s->Cartelle()->Percorso(), prima);
        disco->setFocus(Qt::TabFocusReason);
        rotella(disco);
        QCOMPARE(disco->currentIndex(), 1);
        QCOMPARE(s->Cartelle()->Percorso(), QDir::cleanPath(chiavetta.path()));
        QTest::mouseClick(s->Esci(), Qt::LeftButton);
    }
    ImpostoFornitoreVolumi({});
}

void TstDiscoMappe::ripristinoSuSolaLettura_data()
{
    QTest::addColumn<int>("modo"); // of the archive's M1.LVT
    QTest::newRow("0444") << 0444;
    QTest::newRow("0400") << 0400;
}

// A map-set file of the archive that is read-only is never replaced by a
// restore, nor asked about: it keeps its bytes, its mode and its record, the
// closing message names it, and the other maps of the disk are restored.
void TstDiscoMappe::ripristinoSuSolaLettura()
{
    QFETCH(int, modo);
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/stick";
    const QByteArray m1Disco = Casuali(600, 7), a1Disco = Casuali(800, 8), m1Archivio = Casuali(600, 9);
    FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "disk note"}, {"CNG", "Opel", "Astra", "A1", "disk A1"}},
                {{"LPG/Fiat/Punto/M1.LVT", m1Disco}, {"CNG/Opel/Astra/A1.LVT", a1Disco}});
    Banco q(50, false);
    q.mappa("LPG/Fiat/Punto/M1", "archive note", m1Archivio);
    const QString m1 = q.archivio() + "/LPG/Fiat/Punto/M1.LVT";
    QCOMPARE(::chmod(QFile::encodeName(m1).constData(), mode_t(modo)), 0);
    const QStringList prima = Stato(q.archivio() + "/LPG");
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    Banco::aggiungo(s);
    {
        RisponditoreBox box(0);
        QTest::mouseClick(s->Ripristina(), Qt::LeftButton);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione()->text(),
             q.testo("RipriMappe", "FILE_SOLA_LETTURA").replace("XXX", "\"LPG/Fiat/Punto/M1.LVT\""));
    QVERIFY(s->isEnabled());
    QCOMPARE(Stato(q.archivio() + "/LPG"), prima);
    QCOMPARE(Contenuto(q.archivio() + "/LPG"), (QMap<QString, QByteArray>{{"Fiat/Punto/M1.LVT", m1Archivio}}));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"),
             QStringList({"CNG/Opel/Astra/A1/disk A1", "LPG/Fiat/Punto/M1/archive note"}));
    QCOMPARE(Contenuto(q.archivio() + "/CNG")["Opel/Astra/A1.LVT"], a1Disco);
    QVERIFY(!QFileInfo::exists(q.temp()));
    QTRY_COMPARE(TestiTagliati(s), QStringList{});
    if (modo == 0444)
        QVERIFY(SalvoIstantanea(s->window(), "RipriMappe_SolaLettura"));
}

void TstDiscoMappe::discoVecchioSolaLettura_data()
{
    QTest::addColumn<QString>("voce"); // below the old disk, made read-only
    QTest::addColumn<int>("modo");
    QTest::newRow("database 0444") << "DBTEMP.MDB" << 0444;
    QTest::newRow("database 0400") << "DBTEMP.MDB" << 0400;
    QTest::newRow("a map-set file") << "LPG/Fiat/Punto/M1.LVT" << 0444;
}

// An old disk in a folder that can be written, but with a read-only file in
// what a new disk replaces: nothing is asked and nothing of the old disk
// changes; the message names the file.
void TstDiscoMappe::discoVecchioSolaLettura()
{
    QFETCH(QString, voce);
    QFETCH(int, modo);
    Banco p;
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    CreaDiscoMappe *s = p.creo();
    QVERIFY(s);
    QVERIFY(Banco::aggiungo(s, "LPG\tFiat\tPunto"));
    {
        RisponditoreBox si(0);
        Banco::creaIn(s, d);
    }
    QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    QCOMPARE(::chmod(QFile::encodeName(d + '/' + voce).constData(), mode_t(modo)), 0);
    const QStringList stato = Stato(d);
    const QMap<QString, QByteArray> vecchio = Contenuto(d);

    QTest::mouseClick(s->Scelta()->Rimuovi(0), Qt::LeftButton);
    QVERIFY(Banco::aggiungo(s, "CNG\tOpel\tAstra\tA1\t"));
    {
        RisponditoreBox si(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(si.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione()->text(),
             p.testo("SEGNALAZIONI", "SEGNALAZIONE_19") + '\n'
                 + p.testo("CreaDiscoMappe", "DISCO_SOLA_LETTURA").replace("XXX", '"' + voce + '"'));
    QCOMPARE(Stato(d), stato);
    QCOMPARE(Contenuto(d), vecchio);
    QTRY_COMPARE(TestiTagliati(s), QStringList{});
    if (voce.startsWith("LPG"))
        QVERIFY(SalvoIstantanea(s->window(), "CreaDiscoMappe_SolaLettura"));
}

QTEST_MAIN(TstDiscoMappe)
void TstDiscoMappe::bloccoNonPreso_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<bool>("tenuto"); // another copy holds the lock, else a folder stands at its name
    for (const char *lingua : {"ENGLISH", "ITALIANO"}) {
        QTest::addRow("%s, held by another copy", lingua) << QString(lingua) << true;
        QTest::addRow("%s, a folder at its name", lingua) << QString(lingua) << false;
    }
}

// The restore cannot take the lock of the map sets' note (another copy
// sharing MAPPATURE restores, saves or deletes, or something that is no
// file stands at the lock's name): nothing is restored, and the screen
// names the lock file (from the program folder) and why, then the maps, in
// the technician's language.
void TstDiscoMappe::bloccoNonPreso()
{
    QFETCH(QString, lingua);
    QFETCH(bool, tenuto);
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    FaccioDisco(d, {{"CNG", "Opel", "Astra", "A9", "disk"}}, {{"CNG/Opel/Astra/A9.LVT", "a9"}});
    Banco q(50, false);
    q.b.app.NomeLingua = lingua;
    const QString blocco = q.archivio() + "/.VORNTELLAN-MAPPE.lock";
    QVERIFY(QDir().mkpath(q.archivio()));
    std::unique_ptr<BloccoFile> altraCopia;
    if (tenuto) {
        altraCopia = std::make_unique<BloccoFile>(blocco, false);
        QCOMPARE(altraCopia->provo(), BloccoFile::Stato::Preso);
    } else {
        QVERIFY(QDir().mkpath(blocco));
    }
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::ripristinoTutte(s, d);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(TestiTagliati(s), QStringList{});
    QVERIFY(SalvoIstantanea(s->window(), QString("RipriMappe_BloccoNonPreso_%1").arg(QTest::currentDataTag())));
    const QStringList righe = s->Segnalazione()->text().split('\n');
    QCOMPARE(righe.size(), 2);
    // The lock file, and why, in the screen's language.
    const QString motivo = q.testo("MOTIVI", tenuto ? "BLOCCO_TENUTO" : "NON_FILE");
    QVERIFY(motivo.contains("%1"));
    QCOMPARE(righe[0], motivo.arg("MAPPATURE/.VORNTELLAN-MAPPE.lock"));
    QCOMPARE(righe[1], q.testo("RipriMappe", "MAPPA_NON_RIPRISTINATA").replace("XXX", "CNG\\Opel\\Astra\\A9"));
    QVERIFY(q.b.app.chiaviMancanti.isEmpty());
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList());
    QVERIFY(!QFileInfo::exists(q.archivio() + "/CNG/Opel/Astra/A9.LVT"));
}

// The records read in one walk are found as a seek "=" on PER_NOME finds them:
// letter case and trailing blanks aside, leading blanks not, a Null name
// never.
void TstDiscoMappe::recordLettiUnaVolta()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("DBTEMP.MDB"));
    ScrivoDiscoGrezzo(file, {{"LPG", "Fiat", "Punto", "M1"},
                             {"LPG", " Fiat", "Punto", "M1"},
                             {"CNG", "CITROËN", "C3", "M2 "},
                             {"LPG", "Opel", "Corsa", "M3"}});
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grezzo"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("INSERT INTO MAPPE VALUES ('LPG', NULL, 'Corsa', 'M4', 'n')"));
        // Names stored as bytes (a foreign or damaged archive): no text equals them.
        QVERIFY(q.exec("INSERT INTO MAPPE VALUES ('LPG', 'Opel', 'Corsa', X'4D35', 'n')"));
        QVERIFY(q.exec("INSERT INTO MAPPE VALUES ('LPG', X'4F70656C', 'Astra', 'M6', 'n')"));
        QVERIFY(q.exec("UPDATE MAPPE SET NOTE = 'note ' || rowid"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("grezzo"));
    Archivio db;
    QVERIFY(AproArchivioMappe(dir.path(), QStringLiteral("DBTEMP.MDB"), db));
    Tabella t = db.tabella(SchemaMappe());
    QVERIFY(t.Indice(QLatin1String(CampiMappe::PerNome)));
    RecordMappe letti;
    QVERIFY(letti.Leggo(t));
    const QList<QStringList> cercati{{"LPG", "Fiat", "Punto", "M1"},   {"LPG", "fiat", "PUNTO", "M1  "},
                                     {"LPG", " Fiat", "Punto", "M1"},  {"LPG", "Fiat ", "Punto", "M1"},
                                     {"CNG", "citroën", "c3", "m2"},   {"CNG", "Citroen", "C3", "M2"},
                                     {"LPG", "Opel", "Corsa", "M3"},   {"LPG", "Opel", "Corsa", "M4"},
                                     {"LPG", "", "Corsa", "M4"},       {"LPG", "Fiat", "Punto", "M9"},
                                     {"LPG", "Opel", "Corsa", "M5"},   {"LPG", "Opel", "Astra", "M6"}};
    for (const QStringList &c : cercati) {
        const RecordMappe::Record *r = letti.Cerca(c[0], c[1], c[2], c[3]);
        const bool trovato = t.Cerca(Ricerca::Uguale, {c[0], c[1], c[2], c[3]});
        QVERIFY2(bool(r) == trovato, qPrintable(c.join(u'/')));
        if (trovato)
            QCOMPARE(QStringList({r->tipo, r->marca, r->modello, r->file, r->nota.toString()}),
                     QStringList({t.Testo(CampiMappe::TipoImpianto), t.Testo(CampiMappe::Marca),
                                  t.Testo(CampiMappe::Modello), t.Testo(CampiMappe::File),
                                  t.Testo(CampiMappe::Note)}));
    }
}

void TstDiscoMappe::rifiutoLungoDaTastiera_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::newRow("English") << "ENGLISH";
    QTest::newRow("Italian") << "ITALIANO";
}

// 33 maps restored while another copy holds the lock of the map sets' note:
// the screen says why first, in its status band, which shows it from its
// first line in whole lines, clear of the buttons; the list of the maps
// left out follows. Tab typed into the window reaches the band, whose keys
// read it to its last line and back; Esc there leaves the screen.
void TstDiscoMappe::rifiutoLungoDaTastiera()
{
    QFETCH(QString, lingua);
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    QList<RecordMappa> record;
    QMap<QString, QByteArray> file;
    QStringList nomi;
    for (int i = 1; i <= 33; ++i) {
        const QString n = QString::number(i).rightJustified(2, u'0');
        const QString marca = "Brand " + n, modello = "Model of the car " + n, f = "MAP_" + n;
        record << RecordMappa{"LPG", marca, modello, f, "disk"};
        file["LPG/" + marca + '/' + modello + '/' + f + ".LVT"] = Casuali(100, i);
        nomi << "LPG\\" + marca + '\\' + modello + '\\' + f;
    }
    FaccioDisco(d, record, file);
    Banco q(50, false);
    QVERIFY(q.inLingua1024(lingua));
    QVERIFY(QDir().mkpath(q.archivio()));
    BloccoFile altraCopia(q.archivio() + "/.VORNTELLAN-MAPPE.lock", false);
    QCOMPARE(altraCopia.provo(), BloccoFile::Stato::Preso);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::ripristinoTutte(s, d);
    if (QTest::currentTestFailed())
        return;
    QLabel *l = s->Segnalazione();
    QCOMPARE(l->text(), q.testo("MOTIVI", "BLOCCO_TENUTO").arg("MAPPATURE/.VORNTELLAN-MAPPE.lock") + '\n'
                            + q.testo("RipriMappe", "MAPPE_NON_RIPRISTINATE").replace("XXX", nomi.join(", ")));
    QVERIFY(q.b.app.chiaviMancanti.isEmpty());

    auto *banda = qobject_cast<QScrollArea *>(s->AreaSegnalazione());
    QVERIFY(banda && banda->widget() == l);
    QScrollBar *v = banda->verticalScrollBar();
    const int riga = l->fontMetrics().lineSpacing();
    // Eight whole lines, the first of the reason at the top, clear of the buttons.
    QCOMPARE(banda->viewport()->height(), 8 * riga);
    QVERIFY(banda->geometry().bottom() < s->Esci()->y());
    QTRY_VERIFY(v->maximum() > 0);
    QCOMPARE(v->value(), 0);
    QCOMPARE(l->mapTo(banda->viewport(), QPoint(0, 0)).y(), 0);
    QVERIFY(!banda->geometry().intersects(s->Scelta()->BoxTasti()->geometry()));
    QVERIFY(SalvoIstantanea(s->window(), "RipriMappe_RifiutoLungo_" + lingua));

    // Tab reaches the band; its keys scroll it by whole lines.
    for (int i = 0; i < 30 && !banda->hasFocus(); ++i)
        TastoAllaFinestra(Qt::Key_Tab);
    QVERIFY(banda->hasFocus());
    TastoAllaFinestra(Qt::Key_Down);
    QCOMPARE(v->value(), riga);
    TastoAllaFinestra(Qt::Key_Up);
    QCOMPARE(v->value(), 0);
    TastoAllaFinestra(Qt::Key_End);
    QCOMPARE(v->value(), v->maximum());
    // The last line in view, whole.
    QCOMPARE(l->height() - v->value(), banda->viewport()->height());
    QVERIFY(SalvoIstantanea(s->window(), "RipriMappe_RifiutoLungo_fine_" + lingua));
    TastoAllaFinestra(Qt::Key_Home);
    QCOMPARE(v->value(), 0);
    // Page Down a bandful at a time, to the end.
    for (int prima = -1; v->value() != prima;) {
        prima = v->value();
        TastoAllaFinestra(Qt::Key_PageDown);
        QCOMPARE(v->value() % riga == 0 || v->value() == v->maximum(), true);
        QVERIFY(v->value() - prima <= banda->viewport()->height());
    }
    QCOMPARE(v->value(), v->maximum());
    QVERIFY(banda->hasFocus());
    TastoAllaFinestra(Qt::Key_Escape);
    QTRY_VERIFY(!q.b.app.schermate.caricata("RipriMappe"));
    QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB"), QStringList());
}

void TstDiscoMappe::mappaDoppiaSulDisco_data()
{
    QTest::addColumn<QList<QStringList>>("record"); // the disk's records, the last two alike for the archive
    const QStringList f2{"LPG", "FAN", "ONE", "F2"};
    QTest::newRow("two letter cases") << QList<QStringList>{f2, {"LPG", "fan", "one", "f2"}};
    QTest::newRow("a blank at the end") << QList<QStringList>{{"LPG", "Fiat", "Punto", "M1"}, f2, {"LPG", "FAN ", "ONE", "F2"}};
    QTest::newRow("the same record twice") << QList<QStringList>{f2, {"CNG", "Opel", "Astra", "A1"}, f2};
}

// A disk whose database names one map in two records that the archive
// cannot tell apart is refused whole: the screen names both records, as
// each spells them, and the archive stays as it was.
void TstDiscoMappe::mappaDoppiaSulDisco()
{
    QFETCH(QList<QStringList>, record);
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    QDir().mkpath(d);
    ScrivoDiscoGrezzo(d + "/DBTEMP.MDB", record);
    for (const QStringList &r : record)
        ScrivoFile(d + '/' + r.mid(0, 3).join('/') + '/' + r[3] + ".LVT", r.join(',').toUtf8());
    Banco q(50);
    const QMap<QString, QByteArray> prima = q.statoArchivio();
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::ripristinoTutte(s, d);
    if (QTest::currentTestFailed())
        return;
    QStringList doppi{'"' + record[record.size() - 2].join('\\') + '"', '"' + record.last().join('\\') + '"'};
    if (record.first() == record.last())
        doppi = QStringList{'"' + record.last().join('\\') + '"', '"' + record.last().join('\\') + '"'};
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "MAPPA_DOPPIA").replace("XXX", doppi.join(", ")));
    QVERIFY(q.b.app.chiaviMancanti.isEmpty());
    QCOMPARE(q.statoArchivio(), prima);
    QVERIFY(!QFileInfo::exists(q.temp()));
}

// The copy of the disk in TEMP is gone before the restore says it is done:
// every step in TEMP is made while the screen still says it is restoring.
void TstDiscoMappe::tempTolta()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    FaccioDisco(d, {{"LPG", "Fiat", "Punto", "M1", "disk"}, {"CNG", "Opel", "Astra", "A1", QVariant()}},
                {{"LPG/Fiat/Punto/M1.LVT", "m1"}, {"CNG/Opel/Astra/A1.LVT", "a1"}});
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    QStringList detti; // what the screen said at each step in TEMP
    const QString temp = q.temp() + '/';
    Cammino::ImpostoSpia([&](const QString &voce, bool cambia) {
        if (cambia && (voce + '/').startsWith(temp))
            detti << s->Segnalazione()->text();
    });
    Banco::ripristinoTutte(s, d);
    Cammino::ImpostoSpia({});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
    QVERIFY(!QFileInfo::exists(q.temp()));
    QVERIFY(!detti.isEmpty());
    detti.removeDuplicates();
    QCOMPARE(detti, QStringList{q.testo("RipriMappe", "SEGNALAZIONE_2")});
}

// MAPPATURE refuses the act's note (as a folder the program may not write
// in does): the restore stops before any record and says why first, naming
// the note from the program folder, not the scratch file it was to be
// written through; the archive keeps its records and files, and no scratch
// file is left.
void TstDiscoMappe::notaRifiutata()
{
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    FaccioDisco(d, {{"CNG", "Opel", "Astra", "A9", "disk"}}, {{"CNG/Opel/Astra/A9.LVT", "a9"}});
    Banco q(50);
    const QMap<QString, QByteArray> prima = q.statoArchivio();
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    const QString provvisorio = q.archivio() + "/..VORNTELLAN-MAPPE.vorntellan-nuovo-";
    Guasti g;
    Cammino::ImpostoSpia([&](const QString &voce, bool cambia) {
        if (cambia && voce.startsWith(provvisorio) && !g.raggiunto())
            g.armo(1, EACCES, {Cammino::Chiamata::Apertura});
    });
    Banco::ripristinoTutte(s, d);
    Cammino::ImpostoSpia({});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(g.raggiunto());
    const QStringList righe = s->Segnalazione()->text().split('\n');
    QCOMPARE(righe.size(), 2);
    QCOMPARE(righe[0], q.testo("MOTIVI", "NON_SCRITTO")
                           .arg("MAPPATURE/.VORNTELLAN-MAPPE", QString::fromLocal8Bit(std::strerror(EACCES))));
    QCOMPARE(righe[1], q.testo("RipriMappe", "MAPPA_NON_RIPRISTINATA").replace("XXX", "CNG\\Opel\\Astra\\A9"));
    QCOMPARE(q.statoArchivio(), prima);
}

namespace {
// The descriptors the process holds open now.
int Descrittori()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// What the descriptors open on entries below the folders given lead to:
// the act's files and folders, not the folders themselves (which the folder
// list of the screen may be reading meanwhile, on a thread of its own).
QStringList DescrittoriSotto(const QStringList &cartelle)
{
    QStringList aperti;
    const QDir fd(QStringLiteral("/proc/self/fd"));
    for (const QString &n : fd.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString dove = QFile::symLinkTarget(fd.filePath(n));
        if (std::any_of(cartelle.cbegin(), cartelle.cend(),
                        [&](const QString &c) { return dove.startsWith(QFileInfo(c).canonicalFilePath() + u'/'); }))
            aperti << dove;
    }
    aperti.sort();
    return aperti;
}

// The process's open-file limit set (soft and hard alike, so that the
// program cannot raise it) for as long as it lives, and the one it had given
// back after (the tests run with the right to raise it again).
class Limite {
public:
    explicit Limite(rlim_t quanti)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_prima);
        if (quanti > 0) {
            const struct rlimit r{quanti, quanti};
            m_ok = ::setrlimit(RLIMIT_NOFILE, &r) == 0;
        }
    }
    ~Limite() { ::setrlimit(RLIMIT_NOFILE, &m_prima); }
    bool ok() const { return m_ok; }

private:
    struct rlimit m_prima {};
    bool m_ok = true;
};
} // namespace

// A restore of 60 maps over 60 models, each in folders of its own, with the
// descriptors the process has left at the usual limit, at a few dozen beyond
// what it holds, and at too few for the act: it restores every map or none
// (the reason then says the files ran out, naming one), TEMP goes, and every
// descriptor the act opened is closed once it ends.
void TstDiscoMappe::descrittori_data()
{
    QTest::addColumn<int>("liberi"); // descriptors beyond those open before the act (-1: the usual limit)
    QTest::addColumn<bool>("fatto"); // every map restored, else none (and the first line says why)
    QTest::newRow("usual limit") << -1 << true;
    QTest::newRow("40 left") << 40 << true;
    for (const int liberi : {6, 4, 3, 2, 1, 0})
        QTest::addRow("%d left", liberi) << liberi << false;
}

void TstDiscoMappe::descrittori()
{
    QFETCH(int, liberi);
    QFETCH(bool, fatto);
    QTemporaryDir fuori;
    const QString d = fuori.path() + "/disk";
    QList<RecordMappa> record;
    QMap<QString, QByteArray> file;
    for (int i = 0; i < 60; ++i) {
        const QString marca = QString("Brand%1").arg(i / 10), modello = QString("Model%1").arg(i);
        record.append({"LPG", marca, modello, QString("M%1").arg(i), QString("note %1").arg(i)});
        file.insert(QString("LPG/%1/%2/M%3.LVT").arg(marca, modello).arg(i), QByteArray::number(i));
    }
    FaccioDisco(d, record, file);
    Banco q(50, false);
    RipriMappe *s = q.ripristino();
    QVERIFY(s);
    Banco::vadoIn(s, d);
    QCOMPARE(Banco::foglie(s->Scelta()->ElencoMM()).size(), 60);
    Banco::aggiungo(s);
    QCoreApplication::processEvents();
    const int prima = Descrittori();
    const QStringList cartelle{d, q.b.cartella.percorso()};
    const QStringList apertiPrima = DescrittoriSotto(cartelle);
    {
        Limite limite(liberi >= 0 ? rlim_t(prima + liberi) : 0);
        QVERIFY(limite.ok());
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F1);
        QCoreApplication::processEvents();
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(DescrittoriSotto(cartelle), apertiPrima);
    QVERIFY(SalvoIstantanea(s->window(), QStringLiteral("RipriMappe_Descrittori_%1").arg(liberi)));
    const QString testo = s->Segnalazione()->text();
    QMap<QString, QByteArray> archivio = Contenuto(q.archivio());
    archivio.remove("ARCHMAPPE.MDB");
    if (fatto) {
        QCOMPARE(testo, q.testo("RipriMappe", "SEGNALAZIONE_3"));
        QCOMPARE(archivio.size(), 60);
        QCOMPARE(archivio.value("LPG/Brand5/Model59/M59.LVT"), QByteArray("59"));
        QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB").size(), 60);
    } else {
        // Which step runs out first hangs on what the toolkit's threads hold
        // at that moment; whichever it is, it is named first.
        QVERIFY2(testo.section(u'\n', 0, 0).contains(" cannot be opened: too many files are open"), qPrintable(testo));
        QCOMPARE(archivio.size(), 0);
        QCOMPARE(RecordIn(q.archivio() + "/ARCHMAPPE.MDB").filter("LPG/"), QStringList{});
    }
    QVERIFY(!QFileInfo::exists(q.temp()));
}

#include "tst_discomappe.moc"
