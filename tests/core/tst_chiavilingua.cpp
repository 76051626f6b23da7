// The shipped language files hold every text the program asks for by a fixed
// section and key, and the two files hold the same keys. Every reason the
// program gives (platform/Motivi) has its words in both files, and no other
// literal of the code puts on a screen words that no language file gives.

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

// One string literal of a source, as the compiler sees it: adjacent literals
// joined, escapes undone, raw strings and prefixed ones (u"", u8"", L"")
// alike; comments and character literals are no literals. `chiamata` is the
// call it is an argument of, seen through the wrappers that only make a
// string of it (QStringLiteral, QString::fromUtf8...), `aperta` where that
// call's parenthesis stands and `argomento` the argument's place (from 0);
// `solo` says that argument is the literal alone. In no call (assigned,
// initialised, returned, streamed) `chiamata` is the statement's first word,
// `aperta` and `argomento` -1. `confrontato`: an operand of == or !=.
// `segnato`: a comment on one of its lines begins with a marker
// (MarcaturaRiga).
struct LetteraleSorgente {
    int riga;
    QString testo, chiamata;
    qsizetype aperta = -1;
    int argomento = -1;
    bool solo = false, confrontato = false, segnato = false;
};

// The comment that marks a line whose literals no screen shows, or that are a
// caption the design fixes in every language.
const QRegularExpression &MarcaturaRiga()
{
    static const QRegularExpression re(QStringLiteral("^//\\s*(?:never shown|fixed caption)\\b"));
    return re;
}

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
    const auto rigaDi = [&](qsizetype pos) { return int(QStringView(codice).left(pos).count(u'\n')) + 1; };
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
    QSet<int> righeSegnate;
    static const QStringList prefissi{"", "u", "U", "L", "u8"};
    for (qsizetype i = 0; i < n;) {
        const QChar c = codice[i];
        if (codice.mid(i, 2) == u"//") {
            const qsizetype fine = codice.indexOf(u'\n', i);
            const qsizetype a = fine < 0 ? n : fine;
            if (MarcaturaRiga().match(QStringView(codice).mid(i, a - i)).hasMatch())
                righeSegnate.insert(rigaDi(i));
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
                a = fine < 0 ? n : fine + chiusura.size();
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

    // What only makes a string of its argument, or puts it in a text (arg):
    // the call that counts is further out. Empty: parentheses that only group.
    static const QStringList involucri{"", "arg", "QStringLiteral", "QLatin1String", "QLatin1StringView", "QString",
                                       "QString::fromUtf8", "QString::fromLatin1", "QString::fromLocal8Bit",
                                       "QStringView", "QByteArray", "QByteArrayLiteral", "QByteArrayView"};
    static const QRegularExpression nomeInFondo(QStringLiteral("([A-Za-z_][\\w:]*)\\s*$"));
    static const QRegularExpression allInizio(QStringLiteral("^\\s*([A-Za-z_][\\w:]*)"));
    // An argument that is the literal alone, once blanked: wrappers and
    // parentheses only.
    static const QRegularExpression soloInvolucri(QStringLiteral("^(?:[A-Za-z_][\\w:]*\\(|\\()*\\)*$"));
    static const QRegularExpression spazi(QStringLiteral("\\s+"));
    static const QRegularExpression confrontoPrima(QStringLiteral("[=!]=\\s*$"));
    static const QRegularExpression confrontoDopo(QStringLiteral("^[\\s)]*[=!]="));
    const auto nomeDavanti = [&](qsizetype k) { return nomeInFondo.match(QStringView(spoglio).left(k)).captured(1); };
    const auto aperte = [](QChar c) { return c == u'(' || c == u'[' || c == u'{'; };
    const auto chiuse = [](QChar c) { return c == u')' || c == u']' || c == u'}'; };
    // From `da`, the first comma or closing bracket of that level.
    const auto fineArgomento = [&](qsizetype da) {
        for (int p = 0; da < n; ++da) {
            if (aperte(spoglio[da]))
                ++p;
            else if (chiuse(spoglio[da]) && p-- == 0)
                break;
            else if (spoglio[da] == u',' && p == 0)
                break;
        }
        return da;
    };

    QList<LetteraleSorgente> out;
    for (qsizetype j = 0; j < pezzi.size(); ++j) {
        const qsizetype inizio = pezzi[j].inizio, primo = j;
        QString t = pezzi[j].testo;
        while (j + 1 < pezzi.size()
               && QStringView(spoglio).mid(pezzi[j].fine, pezzi[j + 1].inizio - pezzi[j].fine).trimmed().isEmpty())
            t += pezzi[++j].testo;
        const qsizetype fine = pezzi[j].fine;
        LetteraleSorgente l{rigaDi(inizio), t, {}};
        for (int r = l.riga, ultima = rigaDi(fine); r <= ultima; ++r)
            l.segnato = l.segnato || righeSegnate.contains(r);
        l.confrontato = confrontoPrima.match(QStringView(spoglio).left(inizio)).hasMatch()
                        || confrontoDopo.match(QStringView(spoglio).mid(fine)).hasMatch();

        // Out from the literal to the call it stands in: brackets closed
        // after it skipped, commas of that call counted.
        int profondita = 0, virgole = 0;
        qsizetype k = inizio - 1;
        for (; k >= 0; --k) {
            const QChar c = spoglio[k];
            if (chiuse(c))
                ++profondita;
            else if (aperte(c) && profondita > 0)
                --profondita;
            else if (profondita > 0)
                continue;
            else if (c == u',')
                ++virgole;
            else if (c == u'(' && involucri.contains(nomeDavanti(k)))
                virgole = 0;
            else if (aperte(c) || c == u';')
                break;
        }
        if (k >= 0 && spoglio[k] == u'(') {
            l.chiamata = nomeDavanti(k);
            l.aperta = k;
            l.argomento = virgole;
            qsizetype da = k + 1;
            for (int v = 0; v < virgole; ++v)
                da = fineArgomento(da) + 1;
            const qsizetype a = fineArgomento(da);
            const bool altri = (primo > 0 && pezzi[primo - 1].fine > da) || (j + 1 < pezzi.size() && pezzi[j + 1].inizio < a);
            l.solo = !altri && soloInvolucri.match(spoglio.mid(da, a - da).remove(spazi)).hasMatch();
        } else {
            // No call: the statement's first word (a log's stream, qDebug() << "...").
            l.chiamata = allInizio.match(QStringView(spoglio).mid(k + 1, inizio - k - 1)).captured(1);
        }
        out.append(l);
    }
    return out;
}

struct Motivo {
    QString chiave, inglese, dove;
};

// Every Motivi::Testo("KEY", "English words") of a source: both arguments
// literals standing alone.
QList<Motivo> MotiviDi(const QString &file, const QString &codice)
{
    QHash<qsizetype, Motivo> chiamate;
    for (const LetteraleSorgente &l : Letterali(codice))
        if (l.chiamata == u"Motivi::Testo" && l.solo && l.argomento <= 1) {
            Motivo &m = chiamate[l.aperta];
            (l.argomento == 0 ? m.chiave : m.inglese) = l.testo;
            m.dove = file + ":" + QString::number(l.riga);
        }
    QList<Motivo> out;
    for (const Motivo &m : std::as_const(chiamate))
        if (!m.chiave.isEmpty() && !m.inglese.isEmpty())
            out.append(m);
    return out;
}

// Every reason of the sources.
QList<Motivo> MotiviSorgenti()
{
    QList<Motivo> out;
    for (const auto &[file, testo] : Sorgenti())
        out += MotiviDi(file, testo);
    return out;
}

// What accounts for the words of a literal: the words of the Italian language
// file (its texts, sections and keys, in lower case; not its comments), and
// the names of the shipped language files.
struct Conti {
    QSet<QString> parole, nomi;
};

const Conti &ContiLingue()
{
    static const Conti conti = [] {
        static const QRegularExpression parola(QStringLiteral("\\p{L}{2,}"));
        Conti c;
        QFile f(CartellaLingue() + "/ITALIANO.LNG");
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &riga : f.readAll().split('\n'))
                if (!riga.trimmed().startsWith(';'))
                    for (auto m = parola.globalMatch(Ansi::decode(riga)); m.hasNext();)
                        c.parole.insert(m.next().captured().toLower());
        for (const QString &nome : QDir(CartellaLingue()).entryList({"*.LNG"}, QDir::Files))
            c.nomi.insert(QFileInfo(nome).completeBaseName());
        return c;
    }();
    return conti;
}

// Whether a literal is a name of the code, not words: one token, its
// surrounding blanks and separators aside, holding an underscore, a digit, a
// capital inside a word (GiriIngressoCutOff), a dot, slash or colon between
// two letters or digits (BOXTPS.CAPTION, MAPPATURE/LPG), a place for a number
// glued to it (LABCOM.%1), or starting as a path, a pattern or a suffix does
// (:/icons, *.LNG, .S19, -wal); or a style sheet.
bool NomeDelCodice(const QString &testo)
{
    static const QRegularExpression bordi(QStringLiteral("^[\\s:,;]+|[\\s:,;]+$"));
    static const QRegularExpression spazio(QStringLiteral("\\s"));
    static const QRegularExpression segno(
        QStringLiteral("[_\\d]|\\p{Ll}\\p{Lu}|\\w[./\\\\:]\\w|[\\w.]%\\d|^[.:*/\\\\-]+\\w"));
    static const QRegularExpression foglioStile(QStringLiteral("^\\s*[\\w#.:-]*\\s*\\{(?:\\s*[\\w-]+\\s*:[^;{}]+;)+\\s*\\}\\s*$"));
    const QString t = QString(testo).remove(bordi);
    return (!t.contains(spazio) && segno.match(t).hasMatch()) || foglioStile.match(testo).hasMatch();
}

// The calls whose argument at that place (-1: any) no screen shows: the whole
// argument, or only a literal standing alone there.
struct Pozzo {
    QString chiamata;
    int argomento;
    bool intero;
};
const QList<Pozzo> kPozzi{
    {"Motivi::Testo", 0, false},     // a reason's key; its English words are checked with both files
    {"LeggoTestoLingua", -1, true},  // a language file's section and key
    {"ErroreGestore", -1, true},     // a handler's failure: it takes its own path and shows nothing
    {"static_assert", -1, true},     {"qDebug", -1, true},   {"qInfo", -1, true},
    {"qWarning", -1, true},          {"qCritical", -1, true}, {"qFatal", -1, true},
    {"esegui", -1, true},            {"preparata", -1, true}, // SQL the archive runs
    {"setObjectName", 0, false},
    {"PrivateProfile::getString", 1, false},   {"PrivateProfile::getString", 2, false}, // settings' section, key
    {"PrivateProfile::writeString", 1, false}, {"PrivateProfile::writeString", 2, false},
    {"PrivateProfile::writeOrKeep", 1, false}, {"PrivateProfile::writeOrKeep", 2, false},
    {"value", 0, false},      {"contains", 0, false}, {"startsWith", 0, false}, // a key looked up, a text compared
    {"endsWith", 0, false},   {"compare", 0, false},  {"indexOf", 0, false}, {"std::strncmp", 1, false},
};

// The names of formats and files the code writes as they are, in no place above.
const QStringList kNomi{"rowid", "QSQLITE", "qtbase"};

// The literals of a source that may reach a screen in words no language file
// gives, each as "line: literal". A literal is accounted for when it holds no
// word (two letters or more); is a name of the code (NomeDelCodice), one of
// kNomi or of the shipped language files; has only words of the Italian file
// (the fixed Italian names and captions of the design; the few English words
// that file has too, "file", "record", let such a text pass); is a reason's
// English words beside its key (checked against both files); stands where
// kPozzi says no screen shows it, or as an operand of == or !=; or its line is
// marked (MarcaturaRiga).
QStringList TestiSenzaChiave(const QString &codice)
{
    static const QRegularExpression parola(QStringLiteral("\\p{L}{2,}"));
    const Conti &conti = ContiLingue();
    QHash<qsizetype, int> chiaviMotivi; // a reason's call: whether its key is a literal alone
    const QList<LetteraleSorgente> letterali = Letterali(codice);
    for (const LetteraleSorgente &l : letterali)
        if (l.chiamata == u"Motivi::Testo" && l.argomento == 0 && l.solo)
            chiaviMotivi.insert(l.aperta, 1);
    QStringList out;
    for (const LetteraleSorgente &l : letterali) {
        if (!parola.match(l.testo).hasMatch() || NomeDelCodice(l.testo) || kNomi.contains(l.testo)
            || conti.nomi.contains(l.testo) || l.confrontato || l.segnato)
            continue;
        bool italiane = true;
        for (auto m = parola.globalMatch(l.testo); m.hasNext();)
            italiane = conti.parole.contains(m.next().captured().toLower()) && italiane;
        if (italiane)
            continue;
        if (l.chiamata == u"Motivi::Testo" && l.argomento == 1 && l.solo && chiaviMotivi.contains(l.aperta))
            continue;
        if (std::any_of(kPozzi.cbegin(), kPozzi.cend(), [&](const Pozzo &p) {
                return p.chiamata == l.chiamata && (p.argomento == -1 || p.argomento == l.argomento)
                       && (p.intero || l.solo);
            }))
            continue;
        out << QString::number(l.riga) + ": " + l.testo;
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

    // No literal of the sources may put words on a screen that no language
    // file gives (TestiSenzaChiave): a text a screen shows comes from the
    // language files, a reason from Motivi with its key in both.
    void nessunaFraseInglese()
    {
        QStringList trovate;
        for (const auto &[file, testo] : Sorgenti())
            for (const QString &t : TestiSenzaChiave(testo))
                trovate << file + ":" + t;
        // One line each, whole: the test's own message is cut short.
        for (const QString &t : std::as_const(trovate))
            qWarning("words no language file gives, where a screen may show them: %s", qPrintable(t));
        QVERIFY2(trovate.isEmpty(),
                 qPrintable(QString::number(trovate.size()) + " literals (listed above, file:line: literal; the first "
                            + trovate.value(0) + ") have words no language file gives. Give each text a key in the "
                            "same section of lang/ENGLISH.LNG and lang/ITALIANO.LNG and read it from there (a "
                            "reason: Motivi::Testo(\"KEY\", \"English words\"), the key in [MOTIVI] of both "
                            "files); a text no screen ever shows (SQL, a note's field, a table's description) ends "
                            "its line with the comment // never shown, a caption the design fixes in every language "
                            "with // fixed caption."));
    }

    // The reasons the language check exempts are the very ones checked
    // against both files: a key and English words that are literals alone,
    // however the call is laid out; no other.
    void motivoVisto_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QStringList>("attesi");
        QTest::newRow("plain") << "s = Motivi::Testo(\"NON_FILE\", \"%1 is not a file\").arg(s);"
                               << QStringList{"NON_FILE=%1 is not a file"};
        QTest::newRow("two lines") << "s = Motivi::Testo(\"NON_FILE\",\n    \"%1 is not \"\n    \"a file\");"
                                   << QStringList{"NON_FILE=%1 is not a file"};
        QTest::newRow("a comment between") << "s = Motivi::Testo(\"NON_FILE\" /* key */, // words\n \"%1 is not a file\");"
                                           << QStringList{"NON_FILE=%1 is not a file"};
        QTest::newRow("nested") << "f(g(Motivi::Testo(\"A\", \"x y\")), Motivi::Testo(\"B\", \"z w\"));"
                                << QStringList{"A=x y", "B=z w"};
        QTest::newRow("a ternary") << "s = Motivi::Testo(\"NON_FILE\", b ? \"x y\" : \"z w\");" << QStringList{};
        QTest::newRow("words joined") << "s = Motivi::Testo(\"NON_FILE\", \"x\" + t);" << QStringList{};
        QTest::newRow("a key not literal") << "s = Motivi::Testo(chiave, \"x y\");" << QStringList{};
    }
    void motivoVisto()
    {
        QFETCH(QString, codice);
        QFETCH(QStringList, attesi);
        QStringList visti;
        for (const Motivo &m : MotiviDi({}, codice))
            visti << m.chiave + "=" + m.inglese;
        visti.sort();
        QCOMPARE(visti, attesi);
    }

    // Each way of writing words a screen may show is found once added alone
    // to a copy of a source file that has none; what no screen shows is not.
    void fraseVista_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QStringList>("attese");
        const auto vista = [](const char *riga, const char *codice, const QStringList &frasi) {
            QTest::newRow(riga) << QString::fromUtf8(codice) << frasi;
        };
        const auto nessuna = [](const char *riga, const char *codice) {
            QTest::newRow(riga) << QString::fromUtf8(codice) << QStringList{};
        };
        vista("two words", "l->setText(QStringLiteral(\"Disk full\"));", {"Disk full"});
        vista("a sentence", "l->setText(QStringLiteral(\"Communication timeout, check cable\"));",
              {"Communication timeout, check cable"});
        vista("a place first", "s = QStringLiteral(\"%1: checksum mismatch\").arg(s);", {"%1: checksum mismatch"});
        vista("capitals", "l->setText(\"WRITE FAILED: THE DISK IS FULL\");", {"WRITE FAILED: THE DISK IS FULL"});
        vista("one word", "l->setText(QStringLiteral(\"Error\"));", {"Error"});
        vista("one word in capitals", "l->setText(QStringLiteral(\"ERROR\"));", {"ERROR"});
        vista("a word and a colon", "s = \"Error:\" + s;", {"Error:"});
        vista("an SQL word first", "l->setText(QStringLiteral(\"DELETE the old disk first\"));",
              {"DELETE the old disk first"});
        vista("a ternary for a reason's words",
              "s = Motivi::Testo(\"NON_SCRITTO\", b ? \"Disk full\" : \"Write failed\");", {"Disk full", "Write failed"});
        vista("a reason's words joined", "s = Motivi::Testo(\"NON_SCRITTO\", \"Disk \" + s);", {"Disk "});
        vista("a reason whose key is no literal", "s = Motivi::Testo(chiave, \"Disk full\");", {"Disk full"});
        vista("a port's refusal", "*error = QStringLiteral(\"%1: settings %2 refused (%3)\").arg(s);",
              {"%1: settings %2 refused (%3)"});
        vista("assigned", "s = \"the archive is closed\";", {"the archive is closed"});
        vista("fromUtf8", "s = QString::fromUtf8(\"Write failed\");", {"Write failed"});
        vista("u8 prefix", "auto t = u8\"Write failed\";", {"Write failed"});
        vista("tr", "l->setText(tr(\"Write failed\"));", {"Write failed"});
        vista("raw string", "s = QStringLiteral(R\"x(Cannot open \"map\" archive)x\");", {"Cannot open \"map\" archive"});
        vista("const char[]", "static const char kTesto[] = \"Write failed\";", {"Write failed"});
        vista("adjacent literals", "s = \"Cannot open \"\n        \"map archive\";", {"Cannot open map archive"});
        vista("escaped quote", "s = \"the file \\\"A\\\" is missing\";", {"the file \"A\" is missing"});
        vista("in a list", "const QStringList l{QStringLiteral(\"Esci\"), QStringLiteral(\"Abort\")};", {"Abort"});
        vista("beside a key of a language file",
              "l->setText(a.LeggoTestoLingua(\"TASTI\", \"ESCI\") + QStringLiteral(\" (Disk full)\"));", {" (Disk full)"});
        vista("inside arg of a reason", "s = Motivi::Testo(\"K\", \"%1: %2\").arg(QStringLiteral(\"Write failed\"));",
              {"Write failed"});
        vista("a key's literal beside words", "s = b ? QStringLiteral(\"Read failed\") : s;", {"Read failed"});
        vista("after a character literal", "s = QString(u'\"') + s + u'\"' + QStringLiteral(\"Write failed\");",
              {"Write failed"});
        vista("after a digit separator", "f(1'000, \"Write failed\");", {"Write failed"});
        vista("in a lambda within a log", "qDebug() << [] { return QString(\"Write failed\"); }();", {"Write failed"});
        vista("a marker in a literal", "l->setText(\"Disk full // never shown\");", {"Disk full // never shown"});
        vista("a marker on the line before", "// never shown\n    l->setText(\"Disk full\");", {"Disk full"});
        vista("a marker after other words", "l->setText(\"Disk full\"); // shown: never shown", {"Disk full"});
        vista("an object's name beside words", "l->setObjectName(QStringLiteral(\"Esci\") + \" full\");", {" full"});
        nessuna("a reason's English words", "s = Motivi::Testo(\"NON_FILE\", \"%1 is not a file\").arg(s);");
        nessuna("a reason on two lines", "s = Motivi::Testo(\"NON_FILE\",\n        \"%1 is not \" \"a file\");");
        nessuna("a handler's failure", "throw ErroreGestore((QStringLiteral(\"the screen has no field \") + s));");
        nessuna("compile-time check", "static_assert(sizeof(int) == 4, \"the table is kept in order\");");
        nessuna("log stream", "qWarning() << \"Write failed\" << s;");
        nessuna("log call", "qDebug(\"the port is closed %d\", 1);");
        nessuna("SQL run", "c.esegui(q, QStringLiteral(\"SELECT name FROM t WHERE type = 'table'\").arg(s), {}, &s);");
        nessuna("SQL marked", "const QString sql = QStringLiteral(\"DELETE FROM %1 WHERE rowid = ?\"); // never shown");
        nessuna("a marked table's line", "{1, \"MP_Minimo load\", \"12 'R'\"}, // never shown: who sets the code");
        nessuna("a fixed caption", "m_logo->setToolTip(QStringLiteral(\"About ...\")); // fixed caption");
        nessuna("line comment", "s.clear(); // \"Write failed\" is not said here");
        nessuna("block comment", "/* \"Cannot open map archive\" */ s.clear();");
        nessuna("file name", "s = QStringLiteral(\"SOFTWARE/FILES19/.RIPRISTINO\");");
        nessuna("pattern", "d.entryList({QStringLiteral(\"*.LNG\")}, QDir::Files);");
        nessuna("section and key", "s = a.LeggoTestoLingua(\"SEGNALAZIONI\", b ? \"TITOLO_1\" : \"Titolo\");");
        nessuna("key with a place", "s = a.LeggoTestoLingua(QStringLiteral(\"Memorf\"), QStringLiteral(\"LABSCHEDA.%1\").arg(1));");
        nessuna("format", "s = QStringLiteral(\"%.%1f\").arg(2);");
        nessuna("names of the code", "const char *nomi[] = {\"MP_Minimo\", \"T_TPS\", \"GiriIngressoCutOff\"};");
        nessuna("object names", "l->setObjectName(\"Segnalazione\"); findChild<QLabel *>(QStringLiteral(\"Misura\"));");
        nessuna("Italian captions", "l->setText(QStringLiteral(\"&Esci\")); b->setToolTip(\"Aggiungi tutti\");");
        nessuna("settings", "PrivateProfile::writeOrKeep(ini, \"SERIALE\", \"Baudrate\", v, &s);");
        nessuna("a note's field", "const QJsonValue v = o.value(QStringLiteral(\"atto\"));");
        nessuna("compared", "if (atto == u\"salvo\" || QLatin1String(\"cancello\") != s) {}");
        nessuna("a style sheet", "l->setStyleSheet(QStringLiteral(\"QLineEdit { color: red; font-weight: bold; }\"));");
        nessuna("a language's name", "a.NomeLingua = QStringLiteral(\"ITALIANO\");");
        nessuna("include", "#include \"archives/Archivio.h\"");
    }
    void fraseVista()
    {
        QFETCH(QString, codice);
        QFETCH(QStringList, attese);
        QFile f(QStringLiteral(VT_SOURCE_DIR "/src/shell/Comunicazione.cpp"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString copia = QString::fromUtf8(f.readAll());
        QCOMPARE(TestiSenzaChiave(copia), QStringList());
        const QString prima = copia + "\nvoid Aggiunta(QLabel *l, QString &s, bool b)\n{\n    ";
        const QString riga = QString::number(prima.count(u'\n') + 1 + codice.left(codice.indexOf(u"\"")).count(u'\n'));
        for (QString &a : attese)
            a.prepend(riga + ": ");
        QCOMPARE(TestiSenzaChiave(prima + codice + "\n}\n"), attese);
    }
};

QTEST_MAIN(TestChiaviLingua)
#include "tst_chiavilingua.moc"
