// A write that the ECU carried out but whose acknowledgement never came whole
// (damaged on the line, or whole after the time-out), on the setting
// editors: a value applied whose acknowledgement is lost (the frames after
// it never go out), then the value as read typed back and applied, the ECU
// refusing that batch's first frame. The ECU's memory may hold the value
// applied while the screen shows the value read: ESCI asks. Yes writes the
// values applied (those read, by now) to RAM and EEPROM, No the values read;
// either way RAM and EEPROM end as read, frame by frame.

#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "RispostaPersa.h"

#include <vector>

namespace {

struct Editore {
    const char *nome;
    int voce;                    // the tuning group's entry (expert)
    const char *array;           // the field array (nullptr: `lista` is a list)
    const char *lista;
    int indice;                  // the field of the row changed
    const char *applicato;       // typed (or the item chosen) for the value applied
    const char *letto;           // typed (or the item chosen) for the value read
    std::vector<RigaEcu> righe;  // the rows, in write order
    QList<quint32> letti;        // the values read, in write order
    int riga;                    // the row changed
    quint32 grezzo;              // its value applied, as the ECU keeps it
    bool applicaEeprom;          // APPLICA writes the EEPROM (and no RAM)
    bool noEeprom;               // ESCI No writes the EEPROM too
};

const Editore kEditori[] = {
    {"cut-off", 3, "DatoCutOff", nullptr, 0, "1900", "1800",
     {{0x0098, 0xC124, 2}, {0x009A, 0xC126, 2}, {0x0094, 0xC114, 2}, {0x0096, 0xC116, 2}, {0x012A, 0xC10E, 1},
      {0x0128, 0xC143, 1}},
     {1800, 1400, In1023(22), In1023(30), 50, 0x00}, 0, 1900, false, false},
    {"throttle sensor", 8, nullptr, "TipoTps", 0, "1", "0", {{0x0108, 0xC108, 1}, {0x0109, 0xC109, 1}},
     {0x00, 0x01}, 0, 0xFF, false, false},
    {"cut-off re-entry", 7, nullptr, "TipoRIENTRO", 0, "1", "0", {{0x0129, 0xC140, 1}}, {0x00}, 0, 0xFF, false,
     false},
    {"acceleration enrichment", 4, "DatoPomp", nullptr, 2, "8", "5",
     {{0x0150, 0xC1F0, 2}, {0x0152, 0xC1F2, 2}, {0x0154, 0xC1F4, 2}, {0x0156, 0xC1F6, 2}, {0x014A, 0xC1FA, 1},
      {0x014B, 0xC1FB, 1}, {0x014C, 0xC1FC, 1}, {0x014D, 0xC1FD, 1}, {0x014E, 0xC1FE, 1}, {0x0145, 0xC156, 2},
      {0x00B6, 0xC158, 2}, {0x0159, 0xC15A, 1}},
     {1500, 2500, 3500, 4500, 0x85, 0x00, 0x05, 0x0A, 0x8A, In1023(20), 977, 5}, 11, 8, false, false},
    {"stoichiometry samples", 5, "DatoStechio", nullptr, 0, "12", "10",
     {{0x0101, 0xC105, 1}, {0x0102, 0xC104, 1}, {0x0103, 0xC106, 1}}, {10, 8, 8}, 0, 12, false, true},
    {"full-load inhibition", 6, "DatoInibizionePC", nullptr, 0, "350", "300", {{-1, 0xC150, 2}, {-1, 0xC152, 2}},
     {300, 200}, 0, 350, true, true},
};

// The ECU holds the values read in both memories.
PreparoEcu Letti(const Editore &c)
{
    return [&c](SimulatedEcu &e) {
        for (size_t i = 0; i < c.righe.size(); ++i) {
            if (c.righe[i].ram >= 0)
                e.setValue(c.righe[i].ram, c.righe[i].byte, c.letti[i]);
            e.setValue(c.righe[i].eeprom, c.righe[i].byte, c.letti[i]);
        }
    };
}

// The row changed as the technician changes it: typed, or chosen.
void Imposto(EditorCaricato<EditorBase> &t, const Editore &c, const char *valore)
{
    if (c.array)
        BancoEditori::scrivoCampo(t.s->campo(QLatin1String(c.array), c.indice), QLatin1String(valore));
    else
        BancoEditori::scelgo(t.s->lista(QLatin1String(c.lista)), QByteArray(valore).toInt());
}

} // namespace

class TstRispostePersa : public QObject {
    Q_OBJECT
private slots:
    void impostazioni_data();
    void impostazioni();
    void senzaDubbio_data();
    void senzaDubbio();
};

void TstRispostePersa::impostazioni_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<Perdita>("perdita");
    QTest::addColumn<int>("risposta"); // 0 Yes, 1 No
    for (int caso = 0; caso < int(std::size(kEditori)); ++caso)
        for (Perdita p : {Perdita::Guasta, Perdita::Tardiva})
            for (int r : {0, 1})
                QTest::addRow("%s, %s, %s", kEditori[caso].nome, NomePerdita(p), r == 0 ? "Yes" : "No")
                    << caso << p << r;
}

void TstRispostePersa::impostazioni()
{
    QFETCH(int, caso);
    QFETCH(Perdita, perdita);
    QFETCH(int, risposta);
    const Editore &c = kEditori[caso];
    EditorCaricato<EditorBase> t(c.voce, c.array ? c.array : "", Letti(c));
    QVERIFY(t.s);
    SimulatedEcu &e = t.b.ecu();
    const RigaEcu &r = c.righe[size_t(c.riga)];
    QList<quint32> applicati = c.letti;
    applicati[c.riga] = c.grezzo;

    // The value applied: the ECU takes its frame, the answer is lost.
    const int dove = c.applicaEeprom ? r.eeprom : r.ram;
    const QByteArray frame = FrameScrittura(dove, Byte(c.grezzo, r.byte));
    RispostaPersa persa(t.b, frame, perdita);
    Imposto(t, c, c.applicato);
    QVERIFY(t.applico());
    QVERIFY(persa.colpita());
    QVERIFY(persa.dopoIlTimeOut());
    const QList<QByteArray> lotto = FrameRighe(c.righe, applicati, c.applicaEeprom);
    QCOMPARE(t.b.ricevuti(), lotto.mid(0, lotto.indexOf(frame) + 1));
    QCOMPARE(e.value(dove, r.byte), c.grezzo);
    if (caso == 0 && perdita == Perdita::Tardiva && risposta == 0)
        QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/risposta_persa.png"));

    // The value read typed back, its batch refused at the first frame.
    e.setRefusal(0x07, 1, "W");
    Imposto(t, c, c.letto);
    QVERIFY(t.applico());
    // A damaged answer is one that never came: the probe goes first. A late
    // one came, and nothing else is still on its way.
    const QList<QByteArray> primo = FrameRighe(c.righe, c.letti, c.applicaEeprom).mid(0, 1);
    QCOMPARE(t.b.ricevuti(), perdita == Perdita::Guasta ? ConSonda(primo) : primo);
    QCOMPARE(t.s->Segnalazione()->text(), TestoGuasto(t.b.app(), 0x07, "ERR_07"));
    QCOMPARE(e.value(dove, r.byte), c.grezzo);

    QStringList domande;
    QVERIFY(t.escoCon(risposta, nullptr, &domande));
    QCOMPARE(domande, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6")});
    QCOMPARE(t.b.ricevuti(), FrameRighe(c.righe, c.letti, risposta == 0 || c.noEeprom));
    for (size_t i = 0; i < c.righe.size(); ++i) {
        if (c.righe[i].ram >= 0)
            QCOMPARE(e.value(c.righe[i].ram, c.righe[i].byte), c.letti[int(i)]);
        QCOMPARE(e.value(c.righe[i].eeprom, c.righe[i].byte), c.letti[int(i)]);
    }
}

// The acceleration enrichment's value applied, the answer lost at an earlier
// frame of the batch, one that carried the bytes the RAM held already (the
// frame of the value applied never went out); then the value read typed
// back, its batch refused at the first frame. Whatever the ECU did with that
// frame, its memories hold what was read: ESCI asks nothing, sends nothing.
void TstRispostePersa::senzaDubbio_data()
{
    QTest::addColumn<Perdita>("perdita");
    for (Perdita p : {Perdita::Guasta, Perdita::Tardiva})
        QTest::addRow("%s", NomePerdita(p)) << p;
}

void TstRispostePersa::senzaDubbio()
{
    QFETCH(Perdita, perdita);
    const Editore &c = kEditori[3];
    EditorCaricato<EditorBase> t(c.voce, c.array, Letti(c));
    QVERIFY(t.s);
    const QList<QByteArray> lotto = FrameRighe(c.righe, c.letti, false);
    RispostaPersa persa(t.b, lotto[4], perdita);
    Imposto(t, c, c.applicato);
    QVERIFY(t.applico());
    QVERIFY(persa.dopoIlTimeOut());
    QCOMPARE(t.b.ricevuti(), lotto.mid(0, 5));
    t.b.ecu().setRefusal(0x07, 1, "W");
    Imposto(t, c, c.letto);
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), perdita == Perdita::Guasta ? ConSonda(lotto.mid(0, 1)) : lotto.mid(0, 1));
    QStringList domande;
    QVERIFY(t.escoCon(2, nullptr, &domande)); // Cancel, should a question come
    QCOMPARE(domande, QStringList());
    QTest::qWait(50);
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>());
}

QTEST_MAIN(TstRispostePersa)
#include "tst_rispostepersa.moc"
