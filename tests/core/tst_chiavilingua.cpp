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

// One string literal of a source, as the compiler sees it: adjacent
// literals joined, escapes undone, raw strings and prefixed ones (u"", u8"",
// L"") alike; comments and character literals are no literals. `chiamata` is
// the call it is an argument of, seen through the wrappers that only make a
// string of it (QStringLiteral, QString::fromUtf8...): empty when it stands in
// no call (assigned, initialised, returned).
struct LetteraleSorgente {
    int riga;
    QString testo, chiamata;
};

// The literals of a C++ source.
QList<LetteraleSorgente> Letterali(const QString &codice)
{
    const qsizetype n = codice.size();
    // The code with comments and literals blanked (lines kept): what is left
    // shows the calls and parentheses around a literal.
    QString spoglio = codice;
    const auto sbianco = [&](qsizetype da, qsizetype a) {
        for (qsizetype k = da; k < a && k < n; ++k)
            if (spoglio[k] != u'\n')
                spoglio[k] = u' ';
    };
    const auto identificatore = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    // The identifier that ends just before `i` (a literal's prefix, if any).
    const auto davanti = [&](qsizetype i) {
        qsizetype k = i;
        while (k > 0 && identificatore(codice[k - 1]))
            --k;
        return codice.mid(k, i - k);
    };
    struct Pezzo {
        qsizetype inizio, fine;
        QString testo;
    };
    QList<Pezzo> pezzi;
    static const QStringList prefissi{"", "u", "U", "L", "u8"};
    for (qsizetype i = 0; i < n;) {
        const QChar c = codice[i];
        if (codice.mid(i, 2) == u"//") {
            const qsizetype fine = codice.indexOf(u'\n', i);
            const qsizetype a = fine < 0 ? n : fine;
            sbianco(i, a);
            i = a;
        } else if (codice.mid(i, 2) == u"/*") {
            const qsizetype fine = codice.indexOf(u"*/", i + 2);
            const qsizetype a = fine < 0 ? n : fine + 2;
            sbianco(i, a);
            i = a;
        } else if (c == u'"') {
            const QString prima = davanti(i);
            const bool grezza = prima.endsWith(u'R') && prefissi.contains(prima.chopped(1));
            if (!grezza && !prefissi.contains(prima)) {
                ++i; // operator"" and the like
                continue;
            }
            QString t;
            qsizetype a;
            if (grezza) {
                const qsizetype aperta = codice.indexOf(u'(', i);
                const QString chiusura = u')' + codice.mid(i + 1, aperta - i - 1) + u'"';
                const qsizetype fine = codice.indexOf(chiusura, aperta);
                t = codice.mid(aperta + 1, fine - aperta - 1);
                a = fine + chiusura.size();
            } else {
                a = i + 1;
                for (; a < n && codice[a] != u'"'; ++a) {
                    if (codice[a] == u'\\' && a + 1 < n) {
                        const QChar e = codice[++a];
                        t += e == u'n' || e == u't' ? QChar(u' ') : e;
                    } else {
                        t += codice[a];
                    }
                }
                ++a;
            }
            pezzi.append({i - prima.size(), a, t});
            sbianco(i - prima.size(), a);
            i = a;
        } else if (c == u'\'') {
            // A character literal, unless it separates digits (1'000).
            const QString prima = davanti(i);
            if (!prima.isEmpty() && !prefissi.contains(prima)) {
                ++i;
                continue;
            }
            qsizetype a = i + 1;
            while (a < n && codice[a] != u'\'')
                a += codice[a] == u'\\' ? 2 : 1;
            sbianco(i, a + 1);
            i = a + 1;
        } else {
            ++i;
        }
    }

    // What only makes a string of its argument: the call that counts is
    // further out. Empty: parentheses that only group.
    static const QStringList involucri{"", "QStringLiteral", "QLatin1String", "QLatin1StringView", "QString",
                                       "QString::fromUtf8", "QString::fromLatin1", "QString::fromLocal8Bit",
                                       "QStringView", "QByteArray", "QByteArrayLiteral", "QStringList"};
    static const QRegularExpression nomeInFondo(QStringLiteral("([A-Za-z_][\\w:]*)\\s*$"));
    static const QRegularExpression allInizio(QStringLiteral("^\\s*([A-Za-z_][\\w:]*)"));
    const auto chiamata = [&](qsizetype pos) {
        int profondita = 0, graffe = 0; // parentheses and braces closed after the literal's call
        for (qsizetype k = pos - 1; k >= -1; --k) {
            const QChar c = k < 0 ? QChar(u';') : spoglio[k];
            if (c == u')') {
                ++profondita;
            } else if (c == u'(' && profondita > 0) {
                --profondita;
            } else if (c == u'(') {
                const QString nome = nomeInFondo.match(spoglio.left(k)).captured(1);
                if (!involucri.contains(nome))
                    return nome;
            } else if (c == u'}') {
                ++graffe;
            } else if (c == u'{' && graffe > 0) {
                --graffe;
            } else if ((c == u';' && graffe == 0) || c == u'{') {
                // No call: the statement's first word (a log's stream, qDebug() << "...").
                return allInizio.match(spoglio.mid(k + 1, pos - k - 1)).captured(1);
            }
        }
        return QString();
    };

    QList<LetteraleSorgente> out;
    for (qsizetype j = 0; j < pezzi.size(); ++j) {
        const qsizetype inizio = pezzi[j].inizio;
        QString t = pezzi[j].testo;
        while (j + 1 < pezzi.size() && spoglio.mid(pezzi[j].fine, pezzi[j + 1].inizio - pezzi[j].fine).trimmed().isEmpty())
            t += pezzi[++j].testo;
        out.append({int(codice.left(inizio).count(u'\n')) + 1, t, chiamata(inizio)});
    }
    return out;
}

// Whether a text reads as English words a person is told: two words or more
// (or one with a place for a name, or closing a sentence), one of them a word
// of English sentences, written as in a sentence (lower case, or capitalised
// at its start). Names of the code (MP_Minimo, sqlite_master, %1INDEX), SQL
// in capitals and the program's fixed Italian captions are no such text.
bool FraseInglese(const QString &testo)
{
    static const QSet<QString> inglesi{
        // the words that hold a sentence together
        "the", "an", "is", "are", "was", "were", "be", "been", "not", "no", "cannot", "can", "could", "has",
        "have", "had", "does", "do", "did", "would", "will", "should", "must", "may", "there", "it", "its",
        "this", "that", "these", "those", "of", "to", "for", "with", "from", "into", "by", "on", "at", "and",
        "or", "but", "if", "than", "when", "while", "which", "what", "whose", "where", "without", "please",
        "you", "your", "any", "already", "again", "after", "before",
        // the words of a failure or a refusal
        "failed", "fails", "failure", "error", "unable", "invalid", "missing", "denied", "found", "unknown",
        "wrong", "refused", "damaged", "open", "opened", "read", "write", "written", "save", "saved", "delete",
        "deleted", "remove", "removed", "create", "created", "try", "retry", "choose", "chosen", "lost"};
    static const QRegularExpression parola(QStringLiteral("(?<![\\w%])([A-Za-z]+)(?:'[a-z]+)?(?!\\w)"));
    QStringList parole;
    for (auto m = parola.globalMatch(testo); m.hasNext();)
        parole << m.next().captured(1);
    const bool comeFrase = parole.size() >= 2
                           || (parole.size() == 1 && QRegularExpression(QStringLiteral("%\\d|[.:!?]\\s*$")).match(testo).hasMatch());
    return comeFrase && std::any_of(parole.cbegin(), parole.cend(), [](const QString &p) {
               const QString minuscola = p.toLower();
               const bool scritta = p == minuscola || (p.size() > 1 && p.mid(1) == minuscola.mid(1));
               return p.size() > 1 && scritta && inglesi.contains(minuscola);
           });
}

// The English texts of a source that no language file gives: every literal
// but the arguments of calls that show no text (a reason's English words,
// which stand beside its key and are checked against both language files; a
// handler's failure, which takes its own path and shows nothing; a
// compile-time check; a log line) and SQL, which the archive runs.
QStringList FrasiSenzaChiave(const QString &codice)
{
    static const QStringList senzaTesto{"Motivi::Testo", "ErroreGestore", "static_assert", "qDebug",
                                        "qInfo",         "qWarning",      "qCritical",     "qFatal"};
    static const QRegularExpression sql(
        QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|PRAGMA|BEGIN|COMMIT|ROLLBACK|VACUUM)\\b"));
    QStringList out;
    for (const LetteraleSorgente &l : Letterali(codice))
        if (!senzaTesto.contains(l.chiamata) && !sql.match(l.testo).hasMatch() && FraseInglese(l.testo))
            out << QString::number(l.riga) + ": " + l.testo;
    return out;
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
    // files. Every literal counts, however it is written; left out are the
    // arguments of calls that show no text (FrasiSenzaChiave) and the files
    // below, whose texts no screen shows.
    void nessunaFraseInglese()
    {
        static const QStringList senzaSchermo{
            "src/link/TabellaLotto.cpp",      // the batch tables' self-check, run by the tests
            "src/platform/SerialControl.cpp", // the port's refusal: its box says SEGNALAZIONE_3
            "src/link/CodiciRichiesta.cpp",   // the request codes' table: who sets each code, what it sends
        };
        QStringList trovate;
        for (const auto &[file, testo] : Sorgenti())
            if (!senzaSchermo.contains(file))
                for (const QString &f : FrasiSenzaChiave(testo))
                    trovate << file + ":" + f;
        QVERIFY2(trovate.isEmpty(), qPrintable("English text without a key:\n" + trovate.join(u'\n')));
    }

    // The scan sees a sentence in every way the code may write one, and
    // only where it may reach a screen.
    void fraseVista_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QStringList>("attese");
        const auto vista = [](const char *riga, const char *codice, const QString &frase) {
            QTest::newRow(riga) << QString::fromUtf8(codice) << QStringList{"1: " + frase};
        };
        const auto nessuna = [](const char *riga, const char *codice) {
            QTest::newRow(riga) << QString::fromUtf8(codice) << QStringList{};
        };
        vista("bare literal to a QString", "QString s = \"Write failed\";", "Write failed");
        vista("assigned", "s = \"the archive is closed\";", "the archive is closed");
        vista("setText", "l->setText(\"Cannot open map archive\");", "Cannot open map archive");
        vista("QStringLiteral", "f(QStringLiteral(\"Cannot open map archive\"));", "Cannot open map archive");
        vista("fromUtf8", "x = QString::fromUtf8(\"Write failed\");", "Write failed");
        vista("u prefix", "QString t(u\"Write failed\");", "Write failed");
        vista("u8 prefix", "auto t = u8\"Write failed\";", "Write failed");
        vista("tr", "b->setText(tr(\"Write failed\"));", "Write failed");
        vista("raw string", "x = QStringLiteral(R\"x(Cannot open \"map\" archive)x\");",
              "Cannot open \"map\" archive");
        vista("const char[]", "const char kTesto[] = \"Write failed\";", "Write failed");
        vista("adjacent literals", "x = \"Cannot open \"\n    \"map archive\";", "Cannot open map archive");
        vista("escaped quote", "x = \"the file \\\"A\\\" is missing\";", "the file \"A\" is missing");
        vista("one word and a place", "x = QStringLiteral(\"Error: %1\");", "Error: %1");
        vista("inside arg of a reason", "Motivi::Testo(\"K\", \"%1: %2\").arg(QStringLiteral(\"Write failed\"));",
              "Write failed");
        vista("after a character literal", "x = QString(u'\"') + n + u'\"' + QStringLiteral(\"Write failed\");",
              "Write failed");
        vista("after a digit separator", "f(1'000, \"Write failed\");", "Write failed");
        vista("in a lambda within an exempt call", "qDebug() << [] { return QString(\"Write failed\"); }();",
              "Write failed");
        nessuna("a reason's English words", "Motivi::Testo(\"NON_FILE\", \"%1 is not a file\").arg(n);");
        nessuna("a reason in a wrapper", "e = fallisce(Motivi::Testo(\"NON_APERTO\", \"%1 cannot be opened: %2\"));");
        nessuna("a handler's failure", "throw ErroreGestore((QStringLiteral(\"the screen has no field \") + n));");
        nessuna("compile-time check", "static_assert(ok(), \"the table is kept in order\");");
        nessuna("log stream", "qWarning() << \"Write failed\" << n;");
        nessuna("log call", "qDebug(\"the port is closed %d\", x);");
        nessuna("SQL", "q = QStringLiteral(\"SELECT name FROM t WHERE type = 'table' AND name NOT LIKE 'x%'\");");
        nessuna("SQL with places", "c.esegui(QStringLiteral(\"CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)\"));");
        nessuna("line comment", "x = 1; // \"Write failed\" is not said here");
        nessuna("block comment", "/* \"Cannot open map archive\" */ x = 1;");
        nessuna("file name", "p = QStringLiteral(\"SOFTWARE/FILES19/.RIPRISTINO\");");
        nessuna("section and key", "a.LeggoTestoLingua(\"SEGNALAZIONI\", \"TITOLO_1\");");
        nessuna("format", "f->setFormat(QStringLiteral(\"%v / %m\"));");
        nessuna("names of the code", "x = \"MP_Minimo T_TPS\";");
        nessuna("fixed Italian captions", "setWindowTitle(QStringLiteral(\"Richiesta parola chiave\")); "
                                          "b->setToolTip(\"Aggiungi tutti\");");
        nessuna("include", "#include \"archives/Archivio.h\"");
    }
    void fraseVista()
    {
        QFETCH(QString, codice);
        QFETCH(QStringList, attese);
        QCOMPARE(FrasiSenzaChiave(codice), attese);
    }
};

QTEST_MAIN(TestChiaviLingua)
#include "tst_chiavilingua.moc"
