// An answer that comes after the program gave its request up, on the setting
// editors, with an ECU that answers in order: busy, it holds an answer back,
// and every later answer waits behind it. The late answer must pair with no
// later request: a load shows and writes back the values as read, a write
// batch pairs the late acknowledgement and a refusal each with its own frame,
// and a load that follows a screen closed with its request pending reads
// its own values. Nothing waits on the clock: the ECU lets its answers go
// when the program's next request reaches it, ahead of that one's answer.

#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "link/CodiciRichiesta.h"
#include "link/DatiCentralina.h"

#include <vector>

namespace {

// An editor and the rows it writes, with the values the ECU holds in both
// memories, in write order.
struct Editore {
    const char *nome;
    int voce;                   // the tuning group's entry (expert)
    const char *campi;          // the field array (nullptr: `lista` is a list)
    const char *lista;
    std::vector<RigaEcu> righe;
    QList<quint32> letti;
    const char *applicato;      // typed into the first field (or the item chosen) for the value applied
    quint32 grezzo;             // its value as the ECU keeps it
    const char *letto;          // the value read, as typed (or the item chosen)
};

const Editore kCutOff{"cut-off", 3, "DatoCutOff", nullptr,
                      {{0x0098, 0xC124, 2}, {0x009A, 0xC126, 2}, {0x0094, 0xC114, 2}, {0x0096, 0xC116, 2},
                       {0x012A, 0xC10E, 1}, {0x0128, 0xC143, 1}},
                      {1800, 1400, In1023(22), In1023(30), 50, 0x00}, "1900", 1900, "1800"};
const Editore kCampioni{"sample counts", 5, "DatoStechio", nullptr,
                        {{0x0101, 0xC105, 1}, {0x0102, 0xC104, 1}, {0x0103, 0xC106, 1}}, {20, 30, 40}, "22", 22,
                        "20"};
const Editore kInibizione{"full-load inhibition", 6, "DatoInibizionePC", nullptr,
                          {{-1, 0xC150, 2}, {-1, 0xC152, 2}}, {300, 200}, "350", 350, "300"};
const Editore kRientro{"cut-off re-entry", 7, nullptr, "TipoRIENTRO", {{0x0129, 0xC140, 1}}, {0x00}, "1", 0xFF,
                       "0"};
const Editore kSensoreTps{"throttle sensor", 8, nullptr, "TipoTps", {{0x0108, 0xC108, 1}, {0x0109, 0xC109, 1}},
                          {0x00, 0x01}, "1", 0xFF, "0"};

void Semino(SimulatedEcu &e, const Editore &c)
{
    for (size_t i = 0; i < c.righe.size(); ++i) {
        if (c.righe[i].ram >= 0)
            e.setValue(c.righe[i].ram, c.righe[i].byte, c.letti[int(i)]);
        e.setValue(c.righe[i].eeprom, c.righe[i].byte, c.letti[int(i)]);
    }
}

// Both memories of every row hold what was read.
bool ComeLetti(SimulatedEcu &e, const Editore &c)
{
    for (size_t i = 0; i < c.righe.size(); ++i) {
        const RigaEcu &r = c.righe[i];
        if ((r.ram >= 0 && e.value(r.ram, r.byte) != c.letti[int(i)]) || e.value(r.eeprom, r.byte) != c.letti[int(i)])
            return false;
    }
    return true;
}

// The first row as the technician changes it: typed, or chosen.
void Imposto(EditorBase *s, const Editore &c, const char *valore)
{
    if (c.campi)
        BancoEditori::scrivoCampo(s->campo(QLatin1String(c.campi), 0), QLatin1String(valore));
    else
        BancoEditori::scelgo(s->lista(QLatin1String(c.lista)), QByteArray(valore).toInt());
}

// The first row's frame of a batch (RAM, or EEPROM for a row with no RAM cell).
QByteArray PrimoFrame(const Editore &c, quint32 valore)
{
    const RigaEcu &r = c.righe[0];
    return FrameScrittura(r.ram >= 0 ? r.ram : r.eeprom, Byte(valore, r.byte));
}

// The ECU, busy, lets its answers go as soon as the next request reaches it;
// the editor of `voce` opened then (the frames so far dropped) and its load
// waited for. Null when it did not open or its load did not end.
EditorBase *AproQuandoLibera(BancoEditori &b, int voce)
{
    b.ricevuti();
    b.ecu().releaseAnswersOnNextRequest();
    QPointer<EditorBase> s = b.apro<EditorBase>(voce);
    if (!s || !b.attendo(s) || b.ecu().heldAnswers() != 0)
        return nullptr;
    return s;
}

// APPLICA and the wait for its batch.
bool Applico(BancoEditori &b, EditorBase *s)
{
    QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
    return b.attendo(s);
}

} // namespace

class TstRisposteTardive : public QObject {
    Q_OBJECT
private slots:
    void letturaTardiva_data();
    void letturaTardiva();
    void scritturaTardiva_data();
    void scritturaTardiva();
    void caricoDopoChiusura();
    void sondaSenzaRisposta();
    void trattenutaDopoLaSorveglianza();
};

// The load of an editor: the ECU answers the second read late, so the load
// times out; the technician leaves and opens the editor again while the ECU
// is still busy. The late answer comes first and answers nothing: the screen
// shows what the ECU holds, and APPLICA with the first row changed writes
// every other row with the bytes read.
void TstRisposteTardive::letturaTardiva_data()
{
    QTest::addColumn<const Editore *>("caso");
    QTest::addColumn<QStringList>("mostrati"); // the first fields
    QTest::newRow("sample counts") << &kCampioni << QStringList{"20", "30", "40"};
    QTest::newRow("cut-off") << &kCutOff << QStringList{"1800", "1400", "22", "30", "50"};
}

void TstRisposteTardive::letturaTardiva()
{
    QFETCH(const Editore *, caso);
    QFETCH(QStringList, mostrati);
    const Editore &c = *caso;
    BancoEditori b;
    Semino(b.ecu(), c);
    QVERIFY(b.pronta());
    b.ecu().holdAnswers("R", 1);
    QPointer<EditorBase> s = b.apro<EditorBase>(c.voce);
    QVERIFY(s);
    QVERIFY(b.attendo(s));
    QCOMPARE(s->Segnalazione()->text(), b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_2"));
    QCOMPARE(b.ecu().heldAnswers(), 1);

    // Out, by the exit the failed load left, and in again.
    RisponditoreBox nessuna(2);
    QTest::mouseClick(s->pulsante(BancoEditori::visibile(s->pulsante("Esci_Out")) ? "Esci_Out" : "Esci"),
                      Qt::LeftButton);
    QVERIFY(BancoEditori::attendoChe([&] { return !s; }));
    QVERIFY(nessuna.testi.isEmpty());
    s = AproQuandoLibera(b, c.voce);
    QVERIFY(s);
    QCOMPARE(s->Segnalazione()->text(), QString());
    for (int i = 0; i < mostrati.size(); ++i)
        QCOMPARE(s->campo(QLatin1String(c.campi), i)->text().trimmed(), mostrati[i]);
    // The probe went first, and every read after it.
    const QList<QByteArray> carico = b.ricevuti();
    QCOMPARE(carico.value(0), FrameSonda());

    Imposto(s, c, c.applicato);
    QVERIFY(Applico(b, s));
    QCOMPARE(s->Segnalazione()->text(), QString());
    QList<quint32> applicati = c.letti;
    applicati[0] = c.grezzo;
    QCOMPARE(b.ricevuti(), FrameRighe(c.righe, applicati, false));
}

// A write batch: the ECU carries the first frame out and answers it late, so
// the APPLICA times out; the value read is typed back and applied, and the
// ECU refuses that frame, its answer behind the late one. The late
// acknowledgement answers nothing, the refusal is the refusal of the frame
// it answers: the screen reports it, the RAM keeps the value applied, and
// ESCI asks, since the RAM may hold what the screen no longer shows. No puts
// back the values read.
void TstRisposteTardive::scritturaTardiva_data()
{
    QTest::addColumn<const Editore *>("caso");
    for (const Editore *c : {&kCutOff, &kCampioni, &kInibizione, &kRientro, &kSensoreTps})
        QTest::newRow(c->nome) << c;
}

void TstRisposteTardive::scritturaTardiva()
{
    QFETCH(const Editore *, caso);
    const Editore &c = *caso;
    EditorCaricato<EditorBase> t(c.voce, c.campi ? c.campi : "", [&c](SimulatedEcu &e) { Semino(e, c); });
    QVERIFY(t.s);
    SimulatedEcu &e = t.b.ecu();
    const RigaEcu &r = c.righe[0];
    const int dove = r.ram >= 0 ? r.ram : r.eeprom;

    e.holdAnswers("W");
    Imposto(t.s, c, c.applicato);
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>{PrimoFrame(c, c.grezzo)});
    QCOMPARE(t.s->Segnalazione()->text(), TestoGuasto(t.b.app(), 0, "SEGNALAZIONE_5"));
    QCOMPARE(e.value(dove, r.byte), c.grezzo);

    e.setRefusal(0x04, 1, "W");
    e.releaseAnswersOnNextRequest();
    Imposto(t.s, c, c.letto);
    QVERIFY(t.applico());
    QCOMPARE(e.heldAnswers(), 0);
    QCOMPARE(t.s->Segnalazione()->text(), TestoGuasto(t.b.app(), 0x04, "ERR_04"));
    QCOMPARE(e.value(dove, r.byte), c.grezzo);
    // The probe, then the frame refused; none after it.
    const QList<QByteArray> lotto = t.b.ricevuti();

    QStringList domande;
    QVERIFY(t.escoCon(1, nullptr, &domande));
    QCOMPARE(domande, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6")});
    QVERIFY(ComeLetti(e, c));
    QCOMPARE(lotto, ConSonda({PrimoFrame(c, c.letti[0])}));
}

// An editor closed while its load waits for a late answer (as the link
// watchdog closes it), and another editor opened at once, before the
// request times out: its load reads its own values, and APPLICA writes them
// back as read.
void TstRisposteTardive::caricoDopoChiusura()
{
    BancoEditori b;
    Semino(b.ecu(), kCampioni);
    Semino(b.ecu(), kInibizione);
    QVERIFY(b.pronta());
    b.ecu().holdAnswers("R", 1);
    QPointer<EditorBase> s = b.apro<EditorBase>(kCampioni.voce);
    QVERIFY(s);
    QVERIFY(BancoEditori::attendoChe([&] { return b.ecu().heldAnswers() == 1; }));
    ChiudoMappaAperta(*b.b.link);
    QVERIFY(!b.app().schermate.caricata(QStringLiteral("MP_Stechio")));
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(Codice::CaricoStechio));

    s = AproQuandoLibera(b, kInibizione.voce);
    QVERIFY(s);
    QCOMPARE(s->Segnalazione()->text(), QString());
    for (int i = 0; i < 2; ++i)
        QCOMPARE(s->campo(QLatin1String(kInibizione.campi), i)->text().trimmed(),
                 QString::number(kInibizione.letti[i]));
    QCOMPARE(b.ricevuti().value(0), FrameSonda());
    Imposto(s, kInibizione, kInibizione.applicato);
    QVERIFY(Applico(b, s));
    QCOMPARE(b.ricevuti(), FrameRighe(kInibizione.righe, {350, 200}, true));
}

// The probe that follows an exchange given up gets no answer: the frame held
// behind it never reached the ECU, so it is not among what the ECU may hold.
// A write of the value read given up (no answer), then 22 and the value read
// applied while the ECU stays deaf to the probe: ESCI has nothing to ask and
// sends nothing, and the ECU holds what was read.
void TstRisposteTardive::sondaSenzaRisposta()
{
    EditorCaricato<EditorBase> t(kCampioni.voce, kCampioni.campi, [](SimulatedEcu &e) { Semino(e, kCampioni); });
    QVERIFY(t.s);
    SimulatedEcu &e = t.b.ecu();
    e.setNoAnswer(1, "W");
    const QByteArray comeLetto = PrimoFrame(kCampioni, kCampioni.letti[0]);
    QVERIFY(t.b.b.link->AvvioRichiesta(Codice::ApplicoStechio, comeLetto, t.s, false));
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>{comeLetto});
    QVERIFY(!t.b.b.link->InPasso());

    e.setNoAnswer(2, "V");
    for (const char *valore : {kCampioni.applicato, kCampioni.letto}) {
        Imposto(t.s, kCampioni, valore);
        QVERIFY(t.applico());
        QCOMPARE(t.s->Segnalazione()->text(), TestoGuasto(t.b.app(), 0, "SEGNALAZIONE_5"));
        QCOMPARE(t.b.ricevuti(), QList<QByteArray>{FrameSonda()});
    }

    QStringList domande;
    QVERIFY(t.escoCon(1, nullptr, &domande));
    QCOMPARE(domande, QStringList());
    QVERIFY(t.b.ricevuti().isEmpty());
    QVERIFY(ComeLetti(e, kCampioni));
}

// The cut-off editor out of step: 1900 applied, its acknowledgement late, so
// the APPLICA times out; 2000 typed and applied: the probe goes out and the
// write waits behind it. The ECU falls silent and the link watchdog closes
// the editor; the probe's answer comes after that. The write held for the
// closed editor never goes out: its exchange ends with the editor, reported
// as never sent, nothing is asked, and the ECU's RAM keeps 1900.
void TstRisposteTardive::trattenutaDopoLaSorveglianza()
{
    EditorCaricato<EditorBase> t(kCutOff.voce, kCutOff.campi, [](SimulatedEcu &e) { Semino(e, kCutOff); });
    QVERIFY(t.s);
    SimulatedEcu &e = t.b.ecu();
    QSignalSpy abbandoni(t.b.b.link, &Collegamento::richiestaAbbandonata);
    e.holdAnswers("W");
    Imposto(t.s, kCutOff, "1900");
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>{PrimoFrame(kCutOff, 1900)});

    // The request time-out long, the watchdog short: the silence closes the
    // editor while the write waits behind the probe.
    Tempi::scala = 4;
    RisponditoreBox box(-1);
    Imposto(t.s, kCutOff, "2000");
    t.clic("Applica");
    QVERIFY(BancoEditori::attendoChe([&] { return e.receivedFrames().contains(FrameSonda()); }));
    QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(Codice::ApplicoCutOff));
    Tempi::scalaSorveglianza = 0.1;
    e.setSilent(true);
    QVERIFY(t.chiusa());
    QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(-1));
    QCOMPARE(abbandoni.size(), 2);
    QCOMPARE(abbandoni.last(), (QList<QVariant>{QVariant::fromValue(qint16(Codice::ApplicoCutOff)),
                                                Collegamento::StatoMaiInviata}));

    // The late acknowledgement, then the probe's answer.
    e.releaseAnswers();
    QVERIFY(BancoEditori::attendoChe([&] { return t.b.b.link->InPasso(); }));
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>{FrameSonda()});
    QCOMPARE(e.value(0x0098, 2), 1900u);
    QVERIFY(t.b.menu());
    QVERIFY(box.testi.isEmpty());
    QCOMPARE(abbandoni.size(), 2);
}

QTEST_MAIN(TstRisposteTardive)
#include "tst_rispostetardive.moc"
