// The programming screens driven as the technician drives them, against the
// simulated ECU through the pseudo-terminal: software download, map-set
// writing and reading into the map archive, refusals and time-outs in the
// middle of a transfer, the port closed, names that would leave the archive's
// folders, and the map trees built from folders and records.

#include "TastoAllaFinestra.h"
#include "Arresti.h"
#include "AvvioInAttesa.h"
#include "BancoArchivi.h"
#include "FrameGuasti.h"
#include "Istantanea.h"
#include "Trattenuta.h"
#include "archives/AlberoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiarioArchivi.h"
#include "archives/ImmagineSoftware.h"
#include "archives/LetturaMappa.h"
#include "archives/ProgMappe.h"
#include "platform/Cammino.h"
#include "archives/ProgSW.h"
#include "archives/ReadMappe.h"
#include "app/Avvio.h"
#include "CartellaProva.h"
#include "archives/ScaricoSoftware.h"
#include "archives/ScritturaMappa.h"
#include "link/Messaggio.h"

#include <QClipboard>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

using namespace BlocchiEsadecimali;

namespace {

ImmagineEsadecimale Mappa(quint32 seme)
{
    ImmagineEsadecimale im(BaseMappa, BlocchiMappa);
    const QByteArray dati = Casuali(512, seme);
    for (int n = 1; n <= 8; ++n)
        im.impostoBlocco(n, dati.mid((n - 1) * 64, 64));
    return im;
}

class Banco : public BancoArchivi {
public:
    explicit Banco(bool porta = true) : BancoArchivi(porta)
    {
        for (const char *d : {"MAPPATURE/LPG/Fiat/Punto", "MAPPATURE/CNG", "SOFTWARE/FILES19"})
            QDir().mkpath(b.cartella.file(d));
        b.cartella.scrivi("MAPPATURE/LPG/Fiat/Punto/M1.LVT", Mappa(11).testo());
        b.cartella.scrivi("MAPPATURE/LPG/Fiat/Punto/M2.LVT", Mappa(12).testo());
        b.cartella.scrivi("SOFTWARE/FILES19/ECU1.S19", FileS19(Casuali(0x3700, 7)));
        mappe({{"LPG", "Fiat", "Punto", "M1", "first map"}});
        Archivio db;
        QVERIFY(AproArchivioSoftware(b.cartella.file("SOFTWARE"), "SOFTWARE.MDB", db));
        Tabella t = db.tabella(SchemaSoftware());
        QVERIFY(t.Nuovo() && t.Imposta("NomeSW", "ECU1") && t.Imposta("Versione", "2.07")
                && t.Imposta("NOTE", "Injection kit, 4 cylinders") && t.Aggiorna());
    }

    void mappe(const QList<RecordMappa> &record) { ScrivoRecord(b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", record); }

    // The archive's records as "type/brand/model/file/note".
    QStringList record() const { return RecordIn(b.cartella.file("MAPPATURE/ARCHMAPPE.MDB")); }

    // Clicks the tree node of that path ("MAPPATURE/LPG/Fiat").
    static QTreeWidgetItem *clicco(QTreeWidget *albero, const QString &percorso)
    {
        QTreeWidgetItemIterator it(albero);
        for (; *it; ++it)
            if (PercorsoNodo(*it).join('/') == percorso) {
                for (QTreeWidgetItem *a = (*it)->parent(); a; a = a->parent())
                    a->setExpanded(true);
                albero->scrollToItem(*it);
                albero->setCurrentItem(*it);
                QTest::mouseClick(albero->viewport(), Qt::LeftButton, {}, albero->visualItemRect(*it).center());
                return *it;
            }
        return nullptr;
    }

    static bool scelgo(QListWidget *lista, const QString &testo)
    {
        const auto voci = lista->findItems(testo, Qt::MatchExactly);
        if (voci.isEmpty())
            return false;
        lista->setCurrentItem(voci.first());
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(voci.first()).center());
        return true;
    }

    // One of the three programming screens opened with something to send:
    // 0 the software ECU1, 1 the map set `mappa` of LPG/Fiat/Punto, 2 a map
    // set R9 of that model to read. Null when it could not be made ready.
    SchermataProgrammazione *aproPronta(int schermata, const QString &mappa)
    {
        if (schermata == 0) {
            auto *sw = apro<ProgSW>(0, 0);
            return sw && clicco(sw->LSoftware(), "ECU1") ? sw : nullptr;
        }
        if (schermata == 1) {
            auto *w = apro<ProgMappe>(0, 1);
            return w && clicco(w->LMappe(), "MAPPATURE/LPG/Fiat/Punto") && scelgo(w->Mappe(), mappa) ? w : nullptr;
        }
        auto *r = apro<ReadMappe>(4, 7);
        if (!r || !clicco(r->LMappe(), "MAPPATURE/LPG/Fiat/Punto"))
            return nullptr;
        scrivo(r->NomeZepMod(), "R9");
        return r;
    }

    bool aRiposo(SchermataProgrammazione *s)
    {
        return b.app.link.RichiestaInCorso == -1 && !b.app.TimeOutReq.isActive() && s->isEnabled()
               && !QApplication::overrideCursor();
    }
};

// This program folder and another whose MAPPATURE is each a link to one
// folder (`comune`); the ECU holds a map set other than those stored.
struct DueCopieMappe {
    Banco p;
    QTemporaryDir condivisa;
    CartellaProva altra;
    QString comune;

    DueCopieMappe()
    {
        p.ecu().setBytes(0xC100, Mappa(41).memoria());
        comune = Condivido(p.b.cartella.percorso(), "MAPPATURE", condivisa.path(), altra.percorso());
        Cammino::ImpostoRadice(p.b.cartella.percorso());
    }
};

// PROGRAMMA on the map-set writing screen, the ECU's map area emptied
// before: the ECU gets the map set of `seme` whole and the status says so,
// or (`seme` 0) it gets nothing at all.
void Programmo(Banco &p, ProgMappe *w, int seme)
{
    QTest::keyClick(w, Qt::Key_F2);
    QVERIFY(p.attendo(w));
    QVERIFY(p.aRiposo(w));
    if (seme) {
        QCOMPARE(w->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_15"));
        QCOMPARE(p.ecu().bytes(0xC100, 512), Mappa(seme).memoria());
        return;
    }
    QVERIFY(!w->MappeProgrammate());
    QCOMPARE(p.ecu().bytes(0xC100, 512), QByteArray(512, '\0'));
    QVERIFY(p.ricevuti().isEmpty());
}

// The frame log of a whole download: each frame sent, then the ECU's
// acknowledgement of it, from the first frame sent on.
QByteArrayList RegistroDelloScarico(const QList<QByteArray> &frame)
{
    const QByteArray esito = CreoMessaggio(QByteArray::fromHex("65FF"), 0).toHex().toUpper();
    QByteArrayList attese;
    for (const QByteArray &f : frame)
        attese << f.toHex().toUpper() << esito;
    return attese;
}

} // namespace

class TstProgrammazione : public QObject {
    Q_OBJECT
private slots:
    void alberoCartelle();
    void alberoRecord();
    void scarico();
    void mappaScrittaERiletta();
    void guasti_data();
    void guasti();
    void portaChiusa_data();
    void portaChiusa();
    void nomiRifiutati();
    void avvisoNomeResta();
    void nomiGiaInArchivio();
    void archivioNonApribile();
    void nomeDelFile_data();
    void nomeDelFile();
    void nomiIndistinti_data();
    void nomiIndistinti();
    void didascalie_data();
    void didascalie();
    void fileSenzaRecord();
    void memorizzazioneInterrotta_data();
    void memorizzazioneInterrotta();
    void memorizzazioneConAltraCopia_data();
    void memorizzazioneConAltraCopia();
    void memorizzazioneBloccoInutile_data();
    void memorizzazioneBloccoInutile();
    void memorizzazioneConAvvioTrattenuto();
    void letturaNomiIndistinti_data();
    void letturaNomiIndistinti();
    void letturaSuCollegamenti_data();
    void letturaSuCollegamenti();
    void letturaSuSolaLettura_data();
    void letturaSuSolaLettura();
    void letturaCollegataDurante();
    void letturaSuNonFile_data();
    void letturaSuNonFile();
    void letturaNonSalvabile_data();
    void letturaNonSalvabile();
    void scaricoTrattenuto_data();
    void scaricoTrattenuto();
    void scaricoNonConfermato();
    void notaSegueLaScelta();
};

void TstProgrammazione::alberoCartelle()
{
    CartellaProva c(false);
    // Hidden folders (".name") are listed at no level.
    for (const char *d : {"MAPPATURE/LPG/acme/X1", "MAPPATURE/LPG/Fiat/Punto", "MAPPATURE/lpg2", "MAPPATURE/CNG/Opel",
                          "MAPPATURE/OLD/Fiat", "MARK", "MAPPATURE/LPG/.git/X1", "MAPPATURE/LPG/Fiat/.cache",
                          "MAPPATURE/CNG/Opel/.Astra/.M"})
        QDir().mkpath(c.file(d));
    QImage rosso(8, 8, QImage::Format_RGB32);
    rosso.fill(Qt::red);
    QVERIFY(rosso.save(c.file("MARK/Acme.bmp"), "BMP"));
    c.scrivi("MARK/Rotto.BMP", "not a picture");

    ImmaginiAlbero im;
    im.impostoImmagine(1, QIcon(QPixmap(4, 4)));
    CaricoMarchi(c.percorso(), im);
    QCOMPARE(im.chiavi(), QStringList{"ACME"});

    QTreeWidget albero;
    CreoAlberoCartelle(c.percorso(), "MAPPATURE", true, true, &albero, im);
    QStringList nodi;
    QTreeWidgetItemIterator it(&albero);
    for (; *it; ++it)
        nodi << (*it)->data(0, ChiaveRuolo).toString() + "=" + PercorsoNodo(*it).join('/');
    QCOMPARE(nodi, (QStringList{"C1=MAPPATURE", "C1_1=MAPPATURE/CNG", "C1_1_1=MAPPATURE/CNG/Opel",
                                "C1_2=MAPPATURE/LPG", "C1_2_1=MAPPATURE/LPG/acme", "C1_2_1_1=MAPPATURE/LPG/acme/X1",
                                "C1_2_2=MAPPATURE/LPG/Fiat", "C1_2_2_1=MAPPATURE/LPG/Fiat/Punto"}));
    QTreeWidgetItem *acme = NodoPerChiave(&albero, "C1_2_1");
    QCOMPARE(acme->icon(0).cacheKey(), im.perChiave("ACME").cacheKey());
    QCOMPARE(NodoPerChiave(&albero, "C1_2_2")->icon(0).cacheKey(), im.immagine(1).cacheKey());

    // Only LPG asked for; no scratch list left behind.
    CreoAlberoCartelle(c.percorso(), "MAPPATURE", true, false, &albero, im);
    QCOMPARE(albero.topLevelItem(0)->childCount(), 1);
    QCOMPARE(albero.topLevelItem(0)->child(0)->text(0), QString("LPG"));
    QCOMPARE(QDir(c.percorso()).entryList({"ELENCO*"}, QDir::Files), QStringList{});
}

void TstProgrammazione::alberoRecord()
{
    CartellaProva c(false);
    Archivio db;
    QVERIFY(AproArchivioMappe(c.file("MAPPATURE"), "ARCHMAPPE.MDB", db));
    Tabella t = db.tabella(SchemaMappe());
    const QList<QVariantList> righe{{"LPG", "ACME", "X1", "M2"}, {"LPG", "acme", "X1", "M1"},
                                    {"CNG", "Opel", "Astra", "A"}};
    for (const QVariantList &r : righe)
        QVERIFY(t.Nuovo() && t.Imposta("TipoImpianto", r[0]) && t.Imposta("Marca", r[1])
                && t.Imposta("Modello", r[2]) && t.Imposta("File", r[3]) && t.Aggiorna());

    ImmaginiAlbero im;
    im.impostoImmagine(1, QIcon(QPixmap(4, 4)));
    im.impostoImmagine(2, QIcon(QPixmap(5, 5)));
    QTreeWidget albero;
    CaricoAlberoMappe(t, &albero, im);
    QStringList nodi;
    QTreeWidgetItemIterator it(&albero);
    for (; *it; ++it)
        nodi << PercorsoNodo(*it).join('/');
    QCOMPARE(nodi, (QStringList{"MAPPATURE", "MAPPATURE/CNG", "MAPPATURE/CNG/Opel", "MAPPATURE/CNG/Opel/Astra",
                                "MAPPATURE/CNG/Opel/Astra/A", "MAPPATURE/LPG", "MAPPATURE/LPG/acme",
                                "MAPPATURE/LPG/acme/X1", "MAPPATURE/LPG/acme/X1/M1", "MAPPATURE/LPG/acme/X1/M2"}));
    QVERIFY(NodoPerChiave(&albero, "CMAPPATURE\tLPG\tACME\tX1\tM1\t"));
    QCOMPARE(NodoPerChiave(&albero, "CMAPPATURE\tLPG\tacme\tX1\tM2\t")->icon(0).cacheKey(), im.immagine(2).cacheKey());

    t = Tabella();
    db.chiudi();
    Archivio vuoto;
    QVERIFY(AproArchivioMappe(c.file("VUOTO"), "ARCHMAPPE.MDB", vuoto));
    Tabella tv = vuoto.tabella(SchemaMappe());
    CaricoAlberoMappe(tv, &albero, im);
    QCOMPARE(albero.topLevelItemCount(), 0);
}

void TstProgrammazione::scarico()
{
    Banco p;
    p.b.app.ecu.IdentificazioneCentralina.Campo3 = "HW REV C 2024 ";
    auto *s = p.apro<ProgSW>(0, 0);
    QVERIFY(s);
    QCOMPARE(s->LSoftware()->topLevelItemCount(), 1);
    QCOMPARE(s->LSoftware()->topLevelItem(0)->text(0), QString("ECU1"));

    // Nothing chosen: the message box.
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_13")});
    }
    QVERIFY(Banco::clicco(s->LSoftware(), "ECU1"));
    QCOMPARE(s->Versione()->text(), QString("2.07"));
    QCOMPARE(s->Note()->text(), QString("Injection kit, 4 cylinders"));

    // The bar and the text follow the blocks no more often than every 100 ms
    // (the first value at once); text and bar always agree. The ECU takes
    // 3 ms a block, so that the bar moves on during the download.
    p.ecu().setReplyDelay(3);
    QList<int> valori, mostrati;
    QList<qint64> quando;
    QElapsedTimer orologio;
    orologio.start();
    QProgressBar *barra = s->BarraPercentuale();
    QObject::connect(barra, &QProgressBar::valueChanged, s, [&](int v) {
        mostrati << v;
        quando << orologio.elapsed();
    });
    bool attiva = false;
    QObject::connect(s->scarico(), &TrasferimentoBlocchi::avanzamento, s, [&](int v) {
        valori << v;
        const int mostrato = barra->value();
        QVERIFY(mostrato <= v);
        QCOMPARE(s->Segnalazione1()->text(), mostrato == 0 ? p.testo("SEGNALAZIONI", "SEGNALAZIONE_7")
                                                           : p.testo("SEGNALAZIONI", "SEGNALAZIONE_11").trimmed()
                                                                 + " " + QString::number(mostrato));
        QVERIFY(barra->isVisible() && !s->isEnabled());
        if (v == 110) {
            // The bar is drawn as an active control in the disabled screen.
            const QImage durante = barra->grab().toImage();
            s->setEnabled(true);
            const QImage attivo = barra->grab().toImage();
            s->setEnabled(false);
            attiva = durante == attivo;
        }
    });
    TastoAllaFinestra(Qt::Key_F2);
    QVERIFY(p.attendo(s, 60000));
    QVERIFY(attiva);
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_12"));
    QVERIFY(!barra->isVisible());
    QVERIFY(p.aRiposo(s));
    // The picture once nothing is in flight: a slow picture taken while a
    // block waits for its reply would race the request's time-out.
    QVERIFY(SalvoIstantanea(s->window(), "ProgSW"));
    QCOMPARE(valori.size(), 221);
    QCOMPARE(valori.last(), 220);
    // The last block is shown as the blocks end, whenever that is.
    QVERIFY(mostrati.size() >= 2);
    QCOMPARE(mostrati.first(), 0);
    QCOMPARE(mostrati.last(), 220);
    for (qsizetype i = 1; i < mostrati.size(); ++i) {
        QVERIFY(mostrati[i] > mostrati[i - 1]);
        if (i < mostrati.size() - 1)
            QVERIFY2(quando[i] - quando[i - 1] >= 95, qPrintable(QString::number(quando[i] - quando[i - 1])));
    }

    const LetturaS19 l = LeggoS19(p.b.cartella.leggi("SOFTWARE/FILES19/ECU1.S19"), 0xC000, 0xF6FF);
    const ImmagineEsadecimale atteso = ImmagineSoftware(l.record, p.b.app.ecu.IdentificazioneCentralina);
    QCOMPARE(p.ecu().bytes(0xC000, 0x3700), atteso.memoria());
    const QList<QByteArray> frame = p.ricevuti();
    QCOMPARE(frame.size(), 222);
    QCOMPARE(SimulatedEcu::payloadOf(frame.first()), QByteArray("I"));
    QCOMPARE(SimulatedEcu::payloadOf(frame.last()), QByteArray("F"));
    QVERIFY(p.b.app.chiaviMancanti.isEmpty());
    // The frame log holds the whole download in order.
    const QByteArrayList attese = RegistroDelloScarico(frame);
    const QByteArrayList righe = p.b.righeRegistroSenzaDati();
    const qsizetype inizio = righe.indexOf(attese.first());
    QVERIFY(inizio >= 0);
    QCOMPARE(righe.mid(inizio), attese);
}

void TstProgrammazione::mappaScrittaERiletta()
{
    Banco p;
    p.ecu().setBytes(0xC100, QByteArray(512, '\0'));
    auto *w = p.apro<ProgMappe>(0, 1);
    QVERIFY(w);
    // A type node chooses no map set; the model node lists its map sets.
    QVERIFY(Banco::clicco(w->LMappe(), "MAPPATURE/LPG"));
    QTest::keyClick(w, Qt::Key_F2);
    QCOMPARE(w->Segnalazione1()->text(), p.testo("ProgMappe", "SEGNALAZIONE1.3"));
    QVERIFY(Banco::clicco(w->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    QCOMPARE(w->Mappe()->count(), 2);
    QVERIFY(Banco::scelgo(w->Mappe(), "M1"));
    QCOMPARE(w->Note()->text(), QString("first map"));

    QTest::keyClick(w, Qt::Key_F2);
    QVERIFY(!w->isEnabled());
    QVERIFY(p.attendo(w));
    QCOMPARE(w->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_15"));
    // The focus is back inside the screen, so that Esc and F2 reach it.
    QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(w->MappeProgrammate());
    QVERIFY(p.aRiposo(w));
    QVERIFY(SalvoIstantanea(w->window(), "ProgMappe"));
    QCOMPARE(p.ecu().bytes(0xC100, 512), Mappa(11).memoria());
    QCOMPARE(p.ricevuti().size(), 8);
    {
        // After a complete write the exit asks whether to leave; No keeps the screen.
        bool fotoBox = false;
        RisponditoreBox no(1, [&](MsgBox1 *box) { fotoBox = SalvoIstantanea(box, "ProgMappe_uscita"); });
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(no.testi, QStringList{p.testo("ProgMappe", "USCITA")});
        QVERIFY(!no.testi.first().isEmpty());
        QVERIFY(fotoBox);
        QVERIFY(p.b.app.schermate.caricata("ProgMappe"));
    }
    {
        RisponditoreBox si(0);
        QTest::keyClick(w, Qt::Key_Escape);
    }
    QTRY_VERIFY(p.menu());

    // Read back as a new map set of a new brand and model folder.
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r);
    QVERIFY(Banco::clicco(r->LMappe(), "MAPPATURE/LPG"));
    QCOMPARE(r->Impianto()->text(), QString("LPG"));
    Banco::scrivo(r->NomeMarca(), "  Lancia ");
    Banco::scrivo(r->NomeModello(), "Ypsilon");
    QCOMPARE(r->NomeMarca()->text(), QString("Lancia")); // trimmed on leaving the box
    Banco::scrivo(r->NomeZepMod(), "R1");
    Banco::scrivo(r->Note(), "read back");
    QTest::keyClick(r, Qt::Key_F2);
    QVERIFY(p.attendo(r));
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QVERIFY(r->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(p.aRiposo(r));
    QVERIFY(SalvoIstantanea(r->window(), "ReadMappe"));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Lancia/Ypsilon/R1.LVT"),
             p.b.cartella.leggi("MAPPATURE/LPG/Fiat/Punto/M1.LVT"));
    QVERIFY(!QFile::exists(p.b.cartella.file("VTMAPPA.TMP")));
    QCOMPARE(p.record(), (QStringList{"LPG/Fiat/Punto/M1/first map", "LPG/Lancia/Ypsilon/R1/read back"}));
    QVERIFY(NodoPerChiave(r->LMappe(), "C1_2_2_1")); // LPG/Lancia/Ypsilon, the tree refilled
    QCOMPARE(PercorsoNodo(NodoPerChiave(r->LMappe(), "C1_2_2_1")).join('/'), QString("MAPPATURE/LPG/Lancia/Ypsilon"));
    const QList<QByteArray> letture = p.ricevuti();
    QCOMPARE(letture.size(), 8);
    for (int n = 0; n < 8; ++n)
        QCOMPARE(SimulatedEcu::payloadOf(letture[n]), QByteArray("R") + CreoIndirizzo(0xC100 + 64 * n) + char(64));

    // The same name again: declined, nothing is sent; accepted, the file and
    // the record are replaced (the note emptied: Null).
    p.ecu().setBytes(0xC100, Mappa(13).memoria());
    {
        RisponditoreBox no(1);
        QTest::keyClick(r, Qt::Key_F2);
        QCOMPARE(no.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")});
    }
    QTest::qWait(50);
    QVERIFY(p.ricevuti().isEmpty());
    Banco::scrivo(r->Note(), "");
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
    }
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Lancia/Ypsilon/R1.LVT"), Mappa(13).testo());
    QCOMPARE(QDir(p.b.cartella.file("MAPPATURE/LPG/Lancia/Ypsilon")).entryList(QDir::Files), QStringList{"R1.LVT"});
    QCOMPARE(p.record(), (QStringList{"LPG/Fiat/Punto/M1/first map", "LPG/Lancia/Ypsilon/R1/<null>"}));

    // A click on a stored map set puts its name and note in the boxes.
    QVERIFY(Banco::clicco(r->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    QCOMPARE(r->NomeMarca()->text(), QString("Fiat"));
    QVERIFY(Banco::scelgo(r->Mappe(), "M1"));
    QCOMPARE(r->NomeZepMod()->text(), QString("M1"));
    QCOMPARE(r->Note()->text(), QString("first map"));
}

// A refusal or a missing reply at a block in the middle: the status, the bar
// and the screen as the link leaves them; nothing pending, nothing more sent.
void TstProgrammazione::guasti_data()
{
    QTest::addColumn<int>("schermata"); // 0 ProgSW, 1 ProgMappe, 2 ReadMappe
    QTest::addColumn<bool>("rifiuto");
    QTest::addColumn<int>("dopo");      // frames of the letter answered first
    QTest::addColumn<bool>("barra");    // the bar still shown
    QTest::addColumn<int>("valore");    // ... at this value
    QTest::newRow("download, block 5 refused") << 0 << true << 4 << false << 0;
    QTest::newRow("download, block 100 unanswered") << 0 << false << 99 << false << 0;
    QTest::newRow("map write, block 5 refused") << 1 << true << 4 << true << 5;
    QTest::newRow("map write, block 3 unanswered") << 1 << false << 2 << false << 0;
    QTest::newRow("map read, block 4 refused") << 2 << true << 3 << true << 3;
    QTest::newRow("map read, block 6 unanswered") << 2 << false << 5 << false << 0;
}

void TstProgrammazione::guasti()
{
    QFETCH(int, schermata);
    QFETCH(bool, rifiuto);
    QFETCH(int, dopo);
    QFETCH(bool, barra);
    QFETCH(int, valore);
    Banco p;
    const QByteArray lettera = schermata == 2 ? "R" : "W";
    if (rifiuto)
        p.ecu().setRefusal(0x04, 1, lettera, dopo);
    else
        p.ecu().setNoAnswer(1, lettera, dopo);

    SchermataProgrammazione *s = p.aproPronta(schermata, "M2");
    QVERIFY(s);
    TastoAllaFinestra(Qt::Key_F2);
    QVERIFY(p.attendo(s, 30000));
    const char *timeOut = schermata == 0 ? "SEGNALAZIONE_10" : "SEGNALAZIONE_14";
    QCOMPARE(s->Segnalazione1()->text(), rifiuto ? "04H " + p.testo("ERRORI", "ERR_04")
                                                  : p.testo("SEGNALAZIONI", timeOut));
    QCOMPARE(s->BarraPercentuale()->isVisible(), barra);
    if (barra)
        QCOMPARE(s->BarraPercentuale()->value(), valore);
    QVERIFY(p.aRiposo(s));
    // The bar where the refusal left it, pictured with nothing in flight.
    if (barra)
        QVERIFY(SalvoIstantanea(s->window(), s->nome() + "_rifiuto"));
    QTest::qWait(100);
    const int attesi = (schermata == 0 ? 1 : 0) + dopo + 1;
    QCOMPARE(p.ricevuti().size(), attesi);
    QVERIFY(!QFile::exists(p.b.cartella.file("MAPPATURE/LPG/Fiat/Punto/R9.LVT")));
    QCOMPARE(p.record().size(), 1);
}

void TstProgrammazione::portaChiusa_data()
{
    QTest::addColumn<int>("schermata");
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<QString>("chiave");
    QTest::newRow("ProgSW") << 0 << "SEGNALAZIONI" << "SEGNALAZIONE_3";
    QTest::newRow("ProgMappe") << 1 << "ProgMappe" << "SEGNALAZIONE1.2";
    QTest::newRow("ReadMappe") << 2 << "ReadMappe" << "SEGNALAZIONE1.2";
}

void TstProgrammazione::portaChiusa()
{
    QFETCH(int, schermata);
    QFETCH(QString, sezione);
    QFETCH(QString, chiave);
    Banco p(false);
    SchermataProgrammazione *s = p.aproPronta(schermata, "M1");
    QVERIFY(s);
    TastoAllaFinestra(Qt::Key_F2);
    // The screen's text, and that the port is closed.
    QVERIFY(!p.testo(qPrintable(sezione), qPrintable(chiave)).isEmpty());
    QVERIFY(s->Segnalazione1()->text().startsWith(p.testo(qPrintable(sezione), qPrintable(chiave))));
    QVERIFY(s->Segnalazione1()->text().endsWith(p.testo("SEGNALAZIONI", "SEGNALAZIONE_3")));
    QVERIFY(!s->BarraPercentuale()->isVisible());
    QVERIFY(p.aRiposo(s));
    QTest::qWait(50);
    QVERIFY(p.ecu().receivedBytes().isEmpty());
    // Still usable: the exit goes back to the menu.
    TastoAllaFinestra(Qt::Key_Escape);
    QTRY_VERIFY(p.menu());
}

// Names that would not stay one name inside MAPPATURE/<type>: refused when
// typed or pasted, and a folder link leading outside is refused at LETTURA
// as a link.
void TstProgrammazione::nomiRifiutati()
{
    Banco p;
    QTemporaryDir fuori;
    QVERIFY(QFile::link(fuori.path(), p.b.cartella.file("MAPPATURE/LPG/Via")));
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/LPG"));
    Banco::scrivo(r->NomeMarca(), "Fi.a/t\\,");
    QCOMPARE(r->NomeMarca()->text(), QString("Fiat"));
    // Also what an update disk (a FAT-formatted medium) cannot hold.
    for (const QString &incollato : {QString("../../x"), QString("a\x01b"), QString(".."), QString("A:B"),
                                     QString("Q*"), QString("M?"), QString("<x>"), QString("a\"b"), QString("p|q")}) {
        r->NomeModello()->setFocus();
        r->NomeModello()->clear();
        QGuiApplication::clipboard()->setText(incollato);
        QTest::keyClick(r->NomeModello(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(r->NomeModello()->text(), QString());
        QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "NOME_NON_VALIDO"));
    }
    Banco::scrivo(r->NomeMarca(), "Via");
    Banco::scrivo(r->NomeModello(), "Y");
    Banco::scrivo(r->NomeZepMod(), "R1");
    QTest::keyClick(r, Qt::Key_F2);
    QCOMPARE(r->Segnalazione1()->text(),
             p.testo("ReadMappe", "NOME_COLLEGAMENTO").replace("XXX", "\"LPG/Via\""));
    QVERIFY(p.aRiposo(r));
    QTest::qWait(50);
    QVERIFY(p.ecu().receivedBytes().isEmpty());
    QCOMPARE(QDir(fuori.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

// A name refused at LETTURA: the focus goes to its box and the message stays
// there, whatever box gets the focus, until a name is changed.
void TstProgrammazione::avvisoNomeResta()
{
    Banco p;
    p.b.cartella.scrivi("MAPPATURE/LPG/Fiat/Punto/R,1.LVT", Mappa(5).testo());
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    QVERIFY(Banco::scelgo(r->Mappe(), "R,1"));
    QCOMPARE(r->NomeZepMod()->text(), QString("R,1"));
    r->Note()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(r, Qt::Key_F2);
    const QString avviso = p.testo("ReadMappe", "NOME_NON_VALIDO");
    QTRY_COMPARE(QApplication::focusWidget(), r->NomeZepMod());
    QCOMPARE(r->Segnalazione1()->text(), avviso);
    QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_nome_rifiutato"));
    QVERIFY(p.aRiposo(r));
    QVERIFY(p.ricevuti().isEmpty());
    r->NomeModello()->setFocus(Qt::TabFocusReason);
    r->NomeZepMod()->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(r->Segnalazione1()->text(), avviso);
    // A name changed: the message has done its work.
    Banco::scrivo(r->NomeZepMod(), "R2");
    QCOMPARE(r->Segnalazione1()->text(), QString());
}

// A map set already in the archive keeps its name, even one that a new name
// could not have: it is read again into its own file and record.
void TstProgrammazione::nomiGiaInArchivio()
{
    Banco p;
    p.b.cartella.scrivi("MAPPATURE/LPG/Fiat/Punto/Q*.LVT", Mappa(6).testo());
    p.mappe({{"LPG", "Fiat", "Punto", "Q*", "old name"}});
    p.ecu().setBytes(0xC100, Mappa(7).memoria());
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    QVERIFY(Banco::scelgo(r->Mappe(), "Q*"));
    QCOMPARE(r->Note()->text(), QString("old name"));
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
        QCOMPARE(si.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")});
    }
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/Punto/Q*.LVT"), Mappa(7).testo());
    QCOMPARE(p.record(), (QStringList{"LPG/Fiat/Punto/M1/first map", "LPG/Fiat/Punto/Q*/old name"}));
}

// A map archive that cannot be opened: a map set could not get its record,
// so none is read; the status says why, naming the archive, and nothing is
// stored.
void TstProgrammazione::archivioNonApribile()
{
    Banco p;
    p.b.cartella.scrivi("MAPPATURE/ARCHMAPPE.MDB", QByteArray(4096, 'x'));
    p.ecu().setBytes(0xC100, Mappa(21).memoria());
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/CNG"));
    Banco::scrivo(r->NomeMarca(), "Opel");
    Banco::scrivo(r->NomeModello(), "Astra");
    Banco::scrivo(r->NomeZepMod(), "A1");
    QTest::keyClick(r, Qt::Key_F2);
    QVERIFY(p.attendo(r));
    QVERIFY(r->Segnalazione1()->text().startsWith(p.testo("ReadMappe", "ARCHIVIO_NON_APERTO") + '\n'));
    QVERIFY(r->Segnalazione1()->text().contains("ARCHMAPPE.MDB"));
    // Shown whole: the label has the lines its text needs.
    QVERIFY(r->Segnalazione1()->height() >= r->Segnalazione1()->heightForWidth(r->Segnalazione1()->width()));
    QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_archivio_guasto"));
    QVERIFY(p.ricevuti().isEmpty());
    QVERIFY(!QFileInfo::exists(p.b.cartella.file("MAPPATURE/CNG/Opel")));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/ARCHMAPPE.MDB"), QByteArray(4096, 'x'));
    QVERIFY(p.aRiposo(r));
}

// The listed name is the map set's own file, never a file-name pattern: what
// reaches the ECU is that file (its name in any letter case) or nothing.
void TstProgrammazione::nomeDelFile_data()
{
    QTest::addColumn<QStringList>("file"); // besides M1 (seed 11) and M2 (12): "name=seed", "name@seed" a link out
    QTest::addColumn<QString>("scelta");   // the list entry chosen
    QTest::addColumn<QString>("tolto");    // a file removed once the list is on show
    QTest::addColumn<int>("seme");         // the map set the ECU gets; 0: none
    QTest::newRow("brackets") << QStringList{"M[1].LVT=31"} << "M[1]" << "" << 31;
    QTest::newRow("star") << QStringList{"Q*.LVT=32", "QZ.LVT=33"} << "Q*" << "" << 32;
    QTest::newRow("question mark") << QStringList{"M?.LVT=34"} << "M?" << "" << 34;
    QTest::newRow("other letter case") << QStringList{"m3.lvt=35"} << "m3" << "" << 35;
    QTest::newRow("own file gone, a match left") << QStringList{"M[1].LVT=31"} << "M[1]" << "M[1].LVT" << 0;
    QTest::newRow("own file gone") << QStringList{"QZ.LVT=33", "Q*.LVT=32"} << "Q*" << "Q*.LVT" << 0;
    QTest::newRow("link out of the map folder") << QStringList{"K1.LVT@37"} << "K1" << "" << 0;
}

void TstProgrammazione::nomeDelFile()
{
    QFETCH(QStringList, file);
    QFETCH(QString, scelta);
    QFETCH(QString, tolto);
    QFETCH(int, seme);
    Banco p;
    const QString cartella = "MAPPATURE/LPG/Fiat/Punto/";
    QTemporaryDir fuori;
    for (const QString &f : file) {
        const QStringList parti = f.split(QRegularExpression("[=@]"));
        const QByteArray testo = Mappa(parti[1].toUInt()).testo();
        if (f.contains('=')) {
            p.b.cartella.scrivi(cartella + parti[0], testo);
        } else {
            ScrivoFile(fuori.filePath(parti[0]), testo);
            QVERIFY(QFile::link(fuori.filePath(parti[0]), p.b.cartella.file(cartella + parti[0])));
        }
    }
    p.ecu().setBytes(0xC100, QByteArray(512, '\0'));
    auto *w = p.apro<ProgMappe>(0, 1);
    QVERIFY(w && Banco::clicco(w->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    QVERIFY(Banco::scelgo(w->Mappe(), scelta));
    if (!tolto.isEmpty())
        QVERIFY(QFile::remove(p.b.cartella.file(cartella + tolto)));
    Programmo(p, w, seme);
    if (!seme)
        QCOMPARE(w->Segnalazione1()->text(), p.testo("ProgMappe", "SEGNALAZIONE1.3"));
}

// Map-set files whose names the technician and the archive cannot tell
// apart (letter case and blanks aside) beside M1.LVT (seed 11) and M2.LVT
// (12): such a name is not listed and the status names its files; every
// entry listed sends its own file, byte for byte, or nothing.
void TstProgrammazione::nomiIndistinti_data()
{
    QTest::addColumn<QStringList>("file");      // "name=seed", there when the list is filled
    QTest::addColumn<QStringList>("poi");       // "name=seed" added, "-name" removed once the list is on show
    QTest::addColumn<QStringList>("elenco");    // the list as shown
    QTest::addColumn<QStringList>("doppie");    // the files the status names
    QTest::addColumn<QString>("scelta");        // the entry chosen, then PROGRAMMA
    QTest::addColumn<int>("seme");              // the map set the ECU gets; 0: none
    QTest::newRow("other letter case") << QStringList{"m1.lvt=21"} << QStringList{} << QStringList{"M2"}
                                       << QStringList{"M1.LVT", "m1.lvt"} << "M2" << 12;
    QTest::newRow("extension in small letters") << QStringList{"M1.lvt=22"} << QStringList{} << QStringList{"M2"}
                                                << QStringList{"M1.LVT", "M1.lvt"} << "" << 0;
    QTest::newRow("blank before the extension") << QStringList{"M1 .LVT=23"} << QStringList{} << QStringList{"M2"}
                                                << QStringList{"M1 .LVT", "M1.LVT"} << "" << 0;
    QTest::newRow("leading blank") << QStringList{" m2.LVT=24"} << QStringList{} << QStringList{"M1"}
                                   << QStringList{" m2.LVT", "M2.LVT"} << "M1" << 11;
    QTest::newRow("names apart") << QStringList{"M 1.LVT=25", "M1A.LVT=26"} << QStringList{}
                                 << QStringList{"M 1", "M1", "M1A", "M2"} << QStringList{} << "M 1" << 25;
    QTest::newRow("a double comes in after the list")
        << QStringList{} << QStringList{"m1.lvt=27"} << QStringList{"M1", "M2"} << QStringList{"M1.LVT", "m1.lvt"}
        << "M1" << 0;
    QTest::newRow("own file replaced by another spelling")
        << QStringList{} << QStringList{"-M1.LVT", "m1.lvt=28"} << QStringList{"M1", "M2"} << QStringList{} << "M1"
        << 0;
}

void TstProgrammazione::nomiIndistinti()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, poi);
    QFETCH(QStringList, elenco);
    QFETCH(QStringList, doppie);
    QFETCH(QString, scelta);
    QFETCH(int, seme);
    Banco p;
    const QString cartella = "MAPPATURE/LPG/Fiat/Punto/";
    const auto scrivo = [&](const QString &f) {
        const QStringList parti = f.split('=');
        p.b.cartella.scrivi(cartella + parti[0], Mappa(parti[1].toUInt()).testo());
    };
    for (const QString &f : file)
        scrivo(f);
    p.ecu().setBytes(0xC100, QByteArray(512, '\0'));
    auto *w = p.apro<ProgMappe>(0, 1);
    QVERIFY(w && Banco::clicco(w->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    const auto lista = [&] {
        QStringList r;
        for (int i = 0; i < w->Mappe()->count(); ++i)
            r << w->Mappe()->item(i)->text();
        return r;
    };
    // The status names the files of a name not listed.
    const QString prima = p.testo("ProgMappe", "NOMI_DOPPI").section("XXX", 0, 0);
    QVERIFY(!prima.isEmpty());
    const auto avvisoDi = [&](const QStringList &nomi) {
        const QString t = w->Segnalazione1()->text();
        return t.startsWith(prima) && std::all_of(nomi.cbegin(), nomi.cend(), [&](const QString &n) {
                   return t.contains('"' + n + '"');
               });
    };
    QCOMPARE(lista(), elenco);
    if (poi.isEmpty()) {
        if (doppie.isEmpty())
            QVERIFY(w->Segnalazione1()->text().isEmpty());
        else
            QVERIFY2(avvisoDi(doppie), qPrintable(w->Segnalazione1()->text()));
        if (QByteArray(QTest::currentDataTag()) == "blank before the extension") {
            // The whole text shows, in either language.
            for (const char *lingua : {"ITALIANO", "ENGLISH"}) {
                p.b.app.NomeLingua = QLatin1String(lingua);
                QVERIFY(Banco::clicco(w->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
                QVERIFY(w->Segnalazione1()->text().contains("\"M1 .LVT\""));
                QVERIFY2(BancoEditori::testoIntero(w->Segnalazione1()), lingua);
            }
            QVERIFY(SalvoIstantanea(w->window(), "ProgMappe_nomi_doppi"));
        }
    }
    if (scelta.isEmpty())
        return;
    QVERIFY(Banco::scelgo(w->Mappe(), scelta));
    for (const QString &f : poi) {
        if (f.startsWith('-'))
            QVERIFY(QFile::remove(p.b.cartella.file(cartella + f.mid(1))));
        else
            scrivo(f);
    }
    Programmo(p, w, seme);
    if (seme || QTest::currentTestFailed())
        return;
    if (doppie.isEmpty()) {
        QCOMPARE(w->Segnalazione1()->text(), p.testo("ProgMappe", "SEGNALAZIONE1.3"));
    } else {
        // A double that came in meanwhile: said so, and the list shown anew.
        QVERIFY2(avvisoDi(doppie), qPrintable(w->Segnalazione1()->text()));
        QCOMPARE(lista(), QStringList{"M2"});
    }
}

// The three programming screens put their caption on the main window, and
// the main menu its own back.
void TstProgrammazione::didascalie_data()
{
    QTest::addColumn<int>("funzione");
    QTest::addColumn<int>("voce");
    QTest::addColumn<QString>("sezione");
    QTest::newRow("software download") << 0 << 0 << "ProgSW";
    QTest::newRow("map-set writing") << 0 << 1 << "ProgMappe";
    QTest::newRow("map-set reading") << 4 << 7 << "ReadMappe";
}

void TstProgrammazione::didascalie()
{
    QFETCH(int, funzione);
    QFETCH(int, voce);
    QFETCH(QString, sezione);
    Banco p;
    const QString programma = p.testo("VORNTELLAN", "CAPTION");
    QCOMPARE(p.finestra->windowTitle(), programma);
    Schermata *s = nullptr;
    if (sezione == "ProgSW")
        s = p.apro<ProgSW>(funzione, voce);
    else if (sezione == "ProgMappe")
        s = p.apro<ProgMappe>(funzione, voce);
    else
        s = p.apro<ReadMappe>(funzione, voce);
    QVERIFY(s);
    const QString didascalia = p.b.app.LeggoTestoLingua(sezione, "CAPTION");
    QVERIFY(!didascalia.isEmpty() && didascalia != programma);
    QCOMPARE(p.finestra->windowTitle(), didascalia);
    TastoAllaFinestra(Qt::Key_Escape);
    QTRY_VERIFY(p.menu());
    QCOMPARE(p.finestra->windowTitle(), programma);
}

// A map-set file without its record (copied in by hand, or left by an older
// version of the program killed between file and record): the writing screen
// lists it, and the next start gives it a record, so that the update-disk
// picker, which lists records, offers it too. A record without its file is
// never offered for writing.
void TstProgrammazione::fileSenzaRecord()
{
    Banco p; // M2.LVT has no record from the start
    p.ecu().setBytes(0xC100, Mappa(41).memoria());
    p.mappe({{"LPG", "Fiat", "Punto", "M9", "file gone"}});
    // Files that no record can name, and a link: left as they are.
    const QByteArray altra = Mappa(42).testo();
    for (const QString &f : {QString("MAPPATURE/LPG/.old/Punto/H1.LVT"), QString("MAPPATURE/LPG/Fiat/.tmp/H2.LVT"),
                             QString("MAPPATURE/LPG/Fiat/Punto/") + QString(21, 'L') + ".LVT",
                             QString("MAPPATURE/LPG/Fiat/Punto/ T1.LVT"), QString("MAPPATURE/LPG/Fiat/Punto/X:1.LVT"),
                             QString("MAPPATURE/OLD/Fiat/Punto/O1.LVT")})
        ScrivoFile(p.b.cartella.file(f), altra);
    QVERIFY(QFile::link(p.b.cartella.file("MAPPATURE/LPG/Fiat/Punto/M1.LVT"),
                        p.b.cartella.file("MAPPATURE/LPG/Fiat/Punto/K1.LVT")));
    ScrivoFile(p.b.cartella.file("MAPPATURE/LPG/Fiat/Punto/R9.LVT"), Mappa(41).testo());
    const QStringList prima{"LPG/Fiat/Punto/M1/first map", "LPG/Fiat/Punto/M9/file gone"};
    QCOMPARE(p.record(), prima);

    auto *w = p.apro<ProgMappe>(0, 1);
    QVERIFY(w && Banco::clicco(w->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    QVERIFY(!w->Mappe()->findItems("R9", Qt::MatchExactly).isEmpty());
    QVERIFY(w->Mappe()->findItems("M9", Qt::MatchExactly).isEmpty());

    // The next start: the two files without a record get one, with no note.
    QCOMPARE(AllineoArchivioMappe(p.b.cartella.percorso()), 2);
    QCOMPARE(p.record(), (QStringList{"LPG/Fiat/Punto/M1/first map", "LPG/Fiat/Punto/M2/<null>",
                                      "LPG/Fiat/Punto/M9/file gone", "LPG/Fiat/Punto/R9/<null>"}));
    QCOMPARE(AllineoArchivioMappe(p.b.cartella.percorso()), 0);
    Archivio db;
    QVERIFY(AproArchivioMappe(p.b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", db, ModoApertura::SolaLettura));
    Tabella t = db.tabella(SchemaMappe());
    QTreeWidget albero;
    CaricoAlberoMappe(t, &albero, ImmaginiAlbero());
    QVERIFY(NodoPerChiave(&albero, "CMAPPATURE\tLPG\tFiat\tPunto\tR9\t"));
}

// A map set read from the ECU, the program killed at each step of its
// saving (before each file step and before the record's commit; simulated by
// a copy of the program folder as it stood then), and started again: each
// start leaves the map set whole, its old file with its old record, or its
// new file with its new record and the note typed; never a file without its
// record or a record with another file's note, and nothing of the saving's
// own left behind. Files without a record from before get one with no note.
void TstProgrammazione::memorizzazioneInterrotta_data()
{
    QTest::addColumn<QString>("nome");   // the map set read: M1 there with its record, R9 new
    QTest::addColumn<QString>("prima");  // its record before ("" none)
    QTest::newRow("a new map set") << "R9" << "";
    QTest::newRow("an existing map set") << "M1" << "LPG/Fiat/Punto/M1/first map";
}

void TstProgrammazione::memorizzazioneInterrotta()
{
    QFETCH(QString, nome);
    QFETCH(QString, prima);
    Banco p; // M2.LVT has no record from the start
    p.ecu().setBytes(0xC100, Mappa(41).memoria());
    const QString file = "MAPPATURE/LPG/Fiat/Punto/" + nome + ".LVT";
    const QByteArray vecchio = nome == "M1" ? Mappa(11).testo() : QByteArray("<missing>");
    auto *r = qobject_cast<ReadMappe *>(p.aproPronta(2, QString()));
    QVERIFY(r);
    Banco::scrivo(r->NomeZepMod(), nome);
    Banco::scrivo(r->Note(), "typed note");
    {
        Arresti arresti(p.b.cartella.percorso());
        {
            RisponditoreBox si(0);
            QTest::keyClick(r, Qt::Key_F2);
            QVERIFY(p.attendo(r));
        }
        QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
        arresti.fine();
        QTest::keyClick(r, Qt::Key_Escape);
        QTRY_VERIFY(p.menu());
        QVERIFY(arresti.copie().size() >= 4);
        const QString nuovo = "LPG/Fiat/Punto/" + nome + "/typed note";
        int vecchi = 0, nuovi = 0;
        for (const QString &copia : arresti.copie()) {
            QVERIFY(AvvioSu(copia));
            QFile f(copia + "/" + file);
            const QByteArray letto = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
            const QStringList record = RecordIn(copia + "/MAPPATURE/ARCHMAPPE.MDB");
            const QByteArray dove = "stopped before step " + QByteArray::number(arresti.copie().indexOf(copia) + 1) + ": ";
            const bool comePrima = letto == vecchio && (prima.isEmpty() ? !record.join(',').contains("/" + nome + "/")
                                                                        : record.contains(prima));
            const bool comeDopo = letto == Mappa(41).testo() && record.contains(nuovo);
            QVERIFY2(comePrima || comeDopo, dove + letto.left(20) + " " + record.join(", ").toUtf8());
            (comeDopo ? nuovi : vecchi) += 1;
            // The file with no record from before got one with no note.
            QVERIFY2(record.contains("LPG/Fiat/Punto/M2/<null>"), dove + record.join(", ").toUtf8());
            // Nothing of the saving is left beside the files.
            const QStringList resti = QDir(copia + "/MAPPATURE/LPG/Fiat/Punto").entryList(QDir::Hidden | QDir::Files)
                                      + QDir(copia + "/MAPPATURE").entryList({".VORNTELLAN-MAPPE*"}, QDir::Hidden | QDir::Files);
            QVERIFY2(std::none_of(resti.cbegin(), resti.cend(), [](const QString &n) { return n.startsWith('.'); }),
                     dove + resti.join(", ").toUtf8());
        }
        QVERIFY(vecchi > 0 && nuovi > 0);
    }
    Cammino::ImpostoRadice(p.b.cartella.percorso());
}

// Two program folders whose MAPPATURE is each a link to one folder: while
// this copy saves a map set read from the ECU, the other copy starts at every
// step of the save. That start leaves the save alone (its note, its scratch
// file, the map set's file) and says nothing of it; the save goes through,
// and what it says is true: the file holds the new map set, the record its
// note, and nothing of the save is left.
void TstProgrammazione::memorizzazioneConAltraCopia_data() { memorizzazioneInterrotta_data(); }

void TstProgrammazione::memorizzazioneConAltraCopia()
{
    QFETCH(QString, nome);
    DueCopieMappe d;
    Banco &p = d.p;
    const QString &comune = d.comune;
    QVERIFY(!comune.isEmpty());
    Applicazione copiaB;
    copiaB.PercorsoProgramma = d.altra.percorso();

    const QString punto = comune + "/LPG/Fiat/Punto";
    const QString nota = comune + "/.VORNTELLAN-MAPPE";
    const auto nascoste = [&] {
        return QDir(punto).entryList({".*"}, QDir::Hidden | QDir::Files)
               + QDir(comune).entryList({".VORNTELLAN*"}, QDir::Hidden | QDir::Files);
    };
    auto *r = qobject_cast<ReadMappe *>(p.aproPronta(2, QString()));
    QVERIFY(r);
    Banco::scrivo(r->NomeZepMod(), nome);
    Banco::scrivo(r->Note(), "typed note");
    int avvii = 0, conNota = 0;
    bool dentro = false;
    connect(r->lettura(), &TrasferimentoBlocchi::avanzamento, r, [&](int v) {
        if (v != 8)
            return;
        Cammino::ImpostoSpia([&](const QString &, bool cambia) {
            if (dentro || !cambia)
                return;
            dentro = true;
            const bool annotata = QFileInfo::exists(nota);
            const QStringList prima = nascoste();
            QByteArray mappa;
            if (QFile f(punto + "/" + nome + ".LVT"); f.open(QIODevice::ReadOnly))
                mappa = f.readAll();
            Cammino::ImpostoRadice(d.altra.percorso());
            QStringList rifiutati;
            RiprendoFile(copiaB, &rifiutati);
            Cammino::ImpostoRadice(p.b.cartella.percorso());
            ++avvii;
            conNota += annotata;
            QCOMPARE(nascoste(), prima);
            if (QFile f(punto + "/" + nome + ".LVT"); f.open(QIODevice::ReadOnly))
                QCOMPARE(f.readAll(), mappa);
            QCOMPARE(rifiutati, QStringList());
            dentro = false;
        });
    });
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
    }
    Cammino::ImpostoSpia({});
    QVERIFY(avvii > 0 && conNota > 0);
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QFile f(punto + "/" + nome + ".LVT");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), Mappa(41).testo());
    QVERIFY(p.record().contains("LPG/Fiat/Punto/" + nome + "/typed note"));
    QVERIFY2(nascoste().isEmpty(), qPrintable(nascoste().join(", ")));
}

void TstProgrammazione::memorizzazioneBloccoInutile_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::newRow("ENGLISH") << "ENGLISH";
    QTest::newRow("ITALIANO") << "ITALIANO";
}

// Two program folders whose MAPPATURE is each a link to one folder. The
// other copy's start comes to the map-set note while nothing is there, and
// is held there (as a debugger holds it); this copy's save of a second
// reading into M1, with a new note, goes ahead meanwhile until it meets that
// start (at the note's lock) or is halfway through (its record committed),
// and the start goes on. The start leaves the save alone and says nothing;
// the save goes through: M1.LVT holds the new map set and the record its new
// note, and nothing of the save nor of the start (a lock file) is left.
void TstProgrammazione::memorizzazioneConAvvioTrattenuto()
{
    DueCopieMappe d;
    Banco &p = d.p;
    const QString &comune = d.comune;
    QVERIFY(!comune.isEmpty());
    const QString punto = comune + "/LPG/Fiat/Punto";

    auto *r = qobject_cast<ReadMappe *>(p.aproPronta(2, QString()));
    QVERIFY(r);
    Banco::scrivo(r->NomeZepMod(), "M1");
    Banco::scrivo(r->Note(), "new note");
    const QString altraCartella = d.altra.percorso();
    AvvioInAttesa avvio(DiarioMappe(altraCartella), {comune, punto, punto + "/M1.LVT"}, 2,
                        [altraCartella](QStringList *rifiutati) { RiprendoMappeInterrotte(altraCartella, rifiutati); });
    QVERIFY(avvio.fermo());
    avvio.seguoAtto();
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
    }
    avvio.fineAtto();
    QVERIFY(avvio.lasciatoDuranteAtto());
    QCOMPARE(avvio.dopo(), avvio.prima());
    QCOMPARE(avvio.rifiutati(), QStringList());
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QFile f(punto + "/M1.LVT");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), Mappa(41).testo());
    QVERIFY(p.record().contains("LPG/Fiat/Punto/M1/new note"));
    const QStringList resti = QDir(punto).entryList({".*"}, QDir::Hidden | QDir::Files)
                              + QDir(comune).entryList({".VORNTELLAN*"}, QDir::Hidden | QDir::Files);
    QVERIFY2(resti.isEmpty(), qPrintable(resti.join(", ")));
    // The start looked at the note with its lock held.
    QVERIFY(avvio.conBlocco());
}

// Something at the name of the save's lock that is no plain file the
// program may write (a folder here): the map set is not saved, the message
// names the entry in the screen's language, and file and record stay as
// they were.
void TstProgrammazione::memorizzazioneBloccoInutile()
{
    QFETCH(QString, lingua);
    Banco p;
    QVERIFY(p.inLingua1024(lingua));
    p.ecu().setBytes(0xC100, Mappa(41).memoria());
    const QString blocco = p.b.cartella.file("MAPPATURE/.VORNTELLAN-MAPPE.lock");
    QVERIFY(QDir().mkdir(blocco));
    const QStringList record = p.record();
    auto *r = qobject_cast<ReadMappe *>(p.aproPronta(2, QString()));
    QVERIFY(r);
    Banco::scrivo(r->NomeZepMod(), "M1");
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
    }
    const QString testo = r->Segnalazione1()->text();
    QVERIFY2(testo.startsWith(p.testo("ReadMappe", "SEGNALAZIONE1.2")), qPrintable(testo));
    QVERIFY2(testo.contains(p.testo("MOTIVI", "NON_FILE").arg(blocco)), qPrintable(testo));
    QVERIFY2(testo.contains(" is not a file") == (lingua == "ENGLISH"), qPrintable(testo));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/Punto/M1.LVT"), Mappa(11).testo());
    QCOMPARE(p.record(), record);
    QCOMPARE(QDir(p.b.cartella.file("MAPPATURE/LPG/Fiat/Punto")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"M1.LVT", "M2.LVT"}));
    QVERIFY(QFileInfo(blocco).isDir());
    QVERIFY(!QFileInfo::exists(p.b.cartella.file("MAPPATURE/.VORNTELLAN-MAPPE")));
}

// A map set read from the ECU goes into the one file that bears its name
// (letter case and blanks around the names aside, also in a type folder
// copied in as "lpg"), after the question, or into a new file when none does;
// a name that several files bear is refused and the files are named, also
// when the second file came in while the ECU was read. Never into a file of
// another name, never a second file beside the first.
void TstProgrammazione::letturaNomiIndistinti_data()
{
    QTest::addColumn<QStringList>("file");    // "path=seed" below MAPPATURE, there from the start
    QTest::addColumn<QString>("nome");        // the file name typed, brand Fiat and model Uno under LPG
    QTest::addColumn<QStringList>("durante"); // "path=seed" written while the ECU is read
    QTest::addColumn<bool>("domanda");        // the overwrite question (answered Yes)
    QTest::addColumn<QStringList>("dopo");    // the map-set files of the Uno folders after, "path=seed" (60: the ECU's)
    QTest::addColumn<QString>("record");      // the record added ("" none)
    QTest::addColumn<int>("esito");           // 0 saved, 1 refused before reading, 2 refused after it
    QTest::addColumn<QStringList>("nominati"); // the files the refusal names (their folder is the chosen one)
    const QString uno("LPG/Fiat/Uno/");
    QTest::newRow("name of two files") << QStringList{uno + "M1.LVT=51", uno + "m1.lvt=52"} << "m1" << QStringList{}
                                       << false << QStringList{uno + "M1.LVT=51", uno + "m1.lvt=52"} << "" << 1
                                       << QStringList{"M1.LVT", "m1.lvt"};
    QTest::newRow("blank before the extension")
        << QStringList{uno + "M1 .LVT=53"} << "M1" << QStringList{} << true << QStringList{uno + "M1 .LVT=60"}
        << "LPG/Fiat/Uno/M1" << 0 << QStringList{};
    QTest::newRow("other letter case") << QStringList{uno + "m3.lvt=54"} << "M3" << QStringList{} << true
                                       << QStringList{uno + "m3.lvt=60"} << "LPG/Fiat/Uno/m3" << 0 << QStringList{};
    QTest::newRow("type folder in small letters")
        << QStringList{"lpg/Fiat/Uno/M1.LVT=55"} << "M1" << QStringList{} << true
        << QStringList{"lpg/Fiat/Uno/M1.LVT=60"} << "LPG/Fiat/Uno/M1" << 0 << QStringList{};
    QTest::newRow("new name") << QStringList{uno + "M1.LVT=57"} << "N1" << QStringList{} << false
                              << QStringList{uno + "M1.LVT=57", uno + "N1.LVT=60"} << "LPG/Fiat/Uno/N1" << 0
                              << QStringList{};
    QTest::newRow("a file of the new name comes in") << QStringList{} << "N1" << QStringList{uno + "n1.lvt=56"}
                                                      << false << QStringList{uno + "n1.lvt=56"} << "" << 2
                                                      << QStringList{"N1.LVT", "n1.lvt"};
    QTest::newRow("a second file of the name comes in")
        << QStringList{uno + "M1.LVT=57"} << "M1" << QStringList{uno + "M1 .LVT=58"} << true
        << QStringList{uno + "M1 .LVT=58", uno + "M1.LVT=57"} << "" << 2
        << QStringList{"M1.LVT", "M1 .LVT"};
}

void TstProgrammazione::letturaNomiIndistinti()
{
    QFETCH(QStringList, file);
    QFETCH(QString, nome);
    QFETCH(QStringList, durante);
    QFETCH(bool, domanda);
    QFETCH(QStringList, dopo);
    QFETCH(QString, record);
    QFETCH(int, esito);
    QFETCH(QStringList, nominati);
    Banco p;
    const auto scrivo = [&](const QStringList &voci) {
        for (const QString &f : voci)
            ScrivoFile(p.b.cartella.file("MAPPATURE/" + f.section('=', 0, 0)), Mappa(f.section('=', 1).toUInt()).testo());
    };
    scrivo(file);
    p.ecu().setBytes(0xC100, Mappa(60).memoria());
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/LPG"));
    Banco::scrivo(r->NomeMarca(), "Fiat");
    Banco::scrivo(r->NomeModello(), "Uno");
    Banco::scrivo(r->NomeZepMod(), nome);
    connect(r->lettura(), &TrasferimentoBlocchi::avanzamento, r, [&](int v) {
        if (v == 4)
            scrivo(durante);
    });
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
        QCOMPARE(si.testi, domanda ? QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")} : QStringList{});
    }
    QVERIFY(p.aRiposo(r));
    // The status: saved, or the files that bear the name.
    QStringList doppi;
    for (const QString &f : nominati)
        doppi << '"' + f + '"';
    const QString nomeDoppio = p.testo("ReadMappe", "NOME_DOPPIO").replace("XXX", doppi.join(", "));
    const QString avvisi[3] = {p.testo("ReadMappe", "SEGNALAZIONE1.4"), nomeDoppio,
                               p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' ' + nomeDoppio};
    QCOMPARE(r->Segnalazione1()->text(), avvisi[esito]);
    if (esito == 1)
        QVERIFY(p.ricevuti().isEmpty());
    if (esito == 2) {
        // The longest of these texts shows whole, in either language.
        QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_nome_doppio"));
        for (const char *lingua : {"ITALIANO", "ENGLISH"}) {
            p.b.app.NomeLingua = QLatin1String(lingua);
            r->Segnalazione1()->setText(p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' '
                                        + p.testo("ReadMappe", "NOME_DOPPIO").replace("XXX", doppi.join(", ")));
            QVERIFY2(BancoEditori::testoIntero(r->Segnalazione1()), lingua);
        }
    }

    QStringList trovati;
    QDirIterator it(p.b.cartella.file("MAPPATURE"), {"*.lvt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = QDir(p.b.cartella.file("MAPPATURE")).relativeFilePath(it.next());
        if (f.contains("/Uno/")) {
            const QByteArray dati = p.b.cartella.leggi("MAPPATURE/" + f);
            int seme = 0;
            for (int n : {51, 52, 53, 54, 55, 56, 57, 58, 60})
                if (dati == Mappa(n).testo())
                    seme = n;
            trovati << f + '=' + QString::number(seme);
        }
    }
    trovati.sort();
    QCOMPARE(trovati, dopo);
    QStringList attesi{"LPG/Fiat/Punto/M1/first map"};
    if (!record.isEmpty())
        attesi << record + "/<null>";
    attesi.sort(Qt::CaseInsensitive);
    QCOMPARE(p.record(), attesi);
}

// A map set read from the ECU is never written through a link: a name held
// by a link (the file, or a folder on its way), there from the start or come
// in while the ECU was read, is refused with a message naming the link, and
// the file it leads to keeps its bytes. A type folder linked under another
// spelling ("lpg" -> "LPG") is the same folder: its files are one file each,
// overwritten after the question.
void TstProgrammazione::letturaSuCollegamenti_data()
{
    QTest::addColumn<QStringList>("file");         // "path=seed" below MAPPATURE, each with its record
    QTest::addColumn<QStringList>("collegamenti"); // "path>text of the link", there from the start
    QTest::addColumn<QStringList>("durante");      // the same, made while the ECU is read
    QTest::addColumn<QStringList>("nomi");         // brand, model, file typed under LPG
    QTest::addColumn<QString>("collegamento");     // the link the refusal names ("" saved)
    QTest::addColumn<QString>("salvato");          // the file that gets the ECU's bytes ("" none)
    const QStringList target{"LPG/Bravado/Target/T1.LVT=51"};
    const QStringList l1{"LPG/Bravado/Link/L1.LVT>../Target/T1.LVT"};
    QTest::newRow("a link to another map set")
        << target << l1 << QStringList{} << QStringList{"Bravado", "Link", "L1"} << "LPG/Bravado/Link/L1.LVT" << "";
    QTest::newRow("a link beside its file")
        << QStringList{} << QStringList{"LPG/Fiat/Punto/M1-2.LVT>M1.LVT"} << QStringList{}
        << QStringList{"Fiat", "Punto", "M1-2"} << "LPG/Fiat/Punto/M1-2.LVT" << "";
    QTest::newRow("a model folder that is a link")
        << QStringList{} << QStringList{"LPG/Fiat/Alias>Punto"} << QStringList{} << QStringList{"Fiat", "Alias", "M1"}
        << "LPG/Fiat/Alias" << "";
    QTest::newRow("a link comes in while the ECU is read")
        << target << QStringList{} << l1 << QStringList{"Bravado", "Link", "L1"} << "LPG/Bravado/Link/L1.LVT" << "";
    QTest::newRow("the type folder linked as lpg") << QStringList{} << QStringList{"lpg>LPG"} << QStringList{}
                                                   << QStringList{"Fiat", "Punto", "M1"} << ""
                                                   << "LPG/Fiat/Punto/M1.LVT";
}

void TstProgrammazione::letturaSuCollegamenti()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, collegamenti);
    QFETCH(QStringList, durante);
    QFETCH(QStringList, nomi);
    QFETCH(QString, collegamento);
    QFETCH(QString, salvato);
    Banco p;
    const QString mappature = p.b.cartella.file("MAPPATURE");
    QMap<QString, QByteArray> attesi{{"LPG/Fiat/Punto/M1.LVT", Mappa(11).testo()},
                                     {"LPG/Fiat/Punto/M2.LVT", Mappa(12).testo()}};
    for (const QString &f : file) {
        const QString nome = f.section('=', 0, 0);
        attesi[nome] = Mappa(f.section('=', 1).toUInt()).testo();
        ScrivoFile(mappature + '/' + nome, attesi[nome]);
        const QStringList parti = QFileInfo(nome).path().split('/');
        p.mappe({{parti[0], parti[1], parti[2], QFileInfo(nome).completeBaseName(), "its own"}});
    }
    const auto collego = [&](const QStringList &voci) {
        for (const QString &c : voci) {
            const QString percorso = mappature + '/' + c.section('>', 0, 0);
            QVERIFY(QDir().mkpath(QFileInfo(percorso).path()));
            QCOMPARE(::symlink(QFile::encodeName(c.section('>', 1)).constData(), QFile::encodeName(percorso).constData()),
                     0);
        }
    };
    collego(collegamenti);
    if (!durante.isEmpty())
        QVERIFY(QDir().mkpath(QFileInfo(mappature + '/' + durante[0].section('>', 0, 0)).path()));
    const QStringList record = p.record();
    p.ecu().setBytes(0xC100, Mappa(60).memoria());
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/LPG"));
    Banco::scrivo(r->NomeMarca(), nomi[0]);
    Banco::scrivo(r->NomeModello(), nomi[1]);
    Banco::scrivo(r->NomeZepMod(), nomi[2]);
    connect(r->lettura(), &TrasferimentoBlocchi::avanzamento, r, [&](int v) {
        if (v == 4)
            collego(durante);
    });
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
        QCOMPARE(si.testi, salvato.isEmpty() ? QStringList{} : QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")});
    }
    QVERIFY(p.aRiposo(r));
    const QString testo = p.testo("ReadMappe", "NOME_COLLEGAMENTO").replace("XXX", '"' + collegamento + '"');
    if (salvato.isEmpty()) {
        QCOMPARE(r->Segnalazione1()->text(),
                 durante.isEmpty() ? testo : p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' ' + testo);
        if (durante.isEmpty())
            QVERIFY(p.ricevuti().isEmpty());
        QCOMPARE(p.record(), record);
        if (!durante.isEmpty()) {
            // The longest of these texts shows whole, in either language.
            QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_collegamento"));
            for (const char *lingua : {"ITALIANO", "ENGLISH"}) {
                p.b.app.NomeLingua = QLatin1String(lingua);
                r->Segnalazione1()->setText(p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' '
                                            + p.testo("ReadMappe", "NOME_COLLEGAMENTO").replace("XXX", '"' + collegamento + '"'));
                QVERIFY2(BancoEditori::testoIntero(r->Segnalazione1()), lingua);
            }
        }
    } else {
        QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
        attesi[salvato] = Mappa(60).testo();
        QCOMPARE(p.record().size(), record.size());
    }
    // Every map-set file as expected, reached through no link, and nothing
    // beside them.
    QMap<QString, QByteArray> trovati;
    QDirIterator it(mappature, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = QDir(mappature).relativeFilePath(it.next());
        if (!f.endsWith(".MDB") && !it.fileInfo().isSymLink())
            trovati[f] = p.b.cartella.leggi("MAPPATURE/" + f);
    }
    QCOMPARE(trovati.keys(), attesi.keys());
    for (auto a = attesi.cbegin(); a != attesi.cend(); ++a)
        QVERIFY2(trovati[a.key()] == a.value(), qPrintable(a.key()));
}

// A map set read into a file the technician made read-only (its owner-write
// bit off; it holds when the tests run as root): refused with a message
// naming the file, which keeps its bytes and mode, and its record its note.
// A file read-only from the start is refused before the question and before
// anything is sent to the ECU; one made read-only while the ECU is read,
// once the map set is read.
void TstProgrammazione::letturaSuSolaLettura_data()
{
    QTest::addColumn<bool>("durante"); // made read-only while the ECU is read
    QTest::newRow("read-only before F2") << false;
    QTest::newRow("made read-only while the ECU is read") << true;
}

void TstProgrammazione::letturaSuSolaLettura()
{
    QFETCH(bool, durante);
    Banco p;
    const QString file = p.b.cartella.file("MAPPATURE/LPG/Fiat/Punto/M1.LVT");
    const auto solaLettura = [&] { QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0); };
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/LPG"));
    const auto leggo = [&](const QString &nota, bool domanda) {
        Banco::scrivo(r->NomeMarca(), "Fiat");
        Banco::scrivo(r->NomeModello(), "Punto");
        Banco::scrivo(r->NomeZepMod(), "M1");
        Banco::scrivo(r->Note(), nota);
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
        QCOMPARE(si.testi, domanda ? QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")} : QStringList{});
        QVERIFY(p.aRiposo(r));
    };
    // The set read as Fiat/Punto/M1, note "first".
    p.ecu().setBytes(0xC100, Mappa(60).memoria());
    leggo("first", true);
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/Punto/M1.LVT"), Mappa(60).testo());
    const QStringList record = p.record();
    QVERIFY(record.contains("LPG/Fiat/Punto/M1/first"));
    p.ricevuti();

    // Read-only, then read again under the same names, note "second".
    p.ecu().setBytes(0xC100, Mappa(61).memoria());
    if (durante)
        connect(r->lettura(), &TrasferimentoBlocchi::avanzamento, r, [&](int v) {
            if (v == 4)
                solaLettura();
        });
    else
        solaLettura();
    leggo("second", durante);
    const QString testo = p.testo("ReadMappe", "NOME_SOLA_LETTURA").replace("XXX", "\"LPG/Fiat/Punto/M1.LVT\"");
    QVERIFY(!testo.isEmpty());
    QCOMPARE(r->Segnalazione1()->text(), durante ? p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' ' + testo : testo);
    QCOMPARE(p.ricevuti().size(), durante ? 8 : 0);
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/Punto/M1.LVT"), Mappa(60).testo());
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0444));
    QCOMPARE(p.record(), record);
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"M1.LVT", "M2.LVT"}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(r->NomeZepMod()));
    if (durante) {
        // The longest of these texts shows whole, in either language.
        QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_sola_lettura"));
        for (const char *lingua : {"ITALIANO", "ENGLISH"}) {
            p.b.app.NomeLingua = QLatin1String(lingua);
            r->Segnalazione1()->setText(p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' '
                                        + p.testo("ReadMappe", "NOME_SOLA_LETTURA").replace("XXX", "\"LPG/Fiat/Punto/M1.LVT\""));
            QVERIFY2(BancoEditori::testoIntero(r->Segnalazione1()), lingua);
        }
    }
}

// The model folder exchanged for a link to a folder outside the program
// folder after the saving looked at it (by a hook of the walk, as the map set
// read is about to be stored): the map set goes nowhere, neither into the
// outside folder nor beside it, its record stays as it was, and the message
// names the link; no success is reported.
void TstProgrammazione::letturaCollegataDurante()
{
    Banco p;
    p.ecu().setBytes(0xC100, Mappa(41).memoria());
    QTemporaryDir fuori;
    const QString punto = p.b.cartella.file("MAPPATURE/LPG/Fiat/Punto");
    auto *r = qobject_cast<ReadMappe *>(p.aproPronta(2, QString())); // R9 of LPG/Fiat/Punto
    QVERIFY(r);
    const QStringList record = p.record();
    bool scambiato = false;
    connect(r->lettura(), &TrasferimentoBlocchi::avanzamento, r, [&](int v) {
        if (v != 8)
            return;
        Cammino::ImpostoSpia([&](const QString &voce, bool) {
            if (!scambiato && voce == punto) {
                scambiato = true;
                QVERIFY(QDir().rename(punto, punto + ".vero"));
                QVERIFY(QFile::link(fuori.path(), punto));
            }
        });
    });
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
    }
    Cammino::ImpostoSpia({});
    QVERIFY(scambiato);
    QVERIFY(r->Segnalazione1()->text().startsWith(p.testo("ReadMappe", "SEGNALAZIONE1.2")));
    QVERIFY2(r->Segnalazione1()->text().contains(punto + " is a link"), qPrintable(r->Segnalazione1()->text()));
    QCOMPARE(QDir(fuori.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    QCOMPARE(QDir(punto + ".vero").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"M1.LVT", "M2.LVT"}));
    QCOMPARE(p.record(), record);
    QVERIFY(!QFileInfo::exists(p.b.cartella.file("MAPPATURE/.VORNTELLAN-MAPPE")));
}

// A pipe (or anything else that is not a file) at the map set's file name:
// refused by name before the question and the first frame, never opened (a
// pipe would keep the program waiting); one put there while the ECU is read
// is refused once the map set is read. No record is written either way.
void TstProgrammazione::letturaSuNonFile_data()
{
    QTest::addColumn<bool>("durante");
    QTest::newRow("a pipe before F2") << false;
    QTest::newRow("a pipe made while the ECU is read") << true;
}

void TstProgrammazione::letturaSuNonFile()
{
    QFETCH(bool, durante);
    Banco p;
    const QString file = p.b.cartella.file("MAPPATURE/LPG/Fiat/Punto/P1.LVT");
    const auto tubo = [&] { QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0); };
    const QStringList record = p.record();
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/LPG"));
    p.ecu().setBytes(0xC100, Mappa(60).memoria());
    if (durante)
        connect(r->lettura(), &TrasferimentoBlocchi::avanzamento, r, [&](int v) {
            if (v == 4)
                tubo();
        });
    else
        tubo();
    Banco::scrivo(r->NomeMarca(), "Fiat");
    Banco::scrivo(r->NomeModello(), "Punto");
    Banco::scrivo(r->NomeZepMod(), "P1");
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
        QCOMPARE(si.testi, QStringList{});
    }
    QVERIFY(p.aRiposo(r));
    const QString testo = p.testo("ReadMappe", "NOME_NON_FILE").replace("XXX", "\"LPG/Fiat/Punto/P1.LVT\"");
    QVERIFY(!testo.isEmpty());
    QCOMPARE(r->Segnalazione1()->text(), durante ? p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' ' + testo : testo);
    QCOMPARE(p.ricevuti().size(), durante ? 8 : 0);
    if (durante)
        QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_non_file"));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(p.record(), record);
}

// A map set that could not be stored is never read: a model folder the
// technician made read-only (its owner-write bit off; it holds as root), or
// a map archive that is a link to a read-only file or to nothing, is refused
// before the question and the first frame, naming the folder or the
// archive; made so while the ECU is read, it is refused once the map set is
// read. Either way the map-set files and their records stay as they were,
// together, and nothing is left beside them.
void TstProgrammazione::letturaNonSalvabile_data()
{
    QTest::addColumn<QString>("guasto"); // "cartella", "sola lettura" (the archive's link), "nulla" (the same)
    QTest::addColumn<QString>("mappa");  // the map set read into, of LPG/Fiat/Punto
    QTest::addColumn<bool>("durante");   // made so while the ECU is read
    for (const bool durante : {false, true}) {
        const char *quando = durante ? ", made so while the ECU is read" : "";
        QTest::addRow("read-only model folder, a new map set%s", quando) << "cartella" << "R9" << durante;
        QTest::addRow("read-only model folder, its map set%s", quando) << "cartella" << "M1" << durante;
        QTest::addRow("archive a link to a read-only file%s", quando) << "sola lettura" << "M1" << durante;
        QTest::addRow("archive a link to nothing%s", quando) << "nulla" << "M1" << durante;
    }
}

void TstProgrammazione::letturaNonSalvabile()
{
    QFETCH(QString, guasto);
    QFETCH(QString, mappa);
    QFETCH(bool, durante);
    Banco p;
    const QString mappature = p.b.cartella.file("MAPPATURE");
    const QByteArray modello = QFile::encodeName(mappature + "/LPG/Fiat/Punto");
    const QString archivio = mappature + "/ARCHMAPPE.MDB", vero = mappature + "/ARCHIVIO.MDB";
    struct Scrivibile {
        QByteArray cartella;
        ~Scrivibile() { ::chmod(cartella.constData(), 0755); }
    } scrivibile{modello};
    const QStringList record = p.record();
    const auto guasta = [&] {
        if (guasto == "cartella") {
            QCOMPARE(::chmod(modello.constData(), 0555), 0);
            return;
        }
        QVERIFY(QFile::rename(archivio, vero));
        if (guasto == "sola lettura")
            QCOMPARE(::chmod(QFile::encodeName(vero).constData(), 0444), 0);
        QVERIFY(QFile::link(guasto == "nulla" ? "ALTROVE.MDB" : "ARCHIVIO.MDB", archivio));
    };
    p.ecu().setBytes(0xC100, Mappa(60).memoria());
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r && Banco::clicco(r->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    Banco::scrivo(r->NomeZepMod(), mappa);
    Banco::scrivo(r->Note(), "new note");
    if (durante)
        connect(r->lettura(), &TrasferimentoBlocchi::avanzamento, r, [&](int v) {
            if (v == 4)
                guasta();
        });
    else
        guasta();
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
        QCOMPARE(si.testi, durante && mappa == "M1" ? QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")}
                                                    : QStringList{});
    }
    QVERIFY(p.aRiposo(r));
    QCOMPARE(p.ricevuti().size(), durante ? 8 : 0);
    const QString prima = durante ? p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' ' : QString();
    if (guasto == "cartella") {
        QCOMPARE(r->Segnalazione1()->text(),
                 prima + p.testo("ReadMappe", "CARTELLA_SOLA_LETTURA").replace("XXX", "\"LPG/Fiat/Punto\""));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(r->NomeModello()));
        struct stat st {};
        QCOMPARE(::lstat(modello.constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0555));
        QCOMPARE(RecordIn(archivio), record);
    } else {
        const QString testo = r->Segnalazione1()->text();
        QVERIFY2(testo.startsWith(prima + p.testo("ReadMappe", "ARCHIVIO_NON_APERTO") + '\n'), qPrintable(testo));
        QVERIFY2(testo.contains("ARCHMAPPE.MDB"), qPrintable(testo));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(r->NomeZepMod()));
        QVERIFY(QFileInfo(archivio).isSymLink());
        QCOMPARE(RecordIn(vero), record);
        if (guasto == "sola lettura") {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(vero).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0444));
        }
    }
    if (durante && guasto != "nulla") {
        // The text shows whole, in either language.
        QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_non_salvabile_" + QString(guasto).replace(' ', '_')));
        const QString motivo = r->Segnalazione1()->text().section('\n', 1); // the archive's own words
        for (const char *lingua : {"ITALIANO", "ENGLISH"}) {
            p.b.app.NomeLingua = QLatin1String(lingua);
            const QString chiave = guasto == "cartella" ? "CARTELLA_SOLA_LETTURA" : "ARCHIVIO_NON_APERTO";
            r->Segnalazione1()->setText(p.testo("ReadMappe", "SEGNALAZIONE1.2") + ' '
                                        + p.testo("ReadMappe", qPrintable(chiave)).replace("XXX", "\"LPG/Fiat/Punto\"")
                                        + (guasto == "cartella" ? QString() : '\n' + motivo));
            QTRY_VERIFY2(BancoEditori::testoIntero(r->Segnalazione1()), lingua);
        }
    }
    QCOMPARE(QDir(QString::fromLocal8Bit(modello)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"M1.LVT", "M2.LVT"}));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/Punto/M1.LVT"), Mappa(11).testo());
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/Punto/M2.LVT"), Mappa(12).testo());
}

// The program held up past the time-out in the middle of a download, the
// ECU's acknowledgement of block 60 already on the line, maybe behind a
// damaged frame and followed by live frames: the download goes on to its last
// block and its 'F', as if the program had never stopped.
void TstProgrammazione::scaricoTrattenuto_data()
{
    QTest::addColumn<QByteArray>("davanti"); // written ahead of the acknowledgement
    QTest::addColumn<int>("vivi");           // live frames written behind it
    QTest::newRow("acknowledgement alone") << QByteArray() << 0;
    for (const auto &[nome, guasto] : FrameGuasti::Tutti())
        QTest::newRow((nome + ", the acknowledgement, 30 live frames").constData()) << guasto << 30;
}

void TstProgrammazione::scaricoTrattenuto()
{
    QFETCH(QByteArray, davanti);
    QFETCH(int, vivi);
    Banco p;
    p.b.app.ecu.IdentificazioneCentralina.Campo3 = "HW REV C 2024 ";
    auto *s = qobject_cast<ProgSW *>(p.aproPronta(0, QString()));
    QVERIFY(s);
    // Block 60 is the download's 61st frame: the ECU takes it and its
    // acknowledgement is written here, before the hold.
    p.ecu().setNoAnswer(1, "W", 59);
    bool trattenuto = false;
    QObject::connect(&p.ecu(), &SimulatedEcu::frameReceived, s, [&](const QByteArray &frame) {
        if (p.ecu().receivedFrames().size() != 61)
            return;
        const QByteArray blocco = SimulatedEcu::payloadOf(frame);
        p.ecu().setBytes((quint8(blocco[1]) << 8) | quint8(blocco[2]), blocco.mid(4));
        p.ecu().sendRaw(davanti);
        p.ecu().sendFrame(QByteArray::fromHex("65FF"));
        for (int i = 0; i < vivi; ++i)
            p.ecu().sendLiveFrame();
        trattenuto = TrattengoOltre(p.b.app.TimeOutReq);
    });
    TastoAllaFinestra(Qt::Key_F2);
    QVERIFY(p.attendo(s, 60000));
    QVERIFY(trattenuto);
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_12"));
    QVERIFY(p.aRiposo(s));

    const LetturaS19 l = LeggoS19(p.b.cartella.leggi("SOFTWARE/FILES19/ECU1.S19"), 0xC000, 0xF6FF);
    QCOMPARE(p.ecu().bytes(0xC000, 0x3700), ImmagineSoftware(l.record, p.b.app.ecu.IdentificazioneCentralina).memoria());
    const QList<QByteArray> frame = p.ricevuti();
    QCOMPARE(frame.size(), 222);
    QCOMPARE(SimulatedEcu::payloadOf(frame.last()), QByteArray("F"));
    QVERIFY(!p.ecu().programming());
    // Each frame once in the frame log, each followed by its acknowledgement.
    const QByteArrayList attese = RegistroDelloScarico(frame);
    const QByteArrayList righe = p.b.righeRegistroSenzaDati();
    const qsizetype inizio = righe.indexOf(attese.first());
    QVERIFY(inizio >= 0);
    QCOMPARE(righe.mid(inizio), attese);
}

// A download started again on an ECU in its loader, deaf to 'V', after one
// stopped by the time-out of its sixth block: the late acknowledgement of
// that block comes as the start reaches the ECU, the start's own only once
// the first block has gone out, so every answer comes one frame behind.
// The end command's refusal comes after the answer taken for its own: the
// screen says that the download is not confirmed, with the refusal, hides
// the bar and answers its keys again.
void TstProgrammazione::scaricoNonConfermato()
{
    Banco p;
    auto *s = qobject_cast<ProgSW *>(p.aproPronta(0, QString()));
    QVERIFY(s);
    p.ecu().setLoaderAnswersVersion(false);
    p.ecu().holdAnswers("W", 5);
    TastoAllaFinestra(Qt::Key_F2);
    QVERIFY(p.attendo(s, 60000));
    QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_10"));
    QCOMPARE(p.ecu().heldAnswers(), 1);

    p.ecu().setRefusal(0x04, 1, "F");
    int scritture = 0;
    QObject::connect(&p.ecu(), &SimulatedEcu::frameReceived, s, [&](const QByteArray &f) {
        const char lettera = SimulatedEcu::payloadOf(f).at(0);
        if (lettera == Comando::ComandoInizioProgrammazione)
            p.ecu().releaseFirstAnswer();
        else if (lettera == Comando::RichiestaScrittura && ++scritture == 1)
            p.ecu().releaseAnswers();
    });
    TastoAllaFinestra(Qt::Key_F2);
    QVERIFY(p.attendo(s, 60000));
    QVERIFY(p.aRiposo(s));
    QCOMPARE(scritture, int(BlocchiSoftware));
    QCOMPARE(s->Segnalazione1()->text(),
             p.testo("SEGNALAZIONI", "SCARICO_NON_CONFERMATO") + "\n04H " + p.testo("ERRORI", "ERR_04"));
    QVERIFY(!s->findChild<QProgressBar *>("BarraPercentuale")->isVisible());
    QVERIFY(SalvoIstantanea(s->window(), "ProgSW_scarico_non_confermato"));
    QVERIFY(s->isEnabled() && s->findChild<QPushButton *>("Programma")->isEnabled());
}

// The writing screen's note follows the chosen map set however it was
// chosen: the arrow keys too, not only a click; a map set without a record,
// or none chosen, shows no note.
void TstProgrammazione::notaSegueLaScelta()
{
    Banco p; // M1 with its note, M2 without a record
    p.mappe({{"LPG", "Fiat", "Punto", "M3", "third map"}});
    p.b.cartella.scrivi("MAPPATURE/LPG/Fiat/Punto/M3.LVT", Mappa(13).testo());
    auto *w = p.apro<ProgMappe>(0, 1);
    QVERIFY(w && Banco::clicco(w->LMappe(), "MAPPATURE/LPG/Fiat/Punto"));
    QListWidget *lista = w->Mappe();
    QCOMPARE(lista->count(), 3);
    lista->setFocus(Qt::TabFocusReason);
    QVERIFY(lista->hasFocus());
    const auto scelta = [&] { return lista->currentItem() ? lista->currentItem()->text() : QString(); };

    QTest::keyClick(lista, Qt::Key_Down); // M2 has no record
    QCOMPARE(scelta(), QString("M2"));
    QCOMPARE(w->Note()->text(), QString());
    QTest::keyClick(lista, Qt::Key_Up);
    QCOMPARE(scelta(), QString("M1"));
    QCOMPARE(w->Note()->text(), QString("first map"));
    QTest::keyClick(lista, Qt::Key_End);
    QCOMPARE(scelta(), QString("M3"));
    QCOMPARE(w->Note()->text(), QString("third map"));
    QVERIFY(SalvoIstantanea(w->window(), "ProgMappe_nota_da_tastiera"));

    // Another folder empties the list: no note stays of a map set gone.
    QVERIFY(Banco::clicco(w->LMappe(), "MAPPATURE/LPG"));
    QCOMPARE(lista->count(), 0);
    QCOMPARE(w->Note()->text(), QString());
}

QTEST_MAIN(TstProgrammazione)
#include "tst_programmazione.moc"
