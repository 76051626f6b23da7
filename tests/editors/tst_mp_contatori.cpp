// The two counter editors against the simulated ECU, each case run on both:
// the sample-count editor (three 1-byte rows in RAM, their EEPROM cells out
// of field order) and the full-load inhibition editor (two 2-byte rows that
// live only in EEPROM). Their loads, APPLICA, RIPRISTINA and ESCI Yes / No
// frame by frame (with the frames written out byte by byte where the bytes
// are known by heart), the keys with and without a control holding the
// focus, the key filter, the limits, refusals and time-outs (one status
// text, ESCI kept), a load broken off and completed by typing, and their
// screenshots.

#include "BancoEditori.h"
#include "editors/settings/MP_InibizPC.h"
#include "editors/settings/MP_Stechio.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"

#include <QGroupBox>

namespace {

struct Memorie {
    bool ram, eeprom;
};

// What a test needs to know of a screen.
struct Schermo {
    const char *nome;
    int voce;                // entry of the tuning group (expert)
    const char *array;       // field array
    QList<int> ram, eeprom;  // addresses of the rows, in field order (-1: none)
    int byte;                // bytes of each row
    QList<quint32> seminati; // the ECU's seeded values (tests/support/SeminaValori.cpp)
    Memorie applica, esciSi, esciNo;
    QString tooltip;

    int righe() const { return int(ram.size()); }
};

const Schermo kSchermi[] = {
    {"MP_Stechio", 5, "DatoStechio", {0x0101, 0x0102, 0x0103}, {0xC105, 0xC104, 0xC106}, 1, {10, 8, 8},
     {true, false}, {true, true}, {true, true}, "1 - 255"},
    {"MP_InibizPC", 6, "DatoInibizionePC", {-1, -1}, {0xC150, 0xC152}, 2, {100, 200},
     {false, true}, {false, true}, {false, true}, "0 - 10000"},
};

// The write frames of the rows `righe` (default: all), RAM before EEPROM.
QList<QByteArray> Frame(const Schermo &s, const QList<quint32> &valori, Memorie m, QList<int> righe = {})
{
    if (righe.isEmpty())
        for (int i = 0; i < s.righe(); ++i)
            righe << i;
    QList<QByteArray> f;
    for (int i : righe) {
        if (m.ram && s.ram[i] >= 0)
            f << FrameScrittura(s.ram[i], Byte(valori[i], s.byte));
        if (m.eeprom && s.eeprom[i] >= 0)
            f << FrameScrittura(s.eeprom[i], Byte(valori[i], s.byte));
    }
    return f;
}

QByteArray Hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// The data of a case run once on each screen.
void UnaRigaPerSchermo()
{
    QTest::addColumn<int>("schermo");
    QTest::newRow("sample counts") << 0;
    QTest::newRow("inhibition") << 1;
}

class Aperto {
public:
    explicit Aperto(int schermo, const std::function<void(SimulatedEcu &)> &prepara = {}) : sc(kSchermi[schermo])
    {
        if (!b.pronta())
            return;
        b.ricevuti();
        if (prepara)
            prepara(b.ecu());
        s = b.apro<EditorBase>(sc.voce);
        if (s && !b.attendo(s, 8000))
            s = nullptr;
        letture = b.ricevuti();
    }
    QLineEdit *campo(int i) const { return s->campo(sc.array, i); }
    QString testo(int i) const { return campo(i)->text().trimmed(); }
    bool acceso(const char *p) const { return s->pulsante(p)->isEnabled(); }
    void clic(const char *p) const { QTest::mouseClick(s->pulsante(p), Qt::LeftButton); }
    bool clicEAttendo(const char *p)
    {
        clic(p);
        return b.attendo(s);
    }
    bool chiusa() { return BancoEditori::attendoChe([&] { return !b.app().schermate.caricata(sc.nome); }); }
    QString segnalazione(const char *chiave) { return b.app().LeggoTestoLingua("SEGNALAZIONI", chiave); }

    int ultimo() const { return sc.righe() - 1; }

    const Schermo &sc;
    BancoEditori b;
    QPointer<EditorBase> s;
    QList<QByteArray> letture; // the frames of the load
};

} // namespace

class TstMpContatori : public QObject {
    Q_OBJECT
private slots:
    void tabelleSane();
    void caricamento_data();
    void caricamento();
    void scritture_data();
    void scritture();
    void tasti_data();
    void tasti();
    void filtroTasti_data();
    void filtroTasti();
    void limiti_data();
    void limiti();
    void guasti_data();
    void guasti();
    void rifiutatoPoiUscita_data();
    void rifiutatoPoiUscita();
    void lettoRifiutatoDopoApplicato_data();
    void lettoRifiutatoDopoApplicato();
    void caricamentoInterrotto_data();
    void caricamentoInterrotto();
    void immagine_data();
    void immagine();
};

void TstMpContatori::tabelleSane()
{
    TabellaParametri t;
    InizializzoParametri(t);
    QCOMPARE(VerificoTabella(EditorContatori::Letture(MP_Stechio::scheda()), t), QStringList());
    QCOMPARE(VerificoTabella(EditorContatori::Letture(MP_InibizPC::scheda()), t), QStringList());
}

// The reads, byte by byte, and what they show; the inhibition counters are
// read from EEPROM, two bytes each (03 E8 shows 1000).
void TstMpContatori::caricamento_data()
{
    QTest::addColumn<int>("schermo");
    QTest::addColumn<QList<QByteArray>>("letture");
    QTest::addColumn<QStringList>("testi");
    QTest::newRow("sample counts") << 0
                                   << QList<QByteArray>{Hex("028A3AF1520101010A03"), Hex("028A3AF1520102010B03"),
                                                        Hex("028A3AF1520103010C03")}
                                   << QStringList{"10", "8", "8"};
    QTest::newRow("full-load inhibition")
        << 1 << QList<QByteArray>{Hex("028A3AF152C150021A03"), Hex("028A3AF152C152021C03")}
        << QStringList{"1000", "200"};
}

void TstMpContatori::caricamento()
{
    QFETCH(int, schermo);
    QFETCH(QList<QByteArray>, letture);
    QFETCH(QStringList, testi);
    Aperto t(schermo, [](SimulatedEcu &e) { e.setValue(0xC150, 2, 1000); });
    QVERIFY(t.s);
    QCOMPARE(t.s->objectName(), QString(t.sc.nome));
    QCOMPARE(t.letture, letture);
    QVERIFY(t.s->caricamentoCompleto());
    QCOMPARE(t.s->Segnalazione()->text(), QString());
    for (int i = 0; i < t.sc.righe(); ++i) {
        QCOMPARE(t.campo(i)->text(), testi[i]); // no leading blanks
        QCOMPARE(t.campo(i)->toolTip(), t.sc.tooltip);
    }
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!t.acceso(p), p);
    QVERIFY(BancoEditori::visibile(t.s->pulsante("Esci")));
    QVERIFY(!BancoEditori::visibile(t.s->pulsante("Esci_Out")));
    QVERIFY(!t.s->findChild<QLabel *>("ZonaLavoro"));
    QCOMPARE(t.b.finestra->windowTitle(), t.b.app().LeggoTestoLingua(t.sc.nome, "CAPTION.0"));
    QVERIFY(!t.s->findChild<QLabel *>("LabParametro(0)")->text().isEmpty());
}

// The first field and the last changed, then APPLICA; then RIPRISTINA of the
// values remembered, or ESCI answered Yes or No. `esempio`: a frame the
// last step must send, written out byte by byte.
void TstMpContatori::scritture_data()
{
    QTest::addColumn<int>("schermo");
    QTest::addColumn<QString>("percorso"); // apply, restore, yes, no
    QTest::addColumn<QByteArray>("esempio");
    // 20 at the RAM and at the EEPROM cell of the stoichiometric samples.
    const QByteArray ram20 = Hex("028B3AF157010101142403"), eeprom20 = Hex("028B3AF157C1050114E803");
    // 1000 at the EEPROM cell of the inhibition from start-up.
    const QByteArray inizio1000 = Hex("028C3AF157C1500203E80C03");
    QTest::newRow("sample counts: apply") << 0 << "apply" << ram20;
    QTest::newRow("sample counts: restore") << 0 << "restore" << ram20;
    QTest::newRow("sample counts: exit yes") << 0 << "yes" << eeprom20;
    QTest::newRow("sample counts: exit no") << 0 << "no" << QByteArray();
    QTest::newRow("inhibition: apply") << 1 << "apply" << inizio1000;
    QTest::newRow("inhibition: restore") << 1 << "restore" << inizio1000;
    QTest::newRow("inhibition: exit yes") << 1 << "yes" << inizio1000;
    QTest::newRow("inhibition: exit no") << 1 << "no" << QByteArray();
}

void TstMpContatori::scritture()
{
    QFETCH(int, schermo);
    QFETCH(QString, percorso);
    QFETCH(QByteArray, esempio);
    Aperto t(schermo);
    QVERIFY(t.s);
    const int ultimo = t.ultimo();
    QList<quint32> applicati = t.sc.seminati;
    applicati[0] = schermo == 0 ? 20 : 1000;
    applicati[ultimo] = schermo == 0 ? 255 : 10000; // 10000 goes as 27 10
    BancoEditori::scrivoCampo(t.campo(0), QString::number(applicati[0]));
    BancoEditori::scrivoCampo(t.campo(ultimo), QString::number(applicati[ultimo]));
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.clicEAttendo("Applica"));
    QList<QByteArray> frame = t.b.ricevuti();
    QList<QByteArray> attesi = Frame(t.sc, applicati, t.sc.applica);
    if (percorso == "restore") {
        t.clic("Memorizza");
        QVERIFY(t.acceso("Ripristina"));
        BancoEditori::scrivoCampo(t.campo(0), "30");
        QVERIFY(t.clicEAttendo("Applica"));
        QCOMPARE(t.b.ricevuti().value(0), Frame(t.sc, {30}, t.sc.applica, {0}).value(0));
        QVERIFY(t.clicEAttendo("Ripristina"));
        QCOMPARE(t.testo(0), QString::number(applicati[0]));
        QVERIFY(!t.acceso("Memorizza"));
        frame = t.b.ricevuti();
    } else if (percorso != "apply") {
        RisponditoreBox box(percorso == "yes" ? 0 : 1);
        t.clic("Esci");
        QVERIFY(t.chiusa());
        QCOMPARE(box.testi, QStringList{t.segnalazione("SEGNALAZIONE_6")});
        frame = t.b.ricevuti();
        attesi = percorso == "yes" ? Frame(t.sc, applicati, t.sc.esciSi) : Frame(t.sc, t.sc.seminati, t.sc.esciNo);
    }
    QCOMPARE(frame, attesi);
    if (!esempio.isEmpty())
        QVERIFY(frame.contains(esempio));
}

// No key preview: F2 and Esc act only while no control of the screen holds
// the focus (as after the load); from a field they do nothing.
void TstMpContatori::tasti_data()
{
    QTest::addColumn<int>("schermo");
    QTest::addColumn<int>("tasto");
    QTest::addColumn<bool>("nelCampo");
    for (int s : {0, 1}) {
        const QByteArray n = s == 0 ? "sample counts" : "inhibition";
        QTest::newRow(n + ": F2 on the screen") << s << int(Qt::Key_F2) << false;
        QTest::newRow(n + ": F2 in a field") << s << int(Qt::Key_F2) << true;
        QTest::newRow(n + ": Esc on the screen") << s << int(Qt::Key_Escape) << false;
        QTest::newRow(n + ": Esc in a field") << s << int(Qt::Key_Escape) << true;
    }
}

void TstMpContatori::tasti()
{
    QFETCH(int, schermo);
    QFETCH(int, tasto);
    QFETCH(bool, nelCampo);
    Aperto t(schermo);
    QVERIFY(t.s);
    // After the load no control holds the focus.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t.s.data()));
    QList<quint32> valori = t.sc.seminati;
    if (tasto == Qt::Key_F2) {
        valori[0] = 7;
        BancoEditori::scrivoCampo(t.campo(0), "7");
        if (nelCampo)
            t.campo(0)->setFocus(Qt::TabFocusReason);
        else
            t.s->setFocus(Qt::OtherFocusReason);
    } else if (nelCampo) {
        t.campo(0)->setFocus(Qt::TabFocusReason);
    }
    BancoEditori::tasto(tasto);
    if (nelCampo) {
        QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(-1));
        QVERIFY(t.b.app().schermate.caricata(t.sc.nome));
        QCOMPARE(t.acceso("Applica"), tasto == Qt::Key_F2);
        QTest::qWait(30);
        QVERIFY(t.b.ricevuti().isEmpty());
    } else if (tasto == Qt::Key_F2) {
        QVERIFY(t.b.attendo(t.s));
        QCOMPARE(t.b.ricevuti(), Frame(t.sc, valori, t.sc.applica));
    } else {
        // Nothing changed: ESCI closes without a question.
        QVERIFY(!t.b.app().schermate.caricata(t.sc.nome));
    }
}

// No minus sign, no letter; Space empties the field.
void TstMpContatori::filtroTasti_data()
{
    UnaRigaPerSchermo();
}

void TstMpContatori::filtroTasti()
{
    QFETCH(int, schermo);
    Aperto t(schermo);
    QVERIFY(t.s);
    QLineEdit *c = t.campo(1);
    c->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c, Qt::Key_Space);
    QCOMPARE(c->text(), QString());
    QTest::keyClicks(c, "-1a2-");
    QCOMPARE(c->text(), QString("12"));
    QTest::keyClick(c, Qt::Key_Space);
    QCOMPARE(c->text(), QString());
}

// Both ends of the range pass; beyond them, or empty, the field is marked
// and focused and nothing is sent.
void TstMpContatori::limiti_data()
{
    QTest::addColumn<int>("schermo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("accettato");
    QTest::newRow("sample counts: 0") << 0 << "0" << false;
    QTest::newRow("sample counts: 1") << 0 << "1" << true;
    QTest::newRow("sample counts: 255") << 0 << "255" << true;
    QTest::newRow("sample counts: 256") << 0 << "256" << false;
    QTest::newRow("sample counts: empty") << 0 << "" << false;
    QTest::newRow("inhibition: 0") << 1 << "0" << true;
    QTest::newRow("inhibition: 10000") << 1 << "10000" << true;
    QTest::newRow("inhibition: 10001") << 1 << "10001" << false;
    QTest::newRow("inhibition: empty") << 1 << "" << false;
}

void TstMpContatori::limiti()
{
    QFETCH(int, schermo);
    QFETCH(QString, testo);
    QFETCH(bool, accettato);
    Aperto t(schermo);
    QVERIFY(t.s);
    const int ultimo = t.ultimo();
    BancoEditori::scrivoCampo(t.campo(ultimo), testo);
    QVERIFY(t.acceso("Applica"));
    t.clic("Applica");
    if (!accettato) {
        QCOMPARE(QApplication::focusWidget(), t.campo(ultimo));
        QCOMPARE(StileEditor::sfondoDi(t.campo(ultimo)), StileEditor::blu()); // marked, then focused
        QVERIFY(t.acceso("Applica"));
        QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(-1));
        QTest::qWait(30);
        QVERIFY(t.b.ricevuti().isEmpty());
        // Left, the mark goes.
        QTest::keyClick(t.campo(ultimo), Qt::Key_Tab);
        QCOMPARE(StileEditor::sfondoDi(t.campo(ultimo)), StileEditor::bianco());
        return;
    }
    QVERIFY(t.b.attendo(t.s));
    QList<quint32> valori = t.sc.seminati;
    valori[ultimo] = testo.toUInt();
    QCOMPARE(t.b.ricevuti(), Frame(t.sc, valori, t.sc.applica));
}

// A refusal shows the ECU's code and its text, a time-out always the read
// time-out text; the screen is enabled again, ESCI stays the way out and the
// buttons stay as they were; the rest of a refused batch is not sent. After a
// failed exit write ESCI asks again.
void TstMpContatori::guasti_data()
{
    QTest::addColumn<int>("schermo");
    QTest::addColumn<QString>("fase"); // load, apply, exit
    QTest::addColumn<bool>("rifiuto");
    for (int s : {0, 1}) {
        const QByteArray n = s == 0 ? "sample counts: " : "inhibition: ";
        for (const char *fase : {"load", "apply", "exit"}) {
            QTest::newRow(n + fase + " timed out") << s << QString(fase) << false;
            QTest::newRow(n + fase + " refused") << s << QString(fase) << true;
        }
    }
}

void TstMpContatori::guasti()
{
    QFETCH(int, schermo);
    QFETCH(QString, fase);
    QFETCH(bool, rifiuto);
    const QByteArray lettera = fase == "load" ? "R" : "W";
    const auto guasto = [&](SimulatedEcu &e) {
        if (rifiuto)
            e.setRefusal(0x05, 1, lettera);
        else
            e.setNoAnswer(1, lettera);
    };
    Aperto t(schermo, fase == "load" ? guasto : std::function<void(SimulatedEcu &)>());
    QVERIFY(t.s);
    RisponditoreBox box(0);
    if (fase != "load") {
        BancoEditori::scrivoCampo(t.campo(0), "9");
        if (fase == "exit")
            QVERIFY(t.clicEAttendo("Applica"));
        t.b.ricevuti();
        guasto(t.b.ecu());
        t.clic(fase == "apply" ? "Applica" : "Esci");
        QVERIFY(t.b.attendo(t.s, 8000));
    }
    // A time-out names what got no answer: the load's reads, or a write.
    const QString atteso = rifiuto          ? "05H " + t.b.app().LeggoTestoLingua("ERRORI", "ERR_05")
                           : fase == "load" ? t.segnalazione("SEGNALAZIONE_2")
                                            : t.segnalazione("SEGNALAZIONE_5");
    QCOMPARE(t.s->Segnalazione()->text(), atteso);
    QVERIFY(t.s->isEnabled());
    QVERIFY(BancoEditori::visibile(t.s->pulsante("Esci")));
    QVERIFY(t.acceso("Esci"));
    QVERIFY(!BancoEditori::visibile(t.s->pulsante("Esci_Out")));
    QCOMPARE(t.acceso("Applica"), false);
    QCOMPARE(t.acceso("Memorizza"), fase != "load");
    QCOMPARE(t.acceso("Ripristina"), false);
    if (fase == "load") {
        // Nothing edited: ESCI closes without a question.
        t.clic("Esci");
        QVERIFY(t.chiusa());
        QVERIFY(box.testi.isEmpty());
        return;
    }
    // Only the first frame went out.
    QList<quint32> valori = t.sc.seminati;
    valori[0] = 9;
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>{Frame(t.sc, valori, fase == "apply" ? t.sc.applica : t.sc.esciSi).value(0)});
    if (fase == "exit") {
        t.clic("Esci");
        QVERIFY(t.chiusa());
        QCOMPARE(box.testi.size(), 2);
    }
}

// A value the ECU refused on APPLICA (code 0x21) is still the value applied:
// ESCI asks; Yes writes it with the other rows to RAM and EEPROM (the ECU
// may refuse it again), so that both memories agree; No writes the values
// read.
void TstMpContatori::rifiutatoPoiUscita_data()
{
    QTest::addColumn<int>("schermo");
    QTest::addColumn<int>("risposta"); // 0 Yes, 1 No
    for (int s : {0, 1})
        for (int r : {0, 1})
            QTest::addRow("%s, %s", s == 0 ? "sample counts" : "inhibition", r == 0 ? "Yes" : "No") << s << r;
}

void TstMpContatori::rifiutatoPoiUscita()
{
    QFETCH(int, schermo);
    QFETCH(int, risposta);
    Aperto t(schermo);
    QVERIFY(t.s);
    BancoEditori::scrivoCampo(t.campo(0), "50");
    t.b.ecu().setRefusal(0x21, 1, "W");
    QVERIFY(t.clicEAttendo("Applica"));
    QList<quint32> valori = t.sc.seminati;
    valori[0] = 50;
    QCOMPARE(t.b.ricevuti(), Frame(t.sc, valori, t.sc.applica).mid(0, 1));
    RisponditoreBox box(risposta);
    t.clic("Esci");
    QVERIFY(t.chiusa());
    QCOMPARE(box.testi.size(), 1);
    const QList<QByteArray> attesi =
        risposta == 0 ? Frame(t.sc, valori, t.sc.esciSi) : Frame(t.sc, t.sc.seminati, t.sc.esciNo);
    QCOMPARE(t.b.ricevuti(), attesi);
    if (schermo == 0 && risposta == 0) // W 0101=32, W C105=32, ...
        QCOMPARE(attesi.mid(0, 2), (QList<QByteArray>{FrameScrittura(0x0101, Hex("32")),
                                                      FrameScrittura(0xC105, Hex("32"))}));
}

// The first row read as 500 (the samples: 10), 600 (12) applied and taken,
// then 500 (10) typed back and applied, the ECU refusing it ("Memory write
// failed"): the screen shows the value read while a memory holds the one
// applied (the inhibition's EEPROM for good, the samples' RAM). ESCI asks;
// Yes and No both write the value read, and both memories end as read.
void TstMpContatori::lettoRifiutatoDopoApplicato_data()
{
    rifiutatoPoiUscita_data();
}

void TstMpContatori::lettoRifiutatoDopoApplicato()
{
    QFETCH(int, schermo);
    QFETCH(int, risposta);
    const quint32 letto = schermo == 0 ? 10 : 500, applicato = schermo == 0 ? 12 : 600;
    const Schermo &sc = kSchermi[schermo];
    Aperto t(schermo, [&](SimulatedEcu &e) {
        if (sc.ram[0] >= 0)
            e.setValue(sc.ram[0], sc.byte, letto);
        e.setValue(sc.eeprom[0], sc.byte, letto);
    });
    QVERIFY(t.s);
    QList<quint32> letti = sc.seminati, applicati = sc.seminati;
    letti[0] = letto;
    applicati[0] = applicato;
    const int dove = sc.applica.ram ? sc.ram[0] : sc.eeprom[0];

    BancoEditori::scrivoCampo(t.campo(0), QString::number(applicato));
    QVERIFY(t.clicEAttendo("Applica"));
    QCOMPARE(t.b.ricevuti(), Frame(sc, applicati, sc.applica));
    QCOMPARE(t.b.ecu().value(dove, sc.byte), applicato);

    t.b.ecu().setRefusal(0x04, 1, "W");
    BancoEditori::scrivoCampo(t.campo(0), QString::number(letto));
    QVERIFY(t.clicEAttendo("Applica"));
    QCOMPARE(t.b.ricevuti(), Frame(sc, letti, sc.applica).mid(0, 1)); // W C150=01F4, refused
    QCOMPARE(t.s->Segnalazione()->text(), "04H " + t.b.app().LeggoTestoLingua("ERRORI", "ERR_04"));
    QCOMPARE(t.testo(0), QString::number(letto));
    QCOMPARE(t.b.ecu().value(dove, sc.byte), applicato);

    RisponditoreBox box(risposta);
    t.clic("Esci");
    QVERIFY(t.chiusa());
    QCOMPARE(box.testi, QStringList{t.segnalazione("SEGNALAZIONE_6")});
    QCOMPARE(t.b.ricevuti(), Frame(sc, letti, risposta == 0 ? sc.esciSi : sc.esciNo));
    for (int i = 0; i < sc.righe(); ++i) {
        if (sc.ram[i] >= 0)
            QCOMPARE(t.b.ecu().value(sc.ram[i], sc.byte), letti[i]);
        QCOMPARE(t.b.ecu().value(sc.eeprom[i], sc.byte), letti[i]);
    }
}

// A load broken off after its first reply: the rows not read stay empty and
// APPLICA refuses them until they are typed; then every row is written (the
// row read with its bytes as read), and ESCI No puts back only the row read.
void TstMpContatori::caricamentoInterrotto_data()
{
    UnaRigaPerSchermo();
}

void TstMpContatori::caricamentoInterrotto()
{
    QFETCH(int, schermo);
    Aperto t(schermo, [](SimulatedEcu &e) { e.setNoAnswer(1, "R", 1); });
    QVERIFY(t.s);
    QVERIFY(!t.s->caricamentoCompleto());
    QCOMPARE(t.s->Segnalazione()->text(), t.segnalazione("SEGNALAZIONE_2"));
    QCOMPARE(t.testo(0), QString::number(t.sc.seminati[0]));
    for (int i = 1; i < t.sc.righe(); ++i)
        QCOMPARE(t.testo(i), QString());
    // Nothing changed yet: ESCI would close; a changed row with the others
    // empty is refused.
    BancoEditori::scrivoCampo(t.campo(0), "5");
    t.clic("Applica");
    QCOMPARE(QApplication::focusWidget(), t.campo(1));
    QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(-1));
    // The missing values typed, the first put back as read.
    BancoEditori::scrivoCampo(t.campo(0), QString::number(t.sc.seminati[0]));
    QList<quint32> valori = {t.sc.seminati[0]};
    for (int i = 1; i < t.sc.righe(); ++i) {
        valori << quint32(40 + i);
        BancoEditori::scrivoCampo(t.campo(i), QString::number(valori[i]));
    }
    QVERIFY(t.clicEAttendo("Applica"));
    // The probe first: the reply the load gave up on may still come.
    QCOMPARE(t.b.ricevuti(), ConSonda(Frame(t.sc, valori, t.sc.applica)));
    RisponditoreBox no(1);
    t.clic("Esci");
    QVERIFY(t.chiusa());
    QCOMPARE(no.testi.size(), 1);
    QCOMPARE(t.b.ricevuti(), Frame(t.sc, t.sc.seminati, t.sc.esciNo, {0}));
}

void TstMpContatori::immagine_data()
{
    UnaRigaPerSchermo();
}

void TstMpContatori::immagine()
{
    QFETCH(int, schermo);
    Aperto t(schermo, [](SimulatedEcu &e) { e.setEngineSpeed(2200); });
    QVERIFY(t.s);
    QTRY_VERIFY(!t.s->findChild<QLabel *>("Dato(0)")->text().isEmpty());
    const QString nome = QString(t.sc.nome).toLower();
    QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/" + nome + ".png"));
}

QTEST_MAIN(TstMpContatori)
#include "tst_mp_contatori.moc"
