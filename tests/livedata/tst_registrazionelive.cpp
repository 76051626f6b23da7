// Recording driven from both live screens: started, paused and stopped by
// the toolbar, the menus and the shortcut keys, producing the ".ACQ" file.
// Runs once the recording of live samples is part of the program.

#include "TastoAllaFinestra.h"
#include "BancoLive.h"
#include "livedata/Registrazione.h"

#include <QDir>
#include <QFile>

namespace {
QByteArrayList Righe(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList r = f.readAll().split('\n');
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// Waits for `n` more samples stored in the recording ring.
bool Campioni(BancoLive &b, int n)
{
    const double da = b.app().registrazione.ContatoreCampioni;
    return BancoEditori::attendoChe([&] { return b.app().registrazione.ContatoreCampioni >= da + n; }, 30000);
}
}

class TstRegistrazioneLive : public QObject {
    Q_OBJECT
private slots:
    void daEntrambeLeSchermate();
};

void TstRegistrazioneLive::daEntrambeLeSchermate()
{
    BancoLive b;
    const QString cartella = b.b.cartella.file("DATI/Marca/Modello");
    QVERIFY(QDir().mkpath(cartella));
    const QString file = cartella + "/PROVA.ACQ";
    b.scrivoIni("[MEMORIZZAZIONE]\r\nFileMemor=" + file.toLocal8Bit() + "\r\n");
    if (LeggoFileRegistrazione(b.app()).isEmpty())
        QSKIP("the recording of live samples is not part of this build yet");
    QVERIFY(b.pronta(10));
    b.ecu().setEngineSweep(800, 6000, 100);

    // Instruments: start by the toolbar, pause by the menu, stop by Shift+F9.
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    QCOMPARE(s->LabRegistro()->text().endsWith(file), true);
    s->Tasto("Inizio")->trigger();
    QCOMPARE(b.app().registrazione.StatoRegistrazione, qint16(1));
    QVERIFY(!s->Tasto("Inizio")->isVisible());
    QVERIFY(Campioni(b, 60));
    s->VoceMenu("MenuReg", 1)->trigger();
    QCOMPARE(b.app().registrazione.StatoRegistrazione, qint16(2));
    TastoAllaFinestra(Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(b.app().registrazione.StatoRegistrazione, qint16(0));
    QVERIFY(s->Tasto("Fine")->isChecked());
    s->Tasto("Esci")->trigger();
    const QByteArrayList dopoStrumenti = Righe(file);
    QVERIFY2(dopoStrumenti.size() >= 2 + 60, qPrintable(QString::number(dopoStrumenti.size()) + " lines"));
    QVERIFY(dopoStrumenti[0].startsWith(b.app().Canali[0].Nome.trimmed().toLatin1()));
    for (int i = 2; i < dopoStrumenti.size(); ++i)
        QCOMPARE(dopoStrumenti[i].size(), 107 + 1); // and the CR

    // Charts: start by Shift+F2, pause by the toolbar, stop by the menu, leave.
    Grafici *g = b.aproGrafici();
    QVERIFY(g);
    QCOMPARE(b.app().registrazione.StatoRegistrazione, qint16(0));
    QTest::keyClick(g, Qt::Key_F2, Qt::ShiftModifier);
    QCOMPARE(b.app().registrazione.StatoRegistrazione, qint16(1));
    QVERIFY(g->LabRegistro()->text().endsWith(file));
    QVERIFY(Campioni(b, 50));
    g->Tasto("Pausa")->trigger();
    QCOMPARE(b.app().registrazione.StatoRegistrazione, qint16(2));
    g->VoceMenu("MenuReg", 2)->trigger();
    QCOMPARE(b.app().registrazione.StatoRegistrazione, qint16(0));
    g->Tasto("Esci")->trigger();
    const QByteArrayList dopoGrafici = Righe(file);
    QVERIFY(dopoGrafici.size() >= dopoStrumenti.size() + 50);
    // Appended only: no second pair of header lines.
    QCOMPARE(dopoGrafici.mid(0, dopoStrumenti.size()), dopoStrumenti);
    for (int i = dopoStrumenti.size(); i < dopoGrafici.size(); ++i)
        QCOMPARE(dopoGrafici[i].size(), 107 + 1);
}

QTEST_MAIN(TstRegistrazioneLive)
#include "tst_registrazionelive.moc"
