// A map update disk restored, or written, with the program killed at each
// step of the act (simulated by a copy of the folders as they stood then):
// records and files agree in every copy. A restore into the map archive
// leaves each record with a whole file, the old one or the new, and never a
// record ahead of its file (the disk's note only with the disk's bytes); a
// file without its record gets one at the next start. A disk whose writing
// was cut short holds, once put back together, the older disk or the new one
// whole: no record whose file is not whole on it.

#include "Arresti.h"
#include "AvvioInAttesa.h"
#include "BancoArchivi.h"
#include "MappeProva.h"
#include "Istantanea.h"
#include "RisponditoreBox.h"
#include "archives/CreaDiscoMappe.h"
#include "archives/DiscoMappe.h"
#include "archives/RipriMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "platform/Cammino.h"
#include "platform/ScritturaIntera.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>

namespace {


} // namespace

class TstDiscoMappeInterrotti : public QObject {
    Q_OBJECT
private slots:
    void ripristinoInterrotto_data()
    {
        QTest::addColumn<int>("risposta");     // to the question about the map the archive holds
        QTest::addColumn<bool>("stessaNota");  // the disk's note of that map is the archive's
        QTest::addColumn<bool>("altraCopia");  // the start is another program folder's, sharing MAPPATURE
        QTest::newRow("replaced") << 0 << false << false;
        QTest::newRow("kept") << 1 << false << false;
        QTest::newRow("replaced, note unchanged") << 0 << true << false;
        QTest::newRow("replaced, note unchanged, another copy starts") << 0 << true << true;
    }

    void ripristinoInterrotto()
    {
        QFETCH(int, risposta);
        QFETCH(bool, stessaNota);
        QFETCH(bool, altraCopia);
        const bool sostituita = risposta == 0;
        const Mappa vecchia{"LPG/Fiat/Punto/M1", "archive note", Casuali(1040, 1)};
        const Mappa altra{"LPG/Fiat/Punto/M2", QVariant(), Casuali(1040, 2)};
        // A disk restored again, or a map whose note never changed: its
        // record is the same before and after the commit.
        const Mappa nuova{"LPG/Fiat/Punto/M1", stessaNota ? vecchia.nota : QVariant("disk note"), Casuali(1040, 3)};
        const QList<Mappa> aggiunte{{"LPG/Fiat/Punto/N1", "n1", Casuali(1040, 4)},
                                    {"LPG/Fiat/Uno/N2", QVariant(), Casuali(1040, 5)},
                                    {"CNG/Opel/Astra/A1", "gas", Casuali(1040, 6)}};
        QTemporaryDir fuori;
        const QString d = fuori.path() + "/stick";
        Scrivo(d, "DBTEMP.MDB", QList<Mappa>{nuova} + aggiunte);

        BancoArchivi q;
        const QString archivio = q.b.cartella.file("MAPPATURE");
        Scrivo(archivio, "ARCHMAPPE.MDB", {vecchia, altra});
        auto *s = q.apro<RipriMappe>(4, 5);
        QVERIFY(s);
        QVERIFY(s->Cartelle()->ImpostoPercorso(d));
        QTRY_COMPARE(s->Scelta()->ElencoMM()->topLevelItemCount(), 1);
        QTest::mouseClick(s->Scelta()->Aggiungi(0), Qt::LeftButton);
        QStringList copie;
        Arresti arresti(q.b.cartella.percorso());
        {
            RisponditoreBox box(risposta);
            s->Scelta()->ElencoAll()->setFocus(Qt::TabFocusReason);
            BancoEditori::tasto(Qt::Key_F1);
            QTRY_VERIFY(s->isEnabled());
            QCOMPARE(box.testi.size(), 1);
            arresti.fine();
            copie = arresti.copie();
        }
        QCOMPARE(s->Segnalazione()->text(), q.testo("RipriMappe", "SEGNALAZIONE_3"));
        QVERIFY(SalvoIstantanea(s->window(), QString("RipriMappe_Interrotto_%1").arg(QTest::currentDataTag())));
        // The archive's own files and records, the scratch files of each
        // map, its rename and the one commit: steps enough to see the act
        // in its middle.
        QVERIFY2(copie.size() >= 8, qPrintable(QString::number(copie.size())));
        bool vistaMeta = false;
        // Killed while the act's note stood: the start finished the act
        // (the records committed) or undid it (not yet committed).
        int conNota = 0;
        bool vistoFinito = false, vistoAnnullato = false;
        for (int i = 0; i < copie.size(); ++i) {
            const QString &copia = copie[i];
            const QByteArray dove = "killed before step " + QByteArray::number(i + 1);
            const bool nota = QFileInfo::exists(copia + "/MAPPATURE/.VORNTELLAN-MAPPE");
            conNota += nota;
            // The start of the copy that was killed, or of another program
            // folder whose MAPPATURE is the same folder.
            QString avviata = copia, mappature = copia + "/MAPPATURE";
            if (altraCopia) {
                avviata = copia + "-altra";
                QVERIFY(QDir().mkpath(copia + "-comune"));
                mappature = Condivido(copia, "MAPPATURE", copia + "-comune", avviata);
                QVERIFY2(!mappature.isEmpty(), dove);
            }
            QVERIFY2(AvvioSu(avviata), dove);
            const QStringList record = RecordIn(mappature + "/ARCHMAPPE.MDB");
            const QMap<QString, QByteArray> file = Contenuto(mappature);
            // Nothing but the archive and map-set files: no scratch file
            // stays, nor the note. The archive's journal may stay once the
            // transaction cut short was rolled back, emptied (its header
            // zeroed: nothing left to roll back).
            for (const QString &f : file.keys()) {
                const bool journal = f == "ARCHMAPPE.MDB-journal" && file.value(f).left(8) == QByteArray(8, '\0');
                QVERIFY2(f == "ARCHMAPPE.MDB" || journal || f.endsWith(".LVT"), dove + ": " + f.toUtf8());
            }
            // Each map with its old file and record (note), or with the
            // disk's file and the disk's record, never one with the other.
            QVERIFY2(record.contains(Record(altra)) && file.value(altra.nome + ".LVT") == altra.byte, dove);
            const QByteArray m1 = file.value(vecchia.nome + ".LVT");
            const bool m1Nuova = record.contains(Record(nuova)) && m1 == nuova.byte;
            const bool m1Vecchia = record.contains(Record(vecchia)) && m1 == vecchia.byte;
            QVERIFY2(m1Vecchia || (sostituita && m1Nuova), dove + ": " + record.join(", ").toUtf8());
            // The maps the archive lacked: no file and no record, or the
            // disk's file with the disk's record.
            bool tutte = true, nessuna = true;
            for (const Mappa &m : aggiunte) {
                const bool conFile = file.contains(m.nome + ".LVT");
                const bool conRecord = record.contains(Record(m));
                const auto stessoNome = [&](const QString &r) { return r.startsWith(m.nome + '/'); };
                QVERIFY2(std::count_if(record.cbegin(), record.cend(), stessoNome) == int(conRecord),
                         dove + ": " + m.nome.toUtf8() + " " + record.join(", ").toUtf8());
                QVERIFY2(conFile == conRecord, dove + ": " + m.nome.toUtf8() + " " + record.join(", ").toUtf8());
                if (conFile)
                    QVERIFY2(file.value(m.nome + ".LVT") == m.byte, dove + ": " + m.nome.toUtf8());
                vistaMeta = vistaMeta || (i + 1 < copie.size() && conFile);
                tutte = tutte && conFile;
                nessuna = nessuna && !conFile;
            }
            // One act: all of it or none of it.
            QVERIFY2(tutte || nessuna, dove);
            QVERIFY2(!sostituita || (m1Nuova ? tutte : nessuna), dove);
            vistoFinito = vistoFinito || (nota && tutte);
            vistoAnnullato = vistoAnnullato || (nota && nessuna);
            QCOMPARE(record.size(), 2 + int(std::count_if(aggiunte.cbegin(), aggiunte.cend(), [&](const Mappa &m) {
                                                 return file.contains(m.nome + ".LVT");
                                             })));
        }
        QVERIFY(vistaMeta);
        // Killed with the note standing: before the commit, before each
        // rename and before the note's removal.
        QVERIFY2(conNota >= 1 + int(aggiunte.size()) + 1, qPrintable(QString::number(conNota)));
        QVERIFY(vistoFinito);
        QVERIFY(vistoAnnullato);
        // Killed at no step: everything restored.
        const QStringList fine = RecordIn(copie.last() + (altraCopia ? "-comune" : "") + "/MAPPATURE/ARCHMAPPE.MDB");
        QCOMPARE(fine.contains(Record(nuova)), sostituita);
        for (const Mappa &m : aggiunte)
            QVERIFY(fine.contains(Record(m)));
        Cammino::ImpostoRadice(q.b.cartella.percorso());
    }

    // The act's note cannot be written (a folder stands at its name): the
    // restore stops before any record, every map is named as not restored,
    // with the reason naming the note, and the archive keeps its files and
    // records as they were, with no scratch file left.
    void notaNonScritta()
    {
        const Mappa vecchia{"LPG/Fiat/Punto/M1", "archive note", Casuali(1040, 21)};
        const QList<Mappa> disco{{"LPG/Fiat/Punto/M1", "disk note", Casuali(1040, 22)},
                                 {"CNG/Opel/Astra/A1", "gas", Casuali(1040, 23)}};
        QTemporaryDir fuori;
        const QString d = fuori.path() + "/stick";
        Scrivo(d, "DBTEMP.MDB", disco);
        BancoArchivi q;
        const QString archivio = q.b.cartella.file("MAPPATURE");
        Scrivo(archivio, "ARCHMAPPE.MDB", {vecchia});
        QVERIFY(QDir().mkpath(archivio + "/.VORNTELLAN-MAPPE"));
        QMap<QString, QByteArray> prima = Contenuto(archivio);
        const QStringList recordPrima = RecordIn(archivio + "/ARCHMAPPE.MDB");
        auto *s = q.apro<RipriMappe>(4, 5);
        QVERIFY(s);
        QVERIFY(s->Cartelle()->ImpostoPercorso(d));
        QTRY_COMPARE(s->Scelta()->ElencoMM()->topLevelItemCount(), 1);
        QTest::mouseClick(s->Scelta()->Aggiungi(0), Qt::LeftButton);
        {
            RisponditoreBox box(0);
            s->Scelta()->ElencoAll()->setFocus(Qt::TabFocusReason);
            BancoEditori::tasto(Qt::Key_F1);
            QTRY_VERIFY(s->isEnabled());
            QCOMPARE(box.testi.size(), 1);
        }
        QVERIFY(SalvoIstantanea(s->window(), "RipriMappe_NotaNonScritta"));
        const QString testo = s->Segnalazione()->text();
        QVERIFY2(testo.startsWith(q.testo("RipriMappe", "MAPPE_NON_RIPRISTINATE").section("XXX", 0, 0)),
                 qPrintable(testo));
        for (const QString &nome : {"LPG\\Fiat\\Punto\\M1", "CNG\\Opel\\Astra\\A1"})
            QVERIFY2(testo.contains(nome), qPrintable(testo));
        // And why: the note, named.
        QVERIFY2(testo.section('\n', 1).contains(archivio + "/.VORNTELLAN-MAPPE"), qPrintable(testo));
        // The map files as they were; the archive (which may have taken the
        // table of the restores' marks) with its records as they were.
        QMap<QString, QByteArray> dopo = Contenuto(archivio);
        dopo.remove(".VORNTELLAN-MAPPE.lock");
        dopo.remove("ARCHMAPPE.MDB");
        prima.remove("ARCHMAPPE.MDB");
        QCOMPARE(dopo.keys(), prima.keys());
        QCOMPARE(dopo, prima);
        QCOMPARE(RecordIn(archivio + "/ARCHMAPPE.MDB"), recordPrima);
        QVERIFY(QFileInfo(archivio + "/.VORNTELLAN-MAPPE").isDir());
    }

    // A disk written over an older one, the program killed at each step that
    // changes the destination: once put back together (as the restore screen
    // does before it reads a disk) it is the older disk or the new one, each
    // record with its file whole.
    void creazioneInterrotta()
    {
        const QList<Mappa> mappe{{"LPG/Fiat/Punto/M1", "first", Casuali(1040, 11)},
                                 {"LPG/Fiat/Punto/M2", QVariant(), Casuali(1040, 12)},
                                 {"CNG/Opel/Astra/A1", "gas", Casuali(1040, 13)}};
        const Mappa vecchia{"LPG/Lancia/Delta/OLD", "older disk", Casuali(1040, 14)};
        QTemporaryDir fuori, istantanee;
        const QString d = fuori.path() + "/stick";
        Scrivo(d, "DBTEMP.MDB", {vecchia});
        ScrivoFile(d + "/README.TXT", "other things on the stick");
        const QMap<QString, QByteArray> primo = Contenuto(d);

        BancoArchivi p;
        Scrivo(p.b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", mappe);
        auto *s = p.apro<CreaDiscoMappe>(4, 4);
        QVERIFY(s);
        QTest::mouseClick(s->Scelta()->Aggiungi(0), Qt::LeftButton);
        QLineEdit *nome = s->Cartelle()->Nome();
        nome->setFocus(Qt::TabFocusReason);
        nome->selectAll();
        BancoEditori::tasto(Qt::Key_Delete);
        BancoEditori::scrivo(d);
        QCOMPARE(nome->text(), d);
        QStringList copie;
        Cammino::ImpostoSpia([&](const QString &voce, bool cambia) {
            if (!cambia || !(voce == d || voce.startsWith(d + '/')))
                return;
            const QString copia = istantanee.path() + '/' + QString::number(copie.size());
            QVERIFY(CopioComeSta(d, copia));
            copie << copia;
        });
        {
            RisponditoreBox box(0);
            BancoEditori::tasto(Qt::Key_F2);
            QCOMPARE(box.testi.size(), 1);
        }
        Cammino::ImpostoSpia({});
        QCOMPARE(s->Segnalazione()->text(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_20"));
        QVERIFY(SalvoIstantanea(s->window(), "CreaDiscoMappe_Interrotta"));
        QVERIFY2(copie.size() >= 6, qPrintable(QString::number(copie.size())));
        QMap<QString, QByteArray> nuovo = Contenuto(d);
        bool vistoVecchio = false;
        for (int i = 0; i < copie.size(); ++i) {
            const QString &copia = copie[i];
            const QByteArray dove = "killed before step " + QByteArray::number(i + 1);
            QVERIFY2(RiparoDiscoMappe(copia), dove);
            const QMap<QString, QByteArray> c = Contenuto(copia);
            QVERIFY2(c == primo || c == nuovo, dove + ": " + c.keys().join(", ").toUtf8());
            vistoVecchio = vistoVecchio || c == primo;
            QVERIFY2(QDir(copia).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(),
                     dove);
        }
        QVERIFY(vistoVecchio);
        // The new disk: each record with its map's bytes.
        QStringList attesi;
        for (const Mappa &m : mappe) {
            attesi << Record(m);
            QCOMPARE(nuovo.value(m.nome + ".LVT"), m.byte);
        }
        attesi.sort();
        QCOMPARE(RecordIn(d + "/DBTEMP.MDB"), attesi);
        QCOMPARE(nuovo.value("README.TXT"), QByteArray("other things on the stick"));
    }
};

QTEST_MAIN(TstDiscoMappeInterrotti)
#include "tst_discomappe_interrotti.moc"
