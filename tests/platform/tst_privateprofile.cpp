/*
 * Tests PrivateProfile, which reads and writes key=value settings grouped under [section] headers
 * in one file. Table tests give raw bytes to getString and writeString and compare the exact value
 * returned or the exact bytes written. The cases cover line ends, case, blanks, quotes, the
 * 254-byte limit, duplicates and binary junk. Further tests cover refused writes, read-only files,
 * links, and the in-memory copy that getString keeps until the file changes, with disk reads
 * counted through lettureDalDisco. init removes the file before each test, so every test starts
 * without one.
 */
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Bytes of a literal, embedded zeros included.
template <std::size_t N>
QByteArray B(const char (&s)[N]) { return QByteArray(s, N - 1); }
}

class TestPrivateProfile : public QObject {
    Q_OBJECT

private:
    // Lives for the whole test object; the tests use only the file at m_ini and, here and there, a
    // sibling file beside it.
    QTemporaryDir m_dir;
    QString m_ini;

    // Replaces the whole file with exactly these bytes, embedded zeros included.
    void scrivi(const QByteArray &dati)
    {
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dati);
    }
    QByteArray leggi() const
    {
        QFile f(m_ini);
        // Returns a marker rather than empty bytes when the file is absent, so an expected empty
        // file and a missing one never compare equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void init()
    {
        m_ini = m_dir.filePath(QStringLiteral("VORNTELLAN.INI"));
        // Removes what the previous test wrote; the result is not checked, since the first test
        // finds no file.
        QFile::remove(m_ini);
    }

    void lettura_data()
    {
        // atteso is "<def>" wherever the key should not be found, because lettura passes "<def>"
        // as the default.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("sezione");
        QTest::addColumn<QByteArray>("chiave");
        QTest::addColumn<QByteArray>("atteso");

        // 300 bytes, longer than the 254 that getString returns at most.
        const QByteArray lungo(300, 'x');
        QTest::newRow("crlf") << QByteArray("[A]\r\nk=v\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        // A lone CR ends a line, so x=1 and k=v are read as separate keys.
        QTest::newRow("bare cr ends a line") << QByteArray("[A]\rx=1\rk=v\r") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        QTest::newRow("lf, no final newline") << QByteArray("[A]\nk=v") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        QTest::newRow("names ignore case") << QByteArray("[Seriale]\nporta=COM3\n") << QByteArray("SERIALE") << QByteArray("Porta") << QByteArray("COM3");
        // Blanks and tabs around the section, the key and the value are dropped, but the two
        // blanks inside the value stay.
        QTest::newRow("blanks around everything") << QByteArray("  [ A ]  \n \t k \t=  v  w \t\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("v  w");
        // Trimming comes before the quotes are removed, so the blanks inside the quotes survive.
        QTest::newRow("double quotes removed") << QByteArray("[A]\nk= \"  v \" \n") << QByteArray("A") << QByteArray("k") << QByteArray("  v ");
        QTest::newRow("single quotes removed") << QByteArray("[A]\nk='v'\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        // Only the outer pair comes off: two quotes on each side leave one quote on each side.
        QTest::newRow("one pair only") << QByteArray("[A]\nk=\"\"v\"\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"v\"");
        // Quotes come off only when both ends hold the same kind; a double quote at one end and a
        // single at the other stay as written.
        QTest::newRow("unmatched quote kept") << QByteArray("[A]\nk=\"v'\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"v'");
        // A single quote character is at both ends of a one-byte value and is still kept, so
        // removing a pair needs at least two bytes.
        QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"");
        // A key that is present with nothing after = returns empty bytes, not the default.
        QTest::newRow("empty value is not the default") << QByteArray("[A]\nk=\n") << QByteArray("A") << QByteArray("k") << QByteArray("");
        // Only the first = splits the key from the value.
        QTest::newRow("equals sign in value") << QByteArray("[A]\nk=a=b\n") << QByteArray("A") << QByteArray("k") << QByteArray("a=b");
        QTest::newRow("value cut to 254") << QByteArray("[A]\nk=" + lungo + "\n") << QByteArray("A") << QByteArray("k") << lungo.left(254);
        // Quotes come off before the cut: the 302-byte value loses its pair, and 254 of the 300
        // x's remain.
        QTest::newRow("quoted value cut to 254") << QByteArray("[A]\nk=\"" + lungo + "\"\n") << QByteArray("A") << QByteArray("k") << lungo.left(254);
        QTest::newRow("8-bit bytes unchanged") << QByteArray("[A]\nk=\x80\xe0\xff\n") << QByteArray("A") << QByteArray("k") << QByteArray("\x80\xe0\xff");
        // Keys match regardless of case, so K=1 is found before k=2.
        QTest::newRow("first key wins") << QByteArray("[A]\nK=1\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("1");
        // [a] later in the file also matches A, but only the first section with a name is
        // searched.
        QTest::newRow("first section wins") << QByteArray("[A]\nk=1\n[B]\nk=3\n[a]\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("1");
        QTest::newRow("key of another section") << QByteArray("[A]\nx=1\n[B]\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("<def>");
        QTest::newRow("comment line") << QByteArray("[A]\n;k=1\n  ;k=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("<def>");
        // A key above every header belongs to no section.
        QTest::newRow("key before any section") << QByteArray("k=1\n[A]\n") << QByteArray("A") << QByteArray("k") << QByteArray("<def>");
        QTest::newRow("line without equals") << QByteArray("[A]\nk\n") << QByteArray("A") << QByteArray("k") << QByteArray("<def>");
        QTest::newRow("missing section") << QByteArray("[B]\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray("<def>");
        QTest::newRow("empty file") << QByteArray() << QByteArray("A") << QByteArray("k") << QByteArray("<def>");
        QTest::newRow("garbage, no sections") << QByteArray("random text\n=\n===\n[\n]\n[[[\n=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("<def>");
        // The first header has bytes before it, the key has a zero byte before k, and the second
        // header has a zero inside. None of them matches A or k, so the default comes back, and
        // the zero bytes do not stop the reading.
        QTest::newRow("binary bytes") << B("\x00\xff\x01[A]\x00\r\r\n\x00k=1\n[A\x00]\n\xfe=\x00") << QByteArray("A") << QByteArray("k") << QByteArray("<def>");
        // A junk line inside the section does not end the section.
        QTest::newRow("key after binary junk") << B("[A]\n\x00\x01\x02\nk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
    }

    void lettura()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, sezione);
        QFETCH(QByteArray, chiave);
        QFETCH(QByteArray, atteso);
        scrivi(file);
        // "<def>" as the default tells a missing key apart from an empty value.
        QCOMPARE(PrivateProfile::getString(m_ini, sezione, chiave, "<def>"), atteso);
    }

    void letturaSenzaFile()
    {
        QCOMPARE(PrivateProfile::getString(m_ini, "IMPOSTAZIONI", "Lingua", "ENGLISH"), QByteArray("ENGLISH"));
        // A folder standing at the file's path reads as no file.
        QCOMPARE(PrivateProfile::getString(m_dir.path(), "A", "k", "d"), QByteArray("d"));
        // The default is cut to 254 bytes as well.
        QCOMPARE(PrivateProfile::getString(m_ini, "A", "k", QByteArray(300, 'd')), QByteArray(254, 'd'));
    }

    void scrittura_data()
    {
        QTest::addColumn<QByteArray>("prima"); // a null array: no file
        QTest::addColumn<QByteArray>("sezione");
        QTest::addColumn<QByteArray>("chiave");
        QTest::addColumn<QByteArray>("valore");
        QTest::addColumn<QByteArray>("dopo");

        // Only the value changes. The line keeps its key, the blanks before the value and its CR
        // LF, and every other line stays byte for byte, mixed line ends included.
        QTest::newRow("value replaced, rest kept")
            << QByteArray("; top\r\n[A]\r\nk = old  \r\nx=1\n\n[B]\r\nk=keep\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("new")
            << QByteArray("; top\r\n[A]\r\nk = new\r\nx=1\n\n[B]\r\nk=keep\r\n");
        // The line ends up with one blank after =, not two, so the file's blank and the value's
        // own leading blank are not both written.
        QTest::newRow("value with its own blanks written twice")
            << QByteArray("[A]\nk= v\n") << QByteArray("A") << QByteArray("k") << QByteArray(" v")
            << QByteArray("[A]\nk= v\n");
        QTest::newRow("first of duplicate keys")
            << QByteArray("[A]\nk=1\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("9")
            << QByteArray("[A]\nk=9\nk=2\n");
        // The file's lower-case spellings stay, and no newline is added, because the last line is
        // replaced where it stands.
        QTest::newRow("names ignore case, spelling kept")
            << QByteArray("[seriale]\nporta=COM1") << QByteArray("SERIALE") << QByteArray("Porta") << QByteArray("COM2")
            << QByteArray("[seriale]\nporta=COM2");
        // Zero and 8-bit bytes outside the changed line come through untouched.
        QTest::newRow("binary bytes kept")
            << B("\x00\xff junk\n[A]\nk=1\n\x80\x81") << QByteArray("A") << QByteArray("k") << QByteArray("2")
            << B("\x00\xff junk\n[A]\nk=2\n\x80\x81");
        // The new key goes after x=1, the section's last non-empty line, rather than after the
        // blank line before [B], and it ends in CR LF.
        QTest::newRow("key added after the section's last line")
            << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("v")
            << QByteArray("[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n");
        // The last line had no ending, so a CR LF is put after it before the new key; section a
        // matches [A].
        QTest::newRow("key added at end of file without newline")
            << QByteArray("[A]\nx=1") << QByteArray("a") << QByteArray("k") << QByteArray("v")
            << QByteArray("[A]\nx=1\r\nk=v\r\n");
        // A header without a line end also gets CR LF before the new key.
        QTest::newRow("key added below a bare header")
            << QByteArray("[A]") << QByteArray("A") << QByteArray("k") << QByteArray("v")
            << QByteArray("[A]\r\nk=v\r\n");
        // A new section goes at the end in CR LF, while the file's existing LF lines stay as they
        // are.
        QTest::newRow("section added")
            << QByteArray("[A]\nx=1\n") << QByteArray("B") << QByteArray("k") << QByteArray("v")
            << QByteArray("[A]\nx=1\n[B]\r\nk=v\r\n");
        QTest::newRow("section added after a last line without newline")
            << QByteArray("junk") << QByteArray("B") << QByteArray("k") << QByteArray("v")
            << QByteArray("junk\r\n[B]\r\nk=v\r\n");
        // An empty file is not the same as no file: prima is empty but not null, so scrittura
        // writes it first.
        QTest::newRow("empty file")
            << QByteArray("") << QByteArray("B") << QByteArray("k") << QByteArray("v")
            << QByteArray("[B]\r\nk=v\r\n");
        // A null prima means no file exists, and writeString creates one with the names spelled as
        // given.
        QTest::newRow("file created")
            << QByteArray() << QByteArray("SERIALE") << QByteArray("Porta") << QByteArray("COM4")
            << QByteArray("[SERIALE]\r\nPorta=COM4\r\n");
    }

    void scrittura()
    {
        QFETCH(QByteArray, prima);
        QFETCH(QByteArray, sezione);
        QFETCH(QByteArray, chiave);
        QFETCH(QByteArray, valore);
        QFETCH(QByteArray, dopo);
        // A null array means no file; an empty one still writes an empty file.
        if (!prima.isNull())
            scrivi(prima);
        QVERIFY(PrivateProfile::writeString(m_ini, sezione, chiave, valore));
        QCOMPARE(leggi(), dopo);
        // The value reads back trimmed, which is how getString returns values.
        QCOMPARE(PrivateProfile::getString(m_ini, sezione, chiave, "<def>"), valore.trimmed());
    }

    // Lines ended by CR, LF or CR LF: an added key gets a line of its own,
    // and the key next to it keeps its value.
    void scritturaFineRiga_data()
    {
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<QByteArray>("dopo");
        QTest::addColumn<QByteArray>("vicina"); // a key of section s that must keep value 1
        // vicina is empty because the section has no other key to check.
        QTest::newRow("header ended by a bare cr") << QByteArray("[s]\r") << QByteArray("[s]\rk=v\r\n") << QByteArray();
        QTest::newRow("last key ended by a bare cr")
            << QByteArray("[s]\r\nA=1\r") << QByteArray("[s]\r\nA=1\rk=v\r\n") << QByteArray("A");
        // [t] follows with bare CR ends and still holds B=2, which the last check reads back.
        QTest::newRow("cr-only file, next section kept")
            << QByteArray("[s]\rA=1\r[t]\rB=2\r") << QByteArray("[s]\rA=1\rk=v\r\n[t]\rB=2\r") << QByteArray("A");
        // A key added to an LF-only file still ends in CR LF.
        QTest::newRow("lf-only file") << QByteArray("[s]\nA=1\n") << QByteArray("[s]\nA=1\nk=v\r\n") << QByteArray("A");
        // The replaced value keeps the line's bare CR, and A=1, which has no line end, stays as it
        // was.
        QTest::newRow("value replaced before a bare cr")
            << QByteArray("[s]\rk=old\rA=1") << QByteArray("[s]\rk=v\rA=1") << QByteArray("A");
    }

    void scritturaFineRiga()
    {
        QFETCH(QByteArray, prima);
        QFETCH(QByteArray, dopo);
        QFETCH(QByteArray, vicina);
        scrivi(prima);
        QVERIFY(PrivateProfile::writeString(m_ini, "s", "k", "v"));
        QCOMPARE(leggi(), dopo);
        QCOMPARE(PrivateProfile::getString(m_ini, "s", "k", "<def>"), QByteArray("v"));
        if (!vicina.isEmpty())
            QCOMPARE(PrivateProfile::getString(m_ini, "s", vicina, "<def>"), QByteArray("1"));
        // B in section t reads 2 only where prima had a [t] section; otherwise it reads as the
        // default.
        QCOMPARE(PrivateProfile::getString(m_ini, "t", "B", "<def>"), QByteArray(prima.contains("[t]") ? "2" : "<def>"));
    }

    void scritturaRifiutata_data()
    {
        QTest::addColumn<QByteArray>("sezione");
        QTest::addColumn<QByteArray>("chiave");
        QTest::addColumn<QByteArray>("valore");
        // A line break in the value would start a new section [B] in the file.
        QTest::newRow("line break in value") << QByteArray("A") << QByteArray("k") << QByteArray("v\r\n[B]");
        QTest::newRow("line break in key") << QByteArray("A") << QByteArray("k\nj") << QByteArray("v");
        QTest::newRow("equals in key") << QByteArray("A") << QByteArray("k=j") << QByteArray("v");
        // A section name that would close its own header and open another one.
        QTest::newRow("bracket in section") << QByteArray("A]\n[B") << QByteArray("k") << QByteArray("v");
        // A section name made only of blanks counts as empty.
        QTest::newRow("empty section") << QByteArray(" ") << QByteArray("k") << QByteArray("v");
        QTest::newRow("empty key") << QByteArray("A") << QByteArray("") << QByteArray("v");
    }

    void scritturaRifiutata()
    {
        QFETCH(QByteArray, sezione);
        QFETCH(QByteArray, chiave);
        QFETCH(QByteArray, valore);
        const QByteArray prima("[A]\r\nk=1\r\n");
        scrivi(prima);
        QVERIFY(!PrivateProfile::writeString(m_ini, sezione, chiave, valore));
        // A refused write leaves the file byte for byte as it was.
        QCOMPARE(leggi(), prima);
    }

    void scritturaSuFileSolaLettura()
    {
        const QByteArray prima("[A]\r\nk=1\r\n");
        scrivi(prima);
        // With the file read-only for everyone, the write is refused and the file stays unchanged.
        QVERIFY(::chmod(QFile::encodeName(m_ini).constData(), 0444) == 0);
        QVERIFY(!PrivateProfile::writeString(m_ini, "A", "k", "2"));
        QCOMPARE(leggi(), prima);
        // A file whose folder is missing, and a folder standing at the file's path, are refused as
        // well.
        QVERIFY(!PrivateProfile::writeString(m_dir.filePath("missing/x.ini"), "A", "k", "2"));
        QVERIFY(!PrivateProfile::writeString(m_dir.path(), "A", "k", "2"));
    }

    // A settings file that is a link is read through it but not written:
    // neither what it leads to nor the link changes, and nothing is left
    // beside it.
    void scritturaSuCollegamento()
    {
        const QString altro = m_dir.filePath("ALTRO.INI");
        QFile::remove(altro);
        {
            QFile f(altro);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("[A]\r\nk=1\r\n") > 0);
        }
        // The link's target is relative, so it resolves against the link's own folder.
        QVERIFY(::symlink("ALTRO.INI", QFile::encodeName(m_ini).constData()) == 0);
        QCOMPARE(PrivateProfile::getString(m_ini, "A", "k", ""), QByteArray("1"));
        QVERIFY(!PrivateProfile::writeString(m_ini, "A", "k", "2"));
        QVERIFY(!PrivateProfile::writeString(m_ini, "B", "j", "3"));
        QCOMPARE(leggi(), QByteArray("[A]\r\nk=1\r\n"));
        QVERIFY(QFileInfo(m_ini).isSymLink());
        // The wildcards would also catch any other entry whose name contains either file's name,
        // so exactly these two may remain.
        QCOMPARE(QDir(m_dir.path()).entryList({"*VORNTELLAN.INI*", "*ALTRO.INI*"},
                                              QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{"ALTRO.INI", "VORNTELLAN.INI"}));
        // Only the target is removed here; the next init removes the link itself.
        QFile::remove(altro);
    }

    void scrittureSuccessive()
    {
        // Reads after writes of values of the same length see the new value.
        for (const char *v : {"COM1", "COM2", "COM3"}) {
            // Each value has the same length, so the file size stays the same and cannot be what
            // reveals the change.
            QVERIFY(PrivateProfile::writeString(m_ini, "SERIALE", "Porta", v));
            QCOMPARE(PrivateProfile::getString(m_ini, "seriale", "PORTA", ""), QByteArray(v));
        }
        QVERIFY(PrivateProfile::writeString(m_ini, "SERIALE", "BaudRate", "9600"));
        QVERIFY(PrivateProfile::writeString(m_ini, "IMPOSTAZIONI", "Lingua", "ITALIANO"));
        // New keys go below the last key of their section and the new section goes at the end, all
        // ending in CR LF.
        QCOMPARE(leggi(), QByteArray("[SERIALE]\r\nPorta=COM3\r\nBaudRate=9600\r\n[IMPOSTAZIONI]\r\nLingua=ITALIANO\r\n"));
    }

    // A file is read from disk once; every later reading comes from memory
    // until the file changes on disk (in place, to another size, replaced,
    // removed) or is written through writeString.
    void letturaDallaMemoria()
    {
        // Moves both the access and the modification time one hour back.
        const auto invecchio = [this] {
            // Written an hour ago: safely older than any reading.
            const timespec t[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(m_ini).constData(), t, 0) == 0);
        };
        const auto valore = [this](const char *chiave) {
            return PrivateProfile::getString(m_ini, "A", chiave, "<default>");
        };
        scrivi("[A]\r\nk=1\r\nj=2\r\n");
        invecchio();
        QCOMPARE(valore("k"), QByteArray("1"));
        // The disk-read count after the first reading; the three readings below must not raise it.
        const quint64 letture = PrivateProfile::lettureDalDisco();
        QCOMPARE(valore("K"), QByteArray("1"));
        QCOMPARE(valore("j"), QByteArray("2"));
        // A missing section is also answered from memory.
        QCOMPARE(PrivateProfile::getString(m_ini, "B", "k", "<default>"), QByteArray("<default>"));
        QCOMPARE(PrivateProfile::lettureDalDisco(), letture);

        // Written, read and written again in place to the same size at once:
        // the time stamps may be the same, the bytes are not.
        scrivi("[A]\r\nk=1\r\nj=2\r\n");
        // This reading keeps a copy that carries the fresh time stamps.
        QCOMPARE(valore("k"), QByteArray("1"));
        scrivi("[A]\r\nk=3\r\nj=2\r\n");
        // Same size and possibly the same time stamp, yet the new value 3 is seen.
        QCOMPARE(valore("k"), QByteArray("3"));
        // Another size, even with the old modification time.
        scrivi("[A]\r\nk=44\r\nj=2\r\n");
        // "44" is one byte longer than before, so the size shows the change despite the old time.
        invecchio();
        QCOMPARE(valore("k"), QByteArray("44"));
        // Replaced by another file of the same size and times.
        {
            const QString altro = m_dir.filePath("altro.ini");
            QFile f(altro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[A]\r\nk=55\r\nj=2\r\n");
            f.close();
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(m_ini).constData(), &st) == 0);
            // Gives the new file m_ini's times, so only the file's identity differs.
            const timespec t[2] = {st.st_atim, st.st_mtim};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(altro).constData(), t, 0) == 0);
            // rename puts a different inode at the same name.
            QVERIFY(::rename(QFile::encodeName(altro).constData(), QFile::encodeName(m_ini).constData()) == 0);
        }
        QCOMPARE(valore("k"), QByteArray("55"));
        // The program's own write.
        QVERIFY(PrivateProfile::writeString(m_ini, "A", "j", "6"));
        // Aged after the write, so the file's times alone cannot show the change; writeString
        // itself has to mark the copy stale.
        invecchio();
        QCOMPARE(valore("j"), QByteArray("6"));
        // Gone: the default.
        QVERIFY(QFile::remove(m_ini));
        // Once the file is removed, the remembered content is no longer returned.
        QCOMPARE(valore("k"), QByteArray("<default>"));
    }

    // Only the first section of a name counts, and in it the first key of a
    // name, read from memory as from the file.
    void indiceDallaMemoria()
    {
        // Sections in order: k=0 before any header, then [a] with k=1, [B] with k=2, a second [A]
        // with k=3 and z=4, [ b ] with K=5, and a header made of byte 0xC9 with k=6.
        scrivi("k=0\r\n[a]\r\nk=1\r\n[B]\r\nk=2\r\n[A]\r\nk=3\r\nz=4\r\n[ b ]\r\nK=5\r\n[\xc9]\r\nk=6\r\n");
        QCOMPARE(PrivateProfile::getString(m_ini, "A", "k", "-"), QByteArray("1"));
        // z exists only in the second [A], which is never searched.
        QCOMPARE(PrivateProfile::getString(m_ini, "A", "z", "-"), QByteArray("-"));
        // Both names are trimmed before matching, so " b " and " K " find [B] and its k=2, not the
        // later [ b ].
        QCOMPARE(PrivateProfile::getString(m_ini, " b ", " K ", "-"), QByteArray("2"));
        // A section name with an 8-bit byte matches itself.
        QCOMPARE(PrivateProfile::getString(m_ini, "\xc9", "k", "-"), QByteArray("6"));
        // Whether bytes 0xC9 and 0xE9 match is taken from QByteArray's own case-insensitive
        // compare, so the expectation follows whatever that compare decides.
        QCOMPARE(PrivateProfile::getString(m_ini, "\xe9", "k", "-"),
                 QByteArray("\xc9").compare("\xe9", Qt::CaseInsensitive) == 0 ? QByteArray("6") : QByteArray("-"));
    }
};

QTEST_GUILESS_MAIN(TestPrivateProfile)
#include "tst_privateprofile.moc"
