// The shipped language files hold every text the program asks for by a fixed
// section and key, and the two files hold the same keys.

#include "CartellaProva.h"
#include "platform/Ansi.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {
// "SECTION/KEY" of every key of an INI file, upper case.
QSet<QString> ChiaviFile(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> out;
    QString sezione;
    for (const QByteArray &riga : f.readAll().split('\n')) {
        const QString r = Ansi::decode(riga).trimmed();
        if (r.startsWith('[') && r.endsWith(']'))
            sezione = r.mid(1, r.size() - 2).trimmed().toUpper();
        else if (!r.startsWith(';') && r.contains('='))
            out.insert(sezione + "/" + r.left(r.indexOf('=')).trimmed().toUpper());
    }
    return out;
}

// Every LeggoTestoLingua("SECTION", "KEY" ...) with literal texts in the sources.
QSet<QString> ChiaviSorgenti()
{
    static const QRegularExpression re(
        QStringLiteral(R"re(LeggoTestoLingua\s*\(\s*(?:[A-Za-z_][\w.>-]*\s*,\s*)?"([^"]+)"\s*,\s*"([^"]+)")re"));
    QSet<QString> out;
    QDirIterator it(QStringLiteral(VT_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        const QString testo = QString::fromUtf8(f.readAll());
        for (auto m = re.globalMatch(testo); m.hasNext();) {
            const auto c = m.next();
            out.insert(c.captured(1).toUpper() + "/" + c.captured(2).toUpper());
        }
    }
    return out;
}
}

class TestChiaviLingua : public QObject {
    Q_OBJECT
private slots:
    void sorgentiNellInglese()
    {
        const QSet<QString> inglese = ChiaviFile(CartellaLingue() + "/ENGLISH.LNG");
        QVERIFY(!inglese.isEmpty());
        const QSet<QString> usate = ChiaviSorgenti();
        QVERIFY(usate.contains("SEGNALAZIONI/SEGNALAZIONE_3"));
        QStringList mancanti = QList<QString>(usate.begin(), usate.end());
        mancanti.erase(std::remove_if(mancanti.begin(), mancanti.end(),
                                      [&](const QString &k) { return inglese.contains(k); }),
                       mancanti.end());
        mancanti.sort();
        QVERIFY2(mancanti.isEmpty(), qPrintable("ENGLISH.LNG lacks: " + mancanti.join(", ")));
    }

    void stesseChiaviNelleDueLingue()
    {
        const QSet<QString> en = ChiaviFile(CartellaLingue() + "/ENGLISH.LNG");
        const QSet<QString> it = ChiaviFile(CartellaLingue() + "/ITALIANO.LNG");
        const QSet<QString> dEn = en - it, dIt = it - en;
        QStringList soloEn(dEn.begin(), dEn.end());
        QStringList soloIt(dIt.begin(), dIt.end());
        soloEn.sort();
        soloIt.sort();
        QVERIFY2(soloEn.isEmpty(), qPrintable("only in ENGLISH.LNG: " + soloEn.join(", ")));
        QVERIFY2(soloIt.isEmpty(), qPrintable("only in ITALIANO.LNG: " + soloIt.join(", ")));
    }
};

QTEST_MAIN(TestChiaviLingua)
#include "tst_chiavilingua.moc"
