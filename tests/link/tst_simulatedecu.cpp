// The simulated ECU that the link and screen tests rely on: its answers, its
// live data and its injected faults, seen through the program's serial control.

#include "SimulatedEcu.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "platform/SerialControl.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
QByteArray esadecimale(const char *testo)
{
    return QByteArray::fromHex(QByteArray(testo).replace(' ', ""));
}
}

class TestSimulatedEcu : public QObject {
    Q_OBJECT

private:
    // The simulator (live data off unless a test turns it on) and the
    // program's serial control opened on it; every byte received is collected.
    struct Banco {
        SimulatedEcu ecu;
        SerialControl porta;
        QByteArray ricevuti;
        Banco()
        {
            ecu.setLivePeriod(0);
            porta.setResolver([this](int) { return ecu.slavePath(); });
            QObject::connect(&porta, &SerialControl::received, &porta,
                             [this] { ricevuti.append(porta.input()); });
        }
        bool apri() { return ecu.isRunning() && porta.open(); }
        // Sends a request and waits until `n` bytes have come back.
        bool chiedo(const QByteArray &payload, int n)
        {
            ricevuti.clear();
            if (!porta.output(CreoMessaggio(payload)))
                return false;
            return QTest::qWaitFor([&] { return ricevuti.size() >= n; }, 5000);
        }
    };

private slots:
    void answersIdentification()
    {
        Banco b;
        QVERIFY(b.apri());
        b.ecu.setIdentificationFields("ABCDEFGHIJ", "0123456789", "FIELD THREE", "F4", "V1.0");
        QVERIFY(b.chiedo("V", 55));
        const QByteArray atteso = CreoMessaggio(
            QByteArray("vABCDEFGHIJ0123456789FIELD THREE   F4        V1.0"), 0);
        QCOMPARE(b.ricevuti, atteso);
        QCOMPARE(quint8(b.ricevuti[1]), quint8(0xB7));
        QCOMPARE(b.ecu.receivedFrames(), QList<QByteArray>{esadecimale("02 87 3A F1 56 08 03")});
    }

    void readsAndWritesMemory()
    {
        Banco b;
        QVERIFY(b.apri());
        b.ecu.setValue(0xC112, 2, 0x03FF);
        QVERIFY(b.chiedo(esadecimale("52 C1 12 02"), 9));
        QCOMPARE(b.ricevuti, esadecimale("02 89 F1 3A 72 03 FF 28 03"));

        // 'W' of the 2-byte value 1100 at 0x00A0: stored, accepted.
        QSignalSpy spia(&b.ecu, &SimulatedEcu::frameReceived);
        QVERIFY(b.chiedo(esadecimale("57 00 A0 02 04 4C"), 8));
        QCOMPARE(b.ricevuti, esadecimale("02 88 F1 3A 65 FF 17 03"));
        QCOMPARE(b.ecu.value(0x00A0, 2), 1100u);
        QCOMPARE(spia.count(), 1);
        QCOMPARE(spia.first().first().toByteArray(),
                 esadecimale("02 8C 3A F1 57 00 A0 02 04 4C 00 03"));

        // A 64-byte block reads back what was written.
        QByteArray blocco;
        for (int i = 0; i < 64; ++i)
            blocco.append(char(i * 3));
        QVERIFY(b.chiedo(QByteArray("W") + CreoIndirizzo(0xC100) + char(64) + blocco, 8));
        QVERIFY(b.chiedo(QByteArray("R") + CreoIndirizzo(0xC100) + char(64), 71));
        QCOMPARE(b.ricevuti, CreoMessaggio(QByteArray("r") + blocco, 0));
    }

    void acknowledgesCommands_data()
    {
        QTest::addColumn<QByteArray>("richiesta");
        QTest::addColumn<QByteArray>("risposta");
        const QByteArray accettato = esadecimale("02 88 F1 3A 65 FF 17 03");
        QTest::newRow("A 0") << QByteArray("A\x00", 2) << accettato;
        QTest::newRow("A 1") << QByteArray("A\x01", 2) << accettato;
        QTest::newRow("A 5") << QByteArray("A\x05", 2) << accettato;
        QTest::newRow("I") << QByteArray("I") << accettato;
        QTest::newRow("F") << QByteArray("F") << accettato;
        // The calibration mode is acknowledged by live data, never by 'e'.
        QTest::newRow("A 2") << QByteArray("A\x02", 2) << QByteArray();
        QTest::newRow("unknown letter") << QByteArray("Z") << QByteArray();
    }

    void acknowledgesCommands()
    {
        QFETCH(QByteArray, richiesta);
        QFETCH(QByteArray, risposta);
        Banco b;
        QVERIFY(b.apri());
        QVERIFY(b.porta.output(CreoMessaggio(richiesta)));
        QTRY_COMPARE(b.ecu.receivedFrames().size(), 1);
        if (risposta.isEmpty()) {
            // Nothing comes back before the answer to a later request.
            QVERIFY(b.porta.output(CreoMessaggio("V")));
            QTRY_VERIFY(b.ricevuti.size() >= 55);
            QCOMPARE(b.ricevuti, CreoMessaggio(QByteArray("v") + b.ecu.identification(), 0));
        } else {
            QTRY_COMPARE(b.ricevuti, risposta);
        }
    }

    void skipsGarbageAndTakesSplitRequests()
    {
        Banco b;
        QVERIFY(b.apri());
        const QByteArray v = CreoMessaggio("V");
        // Garbage, a start byte with a length that never completes, a frame
        // with a bad checksum, a frame from the wrong side; then 'V' in two pieces.
        QByteArray rotto = CreoMessaggio("V");
        rotto[5] = char(rotto[5] + 1);
        QVERIFY(b.porta.output(QByteArray("\x55\x03\x02\xFF", 4) + rotto + CreoMessaggio("V", 0)
                               + v.left(3)));
        QTRY_COMPARE(b.ecu.receivedBytes().size(), 4 + 7 + 7 + 3);
        QVERIFY(b.ecu.receivedFrames().isEmpty());
        QVERIFY(b.porta.output(v.mid(3)));
        QTRY_COMPARE(b.ricevuti.size(), 55);
        QCOMPARE(b.ecu.receivedFrames(), QList<QByteArray>{v});
    }

    void liveFrames()
    {
        Banco b;
        QVERIFY(b.apri());
        b.ecu.setStatus(239);
        b.ecu.setEngineSpeed(1100);
        b.ecu.setTps(0x03FF);
        b.ecu.setLambda(0x0123);
        b.ecu.setActPos(150);
        b.ecu.setRicMag(7);
        b.ecu.setZone(3);
        b.ecu.setPompata(8);
        b.ecu.setTipTps(9);
        b.ecu.setTipAlim(10);
        b.ecu.setTipoLambda(5);
        const QByteArray attesa =
            CreoMessaggio(esadecimale("64 EF 04 4C 03 FF 01 23 96 07 03 08 09 0A 05"), 0);
        QCOMPARE(attesa.size(), 21);
        b.ecu.setLivePeriod(20);
        QTRY_VERIFY(b.ricevuti.size() >= 3 * 21);
        QCOMPARE(b.ricevuti.left(3 * 21), attesa + attesa + attesa);

        // Silence stops them; a raw payload replaces the channels. (The
        // marker shows that frames already on their way have arrived.)
        b.ecu.setSilent(true);
        b.ecu.setRawLiveData(QByteArray(14, '\x11'));
        b.ecu.sendRaw("#");
        QTRY_VERIFY(b.ricevuti.endsWith('#'));
        b.ricevuti.clear();
        bool scattato = false;
        QTimer::singleShot(150, this, [&] { scattato = true; });
        QTRY_VERIFY(scattato);
        QVERIFY(b.ricevuti.isEmpty());
        b.ecu.sendLiveFrame();
        QTRY_COMPARE(b.ricevuti, CreoMessaggio(QByteArray("d") + QByteArray(14, '\x11'), 0));
    }

    void calibrationModeAcknowledgedByStatus()
    {
        Banco b;
        QVERIFY(b.apri());
        b.ecu.setCalibrationAckStatus(255);
        QVERIFY(b.porta.output(CreoMessaggio(QByteArray("A\x02", 2))));
        QTRY_COMPARE(b.ecu.receivedFrames().size(), 1);
        b.ecu.sendLiveFrame();
        b.ecu.sendLiveFrame();
        QTRY_COMPARE(b.ricevuti.size(), 42);
        QCOMPARE(quint8(b.ricevuti[5]), quint8(255)); // once, then the status again
        QCOMPARE(quint8(b.ricevuti[21 + 5]), quint8(0));
    }

    void faults()
    {
        Banco b;
        QVERIFY(b.apri());
        // No answer to the next request only.
        b.ecu.setNoAnswer(1);
        QVERIFY(b.porta.output(CreoMessaggio("V")));
        QTRY_COMPARE(b.ecu.receivedFrames().size(), 1);
        QVERIFY(b.chiedo("V", 55));
        QCOMPARE(b.ricevuti.size(), 55);

        // A refused write answers the code and stores nothing.
        b.ecu.setByte(0x0101, 10);
        b.ecu.setRefusal(0x03, 1, "W");
        QVERIFY(b.chiedo(esadecimale("57 01 01 01 20"), 8));
        QCOMPARE(b.ricevuti, esadecimale("02 88 F1 3A 65 03 1B 03"));
        QCOMPARE(b.ecu.byte(0x0101), quint8(10));

        // Restricted mode answers 'g'.
        b.ecu.setRestrictedMode(1);
        QVERIFY(b.chiedo(esadecimale("52 01 08 01"), 7));
        QCOMPARE(b.ricevuti, esadecimale("02 87 F1 3A 67 19 03"));

        // A bad checksum on the next reply only.
        b.ecu.setBadChecksum();
        QVERIFY(b.chiedo(esadecimale("52 01 01 01"), 8));
        QVERIFY(b.ricevuti != CreoMessaggio(QByteArray("r\x0A"), 0));
        QCOMPARE(b.ricevuti.size(), 8);
        QVERIFY(b.chiedo(esadecimale("52 01 01 01"), 8));
        QCOMPARE(b.ricevuti, CreoMessaggio(QByteArray("r\x0A"), 0));
    }

    // The answer to the chosen request goes damaged or cut short, also when
    // it was held back behind a late one; the others go whole.
    void damagedAnswer()
    {
        Banco b;
        QVERIFY(b.apri());
        const QByteArray accettato = CreoMessaggio(QByteArray("e\xFF", 2), 0);
        b.ecu.setDamagedAnswer(SimulatedEcu::Damage::Cut, 1, "F", 1);
        QVERIFY(b.chiedo("F", 8));
        QCOMPARE(b.ricevuti, accettato);
        QVERIFY(b.chiedo("I", 8)); // not an 'F': whole
        QCOMPARE(b.ricevuti, accettato);
        b.ricevuti.clear();
        QVERIFY(b.porta.output(CreoMessaggio("F")));
        QTRY_COMPARE(b.ricevuti, accettato.left(5));

        b.ecu.setDamagedAnswer(SimulatedEcu::Damage::Checksum, 1, "W");
        b.ecu.holdAnswers("I");
        b.ricevuti.clear();
        QVERIFY(b.porta.output(CreoMessaggio("I") + CreoMessaggio(esadecimale("57 01 01 01 20"))));
        QTRY_COMPARE(b.ecu.heldAnswers(), 2);
        b.ecu.releaseAnswers();
        QByteArray guasta = accettato;
        guasta[6] = char(guasta[6] + 1);
        QTRY_COMPARE(b.ricevuti, accettato + guasta);
    }

    void splitReplyArrivesInPieces()
    {
        Banco b;
        QVERIFY(b.apri());
        b.ecu.setReplyPieces(2, 300);
        QVERIFY(b.porta.output(CreoMessaggio("V")));
        QTRY_VERIFY(!b.ricevuti.isEmpty());
        QVERIFY(b.ricevuti.size() < 55); // the first piece alone
        QTRY_COMPARE(b.ricevuti, CreoMessaggio(QByteArray("v") + b.ecu.identification(), 0));
    }

    // At a line's byte rate the bytes come one after another, each no sooner
    // than the line carries it, answers and live frames alike; back to back,
    // live frames follow each other with an answer between two of them, and
    // the line is not left quiet.
    void pacedLine()
    {
        Banco b;
        QVERIFY(b.apri());
        QVERIFY(!b.ecu.setLinePace("9600,N,9,1"));
        QVERIFY(b.ecu.setLinePace("9600,N,8,1"));
        constexpr qint64 tempoByte = 1041667; // ns, 10 bits at 9600 bit/s
        QElapsedTimer orologio;
        QList<std::pair<qint64, qsizetype>> letture; // ns since the request, bytes by then
        QObject::connect(&b.porta, &SerialControl::received, &b.porta,
                         [&] { letture.append({orologio.nsecsElapsed(), b.ricevuti.size()}); });
        orologio.start();
        QVERIFY(b.chiedo("V", 55));
        QCOMPARE(b.ricevuti, CreoMessaggio(QByteArray("v") + b.ecu.identification(), 0));
        for (const auto &[quando, quanti] : letture)
            QVERIFY2(quando >= quanti * tempoByte, qPrintable(QStringLiteral("%1 bytes at %2 ns").arg(quanti).arg(quando)));

        b.ricevuti.clear();
        b.ecu.setLiveBackToBack(true);
        QTRY_VERIFY(b.ricevuti.size() >= 2 * 21);
        QVERIFY(b.porta.output(CreoMessaggio("V")));
        const QByteArray vivo = CreoMessaggio(b.ecu.livePayload(), 0);
        const QByteArray risposta = CreoMessaggio(QByteArray("v") + b.ecu.identification(), 0);
        QTRY_VERIFY(b.ricevuti.indexOf(risposta) >= 0 && b.ricevuti.size() >= b.ricevuti.indexOf(risposta) + 55 + 21);
        b.ecu.setLiveBackToBack(false);
        // Whole frames back to back: live ones, and the answer once.
        int risposte = 0;
        for (qsizetype da = 0; da + 21 <= b.ricevuti.size();) {
            const QByteArray resto = b.ricevuti.mid(da);
            if (resto.startsWith(risposta)) {
                ++risposte;
                da += risposta.size();
                continue;
            }
            QCOMPARE(resto.left(21), vivo);
            da += 21;
        }
        QCOMPARE(risposte, 1);
    }

    void rawBytesGoOutAsTheyAre()
    {
        Banco b;
        QVERIFY(b.apri());
        const QByteArray grezzi("\x02\x02\x87\xF1\x3A\x67\x19\x03\x00", 9);
        b.ecu.sendRaw(grezzi);
        QTRY_COMPARE(b.ricevuti, grezzi);
    }

    void vanishingDevice()
    {
        Banco b;
        QVERIFY(b.apri());
        QSignalSpy persa(&b.porta, &SerialControl::lostPort);
        b.ecu.setLivePeriod(10);
        QTRY_VERIFY(!b.ricevuti.isEmpty());
        b.ecu.vanish();
        QVERIFY(!b.ecu.isRunning());
        QTRY_COMPARE(persa.count(), 1);
        QVERIFY(!b.porta.isOpen());
    }

    void seededValuesRespectTheTable()
    {
        SimulatedEcu ecu;
        ecu.seminaValoriPlausibili();
        TabellaParametri t;
        InizializzoParametri(t);
        // Both copies of a row hold the same value.
        for (const VoceParametro &v : TabellaParametri::voci()) {
            const DescrParametro *d = t.descr(v.riga);
            if (d->IndirizzoRAM >= 0 && d->IndirizzoEEPROM >= 0)
                QVERIFY2(ecu.value(d->IndirizzoRAM, d->NumByte)
                             == ecu.value(d->IndirizzoEEPROM, d->NumByte),
                         v.membro);
        }
        // The identification reads find a throttle sensor (limits not both 0x03FF).
        QVERIFY(ecu.value(0xC110, 2) < ecu.value(0xC112, 2));
        QVERIFY(ecu.value(0xC112, 2) <= 1023);
        // Partners: idle entry <= idle exit <= cut-off exit <= cut-off entry.
        const auto ram = [&](const char *membro, int i = 0) {
            const DescrParametro *d = t.trova(QLatin1StringView(membro), i);
            return ecu.value(d->IndirizzoRAM, d->NumByte);
        };
        QVERIFY(ram("GiriEntrataMinimo") >= 400);
        QVERIFY(ram("GiriEntrataMinimo") <= ram("GiriUscitaMinimo"));
        QVERIFY(ram("GiriUscitaMinimo") <= ram("GiriUscitaCutOff"));
        QVERIFY(ram("GiriUscitaCutOff") <= ram("GiriIngressoCutOff"));
        QVERIFY(ram("GiriUscitaPienoCarico") <= ram("GiriIngressoPienoCarico"));
        for (int i = 0; i < 40; ++i)
            QVERIFY(ram("MappaLambdaMagro", i) < ram("MappaLambdaRicco", i));
        for (int i = 1; i < 7; ++i)
            QVERIFY(ram("GiriGrigliaPienoCarico", i - 1) < ram("GiriGrigliaPienoCarico", i));
        // Sign-magnitude correction and a 1-byte row inside its limits.
        QCOMPARE(ram("CorrezionePompata1"), 0x85u);
        const quint32 passi = ram("PosizioneMotorino");
        QVERIFY(passi >= 40 && passi <= 190);
    }
};

QTEST_GUILESS_MAIN(TestSimulatedEcu)
#include "tst_simulatedecu.moc"
