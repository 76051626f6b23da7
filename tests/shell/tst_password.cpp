// The expert password: its stored form and the dialog that switches expert mode.

#include "ProvaShell.h"
#include "platform/PrivateProfile.h"
#include "shell/Password.h"
#include "shell/PasswordEsperto.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Opens the dialog as the user does (utilities entry 10).
Password *Apro(ProvaShell &p)
{
    // F5 on the menu comes first: it selects the group whose option 10 the click then presses.
    ProvaShell::tasto(p.menu(), Qt::Key_F5);
    QTest::mouseClick(p.menu()->Opzioni(10), Qt::LeftButton);
    // The dialog is looked up by its screen name and is null when the click did not load it; each
    // caller checks this with QVERIFY before using it.
    auto *d = p.schermata<Password>("Password");
    // The wait happens only when the dialog exists, so a failed open returns null to the caller
    // instead of dereferencing it here.
    if (d)
        (void)QTest::qWaitForWindowExposed(d);
    return d;
}

// Appends an IMPOSTAZIONI section to the base INI text from IniSenzaPorta, holding the stored form
// of parola under PasswordEsperto, with CRLF line ends.
QByteArray IniConPassword(const QString &parola)
{
    // Few iterations keep the test quick; the program reads the count from the value.
    return IniSenzaPorta() + "[IMPOSTAZIONI]\r\nPasswordEsperto=" + PasswordEsperto::CreoValore(parola, 1000) + "\r\n";
}
}

// Tests PasswordEsperto's key derivation, the format of its stored value and Imposto, then the
// Password dialog from opening through each way of closing it.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    // Each row gives word, salt, iteration count, output length in bytes and the expected hex. The
    // last row asks for 40 bytes, more than one 32-byte SHA-256 block, so a second block must be
    // derived and cut short.
    void pbkdf2_data()
    {
        // Published test vectors of PBKDF2-HMAC-SHA256.
        QTest::addColumn<QByteArray>("parola");
        QTest::addColumn<QByteArray>("sale");
        QTest::addColumn<int>("iterazioni");
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<QByteArray>("attesa");
        QTest::newRow("1") << QByteArray("password") << QByteArray("salt") << 1 << 32
                           << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::newRow("2") << QByteArray("password") << QByteArray("salt") << 2 << 32
                           << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::newRow("4096") << QByteArray("password") << QByteArray("salt") << 4096 << 32
                              << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        QTest::newRow("two blocks") << QByteArray("passwordPASSWORDpassword")
                                    << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096 << 40
                                    << QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"
                                                  "c635518c7dac47e9");
    }

    void pbkdf2()
    {
        QFETCH(QByteArray, parola);
        QFETCH(QByteArray, sale);
        QFETCH(int, iterazioni);
        QFETCH(int, lunghezza);
        QFETCH(QByteArray, attesa);
        // toHex yields lower-case digits, which is the case of every expected string in the table.
        QCOMPARE(PasswordEsperto::Pbkdf2Sha256(parola, sale, iterazioni, lunghezza).toHex(), attesa);
    }

    void valoreSalvato()
    {
        // With no count given, the prefix shows 100000 iterations. The value has four
        // colon-separated parts: scheme, count, salt and hash; valoriIllegibili_data indexes the
        // last two as parti[2] and parti[3].
        const QByteArray v = PasswordEsperto::CreoValore("abcde");
        QVERIFY(v.startsWith("PBKDF2-SHA256:100000:"));
        // Upper-casing the whole value first means the word appears in neither case.
        QVERIFY(!v.toUpper().contains("ABCDE"));
        QVERIFY(PasswordEsperto::Verifico(v, "ABCDE"));
        QVERIFY(!PasswordEsperto::Verifico(v, "ABCDF"));
        QVERIFY(!PasswordEsperto::Verifico(v, "abcde")); // the dialog puts the word in capitals first
        // A fresh salt every time: the same word never gives the same value.
        QVERIFY(PasswordEsperto::CreoValore("ABCDE", 10) != PasswordEsperto::CreoValore("ABCDE", 10));
    }

    void valoriIllegibili_data()
    {
        QTest::addColumn<QByteArray>("valore");
        // A fixed salt and 10 iterations give a valid value. Each row below reuses its salt and
        // hash parts, so each row spoils exactly one thing.
        const QByteArray buono = PasswordEsperto::CreoValore("ABCDE", QByteArray("0123456789abcdef"), 10);
        const QList<QByteArray> parti = buono.split(':');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("in the clear") << QByteArray("ABCDE");
        QTest::newRow("other scheme") << QByteArray("MD5:10:" + parti[2] + ":" + parti[3]);
        QTest::newRow("zero iterations") << QByteArray("PBKDF2-SHA256:0:" + parti[2] + ":" + parti[3]);
        // An excessive count is refused, just as zero is.
        QTest::newRow("too many iterations") << QByteArray("PBKDF2-SHA256:999999999:" + parti[2] + ":" + parti[3]);
        QTest::newRow("iterations not a number") << QByteArray("PBKDF2-SHA256:1x:" + parti[2] + ":" + parti[3]);
        QTest::newRow("salt not hex") << QByteArray("PBKDF2-SHA256:10:zz:" + parti[3]);
        // left(62) drops the last two hex digits, that is, one byte of the hash.
        QTest::newRow("hash too short") << QByteArray("PBKDF2-SHA256:10:" + parti[2] + ":" + parti[3].left(62));
        QTest::newRow("empty hash") << QByteArray("PBKDF2-SHA256:10:" + parti[2] + ":");
        // A fifth part makes an otherwise good value unreadable.
        QTest::newRow("extra part") << QByteArray(buono + ":00");
    }

    void valoriIllegibili()
    {
        QFETCH(QByteArray, valore);
        // Each malformed value is tried against the right word, the empty word and a word shaped
        // like the scheme name; none may match.
        for (const QString &parola : {"ABCDE", "", "PBKDF"})
            QVERIFY(!PasswordEsperto::Verifico(valore, parola));
    }

    void imposto()
    {
        CartellaProva dir(false);
        // Another section is written first so the test can show that Imposto leaves it untouched.
        dir.scrivi("VORNTELLAN.INI", "[SERIALE]\r\nPorta=COM3\r\n");
        const QString ini = dir.file("VORNTELLAN.INI");
        // Imposto accepts lower case but stores the capitalised word: Verifico below succeeds with
        // QWERT.
        QVERIFY(PasswordEsperto::Imposto(ini, "qwert"));
        const QByteArray v = PrivateProfile::getString(ini, "IMPOSTAZIONI", "PasswordEsperto", "");
        QVERIFY(PasswordEsperto::Verifico(v, "QWERT"));
        // Reading the raw file, upper-cased, checks that the word is stored nowhere in clear.
        QVERIFY(!dir.leggi("VORNTELLAN.INI").toUpper().contains("QWERT"));
        QCOMPARE(PrivateProfile::getString(ini, "SERIALE", "Porta", ""), QByteArray("COM3"));
        // Only five letters A to Z are accepted; the file keeps the old value.
        for (const QString &cattiva : QStringList{"ABCD", "ABCDEF", "ABC1E", "ABCD ", QString::fromUtf8("ABCD\u00C8")})
            QVERIFY2(!PasswordEsperto::Imposto(ini, cattiva), qPrintable(cattiva));
        // After every refused word the stored value is still byte for byte the one from the first
        // call, fresh salt included.
        QCOMPARE(PrivateProfile::getString(ini, "IMPOSTAZIONI", "PasswordEsperto", ""), v);
        // An empty word clears it: then no word matches.
        QVERIFY(PasswordEsperto::Imposto(ini, ""));
        QCOMPARE(PrivateProfile::getString(ini, "IMPOSTAZIONI", "PasswordEsperto", "x"), QByteArray());
    }

    void dialogo_data()
    {
        QTest::addColumn<bool>("impostata"); // the password ABCDE is set
        QTest::addColumn<bool>("esperto");   // expert mode before
        QTest::addColumn<QString>("parola");
        QTest::addColumn<QString>("chiusura"); // ok, enter, esci, esc, close
        QTest::addColumn<bool>("dopo");
        QTest::addColumn<bool>("messaggio"); // the wrong-password message

        // Across the rows, the right word in any case switches the mode on. A wrong or empty word
        // switches it off, with the message only when the mode was off before. Esci, Esc and the
        // close box leave the mode as it was.
        QTest::newRow("right word switches on") << true << false << "ABCDE" << "ok" << true << false;
        QTest::newRow("lower case too") << true << false << "abcde" << "ok" << true << false;
        QTest::newRow("right word, on already") << true << true << "AbCdE" << "ok" << true << false;
        QTest::newRow("Enter then Enter") << true << false << "abcde" << "enter" << true << false;
        QTest::newRow("empty switches off silently") << true << true << "" << "ok" << false << false;
        QTest::newRow("wrong switches off silently") << true << true << "ABCDF" << "ok" << false << false;
        QTest::newRow("wrong while off: message") << true << false << "ZZZZZ" << "ok" << false << true;
        QTest::newRow("blanks kept inside: wrong") << true << false << "AB DE" << "ok" << false << true;
        // With no password set, even the empty word fails, so the dialog can only switch the mode
        // off.
        QTest::newRow("none set: no word matches") << false << false << "ABCDE" << "ok" << false << true;
        QTest::newRow("none set: empty matches neither") << false << false << "" << "ok" << false << true;
        QTest::newRow("none set, on: switches off") << false << true << "ABCDE" << "ok" << false << false;
        QTest::newRow("Esci keeps on") << true << true << "ZZZZZ" << "esci" << true << false;
        QTest::newRow("Esc keeps off") << true << false << "ABCDE" << "esc" << false << false;
        QTest::newRow("close box keeps on") << true << true << "" << "close" << true << false;
    }

    void dialogo()
    {
        QFETCH(bool, impostata);
        QFETCH(bool, esperto);
        QFETCH(QString, parola);
        QFETCH(QString, chiusura);
        QFETCH(bool, dopo);
        QFETCH(bool, messaggio);

        // Each row starts from a fresh shell whose INI has or lacks the password, and ModoEsperto
        // is set directly to the row's starting state.
        ProvaShell p(impostata ? IniConPassword("ABCDE") : IniSenzaPorta());
        p.app.link.ModoEsperto = esperto;
        MainLambda *m = p.menu();
        Password *d = Apro(p);
        QVERIFY(d);
        // The menu stays disabled while the dialog is open; it is checked enabled again at the
        // end.
        QVERIFY(!m->isEnabled());
        QCOMPARE(d->windowTitle(), QString("Richiesta parola chiave"));
        QCOMPARE(d->Parola()->text(), QString());
        QVERIFY(d->Parola()->hasFocus());

        QTest::keyClicks(d->Parola(), parola);
        // The responder is created before the close so that it records the texts and titles of the
        // message boxes the closing raises.
        RisponditoreMessaggi risposte;
        if (chiusura == "ok") {
            QTest::mouseClick(d->TastoOK(), Qt::LeftButton);
        } else if (chiusura == "enter") {
            // Enter in the entry moves on to OK; Enter there presses it.
            ProvaShell::tasto(d, Qt::Key_Return);
            QVERIFY(d->TastoOK()->hasFocus());
            // After the first Enter the dialog is still loaded, because Enter in the entry only
            // moves the focus.
            QVERIFY(p.app.schermate.caricata("Password"));
            ProvaShell::tasto(d, Qt::Key_Return);
        } else if (chiusura == "esci") {
            QTest::mouseClick(d->Esci(), Qt::LeftButton);
        } else if (chiusura == "esc") {
            ProvaShell::tasto(d, Qt::Key_Escape);
        } else {
            // close() returning false means the widget did not accept the close event. The checks
            // below still expect the screen unloaded and the mode unchanged.
            QVERIFY(!d->close());
        }

        QCOMPARE(p.app.link.ModoEsperto, dopo);
        if (messaggio) {
            // The texts are read through p.testo, so the check follows the language file rather
            // than fixed strings.
            QCOMPARE(risposte.testi, QStringList{p.testo("SEGNALAZIONI", "SEGNALAZIONE_22")});
            QCOMPARE(risposte.titoli, QStringList{p.testo("SEGNALAZIONI", "TITOLO_1")});
        } else {
            QVERIFY(risposte.testi.isEmpty());
        }
        // However it closes, the menu is enabled again and has the focus.
        QVERIFY(!p.app.schermate.caricata("Password"));
        // The same menu object comes back, so closing the dialog does not rebuild the menu.
        QCOMPARE(p.menu(), m);
        QVERIFY(m->isEnabled());
        // QTRY polls because the focus may arrive only after pending events; a child of the menu
        // holding it also counts.
        QTRY_VERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == m
                                                    || m->isAncestorOf(QApplication::focusWidget())));
    }

    void casellaDellaParola()
    {
        ProvaShell p(IniConPassword("ABCDE"));
        Password *d = Apro(p);
        QVERIFY(d);
        // A sixth character cannot be typed; what is typed shows as stars.
        QTest::keyClicks(d->Parola(), "ABCDEF");
        // The entry holds five characters, so the sixth key is dropped.
        QCOMPARE(d->Parola()->text(), QString("ABCDE"));
        QCOMPARE(d->Parola()->echoMode(), QLineEdit::Password);
        QCOMPARE(d->Parola()->displayText(), QString(5, u'*'));

        // Blanks around the word go when the entry gets the focus.
        d->Parola()->setText(" AB ");
        // The focus is moved away and back so the entry gets a fresh Tab focus-in, which is when
        // the trimming is checked; the blank inside is kept elsewhere, as the dialogo rows show.
        d->TastoOK()->setFocus(Qt::TabFocusReason);
        d->Parola()->setFocus(Qt::TabFocusReason);
        QCOMPARE(d->Parola()->text(), QString("AB"));

        // The fixed texts.
        QCOMPARE(d->Lab_PW()->text(), QString("Parola chiave : "));
        QCOMPARE(d->TastoOK()->text(), QString("&OK"));
        QCOMPARE(d->Esci()->text(), QString("&Esci"));
        // The message label starts empty.
        QCOMPARE(d->Segnalazione()->text(), QString());
    }

    void elencoMessaPuntoSegueIlFlag()
    {
        // The tuning list follows the flag the next time the group is chosen.
        ProvaShell p(IniConPassword("ABCDE"));
        // With the throttle sensor flagged present, the wrong word leaves expert mode off. F3 then
        // reopens the tuning group, whose first and third options must show the list for that
        // state.
        p.app.ecu.TpsPresente = true;
        Password *d = Apro(p);
        QTest::keyClicks(d->Parola(), "WRONG");
        QTest::mouseClick(d->TastoOK(), Qt::LeftButton);
        QVERIFY(!p.app.link.ModoEsperto);
        ProvaShell::tasto(p.menu(), Qt::Key_F3);
        QCOMPARE(p.menu()->Opzioni(0)->text(), p.testo("MainLambda", "MESSAPUNTO0.0"));
        QVERIFY(!p.menu()->Opzioni(2)->isVisibleTo(p.menu()->BoxMenu()));
    }
};

// QTEST_MAIN supplies main with an application object, which the widget tests need.
QTEST_MAIN(TestPassword)
#include "tst_password.moc"
