// The serial control against a raw pseudo-terminal: the program's real
// QSerialPort path with a device we control from the other side.

#include "Pty.h"
#include "platform/SerialControl.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestSerialControl : public QObject {
    Q_OBJECT

private:
    // A pty and a control opened on its slave side.
    struct Banco {
        Pty pty;
        SerialControl porta;
        QByteArray daPty;
        Banco()
        {
            pty.open();
            QObject::connect(&pty, &Pty::received, &pty,
                             [this](const QByteArray &b) { daPty.append(b); });
            porta.setCommPort(3);
            porta.setResolver([this](int) { return pty.slavePath(); });
        }
        QString errore;
        bool apri() { return pty.isOpen() && porta.open(&errore); }
    };

    // Lets the event loop run until a timer of `ms` fires; answers the time it took.
    qint64 lasciaGirare(int ms)
    {
        bool scattato = false;
        QElapsedTimer orologio;
        orologio.start();
        QTimer::singleShot(ms, this, [&] { scattato = true; });
        if (!QTest::qWaitFor([&] { return scattato; }, 10000))
            return -1;
        return orologio.elapsed();
    }

private slots:
    void settings_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("valido");
        QTest::newRow("default") << "9600,N,8,1" << true;
        QTest::newRow("38400") << "38400,N,8,1" << true;
        QTest::newRow("even 7 data 2 stop") << "4800,E,7,2" << true;
        QTest::newRow("odd 5 data") << "19200,O,5,1" << true;
        QTest::newRow("mark 6 data") << "9600,M,6,1" << true;
        QTest::newRow("space") << "9600,S,8,1" << true;
        QTest::newRow("one and a half stop") << "9600,N,8,1.5" << true;
        QTest::newRow("lower-case parity") << "9600,n,8,1" << true;
        QTest::newRow("blanks around fields") << " 9600 , N , 8 , 1 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("three fields") << "9600,N,8" << false;
        QTest::newRow("five fields") << "9600,N,8,1,0" << false;
        QTest::newRow("speed not a number") << "abc,N,8,1" << false;
        QTest::newRow("speed zero") << "0,N,8,1" << false;
        QTest::newRow("speed negative") << "-9600,N,8,1" << false;
        QTest::newRow("speed fraction") << "9600.5,N,8,1" << false;
        QTest::newRow("parity unknown") << "9600,X,8,1" << false;
        QTest::newRow("parity two letters") << "9600,NN,8,1" << false;
        QTest::newRow("data bits 4") << "9600,N,4,1" << false;
        QTest::newRow("data bits 9") << "9600,N,9,1" << false;
        QTest::newRow("stop bits 0") << "9600,N,8,0" << false;
        QTest::newRow("stop bits 3") << "9600,N,8,3" << false;
        QTest::newRow("missing stop") << "9600,N,8," << false;
    }

    void settings()
    {
        QFETCH(QString, testo);
        QFETCH(bool, valido);
        SerialControl porta;
        QCOMPARE(porta.setSettings(testo), valido);
        // A refused string leaves the settings as they were.
        QCOMPARE(porta.settings(), valido ? testo : QStringLiteral("9600,N,8,1"));
    }

    void deviceResolution()
    {
        SerialControl porta;
        QCOMPARE(porta.deviceFor(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(porta.deviceFor(10), QStringLiteral("/dev/ttyS9"));
        porta.setResolver([](int n) {
            return n == 2 ? QStringLiteral("/dev/ttyUSB0") : QString();
        });
        QCOMPARE(porta.deviceFor(2), QStringLiteral("/dev/ttyUSB0"));
        // An empty answer falls back to the standard device.
        QCOMPARE(porta.deviceFor(4), QStringLiteral("/dev/ttyS3"));
    }

    void openFailsOnMissingDevice()
    {
        SerialControl porta;
        porta.setResolver([](int) { return QStringLiteral("/dev/vorntellan-no-such-device"); });
        QString errore;
        QVERIFY(!porta.open(&errore));
        QVERIFY(!porta.isOpen());
        QVERIFY(errore.contains(QStringLiteral("/dev/vorntellan-no-such-device")));
        QVERIFY(!porta.output("x"));
    }

    void outputWhenClosed()
    {
        SerialControl porta;
        QVERIFY(!porta.isOpen());
        QVERIFY(!porta.output(QByteArray(1, '\x02')));
        QCOMPARE(porta.input(), QByteArray());
    }

    void everyByteBothWays()
    {
        Banco b;
        QVERIFY2(b.apri(), qPrintable(b.errore));
        QByteArray tutti;
        for (int i = 0; i < 256; ++i)
            tutti.append(char(i));

        // Computer to device: CR, LF, XON/XOFF, 0x00 and 0xFF unchanged.
        QVERIFY(b.porta.output(tutti));
        QTRY_COMPARE(b.daPty.size(), 256);
        QCOMPARE(b.daPty, tutti);

        // Device to computer.
        QByteArray ricevuti;
        connect(&b.porta, &SerialControl::received, &b.porta,
                [&] { ricevuti.append(b.porta.input()); });
        QVERIFY(b.pty.write(tutti));
        QTRY_COMPARE(ricevuti.size(), 256);
        QCOMPARE(ricevuti, tutti);
    }

    void receivedForOneByte()
    {
        Banco b;
        QVERIFY2(b.apri(), qPrintable(b.errore));
        QSignalSpy spia(&b.porta, &SerialControl::received);
        QVERIFY(b.pty.write(QByteArray(1, '\x03')));
        QVERIFY(spia.wait(5000));
        QCOMPARE(b.porta.inBufferCount(), 1);
        QCOMPARE(b.porta.input(), QByteArray(1, '\x03'));
        QCOMPARE(b.porta.inBufferCount(), 0);
    }

    // What the system holds for the port but has not announced yet is taken
    // at once, after what the control has already read, in order, once.
    void drainInputTakesWhatTheSystemHolds()
    {
        Banco b;
        QVERIFY2(b.apri(), qPrintable(b.errore));
        QSignalSpy perso(&b.porta, &SerialControl::lostPort);
        QVERIFY(b.pty.write("first,"));
        QTRY_COMPARE(b.porta.inBufferCount(), 6);
        // No event is handled from here on: the control has not seen these.
        QVERIFY(b.pty.write("second"));
        QCOMPARE(b.porta.inBufferCount(), 6);
        QCOMPARE(b.porta.drainInput(), QByteArray("first,second"));
        QCOMPARE(b.porta.drainInput(), QByteArray());
        QCOMPARE(b.porta.input(), QByteArray());
        // A drain that found nothing leaves the port working.
        QVERIFY(b.porta.isOpen());
        QVERIFY(b.porta.output("ok"));
        QTRY_COMPARE(b.daPty, QByteArray("ok"));
        // Later bytes are announced and read as before.
        QByteArray dopo;
        QVERIFY(b.pty.write("third"));
        QTRY_COMPARE(dopo += b.porta.input(), QByteArray("third"));
        QCOMPARE(perso.count(), 0);
    }

    void reopenAfterClose()
    {
        Banco b;
        QVERIFY2(b.apri(), qPrintable(b.errore));
        b.porta.close();
        QVERIFY(!b.porta.isOpen());
        QVERIFY(!b.porta.output("x"));
        // The device is still there (the pty keeps its slave open): it opens again.
        QVERIFY2(b.apri(), qPrintable(b.errore));
        QVERIFY(b.porta.output("ok"));
        QTRY_COMPARE(b.daPty, QByteArray("ok"));
    }

    void deviceVanishing()
    {
        Banco b;
        QVERIFY2(b.apri(), qPrintable(b.errore));
        QSignalSpy persa(&b.porta, &SerialControl::lostPort);
        QSignalSpy ricevuto(&b.porta, &SerialControl::received);

        b.pty.close();
        QTRY_COMPARE(persa.count(), 1);
        QVERIFY(!b.porta.isOpen());
        QVERIFY(!persa.first().first().toString().isEmpty());

        // The event loop goes on normally: a timer fires in time and no
        // second report follows.
        const qint64 durata = lasciaGirare(200);
        QVERIFY2(durata >= 0 && durata < 2000, "the event loop was kept busy");
        QCOMPARE(persa.count(), 1);
        QCOMPARE(ricevuto.count(), 0);

        QVERIFY(!b.porta.output("x"));
        QCOMPARE(b.porta.input(), QByteArray());
        QCOMPARE(persa.count(), 1);
    }

    void deviceVanishingWhileInUse_data()
    {
        QTest::addColumn<bool>("scrivendo");
        QTest::newRow("writing") << true;
        QTest::newRow("draining") << false;
    }

    void deviceVanishingWhileInUse()
    {
        QFETCH(bool, scrivendo);
        Banco b;
        QVERIFY2(b.apri(), qPrintable(b.errore));
        QSignalSpy persa(&b.porta, &SerialControl::lostPort);
        b.pty.close();
        // Writes into the gone device, or drains it, until the control notices.
        for (int i = 0; i < 3 && b.porta.isOpen(); ++i) {
            if (scrivendo)
                b.porta.output(QByteArray(16, 'x'));
            else
                QCOMPARE(b.porta.drainInput(), QByteArray());
        }
        QTRY_COMPARE(persa.count(), 1);
        QVERIFY(!b.porta.isOpen());
        QVERIFY(lasciaGirare(100) >= 0);
        QCOMPARE(persa.count(), 1);
    }

    void closeOnPurposeReportsNothing()
    {
        Banco b;
        QVERIFY2(b.apri(), qPrintable(b.errore));
        QSignalSpy persa(&b.porta, &SerialControl::lostPort);
        b.porta.close();
        b.pty.close();
        QVERIFY(lasciaGirare(100) >= 0);
        QCOMPARE(persa.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSerialControl)
#include "tst_serialcontrol.moc"
