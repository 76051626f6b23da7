// The software utility screens driven as the technician drives them, in
// temporary folders: an update disk written with its exact layout and written
// again over an older one, destinations refused, a full or read-only medium;
// the disk restored into another program folder along the add and overwrite
// paths, from a read-only medium, names on a disk that the archive cannot
// hold, drive errors; software deleted from the archive.

#include "Arresti.h"
#include "Guasti.h"
#include "TastoAllaFinestra.h"
#include "AvvioInAttesa.h"
#include "BancoArchivi.h"
#include "Istantanea.h"
#include "TestiTagliati.h"
#include "archives/ArchiviProgramma.h"
#include "archives/CancelSW.h"
#include "archives/CreaDiscoSW.h"
#include "archives/DiarioArchivi.h"
#include "archives/DiscoSoftware.h"
#include "archives/RipriDiscoSW.h"
#include "archives/SceltaCartella.h"
#include "core/FileCartelle.h"
#include "core/VORNTellan.h"
#include "platform/BloccoFile.h"
#include "shell/AiutiSchermate.h"

#include <QDirIterator>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray FileSoftware(quint32 seme, int quanti = 0x3700) { return FileS19(Casuali(quanti, seme)); }

QByteArray Leggo(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry below a folder (relative path, "/" after a folder) with its bytes and mode.
QMap<QString, QByteArray> Fotografia(const QString &cartella)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(cartella).relativeFilePath(it.filePath());
        struct stat st {};
        ::stat(QFile::encodeName(it.filePath()).constData(), &st);
        const QByteArray modo = QByteArray::number(st.st_mode & 07777, 8);
        r[it.fileInfo().isDir() ? rel + "/" : rel] = modo + ":" + (it.fileInfo().isDir() ? "" : Leggo(it.filePath()));
    }
    return r;
}

// Records of a software database as "name|version|note" (<null> for Null), read-only.
QStringList Record(const QString &file)
{
    Archivio db;
    if (!db.apri(file, {&SchemaSoftware()}, ModoApertura::SolaLettura))
        return {"<" + db.errore() + ">"};
    Tabella t = db.tabella(SchemaSoftware());
    t.Indice("PER_NOME");
    QStringList r;
    auto testo = [&](const char *c) { return t.Valore(c).isNull() ? QString("<null>") : t.Testo(c); };
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        r << testo("NomeSW") + "|" + testo("Versione") + "|" + testo("NOTE");
    return r;
}

void Aggiungo(const QString &cartella, const QString &nomeFile, const QList<QVariantList> &righe)
{
    Archivio db;
    QVERIFY(AproArchivioSoftware(cartella, nomeFile, db));
    Tabella t = db.tabella(SchemaSoftware());
    t.Indice("PER_NOME");
    for (const QVariantList &r : righe)
        QVERIFY2((t.Cerca(Ricerca::Uguale, {r[0]}) ? t.Modifica() : t.Nuovo()) && t.Imposta("NomeSW", r[0])
                     && t.Imposta("Versione", r[1]) && t.Imposta("NOTE", r[2]) && t.Aggiorna(),
                 qPrintable(t.errore()));
}

void ModoRicorsivo(const QString &cartella, bool scrivibile)
{
    QDirIterator it(cartella, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList voci{cartella};
    while (it.hasNext())
        voci << it.next();
    for (const QString &v : voci) {
        QFile::Permissions p = QFile::permissions(v);
        const auto scrittura = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther
                               | QFileDevice::WriteUser;
        QFile::setPermissions(v, scrivibile ? p | QFileDevice::WriteOwner | QFileDevice::WriteUser : p & ~scrittura);
    }
}

class Banco : public BancoArchivi {
public:
    // The program folder's archive: each entry "name" gets the file
    // SOFTWARE/FILES19/<name>.S19, and a record when a version is given.
    explicit Banco(const QList<QVariantList> &software = {}) : BancoArchivi()
    {
        QDir().mkpath(b.cartella.file("SOFTWARE/FILES19"));
        QList<QVariantList> record;
        quint32 seme = 1;
        for (const QVariantList &s : software) {
            ScrivoFile(file(s[0].toString()), FileSoftware(seme++));
            if (s.size() > 1)
                record << s;
        }
        Aggiungo(b.cartella.file("SOFTWARE"), "SOFTWARE.MDB", record);
    }
    ~Banco() { ImpostoFornitoreVolumi({}); }

    QString file(const QString &nome) const { return b.cartella.file("SOFTWARE/FILES19/" + nome + ".S19"); }
    QStringList archivio() const { return Record(b.cartella.file("SOFTWARE/SOFTWARE.MDB")); }
    QStringList elencati() const
    {
        return QDir(b.cartella.file("SOFTWARE/FILES19")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    bool tempAssente() const { return !QFileInfo::exists(b.cartella.file("TEMP")); }
    // The closing message of a restore that left some software out: those
    // not restored first, those restored after them (none: left out).
    QString fineRipristino(const QStringList &ripristinati, const QStringList &non)
    {
        const auto elenco = [&](const char *uno, const char *molti, const QStringList &nomi) {
            return testo("RipriDiscoSW", nomi.size() == 1 ? uno : molti).replace("XXX", nomi.join(", "));
        };
        QString r = elenco("NON_RIPRISTINATO", "NON_RIPRISTINATI", non);
        if (!ripristinati.isEmpty())
            r += '\n' + elenco("RIPRISTINATO", "RIPRISTINATI", ripristinati);
        return r;
    }

    static QStringList nodi(QTreeWidget *albero)
    {
        QStringList r;
        for (int i = 0; i < albero->topLevelItemCount(); ++i)
            r << albero->topLevelItem(i)->text(0);
        return r;
    }

    static bool clicco(QTreeWidget *albero, const QString &nome)
    {
        const auto voci = albero->findItems(nome, Qt::MatchExactly);
        if (voci.isEmpty())
            return false;
        albero->setCurrentItem(voci.first());
        QTest::mouseClick(albero->viewport(), Qt::LeftButton, {}, albero->visualItemRect(voci.first()).center());
        return true;
    }

    static void scelgoDisco(SceltaCartella *s, int indice)
    {
        s->Disco()->setCurrentIndex(indice);
        emit s->Disco()->activated(indice);
    }
};

// Whether the point of `w` (its own coordinates) shows `w` itself, nothing
// of the screen lying over it there.
bool InVista(QWidget *schermata, QWidget *w, QPoint p)
{
    return w->rect().contains(p) && schermata->childAt(w->mapTo(schermata, p)) == w;
}

// Where a widget lies in the screen's coordinates.
QRect InSchermata(QWidget *schermata, const QWidget *w)
{
    return QRect(w->mapTo(schermata, QPoint(0, 0)), w->size());
}

} // namespace

class TstDiscoSW : public QObject {
    Q_OBJECT
private slots:
    void testoDellaDomanda_data();
    void testoDellaDomanda();
    void nomiDelDisco_data();
    void nomiDelDisco();
    void creazione();
    void creazioneRifiutata();
    void creazioneSenzaSovrapposti_data();
    void creazioneSenzaSovrapposti();
    void mezzoPienoOSolaLettura();
    void ripristinoInAltroProgramma();
    void ripristinoDaSolaLettura();
    void ripristinoConUnClic_data();
    void ripristinoConUnClic();
    void sorgenteNelProgramma();
    void erroriDisco();
    void ripristinoInParte();
    void collegamentiSulDisco_data();
    void collegamentiSulDisco();
    void vociNonUsate_data();
    void vociNonUsate();
    void tempNonScritta_data();
    void tempNonScritta();
    void nomeInMessaggio_data();
    void nomeInMessaggio();
    void nomeLungo();
    void nomiConSpazi_data();
    void nomiConSpazi();
    void discoLasciatoAMeta();
    void ripristinoInterrotto_data();
    void ripristinoInterrotto();
    void ripristinoConAltraCopia();
    void ripristinoConAvvioTrattenuto();
    void cancellazione();
    void cancellazioneSenzaArchivio_data();
    void cancellazioneSenzaArchivio();
    void ripristinoSuSolaLettura_data();
    void ripristinoSuSolaLettura();
    void ripristinoSenzaBlocco_data();
    void ripristinoSenzaBlocco();
    void esitoLungoDaTastiera();
    void ripristinoUccisoAOgniPasso_data();
    void ripristinoUccisoAOgniPasso();
    void notaInutilizzabile_data();
    void notaInutilizzabile();
    void appoggioNonFile_data();
    void appoggioNonFile();
    void domandaSenzaRisposta();
    void copiaInTempGuasta();
};

void TstDiscoSW::testoDellaDomanda_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("versione");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("upper") << "The software XXX exists. Replace?" << "2.1" << "The software ABC\\2.1 exists. Replace?";
    QTest::newRow("lower") << "The software xxx exists. Replace?" << "2.1" << "The software ABC\\2.1 exists. Replace?";
    QTest::newRow("blanks") << "  Replace   XxX   now " << "" << "Replace ABC\\ now";
    QTest::newRow("none") << "Replace it?" << "2.1" << "Replace it?";
    QTest::newRow("first only") << "XXX or XXX" << "1" << " ABC\\1 or XXX";
}

void TstDiscoSW::testoDellaDomanda()
{
    QFETCH(QString, testo);
    QFETCH(QString, versione);
    QFETCH(QString, atteso);
    QCOMPARE(TestoConSoftware(testo, "ABC", versione), atteso);
}

void TstDiscoSW::nomiDelDisco_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QVariant>("versione");
    QTest::addColumn<int>("esito");
    const auto ok = int(SoftwareRifiutato::Nessuno);
    QTest::newRow("plain") << "ECU1" << QVariant("2.07") << ok;
    QTest::newRow("null version") << "ECU1" << QVariant() << ok;
    QTest::newRow("30 characters") << QString(30, 'A') << QVariant(QString(20, '9')) << ok;
    QTest::newRow("31 characters") << QString(31, 'A') << QVariant() << int(SoftwareRifiutato::NomeLungo);
    QTest::newRow("long version") << "ECU1" << QVariant(QString(21, '9')) << int(SoftwareRifiutato::VersioneLunga);
    QTest::newRow("separator") << "../ECU1" << QVariant() << int(SoftwareRifiutato::Nome);
    QTest::newRow("backslash") << "a\\b" << QVariant() << int(SoftwareRifiutato::Nome);
    QTest::newRow("dots") << ".." << QVariant() << int(SoftwareRifiutato::Nome);
    QTest::newRow("control") << "A\x01" "B" << QVariant() << int(SoftwareRifiutato::Nome);
    QTest::newRow("blank") << " " << QVariant() << int(SoftwareRifiutato::Nome);
}

void TstDiscoSW::nomiDelDisco()
{
    QFETCH(QString, nome);
    QFETCH(QVariant, versione);
    QFETCH(int, esito);
    QTemporaryDir d;
    QCOMPARE(int(ControlloSoftwareDisco(d.path(), nome, versione)), esito);
}

void TstDiscoSW::creazione()
{
    Banco p({{"ECU1", "2.07", "Injection kit, 4 cylinders"}, {"ECU2"}});
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("stick/UPDATE/SW");
    // The stick as a drive whose root is a folder of its own.
    const QString radice = supporto.filePath("root");
    QDir().mkpath(radice);
    ImpostoFornitoreVolumi([&] { return QList<Volume>{{"/", "/", true}, {radice, "STICK", true}}; });

    auto *s = p.apro<CreaDiscoSW>(4, 1);
    QVERIFY(s);
    QCOMPARE(p.b.app.finestraPrincipale->windowTitle(), p.testo("CreaDiscoSW", "CAPTION"));
    QCOMPARE(Banco::nodi(s->LSoftware()), (QStringList{"ECU1", "ECU2"}));
    QCOMPARE(s->NomeDestinazione()->text(), p.b.app.PercorsoProgramma);
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    QCOMPARE(s->Versione()->text(), QString("2.07"));
    QCOMPARE(s->Note()->text(), QString("Injection kit, 4 cylinders"));

    // No to the question: nothing at all.
    Banco::scrivo(s->NomeDestinazione(), disco);
    {
        RisponditoreBox box(1);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{DomandaScrivoDisco(p.b.app, disco)});
        QVERIFY(box.testi.value(0).contains(disco));
    }
    QVERIFY(!QFileInfo::exists(disco));
    QVERIFY(p.tempAssente());
    QCOMPARE(s->Segnalazione1()->text(), QString());

    // Yes: the folder is made with its parents and holds exactly the disk.
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi.size(), 1);
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    QVERIFY(s->isEnabled() && !QApplication::overrideCursor());
    // The focus is back in the screen, so that its keys act at once.
    QVERIFY(s->isAncestorOf(s->window()->focusWidget()));
    QCOMPARE(QDir(disco).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"FILES19", "SOFTRIPR.MDB"}));
    QCOMPARE(Record(disco + "/SOFTRIPR.MDB"), QStringList{"ECU1|2.07|Injection kit, 4 cylinders"});
    QCOMPARE(QDir(disco + "/FILES19").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"ECU1.S19"});
    QCOMPARE(Leggo(disco + "/FILES19/ECU1.S19"), Leggo(p.file("ECU1")));
    QVERIFY(SalvoIstantanea(s->window(), "CreaDiscoSW"));

    // A second disk into the same folder: only the second software is left
    // there (Null version and note, as the archive has no record), other files stay.
    ScrivoFile(disco + "/LEGGIMI.TXT", "keep me");
    // The old disk's folder in another letter case goes as well.
    QVERIFY(QDir(disco).rename("FILES19", "files19"));
    ScrivoFile(disco + "/files19/old.S19", "old disk, other spelling");
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU2"));
    QCOMPARE(s->Versione()->text(), QString());
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    QCOMPARE(QDir(disco).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"FILES19", "LEGGIMI.TXT", "SOFTRIPR.MDB"}));
    QCOMPARE(Record(disco + "/SOFTRIPR.MDB"), QStringList{"ECU2|<null>|<null>"});
    QCOMPARE(QDir(disco + "/FILES19").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"ECU2.S19"});
    QCOMPARE(Leggo(disco + "/FILES19/ECU2.S19"), Leggo(p.file("ECU2")));
    QCOMPARE(Leggo(disco + "/LEGGIMI.TXT"), QByteArray("keep me"));
    // The archive itself is untouched.
    QCOMPARE(p.archivio(), QStringList{"ECU1|2.07|Injection kit, 4 cylinders"});
    QCOMPARE(p.elencati(), (QStringList{"ECU1.S19", "ECU2.S19"}));

    // The root folder of a drive, chosen in the drive list, twice.
    Banco::scelgoDisco(s->Scelta(), 1);
    QCOMPARE(s->NomeDestinazione()->text(), radice);
    for (const char *nome : {"ECU1", "ECU2"}) {
        QVERIFY(Banco::clicco(s->LSoftware(), nome));
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
        const QString resto = nome[3] == '1' ? "|2.07|Injection kit, 4 cylinders" : "|<null>|<null>";
        QCOMPARE(Record(radice + "/SOFTRIPR.MDB"), QStringList{nome + resto});
        QCOMPARE(QDir(radice + "/FILES19").entryList(QDir::Files), QStringList{QString(nome) + ".S19"});
    }
    QCOMPARE(QDir(radice).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"FILES19", "SOFTRIPR.MDB"}));
    QVERIFY(p.b.app.chiaviMancanti.isEmpty());
}

void TstDiscoSW::creazioneRifiutata()
{
    const QString lungo = QString(31, 'L');
    Banco p({{"ECU1", "2.07", "note"}, {lungo}});
    QTemporaryDir supporto;
    auto *s = p.apro<CreaDiscoSW>(4, 1);
    QVERIFY(s);
    auto crea = [&](const QString &destinazione) {
        Banco::scrivo(s->NomeDestinazione(), destinazione);
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        return box.testi;
    };
    const QString programma = p.b.app.PercorsoProgramma;
    // Nothing clicked.
    QCOMPARE(crea(supporto.path()), QStringList{});
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_23"));

    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    const QList<QPair<QString, const char *>> casi{
        {"", "SEGNALAZIONE_32"},
        {"   ", "SEGNALAZIONE_32"},
        {"relative/folder", "SEGNALAZIONE_32"},
        {"  " + programma.toUpper() + "  ", "SEGNALAZIONE_21"},
        {programma + "/SOFTWARE", "SEGNALAZIONE_21"},
        {programma + "/TEMP/NEW", "SEGNALAZIONE_21"},
        {QFileInfo(programma).path(), "SEGNALAZIONE_21"},
    };
    for (const auto &c : casi) {
        QCOMPARE(crea(c.first), QStringList{});
        QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", c.second));
        if (c.second == QLatin1String("SEGNALAZIONE_32"))
            QCOMPARE(QApplication::focusWidget(), s->Scelta()->Cartella());
    }
    // A name longer than the disk's field.
    QVERIFY(Banco::clicco(s->LSoftware(), lungo));
    QCOMPARE(crea(supporto.filePath("D")), QStringList{});
    QCOMPARE(s->Segnalazione1()->text(), p.testo("CreaDiscoSW", "SEGNALAZIONE1.1"));
    QVERIFY(!QFileInfo::exists(supporto.filePath("D")));
    QVERIFY(p.tempAssente());
    QCOMPARE(p.elencati(), (QStringList{"ECU1.S19", lungo + ".S19"}));

    // An empty archive: SEGNALAZIONE_31 whatever else is set; Enter does nothing.
    QFile::remove(p.file("ECU1"));
    QFile::remove(p.file(lungo));
    TastoAllaFinestra(Qt::Key_Escape);
    s = p.apro<CreaDiscoSW>(4, 1);
    QVERIFY(s && s->LSoftware()->topLevelItemCount() == 0);
    s->LSoftware()->setFocus();
    QTest::keyClick(s->LSoftware(), Qt::Key_Return);
    QCOMPARE(crea(supporto.filePath("D")), QStringList{});
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_31"));
}

void TstDiscoSW::mezzoPienoOSolaLettura()
{
    Banco p({{"ECU1", "2.07", "note"}, {"ECU2", "1.0", QVariant()}});
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("D");
    auto *s = p.apro<CreaDiscoSW>(4, 1);
    QVERIFY(s);
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    Banco::scrivo(s->NomeDestinazione(), disco);
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
    const auto prima = Fotografia(disco);
    const qint64 db = QFileInfo(disco + "/SOFTRIPR.MDB").size();
    QVERIFY(QFileInfo(p.file("ECU1")).size() > db + 4096);

    // The medium fills up in the middle of the software file (the image of
    // ECU1 is still in TEMP): the old disk stays whole, no scratch entry left.
    {
        MezzoPieno pieno(db + 4096);
        QVERIFY(!s->CopioCartellaOri(disco));
    }
    QCOMPARE(Fotografia(disco), prima);

    // Full while the disk is assembled.
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU2"));
    {
        std::unique_ptr<MezzoPieno> pieno;
        RisponditoreBox box(0, [&](MsgBox1 *) { pieno = std::make_unique<MezzoPieno>(1024); });
        TastoAllaFinestra(Qt::Key_F2);
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_19"));
    QVERIFY(s->isEnabled() && !QApplication::overrideCursor());
    QCOMPARE(Fotografia(disco), prima);
    QCOMPARE(p.archivio(), (QStringList{"ECU1|2.07|note", "ECU2|1.0|<null>"}));

    // A read-only medium, a read-only old disk.
    for (const QString &solaLettura : {disco, disco + "/SOFTRIPR.MDB", disco + "/FILES19/ECU1.S19"}) {
        QFile::setPermissions(solaLettura, QFile::permissions(solaLettura)
                                               & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser));
        const auto fissa = Fotografia(disco);
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_19"));
        QCOMPARE(Fotografia(disco), fissa);
        ModoRicorsivo(disco, true);
    }
    QCOMPARE(Record(disco + "/SOFTRIPR.MDB"), QStringList{"ECU1|2.07|note"});
}

void TstDiscoSW::ripristinoInAltroProgramma()
{
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    QByteArray ecu1Disco;
    // A disk written by one installation...
    {
        Banco p({{"ECU1", "2.07", "Injection kit"}});
        auto *s = p.apro<CreaDiscoSW>(4, 1);
        QVERIFY(s && Banco::clicco(s->LSoftware(), "ECU1"));
        Banco::scrivo(s->NomeDestinazione(), disco);
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
        ecu1Disco = Leggo(p.file("ECU1"));
    }
    // ...with a second software added, one without a record, and names the archive cannot take.
    const QString lungo = QString(31, 'L');
    Aggiungo(disco, "SOFTRIPR.MDB", {{"ECU3", "3.0", QVariant()}});
    ScrivoFile(disco + "/FILES19/ECU3.S19", FileSoftware(33));
    ScrivoFile(disco + "/FILES19/ECU4.s19", FileSoftware(44));
    ScrivoFile(disco + "/FILES19/" + lungo + ".S19", FileSoftware(55));
    ScrivoFile(disco + "/FILES19/A\tB.S19", FileSoftware(66));
    QVERIFY(QDir(disco).rename("FILES19", "Files19"));
    const auto fotoDisco = Fotografia(disco);

    // ...restored by another, which has ECU1 in an older version.
    Banco p({{"ECU1", "1.00", "old"}});
    const QByteArray ecu1Vecchio = Leggo(p.file("ECU1"));
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QCOMPARE(p.b.app.finestraPrincipale->windowTitle(), p.testo("RipriDiscoSW", "CAPTION"));
    QCOMPARE(s->LSoftware()->topLevelItemCount(), 0);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QCOMPARE(s->NomeDestinazione()->text(), disco);
    QCOMPARE(Banco::nodi(s->LSoftware()), (QStringList{"A\tB", "ECU1", "ECU3", "ECU4", lungo}));

    TastoAllaFinestra(Qt::Key_F2);
    QCOMPARE(s->Segnalazione1()->text(), p.testo("RipriDiscoSW", "SEGNALAZIONE1.5"));
    QVERIFY(p.tempAssente());

    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    QCOMPARE(s->Versione()->text(), QString("2.07"));
    QCOMPARE(s->Note()->text(), QString("Injection kit"));
    QCOMPARE(Fotografia(disco), fotoDisco);
    QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW"));

    const QString domanda = TestoConSoftware(p.testo("RipriDiscoSW", "SEGNALAZIONE1.1"), "ECU1", "2.07");
    auto rifiuto = [&](const QString &n) { return TestoConNome(p.testo("RipriDiscoSW", "SEGNALAZIONE1.6"), n); };
    // No: the new software come in, ECU1 stays as it was, the bad names are refused.
    {
        RisponditoreBox box(1);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, (QStringList{rifiuto("A\tB"), domanda, rifiuto(lungo)}));
    }
    // The closing message names what came in and what did not (the declined ECU1 is neither).
    QCOMPARE(s->Segnalazione1()->text(), p.fineRipristino(QStringList{"ECU3", "ECU4"}, QStringList{"A\tB", lungo}));
    QVERIFY(s->isEnabled() && !QApplication::overrideCursor());
    QVERIFY(p.tempAssente());
    QCOMPARE(p.archivio(), (QStringList{"ECU1|1.00|old", "ECU3|3.0|<null>", "ECU4|<null>|<null>"}));
    QCOMPARE(p.elencati(), (QStringList{"ECU1.S19", "ECU3.S19", "ECU4.S19"}));
    QCOMPARE(Leggo(p.file("ECU1")), ecu1Vecchio);
    QCOMPARE(Leggo(p.file("ECU3")), FileSoftware(33));
    QCOMPARE(Leggo(p.file("ECU4")), FileSoftware(44));

    // Yes: replaced, record and file; each software the archive has is asked for.
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi.size(), 5);
        QCOMPARE(box.testi[1], domanda);
    }
    QCOMPARE(s->Segnalazione1()->text(),
             p.fineRipristino(QStringList{"ECU1", "ECU3", "ECU4"}, QStringList{"A\tB", lungo}));
    QCOMPARE(p.archivio(), (QStringList{"ECU1|2.07|Injection kit", "ECU3|3.0|<null>", "ECU4|<null>|<null>"}));
    QCOMPARE(p.elencati(), (QStringList{"ECU1.S19", "ECU3.S19", "ECU4.S19"}));
    QCOMPARE(Leggo(p.file("ECU1")), ecu1Disco);
    QVERIFY(QFileInfo(p.file("ECU1")).permission(QFileDevice::WriteOwner));
    QVERIFY(p.tempAssente());
    QCOMPARE(Fotografia(disco), fotoDisco);
    QVERIFY(p.b.app.chiaviMancanti.isEmpty());
}

void TstDiscoSW::ripristinoDaSolaLettura()
{
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("RO");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"ECU7", "7.1", "from a locked stick"}});
    ScrivoFile(disco + "/FILES19/ECU7.S19", FileSoftware(77));
    ModoRicorsivo(disco, false);
    const auto foto = Fotografia(disco);

    Banco p;
    // The stick as a drive whose root is the disk.
    ImpostoFornitoreVolumi([&] { return QList<Volume>{{"/", "/", true}, {disco, "LOCKED", true}}; });
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    Banco::scelgoDisco(s->Scelta(), 1);
    QCOMPARE(Banco::nodi(s->LSoftware()), QStringList{"ECU7"});
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU7"));
    QCOMPARE(s->Versione()->text(), QString("7.1"));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("RipriDiscoSW", "SEGNALAZIONE1.3"));
    QCOMPARE(p.archivio(), QStringList{"ECU7|7.1|from a locked stick"});
    QCOMPARE(Leggo(p.file("ECU7")), FileSoftware(77));
    QVERIFY(QFileInfo(p.file("ECU7")).permission(QFileDevice::WriteOwner));
    QVERIFY(p.tempAssente());
    QCOMPARE(Fotografia(disco), foto);
    ModoRicorsivo(disco, true);
}

// The archive's own software folder chosen as the disk: refused before
// anything is copied or asked, the archive left as it was.
// The creation screen, in either language and at either size: Exit and
// Create lie side by side, and the destination frame lies below the
// software frame, whose Note box it leaves whole.
void TstDiscoSW::creazioneSenzaSovrapposti_data() { RigheLingueEDimensioni(); }

void TstDiscoSW::creazioneSenzaSovrapposti()
{
    QFETCH(QString, lingua);
    QFETCH(QSize, dimensione);
    Banco p({{"ECU1", "2.07", "Injection kit, 4 cylinders"}});
    QVERIFY(p.inLingua(lingua, dimensione));
    auto *s = p.apro<CreaDiscoSW>(4, 1);
    QVERIFY(s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    QCOMPARE(s->Note()->text(), QString("Injection kit, 4 cylinders"));
    QVERIFY(SalvoIstantanea(s->window(), QStringLiteral("CreaDiscoSW-%1-%2x%3")
                                             .arg(lingua).arg(dimensione.width()).arg(dimensione.height())));

    QVERIFY(!s->Esci()->geometry().intersects(s->Azione()->geometry()));
    QCOMPARE(s->Esci()->y(), s->Azione()->y());
    QVERIFY(s->Esci()->x() < s->Azione()->x());
    QVERIFY(!s->BoxSoftware()->geometry().intersects(s->BoxCartella()->geometry()));
    QVERIFY(s->BoxSoftware()->geometry().bottom() < s->BoxCartella()->y());
    const QRect note = InSchermata(s, s->Note());
    QVERIFY(s->BoxSoftware()->geometry().contains(note));
    QVERIFY(!note.intersects(s->BoxCartella()->geometry()));
    for (QWidget *w : std::initializer_list<QWidget *>{s->Note(), s->Esci(), s->Azione()})
        QVERIFY2(InVista(s, w, w->rect().center()) && InVista(s, w, QPoint(2, 2))
                     && InVista(s, w, QPoint(w->width() - 3, w->height() - 3)),
                 qPrintable(w->objectName()));
}

// The restore screen, in either language and at either size, on a disk that
// holds one valid software with its record: its entry shows in the disk's
// list, a click on it chooses it, and Restore, clicked, restores it byte
// for byte with its record.
void TstDiscoSW::ripristinoConUnClic_data() { RigheLingueEDimensioni(); }

void TstDiscoSW::ripristinoConUnClic()
{
    QFETCH(QString, lingua);
    QFETCH(QSize, dimensione);
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"ECU5", "5.1", "from the stick"}});
    ScrivoFile(disco + "/FILES19/ECU5.S19", FileSoftware(55));

    Banco p;
    QVERIFY(p.inLingua(lingua, dimensione));
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(Banco::nodi(s->LSoftware()), QStringList{"ECU5"});
    QCOMPARE(s->SoftwareScelto(), QString());

    // The frames one above the other, the buttons side by side.
    QVERIFY(s->BoxCartella()->geometry().bottom() < s->BoxSoftware()->y());
    QVERIFY(!s->Esci()->geometry().intersects(s->Azione()->geometry()));

    // The entry shows (no frame over it) and a click on it chooses it.
    QWidget *vista = s->LSoftware()->viewport();
    const QRect voce = s->LSoftware()->visualItemRect(s->LSoftware()->topLevelItem(0));
    QVERIFY(!voce.isEmpty());
    QVERIFY(InVista(s, vista, voce.center()));
    QTest::mouseClick(vista, Qt::LeftButton, {}, voce.center());
    QCOMPARE(s->SoftwareScelto(), QString("ECU5"));
    QCOMPARE(s->Versione()->text(), QString("5.1"));
    QCOMPARE(s->Note()->text(), QString("from the stick"));
    QVERIFY(SalvoIstantanea(s->window(), QStringLiteral("RipriDiscoSW-%1-%2x%3")
                                             .arg(lingua).arg(dimensione.width()).arg(dimensione.height())));

    // Restore, clicked where it shows, restores it.
    QPushButton *ripristina = s->Azione();
    QVERIFY(InVista(s, ripristina, ripristina->rect().center()));
    {
        RisponditoreBox box(0);
        QTest::mouseClick(ripristina, Qt::LeftButton, {}, ripristina->rect().center());
        QCOMPARE(box.testi, QStringList());
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("RipriDiscoSW", "SEGNALAZIONE1.3"));
    QCOMPARE(p.archivio(), QStringList{"ECU5|5.1|from the stick"});
    QCOMPARE(Leggo(p.file("ECU5")), FileSoftware(55));
}

void TstDiscoSW::sorgenteNelProgramma()
{
    Banco p({{"ECU1", "1.00", "old"}});
    const QByteArray prima = Leggo(p.file("ECU1"));
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(p.b.cartella.file("SOFTWARE")));
    QCOMPARE(Banco::nodi(s->LSoftware()), QStringList{"ECU1"});
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("RipriDiscoSW", "SORGENTE_NEL_PROGRAMMA"));
    QCOMPARE(p.archivio(), QStringList{"ECU1|1.00|old"});
    QCOMPARE(Leggo(p.file("ECU1")), prima);
    QVERIFY(p.tempAssente());
}

void TstDiscoSW::erroriDisco()
{
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("STICK");
    ScrivoFile(disco + "/FILES19/ECU5.S19", FileSoftware(5));
    // A name that Qt would take for one of its resources.
    ScrivoFile(disco + "/FILES19/:C5.S19", FileSoftware(6));
    Banco p;
    ImpostoFornitoreVolumi([&] {
        return QList<Volume>{{"/", "/", true}, {supporto.filePath("EMPTY"), "CARD", false},
                             {supporto.filePath("GONE"), "GONE", true}, {disco, "STICK", true}};
    });
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    const QString prima = s->Scelta()->Percorso();

    // No medium: the prompt comes back on Retry; Cancel leaves RIPRISTINA off.
    int volte = 0;
    {
        RisponditoreBox box(-1, [&](MsgBox1 *m) { m->Tasti().value(++volte == 1 ? 0 : 1)->click(); });
        Banco::scelgoDisco(s->Scelta(), 1);
        QCOMPARE(box.testi, QStringList(2, p.testo("ERRORI", "ERRORE_7")));
        QCOMPARE(box.titoli, QStringList(2, p.testo("ERRORI", "TITOLO_2")));
    }
    QVERIFY(!s->RipristinaAgg()->isEnabled());
    QCOMPARE(s->Scelta()->Percorso(), prima);
    // The drive list shows the drive the folders are from, not the one that failed.
    QCOMPARE(s->Scelta()->Disco()->currentIndex(), 0);
    TastoAllaFinestra(Qt::Key_F2);
    QCOMPARE(s->Segnalazione1()->text(), QString());

    // A drive whose root is missing.
    {
        RisponditoreBox box(1);
        Banco::scelgoDisco(s->Scelta(), 2);
        QCOMPARE(box.testi, QStringList{p.testo("ERRORI", "ERRORE_10")});
    }
    QVERIFY(!s->RipristinaAgg()->isEnabled());
    QCOMPARE(s->Scelta()->Disco()->currentIndex(), 0);

    // A drive that opens: RIPRISTINA is back.
    Banco::scelgoDisco(s->Scelta(), 3);
    QVERIFY(s->RipristinaAgg()->isEnabled());
    QCOMPARE(Banco::nodi(s->LSoftware()), (QStringList{":C5", "ECU5"}));
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU5"));
    QCOMPARE(s->Versione()->text(), QString());
    // No database on the disk: the software comes in with Null version and note.
    TastoAllaFinestra(Qt::Key_F2);
    QCOMPARE(s->Segnalazione1()->text(), p.testo("RipriDiscoSW", "SEGNALAZIONE1.3"));
    QCOMPARE(p.archivio(), (QStringList{":C5|<null>|<null>", "ECU5|<null>|<null>"}));
    QCOMPARE(Leggo(p.file(":C5")), FileSoftware(6));
    QVERIFY(!QFileInfo::exists(disco + "/SOFTRIPR.MDB"));

    // The disk creation passes a failed drive over in silence, both lists staying where they were.
    QTest::mouseClick(s->Esci(), Qt::LeftButton);
    auto *c = p.apro<CreaDiscoSW>(4, 1);
    QVERIFY(c);
    const int drive = c->Scelta()->Disco()->currentIndex();
    const QString cartella = c->Scelta()->Percorso();
    {
        RisponditoreBox box(1);
        Banco::scelgoDisco(c->Scelta(), 1);
        Banco::scelgoDisco(c->Scelta(), 2);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(c->Scelta()->Disco()->currentIndex(), drive);
    QCOMPARE(c->Scelta()->Percorso(), cartella);
    QCOMPARE(c->NomeDestinazione()->text(), cartella);
}

// One software whose file cannot be put in place: its record keeps its old
// version and note, its old file stays, the others come in, and the closing
// message names both, and what stands in the way of the one left out.
void TstDiscoSW::ripristinoInParte()
{
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"A", "2.0", "new a"}, {"B", "2.0", "new b"}, {"C", "2.0", "new c"}});
    for (const char *n : {"A", "B", "C"})
        ScrivoFile(disco + "/FILES19/" + n + ".S19", FileSoftware(n[0]));
    Banco p({{"A", "1.0", "old a"}, {"B", "1.0", "old b"}});
    // B's place in the archive holds something no file can be renamed over.
    QVERIFY(QFile::remove(p.file("B")));
    ScrivoFile(p.file("B") + "/inside.txt", "not a software file");
    const QByteArray vecchioA = Leggo(p.file("A"));
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QVERIFY(Banco::clicco(s->LSoftware(), "A"));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi.size(), 2);
    }
    // Why B was not restored, right after its name.
    QString attesa = p.fineRipristino(QStringList{"A", "C"}, QStringList{"B"});
    attesa.insert(attesa.indexOf(u'\n'), u'\n' + p.testo("MOTIVI", "NON_FILE").arg("SOFTWARE/FILES19/B.S19"));
    QCOMPARE(s->Segnalazione1()->text(), attesa);
    QCOMPARE(p.archivio(), (QStringList{"A|2.0|new a", "B|1.0|old b", "C|2.0|new c"}));
    QCOMPARE(Leggo(p.file("A")), FileSoftware('A'));
    QCOMPARE(Leggo(p.file("C")), FileSoftware('C'));
    QVERIFY(Leggo(p.file("A")) != vecchioA);
    QCOMPARE(Leggo(p.file("B") + "/inside.txt"), QByteArray("not a software file"));
    // Nothing of the work is left beside the archive's files.
    QCOMPARE(QDir(p.b.cartella.file("SOFTWARE/FILES19")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"A.S19", "B.S19", "C.S19"}));
    QVERIFY(p.tempAssente());
    QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_InParte"));
}

void TstDiscoSW::collegamentiSulDisco_data()
{
    QTest::addColumn<QString>("disco");     // what is a link on the disk
    QTest::addColumn<QStringList>("nodi");  // the software listed
    QTest::addColumn<QString>("messaggio"); // section/key of the message on choosing the disk
    QTest::addColumn<QString>("nomi");      // what the message names
    const QString collegamento = "SEGNALAZIONI/DISCO_COLLEGAMENTO";
    QTest::newRow("a software file") << "file" << QStringList{"GOOD"} << "RipriDiscoSW/FILE_COLLEGATO"
                                     << "LINKED.S19";
    QTest::newRow("two software files") << "files" << QStringList{"GOOD"} << "RipriDiscoSW/FILE_COLLEGATI"
                                        << "LINKED.S19, LINKED2.S19";
    QTest::newRow("a .S19 leading nowhere") << "nowhere" << QStringList{"GOOD"} << "RipriDiscoSW/FILE_COLLEGATO"
                                            << "LINKED.S19";
    QTest::newRow("a .S19 leading to a folder") << "folder" << QStringList{"GOOD"}
                                                << "RipriDiscoSW/FILE_COLLEGATO" << "LINKED.S19";
    QTest::newRow("FILES19") << "FILES19" << QStringList{} << collegamento << "";
    QTest::newRow("the database") << "database" << QStringList{} << collegamento << "";
    QTest::newRow("the database in small letters, leading nowhere")
        << "small database" << QStringList{} << collegamento << "";
    QTest::newRow("FILES19 in a swap folder") << "swap FILES19" << QStringList{} << collegamento << "";
    QTest::newRow("the database in a swap folder") << "swap database" << QStringList{} << collegamento << "";
    QTest::newRow("deep in a FILES19 set aside") << "swap deep" << QStringList{} << collegamento << "";
    QTest::newRow("deep in the FILES19 a swap brought in") << "swap new deep" << QStringList{} << collegamento << "";
}

// Nothing on a disk that is a link is read, moved or listed: an entry of
// FILES19 named as a software file that is a link (to a file, to a folder, or
// leading nowhere) is left out of the list and named; a FILES19 or a database
// that is a link, in any letter case, refuses the disk, and so does a disk
// whose writing was cut short where a folder that the repair would move holds
// a link at any depth: the repair leaves everything where it is. Restoring
// from a refused disk keeps telling why.
void TstDiscoSW::collegamentiSulDisco()
{
    QFETCH(QString, disco);
    QFETCH(QStringList, nodi);
    QFETCH(QString, messaggio);
    QFETCH(QString, nomi);
    QTemporaryDir supporto;
    const QByteArray segreto = FileSoftware(99);
    const QString altrove = supporto.filePath("elsewhere");
    ScrivoFile(altrove + "/SECRET.S19", segreto);
    Aggiungo(altrove, "SOFTRIPR.MDB", {{"SECRET", "6.6", "from elsewhere"}});
    const QString d = supporto.filePath("DISK"), aParte = d + "/.DISCO_VECCHIO-a1b2c3";
    QDir().mkpath(d);
    if (disco.startsWith("swap")) {
        QDir().mkpath(aParte);
        ScrivoFile(aParte + "/.VOCI", "FILES19\nSOFTRIPR.MDB\n");
        if (disco == "swap deep" || disco == "swap new deep") {
            // A real folder, with a link below it, that the repair would move.
            const QString cartella = (disco == "swap deep" ? aParte : d) + "/FILES19";
            ScrivoFile(cartella + "/GOOD.S19", FileSoftware(1));
            QDir().mkpath(cartella + "/sub");
            QVERIFY(QFile::link(altrove + "/SECRET.S19", cartella + "/sub/LINKED.S19"));
            if (disco == "swap new deep")
                ScrivoFile(aParte + "/FILES19/OLD.S19", FileSoftware(2));
        } else {
            const QString voce = disco.section(' ', 1) == "database" ? "SOFTRIPR.MDB" : "FILES19";
            QVERIFY(QFile::link(voce == "FILES19" ? altrove : altrove + "/SOFTRIPR.MDB", aParte + '/' + voce));
        }
    } else {
        Aggiungo(d, "SOFTRIPR.MDB", {{"GOOD", "1.0", QVariant()}, {"LINKED", "6.6", "from elsewhere"}});
        ScrivoFile(d + "/FILES19/GOOD.S19", FileSoftware(1));
        const QString collegato = d + "/FILES19/LINKED.S19";
        if (disco.startsWith("file")) {
            QVERIFY(QFile::link(altrove + "/SECRET.S19", collegato));
            if (disco == "files")
                QVERIFY(QFile::link(altrove + "/SECRET.S19", d + "/FILES19/LINKED2.S19"));
        } else if (disco == "nowhere") {
            QVERIFY(QFile::link(altrove + "/NOTHING.S19", collegato));
        } else if (disco == "folder") {
            QVERIFY(QFile::link(altrove, collegato));
        } else if (disco == "FILES19") {
            QVERIFY(QDir(d + "/FILES19").removeRecursively());
            QVERIFY(QFile::link(altrove, d + "/FILES19"));
        } else if (disco == "small database") {
            QVERIFY(QFile::remove(d + "/SOFTRIPR.MDB"));
            QVERIFY(QFile::link(altrove + "/NOTHING.MDB", d + "/softripr.mdb"));
        } else {
            QVERIFY(QFile::remove(d + "/SOFTRIPR.MDB"));
            QVERIFY(QFile::link(altrove + "/SOFTRIPR.MDB", d + "/SOFTRIPR.MDB"));
        }
    }
    // The disk's entries as they stand, links unfollowed.
    const auto voci = [&] {
        QStringList r;
        QDirIterator it(d, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            r << QDir(d).relativeFilePath(it.filePath()) + (it.fileInfo().isSymLink() ? " -> link" : "");
        }
        r.sort();
        return r;
    };
    const QStringList prima = voci();
    const auto fotoAltrove = Fotografia(altrove);

    Banco p;
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(d));
    QCOMPARE(Banco::nodi(s->LSoftware()), nodi);
    const QString atteso = p.testo(qPrintable(messaggio.section('/', 0, 0)), qPrintable(messaggio.section('/', 1)))
                               .replace("XXX", nomi);
    QCOMPARE(s->Segnalazione1()->text(), atteso);
    QCOMPARE(voci(), prima);
    if (disco == "files")
        QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_Collegamenti"));
    if (!nodi.isEmpty())
        QVERIFY(Banco::clicco(s->LSoftware(), "GOOD"));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(s->Segnalazione1()->text(), nodi.isEmpty() ? atteso : p.testo("RipriDiscoSW", "SEGNALAZIONE1.3"));
    if (disco == "swap deep")
        QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_RifiutatoDopoRipristina"));
    QCOMPARE(p.archivio(), nodi.isEmpty() ? QStringList{} : QStringList{"GOOD|1.0|<null>"});
    QCOMPARE(p.elencati(), nodi.isEmpty() ? QStringList{} : QStringList{"GOOD.S19"});
    QCOMPARE(voci(), prima);
    QCOMPARE(Fotografia(altrove), fotoAltrove);
    QVERIFY(p.tempAssente());
    QVERIFY(p.b.app.chiaviMancanti.isEmpty());
}

void TstDiscoSW::vociNonUsate_data()
{
    // An entry made on the disk: "kind:path", the kind one of file, pipe,
    // folder, link (leading nowhere), bytes (a file whose path is given
    // percent-encoded, as bytes that need not be UTF-8) and db (a database
    // whose one record gives GOOD the version and note after the colon in the
    // path, "name:version:note").
    QTest::addColumn<QStringList>("voci");
    QTest::addColumn<QStringList>("nodi");      // the software listed
    QTest::addColumn<QStringList>("collegati"); // the links the message names
    QTest::addColumn<QStringList>("nominate");  // the entries the message names, percent-encoded
    QTest::addColumn<QString>("fine");          // the restore's message
    QTest::addColumn<QStringList>("archivio");  // the archive's records after
    const QString good = "file:FILES19/GOOD.S19";
    const QStringList soloGood{"GOOD"}, nessuno;
    const QStringList restaurato{"GOOD|<null>|<null>"};
    QTest::newRow("a name that is not UTF-8")
        << QStringList{good, "bytes:FILES19/%FF%FEX.S19"} << soloGood << nessuno << QStringList{"%FF%FEX.S19"}
        << "SEGNALAZIONE1.3" << restaurato;
    QTest::newRow("a pipe") << QStringList{good, "pipe:FILES19/PIPE.S19"} << soloGood << nessuno
                            << QStringList{"PIPE.S19"} << "SEGNALAZIONE1.3" << restaurato;
    QTest::newRow("a folder") << QStringList{good, "folder:FILES19/DIR.S19"} << soloGood << nessuno
                              << QStringList{"DIR.S19"} << "SEGNALAZIONE1.3" << restaurato;
    QTest::newRow("hidden, and without a name")
        << QStringList{good, "file:FILES19/.HID.S19", "file:FILES19/.S19"} << soloGood << nessuno
        << QStringList{".HID.S19", ".S19"} << "SEGNALAZIONE1.3" << restaurato;
    QTest::newRow("one name twice") << QStringList{"file:FILES19/sp .S19", "file:FILES19/sp.S19"}
                                    << QStringList{"sp"} << nessuno << QStringList{"sp .S19"} << "SEGNALAZIONE1.3"
                                    << QStringList{"sp|<null>|<null>"};
    QTest::newRow("a software file in small letters among others")
        << QStringList{"file:FILES19/A1.S19", "file:FILES19/zz7.s19", good, "pipe:FILES19/PIPE.S19",
                       "file:FILES19/Z9.S19"}
        << QStringList{"A1", "GOOD", "Z9", "zz7"} << nessuno << QStringList{"PIPE.S19"} << "SEGNALAZIONE1.3"
        << QStringList{"A1|<null>|<null>", "GOOD|<null>|<null>", "Z9|<null>|<null>", "zz7|<null>|<null>"};
    QTest::newRow("the database a pipe in small letters")
        << QStringList{good, "pipe:softripr.mdb"} << soloGood << nessuno << QStringList{"softripr.mdb"}
        << "SEGNALAZIONE1.4" << QStringList{};
    QTest::newRow("the database twice")
        << QStringList{good, "db:SOFTRIPR.MDB:1.0:upper", "db:softripr.mdb:9.9:lower"} << soloGood << nessuno
        << QStringList{"softripr.mdb"} << "SEGNALAZIONE1.3" << QStringList{"GOOD|1.0|upper"};
    QTest::newRow("a second FILES19") << QStringList{good, "file:files19/OTHER.S19"} << soloGood << nessuno
                                      << QStringList{"files19"} << "SEGNALAZIONE1.3" << restaurato;
    QTest::newRow("a link and a pipe, named together")
        << QStringList{good, "link:FILES19/LINKED.S19", "pipe:FILES19/PIPE.S19"} << soloGood
        << QStringList{"LINKED.S19"} << QStringList{"PIPE.S19"} << "SEGNALAZIONE1.3" << restaurato;
}

// Every entry of a disk that looks like a software file, the database or
// FILES19 is listed or named: one that is not a plain file, a name that
// cannot be spelled back, a hidden or nameless one, a second one of the same
// name; the restore takes what the list shows.
void TstDiscoSW::vociNonUsate()
{
    QFETCH(QStringList, voci);
    QFETCH(QStringList, nodi);
    QFETCH(QStringList, collegati);
    QFETCH(QStringList, nominate);
    QFETCH(QString, fine);
    QFETCH(QStringList, archivio);
    QTemporaryDir supporto;
    // Names that Qt cannot spell go by their bytes, before the folder.
    struct Grezzi {
        QList<QByteArray> file;
        ~Grezzi()
        {
            for (const QByteArray &f : file)
                ::unlink(f.constData());
        }
    } grezzi;
    const QString d = supporto.filePath("DISK");
    QDir().mkpath(d + "/FILES19");
    for (const QString &v : voci) {
        const QString tipo = v.section(':', 0, 0), percorso = d + '/' + v.section(':', 1, 1);
        if (tipo == "file") {
            ScrivoFile(percorso, FileSoftware(7));
        } else if (tipo == "folder") {
            QVERIFY(QDir().mkpath(percorso));
        } else if (tipo == "link") {
            QVERIFY(QFile::link(supporto.filePath("NOTHING"), percorso));
        } else if (tipo == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(percorso).constData(), 0644), 0);
        } else if (tipo == "bytes") {
            const QByteArray nome =
                QFile::encodeName(d) + '/' + QByteArray::fromPercentEncoding(v.section(':', 1, 1).toUtf8());
            grezzi.file << nome;
            QFile f;
            const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0 && f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            f.write(FileSoftware(8));
        } else {
            QVERIFY(tipo == "db");
            Aggiungo(d, v.section(':', 1, 1), {{"GOOD", v.section(':', 2, 2), v.section(':', 3, 3)}});
        }
    }
    QStringList attese;
    for (const QString &n : nominate)
        attese << QFile::decodeName(QByteArray::fromPercentEncoding(n.toUtf8()));
    const auto tutte = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList prima = QDir(d + "/FILES19").entryList(tutte);

    Banco p;
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(d));
    QCOMPARE(Banco::nodi(s->LSoftware()), nodi);
    QString messaggio =
        TestoUnoOMolti(p.b.app, "SEGNALAZIONI", "VOCE_NON_USATA", "VOCI_NON_USATE", attese.size(), attese.join(", "));
    if (!collegati.isEmpty())
        messaggio.prepend(TestoUnoOMolti(p.b.app, "RipriDiscoSW", "FILE_COLLEGATO", "FILE_COLLEGATI",
                                         collegati.size(), collegati.join(", "))
                          + '\n');
    QCOMPARE(s->Segnalazione1()->text(), messaggio);
    QCOMPARE(TestiTagliati(s), QStringList{});
    if (!collegati.isEmpty())
        QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_VociNonUsate"));
    QVERIFY(Banco::clicco(s->LSoftware(), nodi.first()));
    if (!archivio.isEmpty())
        QCOMPARE(s->Versione()->text(), archivio.first().section('|', 1, 1).replace("<null>", ""));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{});
    }
    // A database that is not a file is named first, as the reason.
    const QString perche = fine == "SEGNALAZIONE1.4" ? QDir::toNativeSeparators(d) + "/softripr.mdb is not a file\n" : "";
    QCOMPARE(s->Segnalazione1()->text(), perche + p.testo("RipriDiscoSW", qPrintable(fine)));
    QCOMPARE(p.archivio(), archivio);
    QStringList file;
    for (const QString &n : archivio)
        file << n.section('|', 0, 0) + ".S19";
    QCOMPARE(p.elencati(), file);
    QCOMPARE(QDir(d + "/FILES19").entryList(tutte), prima);
    QVERIFY(p.tempAssente());
    QVERIFY(p.b.app.chiaviMancanti.isEmpty());
}

// The copy of the disk into TEMP stopped by a file larger than the program
// may write (EFBIG, as a medium that takes files up to a size gives it): the
// technician is told that TEMP could not be written, not that a database
// could not be opened. Stopped by no descriptor left: that is said first,
// naming the file. The archive is as it was either way, and TEMP goes.
void TstDiscoSW::tempNonScritta_data()
{
    QTest::addColumn<bool>("pieno"); // the medium full, else no descriptor left
    QTest::newRow("a file too large") << true;
    QTest::newRow("no descriptor left") << false;
}

void TstDiscoSW::tempNonScritta()
{
    QFETCH(bool, pieno);
    QTemporaryDir supporto;
    const QString d = supporto.filePath("DISK");
    Aggiungo(d, "SOFTRIPR.MDB", {{"BIG", "2.0", "new"}});
    ScrivoFile(d + "/FILES19/BIG.S19", FileSoftware(3, 0x3700));
    Banco p({{"BIG", "1.0", "old"}});
    const QByteArray vecchio = Leggo(p.file("BIG"));
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(d));
    QVERIFY(Banco::clicco(s->LSoftware(), "BIG"));
    {
        RisponditoreBox box(0);
        std::optional<MezzoPieno> mezzo;
        std::optional<Guasti> guasti;
        if (pieno) {
            mezzo.emplace(4096);
            QVERIFY(mezzo->attivo());
        } else {
            // The copy's first folder made: TEMP itself.
            guasti.emplace(1, EMFILE, QList<Cammino::Chiamata>{Cammino::Chiamata::Cartella});
        }
        TastoAllaFinestra(Qt::Key_F2);
        QTRY_VERIFY(s->isEnabled());
        QCOMPARE(box.testi, QStringList{});
        QVERIFY(!guasti || guasti->raggiunto());
    }
    if (pieno) {
        QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "TEMP_NON_SCRITTA"));
        QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_TempNonScritta"));
    } else {
        QCOMPARE(s->Segnalazione1()->text(), "TEMP cannot be opened: too many files are open\n"
                                                 + p.testo("RipriDiscoSW", "SEGNALAZIONE1.4"));
        QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_SenzaDescrittori"));
    }
    QCOMPARE(p.archivio(), QStringList{"BIG|1.0|old"});
    QCOMPARE(Leggo(p.file("BIG")), vecchio);
    QVERIFY(p.tempAssente());
    // With room again, the same disk comes in.
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QTRY_VERIFY(s->isEnabled());
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("RipriDiscoSW", "SEGNALAZIONE1.3"));
    QCOMPARE(p.archivio(), QStringList{"BIG|2.0|new"});
}

void TstDiscoSW::nomeInMessaggio_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("atteso");
    const QString a64 = QString(64, 'a');
    QTest::newRow("short") << "ECU 2.07" << "ECU 2.07";
    QTest::newRow("64 characters") << a64 << a64;
    QTest::newRow("65 characters") << "S" + QString(63, 'x') + "E"
                                   << "S" + QString(41, 'x') + QChar(0x2026) + QString(20, 'x') + "E";
    QTest::newRow("251 characters") << "START" + QString(242, 'm') + "-END"
                                    << "START" + QString(37, 'm') + QChar(0x2026) + QString(17, 'm') + "-END";
    // A character in two halves where the start is cut goes whole.
    const QString g = QString::fromUtf8("\xF0\x9D\x84\x9E"); // one character, two halves
    QTest::newRow("two halves at the cut") << QString(41, 'a') + g + QString(30, 'b')
                                           << QString(41, 'a') + QChar(0x2026) + QString(21, 'b');
}

// Names in the messages of the disk screens: whole up to 64 characters,
// longer ones with their start and end around an ellipsis.
void TstDiscoSW::nomeInMessaggio()
{
    QFETCH(QString, nome);
    QFETCH(QString, atteso);
    QCOMPARE(NomeInMessaggio(nome), atteso);
    QVERIFY(NomeInMessaggio(nome).size() <= 64);
}

// A software whose name no archive can hold, 251 characters long: the
// question about it and the closing message name it shortened, and the
// closing message shows whole.
void TstDiscoSW::nomeLungo()
{
    QTemporaryDir supporto;
    const QString d = supporto.filePath("DISK");
    const QString lungo = "VERY" + QString(243, 'L') + "-END";
    QCOMPARE(lungo.size(), 251);
    ScrivoFile(d + "/FILES19/" + lungo + ".S19", FileSoftware(4));
    ScrivoFile(d + "/FILES19/GOOD.S19", FileSoftware(5));
    Banco p;
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(d));
    QCOMPARE(Banco::nodi(s->LSoftware()), (QStringList{"GOOD", lungo}));
    QVERIFY(Banco::clicco(s->LSoftware(), "GOOD"));
    const QString breve = NomeInMessaggio(lungo);
    QVERIFY(breve.startsWith("VERYLLL") && breve.endsWith("LLL-END") && breve.size() == 64);
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{TestoConNome(p.testo("RipriDiscoSW", "SEGNALAZIONE1.6"), breve)});
    }
    QCOMPARE(s->Segnalazione1()->text(), p.fineRipristino(QStringList{"GOOD"}, QStringList{breve}));
    QCOMPARE(TestiTagliati(s), QStringList{});
    QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_NomeLungo"));
    QCOMPARE(p.archivio(), QStringList{"GOOD|<null>|<null>"});
}

void TstDiscoSW::nomiConSpazi_data()
{
    QTest::addColumn<QStringList>("disco");       // the disk's software files
    QTest::addColumn<QStringList>("archivio");    // the archive's files (each with a record) before
    QTest::addColumn<QStringList>("nodi");        // the software listed
    QTest::addColumn<QString>("via");             // a file of the disk gone once listed
    QTest::addColumn<QStringList>("ripristinati");
    QTest::addColumn<QStringList>("non");         // named as not restored
    QTest::addColumn<QStringList>("dopo");        // the archive's files after
    QTest::addColumn<QString>("fonte");           // the disk file whose bytes...
    QTest::addColumn<QString>("destinazione");    // ...this archive file has after
    QTest::newRow("trailing blank") << QStringList{"good.S19", "sp .S19"} << QStringList{}
                                    << QStringList{"good", "sp"} << "" << QStringList{"good", "sp"} << QStringList{}
                                    << QStringList{"good.S19", "sp.S19"} << "sp .S19" << "sp.S19";
    QTest::newRow("leading blank") << QStringList{" lead.s19"} << QStringList{} << QStringList{"lead"} << ""
                                   << QStringList{"lead"} << QStringList{} << QStringList{"lead.S19"} << " lead.s19"
                                   << "lead.S19";
    QTest::newRow("one name twice") << QStringList{"sp .S19", "sp.S19"} << QStringList{} << QStringList{"sp"} << ""
                                    << QStringList{"sp"} << QStringList{} << QStringList{"sp.S19"} << "sp.S19"
                                    << "sp.S19";
    QTest::newRow("over an archive file with a blank")
        << QStringList{"sp.S19"} << QStringList{"sp .S19"} << QStringList{"sp"} << "" << QStringList{"sp"}
        << QStringList{} << QStringList{"sp .S19"} << "sp.S19" << "sp .S19";
    QTest::newRow("gone once listed") << QStringList{"good.S19", "gone.S19"} << QStringList{}
                                      << QStringList{"gone", "good"} << "gone.S19" << QStringList{"good"}
                                      << QStringList{"gone"} << QStringList{"good.S19"} << "good.S19" << "good.S19";
}

// Every software listed from a disk is restored or named among those not
// restored: a file name with blanks around the software's name is restored
// under the name listed, a name that two files give is listed once.
void TstDiscoSW::nomiConSpazi()
{
    QFETCH(QStringList, disco);
    QFETCH(QStringList, archivio);
    QFETCH(QStringList, nodi);
    QFETCH(QString, via);
    QFETCH(QStringList, ripristinati);
    QFETCH(QStringList, non);
    QFETCH(QStringList, dopo);
    QFETCH(QString, fonte);
    QFETCH(QString, destinazione);
    QTemporaryDir supporto;
    const QString d = supporto.filePath("DISK");
    for (int i = 0; i < disco.size(); ++i)
        ScrivoFile(d + "/FILES19/" + disco[i], FileSoftware(10 + i));
    Banco p;
    for (int i = 0; i < archivio.size(); ++i) {
        ScrivoFile(p.b.cartella.file("SOFTWARE/FILES19/" + archivio[i]), FileSoftware(50 + i));
        Aggiungo(p.b.cartella.file("SOFTWARE"), "SOFTWARE.MDB", {{archivio[i].chopped(4).trimmed(), "1.0", QVariant()}});
    }
    const QByteArray atteso = Leggo(d + "/FILES19/" + fonte);
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(d));
    QCOMPARE(Banco::nodi(s->LSoftware()), nodi);
    QVERIFY(Banco::clicco(s->LSoftware(), nodi.first()));
    if (!via.isEmpty())
        QVERIFY(QFile::remove(d + "/FILES19/" + via));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi.size(), archivio.size());
    }
    QString fine = p.testo("RipriDiscoSW", "SEGNALAZIONE1.3");
    if (!non.isEmpty())
        fine = p.fineRipristino(ripristinati, non);
    QCOMPARE(s->Segnalazione1()->text(), fine);
    QStringList record;
    for (const QString &n : ripristinati)
        record << n + "|<null>|<null>";
    QCOMPARE(p.archivio(), record);
    QCOMPARE(p.elencati(), dopo);
    QCOMPARE(Leggo(p.b.cartella.file("SOFTWARE/FILES19/" + destinazione)), atteso);
    QVERIFY(p.tempAssente());
}

// A disk whose writing was stopped between setting the old entries aside and
// bringing the new ones in: the restore screen puts the older disk back and
// lists it; the next disk written there leaves nothing hidden behind.
void TstDiscoSW::discoLasciatoAMeta()
{
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"OLD", "1.0", "older disk"}});
    ScrivoFile(disco + "/FILES19/OLD.S19", FileSoftware(1));
    const QString immagine = supporto.filePath("IMAGE");
    Aggiungo(immagine, "SOFTRIPR.MDB", {{"NEW", "2.0", QVariant()}});
    ScrivoFile(immagine + "/FILES19/NEW.S19", FileSoftware(2));
    const auto vecchio = Fotografia(disco);
    // Stopped after the second step that moves an entry aside.
    int passi = 0;
    ImpostoSpiaSostituzione([&] {
        if (++passi == 5)
            throw 5;
    });
    QVERIFY_THROWS_EXCEPTION(int, CopioImmagineDisco(immagine, disco));
    ImpostoSpiaSostituzione({});
    QCOMPARE(QDir(disco).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});

    Banco p;
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QCOMPARE(Banco::nodi(s->LSoftware()), QStringList{"OLD"});
    QCOMPARE(Fotografia(disco), vecchio);

    QVERIFY(CopioImmagineDisco(immagine, disco));
    QCOMPARE(QDir(disco).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"FILES19", "SOFTRIPR.MDB"}));
    QCOMPARE(Record(disco + "/SOFTRIPR.MDB"), QStringList{"NEW|2.0|<null>"});
}

namespace {

// Runs `lavoro` with the restore stopping at its step `fermata`; true when it stopped.
bool Fermo(int fermata, const std::function<void()> &lavoro)
{
    return FermoAlPasso(ImpostoSpiaRipristino, fermata, lavoro);
}

} // namespace

void TstDiscoSW::ripristinoInterrotto_data()
{
    QTest::addColumn<bool>("allAvvio"); // brought into agreement by the next start, else by the next restore
    QTest::newRow("next start") << true;
    QTest::newRow("next restore") << false;
}

// A restore stopped at each of its steps (as when the program is killed),
// then, for each, the next start or the next restore stopped at each of its
// own steps and run whole: every software's record and file agree, in the
// older state or the newer one, the restore is whole or undone (E, whose
// record the disk does not change, with the others), and nothing of the work
// is left beside the archive's files.
void TstDiscoSW::ripristinoInterrotto()
{
    QFETCH(bool, allAvvio);
    QTemporaryDir t;
    const QString programma = t.filePath("PROGRAM"), temp = t.filePath("TEMP");
    const QString files19 = programma + "/SOFTWARE/FILES19";
    Aggiungo(temp, "SOFTRIPR.MDB",
             {{"A", "2.0", "new a"}, {"B", "2.0", "new b"}, {"C", "3.0", QVariant()}, {"E", "5.0", "same"}});
    // The archive holds A in an older version and E with the disk's record;
    // B and C are new to it. The disk's copy in TEMP gives its files up to
    // the restore: it is made again each time, as the screen makes it.
    const auto preparo = [&] {
        for (const char *n : {"A", "B", "C", "E"})
            ScrivoFile(temp + "/FILES19/" + n + ".S19", FileSoftware(n[0]));
        QDir(programma).removeRecursively();
        ScrivoFile(files19 + "/A.S19", FileSoftware(1));
        ScrivoFile(files19 + "/E.S19", FileSoftware(5));
        Aggiungo(programma + "/SOFTWARE", "SOFTWARE.MDB", {{"A", "1.0", "old a"}, {"E", "5.0", "same"}});
    };
    const auto ripristino = [&](const QStringList &nomi) {
        return RipristinoDisco(programma, temp, nomi, [](const QString &, const QString &) { return true; },
                               [](const QString &, SoftwareRifiutato) {});
    };
    const auto allineo = [&] {
        if (allAvvio) {
            QVERIFY(AllineoArchivioSoftware(programma));
        } else {
            ScrivoFile(temp + "/FILES19/C.S19", FileSoftware('C'));
            QCOMPARE(ripristino({"C"}).ripristinati, QStringList{"C"});
        }
    };
    // Each software in its older or its newer state, record and file together.
    const QMap<QString, QPair<QString, QByteArray>> vecchio{{"A", {"A|1.0|old a", FileSoftware(1)}},
                                                             {"B", {QString(), "<missing>"}},
                                                             {"E", {"E|5.0|same", FileSoftware(5)}}};
    const QMap<QString, QPair<QString, QByteArray>> nuovo{{"A", {"A|2.0|new a", FileSoftware('A')}},
                                                           {"B", {"B|2.0|new b", FileSoftware('B')}},
                                                           {"E", {"E|5.0|same", FileSoftware('E')}}};
    QSet<QString> visti;
    const auto controllo = [&](const QString &dove, bool allineato = true) {
        QMap<QString, QString> record;
        for (const QString &r : Record(programma + "/SOFTWARE/SOFTWARE.MDB"))
            record[r.section('|', 0, 0)] = r;
        QSet<bool> stati;
        for (const QString &n : {QString("A"), QString("B"), QString("E")}) {
            const QPair<QString, QByteArray> ora{record.value(n), Leggo(files19 + '/' + n + ".S19")};
            QVERIFY2(ora == vecchio[n] || ora == nuovo[n], qPrintable(dove + ": " + n + " " + ora.first));
            visti << n + (ora == vecchio[n] ? " old" : " new");
            stati << (ora == nuovo[n]);
        }
        // One act: all of it or none of it.
        QVERIFY2(stati.size() == 1, qPrintable(dove));
        QCOMPARE(QDir(files19).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{});
        QCOMPARE(QDir(programma + "/SOFTWARE").entryList({".RIPRISTINO*"}, QDir::AllEntries | QDir::Hidden), QStringList{});
        if (!allAvvio && allineato)
            QCOMPARE(record.value("C"), QString("C|3.0|<null>"));
    };
    int fermate = 0;
    for (int fermata = 1;; ++fermata) {
        preparo();
        EsitoRipristino e;
        if (!Fermo(fermata, [&] { e = ripristino({"A", "B", "E"}); })) {
            QCOMPARE(e.ripristinati, (QStringList{"A", "B", "E"}));
            controllo("whole", false);
            break;
        }
        ++fermate;
        const QString dove = QString("stopped at step %1").arg(fermata);
        // The bringing back into agreement stopped at each of its own steps, then run whole.
        for (int altra = 1;; ++altra) {
            const bool fermato = Fermo(altra, allineo);
            if (fermato)
                allineo();
            controllo(dove + QString(", then at step %1").arg(altra));
            if (QTest::currentTestFailed())
                return;
            if (!fermato)
                break;
            preparo();
            QVERIFY(Fermo(fermata, [&] { ripristino({"A", "B", "E"}); }));
        }
    }
    // Three scratch files, the note, the commit, three renames, the note's removal.
    QVERIFY2(fermate >= 9, qPrintable(QString::number(fermate)));
    QCOMPARE(visti, (QSet<QString>{"A old", "A new", "B old", "B new", "E old", "E new"}));
}

// Another copy of the program whose FILES19 is the same folder starts at
// every step of a restore at which the restore's note is there: that start
// leaves the note and the files set aside alone, and the restore goes
// through, record and file together.
void TstDiscoSW::ripristinoConAltraCopia()
{
    QTemporaryDir t;
    const QString programma = t.filePath("PROGRAM"), temp = t.filePath("TEMP");
    const QString files19 = programma + "/SOFTWARE/FILES19";
    Aggiungo(temp, "SOFTRIPR.MDB", {{"A", "2.0", "new a"}});
    ScrivoFile(temp + "/FILES19/A.S19", FileSoftware('A'));
    ScrivoFile(files19 + "/A.S19", FileSoftware(1));
    Aggiungo(programma + "/SOFTWARE", "SOFTWARE.MDB", {{"A", "1.0", "old a"}});
    const auto voci = [&] {
        return QDir(files19).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    int avvii = 0;
    bool dentro = false;
    ImpostoSpiaRipristino([&] {
        if (dentro || !QFileInfo::exists(files19 + "/.RIPRISTINO"))
            return;
        dentro = true;
        const QStringList prima = voci();
        QVERIFY(AllineoArchivioSoftware(programma));
        QCOMPARE(voci(), prima);
        ++avvii;
        dentro = false;
    });
    const EsitoRipristino e = RipristinoDisco(programma, temp, {"A"}, [](const QString &, const QString &) { return true; },
                                              [](const QString &, SoftwareRifiutato) {});
    ImpostoSpiaRipristino({});
    QVERIFY(avvii > 0);
    QCOMPARE(e.ripristinati, QStringList{"A"});
    QCOMPARE(Record(programma + "/SOFTWARE/SOFTWARE.MDB"), QStringList{"A|2.0|new a"});
    QCOMPARE(Leggo(files19 + "/A.S19"), FileSoftware('A'));
    QCOMPARE(voci(), QStringList{"A.S19"});
}

// Two program folders whose SOFTWARE/FILES19 is each a link to one folder,
// with a file set aside by a restore killed before it wrote its note. The
// other copy's start comes to the restore's note while nothing but that file
// is there, and is held there; this copy's restore goes ahead meanwhile
// until it meets that start (at the note's lock) or has begun to move its
// files, and the start goes on. The start leaves the restore alone (its
// note, its files, the archive's file); the restore goes through, record and
// file together, and nothing is left but the restored file: neither the
// earlier restore's file nor a lock file.
void TstDiscoSW::ripristinoConAvvioTrattenuto()
{
    QTemporaryDir t;
    const QString programma = t.filePath("PROGRAM"), altro = t.filePath("OTHER"), temp = t.filePath("TEMP");
    const QString files19 = programma + "/SOFTWARE/FILES19";
    Aggiungo(temp, "SOFTRIPR.MDB", {{"A", "2.0", "new a"}});
    ScrivoFile(temp + "/FILES19/A.S19", FileSoftware('A'));
    ScrivoFile(files19 + "/A.S19", FileSoftware(1));
    ScrivoFile(files19 + "/.B.S19.NUOVO", FileSoftware('B'));
    Aggiungo(programma + "/SOFTWARE", "SOFTWARE.MDB", {{"A", "1.0", "old a"}});
    Aggiungo(altro + "/SOFTWARE", "SOFTWARE.MDB", {{"A", "1.0", "old a"}});
    QVERIFY(!Condivido(programma, "SOFTWARE/FILES19", t.path(), altro).isEmpty());

    AvvioInAttesa avvio(altro + "/SOFTWARE/FILES19/.RIPRISTINO",
                        {files19 + "/.RIPRISTINO", files19 + "/.A.S19.NUOVO", files19 + "/.A.S19.VECCHIO",
                         files19 + "/A.S19"},
                        1, [altro](QStringList *rifiutati) { AllineoArchivioSoftware(altro, rifiutati); });
    QVERIFY(avvio.fermo());
    avvio.seguoAtto();
    const EsitoRipristino e = RipristinoDisco(programma, temp, {"A"}, [](const QString &, const QString &) { return true; },
                                              [](const QString &, SoftwareRifiutato) {});
    avvio.fineAtto();
    QVERIFY(avvio.lasciatoDuranteAtto());
    QCOMPARE(avvio.dopo(), avvio.prima());
    QCOMPARE(avvio.rifiutati(), QStringList());
    QCOMPARE(e.ripristinati, QStringList{"A"});
    QCOMPARE(Record(programma + "/SOFTWARE/SOFTWARE.MDB"), QStringList{"A|2.0|new a"});
    QCOMPARE(Leggo(files19 + "/A.S19"), FileSoftware('A'));
    QCOMPARE(QDir(files19).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"A.S19"});
    // The start looked with the note's lock held.
    QVERIFY(avvio.conBlocco());
}

void TstDiscoSW::cancellazione()
{
    Banco p({{"ECU1", "2.07", "note"}, {"ECU2"}, {"ECU3", "3.0", QVariant()}, {"ECU4", "4.0", QVariant()}});
    Aggiungo(p.b.cartella.file("SOFTWARE"), "SOFTWARE.MDB", {{"ORFANO", "0.1", QVariant()}});
    auto *s = p.apro<CancelSW>(4, 3);
    QVERIFY(s);
    QCOMPARE(p.b.app.finestraPrincipale->windowTitle(), p.testo("CancelSW", "CAPTION"));
    QCOMPARE(Banco::nodi(s->LSoftware()), (QStringList{"ECU1", "ECU2", "ECU3", "ECU4"}));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_13")});
    }
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    QCOMPARE(s->Versione()->text(), QString("2.07"));
    QVERIFY(SalvoIstantanea(s->window(), "CancelSW"));
    {
        RisponditoreBox box(1);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_26")});
    }
    QCOMPARE(p.elencati().size(), 4);
    QCOMPARE(p.archivio().size(), 4);

    // Yes: file and record go; ECU2 has no record, ECU3's file is read-only.
    QFile::setPermissions(p.file("ECU3"), QFileDevice::ReadOwner);
    for (const char *nome : {"ECU1", "ECU2", "ECU3"}) {
        QVERIFY(Banco::clicco(s->LSoftware(), nome));
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_26")});
        QCOMPARE(s->Versione()->text(), QString());
        QVERIFY(!Banco::nodi(s->LSoftware()).contains(nome));
    }
    QCOMPARE(p.elencati(), QStringList{"ECU4.S19"});
    QCOMPARE(p.archivio(), (QStringList{"ECU4|4.0|<null>", "ORFANO|0.1|<null>"}));
    // The deleted software is no longer chosen.
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_13")});
    }

    // An archive damaged while the screen is open: the file stays, the box
    // says the archive cannot be opened and why, and the list empties.
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU4"));
    const QByteArray rotto = "this is not a database";
    ScrivoFile(p.b.cartella.file("SOFTWARE/SOFTWARE.MDB"), rotto);
    QStringList testi;
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        testi = box.testi;
    }
    QCOMPARE(testi.size(), 2);
    QCOMPARE(testi[0], p.testo("SEGNALAZIONI", "SEGNALAZIONE_26"));
    QVERIFY2(testi[1].startsWith(p.testo("CancelSW", "ARCHIVIO_NON_APERTO") + "\nSOFTWARE/SOFTWARE.MDB "),
             qPrintable(testi[1]));
    QCOMPARE(s->Segnalazione1()->text(), testi[1]);
    QCOMPARE(Banco::nodi(s->LSoftware()), QStringList{});
    QVERIFY(!s->Cancella()->isEnabled());
    QCOMPARE(p.elencati(), QStringList{"ECU4.S19"});
    QCOMPARE(Leggo(p.b.cartella.file("SOFTWARE/SOFTWARE.MDB")), rotto);
    QVERIFY(p.b.app.chiaviMancanti.isEmpty());
}

void TstDiscoSW::cancellazioneSenzaArchivio_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::newRow("ENGLISH") << "ENGLISH";
    QTest::newRow("ITALIANO") << "ITALIANO";
}

// A software archive that cannot be opened (damaged beyond repair): the
// deletion screen says so when it opens, and why, in the program's language;
// it lists nothing, and F2 typed into the window asks nothing and deletes
// nothing.
void TstDiscoSW::cancellazioneSenzaArchivio()
{
    QFETCH(QString, lingua);
    Banco p({{"ECU1", "2.07", "note"}, {"ECU2", "1.0", QVariant()}});
    QVERIFY(p.inLingua1024(lingua));
    const QByteArray rotto = "SQLite format 3? no: a damaged archive";
    ScrivoFile(p.b.cartella.file("SOFTWARE/SOFTWARE.MDB"), rotto);
    auto *s = p.apro<CancelSW>(4, 3);
    QVERIFY(s);
    const QStringList righe = s->Segnalazione1()->text().split('\n');
    QCOMPARE(righe.size(), 2);
    QCOMPARE(righe[0], p.testo("CancelSW", "ARCHIVIO_NON_APERTO"));
    // The reason's words up to the system's own text, the file named from the program folder.
    const QString perche =
        p.testo("MOTIVI", "NON_APERTO").section("%2", 0, 0).arg("SOFTWARE/SOFTWARE.MDB");
    QVERIFY2(righe[1].startsWith(perche), qPrintable(righe[1]));
    QCOMPARE(Banco::nodi(s->LSoftware()), QStringList{});
    QVERIFY(!s->Cancella()->isEnabled());
    QVERIFY(SalvoIstantanea(s->window(), "CancelSW-no-archive-" + lingua));
    {
        RisponditoreBox box(0);
        QTest::keyClick(s->window()->windowHandle(), Qt::Key_F2);
        QCoreApplication::processEvents();
        QCOMPARE(box.testi, QStringList{});
    }
    QCOMPARE(p.elencati(), (QStringList{"ECU1.S19", "ECU2.S19"}));
    QCOMPARE(Leggo(p.b.cartella.file("SOFTWARE/SOFTWARE.MDB")), rotto);
    QVERIFY(p.b.app.chiaviMancanti.isEmpty());
}

void TstDiscoSW::ripristinoSuSolaLettura_data()
{
    QTest::addColumn<int>("modo"); // of the archive's ECU1.S19
    QTest::newRow("0444") << 0444;
    QTest::newRow("0400") << 0400;
}

// A software file of the archive that is read-only is never replaced by a
// restore, nor asked about: a box names the file, the software keeps its
// file (bytes and mode) and its record, and the rest of the disk comes in.
void TstDiscoSW::ripristinoSuSolaLettura()
{
    QFETCH(int, modo);
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"ECU1", "2.07", "new one"}, {"ECU2", "1.5", "other"}});
    ScrivoFile(disco + "/FILES19/ECU1.S19", FileSoftware(11));
    ScrivoFile(disco + "/FILES19/ECU2.S19", FileSoftware(22));
    Banco p({{"ECU1", "1.00", "old"}});
    const QByteArray vecchio = Leggo(p.file("ECU1"));
    QCOMPARE(::chmod(QFile::encodeName(p.file("ECU1")).constData(), mode_t(modo)), 0);
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{TestoConNome(p.testo("RipriDiscoSW", "FILE_SOLA_LETTURA"),
                                                     "\"SOFTWARE/FILES19/ECU1.S19\"")});
    }
    QCOMPARE(s->Segnalazione1()->text(), p.fineRipristino(QStringList{"ECU2"}, QStringList{"ECU1"}));
    QCOMPARE(p.archivio(), (QStringList{"ECU1|1.00|old", "ECU2|1.5|other"}));
    QCOMPARE(Leggo(p.file("ECU1")), vecchio);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(p.file("ECU1")).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), modo);
    QCOMPARE(Leggo(p.file("ECU2")), FileSoftware(22));
    QCOMPARE(QDir(p.b.cartella.file("SOFTWARE/FILES19")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"ECU1.S19", "ECU2.S19"}));
    QVERIFY(s->isEnabled() && !QApplication::overrideCursor());
    QVERIFY(p.tempAssente());
}

void TstDiscoSW::ripristinoSenzaBlocco_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QString>("cosa");   // what stops the restore
    QTest::addColumn<QString>("motivo"); // the reason's key in [MOTIVI]
    for (const char *lingua : {"ENGLISH", "ITALIANO"}) {
        const auto riga = [&](const char *cosa, const char *motivo) {
            QTest::addRow("%s, %s", cosa, lingua) << lingua << cosa << motivo;
        };
        riga("lock held", "BLOCCO_TENUTO");
        riga("folder at the lock", "NON_FILE");
        riga("folder at the file", "NON_FILE");
    }
}

// A restore that cannot take its lock (another copy restoring, or something
// that is no plain file at SOFTWARE/FILES19/.RIPRISTINO.lock), or that finds
// no plain file at the archive's name of the software, restores nothing and
// says why: the software not restored, then the entry and the reason, in the
// screen's language; the archive is left as it was.
void TstDiscoSW::ripristinoSenzaBlocco()
{
    QFETCH(QString, lingua);
    QFETCH(QString, cosa);
    QFETCH(QString, motivo);
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"ECU1", "2.07", "new one"}});
    ScrivoFile(disco + "/FILES19/ECU1.S19", FileSoftware(11));
    Banco p({{"ECU1", "1.00", "old"}});
    QVERIFY(p.inLingua1024(lingua));
    const QString blocco = p.b.cartella.file("SOFTWARE/FILES19/.RIPRISTINO.lock");
    BloccoFile altraCopia(blocco, false);
    QString voce = blocco;
    if (cosa == "lock held") {
        QCOMPARE(altraCopia.provo(), BloccoFile::Stato::Preso);
    } else if (cosa == "folder at the lock") {
        QVERIFY(QDir().mkdir(blocco));
    } else {
        voce = p.file("ECU1");
        QVERIFY(QFile::remove(voce));
        QVERIFY(QDir().mkdir(voce));
    }
    const QStringList prima = QDir(p.b.cartella.file("SOFTWARE/FILES19"))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray vecchio = Leggo(p.file("ECU1"));
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    {
        RisponditoreBox si(0);
        QTest::keyClick(s->window()->windowHandle(), Qt::Key_F2);
        QTRY_VERIFY(s->isEnabled());
    }
    // The entry named from the program folder.
    QCOMPARE(s->Segnalazione1()->text(),
             p.fineRipristino({}, QStringList{"ECU1"}) + '\n'
                 + p.testo("MOTIVI", motivo.toLatin1().constData()).arg(QDir(p.b.cartella.percorso()).relativeFilePath(voce)));
    QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW-blocco-" + QString(QTest::currentDataTag()).replace(", ", "-").replace(' ', '_')));
    QCOMPARE(p.archivio(), QStringList{"ECU1|1.00|old"});
    QCOMPARE(Leggo(p.file("ECU1")), vecchio);
    QCOMPARE(QDir(p.b.cartella.file("SOFTWARE/FILES19")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             prima);
    QVERIFY(p.tempAssente());
}

// A restore of 40 software, 20 of which the archive holds read-only: the
// closing message starts with those not restored, shows from its first line,
// and is read to its end with the keys alone (Tab to the band, then its
// keys), by whole lines; the screen's own keys go on working from the band,
// and the focus moves on once the text fits again.
void TstDiscoSW::esitoLungoDaTastiera()
{
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    QList<QVariantList> suDisco, inArchivio;
    QStringList ripristinati, non;
    for (int i = 1; i <= 40; ++i) {
        const QString n = QString("SOFTWARE_KIT_%1").arg(i, 2, 10, QLatin1Char('0'));
        suDisco << QVariantList{n, "2.0", "new"};
        if (i % 2) {
            ripristinati << n;
        } else {
            non << n;
            inArchivio << QVariantList{n, "1.0", "old"};
        }
    }
    Aggiungo(disco, "SOFTRIPR.MDB", suDisco);
    for (int i = 0; i < suDisco.size(); ++i)
        ScrivoFile(disco + "/FILES19/" + suDisco[i][0].toString() + ".S19", FileSoftware(100 + i));
    Banco p(inArchivio);
    for (const QString &n : non)
        QCOMPARE(::chmod(QFile::encodeName(p.file(n)).constData(), 0444), 0);
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QVERIFY(Banco::clicco(s->LSoftware(), ripristinati.first()));
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi.size(), non.size());
    }
    QLabel *l = s->Segnalazione1();
    QCOMPARE(l->text(), p.fineRipristino(ripristinati, non));
    QVERIFY(l->text().startsWith(p.testo("RipriDiscoSW", "NON_RIPRISTINATI").section("XXX", 0, 0)));

    auto *banda = s->findChild<QScrollArea *>("AreaSegnalazione1");
    QVERIFY(banda);
    QScrollBar *v = banda->verticalScrollBar();
    const int riga = l->fontMetrics().lineSpacing();
    // Whole lines, clear of the buttons, the text taller than the band and
    // shown from its first line.
    QCOMPARE(banda->viewport()->height() % riga, 0);
    QVERIFY(banda->geometry().bottom() < s->Esci()->y() && banda->geometry().bottom() < s->Azione()->y());
    QTRY_VERIFY2(v->maximum() >= banda->height(), qPrintable(QString::number(v->maximum())));
    QCOMPARE(v->value(), 0);
    QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_esito_lungo"));

    // Tab reaches the band.
    for (int i = 0; i < 20 && !banda->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(banda->hasFocus());
    QTest::keyClick(banda, Qt::Key_Down);
    QCOMPARE(v->value(), riga);
    QTest::keyClick(banda, Qt::Key_Up);
    QCOMPARE(v->value(), 0);
    // Page Down a bandful at a time, to the end, every line once in view.
    for (int prima = -1; v->value() != prima;) {
        prima = v->value();
        QTest::keyClick(banda, Qt::Key_PageDown);
        QCOMPARE(v->value() % riga, 0);
        QVERIFY(v->value() - prima <= banda->height());
    }
    QCOMPARE(v->value(), v->maximum());
    QVERIFY(SalvoIstantanea(s->window(), "RipriDiscoSW_esito_lungo_fine"));
    QTest::keyClick(banda, Qt::Key_Home);
    QCOMPARE(v->value(), 0);
    QTest::keyClick(banda, Qt::Key_End);
    QCOMPARE(v->value(), v->maximum());

    // A new text shows from its first line; one that fits gives the focus on.
    const QString lungo = l->text();
    l->setText(lungo + '\n' + lungo);
    QTRY_COMPARE(v->value(), 0);
    QVERIFY(banda->hasFocus());
    l->setText("short");
    QTRY_VERIFY(!banda->hasFocus());
    QVERIFY(s->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(banda->focusPolicy(), Qt::NoFocus);
    // The screen's keys reach it from the band.
    l->setText(lungo);
    QTRY_VERIFY(banda->focusPolicy() != Qt::NoFocus);
    for (int i = 0; i < 20 && !banda->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(banda->hasFocus());
    QTest::keyClick(banda, Qt::Key_Escape);
    QTRY_VERIFY(!p.b.app.schermate.caricata("RipriDiscoSW"));
}

namespace {

// A restore's note as the program writes it, with its mark beside the
// archive of `programma`: each software {name, file, record before ("" for
// none), record after}, a record as "version|note".
QByteArray NotaRipristino(const QString &programma, const QList<QStringList> &software)
{
    const QString marca = "Marca0123456789x";
    ScrivoFile(programma + "/SOFTWARE/.RIPRISTINO-" + marca, {});
    const auto record = [](const QString &nome, const QString &r) -> QJsonValue {
        if (r.isEmpty())
            return QJsonValue();
        return QJsonObject{{"nome", nome}, {"versione", r.section('|', 0, 0)}, {"note", r.section('|', 1)}};
    };
    QJsonArray lista;
    for (const QStringList &s : software)
        lista << QJsonObject{{"nome", s[0]}, {"file", s[1]}, {"prima", record(s[0], s[2])}, {"dopo", record(s[0], s[3])}};
    const QJsonObject nota{{"atto", "ripristino"}, {"marca", marca}, {"software", lista}};
    return QJsonDocument(nota).toJson(QJsonDocument::Compact);
}

// FILES19's entries but the lock file.
QMap<QString, QByteArray> SenzaBlocco(QMap<QString, QByteArray> f)
{
    f.remove(".RIPRISTINO.lock");
    return f;
}

} // namespace

void TstDiscoSW::ripristinoUccisoAOgniPasso_data()
{
    QTest::addColumn<QString>("prima"); // who starts first on the killed copy
    QTest::newRow("its own start") << "";
    QTest::newRow("a copy sharing FILES19, then its own") << "SOFTWARE/FILES19";
    QTest::newRow("a copy sharing SOFTWARE") << "SOFTWARE";
}

// A restore through the screen (two questions answered Yes), the program
// killed at every step that changes a file of the program folder (a copy of
// the folder as it stood then). Each copy is started: each software has its
// old file and record or its new ones, and the act is whole or undone,
// also for E, whose record the disk does not change. Another copy of the
// program whose FILES19 is the same folder (an archive of its own) leaves
// the act alone: its note and its new files stay for the copy that was
// killed; one that shares SOFTWARE (the archive too) finishes or undoes it.
void TstDiscoSW::ripristinoUccisoAOgniPasso()
{
    QFETCH(QString, prima);
    QTemporaryDir supporto, altrove;
    const QString disco = supporto.filePath("DISK");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"A", "2.0", "new a"}, {"B", "2.0", "new b"}, {"E", "5.0", "same"}});
    for (const char *n : {"A", "B", "E"})
        ScrivoFile(disco + "/FILES19/" + n + ".S19", FileSoftware(n[0]));
    Banco p({{"A", "1.0", "old a"}, {"E", "5.0", "same"}});
    const QByteArray a = Leggo(p.file("A")), e = Leggo(p.file("E"));
    const QMap<QString, QPair<QString, QByteArray>> vecchio{
        {"A", {"A|1.0|old a", a}}, {"B", {QString(), "<missing>"}}, {"E", {"E|5.0|same", e}}};
    const QMap<QString, QPair<QString, QByteArray>> nuovo{{"A", {"A|2.0|new a", FileSoftware('A')}},
                                                           {"B", {"B|2.0|new b", FileSoftware('B')}},
                                                           {"E", {"E|5.0|same", FileSoftware('E')}}};
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QVERIFY(Banco::clicco(s->LSoftware(), "A"));
    QStringList copie;
    // The copies live as long as it does.
    Arresti arresti(p.b.cartella.percorso());
    {
        RisponditoreBox box(0);
        QTest::keyClick(s->window()->windowHandle(), Qt::Key_F2);
        QTRY_VERIFY(s->isEnabled());
        QCOMPARE(box.testi.size(), 2);
        arresti.fine();
        copie = arresti.copie();
    }
    QCOMPARE(s->Segnalazione1()->text(), p.testo("RipriDiscoSW", "SEGNALAZIONE1.3"));
    // An act that changes the archive's software: the disk copied into TEMP,
    // three new files, the note, the commit, three renames, the note gone.
    QVERIFY2(copie.size() >= 10, qPrintable(QString::number(copie.size())));
    QSet<QString> visti;
    int conNota = 0;
    for (int i = 0; i < copie.size(); ++i) {
        const QString &copia = copie[i];
        const QString dove = QString("killed before step %1").arg(i + 1);
        const QString files19 = copia + "/SOFTWARE/FILES19";
        const bool nota = QFileInfo::exists(files19 + "/.RIPRISTINO");
        conNota += nota;
        if (!prima.isEmpty()) {
            // The other program folder: its own archive, or this one's.
            const QString altro = altrove.filePath(QString::number(i));
            QVERIFY(QDir().mkpath(altro + "/" + QFileInfo(prima).path()));
            QVERIFY(QFile::link(copia + "/" + prima, altro + "/" + prima));
            if (prima == "SOFTWARE/FILES19")
                Aggiungo(altro + "/SOFTWARE", "SOFTWARE.MDB", {{"A", "1.0", "old a"}});
            const QMap<QString, QByteArray> fermo = SenzaBlocco(AvvioInAttesa::Stato({files19}));
            QVERIFY2(AvvioSu(altro), qPrintable(dove));
            if (nota && prima == "SOFTWARE/FILES19")
                QVERIFY2(SenzaBlocco(AvvioInAttesa::Stato({files19})) == fermo, qPrintable(dove));
        }
        QVERIFY2(AvvioSu(copia), qPrintable(dove));
        QMap<QString, QString> record;
        for (const QString &r : Record(copia + "/SOFTWARE/SOFTWARE.MDB"))
            record[r.section('|', 0, 0)] = r;
        QSet<bool> stati;
        for (const QString &n : {QString("A"), QString("B"), QString("E")}) {
            const QPair<QString, QByteArray> ora{record.value(n), Leggo(files19 + '/' + n + ".S19")};
            QVERIFY2(ora == vecchio[n] || ora == nuovo[n], qPrintable(dove + ": " + n + " " + ora.first));
            stati << (ora == nuovo[n]);
            visti << n + (ora == nuovo[n] ? " new" : " old");
        }
        QVERIFY2(stati.size() == 1, qPrintable(dove + ": not one act"));
        const QStringList resti =
            QDir(files19).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QVERIFY2(resti.isEmpty(), qPrintable(dove + ": " + resti.join(", ")));
        const QStringList marche = QDir(copia + "/SOFTWARE").entryList({".RIPRISTINO*"}, QDir::AllEntries | QDir::Hidden);
        QVERIFY2(marche.isEmpty(), qPrintable(dove + ": " + marche.join(", ")));
    }
    QCOMPARE(visti, (QSet<QString>{"A old", "A new", "B old", "B new", "E old", "E new"}));
    // The note stood from before the commit until after the last rename.
    QVERIFY2(conNota >= 5, qPrintable(QString::number(conNota)));
    Cammino::ImpostoRadice(p.b.cartella.percorso());
}

void TstDiscoSW::notaInutilizzabile_data()
{
    QTest::addColumn<QByteArray>("nota");
    QTest::addColumn<QString>("motivo"); // its key in [MOTIVI]
    const QByteArray intera = R"({"atto":"ripristino","marca":"Marca0123456789x","software":[)"
                              R"({"nome":"A","file":"A.S19","prima":null,"dopo":{"nome":"A","versione":"2","note":null}}]})";
    QTest::newRow("cut short") << intera.left(intera.size() / 2) << "NOTA_ESTRANEA";
    QTest::newRow("not a note") << QByteArray("the technician's notes") << "NOTA_ESTRANEA";
    QTest::newRow("a file of another software")
        << QByteArray(intera).replace(R"("file":"A.S19")", R"("file":"B.S19")") << "NOTA_ESTRANEA";
    QTest::newRow("a software named twice")
        << QByteArray(intera).replace(R"(]})", R"(,{"nome":"a","file":"a.S19","prima":null,"dopo":{"nome":"a","versione":null,"note":null}}]})")
        << "NOTA_ESTRANEA";
    QTest::newRow("an earlier version's, damaged") << QByteArray(R"({"nome":"A","file":"yes"})") << "NOTA_ESTRANEA";
    // Whole, but its mark is beside no archive of this program folder's.
    QTest::newRow("another archive's") << intera << "NOTA_ALTRO_ARCHIVIO";
}

// A note at .RIPRISTINO that the start cannot use (or another archive's: a
// program folder sharing FILES19 with this one): nothing it may name is
// touched (the new file waiting beside A, an old file set aside beside B,
// A's file), and the note and those files are named in one line; a restore
// meanwhile restores nothing and says why.
void TstDiscoSW::notaInutilizzabile()
{
    QFETCH(QByteArray, nota);
    QFETCH(QString, motivo);
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"C", "1.0", "c"}});
    ScrivoFile(disco + "/FILES19/C.S19", FileSoftware('C'));
    Banco p({{"A", "1.0", "old a"}});
    const QString files19 = p.b.cartella.file("SOFTWARE/FILES19");
    ScrivoFile(files19 + "/.A.S19.NUOVO", FileSoftware('A'));
    ScrivoFile(files19 + "/.B.S19.VECCHIO", FileSoftware('B'));
    ScrivoFile(files19 + "/.RIPRISTINO", nota);
    const QMap<QString, QByteArray> fermo = Fotografia(files19);
    const QStringList archivio = p.archivio();
    for (int volta = 0; volta < 2; ++volta) {
        QStringList rifiutati;
        QVERIFY(!AllineoArchivioSoftware(p.b.cartella.percorso(), &rifiutati));
        QCOMPARE(SenzaBlocco(Fotografia(files19)), fermo);
        QCOMPARE(p.archivio(), archivio);
        const QStringList righe = rifiutati.filter(".RIPRISTINO");
        QCOMPARE(righe.size(), 1);
        const QString testo = p.testo("MOTIVI", motivo.toLatin1().constData()).arg(files19 + "/.RIPRISTINO");
        QVERIFY2(righe.first().startsWith(testo + ' '), qPrintable(righe.first()));
        for (const char *n : {"/.A.S19.NUOVO", "/.B.S19.VECCHIO"}) {
            QVERIFY2(righe.first().contains(files19 + n), qPrintable(righe.first()));
            QCOMPARE(rifiutati.filter(n).size(), 1);
        }
    }
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QVERIFY(Banco::clicco(s->LSoftware(), "C"));
    QTest::keyClick(s->window()->windowHandle(), Qt::Key_F2);
    QTRY_VERIFY(s->isEnabled());
    const QString testo = s->Segnalazione1()->text();
    QVERIFY2(testo.startsWith(p.fineRipristino({}, QStringList{"C"}) + '\n'), qPrintable(testo));
    // Named from the program folder, as every refusal of the screen.
    QVERIFY2(testo.contains("\nSOFTWARE/FILES19/.RIPRISTINO ") && testo.contains(" SOFTWARE/FILES19/.A.S19.NUOVO")
                 && !testo.contains(p.b.cartella.percorso()),
             qPrintable(testo));
    QVERIFY(SalvoIstantanea(s->window(), QString("RipriDiscoSW-nota-inutilizzabile-%1").arg(QTest::currentDataTag()).replace(' ', '_')));
    QCOMPARE(SenzaBlocco(Fotografia(files19)), fermo);
    QCOMPARE(p.archivio(), archivio);
}

void TstDiscoSW::appoggioNonFile_data()
{
    QTest::addColumn<QString>("cosa"); // at A's scratch name
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to a file") << "link";
}

// A restore killed past its commit, A's new file gone and something else
// at its scratch name: the start never puts that entry in A's place. B gets
// its new file, but the act cannot end: A keeps its file, the entry, the
// note and the mark stay, and the entry is named. Once the technician has
// taken the entry away, a start ends the act (A's new content is gone: A
// keeps its old file).
void TstDiscoSW::appoggioNonFile()
{
    QFETCH(QString, cosa);
    QTemporaryDir fuori;
    Banco p({{"A", "2.0", "new a"}, {"B", "2.0", "new b"}});
    const QString programma = p.b.cartella.percorso(), files19 = p.b.cartella.file("SOFTWARE/FILES19");
    const QByteArray a = Leggo(p.file("A"));
    const QString appoggio = files19 + "/.A.S19.NUOVO";
    ScrivoFile(files19 + "/.B.S19.NUOVO", FileSoftware('B'));
    ScrivoFile(files19 + "/.RIPRISTINO", NotaRipristino(programma, {{"A", "A.S19", "1.0|old a", "2.0|new a"},
                                                                    {"B", "B.S19", "1.0|old b", "2.0|new b"}}));
    if (cosa == "folder") {
        QVERIFY(QDir().mkpath(appoggio));
    } else if (cosa == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(appoggio).constData(), 0644), 0);
    } else {
        ScrivoFile(fuori.filePath("A.S19"), FileSoftware('A'));
        QVERIFY(QFile::link(fuori.filePath("A.S19"), appoggio));
    }
    const QStringList marca = QDir(p.b.cartella.file("SOFTWARE")).entryList({".RIPRISTINO*"}, QDir::AllEntries | QDir::Hidden);
    QCOMPARE(marca.size(), 1);
    QStringList rifiutati;
    QVERIFY(!AllineoArchivioSoftware(programma, &rifiutati));
    QCOMPARE(Leggo(p.file("A")), a);
    QVERIFY(QFileInfo(p.file("A")).isFile() && !QFileInfo(p.file("A")).isSymLink());
    QCOMPARE(Leggo(p.file("B")), FileSoftware('B'));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(appoggio).constData(), &st), 0);
    QCOMPARE(S_ISDIR(st.st_mode), cosa == "folder");
    QCOMPARE(S_ISFIFO(st.st_mode), cosa == "pipe");
    QCOMPARE(S_ISLNK(st.st_mode), cosa == "link");
    QCOMPARE(Leggo(fuori.filePath("A.S19")), cosa == "link" ? FileSoftware('A') : QByteArray("<missing>"));
    // The entry first, with why it is not put in place; then the note kept with it.
    const QString perche = cosa == "link" ? p.testo("MOTIVI", "COLLEGAMENTO_NON_SCRITTO").arg(appoggio)
                                          : p.testo("MOTIVI", "NON_FILE").arg(appoggio);
    QCOMPARE(rifiutati.value(0), perche);
    QVERIFY2(rifiutati.value(1).startsWith(p.testo("MOTIVI", "NOTA_NON_FINITA").arg(files19 + "/.RIPRISTINO")),
             qPrintable(rifiutati.join('\n')));
    QVERIFY(QFileInfo::exists(files19 + "/.RIPRISTINO"));
    QCOMPARE(QDir(p.b.cartella.file("SOFTWARE")).entryList({".RIPRISTINO*"}, QDir::AllEntries | QDir::Hidden), marca);
    QCOMPARE(p.archivio(), (QStringList{"A|2.0|new a", "B|2.0|new b"}));

    if (cosa == "folder")
        QVERIFY(QDir(appoggio).removeRecursively());
    else
        QVERIFY(QFile::remove(appoggio));
    QVERIFY(AllineoArchivioSoftware(programma));
    QCOMPARE(Leggo(p.file("A")), a);
    QCOMPARE(Leggo(p.file("B")), FileSoftware('B'));
    QVERIFY(!QFileInfo::exists(files19 + "/.RIPRISTINO"));
    QCOMPARE(QDir(p.b.cartella.file("SOFTWARE")).entryList({".RIPRISTINO*"}, QDir::AllEntries | QDir::Hidden), QStringList{});
}

// The program told to end (its boxes closed) while the second question is
// open: the restore restores nothing, not even the software whose question
// was answered Yes nor the one the archive lacked.
void TstDiscoSW::domandaSenzaRisposta()
{
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");
    Aggiungo(disco, "SOFTRIPR.MDB", {{"A", "2.0", "new a"}, {"B", "2.0", "new b"}, {"N", "1.0", "new"}});
    for (const char *n : {"A", "B", "N"})
        ScrivoFile(disco + "/FILES19/" + n + ".S19", FileSoftware(n[0]));
    Banco p({{"A", "1.0", "old a"}, {"B", "1.0", "old b"}});
    const QString files19 = p.b.cartella.file("SOFTWARE/FILES19");
    const QMap<QString, QByteArray> fermo = Fotografia(files19);
    const QStringList archivio = p.archivio();
    auto *s = p.apro<RipriDiscoSW>(4, 2);
    QVERIFY(s);
    QVERIFY(s->Scelta()->ImpostoPercorso(disco));
    QVERIFY(Banco::clicco(s->LSoftware(), "A"));
    {
        int viste = 0;
        RisponditoreBox box(-1, [&](MsgBox1 *b) {
            if (++viste == 1)
                b->Tasti().value(0)->click();
            else
                ScaricoMessaggi(p.b.app);
        });
        QTest::keyClick(s->window()->windowHandle(), Qt::Key_F2);
        QTRY_VERIFY(s->isEnabled());
        QCOMPARE(viste, 2);
    }
    QCOMPARE(s->Segnalazione1()->text(), p.fineRipristino({}, QStringList{"A", "B", "N"}));
    QCOMPARE(SenzaBlocco(Fotografia(files19)), fermo);
    QCOMPARE(p.archivio(), archivio);
    QVERIFY(p.tempAssente());
}

QTEST_MAIN(TstDiscoSW)
namespace {
// Every file below `cartella`, by its path there, with its bytes.
QMap<QString, QByteArray> FileSotto(const QString &cartella)
{
    QMap<QString, QByteArray> file;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        file.insert(QDir(cartella).relativeFilePath(f), Leggo(f));
    }
    return file;
}
} // namespace

// The disk copied into TEMP with each file call failing in turn (an I/O
// error): the copy fails and says why, or, where the call did not matter,
// copies everything; a folder or a file it could not look at is never
// taken for one that is not there.
void TstDiscoSW::copiaInTempGuasta()
{
    QTemporaryDir supporto;
    const QString d = supporto.filePath("DISK");
    Aggiungo(d, "SOFTRIPR.MDB", {{"BIG", "2.0", "new"}, {"SMALL", "1.1", "small"}});
    ScrivoFile(d + "/FILES19/BIG.S19", FileSoftware(3));
    ScrivoFile(d + "/FILES19/SMALL.S19", FileSoftware(4, 0x100));
    const QString temp = supporto.filePath("TEMP");
    QVERIFY(CopioDiscoInTemp(d, temp));
    const QMap<QString, QByteArray> intera = FileSotto(temp);
    QCOMPARE(intera.keys(), (QStringList{"FILES19/BIG.S19", "FILES19/SMALL.S19", "SOFTRIPR.MDB"}));
    int fallite = 0;
    for (qint64 n = 1;; ++n) {
        Cammino::Esito motivo;
        bool fatta = false, raggiunto = false;
        {
            Guasti g(n, EIO);
            fatta = CopioDiscoInTemp(d, temp, &motivo);
            raggiunto = g.raggiunto();
        }
        const QString riga = QStringLiteral("call %1").arg(n);
        if (fatta) {
            QCOMPARE(FileSotto(temp), intera);
            QVERIFY2(motivo.ok(), qPrintable(riga));
        } else {
            ++fallite;
            QVERIFY2(raggiunto, qPrintable(riga));
            QCOMPARE(motivo.rifiuto, Cammino::Rifiuto::Sistema);
            QCOMPARE(motivo.codice, EIO);
            QVERIFY2(!motivo.voce.isEmpty(), qPrintable(riga));
        }
        if (!raggiunto)
            break;
    }
    QVERIFY(fallite > 5);
}

#include "tst_discosw.moc"
