// The recording data sheet driven as the technician drives it: the catalogue
// list filtered while typing, saving a sheet (record, folders, settings key,
// old recording file), reopening it, and the names that cannot become folders.

#include "../shell/ProvaShell.h"
#include "Arresti.h"
#include "AvvioInAttesa.h"
#include "CartellaProva.h"
#include "Istantanea.h"
#include "TestiTagliati.h"
#include "app/Avvio.h"
#include "archives/ArchiviProgramma.h"
#include "livedata/Memorf.h"
#include "livedata/Registrazione.h"
#include "livedata/RegistroLive.h"
#include "platform/Cammino.h"
#include "platform/PrivateProfile.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <sys/stat.h>

namespace {

struct Scheda {
    QString marca, modello, file, note;
};

class ProvaMemorf : public ProvaShell {
public:
    explicit ProvaMemorf(const QByteArray &ini = IniSenzaPorta()) : ProvaShell(ini)
    {
        QDir().mkpath(dati());
        RegistroSchermateLive(app);
        RegistroFinte(app, {"Strumenti"});
        app.schermate.apri("Strumenti")->setEnabled(false);
    }

    QString dati() const { return dir.percorso() + "/DATI"; }

    void catalogo(const QList<Scheda> &schede) const
    {
        Archivio db;
        QVERIFY2(AproArchivioDati(dati(), "ARCHDATI.MDB", db), qPrintable(db.errore()));
        Tabella t = db.tabella(SchemaDati());
        for (const Scheda &s : schede)
            QVERIFY(t.Nuovo() && t.Imposta("MARCA", s.marca) && t.Imposta("MODELLO", s.modello)
                    && t.Imposta("FILE", s.file) && t.Imposta("NOTE", s.note) && t.Aggiorna());
    }

    // The catalogue's records as "MARCA/MODELLO/FILE/NOTE" (notes trimmed), in index order.
    QStringList record() const
    {
        Archivio db;
        if (!db.apri(dati() + "/ARCHDATI.MDB", {&SchemaDati()}, ModoApertura::SolaLettura))
            return {"<" + db.errore() + ">"};
        Tabella t = db.tabella(SchemaDati());
        t.Indice("PER_FILE");
        QStringList r;
        for (bool ok = t.Primo(); ok; ok = t.Successivo())
            r << QStringList{t.Testo("MARCA"), t.Testo("MODELLO"), t.Testo("FILE"), t.Testo("NOTE").trimmed()}.join('/');
        return r;
    }

    Memorf *apri()
    {
        auto *m = qobject_cast<Memorf *>(app.schermate.apri("Memorf"));
        if (m)
            (void)QTest::qWaitForWindowExposed(m);
        return m;
    }

    // The listed entries as "BRAND/Model".
    static QStringList elenco(Memorf *m)
    {
        QStringList r;
        for (int i = 0; i < m->ElencoEsi()->count(); ++i) {
            const QString v = m->ElencoEsi()->item(i)->text();
            r << v.left(50).trimmed() + "/" + v.mid(50).trimmed();
        }
        return r;
    }

    static void scrivi(Memorf *m, int box, const QString &testo)
    {
        m->Inf_Scheda(box)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(m->Inf_Scheda(box), testo);
    }

    // Brand, model and file name typed (b, m, f unless given), then F2.
    static void salvo(Memorf *m, const QStringList &nomi = {"b", "m", "f"})
    {
        for (int i = 0; i < 3; ++i)
            scrivi(m, i, nomi[i]);
        ProvaShell::tasto(m, Qt::Key_F2);
    }

    // All four boxes typed, then F2 with every box answered Yes: the boxes' texts.
    static QStringList salvoScheda(Memorf *m, const QStringList &testi)
    {
        for (int i = 0; i < 4; ++i)
            scrivi(m, i, testi[i]);
        RisponditoreBox si(0);
        ProvaShell::tasto(m, Qt::Key_F2);
        return si.testi;
    }

    static void incolla(Memorf *m, int box, const QString &testo)
    {
        m->Inf_Scheda(box)->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(testo);
        QTest::keyClick(m->Inf_Scheda(box), Qt::Key_V, Qt::ControlModifier);
    }
};

const QList<Scheda> &Catalogo()
{
    static const QList<Scheda> s{
        {"Fiat", "Punto", "P1", "first"}, {"fiat", "Panda", "P2", ""},    {"FIAT", "Uno", "U1", ""},
        {"Ford", "Fiesta", "F1", ""},     {"Opel", "Astra", "A1", ""},    {"Opel", "Corsa", "C1", ""},
        {"Alfa", "147", "A7", ""},
    };
    return s;
}

} // namespace

class TestMemorf : public QObject {
    Q_OBJECT
private slots:
    void filtro_data()
    {
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QStringList>("atteso");
        QTest::newRow("nothing typed: every sheet")
            << "" << "" << QStringList{"ALFA/147", "FIAT/Panda", "FIAT/Punto", "FIAT/Uno", "FORD/Fiesta", "OPEL/Astra", "OPEL/Corsa"};
        QTest::newRow("two letters of a brand") << "fi" << "" << QStringList{"FIAT/Panda", "FIAT/Punto", "FIAT/Uno"};
        QTest::newRow("one letter") << "F" << "" << QStringList{"FIAT/Panda", "FIAT/Punto", "FIAT/Uno", "FORD/Fiesta"};
        QTest::newRow("brand and model") << "fiat" << "p" << QStringList{"FIAT/Panda", "FIAT/Punto"};
        QTest::newRow("model in other case") << "FIAT" << "PU" << QStringList{"FIAT/Punto"};
        QTest::newRow("model alone: from the start") << "" << "1" << QStringList{"ALFA/147"};
        QTest::newRow("model alone: stops at once") << "" << "p" << QStringList{};
        QTest::newRow("no such brand") << "x" << "" << QStringList{};
    }
    void filtro()
    {
        QFETCH(QString, marca);
        QFETCH(QString, modello);
        QFETCH(QStringList, atteso);
        ProvaMemorf p;
        p.catalogo(Catalogo());
        Memorf *m = p.apri();
        QVERIFY(m);
        QCOMPARE(m->ElencoEsi()->count(), Catalogo().size());
        ProvaMemorf::scrivi(m, 0, marca);
        ProvaMemorf::scrivi(m, 1, modello);
        QCOMPARE(ProvaMemorf::elenco(m), atteso);
        QCOMPARE(m->NomeEsi().size(), atteso.size());
        for (int i = 0; i < m->ElencoEsi()->count(); ++i)
            QCOMPARE(m->ElencoEsi()->item(i)->text().size(), 100);
        // The file and note boxes never filter.
        ProvaMemorf::scrivi(m, 2, "zz");
        ProvaMemorf::scrivi(m, 3, "zz");
        QCOMPARE(ProvaMemorf::elenco(m), atteso);
    }

    void salvaERiapri()
    {
        ProvaMemorf p;
        QDir().mkpath(p.dati() + "/Fiat/Punto");
        p.dir.scrivi("DATI/Fiat/Punto/F9.ACQ", "old recording\r\n");
        Memorf *m = p.apri();
        QVERIFY(m);
        QCOMPARE(m->ElencoEsi()->count(), 0);
        ProvaMemorf::scrivi(m, 0, "fiat");
        QTest::keyClick(m->Inf_Scheda(0), Qt::Key_Return);
        QVERIFY(m->Inf_Scheda(1)->hasFocus());
        QCOMPARE(m->Inf_Scheda(0)->text(), "fiat" + QString(46, ' '));
        QVERIFY(m->Scheda()->title().contains("- fiat"));
        QTest::keyClicks(m->Inf_Scheda(1), "punto");
        ProvaMemorf::scrivi(m, 2, "f9");
        ProvaMemorf::scrivi(m, 3, "ten chars!");
        ProvaShell::tasto(m, Qt::Key_F2);

        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QVERIFY(p.app.schermate.trova("Strumenti")->isEnabled());
        QCOMPARE(p.record(), QStringList{"fiat/punto/f9/ten chars!"});
        // The folder that exists in another letter case is used, the old file is gone.
        const QString registro = p.dati() + "/Fiat/Punto/F9.ACQ";
        QVERIFY(!QFileInfo::exists(registro));
        QCOMPARE(p.app.registrazione.FileRegistrazione, registro);
        // Kept relative to the program folder; it reads back as the whole path.
        QCOMPARE(PrivateProfile::getString(p.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", "-"),
                 QByteArray("DATI/Fiat/Punto/F9.ACQ"));
        QCOMPARE(LeggoFileRegistrazione(p.app), registro);
        {
            Archivio db;
            QVERIFY(db.apri(p.dati() + "/ARCHDATI.MDB", {&SchemaDati()}, ModoApertura::SolaLettura));
            Tabella t = db.tabella(SchemaDati());
            QVERIFY(t.Primo());
            QCOMPARE(t.Testo("NOTE"), "ten chars!" + QString(290, ' '));
        }

        // Opened again: the sheet is listed and fills the boxes when clicked.
        m = p.apri();
        QVERIFY(m);
        QCOMPARE(ProvaMemorf::elenco(m), QStringList{"FIAT/punto"});
        QCOMPARE(m->NomeEsi(), QStringList{"f9"});
        QListWidget *l = m->ElencoEsi();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
        QCOMPARE(m->Inf_Scheda(0)->text(), "fiat");
        QCOMPARE(m->Inf_Scheda(1)->text(), "punto");
        QCOMPARE(m->Inf_Scheda(2)->text(), "f9");
        QCOMPARE(m->Inf_Scheda(3)->text(), "ten chars!" + QString(290, ' '));
        QCOMPARE(m->Scheda()->title(), " " + p.testo("Memorf", "SCHEDA") + " - fiat punto ");
        QCOMPARE(ProvaMemorf::elenco(m), QStringList{"FIAT/punto"});
        ProvaShell::tasto(m, Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
    }

    void sovrascrittura_data()
    {
        QTest::addColumn<int>("risposta"); // button index: 0 Yes, 1 No
        QTest::newRow("no") << 1;
        QTest::newRow("yes") << 0;
    }
    void sovrascrittura()
    {
        QFETCH(int, risposta);
        ProvaMemorf p;
        p.catalogo({{"Fiat", "Punto", "P1", "old"}});
        QDir().mkpath(p.dati() + "/Fiat/Punto");
        p.dir.scrivi("DATI/Fiat/Punto/P1.ACQ", "old recording\r\n");
        Memorf *m = p.apri();
        QVERIFY(m);
        ProvaMemorf::scrivi(m, 0, "FIAT");
        ProvaMemorf::scrivi(m, 1, "punto");
        ProvaMemorf::scrivi(m, 2, "p1");
        ProvaMemorf::scrivi(m, 3, "new");
        RisponditoreBox box(risposta);
        QTest::mouseClick(m->Memorizza(), Qt::LeftButton);
        QCOMPARE(box.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")});
        if (risposta == 1) {
            QVERIFY(p.app.schermate.caricata("Memorf"));
            QTRY_VERIFY2(m->Inf_Scheda(2)->hasFocus(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("none")));
            QVERIFY(QFileInfo::exists(p.dati() + "/Fiat/Punto/P1.ACQ"));
            QVERIFY(p.app.registrazione.FileRegistrazione.isEmpty());
            ProvaShell::tasto(m, Qt::Key_Escape);
            QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
            QCOMPARE(p.record(), QStringList{"Fiat/Punto/P1/old"});
            return;
        }
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QCOMPARE(p.record(), QStringList{"FIAT/punto/p1/new"});
        QVERIFY(!QFileInfo::exists(p.dati() + "/Fiat/Punto/P1.ACQ"));
        QCOMPARE(p.app.registrazione.FileRegistrazione, p.dati() + "/Fiat/Punto/P1.ACQ");
    }

    void vuoti_data()
    {
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<int>("fuoco");
        QTest::newRow("brand") << QStringList{"  ", "m", "f"} << 0;
        QTest::newRow("model") << QStringList{"b", "", "f"} << 1;
        QTest::newRow("file") << QStringList{"b", "m", " "} << 2;
    }
    void vuoti()
    {
        QFETCH(QStringList, testi);
        QFETCH(int, fuoco);
        ProvaMemorf p;
        Memorf *m = p.apri();
        for (int i = 0; i < 3; ++i)
            ProvaMemorf::scrivi(m, i, testi[i]);
        m->Memorizza_Click();
        QVERIFY(m->Inf_Scheda(fuoco)->hasFocus());
        QVERIFY(p.app.schermate.caricata("Memorf"));
        m->Esci_Click();
        QCOMPARE(p.record(), QStringList{});
    }

    // A sheet whose brand or model folder is a link to another sheet's
    // folder (DATI/Fiat/Punto -> ../Opel/Astra, DATI/Vauxhall -> Opel), or
    // to a folder outside DATI, is refused naming the link before anything
    // is asked or changed: the other sheet's recording keeps its bytes, its
    // record stays, nothing is made where the link leads, and the next
    // recording is not sent through the link (the settings keep no such
    // file).
    void cartellaCollegata_data()
    {
        QTest::addColumn<QString>("collegamento"); // below DATI
        QTest::addColumn<QString>("bersaglio");
        QTest::addColumn<QStringList>("nomi");     // brand, model, file typed
        QTest::newRow("a model folder") << "Fiat/Punto" << "../Opel/Astra" << QStringList{"Fiat", "Punto", "R1"};
        QTest::newRow("a brand folder") << "Vauxhall" << "Opel" << QStringList{"Vauxhall", "Astra", "R1"};
        QTest::newRow("a model folder out of DATI") << "Fiat/Punto" << "<OUT>" << QStringList{"Fiat", "Punto", "R1"};
        QTest::newRow("a brand folder out of DATI, typed in capitals")
            << "fuori" << "<OUT>" << QStringList{"FUORI", "m", "f"};
    }
    void cartellaCollegata()
    {
        QFETCH(QString, collegamento);
        QFETCH(QString, bersaglio);
        QFETCH(QStringList, nomi);
        ProvaMemorf p;
        QTemporaryDir fuori;
        bersaglio.replace("<OUT>", fuori.path());
        p.catalogo({{"Opel", "Astra", "R1", "opel"}});
        QVERIFY(QDir().mkpath(p.dati() + "/Opel/Astra") && QDir().mkpath(p.dati() + "/Fiat"));
        p.dir.scrivi("DATI/Opel/Astra/R1.ACQ", "opel recording\r\n");
        QVERIFY(QFile::link(bersaglio, p.dati() + "/" + collegamento));
        Memorf *m = p.apri();
        QVERIFY(m);
        QCOMPARE(ProvaMemorf::salvoScheda(m, nomi + QStringList{"fiat"}), QStringList{});
        QVERIFY(p.app.schermate.caricata("Memorf"));
        QCOMPARE(m->Segnalazione()->text(), p.testo("Memorf", "SEGNALAZIONE.11") + "\n" + p.dati() + "/"
                                                + collegamento + " is a link: it is not followed");
        QCOMPARE(p.dir.leggi("DATI/Opel/Astra/R1.ACQ"), QByteArray("opel recording\r\n"));
        QCOMPARE(QDir(fuori.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        QVERIFY(p.app.registrazione.FileRegistrazione.isEmpty());
        QCOMPARE(PrivateProfile::getString(p.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", "-"), "-");
        VERIFICO_SENZA_GUASTI(TestiTagliati(m->Segnalazione()));
        if (collegamento == "Vauxhall")
            QVERIFY(SalvoIstantanea(p.finestra, "Memorf-folder-link"));
        ProvaShell::tasto(m, Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QCOMPARE(p.record(), QStringList{"Opel/Astra/R1/opel"});
    }

    // A link standing at the recording file's name (to another sheet's
    // recording, to a file outside DATI, or leading nowhere) is the
    // technician's: the sheet is refused naming it, before anything is asked
    // or changed, and the link stays with what it leads to; the record and
    // the settings are as they were.
    void collegamentoAlRegistro_data()
    {
        QTest::addColumn<QString>("bersaglio"); // of DATI/Fiat/Punto/R1.ACQ
        QTest::addColumn<bool>("cera");         // the sheet is in the catalogue already
        QTest::newRow("another sheet's recording, new sheet") << "../../Opel/Astra/A1.ACQ" << false;
        QTest::newRow("another sheet's recording, sheet saved again") << "../../Opel/Astra/A1.ACQ" << true;
        QTest::newRow("a file outside DATI") << "<OUT>/fuori.ACQ" << false;
        QTest::newRow("nowhere") << "assente.ACQ" << true;
    }
    void collegamentoAlRegistro()
    {
        QFETCH(QString, bersaglio);
        QFETCH(bool, cera);
        ProvaMemorf p;
        QTemporaryDir fuori;
        bersaglio.replace("<OUT>", fuori.path());
        p.catalogo({{"Opel", "Astra", "A1", "opel"}});
        if (cera)
            p.catalogo({{"Fiat", "Punto", "R1", "old note"}});
        QVERIFY(QDir().mkpath(p.dati() + "/Opel/Astra") && QDir().mkpath(p.dati() + "/Fiat/Punto"));
        p.dir.scrivi("DATI/Opel/Astra/A1.ACQ", "opel recording\r\n");
        QFile esterno(fuori.filePath("fuori.ACQ"));
        QVERIFY(esterno.open(QIODevice::WriteOnly) && esterno.write("outside\r\n") == 9);
        esterno.close();
        const QString registro = p.dati() + "/Fiat/Punto/R1.ACQ";
        QVERIFY(QFile::link(bersaglio, registro));
        Memorf *m = p.apri();
        QVERIFY(m);
        QCOMPARE(ProvaMemorf::salvoScheda(m, {"Fiat", "Punto", "R1", "new note"}), QStringList{});
        QVERIFY(p.app.schermate.caricata("Memorf"));
        QCOMPARE(m->Segnalazione()->text(),
                 p.testo("Memorf", "SEGNALAZIONE.7") + "\n" + registro + " is a link: nothing is deleted through it");
        QVERIFY(QFileInfo(registro).isSymLink());
        QCOMPARE(p.dir.leggi("DATI/Opel/Astra/A1.ACQ"), QByteArray("opel recording\r\n"));
        QVERIFY(esterno.open(QIODevice::ReadOnly));
        QCOMPARE(esterno.readAll(), QByteArray("outside\r\n"));
        QVERIFY(p.app.registrazione.FileRegistrazione.isEmpty());
        QCOMPARE(PrivateProfile::getString(p.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", "-"), "-");
        QVERIFY(!QFileInfo::exists(p.dati() + "/.VORNTELLAN-SCHEDA"));
        ProvaShell::tasto(m, Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QStringList attesi{"Opel/Astra/A1/opel"};
        if (cera)
            attesi.prepend("Fiat/Punto/R1/old note");
        QCOMPARE(p.record(), attesi);
    }

    // A link put at the recording's name while the sheet is being saved
    // (once the sheet is stored) is not removed either: the sheet goes back
    // to its old note, the link stays with the recording it leads to, and
    // the message names it.
    void collegamentoDuranteIlSalvataggio()
    {
        ProvaMemorf p;
        p.catalogo({{"Opel", "Astra", "A1", "opel"}, {"Fiat", "Punto", "R1", "old note"}});
        QVERIFY(QDir().mkpath(p.dati() + "/Opel/Astra") && QDir().mkpath(p.dati() + "/Fiat/Punto"));
        p.dir.scrivi("DATI/Opel/Astra/A1.ACQ", "opel recording\r\n");
        const QString registro = p.dati() + "/Fiat/Punto/R1.ACQ";
        Memorf *m = p.apri();
        QVERIFY(m);
        bool messo = false;
        Cammino::ImpostoSpia([&](const QString &voce, bool cambia) {
            if (cambia && voce == registro && !messo)
                messo = QFile::link("../../Opel/Astra/A1.ACQ", registro);
        });
        const QStringList box = ProvaMemorf::salvoScheda(m, {"Fiat", "Punto", "R1", "new note"});
        Cammino::ImpostoSpia({});
        QVERIFY(messo);
        QCOMPARE(box.size(), 1);
        QCOMPARE(m->Segnalazione()->text(),
                 p.testo("Memorf", "SEGNALAZIONE.7") + "\n" + registro + " is a link: nothing is deleted through it");
        QVERIFY(QFileInfo(registro).isSymLink());
        QCOMPARE(p.dir.leggi("DATI/Opel/Astra/A1.ACQ"), QByteArray("opel recording\r\n"));
        QVERIFY(p.app.registrazione.FileRegistrazione.isEmpty());
        QVERIFY(!QFileInfo::exists(p.dati() + "/.VORNTELLAN-SCHEDA"));
        ProvaShell::tasto(m, Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QCOMPARE(p.record(), (QStringList{"Fiat/Punto/R1/old note", "Opel/Astra/A1/opel"}));
    }

    // A refusal taller than the status band (in Italian, a link in the
    // sheet's path named by a long path) shows from its first line, in whole
    // lines above the list; the keys sent to the window reach the band by
    // Tab, and its arrows, Page keys, Home and End scroll it; Esc there
    // leaves the sheet.
    void segnalazioneLungaDaTastiera()
    {
        ProvaMemorf p(IniSenzaPorta() + "[IMPOSTAZIONI]\r\nLingua=ITALIANO\r\n");
        QCOMPARE(p.app.NomeLingua, QString("ITALIANO"));
        const QString marca = "Mercedes-Benz Veicoli Commerciali Italia Divisione";
        const QString modello = "Sprinter 316 CDI Furgone Tetto Alto Passo Lungo XL";
        QVERIFY(QDir().mkpath(p.dati() + "/Opel/Astra") && QDir().mkpath(p.dati() + "/" + marca));
        QVERIFY(QFile::link("../Opel/Astra", p.dati() + "/" + marca + "/" + modello));
        Memorf *m = p.apri();
        QVERIFY(m);
        const auto tasto = [&](int k) {
            QTest::keyClick(p.finestra->windowHandle(), Qt::Key(k));
            QCoreApplication::processEvents();
        };
        const QStringList testi{marca, modello, "R1"};
        for (int i = 0; i < 3; ++i)
            ProvaMemorf::scrivi(m, i, testi[i]);
        {
            RisponditoreBox nessuna(0);
            tasto(Qt::Key_F2);
            QCOMPARE(nessuna.testi, QStringList{});
        }
        QLabel *l = m->Segnalazione();
        QCOMPARE(l->text(), p.testo("Memorf", "SEGNALAZIONE.11") + "\n"
                                + p.testo("MOTIVI", "COLLEGAMENTO_NON_SEGUITO")
                                      .arg(p.dati() + "/" + marca + "/" + modello));
        QScrollArea *banda = m->AreaSegnalazione();
        QScrollBar *v = banda->verticalScrollBar();
        const int riga = l->fontMetrics().lineSpacing();
        QCOMPARE(banda->viewport()->height() % riga, 0);
        QVERIFY(banda->geometry().bottom() < m->ElencoEsi()->geometry().top());
        QTRY_VERIFY2(v->maximum() > 0, "the refusal fits the band: it proves nothing here");
        QCOMPARE(v->value(), 0);
        QVERIFY(SalvoIstantanea(p.finestra, "Memorf-long-refusal"));

        // Tab reaches the band within one round of the sheet's stops, and
        // from the band the next one is the list below it.
        for (int i = 0; i < 8 && !banda->hasFocus(); ++i)
            tasto(Qt::Key_Tab);
        QVERIFY(banda->hasFocus());
        tasto(Qt::Key_Tab);
        QVERIFY2(m->ElencoEsi()->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
        tasto(Qt::Key_Backtab);
        QVERIFY(banda->hasFocus());
        tasto(Qt::Key_Down);
        QCOMPARE(v->value(), riga);
        tasto(Qt::Key_Up);
        QCOMPARE(v->value(), 0);
        tasto(Qt::Key_End);
        QCOMPARE(v->value(), v->maximum());
        QVERIFY(SalvoIstantanea(p.finestra, "Memorf-long-refusal-end"));
        tasto(Qt::Key_Home);
        QCOMPARE(v->value(), 0);
        tasto(Qt::Key_PageDown);
        QVERIFY(v->value() > 0 && v->value() % riga == 0);
        QVERIFY(banda->hasFocus());
        tasto(Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(p.record(), QStringList{});
    }

    // A sheet saved again whose folder is read-only (its owner-write bit
    // off, whoever runs the program): its old recording could not go, so
    // nothing changes, and the message names the folder and the file.
    void cartellaSolaLettura()
    {
        ProvaMemorf p;
        p.catalogo({{"Fiat", "Punto", "R1", "old note"}});
        const QString cartella = p.dati() + "/Fiat/Punto";
        QVERIFY(QDir().mkpath(cartella));
        p.dir.scrivi("DATI/Fiat/Punto/R1.ACQ", "old recording\r\n");
        QCOMPARE(::chmod(QFile::encodeName(cartella).constData(), 0555), 0);
        Memorf *m = p.apri();
        QVERIFY(m);
        QCOMPARE(ProvaMemorf::salvoScheda(m, {"Fiat", "Punto", "R1", "new note"}), QStringList{});
        QCOMPARE(m->Segnalazione()->text(), p.testo("Memorf", "SEGNALAZIONE.7") + "\n" + cartella
                                                + " is read-only: " + cartella + "/R1.ACQ cannot be deleted from it");
        QCOMPARE(::chmod(QFile::encodeName(cartella).constData(), 0755), 0);
        QCOMPARE(p.dir.leggi("DATI/Fiat/Punto/R1.ACQ"), QByteArray("old recording\r\n"));
        ProvaShell::tasto(m, Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QCOMPARE(p.record(), QStringList{"Fiat/Punto/R1/old note"});
    }

    // A sheet saved again over an old one, the program killed at each step
    // of the saving (before each file step and before the sheet is stored;
    // simulated by a copy of the program folder as it stood then) and started
    // again: the sheet has its old note and its old recording, and the next
    // recording goes where it went before; or its new note and no old
    // recording, and the next recording goes to the sheet's file. Nothing of
    // the saving is left. A settings file that cannot be written stays as it
    // was, and the start that finishes the sheet names it.
    void salvataggioInterrotto_data()
    {
        QTest::addColumn<bool>("bloccate"); // the settings file is read-only at the start
        QTest::newRow("settings writable") << false;
        QTest::newRow("settings read-only") << true;
    }
    void salvataggioInterrotto()
    {
        QFETCH(bool, bloccate);
        ProvaMemorf p;
        p.catalogo({{"Fiat", "Punto", "R1", "old note"}});
        QVERIFY(QDir().mkpath(p.dati() + "/Fiat/Punto"));
        p.dir.scrivi("DATI/Fiat/Punto/R1.ACQ", "old recording\r\n");
        QVERIFY(ScrivoFileRegistrazione(p.app, p.dati() + "/Opel/Astra/A1.ACQ"));
        Memorf *m = p.apri();
        QVERIFY(m);
        Arresti arresti(p.dir.percorso());
        QCOMPARE(ProvaMemorf::salvoScheda(m, {"Fiat", "Punto", "R1", "new note"}).size(), 1);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        arresti.fine();
        QVERIFY(arresti.copie().size() >= 4);
        const auto leggo = [](const QString &file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        int vecchie = 0, nuove = 0, nominate = 0;
        for (const QString &copia : arresti.copie()) {
            const QString impostazioni = copia + "/VORNTELLAN.INI";
            const QByteArray prima = leggo(impostazioni);
            const bool inSospeso = QFileInfo::exists(copia + "/DATI/.VORNTELLAN-SCHEDA");
            QStringList rifiutati;
            if (bloccate) {
                // The start's work on the files, which AvvioSu would do after
                // making the settings file writable for its port.
                QCOMPARE(::chmod(QFile::encodeName(impostazioni).constData(), 0444), 0);
                Applicazione a;
                a.PercorsoProgramma = copia;
                RiprendoFile(a, &rifiutati);
            } else {
                QVERIFY(AvvioSu(copia));
            }
            Archivio db;
            QVERIFY(db.apri(copia + "/DATI/ARCHDATI.MDB", {&SchemaDati()}, ModoApertura::SolaLettura));
            Tabella t = db.tabella(SchemaDati());
            t.Indice("PER_FILE");
            QVERIFY(t.Cerca(Ricerca::Uguale, {"Fiat", "Punto", "R1"}));
            const QString nota = t.Testo("NOTE").trimmed();
            const bool registrazione = QFileInfo::exists(copia + "/DATI/Fiat/Punto/R1.ACQ");
            const QByteArray dove = "stopped before step " + QByteArray::number(arresti.copie().indexOf(copia) + 1);
            QVERIFY2((nota == "old note" && registrazione) || (nota == "new note" && !registrazione),
                     dove + ": " + nota.toUtf8() + (registrazione ? " with" : " without") + " the recording");
            if (bloccate) {
                QVERIFY2(leggo(impostazioni) == prima, dove);
                const bool nominata = rifiutati.join('\n').contains(impostazioni);
                QVERIFY2(nominata == (inSospeso && nota == "new note"), dove + ": " + rifiutati.join("; ").toUtf8());
                nominate += nominata;
            } else {
                // The next recording goes to the sheet saved, as the save sets it.
                QCOMPARE(PrivateProfile::getString(impostazioni, "MEMORIZZAZIONE", "FileMemor", "-"),
                         nota == "new note" ? "DATI/Fiat/Punto/R1.ACQ" : "DATI/Opel/Astra/A1.ACQ");
            }
            (nota == "new note" ? nuove : vecchie) += 1;
            QVERIFY2(!QFileInfo::exists(copia + "/DATI/.VORNTELLAN-SCHEDA"), dove);
        }
        QVERIFY(vecchie > 0 && nuove > 0);
        QVERIFY(!bloccate || nominate > 0);
        Cammino::ImpostoRadice(p.dir.percorso());
    }

    // An old recording file that cannot be deleted keeps the current
    // recording file as it was, and the sheet is not stored without it; the
    // message names what stands there.
    void fileVecchioBloccato()
    {
        ProvaMemorf p;
        QVERIFY(QDir().mkpath(p.dati() + "/b/m/F.ACQ/inside"));
        Memorf *m = p.apri();
        ProvaMemorf::salvo(m);
        QVERIFY(p.app.schermate.caricata("Memorf"));
        QCOMPARE(m->Segnalazione()->text(),
                 p.testo("Memorf", "SEGNALAZIONE.7") + "\n" + p.dati() + "/b/m/F.ACQ is not a file");
        QVERIFY(p.app.registrazione.FileRegistrazione.isEmpty());
        QCOMPARE(PrivateProfile::getString(p.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", "-"), "-");
        m->Esci_Click();
        QCOMPARE(p.record(), QStringList{});
    }

    // Two program folders whose DATI is each a link to one folder. The other
    // copy's start comes to the sheet's note while nothing is there, and is
    // held there; this copy saves sheet R1 again with a new note meanwhile,
    // until it meets that start (at the note's lock) or has stored the sheet,
    // and the start goes on. The start leaves the save alone and says
    // nothing; the sheet has its new note, its old recording is gone, the
    // settings name its recording file, and nothing of the save nor of the
    // start (a lock file) is left in DATI.
    void salvataggioConAvvioTrattenuto()
    {
        ProvaMemorf p;
        p.catalogo({{"Fiat", "Punto", "R1", "old note"}});
        QVERIFY(QDir().mkpath(p.dati() + "/Fiat/Punto"));
        p.dir.scrivi("DATI/Fiat/Punto/R1.ACQ", "old recording\r\n");
        QTemporaryDir condivisa;
        CartellaProva altra;
        const QString comune = Condivido(p.dir.percorso(), "DATI", condivisa.path(), altra.percorso());
        QVERIFY(!comune.isEmpty());
        Applicazione copiaB;
        copiaB.PercorsoProgramma = altra.percorso();
        Memorf *m = p.apri();
        QVERIFY(m);
        AvvioInAttesa avvio(DiarioScheda(altra.percorso()), {comune, comune + "/Fiat/Punto/R1.ACQ"}, 2,
                            [&copiaB](QStringList *rifiutati) { RiprendoSchedaInterrotta(copiaB, rifiutati); });
        QVERIFY(avvio.fermo());
        avvio.seguoAtto();
        QCOMPARE(ProvaMemorf::salvoScheda(m, {"Fiat", "Punto", "R1", "new note"}).size(), 1);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        avvio.fineAtto();
        QVERIFY(avvio.lasciatoDuranteAtto());
        QCOMPARE(avvio.dopo(), avvio.prima());
        QCOMPARE(avvio.rifiutati(), QStringList());
        QCOMPARE(p.record(), QStringList{"Fiat/Punto/R1/new note"});
        QVERIFY(!QFileInfo::exists(comune + "/Fiat/Punto/R1.ACQ"));
        QCOMPARE(PrivateProfile::getString(p.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", "-"),
                 "DATI/Fiat/Punto/R1.ACQ");
        const QStringList nascoste = QDir(comune).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                                         .filter(QRegularExpression("^\\."));
        QVERIFY2(nascoste.isEmpty(), qPrintable(nascoste.join(", ")));
        // The start looked with the note's lock held.
        QVERIFY(avvio.conBlocco());
    }

    // The same sheet saved again over a recording that stays: a read-only
    // one is refused by name before anything is asked or changed; one that
    // cannot be deleted (something that is no file stands at its name, as a
    // read-only folder does for an ordinary user) is refused after Yes. Either
    // way the recording keeps its bytes and mode and the sheet its note.
    void registrazioneCheResta_data()
    {
        QTest::addColumn<int>("modo");        // of REC.ACQ; 0: a folder stands there
        QTest::addColumn<QString>("chiave");  // [Memorf] message
        QTest::addColumn<bool>("domanda");    // the overwrite question is asked
        QTest::newRow("read-only 0444") << 0444 << "SEGNALAZIONE.10" << false;
        QTest::newRow("read-only 0400") << 0400 << "SEGNALAZIONE.10" << false;
        QTest::newRow("cannot be deleted") << 0 << "SEGNALAZIONE.7" << false;
    }
    void registrazioneCheResta()
    {
        QFETCH(int, modo);
        QFETCH(QString, chiave);
        QFETCH(bool, domanda);
        ProvaMemorf p;
        p.catalogo({{"Fiat", "Punto", "REC", "old note"}});
        const QString registro = p.dati() + "/Fiat/Punto/REC.ACQ";
        QByteArray dati;
        for (int i = 0; dati.size() < 7480; ++i)
            dati += QByteArray::number(i).rightJustified(8, '0') + "\r\n";
        dati.truncate(7480);
        if (modo) {
            QDir().mkpath(p.dati() + "/Fiat/Punto");
            p.dir.scrivi("DATI/Fiat/Punto/REC.ACQ", dati);
            QCOMPARE(::chmod(QFile::encodeName(registro).constData(), mode_t(modo)), 0);
        } else {
            QVERIFY(QDir().mkpath(registro + "/inside"));
        }
        const auto permessi = QFileInfo(registro).permissions();
        Memorf *m = p.apri();
        QVERIFY(m);
        const QStringList testi{"Fiat", "Punto", "REC", "new note"};
        for (int i = 0; i < 4; ++i)
            ProvaMemorf::scrivi(m, i, testi[i]);
        {
            RisponditoreBox si(0);
            ProvaShell::tasto(m, Qt::Key_F2);
            QCOMPARE(si.testi.size(), domanda ? 1 : 0);
        }
        QVERIFY(p.app.schermate.caricata("Memorf"));
        const QString atteso = p.testo("Memorf", chiave);
        QCOMPARE(m->Segnalazione()->text(),
                 atteso + "\n" + QDir::toNativeSeparators(registro) + (modo ? "" : " is not a file"));
        QVERIFY(p.app.registrazione.FileRegistrazione.isEmpty());
        if (modo)
            QCOMPARE(p.dir.leggi("DATI/Fiat/Punto/REC.ACQ"), dati);
        else
            QVERIFY(QFileInfo(registro + "/inside").isDir());
        QCOMPARE(QFileInfo(registro).permissions(), permessi);
        if (modo == 0444)
            QVERIFY(SalvoIstantanea(p.finestra, "Memorf-read-only-recording"));
        VERIFICO_SENZA_GUASTI(TestiTagliati(m->Segnalazione()));
        ProvaShell::tasto(m, Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QCOMPARE(p.record(), QStringList{"Fiat/Punto/REC/old note"});
    }

    void nomiRifiutati_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("come"); // typed, pasted, or saved
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("resta"); // the box's text afterwards (for typed and pasted)
        QTest::addColumn<QString>("chiave"); // [Memorf] message, empty for none
        QTest::newRow("typed slash has no effect") << 0 << "typed" << "a/b" << "Xab" << "";
        QTest::newRow("typed backslash in notes") << 3 << "typed" << "a\\b" << "Xab" << "";
        QTest::newRow("pasted slash") << 0 << "pasted" << "a/b" << "X" << "SEGNALAZIONE.1";
        QTest::newRow("pasted climb out") << 1 << "pasted" << "..\\..\\etc" << "X" << "SEGNALAZIONE.1";
        QTest::newRow("pasted control character") << 2 << "pasted" << QString("f\x01") << "X" << "SEGNALAZIONE.2";
        QTest::newRow("pasted outside the code page") << 0 << "pasted" << QString::fromUtf8("Лада") << "X" << "SEGNALAZIONE.4";
        QTest::newRow("pasted fine") << 0 << "pasted" << "Alfa Romeo" << "XAlfa Romeo" << "";
        QTest::newRow("pasted colon") << 1 << "pasted" << "A:B" << "X" << "SEGNALAZIONE.8";
        QTest::newRow("typed star") << 2 << "typed" << "f*" << "Xf" << "SEGNALAZIONE.8";
        QTest::newRow("brand ..") << 0 << "saved" << ".." << "" << "SEGNALAZIONE.3";
        QTest::newRow("model .") << 1 << "saved" << " . " << "" << "SEGNALAZIONE.3";
        QTest::newRow("file ..") << 2 << "saved" << ".." << "" << "SEGNALAZIONE.3";
    }
    void nomiRifiutati()
    {
        QFETCH(int, box);
        QFETCH(QString, come);
        QFETCH(QString, testo);
        QFETCH(QString, resta);
        QFETCH(QString, chiave);
        ProvaMemorf p;
        QTemporaryDir fuori;
        QVERIFY(QFile::link(fuori.path(), p.dati() + "/fuori"));
        Memorf *m = p.apri();
        QVERIFY(m);
        if (come == "saved") {
            const QStringList nomi{"b", "m", "f"};
            for (int i = 0; i < 3; ++i)
                ProvaMemorf::scrivi(m, i, i == box ? testo : nomi[i]);
            ProvaShell::tasto(m, Qt::Key_F2);
            QVERIFY(p.app.schermate.caricata("Memorf"));
            QVERIFY(m->Inf_Scheda(box == 1 ? 1 : box == 2 ? 2 : 0)->hasFocus());
        } else {
            ProvaMemorf::scrivi(m, box, "X");
            if (come == "typed")
                QTest::keyClicks(m->Inf_Scheda(box), testo);
            else
                ProvaMemorf::incolla(m, box, testo);
            QCOMPARE(m->Inf_Scheda(box)->text(), resta);
        }
        QCOMPARE(m->Segnalazione()->text(), chiave.isEmpty() ? QString() : p.testo("Memorf", chiave));
        m->Esci_Click();
        QCOMPARE(p.record(), QStringList{});
        QCOMPARE(QDir(p.dati()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"ARCHDATI.MDB", "fuori"}));
        QCOMPARE(QDir(fuori.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        QVERIFY(p.app.registrazione.FileRegistrazione.isEmpty());
    }

    // A catalogue that cannot be opened: the sheet says so and why, in the
    // program's language, naming the file from the program folder; only Esci
    // works, and the catalogue is left as it was.
    void catalogoNonApribile_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QByteArray>("contenuto"); // of ARCHDATI.MDB; empty: DATI is missing
        QTest::addColumn<QString>("motivo");       // the reason's key in [MOTIVI]
        for (const char *lingua : {"ENGLISH", "ITALIANO"}) {
            QTest::addRow("DATI missing, %s", lingua) << lingua << QByteArray() << "NON_CREATO";
            QTest::addRow("not a database, %s", lingua)
                << lingua << QByteArray("MDB? no, a text file\r\n") << "NON_APERTO";
        }
    }
    void catalogoNonApribile()
    {
        QFETCH(QString, lingua);
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, motivo);
        ProvaMemorf p(IniSenzaPorta() + "[IMPOSTAZIONI]\r\nLingua=" + lingua.toLatin1() + "\r\n");
        QCOMPARE(p.app.NomeLingua, lingua);
        if (contenuto.isEmpty())
            QVERIFY(QDir(p.dati()).removeRecursively());
        else
            p.dir.scrivi("DATI/ARCHDATI.MDB", contenuto);
        Memorf *m = p.apri();
        QVERIFY(m);
        QVERIFY(!m->ElencoEsi()->isEnabled());
        QVERIFY(!m->Scheda()->isEnabled());
        QVERIFY(!m->Memorizza()->isEnabled());
        // The reason's words up to the system's own text.
        const QString perche = p.testo("MOTIVI", motivo).section("%2", 0, 0).arg("DATI/ARCHDATI.MDB");
        const QStringList righe = m->Segnalazione()->text().split(u'\n');
        QCOMPARE(righe.size(), 2);
        QCOMPARE(righe[0], p.testo("Memorf", "SEGNALAZIONE.0"));
        QVERIFY2(righe[1].startsWith(perche), qPrintable(righe[1]));
        QVERIFY2(!righe[1].contains(p.dir.percorso()), qPrintable(righe[1]));
        QVERIFY(p.app.chiaviMancanti.isEmpty());
        QVERIFY(SalvoIstantanea(p.finestra, "Memorf-no-catalogue-" + QString(QTest::currentDataTag()).replace(", ", "-").replace(' ', '_')));
        // Esci, all that works, holds the focus: the keys typed reach the screen.
        QTRY_VERIFY2(QApplication::focusWidget() && m->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("none")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(p.app.schermate.caricata("Memorf"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QVERIFY(p.app.schermate.trova("Strumenti")->isEnabled());
        if (contenuto.isEmpty())
            QVERIFY(!QFileInfo::exists(p.dati()));
        else
            QCOMPARE(p.dir.leggi("DATI/ARCHDATI.MDB"), contenuto);
    }

    // An entry finds its own record whatever upper-casing made of its letters
    // ("Straße" is listed as "STRASSE").
    void voceConLettereSpeciali_data()
    {
        QTest::addColumn<int>("voce");
        QTest::addColumn<QStringList>("attesi"); // brand, model, file
        QTest::newRow("sharp s in brand and file") << 1 << QStringList{"Straße", "Weg", "maß"};
        QTest::newRow("dotted i") << 0 << QStringList{"istanbul", "İzmir", "fı"};
        QTest::newRow("plain letters") << 2 << QStringList{"Zeta", "uno", "z1"};
    }
    void voceConLettereSpeciali()
    {
        QFETCH(int, voce);
        QFETCH(QStringList, attesi);
        ProvaMemorf p;
        p.catalogo({{"Straße", "Weg", "maß", "sharp"}, {"istanbul", "İzmir", "fı", "dotless"}, {"Zeta", "uno", "z1", "plain"}});
        Memorf *m = p.apri();
        QVERIFY(m);
        QCOMPARE(ProvaMemorf::elenco(m), (QStringList{"ISTANBUL/İzmir", "STRASSE/Weg", "ZETA/uno"}));
        QListWidget *l = m->ElencoEsi();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(voce)).center());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m->Inf_Scheda(i)->text(), attesi[i]);
        QVERIFY(m->Scheda()->title().contains(attesi[0] + " " + attesi[1]));
    }

    // The sheet fits the space above the status strip, and notes stored
    // padded with blanks show from their start.
    void sistemazione()
    {
        ProvaMemorf p;
        p.catalogo({{"Fiat", "Punto", "P1", "first run; idle" + QString(285, ' ')}});
        Memorf *m = p.apri();
        QVERIFY(m);
        QMdiArea *area = p.finestra->area();
        QTRY_VERIFY(area->viewport()->rect().contains(m->parentWidget()->geometry()));
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        for (QWidget *w : std::initializer_list<QWidget *>{m->ElencoEsi(), m->Scheda(), m->Memorizza(), m->Esci(), m->Segnalazione()})
            QVERIFY2(m->rect().contains(w->geometry()), qPrintable(w->objectName()));

        QListWidget *l = m->ElencoEsi();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
        QLineEdit *note = m->Inf_Scheda(3);
        QCOMPARE(note->text(), "first run; idle" + QString(285, ' '));
        QCOMPARE(note->cursorPosition(), 0);
        // Typed in, the notes are trimmed with the cursor at the end; left,
        // padded again and shown from the start.
        note->setFocus(Qt::TabFocusReason);
        QCOMPARE(note->text(), "first run; idle");
        QTest::keyClick(note, Qt::Key_End);
        QTest::keyClicks(note, " then load");
        QTest::keyClick(note, Qt::Key_Return);
        QVERIFY(!note->hasFocus());
        QCOMPARE(note->text(), "first run; idle then load" + QString(275, ' '));
        QCOMPARE(note->cursorPosition(), 0);
        QVERIFY(SalvoIstantanea(p.finestra, "Memorf-notes"));
    }

    // A program folder whose path holds characters outside the settings
    // file's code page (a per-user folder under a Cyrillic user name): the
    // recording file is stored so that it reads back at the next start.
    void cartellaProgrammaCirillica()
    {
        ProvaMemorf p;
        const QString cartella = p.dir.file(QString::fromUtf8("Пётр/vorntellan"));
        QVERIFY(QDir().mkpath(cartella + "/DATI"));
        for (const QString &f : {QStringLiteral("ENGLISH.LNG"), QStringLiteral("VORNTELLAN.INI")})
            QVERIFY(QFile::copy(p.dir.file(f), cartella + "/" + f));
        p.app.PercorsoProgramma = cartella;
        Memorf *m = p.apri();
        QVERIFY(m);
        ProvaMemorf::salvo(m);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        const QString registro = cartella + "/DATI/b/m/F.ACQ";
        QCOMPARE(p.app.registrazione.FileRegistrazione, registro);
        QCOMPARE(PrivateProfile::getString(p.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", "-"),
                 QByteArray("DATI/b/m/F.ACQ"));
        QCOMPARE(LeggoFileRegistrazione(p.app), registro);
    }

    // A settings file that cannot be written: the sheet is saved and the file
    // serves this session, and the sheet says it will not be remembered,
    // naming the settings file.
    void fileNonMemorizzabile()
    {
        ProvaMemorf p;
        QVERIFY(QFile::remove(p.app.fileImpostazioni()));
        QVERIFY(QDir().mkdir(p.app.fileImpostazioni()));
        Memorf *m = p.apri();
        QVERIFY(m);
        ProvaMemorf::salvo(m);
        QVERIFY(p.app.schermate.caricata("Memorf"));
        const QString registro = p.dati() + "/b/m/F.ACQ";
        QCOMPARE(p.app.registrazione.FileRegistrazione, registro);
        // Named: the settings file, and why (not the recording).
        QCOMPARE(m->Segnalazione()->text(),
                 p.testo("Memorf", "SEGNALAZIONE.9") + "\n" + p.app.fileImpostazioni() + " is not a file");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!p.app.schermate.caricata("Memorf"));
        QCOMPARE(p.app.registrazione.FileRegistrazione, registro);
        QCOMPARE(p.record(), QStringList{"b/m/f/"});
    }

    void immagine()
    {
        ProvaMemorf p;
        p.catalogo(Catalogo());
        Memorf *m = p.apri();
        QVERIFY(m);
        QListWidget *l = m->ElencoEsi();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
        QCOMPARE(m->Inf_Scheda(2)->text(), "P1");
        QVERIFY(SalvoIstantanea(p.finestra, "Memorf"));
    }
};

QTEST_MAIN(TestMemorf)
#include "tst_memorf.moc"
