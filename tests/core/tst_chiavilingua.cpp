// The shipped language files hold every text the program asks for by a fixed
// section and key, and the two files hold the same keys. Every reason the
// program gives (platform/Motivi) has its words in both files, and no other
// English sentence stands in the code where a screen could show it.

#include "CartellaProva.h"
#include "archives/Archivio.h"
#include "core/Applicazione.h"
#include "platform/Ansi.h"
#include "platform/BloccoFile.h"
#include "platform/Cammino.h"
#include "platform/Motivi.h"
#include "platform/PrivateProfile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <fcntl.h>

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

// The text of every .cpp and .h below src/, by its path relative to the source folder.
QList<QPair<QString, QString>> Sorgenti()
{
    QList<QPair<QString, QString>> out;
    const QDir radice(QStringLiteral(VT_SOURCE_DIR));
    QDirIterator it(radice.filePath("src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        out.append({radice.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll())});
    }
    return out;
}

// The C++ literals of a run of adjacent string literals, joined and unescaped.
QString Letterale(const QString &sequenza)
{
    static const QRegularExpression parte(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QString r;
    for (auto m = parte.globalMatch(sequenza); m.hasNext();)
        r += m.next().captured(1);
    return r.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

struct Motivo {
    QString chiave, inglese, dove;
};

// Every Motivi::Testo("KEY", "English words") of the sources.
QList<Motivo> MotiviSorgenti()
{
    static const QRegularExpression re(QStringLiteral(
        "Motivi::Testo\\(\\s*\"([^\"]*)\"\\s*,\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)\\)"));
    QList<Motivo> out;
    for (const auto &[file, testo] : Sorgenti())
        for (auto m = re.globalMatch(testo); m.hasNext();) {
            const auto c = m.next();
            const int riga = testo.left(c.capturedStart()).count(u'\n') + 1;
            out.append({c.captured(1), Letterale(c.captured(2)), file + ":" + QString::number(riga)});
        }
    return out;
}

// The places (%1, %2...) of a text, in order.
QList<int> Posti(const QString &testo)
{
    static const QRegularExpression re(QStringLiteral("%(\\d+)"));
    QList<int> r;
    for (auto m = re.globalMatch(testo); m.hasNext();)
        r << m.next().captured(1).toInt();
    std::sort(r.begin(), r.end());
    return r;
}

// What the program reads for [MOTIVI] `chiave` from a language file.
QString LettoDalFile(const QString &file, const QString &chiave)
{
    return Ansi::decode(PrivateProfile::getString(file, Motivi::kSezione, chiave.toLatin1(), ""));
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

    // Every reason in the code has its key in [MOTIVI] of both language
    // files: the English words as the code has them (they stand in when a
    // file lacks the key), the Italian ones of its own, with the same places
    // for names; one key never stands for two different reasons.
    void motiviNelleDueLingue_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::newRow("ENGLISH") << "ENGLISH";
        QTest::newRow("ITALIANO") << "ITALIANO";
    }
    void motiviNelleDueLingue()
    {
        QFETCH(QString, lingua);
        const QString file = CartellaLingue() + "/" + lingua + ".LNG";
        const QList<Motivo> motivi = MotiviSorgenti();
        QVERIFY2(motivi.size() > 50, qPrintable(QString::number(motivi.size())));
        QHash<QString, QString> inglese;
        QStringList errori;
        for (const Motivo &m : motivi) {
            if (!QRegularExpression(QStringLiteral("^[A-Z][A-Z0-9_]*$")).match(m.chiave).hasMatch())
                errori << m.dove + ": key " + m.chiave;
            const auto primo = inglese.constFind(m.chiave);
            if (primo != inglese.cend() && *primo != m.inglese)
                errori << m.dove + ": " + m.chiave + " stands for two reasons";
            inglese.insert(m.chiave, m.inglese);
            const QString letto = LettoDalFile(file, m.chiave);
            if (letto.trimmed().isEmpty())
                errori << m.dove + ": " + m.chiave + " missing or empty";
            else if (letto.size() >= 254)
                errori << m.dove + ": " + m.chiave + " is cut at 254 characters";
            else if (lingua == u"ENGLISH" && letto != m.inglese)
                errori << m.dove + ": " + m.chiave + " reads \"" + letto + "\", the code \"" + m.inglese + "\"";
            else if (Posti(letto) != Posti(m.inglese))
                errori << m.dove + ": " + m.chiave + " has other places than \"" + m.inglese + "\"";
        }
        for (const QString &k : ChiaviFile(file))
            if (k.startsWith(u"MOTIVI/") && !inglese.contains(k.mid(7)))
                errori << k + " is asked for by no code";
        QVERIFY2(errori.isEmpty(), qPrintable(lingua + ".LNG:\n" + errori.join(u'\n')));
    }

    // The reasons of the lower layers are said in the program's language:
    // the walk's, the locks' and the archives', each naming its entry; a
    // language file that lacks a key gives the English words (never an
    // empty reason) and the key is noted as missing; with no program state
    // (no language at all) the English words stand.
    void motiviInLingua_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("nonFile");
        QTest::addColumn<QString>("tenuto");
        QTest::newRow("ENGLISH") << "ENGLISH" << "%1 is not a file"
                                 << "%1 is held by another copy of the program: try again once it has finished";
        QTest::newRow("ITALIANO") << "ITALIANO" << "%1 non è un file"
                                  << "%1 è in uso da un'altra copia del programma: riprovare quando avrà finito";
        QTest::newRow("a file without them") << "SENZA" << "%1 is not a file"
                                             << "%1 is held by another copy of the program: try again once it has finished";
    }
    void motiviInLingua()
    {
        QFETCH(QString, lingua);
        QFETCH(QString, nonFile);
        QFETCH(QString, tenuto);
        CartellaProva c;
        c.scrivi("SENZA.LNG", "[SEGNALAZIONI]\r\nTITOLO_1=X\r\n[MOTIVI]\r\nNON_FILE=\r\n");
        QVERIFY(QDir().mkpath(c.file("DATI/cartella")));
        {
            Applicazione app;
            app.PercorsoProgramma = c.percorso();
            app.NomeLingua = lingua;
            // The walk's refusal of a folder at a file's name.
            Cammino::Esito e;
            QCOMPARE(Cammino::AproFile(c.file("DATI/cartella"), O_RDONLY, &e), -1);
            QCOMPARE(e.testo(), nonFile.arg(c.file("DATI/cartella")));
            // A lock another opening holds.
            BloccoFile primo(c.file("DATI/.lock")), secondo(c.file("DATI/.lock"));
            QCOMPARE(primo.provo(), BloccoFile::Stato::Preso);
            QCOMPARE(secondo.prendo(0), BloccoFile::Stato::Tenuto);
            QCOMPARE(secondo.perche(), tenuto.arg(c.file("DATI/.lock")));
            // An archive at a folder's name.
            Archivio a;
            QVERIFY(!a.apri(c.file("DATI/cartella"), {}, ModoApertura::SolaLettura));
            QCOMPARE(a.errore(), nonFile.arg(c.file("DATI/cartella")));
            QCOMPARE(app.chiaviMancanti.contains("MOTIVI/BLOCCO_TENUTO"), lingua == u"SENZA");
        }
        Cammino::Esito e;
        e.rifiuto = Cammino::Rifiuto::NonFile;
        e.voce = c.file("X");
        QCOMPARE(e.testo(), c.file("X") + " is not a file");
    }

    // Two program states at once (two program folders in one test): the
    // latest speaks; once it goes, the one before it speaks again.
    void motiviDellUltimoStato()
    {
        CartellaProva c;
        Cammino::Esito e;
        e.rifiuto = Cammino::Rifiuto::Manca;
        e.voce = c.file("X");
        Applicazione italiano;
        italiano.PercorsoProgramma = c.percorso();
        italiano.NomeLingua = "ITALIANO";
        const QString it = c.file("X") + " non esiste", en = c.file("X") + " is not there";
        QCOMPARE(e.testo(), it);
        {
            Applicazione inglese;
            inglese.PercorsoProgramma = c.percorso();
            inglese.NomeLingua = "ENGLISH";
            QCOMPARE(e.testo(), en);
        }
        QCOMPARE(e.testo(), it);
    }

    // No English sentence stands in the code as a literal outside a reason
    // of its own key: a text a screen may show comes from the language
    // files. Left out: what a handler throws (ErroreGestore: the handler
    // takes its own failure path and shows no text) and the files below,
    // whose texts no screen shows.
    void nessunaFraseInglese()
    {
        static const QRegularExpression letterale(QStringLiteral(
            "(ErroreGestore\\(\\s*\\(?\\s*(?:QStringLiteral\\(|QString\\()?|QStringLiteral\\(|QLatin1String\\(|QString\\()\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)"));
        static const QRegularExpression frase(QStringLiteral(
            "\\b(is|are|was|not|no|cannot|can|has|have|the|of|to|be|does|would|there|it)\\b.*\\b[a-z]{2,}\\b"));
        static const QStringList senzaSchermo{
            "src/link/TabellaLotto.cpp",      // the batch tables' self-check, run by the tests
            "src/platform/SerialControl.cpp", // the port's refusal: its box says SEGNALAZIONE_3
        };
        QStringList trovate;
        for (const auto &[file, testo] : Sorgenti()) {
            if (senzaSchermo.contains(file))
                continue;
            for (auto m = letterale.globalMatch(testo); m.hasNext();) {
                const auto c = m.next();
                const QString t = Letterale(c.captured(2));
                if (c.captured(1).startsWith(u"ErroreGestore") || !frase.match(t).hasMatch())
                    continue;
                trovate << file + ":" + QString::number(testo.left(c.capturedStart()).count(u'\n') + 1) + ": " + t;
            }
        }
        QVERIFY2(trovate.isEmpty(), qPrintable("English text without a key:\n" + trovate.join(u'\n')));
    }
};

QTEST_MAIN(TestChiaviLingua)
#include "tst_chiavilingua.moc"
