// The map deletion and map-disk creation screens over a map archive that
// cannot be opened: they say so as they open, with why, above an empty list
// and grey buttons, and leave the archive as it is; over a sound archive they
// open with nothing to say.

#include "BancoArchivi.h"
#include "Istantanea.h"
#include "archives/CancelMappe.h"
#include "archives/CreaDiscoMappe.h"
#include "archives/SceltaMappe.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// What the test looks at on either screen.
struct Vista {
    Schermata *schermata = nullptr;
    QLabel *segnalazione = nullptr;
    SceltaMappe *scelta = nullptr;
    QPushButton *azione = nullptr;
};

Vista Apro(BancoArchivi &p, const QString &nome)
{
    if (nome == QLatin1String("CancelMappe")) {
        auto *s = p.apro<CancelMappe>(4, 6);
        return s ? Vista{s, s->Segnalazione(), s->scelta(), s->Cancella()} : Vista{};
    }
    auto *s = p.apro<CreaDiscoMappe>(4, 4);
    return s ? Vista{s, s->Segnalazione(), s->Scelta(), s->CreaAgg()} : Vista{};
}
}

class TstArchivioNonAperto : public QObject {
    Q_OBJECT
private slots:
    void allApertura_data()
    {
        QTest::addColumn<QString>("schermata");
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<bool>("danneggiato");
        for (const char *s : {"CancelMappe", "CreaDiscoMappe"})
            for (const char *l : {"ENGLISH", "ITALIANO"}) {
                QTest::addRow("%s %s, damaged", s, l) << s << l << true;
                QTest::addRow("%s %s, sound", s, l) << s << l << false;
            }
    }

    void allApertura()
    {
        QFETCH(QString, schermata);
        QFETCH(QString, lingua);
        QFETCH(bool, danneggiato);
        BancoArchivi p;
        QVERIFY(p.inLingua1024(lingua));
        const QByteArray guasto(4096, 'x');
        if (danneggiato)
            ScrivoFile(p.b.cartella.file("MAPPATURE/ARCHMAPPE.MDB"), guasto);
        else
            ScrivoRecord(p.b.cartella.file("MAPPATURE"), "ARCHMAPPE.MDB", {{"LPG", "Fiat", "Punto", "M1", {}}});
        const Vista v = Apro(p, schermata);
        QVERIFY(v.schermata);

        QCOMPARE(v.azione->isEnabled(), !danneggiato);
        QCOMPARE(v.scelta->Aggiungi(0)->isEnabled(), !danneggiato);
        QCOMPARE(v.scelta->Aggiungi(1)->isEnabled(), !danneggiato);
        QCOMPARE(v.scelta->ElencoMM()->topLevelItemCount() == 0, danneggiato);
        if (!danneggiato) {
            QCOMPARE(v.segnalazione->text(), QString());
            return;
        }
        // What went wrong first, then the archive named from the program
        // folder with why; every line shown whole.
        const QStringList righe = v.segnalazione->text().split(u'\n');
        QCOMPARE(righe.size(), 2);
        QCOMPARE(righe.first(), p.testo("SEGNALAZIONI", "SEGNALAZIONE_28"));
        QVERIFY(!righe.first().isEmpty());
        // The archive's reason in the screen's language, the system's own words after it.
        const QString motivo = p.testo("MOTIVI", "NON_APERTO").arg(QStringLiteral("MAPPATURE/ARCHMAPPE.MDB"), QString());
        QVERIFY(!motivo.isEmpty());
        QVERIFY2(righe.last().startsWith(motivo), qPrintable(righe.last()));
        // SQLite's words as they are, the toolkit's after them as a sentence of their own.
        const QString sistema = righe.last().mid(motivo.size());
        const QString sqlite = QStringLiteral("file is not a database. ");
        QVERIFY2(sistema.startsWith(sqlite) && sistema.size() > sqlite.size(), qPrintable(sistema));
        QVERIFY(!righe.last().contains(p.b.cartella.percorso()));
        QVERIFY(v.segnalazione->isVisible());
        QVERIFY2(v.segnalazione->heightForWidth(v.segnalazione->width()) <= v.segnalazione->height(),
                 qPrintable(QStringLiteral("%1 px of text in %2 px")
                                .arg(v.segnalazione->heightForWidth(v.segnalazione->width()))
                                .arg(v.segnalazione->height())));
        QVERIFY(SalvoIstantanea(p.finestra, QStringLiteral("%1-archivio-non-aperto-%2").arg(schermata, lingua)));
        QCOMPARE(p.b.cartella.leggi("MAPPATURE/ARCHMAPPE.MDB"), guasto);
    }
};

QTEST_MAIN(TstArchivioNonAperto)
#include "tst_archiviononaperto.moc"
