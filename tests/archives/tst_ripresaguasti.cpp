// The start's recoveries proved against every failure of their file calls.
// Real cut states are made by the acts themselves (a map-disk restore over
// existing and new maps, a restore whose map keeps its note, a deletion of
// map sets, each killed at its steps: see Arresti); each state is then
// started with its N-th file call failing, for every N until a start makes
// no N-th call, and started clean afterwards (see SpazzoRipresa). Every map
// then has its file and its record of one generation, each act all or
// nothing, and a start that removed a note had brought its act to its end.
// The same with a second program folder sharing MAPPATURE through a link.

#include "TastoAllaFinestra.h"
#include "Arresti.h"
#include "BancoArchivi.h"
#include "MappeProva.h"
#include "Istantanea.h"
#include "RisponditoreBox.h"
#include "Spazzata.h"
#include "archives/AlberoMappe.h"
#include "archives/CancelMappe.h"
#include "archives/ImmagineEsadecimale.h"
#include "archives/ReadMappe.h"
#include "archives/RipriMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "livedata/Memorf.h"
#include "platform/Cammino.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {


// The maps below MAPPATURE of a program folder: each of `fisse` with its
// file and record as they were; `prima` (the act's maps before it, a map
// with no bytes standing for no map) and `dopo` (after it) all in the one
// state or all in the other (`insieme`), or each map in one of its two; no
// other map file nor record.
bool Coerente(const QString &cartella, const QByteArray &dove, const QList<Mappa> &fisse, const QList<Mappa> &prima,
              const QList<Mappa> &dopo, bool insieme = true)
{
    const QString mappature = cartella + "/MAPPATURE";
    const QStringList record = RecordIn(mappature + "/ARCHMAPPE.MDB");
    const QMap<QString, QByteArray> file = Contenuto(mappature);
    const auto stato = [&](const Mappa &m) {
        if (m.byte.isEmpty())
            return !file.contains(m.nome + ".LVT") && std::none_of(record.cbegin(), record.cend(), [&](const QString &r) {
                       return r.startsWith(m.nome + '/');
                   });
        return record.contains(Record(m)) && file.value(m.nome + ".LVT") == m.byte;
    };
    const auto tutte = [&](const QList<Mappa> &l) { return std::all_of(l.cbegin(), l.cend(), stato); };
    bool ok = tutte(fisse);
    if (insieme)
        ok = ok && (tutte(prima) || tutte(dopo));
    for (qsizetype i = 0; !insieme && i < prima.size(); ++i)
        ok = ok && (stato(prima[i]) || stato(dopo[i]));
    // Nothing but those maps, each file with one record.
    QSet<QString> nomi;
    for (const QList<Mappa> *l : {&fisse, &prima, &dopo})
        for (const Mappa &m : *l)
            nomi << m.nome;
    int mappe = 0;
    for (const QString &f : file.keys())
        if (f.endsWith(".LVT")) {
            ++mappe;
            ok = ok && nomi.contains(f.chopped(4));
        }
    ok = ok && record.size() == mappe;
    if (!ok)
        QTest::qFail(dove + ": " + record.join(", ").toUtf8() + " | " + file.keys().join(", ").toUtf8(), __FILE__,
                     __LINE__);
    return ok;
}

// The notes of the map sets' acts.
const QStringList kNote{QStringLiteral("MAPPATURE/.VORNTELLAN-MAPPE")};

// The states to sweep: every state killed while the act's note stood, and
// the first and the last of the others.
QStringList StatiScelti(const QStringList &copie, const QString &nota = kNote.first())
{
    QStringList r;
    for (int i = 0; i < copie.size(); ++i)
        if (i == 0 || i + 1 == copie.size() || QFileInfo::exists(copie[i] + '/' + nota))
            r << copie[i];
    return r;
}

// The numbers of a sweep, for the record of the run.
void Riassunto(const Spazzata &s, qint64 ms)
{
    const char *riga = QTest::currentDataTag();
    std::printf("%s(%s): %d cut states, %lld starts with a call failing, %lld calls swept, %lld ms\n",
                QTest::currentTestFunction(), riga ? riga : "", s.stati, s.avvii, s.chiamate, ms);
    std::fflush(stdout);
}

// The sweep of the chosen states of `copie`, each checked by Coerente with
// `fisse`, `prima`, `dopo` and `insieme`; its numbers printed.
bool Spazzo(const QStringList &copie, const QList<Mappa> &fisse, const QList<Mappa> &prima, const QList<Mappa> &dopo,
            bool insieme, bool condiviso, int minimo)
{
    Spazzata conto;
    QElapsedTimer t;
    t.start();
    for (const QString &copia : StatiScelti(copie)) {
        const QByteArray stato = "state " + QByteArray::number(copie.indexOf(copia) + 1) + ", ";
        if (!SpazzoRipresa(
                copia, kNote,
                [&](const QString &c, const QByteArray &dove) { return Coerente(c, stato + dove, fisse, prima, dopo, insieme); },
                &conto, condiviso ? QStringList{"MAPPATURE"} : QStringList{}))
            return false;
    }
    Riassunto(conto, t.elapsed());
    return conto.stati >= minimo;
}

} // namespace

class TstRipresaGuasti : public QObject {
    Q_OBJECT
private slots:
    void ripristino_data()
    {
        QTest::addColumn<bool>("stessaNota"); // the disk's note of the archive's map is the archive's
        QTest::addColumn<bool>("condiviso");  // the start is another program folder's, sharing MAPPATURE
        QTest::newRow("over existing and new maps") << false << false;
        QTest::newRow("a map whose note does not change") << true << false;
        QTest::newRow("another copy starts, sharing MAPPATURE") << false << true;
    }

    void ripristino()
    {
        QFETCH(bool, stessaNota);
        QFETCH(bool, condiviso);
        const Mappa vecchia{"LPG/Fiat/Punto/M1", "archive note", Casuali(300, 1)};
        const Mappa altra{"LPG/Fiat/Punto/M2", QVariant(), Casuali(300, 2)};
        const Mappa nuova{"LPG/Fiat/Punto/M1", stessaNota ? vecchia.nota : QVariant("disk note"), Casuali(300, 3)};
        const QList<Mappa> aggiunte{{"LPG/Fiat/Punto/N1", "n1", Casuali(300, 4)},
                                    {"CNG/Opel/Astra/A1", QVariant(), Casuali(300, 5)}};
        QTemporaryDir fuori;
        const QString d = fuori.path() + "/stick";
        Scrivo(d, "DBTEMP.MDB", QList<Mappa>{nuova} + aggiunte);
        BancoArchivi q;
        Scrivo(q.b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", {vecchia, altra});
        auto *s = q.apro<RipriMappe>(4, 5);
        QVERIFY(s);
        QVERIFY(s->Cartelle()->ImpostoPercorso(d));
        QTRY_COMPARE(s->Scelta()->ElencoMM()->topLevelItemCount(), 1);
        QTest::mouseClick(s->Scelta()->Aggiungi(0), Qt::LeftButton);
        QStringList copie;
        Arresti arresti(q.b.cartella.percorso());
        {
            RisponditoreBox box(0);
            s->Scelta()->ElencoAll()->setFocus(Qt::TabFocusReason);
            BancoEditori::tasto(Qt::Key_F1);
            QTRY_VERIFY(s->isEnabled());
            arresti.fine();
            copie = arresti.copie();
        }
        QVERIFY(SalvoIstantanea(s->window(), QString("RipresaGuasti_%1").arg(QTest::currentDataTag())));
        QList<Mappa> prima{vecchia}, dopo{nuova};
        for (const Mappa &m : aggiunte) {
            prima << Mappa{m.nome, {}, {}};
            dopo << m;
        }
        QVERIFY(Spazzo(copie, {altra}, prima, dopo, true, condiviso, 4));
        Cammino::ImpostoRadice(q.b.cartella.percorso());
    }

    // Map sets deleted, the program killed at each step.
    void cancellazione_data()
    {
        QTest::addColumn<bool>("condiviso");
        QTest::newRow("the copy killed starts") << false;
        QTest::newRow("another copy starts, sharing MAPPATURE") << true;
    }

    void cancellazione()
    {
        QFETCH(bool, condiviso);
        const QList<Mappa> tolte{{"LPG/Fiat/Punto/M1", QVariant(), Casuali(300, 11)},
                                 {"LPG/Fiat/Uno/M3", QVariant(), Casuali(300, 12)}};
        const Mappa resta{"CNG/Opel/Astra/A1", "gas", Casuali(300, 13)};
        BancoArchivi q;
        Scrivo(q.b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", tolte + QList<Mappa>{resta});
        MainLambda *menu = q.menu();
        QVERIFY(menu);
        menu->SelezionoFunzione(4);
        menu->Opzioni_Click(6);
        auto *s = qobject_cast<CancelMappe *>(q.b.app.schermate.attiva());
        QVERIFY(s);
        QApplication::setActiveWindow(s->window());
        QVERIFY(QTest::qWaitForWindowActive(s->window()));
        QTreeWidgetItem *fiat = nullptr;
        for (QTreeWidgetItemIterator it(s->ElencoMM()); *it; ++it)
            if (PercorsoNodo(*it).join('/') == "MAPPATURE/LPG/Fiat")
                fiat = *it;
        QVERIFY(fiat);
        for (QTreeWidgetItem *a = fiat->parent(); a; a = a->parent())
            a->setExpanded(true);
        s->ElencoMM()->scrollToItem(fiat);
        QTest::mouseClick(s->ElencoMM()->viewport(), Qt::LeftButton, {}, s->ElencoMM()->visualItemRect(fiat).center());
        QCOMPARE(s->ElencoMM()->currentItem(), fiat);
        QTest::mouseClick(s->scelta()->Aggiungi(1), Qt::LeftButton);
        QStringList copie;
        Arresti arresti(q.b.cartella.percorso());
        {
            RisponditoreBox si(0);
            TastoAllaFinestra(Qt::Key_F2);
            QCOMPARE(si.testi.size(), 1);
            arresti.fine();
            copie = arresti.copie();
        }
        QVERIFY(SalvoIstantanea(s->window(), QString("RipresaGuasti_%1").arg(QTest::currentDataTag())));
        QList<Mappa> dopo;
        for (const Mappa &m : tolte)
            dopo << Mappa{m.nome, {}, {}};
        QVERIFY(Spazzo(copie, {resta}, tolte, dopo, false, condiviso, 3));
        Cammino::ImpostoRadice(q.b.cartella.percorso());
    }

    // A map set read from the ECU and saved over one the archive holds, the
    // program killed at each step: its old file and record, or the new ones.
    void salvataggio()
    {
        using namespace BlocchiEsadecimali;
        BancoArchivi q(true);
        const auto immagine = [](quint32 seme) {
            ImmagineEsadecimale im(BaseMappa, BlocchiMappa);
            const QByteArray dati = Casuali(512, seme);
            for (int n = 1; n <= 8; ++n)
                im.impostoBlocco(n, dati.mid((n - 1) * 64, 64));
            return im;
        };
        const Mappa vecchia{"LPG/Fiat/Punto/M1", "first map", immagine(11).testo()};
        const Mappa nuova{"LPG/Fiat/Punto/M1", "typed note", immagine(41).testo()};
        Scrivo(q.b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", {vecchia});
        q.ecu().setBytes(0xC100, immagine(41).memoria());
        auto *r = q.apro<ReadMappe>(4, 7);
        QVERIFY(r);
        QTreeWidgetItem *punto = nullptr;
        for (QTreeWidgetItemIterator it(r->LMappe()); *it; ++it)
            if (PercorsoNodo(*it).join('/') == "MAPPATURE/LPG/Fiat/Punto")
                punto = *it;
        QVERIFY(punto);
        for (QTreeWidgetItem *a = punto->parent(); a; a = a->parent())
            a->setExpanded(true);
        r->LMappe()->scrollToItem(punto);
        r->LMappe()->setCurrentItem(punto);
        QTest::mouseClick(r->LMappe()->viewport(), Qt::LeftButton, {}, r->LMappe()->visualItemRect(punto).center());
        BancoArchivi::scrivo(r->NomeZepMod(), "M1");
        BancoArchivi::scrivo(r->Note(), "typed note");
        QStringList copie;
        Arresti arresti(q.b.cartella.percorso());
        {
            RisponditoreBox si(0);
            QTest::keyClick(r, Qt::Key_F2);
            QVERIFY(q.attendo(r));
        }
        QCOMPARE(r->Segnalazione1()->text(), q.testo("ReadMappe", "SEGNALAZIONE1.4"));
        arresti.fine();
        copie = arresti.copie();
        QVERIFY(Spazzo(copie, {}, {vecchia}, {nuova}, true, false, 3));
        Cammino::ImpostoRadice(q.b.cartella.percorso());
    }

    // A data sheet saved over one the catalogue holds, the program killed at
    // each step: the sheet has its old note and its old recording, or its
    // new note and no old recording.
    void schedaDati_data()
    {
        QTest::addColumn<bool>("condiviso");
        QTest::newRow("the copy killed starts") << false;
        QTest::newRow("another copy starts, sharing DATI") << true;
    }

    void schedaDati()
    {
        QFETCH(bool, condiviso);
        BancoArchivi q;
        QVERIFY(QDir().mkpath(q.b.cartella.file("DATI/Fiat/Punto")));
        {
            Archivio db;
            QVERIFY(AproArchivioDati(q.b.cartella.file("DATI"), "ARCHDATI.MDB", db));
            Tabella t = db.tabella(SchemaDati());
            QVERIFY(t.Nuovo() && t.Imposta("MARCA", "Fiat") && t.Imposta("MODELLO", "Punto") && t.Imposta("FILE", "R1")
                    && t.Imposta("NOTE", "old note") && t.Aggiorna());
        }
        ScrivoFile(q.b.cartella.file("DATI/Fiat/Punto/R1.ACQ"), "old recording\r\n");
        auto *m = qobject_cast<Memorf *>(q.b.app.schermate.apri("Memorf"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowExposed(m));
        const QStringList testi{"Fiat", "Punto", "R1", "new note"};
        for (int i = 0; i < 4; ++i) {
            m->Inf_Scheda(i)->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(m->Inf_Scheda(i), testi[i]);
        }
        QStringList copie;
        Arresti arresti(q.b.cartella.percorso());
        {
            RisponditoreBox si(0);
            BancoEditori::tasto(Qt::Key_F2);
            QTRY_VERIFY(!q.b.app.schermate.caricata("Memorf"));
            arresti.fine();
            copie = arresti.copie();
        }
        const auto coerente = [](const QString &c, const QByteArray &dove) {
            Archivio db;
            QString nota = "<no catalogue>";
            if (db.apri(c + "/DATI/ARCHDATI.MDB", {&SchemaDati()}, ModoApertura::SolaLettura)) {
                Tabella t = db.tabella(SchemaDati());
                t.Indice("PER_FILE");
                nota = t.Cerca(Ricerca::Uguale, {"Fiat", "Punto", "R1"}) ? t.Testo("NOTE").trimmed() : "<no sheet>";
            }
            const bool registrazione = QFileInfo::exists(c + "/DATI/Fiat/Punto/R1.ACQ");
            const bool ok = (nota == "old note" && registrazione) || (nota == "new note" && !registrazione);
            if (!ok)
                QTest::qFail(dove + ": " + nota.toUtf8() + (registrazione ? " with" : " without") + " the recording",
                             __FILE__, __LINE__);
            return ok;
        };
        Spazzata conto;
        QElapsedTimer t;
        t.start();
        for (const QString &copia : StatiScelti(copie, "DATI/.VORNTELLAN-SCHEDA"))
            QVERIFY(SpazzoRipresa(
                copia, {"DATI/.VORNTELLAN-SCHEDA"},
                [&](const QString &c, const QByteArray &dove) {
                    return coerente(c, "state " + QByteArray::number(copie.indexOf(copia) + 1) + ", " + dove);
                },
                &conto, condiviso ? QStringList{"DATI"} : QStringList{}));
        Riassunto(conto, t.elapsed());
        QVERIFY(conto.stati >= 4);
        Cammino::ImpostoRadice(q.b.cartella.percorso());
    }
};

QTEST_MAIN(TstRipresaGuasti)
#include "tst_ripresaguasti.moc"
