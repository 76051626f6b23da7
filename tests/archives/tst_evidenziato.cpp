// What the keys highlight in a screen's tree or list is what the screen acts
// on: the software screens (download, deletion, update disk creation and
// restore), the map folder trees and map lists (map-set writing, map-set
// reading), driven by the arrow keys, typed letters, Enter and the mouse as
// the technician drives them. The version, the note, the map list and the
// names follow the highlight at once; with nothing highlighted nothing is
// chosen. A prompt to choose something goes once it is chosen.

#include "TastoAllaFinestra.h"
#include "BancoArchivi.h"
#include "Istantanea.h"
#include "archives/AlberoMappe.h"
#include "archives/CancelMappe.h"
#include "archives/CancelSW.h"
#include "archives/CreaDiscoMappe.h"
#include "archives/CreaDiscoSW.h"
#include "archives/ElencoSoftware.h"
#include "archives/FileS19.h"
#include "archives/ImmagineEsadecimale.h"
#include "archives/ImmagineSoftware.h"
#include "archives/ProgMappe.h"
#include "archives/ProgSW.h"
#include "archives/ReadMappe.h"
#include "archives/RipriDiscoSW.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"

#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace BlocchiEsadecimali;

namespace {

// A map set whose every byte is `valore`.
ImmagineEsadecimale MappaUniforme(char valore)
{
    ImmagineEsadecimale im(BaseMappa, BlocchiMappa);
    for (int n = 1; n <= BlocchiMappa; ++n)
        im.impostoBlocco(n, QByteArray(ByteBlocco, valore));
    return im;
}

// The software AAA, BBB and CCC (version 1.0, 2.0, 3.0 and "note A", ...).
const QStringList kSoftware{"AAA", "BBB", "CCC"};

QByteArray DatiSoftware(int i) { return Casuali(0x3700, quint32(100 + i)); }

// Puts the software's files into <cartella>/<files19> and their records into
// <cartella>/<database>.
void ScrivoSoftware(const QString &cartella, const QString &files19, const QString &database)
{
    Archivio db;
    QVERIFY(AproArchivioSoftware(cartella, database, db));
    Tabella t = db.tabella(SchemaSoftware());
    for (int i = 0; i < kSoftware.size(); ++i) {
        ScrivoFile(cartella + "/" + files19 + "/" + kSoftware[i] + ".S19", FileS19(DatiSoftware(i)));
        QVERIFY(t.Nuovo() && t.Imposta("NomeSW", kSoftware[i]) && t.Imposta("Versione", QString("%1.0").arg(i + 1))
                && t.Imposta("NOTE", "note " + QString(QChar('A' + i))) && t.Aggiorna());
    }
}

// Software records of a database as "name|version", read only.
QStringList NomiVersioni(const QString &file)
{
    Archivio db;
    if (!db.apri(file, {&SchemaSoftware()}, ModoApertura::SolaLettura))
        return {"<" + db.errore() + ">"};
    Tabella t = db.tabella(SchemaSoftware());
    t.Indice("PER_NOME");
    QStringList r;
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        r << t.Testo("NomeSW") + "|" + t.Testo("Versione");
    return r;
}

bool Premo(QTreeWidget *albero, const QString &passi);

class Banco : public BancoArchivi {
public:
    // The archive's software; the model folders LPG/Fiat/QA (M1, M2) and
    // LPG/Fiat/QB (M1, M3), each map set with a record and the note "<model>
    // <map set>" but QA's M2, which has no record; every map set's bytes its own.
    Banco() : BancoArchivi(true)
    {
        ScrivoSoftware(b.cartella.file("SOFTWARE"), "FILES19", "SOFTWARE.MDB");
        QDir().mkpath(b.cartella.file("MAPPATURE/CNG"));
        QList<RecordMappa> record;
        for (const auto &[modello, mappa, valore] :
             {std::tuple{"QA", "M1", 0x21}, {"QA", "M2", 0x22}, {"QB", "M1", 0x31}, {"QB", "M3", 0x33}}) {
            ScrivoFile(fileMappa(modello, mappa), MappaUniforme(char(valore)).testo());
            if (QString(modello) + mappa != "QAM2")
                record << RecordMappa{"LPG", "Fiat", modello, mappa, QString("%1 %2").arg(modello, mappa)};
        }
        ScrivoRecord(b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", record);
        ecu().setBytes(BaseMappa, QByteArray(BlocchiMappa * ByteBlocco, '\0'));
    }

    // The reading screen, the ECU's map area all 0x55, model QA chosen by a
    // click (null when it did not open or the click missed).
    ReadMappe *letturaSuQA()
    {
        ecu().setBytes(BaseMappa, MappaUniforme(0x55).memoria());
        auto *r = apro<ReadMappe>(4, 7);
        return r && Premo(r->LMappe(), "clic:MAPPATURE/LPG/Fiat/QA") ? r : nullptr;
    }

    QString fileSoftware(const QString &nome) const { return b.cartella.file("SOFTWARE/FILES19/" + nome + ".S19"); }
    QString fileMappa(const QString &modello, const QString &mappa) const
    {
        return b.cartella.file(QString("MAPPATURE/LPG/Fiat/%1/%2.LVT").arg(modello, mappa));
    }
};

// The node of a tree whose path (PercorsoNodo joined by "/") is `percorso`.
QTreeWidgetItem *Nodo(QTreeWidget *albero, const QString &percorso)
{
    for (QTreeWidgetItemIterator it(albero); *it; ++it)
        if (PercorsoNodo(*it).join('/') == percorso)
            return *it;
    return nullptr;
}

// The keys and clicks of a space-separated list, into a tree or a list
// that gets the focus: "clic:<entry>" a mouse click on the entry `dove`
// finds, "lettere:<text>" typed, else a key by name.
bool Premo(QAbstractItemView *vista, const QString &passi, const std::function<QRect(const QString &)> &dove)
{
    static const QHash<QString, Qt::Key> tasti{{"giu", Qt::Key_Down}, {"su", Qt::Key_Up},
                                               {"fine", Qt::Key_End}, {"inizio", Qt::Key_Home},
                                               {"destra", Qt::Key_Right}, {"invio", Qt::Key_Return}};
    vista->setFocus(Qt::TabFocusReason);
    for (const QString &p : passi.split(' ', Qt::SkipEmptyParts)) {
        if (p.startsWith("clic:")) {
            const QRect r = dove(p.mid(5));
            if (!r.isValid())
                return false;
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, r.center());
        } else if (p.startsWith("lettere:")) {
            QTest::keyClicks(vista, p.mid(8));
        } else if (tasti.contains(p)) {
            QTest::keyClick(vista, tasti[p]);
        } else {
            return false;
        }
    }
    return vista->hasFocus();
}

// Into a tree: "clic:<path>" clicks the node of that path.
bool Premo(QTreeWidget *albero, const QString &passi)
{
    return Premo(albero, passi, [albero](const QString &percorso) {
        QTreeWidgetItem *n = Nodo(albero, percorso);
        if (!n)
            return QRect();
        for (QTreeWidgetItem *a = n->parent(); a; a = a->parent())
            a->setExpanded(true);
        albero->scrollToItem(n);
        return albero->visualItemRect(n);
    });
}

// Into a list: "clic:<text>" clicks the entry of that text.
bool Premo(QListWidget *lista, const QString &passi)
{
    return Premo(lista, passi, [lista](const QString &testo) {
        const QList<QListWidgetItem *> v = lista->findItems(testo, Qt::MatchExactly);
        if (v.isEmpty())
            return QRect();
        lista->scrollToItem(v.first());
        return lista->visualItemRect(v.first());
    });
}

// The highlight taken away (Ctrl+Space) or put back (Space) on the current node.
void Evidenzio(QTreeWidget *albero, bool si)
{
    QTest::keyClick(albero, Qt::Key_Space, si ? Qt::NoModifier : Qt::ControlModifier);
}

QString Evidenziato(QTreeWidget *albero)
{
    const auto s = albero->selectedItems();
    return s.isEmpty() ? QString() : PercorsoNodo(s.first()).join('/');
}

QString Evidenziata(QListWidget *lista)
{
    const auto s = lista->selectedItems();
    return s.isEmpty() ? QString() : s.first()->text();
}

QStringList Voci(QListWidget *lista)
{
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        r << lista->item(i)->text();
    return r;
}

// Every file and folder below `cartella` but the map archive's, as paths below it.
QStringList Elenco(const QString &cartella)
{
    QStringList r;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString f = QDir(cartella).relativeFilePath(it.next()); !f.startsWith("ARCHMAPPE.MDB"))
            r << f;
    r.sort();
    return r;
}

// F2 on the reading screen, Yes to the question when one comes: the
// questions asked.
QStringList Leggo(Banco &p, ReadMappe *r)
{
    RisponditoreBox si(0);
    QTest::keyClick(r, Qt::Key_F2);
    if (!p.attendo(r))
        return {"<no end>"};
    return si.testi;
}

// A click on the branch mark of the open node of that path: it closes.
bool ChiudoConClic(QTreeWidget *albero, const QString &percorso)
{
    QTreeWidgetItem *n = Nodo(albero, percorso);
    if (!n || !n->isExpanded())
        return false;
    albero->scrollToItem(n);
    const QRect r = albero->visualItemRect(n);
    QTest::mouseClick(albero->viewport(), Qt::LeftButton, {}, QPoint(r.left() - albero->indentation() / 2, r.center().y()));
    return !n->isExpanded();
}

} // namespace

class TstEvidenziato : public QObject {
    Q_OBJECT
private slots:
    void software_data();
    void software();
    void scritturaMappe_data();
    void scritturaMappe();
    void letturaMappe_data();
    void letturaMappe();
    void listaLettura_data();
    void listaLettura();
    void nomiDigitati_data();
    void nomiDigitati();
    void listaDeiNomi_data();
    void listaDeiNomi();
    void notaDellaScelta_data();
    void notaDellaScelta();
    void nomiLunghi_data();
    void nomiLunghi();
    void chiusoSullaScelta_data();
    void chiusoSullaScelta();
};

// Each software screen, BBB highlighted by keys after AAA was chosen (or
// nothing was): BBB's version and note show, the highlight taken away
// chooses nothing (F2 asks for a choice), and F2 acts on BBB.
void TstEvidenziato::software_data()
{
    QTest::addColumn<int>("schermata"); // 0 download, 1 deletion, 2 disk creation, 3 disk restore
    QTest::addColumn<QString>("passi");
    const char *schermate[] = {"download", "deletion", "disk creation", "disk restore"};
    for (int s = 0; s < 4; ++s) {
        QTest::addRow("%s, name typed and Enter, then Down", schermate[s]) << s << "lettere:AAA invio giu";
        QTest::addRow("%s, click, then a typed letter", schermate[s]) << s << "clic:AAA lettere:b";
        QTest::addRow("%s, arrows only", schermate[s]) << s << "fine su";
    }
}

void TstEvidenziato::software()
{
    QFETCH(int, schermata);
    QFETCH(QString, passi);
    Banco p;
    QTemporaryDir supporto;
    const QString disco = supporto.filePath("DISK");

    QTreeWidget *albero = nullptr;
    QLabel *versione = nullptr, *note = nullptr;
    SchermataProgrammazione *s = nullptr;
    std::function<QString()> scelto;
    const auto prendo = [&](auto *w) {
        s = w;
        if (!w)
            return;
        albero = w->LSoftware();
        versione = w->Versione();
        note = w->Note();
        scelto = [w] { return w->SoftwareScelto(); };
    };
    // What F2 with nothing chosen says: in a box, or in the status.
    QString nienteScelto;
    bool nienteInBox = false;
    switch (schermata) {
    case 0:
        prendo(p.apro<ProgSW>(0, 0));
        nienteScelto = p.testo("SEGNALAZIONI", "SEGNALAZIONE_13");
        nienteInBox = true;
        break;
    case 1:
        prendo(p.apro<CancelSW>(4, 3));
        nienteScelto = p.testo("SEGNALAZIONI", "SEGNALAZIONE_13");
        nienteInBox = true;
        break;
    case 2: {
        auto *c = p.apro<CreaDiscoSW>(4, 1);
        prendo(c);
        QVERIFY(c);
        BancoArchivi::scrivo(c->NomeDestinazione(), disco);
        nienteScelto = p.testo("SEGNALAZIONI", "SEGNALAZIONE_23");
        break;
    }
    default: {
        // The archive empty, the disk holding the three software.
        QVERIFY(QFile::remove(p.b.cartella.file("SOFTWARE/SOFTWARE.MDB")));
        for (const QString &n : kSoftware)
            QVERIFY(QFile::remove(p.fileSoftware(n)));
        ScrivoSoftware(disco, "FILES19", "SOFTRIPR.MDB");
        auto *r = p.apro<RipriDiscoSW>(4, 2);
        prendo(r);
        QVERIFY(r && r->Scelta()->ImpostoPercorso(disco));
        nienteScelto = p.testo("RipriDiscoSW", "SEGNALAZIONE1.5");
        break;
    }
    }
    QVERIFY(s);
    QCOMPARE(albero->topLevelItemCount(), 3);

    QVERIFY(Premo(albero, passi));
    QCOMPARE(Evidenziato(albero), QString("BBB"));
    QCOMPARE(scelto(), QString("BBB"));
    QCOMPARE(versione->text(), QString("2.0"));
    QCOMPARE(note->text(), QString("note B"));
    if (passi.startsWith("lettere"))
        QVERIFY(SalvoIstantanea(s->window(), s->nome() + "_evidenziato"));

    // Nothing highlighted: nothing chosen, nothing shown, nothing done.
    Evidenzio(albero, false);
    QCOMPARE(Evidenziato(albero), QString());
    QCOMPARE(scelto(), QString());
    QCOMPARE(versione->text(), QString());
    QCOMPARE(note->text(), QString());
    {
        RisponditoreBox box(0);
        TastoAllaFinestra(Qt::Key_F2);
        QCOMPARE(box.testi, nienteInBox ? QStringList{nienteScelto} : QStringList());
    }
    if (!nienteInBox)
        QCOMPARE(s->Segnalazione1()->text(), nienteScelto);
    QVERIFY(p.ricevuti().isEmpty());
    QVERIFY(!QFileInfo::exists(disco + "/FILES19") || schermata == 3);
    for (const QString &n : kSoftware)
        QCOMPARE(QFileInfo::exists(p.fileSoftware(n)), schermata != 3);

    // Highlighted again by the keys, and acted on.
    albero->setFocus(Qt::TabFocusReason);
    Evidenzio(albero, true);
    QCOMPARE(Evidenziato(albero), QString("BBB"));
    QCOMPARE(versione->text(), QString("2.0"));
    RisponditoreBox si(0);
    TastoAllaFinestra(Qt::Key_F2);
    switch (schermata) {
    case 0: {
        QVERIFY(p.attendo(s, 60000));
        QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_12"));
        const LetturaS19 l = LeggoS19(FileS19(DatiSoftware(1)), 0xC000, 0xF6FF);
        QCOMPARE(p.ecu().bytes(BaseSoftware, BlocchiSoftware * ByteBlocco),
                 ImmagineSoftware(l.record, p.b.app.ecu.IdentificazioneCentralina).memoria());
        QCOMPARE(p.ricevuti().size(), 222);
        break;
    }
    case 1:
        QCOMPARE(si.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_26")});
        QVERIFY(QFileInfo::exists(p.fileSoftware("AAA")) && QFileInfo::exists(p.fileSoftware("CCC")));
        QVERIFY(!QFileInfo::exists(p.fileSoftware("BBB")));
        QCOMPARE(NomiVersioni(p.b.cartella.file("SOFTWARE/SOFTWARE.MDB")), (QStringList{"AAA|1.0", "CCC|3.0"}));
        break;
    case 2:
        QCOMPARE(si.testi.size(), 1);
        QCOMPARE(s->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
        QCOMPARE(QDir(disco + "/FILES19").entryList(QDir::Files), QStringList{"BBB.S19"});
        QCOMPARE(NomiVersioni(disco + "/SOFTRIPR.MDB"), QStringList{"BBB|2.0"});
        break;
    default:
        QCOMPARE(s->Segnalazione1()->text(), p.testo("RipriDiscoSW", "SEGNALAZIONE1.3"));
        QCOMPARE(NomiVersioni(p.b.cartella.file("SOFTWARE/SOFTWARE.MDB")),
                 (QStringList{"AAA|1.0", "BBB|2.0", "CCC|3.0"}));
        break;
    }
}

// The map-set writing screen: the model folder QB highlighted by keys after
// QA was chosen (or nothing was) lists QB's map sets; Tab, Space on M1 and F2
// write QB's M1. The highlight taken away chooses no folder.
void TstEvidenziato::scritturaMappe_data()
{
    QTest::addColumn<QString>("passi");
    QTest::newRow("click, then Down") << "clic:MAPPATURE/LPG/Fiat/QA giu";
    QTest::newRow("Enter, then typed letters") << "clic:MAPPATURE/LPG/Fiat/QA su giu invio lettere:qb";
    QTest::newRow("arrows only") << "fine destra giu destra giu giu";
}

void TstEvidenziato::scritturaMappe()
{
    QFETCH(QString, passi);
    Banco p;
    auto *w = p.apro<ProgMappe>(0, 1);
    QVERIFY(w);
    QTreeWidget *albero = w->LMappe();
    QListWidget *lista = w->Mappe();
    const auto elenco = [lista] {
        QStringList r;
        for (int i = 0; i < lista->count(); ++i)
            r << lista->item(i)->text();
        return r;
    };

    QVERIFY(Premo(albero, passi));
    QCOMPARE(Evidenziato(albero), QString("MAPPATURE/LPG/Fiat/QB"));
    QCOMPARE(w->CartellaScelta(), QString("MAPPATURE/LPG/Fiat/QB"));
    QCOMPARE(elenco(), (QStringList{"M1", "M3"}));

    // Nothing highlighted: no folder, no list; F2 asks for a folder. The
    // prompt stays while no model folder is chosen and goes once one is.
    Evidenzio(albero, false);
    QCOMPARE(w->CartellaScelta(), QString());
    QCOMPARE(lista->count(), 0);
    QTest::keyClick(w, Qt::Key_F2);
    QCOMPARE(w->Segnalazione1()->text(), p.testo("ProgMappe", "SEGNALAZIONE1.0"));
    albero->setCurrentItem(Nodo(albero, "MAPPATURE/LPG/Fiat"));
    QCOMPARE(w->CartellaScelta(), QString("MAPPATURE/LPG/Fiat"));
    QCOMPARE(w->Segnalazione1()->text(), p.testo("ProgMappe", "SEGNALAZIONE1.0"));
    QVERIFY(Premo(albero, "clic:MAPPATURE/LPG/Fiat/QB"));
    QCOMPARE(w->Segnalazione1()->text(), QString());
    QCOMPARE(elenco(), (QStringList{"M1", "M3"}));

    // Tab into the list: F2 asks for a map set, and the prompt goes once
    // Space chose the first; the note follows the arrows.
    QTest::keyClick(albero, Qt::Key_Tab);
    QVERIFY(lista->hasFocus());
    QTest::keyClick(w, Qt::Key_F2);
    QCOMPARE(w->Segnalazione1()->text(), p.testo("ProgMappe", "SEGNALAZIONE1.3"));
    QTest::keyClick(lista, Qt::Key_Space);
    QCOMPARE(w->Segnalazione1()->text(), QString());
    QCOMPARE(w->Note()->text(), QString("QB M1"));
    QVERIFY(Premo(lista, "giu"));
    QCOMPARE(Evidenziata(lista), QString("M3"));
    QCOMPARE(w->Note()->text(), QString("QB M3"));
    QVERIFY(Premo(lista, "su"));
    QCOMPARE(Evidenziata(lista), QString("M1"));
    QCOMPARE(w->Note()->text(), QString("QB M1"));
    QVERIFY(SalvoIstantanea(w->window(), "ProgMappe_evidenziato"));
    QVERIFY(p.ricevuti().isEmpty());
    QTest::keyClick(w, Qt::Key_F2);
    QVERIFY(p.attendo(w));
    QCOMPARE(w->Segnalazione1()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_15"));
    QCOMPARE(p.ecu().bytes(BaseMappa, BlocchiMappa * ByteBlocco), MappaUniforme(0x31).memoria());
}

// The map-set reading screen: the node highlighted by keys, never clicked,
// gives the fuel type and the names; F2 reads the ECU into the map set of
// those names. The highlight taken away chooses no fuel type.
void TstEvidenziato::letturaMappe_data()
{
    QTest::addColumn<QString>("passi");
    QTest::addColumn<QStringList>("nomi"); // the type, brand and model the node gives
    QTest::newRow("arrows only, fuel type") << "fine" << QStringList{"LPG", "", ""};
    QTest::newRow("click, then Down, fuel type") << "clic:MAPPATURE/CNG giu" << QStringList{"LPG", "", ""};
    QTest::newRow("click, then a typed letter, fuel type") << "clic:MAPPATURE/CNG lettere:l"
                                                           << QStringList{"LPG", "", ""};
    QTest::newRow("click, then Down, model") << "clic:MAPPATURE/LPG/Fiat/QA giu" << QStringList{"LPG", "Fiat", "QB"};
}

void TstEvidenziato::letturaMappe()
{
    QFETCH(QString, passi);
    QFETCH(QStringList, nomi);
    Banco p;
    p.ecu().setBytes(BaseMappa, MappaUniforme(0x55).memoria());
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r);
    QTreeWidget *albero = r->LMappe();

    QVERIFY(Premo(albero, passi));
    QCOMPARE(r->CartellaScelta(), "MAPPATURE/" + nomi[0]);
    QCOMPARE(r->Impianto()->text(), nomi[0]);
    QCOMPARE(r->NomeMarca()->text(), nomi[1]);
    QCOMPARE(r->NomeModello()->text(), nomi[2]);
    QCOMPARE(r->Mappe()->count(), nomi[2].isEmpty() ? 0 : 2);

    // Nothing highlighted: no fuel type, F2 asks for one; the prompt goes
    // once one is chosen.
    Evidenzio(albero, false);
    QCOMPARE(r->CartellaScelta(), QString());
    QTest::keyClick(r, Qt::Key_F2);
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.0"));
    QVERIFY(p.ricevuti().isEmpty());
    Evidenzio(albero, true);
    QCOMPARE(r->CartellaScelta(), "MAPPATURE/" + nomi[0]);
    QCOMPARE(r->Segnalazione1()->text(), QString());

    // The names the node did not give, typed; F2.
    if (nomi[1].isEmpty())
        BancoArchivi::scrivo(r->NomeMarca(), "Lancia");
    if (nomi[2].isEmpty())
        BancoArchivi::scrivo(r->NomeModello(), "Ypsilon");
    BancoArchivi::scrivo(r->NomeZepMod(), "R1");
    const QString evidenziato = Evidenziato(albero);
    if (passi == "fine")
        QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_evidenziato"));
    QTest::keyClick(r, Qt::Key_F2);
    QVERIFY(p.attendo(r));
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    const QString percorso = QString("MAPPATURE/LPG/%1/%2/R1.LVT")
                                 .arg(nomi[1].isEmpty() ? "Lancia" : nomi[1], nomi[2].isEmpty() ? "Ypsilon" : nomi[2]);
    QCOMPARE(p.b.cartella.leggi(percorso), MappaUniforme(0x55).testo());
    // Filled anew, the tree keeps the highlight and the boxes their names.
    QCOMPARE(r->CartellaScelta(), "MAPPATURE/" + nomi[0]);
    QCOMPARE(Evidenziato(albero), evidenziato);
    QCOMPARE(r->NomeZepMod()->text(), QString("R1"));

    // A click or Enter on the node chosen shows it anew, as a click always
    // did: the names it gives, the file name emptied.
    for (const QString &passo : {"clic:" + evidenziato, QString("invio")}) {
        BancoArchivi::scrivo(r->NomeZepMod(), "R2");
        QVERIFY(Premo(albero, passo));
        QCOMPARE(r->NomeZepMod()->text(), QString());
        QCOMPARE(r->NomeMarca()->text(), nomi[1]);
        QCOMPARE(r->CartellaScelta(), "MAPPATURE/" + nomi[0]);
    }
}

// The reading screen's map list, model QA chosen (M1 with the note "QA M1",
// M2 without a record, so without a note): the entry highlighted by the keys or the mouse puts its
// name and its own note in the boxes at once, and F2 reads the ECU into that
// map set (after Yes to the question). With no entry highlighted the boxes
// keep what they hold; a file name typed that is not the entry's takes the
// highlight away, and the note the entry gave with it, and F2 reads into the
// name typed.
void TstEvidenziato::listaLettura_data()
{
    QTest::addColumn<QString>("passi");       // in the list
    QTest::addColumn<QString>("poi");         // "togli": Ctrl+Space; "<name>": typed as the file name
    QTest::addColumn<QString>("evidenziata"); // the entry highlighted at the end
    QTest::addColumn<QString>("nome");        // the file name box
    QTest::addColumn<QString>("nota");        // the note box
    QTest::newRow("Home, Down") << "inizio giu" << "" << "M2" << "M2" << "";
    QTest::newRow("End, Up") << "fine su" << "" << "M1" << "M1" << "QA M1";
    QTest::newRow("click, then Down") << "clic:M1 giu" << "" << "M2" << "M2" << "";
    QTest::newRow("click, then a typed letter") << "clic:M2 lettere:m" << "" << "M1" << "M1" << "QA M1";
    QTest::newRow("Home, then a typed name") << "inizio lettere:m2" << "" << "M2" << "M2" << "";
    QTest::newRow("two clicks, the note of the second") << "clic:M1 clic:M2" << "" << "M2" << "M2" << "";
    QTest::newRow("highlight taken away") << "fine su" << "togli" << "" << "M1" << "QA M1";
    QTest::newRow("another name typed, the entry's note goes") << "fine su" << "R5" << "" << "R5" << "";
}

void TstEvidenziato::listaLettura()
{
    QFETCH(QString, passi);
    QFETCH(QString, poi);
    QFETCH(QString, evidenziata);
    QFETCH(QString, nome);
    QFETCH(QString, nota);
    Banco p;
    auto *r = p.letturaSuQA();
    QVERIFY(r);
    QListWidget *lista = r->Mappe();
    QCOMPARE(lista->count(), 2);
    // F2 with no file name asks for the names; the prompt goes once they are there.
    QTest::keyClick(r, Qt::Key_F2);
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.3"));

    QVERIFY(Premo(lista, passi));
    if (poi == "togli")
        QTest::keyClick(lista, Qt::Key_Space, Qt::ControlModifier);
    else if (!poi.isEmpty())
        BancoArchivi::scrivo(r->NomeZepMod(), poi);
    QCOMPARE(Evidenziata(lista), evidenziata);
    QCOMPARE(r->NomeZepMod()->text(), nome);
    QCOMPARE(r->Note()->text(), nota);
    QCOMPARE(r->NomeMarca()->text(), QString("Fiat"));
    QCOMPARE(r->NomeModello()->text(), QString("QA"));
    QCOMPARE(r->Segnalazione1()->text(), QString());
    if (passi == "inizio giu")
        QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_lista"));
    QVERIFY(p.ricevuti().isEmpty());

    // F2 reads into the map set named, and nothing else changes.
    const QString letta = nome;
    const bool esiste = letta != "R5";
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
        QCOMPARE(si.testi, esiste ? QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")} : QStringList());
    }
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    const QList<QByteArray> letture = p.ricevuti();
    QCOMPARE(letture.size(), 8);
    for (int n = 0; n < 8; ++n)
        QCOMPARE(SimulatedEcu::payloadOf(letture[n]), QByteArray("R") + CreoIndirizzo(0xC100 + 64 * n) + char(64));
    QCOMPARE(p.b.cartella.leggi(QString("MAPPATURE/LPG/Fiat/QA/%1.LVT").arg(letta)), MappaUniforme(0x55).testo());
    for (const auto &[mappa, valore] : {std::pair{"M1", 0x21}, {"M2", 0x22}})
        if (letta != mappa)
            QCOMPARE(p.b.cartella.leggi(QString("MAPPATURE/LPG/Fiat/QA/%1.LVT").arg(mappa)),
                     MappaUniforme(char(valore)).testo());
    QStringList record{"LPG/Fiat/QA/M1/QA M1", "LPG/Fiat/QB/M1/QB M1", "LPG/Fiat/QB/M3/QB M3"};
    const QString scritto = "LPG/Fiat/QA/" + letta + "/" + (nota.isEmpty() ? "<null>" : nota);
    if (letta == "M1")
        record[0] = scritto;
    else
        record.insert(1, scritto);
    QCOMPARE(RecordIn(p.b.cartella.file("MAPPATURE/ARCHMAPPE.MDB")), record);
    // The list and the boxes as they were.
    QCOMPARE(Evidenziata(lista), evidenziata);
    QCOMPARE(r->NomeZepMod()->text(), nome);
}

// The reading screen, model QA and its M1 chosen by clicks (the names and the
// note "QA M1" filled in): a brand or model typed over the one the tree gives
// moves the tree's highlight up at once, to the node above the name, and
// takes the list's away, with the note the entry gave unless the technician
// changed it; F2 asks (for a map set that exists) and reads into the names
// typed, and the map set highlighted before is left as it was.
void TstEvidenziato::nomiDigitati_data()
{
    QTest::addColumn<int>("casella");     // 0 brand, 1 model
    QTest::addColumn<QString>("testo");   // typed over the box's name; "+<text>" typed after it
    QTest::addColumn<QString>("nota");    // typed into the note box first; empty: the entry's left
    QTest::addColumn<QString>("albero");  // highlighted in the tree once typed
    QTest::addColumn<QString>("lista");   // highlighted in the list once typed
    QTest::addColumn<QString>("notaBox"); // in the note box once typed
    QTest::addColumn<QString>("letta");   // the map set F2 reads into, below MAPPATURE/LPG
    QTest::newRow("model typed over") << 1 << "QB" << "" << "MAPPATURE/LPG/Fiat" << "" << "" << "Fiat/QB/M1";
    QTest::newRow("brand typed over") << 0 << "Lancia" << "" << "MAPPATURE/LPG" << "" << "" << "Lancia/QA/M1";
    QTest::newRow("model typed over, the note the technician's")
        << 1 << "QB" << "mia" << "MAPPATURE/LPG/Fiat" << "" << "mia" << "Fiat/QB/M1";
    QTest::newRow("a blank after the model, the same name")
        << 1 << "+ " << "" << "MAPPATURE/LPG/Fiat/QA" << "M1" << "QA M1" << "Fiat/QA/M1";
}

void TstEvidenziato::nomiDigitati()
{
    QFETCH(int, casella);
    QFETCH(QString, testo);
    QFETCH(QString, nota);
    QFETCH(QString, albero);
    QFETCH(QString, lista);
    QFETCH(QString, notaBox);
    QFETCH(QString, letta);
    Banco p;
    auto *r = p.letturaSuQA();
    QVERIFY(r);
    QVERIFY(Premo(r->Mappe(), "clic:M1"));
    QCOMPARE(r->NomeModello()->text(), QString("QA"));
    QCOMPARE(r->NomeZepMod()->text(), QString("M1"));
    QCOMPARE(r->Note()->text(), QString("QA M1"));
    if (!nota.isEmpty())
        BancoArchivi::scrivo(r->Note(), nota);

    QLineEdit *box = casella == 0 ? r->NomeMarca() : r->NomeModello();
    if (testo.startsWith('+')) {
        box->setFocus(Qt::MouseFocusReason);
        box->end(false);
        QTest::keyClicks(box, testo.mid(1));
    } else {
        BancoArchivi::scrivo(box, testo);
    }
    QVERIFY(box->hasFocus());
    QCOMPARE(Evidenziato(r->LMappe()), albero);
    QCOMPARE(Evidenziata(r->Mappe()), lista);
    QCOMPARE(r->Note()->text(), notaBox);
    QCOMPARE(r->NomeZepMod()->text(), QString("M1"));
    QCOMPARE(r->CartellaScelta(), QString("MAPPATURE/LPG"));
    if (QTest::currentDataTag() == QByteArray("model typed over"))
        QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_nomiDigitati"));
    QVERIFY(p.ricevuti().isEmpty());

    // F2 before the box is left: into the names typed.
    const bool esiste = letta.startsWith("Fiat/");
    {
        RisponditoreBox si(0);
        QTest::keyClick(r, Qt::Key_F2);
        QVERIFY(p.attendo(r));
        QCOMPARE(si.testi, esiste ? QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")} : QStringList());
    }
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/" + letta + ".LVT"), MappaUniforme(0x55).testo());
    QMap<QString, QString> record{{"Fiat/QA/M1", "QA M1"}, {"Fiat/QB/M1", "QB M1"}, {"Fiat/QB/M3", "QB M3"}};
    record[letta] = notaBox.isEmpty() ? "<null>" : notaBox;
    QStringList attesi;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        attesi << "LPG/" + it.key() + "/" + it.value();
    QCOMPARE(RecordIn(p.b.cartella.file("MAPPATURE/ARCHMAPPE.MDB")), attesi);
    if (letta != "Fiat/QA/M1")
        QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/QA/M1.LVT"), MappaUniforme(0x21).testo());
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/QB/M3.LVT"), MappaUniforme(0x33).testo());
}

// A node closed by a click over the entry chosen in a tree: nothing is
// highlighted and nothing is chosen, so F2 asks for a choice and ">" adds
// nothing; a node closed elsewhere leaves the choice as it was. On the
// map-set screens the list highlights nothing either, and the reading
// screen's boxes and note show no map set.
void TstEvidenziato::chiusoSullaScelta_data()
{
    QTest::addColumn<int>("schermata"); // 0 map-set writing, 1 map-set reading, 2 map disk creation, 3 map deletion
    QTest::addColumn<QString>("scelto");
    QTest::addColumn<QString>("chiuso");
    QTest::newRow("map-set writing, model under its brand") << 0 << "MAPPATURE/LPG/Fiat/QB" << "MAPPATURE/LPG/Fiat";
    QTest::newRow("map-set writing, model under its fuel type") << 0 << "MAPPATURE/LPG/Fiat/QB" << "MAPPATURE/LPG";
    QTest::newRow("map-set reading, model under its brand") << 1 << "MAPPATURE/LPG/Fiat/QA" << "MAPPATURE/LPG/Fiat";
    QTest::newRow("map-set reading, model under its fuel type") << 1 << "MAPPATURE/LPG/Fiat/QA" << "MAPPATURE/LPG";
    QTest::newRow("map disk creation, map set under its model")
        << 2 << "MAPPATURE/LPG/Fiat/QB/M1" << "MAPPATURE/LPG/Fiat/QB";
    QTest::newRow("map disk creation, another model closed")
        << 2 << "MAPPATURE/LPG/Fiat/QB/M1" << "MAPPATURE/LPG/Fiat/QA";
    QTest::newRow("map deletion, map set under its brand") << 3 << "MAPPATURE/LPG/Fiat/QB/M1" << "MAPPATURE/LPG/Fiat";
}

void TstEvidenziato::chiusoSullaScelta()
{
    QFETCH(int, schermata);
    QFETCH(QString, scelto);
    QFETCH(QString, chiuso);
    const bool resta = !scelto.startsWith(chiuso + "/");
    Banco p;
    Schermata *s = nullptr;
    QTreeWidget *albero = nullptr;
    QListWidget *lista = nullptr;
    SceltaMappe *mappe = nullptr;
    // A map-set screen: the folder and its M1 chosen by clicks.
    const auto cartellaEMappa = [&](auto *w) {
        if (!w)
            return;
        albero = w->LMappe();
        lista = w->Mappe();
        if (Premo(albero, "clic:" + scelto) && Premo(lista, "clic:M1"))
            s = w;
    };
    if (schermata == 0) {
        cartellaEMappa(p.apro<ProgMappe>(0, 1));
        QVERIFY(s);
    } else if (schermata == 1) {
        cartellaEMappa(p.apro<ReadMappe>(4, 7));
        QVERIFY(s);
    } else {
        if (schermata == 2) {
            auto *c = p.apro<CreaDiscoMappe>(4, 4);
            QVERIFY(c);
            s = c;
            mappe = c->Scelta();
        } else {
            auto *c = p.apro<CancelMappe>(4, 6);
            QVERIFY(c);
            s = c;
            mappe = c->scelta();
        }
        albero = mappe->ElencoMM();
        albero->expandAll();
        QVERIFY(Premo(albero, "clic:" + scelto));
    }
    QCOMPARE(Evidenziato(albero), scelto);

    QVERIFY(ChiudoConClic(albero, chiuso));
    QCOMPARE(Evidenziato(albero), resta ? scelto : QString());
    if (lista)
        QCOMPARE(Evidenziata(lista), resta ? QString("M1") : QString());
    if (schermata == 1) {
        auto *r = static_cast<ReadMappe *>(s);
        for (QLineEdit *e : {r->NomeMarca(), r->NomeModello(), r->NomeZepMod(), r->Note()})
            QCOMPARE(e->text(), QString());
    }
    QVERIFY(SalvoIstantanea(s->window(), s->nome() + "_chiusoSullaScelta"));
    if (mappe) {
        mappe->Aggiungi(1)->click();
        const QList<ChiaveMappa> presi = mappe->MappeScelte();
        QCOMPARE(presi.size(), resta ? 1 : 0);
        if (resta)
            QCOMPARE(presi.first().modello + "/" + presi.first().file, QString("QB/M1"));
        return;
    }
    // The map-set screens: no folder, no list; F2 asks for a folder and sends nothing.
    auto *sp = static_cast<SchermataProgrammazione *>(s);
    const auto cartella = [&] {
        return schermata == 0 ? static_cast<ProgMappe *>(s)->CartellaScelta()
                              : static_cast<ReadMappe *>(s)->CartellaScelta();
    };
    QCOMPARE(cartella(), QString());
    TastoAllaFinestra(Qt::Key_F2);
    QCOMPARE(sp->Segnalazione1()->text(), p.testo(schermata == 0 ? "ProgMappe" : "ReadMappe", "SEGNALAZIONE1.0"));
    QVERIFY(p.ricevuti().isEmpty());
    // Chosen again by a click, as before.
    QVERIFY(Premo(albero, "clic:" + scelto));
    QCOMPARE(Evidenziato(albero), scelto);
    QCOMPARE(cartella(), schermata == 0 ? scelto : QString("MAPPATURE/LPG"));
}

// The reading screen, QA's M1 chosen by clicks, QB typed over the model: the
// list holds QB's map sets (M1, M3) at once, none highlighted, however the
// model box is left then (Tab, F2 answered No, or with the window not
// active, when the box's own handling does not run); QA's M2 cannot be
// chosen any more. M3 clicked then is QB's: F2 reads into Fiat/QB/M3 with
// its note, and no map set of another model is made.
void TstEvidenziato::listaDeiNomi_data()
{
    QTest::addColumn<QString>("lasciata"); // how the model box is left: "tab", "no" (F2, No), "inattiva"
    QTest::newRow("the model box left by Tab") << "tab";
    QTest::newRow("F2, No to the question") << "no";
    QTest::newRow("the window not active as the box is left") << "inattiva";
}

void TstEvidenziato::listaDeiNomi()
{
    QFETCH(QString, lasciata);
    Banco p;
    auto *r = p.letturaSuQA();
    QVERIFY(r);
    QListWidget *lista = r->Mappe();
    QVERIFY(Premo(lista, "clic:M1"));
    BancoArchivi::scrivo(r->NomeModello(), "QB");
    QCOMPARE(Evidenziato(r->LMappe()), QString("MAPPATURE/LPG/Fiat"));
    QCOMPARE(Voci(lista), (QStringList{"M1", "M3"}));
    QCOMPARE(Evidenziata(lista), QString());

    QWidget altra;
    if (lasciata == "tab") {
        QTest::keyClick(r->NomeModello(), Qt::Key_Tab);
        QVERIFY(!r->NomeModello()->hasFocus());
        QCOMPARE(r->NomeZepMod()->text(), QString());
    } else if (lasciata == "no") {
        RisponditoreBox no(1);
        QTest::keyClick(r, Qt::Key_F2);
        QCOMPARE(no.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")});
        QVERIFY(p.ricevuti().isEmpty());
    } else {
        altra.show();
        QApplication::setActiveWindow(&altra);
        QVERIFY(QTest::qWaitForWindowActive(&altra));
    }
    QCOMPARE(Voci(lista), (QStringList{"M1", "M3"}));
    if (lasciata == "no")
        QVERIFY(QTest::qWaitForWindowActive(r->window()));
    Premo(lista, "clic:M3"); // the focus does not come into a window not active
    QCOMPARE(Evidenziata(lista), QString("M3"));
    altra.hide();
    QApplication::setActiveWindow(r->window());
    QVERIFY(QTest::qWaitForWindowActive(r->window()));
    QCOMPARE(r->NomeModello()->text(), QString("QB"));
    QCOMPARE(r->NomeZepMod()->text(), QString("M3"));
    QCOMPARE(r->Note()->text(), QString("QB M3"));

    QCOMPARE(Leggo(p, r), QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")});
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/QB/M3.LVT"), MappaUniforme(0x55).testo());
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/QA/M2.LVT"), MappaUniforme(0x22).testo());
    QCOMPARE(QDir(p.b.cartella.file("MAPPATURE/LPG/Fiat/QB")).entryList(QDir::Files), (QStringList{"M1.LVT", "M3.LVT"}));
    QCOMPARE(RecordIn(p.b.cartella.file("MAPPATURE/ARCHMAPPE.MDB")),
             (QStringList{"LPG/Fiat/QA/M1/QA M1", "LPG/Fiat/QB/M1/QB M1", "LPG/Fiat/QB/M3/QB M3"}));
}

// The note an entry put in the box goes with any choice that makes the boxes
// name another map set, not only with typing: a click in the tree, the
// model box left (which empties the file name). F2 then writes no note of
// another map set into the record it reads into; a note the technician typed
// is his and stays. QA's M1 chosen (note "QA M1"); CNG/Fiat/QA/M1 is stored
// too, with the note "cng QA M1".
void TstEvidenziato::notaDellaScelta_data()
{
    QTest::addColumn<QString>("cambio");    // "clic:<node>" in the tree, or "tab": the model box left by Tab
    QTest::addColumn<QString>("nota");      // typed into the note box first; empty: the entry's left
    QTest::addColumn<QStringList>("nomi");  // brand, model and file typed then ("" left as they are)
    QTest::addColumn<QString>("notaBox");   // the note box once the choice changed
    QTest::addColumn<QString>("letta");     // the map set F2 reads into
    QTest::newRow("the other fuel type clicked, the same names typed")
        << "clic:MAPPATURE/CNG" << "" << QStringList{"Fiat", "QA", "M1"} << "" << "CNG/Fiat/QA/M1";
    QTest::newRow("the model box left by Tab, another file typed")
        << "tab" << "" << QStringList{"", "", "M2"} << "" << "LPG/Fiat/QA/M2";
    QTest::newRow("the model clicked again, another file typed")
        << "clic:MAPPATURE/LPG/Fiat/QA" << "" << QStringList{"", "", "M2"} << "" << "LPG/Fiat/QA/M2";
    QTest::newRow("the note the technician's, the other fuel type")
        << "clic:MAPPATURE/CNG" << "mine" << QStringList{"Fiat", "QA", "M1"} << "mine" << "CNG/Fiat/QA/M1";
}

void TstEvidenziato::notaDellaScelta()
{
    QFETCH(QString, cambio);
    QFETCH(QString, nota);
    QFETCH(QStringList, nomi);
    QFETCH(QString, notaBox);
    QFETCH(QString, letta);
    Banco p;
    ScrivoFile(p.b.cartella.file("MAPPATURE/CNG/Fiat/QA/M1.LVT"), MappaUniforme(0x41).testo());
    ScrivoRecord(p.b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", {{"CNG", "Fiat", "QA", "M1", "cng QA M1"}});
    auto *r = p.letturaSuQA();
    QVERIFY(r);
    QVERIFY(Premo(r->Mappe(), "clic:M1"));
    QCOMPARE(r->Note()->text(), QString("QA M1"));
    if (!nota.isEmpty())
        BancoArchivi::scrivo(r->Note(), nota);

    if (cambio == "tab") {
        r->NomeModello()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(r->NomeModello(), Qt::Key_Tab);
        QVERIFY(!r->NomeModello()->hasFocus());
    } else {
        QVERIFY(Premo(r->LMappe(), cambio));
    }
    QCOMPARE(r->Note()->text(), notaBox);
    QCOMPARE(Evidenziata(r->Mappe()), QString());
    QLineEdit *box[3] = {r->NomeMarca(), r->NomeModello(), r->NomeZepMod()};
    for (int i = 0; i < 3; ++i)
        if (!nomi[i].isEmpty())
            BancoArchivi::scrivo(box[i], nomi[i]);
    QCOMPARE(r->Note()->text(), notaBox);

    QCOMPARE(Leggo(p, r), QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_8")});
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "SEGNALAZIONE1.4"));
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/" + letta + ".LVT"), MappaUniforme(0x55).testo());
    QMap<QString, QString> record{{"CNG/Fiat/QA/M1", "cng QA M1"}, {"LPG/Fiat/QA/M1", "QA M1"},
                                  {"LPG/Fiat/QB/M1", "QB M1"}, {"LPG/Fiat/QB/M3", "QB M3"}};
    record[letta] = notaBox.isEmpty() ? "<null>" : notaBox;
    QStringList attesi;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        attesi << it.key() + "/" + it.value();
    QCOMPARE(RecordIn(p.b.cartella.file("MAPPATURE/ARCHMAPPE.MDB")), attesi);
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/Fiat/QA/M1.LVT"), MappaUniforme(0x21).testo());
}

// A brand, model or file name longer than its box (such folders and files
// come in by copying) is shown whole when a click fills the box, never cut
// into another name; typing may shorten it, not lengthen it. The map
// archive's record cannot hold it: F2 says so, naming it, reads nothing and
// makes no map set under a cut name.
void TstEvidenziato::nomiLunghi_data()
{
    QTest::addColumn<int>("casella");     // 0 brand, 1 model, 2 file name
    QTest::addColumn<QString>("percorso"); // the long map set, below MAPPATURE/LPG
    QTest::addColumn<QString>("clic");     // what is clicked: a node, then an entry of the list
    const QString lungo = QString("Long") + QString(60, 'n');
    QTest::newRow("brand of 64 characters") << 0 << lungo + "/QA/M3" << "MAPPATURE/LPG/" + lungo + "/QA|M3";
    QTest::newRow("model of 64 characters") << 1 << "Fiat/" + lungo + "/M3" << "MAPPATURE/LPG/Fiat/" + lungo + "|M3";
    QTest::newRow("file name of 64 characters") << 2 << "Fiat/QA/" + lungo << "MAPPATURE/LPG/Fiat/QA|" + lungo;
    QTest::newRow("file name of 21 characters")
        << 2 << "Fiat/QA/" + QString(21, 'F') << "MAPPATURE/LPG/Fiat/QA|" + QString(21, 'F');
}

void TstEvidenziato::nomiLunghi()
{
    QFETCH(int, casella);
    QFETCH(QString, percorso);
    QFETCH(QString, clic);
    Banco p;
    ScrivoFile(p.b.cartella.file("MAPPATURE/LPG/" + percorso + ".LVT"), MappaUniforme(0x61).testo());
    const QStringList nomi = percorso.split('/');
    auto *r = p.apro<ReadMappe>(4, 7);
    QVERIFY(r);
    QVERIFY(Premo(r->LMappe(), "clic:" + clic.section('|', 0, 0)));
    QVERIFY(Premo(r->Mappe(), "clic:" + clic.section('|', 1)));
    QLineEdit *box[3] = {r->NomeMarca(), r->NomeModello(), r->NomeZepMod()};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(box[i]->text(), nomi[i]);
    QCOMPARE(Evidenziata(r->Mappe()), nomi[2]);

    const QStringList prima = Elenco(p.b.cartella.file("MAPPATURE"));
    QTest::keyClick(r, Qt::Key_F2);
    QCOMPARE(r->Segnalazione1()->text(), p.testo("ReadMappe", "NOME_TROPPO_LUNGO").replace("XXX", '"' + nomi[casella] + '"'));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box[casella]));
    if (casella == 0) {
        // The text shows whole, in either language.
        QVERIFY(SalvoIstantanea(r->window(), "ReadMappe_nome_lungo"));
        for (const char *lingua : {"ITALIANO", "ENGLISH"}) {
            p.b.app.NomeLingua = QLatin1String(lingua);
            r->Segnalazione1()->setText(
                p.testo("ReadMappe", "NOME_TROPPO_LUNGO").replace("XXX", '"' + nomi[casella] + '"'));
            QTRY_VERIFY2(BancoEditori::testoIntero(r->Segnalazione1()), lingua);
        }
    }
    QVERIFY(r->isEnabled());
    QVERIFY(p.ricevuti().isEmpty());
    QVERIFY(QFileInfo(p.b.cartella.file("MAPPATURE/LPG/" + percorso + ".LVT")).isFile());
    QCOMPARE(p.b.cartella.leggi("MAPPATURE/LPG/" + percorso + ".LVT"), MappaUniforme(0x61).testo());
    QCOMPARE(RecordIn(p.b.cartella.file("MAPPATURE/ARCHMAPPE.MDB")),
             (QStringList{"LPG/Fiat/QA/M1/QA M1", "LPG/Fiat/QB/M1/QB M1", "LPG/Fiat/QB/M3/QB M3"}));
    // No map set made, under a cut name or any other.
    QCOMPARE(Elenco(p.b.cartella.file("MAPPATURE")), prima);

    // Typed at its end, the long name takes nothing more; shortened, it is
    // a name of the box's length again.
    box[casella]->setFocus(Qt::MouseFocusReason);
    box[casella]->end(false);
    QTest::keyClicks(box[casella], "xy");
    QCOMPARE(box[casella]->text(), nomi[casella]);
    BancoArchivi::scrivo(box[casella], "Short");
    QCOMPARE(box[casella]->text(), QString("Short"));
    QCOMPARE(box[casella]->maxLength(), casella == 2 ? 20 : 50);
}

QTEST_MAIN(TstEvidenziato)
#include "tst_evidenziato.moc"
