// The working-zones page against the simulated ECU: the 29 reads and the page
// they give (values, limits, tool tips, lists, locked and hidden throttle
// rows), the partners derived from the entries on APPLICA and stored only
// with them, the 26 and 52 write frames byte for byte, the full-load type
// (a third ECU type shown as no item and kept as read), RIPRISTINA with the
// three partner limits, the lists' previous-choice rule, the check, the
// refusal and time-out states, and the page at 800 x 600.

#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "editors/zones/MP_Lavoro.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"

namespace {

// The 26 written rows: RAM, EEPROM, bytes.
constexpr RigaEcu kRighe[] = {
    {0x00A0, 0xC128, 2}, {0x009C, 0xC118, 2}, {0x00A6, 0xC136, 2}, {0x012C, 0xC144, 1}, {0x00A2, 0xC12A, 2},
    {0x009E, 0xC11A, 2}, {0x00A4, 0xC134, 2}, {0x0092, 0xC13A, 2}, {0x010B, 0xC146, 1}, {0x010A, 0xC145, 1},
    {0x010C, 0xC10D, 1}, {0x0135, 0xC10F, 1}, {0x0090, 0xC138, 2}, {0x0098, 0xC124, 2}, {0x0094, 0xC114, 2},
    {0x012A, 0xC10E, 1}, {0x0128, 0xC143, 1}, {0x009A, 0xC126, 2}, {0x0096, 0xC116, 2}, {0x00AC, 0xC12C, 2},
    {0x00A8, 0xC11C, 2}, {0x00B2, 0xC13E, 2}, {0x0130, 0xC142, 1}, {0x00AE, 0xC12E, 2}, {0x00AA, 0xC11E, 2},
    {0x00B0, 0xC13C, 2},
};

// The seeded values (tests/support/SeminaValori.cpp) as the ECU holds them,
// in write order.
QList<quint32> Seminati()
{
    return {1000, In1023(25), In1023(150), 10,   1200, In1023(35), In1023(90), In1023(155), 5,
            10,   115,        150,         In1023(95), 1800, In1023(22), 50,  0x00,        1400,
            In1023(30), 3000, In1023(200), In1023(160), 0x00, 2500, In1023(180), In1023(100)};
}

// The seeded entries with every partner derived from them.
QList<quint32> Derivati()
{
    QList<quint32> v = Seminati();
    v[4] = 1100;         // idle exit speed: entry + 100
    v[5] = In1023(30);   // idle exit throttle: entry + 5
    v[6] = In1023(140);  // idle lean lambda: rich - 10
    v[11] = 127;         // reset position: motor position 115 x 1.1
    v[12] = In1023(145); // normal lean lambda: rich - 10
    v[17] = 1600;        // cut-off exit speed: entry - 200
    v[18] = In1023(27);  // cut-off exit throttle: entry + 5
    v[23] = 2800;        // full-load exit speed: entry - 200
    v[24] = In1023(195); // full-load exit throttle: entry - 5
    v[25] = In1023(150); // full-load lean lambda: rich - 10
    return v;
}

int Ordine(int ram)
{
    for (int i = 0; i < 26; ++i)
        if (kRighe[i].ram == ram)
            return i;
    return -1;
}

// The page opened from the main menu without the expert flag and loaded.
struct Caricato : EditorCaricato<MP_Lavoro> {
    explicit Caricato(const PreparoEcu &prepara = {}) : EditorCaricato(0, "", prepara, false) {}
    QLineEdit *campo(const char *array, int i) const { return s->campo(QLatin1String(array), i); }
    QString testo(const char *array, int i) const { return campo(array, i)->text().trimmed(); }
    QWidget *etichetta(const char *nome, int i) const
    {
        return s->findChild<QWidget *>(QStringLiteral("%1(%2)").arg(QLatin1String(nome)).arg(i));
    }
    // APPLICA, and the frames it wrote.
    QList<QByteArray> applico()
    {
        if (!EditorCaricato::applico())
            return {};
        return b.ricevuti();
    }
};

} // namespace

class TstMpLavoro : public QObject {
    Q_OBJECT
private slots:
    void tabellaSana();
    void ventinoveLetture();
    void righeTps_data();
    void righeTps();
    void derivati_data();
    void derivati();
    void limitiUscendo();
    void coppieInUscita_data();
    void coppieInUscita();
    void scritture_data();
    void scritture();
    void tipoPienoCarico_data();
    void tipoPienoCarico();
    void vociTipoPienoCarico();
    void ripristino();
    void liste();
    void controllo_data();
    void controllo();
    void guasti_data();
    void guasti();
    void portaChiusa();
    void immagini();
};

void TstMpLavoro::tabellaSana()
{
    QCOMPARE(ErroriTabella(TabellaLavoro()), QStringList());
}

void TstMpLavoro::ventinoveLetture()
{
    BancoEditori b;
    b.app().link.ModoEsperto = false;
    QVERIFY(b.pronta());
    b.ricevuti();
    auto *s = b.apro<MP_Lavoro>(0);
    QVERIFY(s);
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(Codice::CaricoLavoro));
    QVERIFY(b.attendo(s));
    const QList<QByteArray> attese = {
        FrameLettura(0x00A0, 2), FrameLettura(0x009C, 2), FrameLettura(0x015B, 1), FrameLettura(0x00A6, 2),
        FrameLettura(0x012C, 1), FrameLettura(0x0092, 2), FrameLettura(0x010B, 1), FrameLettura(0x010A, 1),
        FrameLettura(0x010C, 1), FrameLettura(0x0098, 2), FrameLettura(0x0094, 2), FrameLettura(0x012A, 1),
        FrameLettura(0x0128, 1), FrameLettura(0x00AC, 2), FrameLettura(0x00A8, 2), FrameLettura(0x00B2, 2),
        FrameLettura(0x0130, 1), FrameLettura(0x009A, 2), FrameLettura(0xC112, 2), FrameLettura(0x00A2, 2),
        FrameLettura(0x009E, 2), FrameLettura(0x00A4, 2), FrameLettura(0x0090, 2), FrameLettura(0x0096, 2),
        FrameLettura(0x00AE, 2), FrameLettura(0x00AA, 2), FrameLettura(0x00B0, 2), FrameLettura(0x0135, 1),
        FrameLettura(0xC110, 2),
    };
    QCOMPARE(b.ricevuti(), attese);
    QCOMPARE(attese.first(), QByteArray::fromHex("028A3AF15200A002A903"));
    QVERIFY(s->caricamentoCompleto());
    QCOMPARE(b.finestra->windowTitle(), b.app().LeggoTestoLingua("MP_Lavoro", "CAPTION.0"));
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!s->pulsante(p)->isEnabled(), p);

    // Texts and tool tips: (array, index, text, tool tip; empty: none set).
    const struct {
        const char *array;
        int i;
        const char *testo, *suggerimento;
    } campi[] = {
        {"DatoMinimo", 0, "1000", "400 - 1400"}, {"DatoMinimo", 1, "25", "0 - 230"},
        {"DatoMinimo", 2, "150", "0 - 255"},     {"DatoMinimo", 3, "10", "0 - 50"},
        {"DatoNormale", 0, "155", "0 - 255"},    {"DatoNormale", 1, "5", "0 - 50"},
        {"DatoNormale", 2, "10", "0 - 50"},      {"DatoNormale", 3, "115", "40 - 190"},
        {"DatoCutOff", 0, "1800", "1200 - 10000"}, {"DatoCutOff", 1, "22", "0 - 230"},
        {"DatoCutOff", 2, "50", "0 - 100"},      {"DatoPC", 0, "3000", "400 - 10000"},
        {"DatoPC", 1, "200", "35 - 230"},        {"DatoPC", 2, "160", "0 - 255"},
    };
    for (const auto &c : campi) {
        QLineEdit *w = s->campo(QLatin1String(c.array), c.i);
        QVERIFY2(w, c.array);
        QCOMPARE(w->text().trimmed(), QLatin1String(c.testo));
        QCOMPARE(w->toolTip(), QLatin1String(c.suggerimento));
        QVERIFY(!w->isReadOnly());
    }
    // Byte 0x00 is TipoCO's item 1 and no item of TipoPC (a full-load type
    // that neither lambda mode names); the load's choice is the lists'
    // previous choice.
    QCOMPARE(s->lista("TipoCO")->currentIndex(), 1);
    QCOMPARE(s->lista("TipoPC")->currentIndex(), -1);
    QCOMPARE(s->TipoCOPrecedente, 1);
    QCOMPARE(s->TipoPCPrecedente, -1);
    QCOMPARE(s->lista("TipoPC")->itemText(0), b.app().LeggoTestoLingua("TIPOPCAM", "TIPOPCAM.0"));
    // Every written row holds the value read, the partners too.
    const auto &v = b.parametri().ValoriParametri;
    QCOMPARE(v.GiriUscitaCutOff.Modificato, 1400.0);
    QCOMPARE(v.TpsUscitaPienoCarico.Memorizzato, 180.0);
    QCOMPARE(v.ResetPienoCarico.Letto, 150.0);
    QCOMPARE(b.parametri().DescrParametri.TpsUscitaMinimo.Minimo, 20.0);
}

// Locks and hidden throttle rows: the full-load frame's throttle row has
// caption 13 but colon and unit 12.
void TstMpLavoro::righeTps_data()
{
    QTest::addColumn<bool>("sensore");
    QTest::addColumn<bool>("blocco");
    QTest::newRow("sensor") << true << false;
    QTest::newRow("no sensor, locked") << false << true;
}

void TstMpLavoro::righeTps()
{
    QFETCH(bool, sensore);
    QFETCH(bool, blocco);
    Caricato t(SensoreTps(sensore, blocco));
    QVERIFY(t.s);
    QCOMPARE(t.b.app().ecu.TpsPresente, sensore);
    using Etichetta = std::pair<const char *, int>;
    const Etichetta tps[] = {{"LabParametro", 1}, {"LabParametro", 9}, {"LabParametro", 13}, {"DuePunti", 1},
                             {"DuePunti", 9},     {"DuePunti", 12},    {"Misura", 1},         {"Misura", 9},
                             {"Misura", 12},      {"DatoMinimo", 1},   {"DatoCutOff", 1},     {"DatoPC", 1}};
    for (const auto &[nome, i] : tps) {
        QWidget *w = t.etichetta(nome, i);
        QVERIFY(w);
        QCOMPARE(BancoEditori::visibile(w), sensore);
    }
    // The full-load lambda row keeps its colon and unit.
    const Etichetta altre[] = {{"LabParametro", 14}, {"DuePunti", 13}, {"Misura", 13}, {"DuePunti", 14},
                               {"DuePunti", 15}};
    for (const auto &[nome, i] : altre)
        QVERIFY2(BancoEditori::visibile(t.etichetta(nome, i)), nome);
    for (const char *array : {"DatoMinimo", "DatoCutOff", "DatoPC"})
        QCOMPARE(t.campo(array, 1)->isReadOnly(), blocco);
    QVERIFY(!t.campo("DatoNormale", 1)->isReadOnly());
    // Typing into a locked field does nothing.
    if (blocco) {
        t.campo("DatoMinimo", 1)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(t.campo("DatoMinimo", 1), "9");
        QCOMPARE(t.testo("DatoMinimo", 1), QStringLiteral("25"));
        QVERIFY(!t.acceso("Applica"));
    }
}

// One entry typed, APPLICA: its partner goes out derived.
void TstMpLavoro::derivati_data()
{
    QTest::addColumn<bool>("sondaGrezza"); // lambda-probe type other than 0
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("indice");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("ram");
    QTest::addColumn<QByteArray>("dati");
    QTest::newRow("idle speed 850 -> 950") << false << "DatoMinimo" << 0 << "850" << 0x00A2 << Byte(950, 2);
    QTest::newRow("idle throttle 20 -> 25") << false << "DatoMinimo" << 1 << "20" << 0x009E << Byte(In1023(25), 2);
    QTest::newRow("idle lambda 140 -> 130") << false << "DatoMinimo" << 2 << "140" << 0x00A4 << Byte(In1023(130), 2);
    QTest::newRow("normal lambda 150 -> 140") << false << "DatoNormale" << 0 << "150" << 0x0090 << Byte(In1023(140), 2);
    QTest::newRow("reset 100 -> 110") << false << "DatoNormale" << 3 << "100" << 0x0135 << Byte(110, 1);
    QTest::newRow("reset 95 -> 105") << false << "DatoNormale" << 3 << "95" << 0x0135 << Byte(105, 1);
    QTest::newRow("reset 180 -> 190") << false << "DatoNormale" << 3 << "180" << 0x0135 << Byte(190, 1);
    QTest::newRow("cut-off speed 2000 -> 1800") << false << "DatoCutOff" << 0 << "2000" << 0x009A << Byte(1800, 2);
    QTest::newRow("cut-off throttle 20 -> 25") << false << "DatoCutOff" << 1 << "20" << 0x0096 << Byte(In1023(25), 2);
    QTest::newRow("full-load speed 3500 -> 3300") << false << "DatoPC" << 0 << "3500" << 0x00AE << Byte(3300, 2);
    QTest::newRow("full-load throttle 40 -> 35") << false << "DatoPC" << 1 << "40" << 0x00AA << Byte(In1023(35), 2);
    QTest::newRow("full-load lambda 5 -> 0") << false << "DatoPC" << 2 << "5" << 0x00B0 << Byte(0, 2);
    QTest::newRow("full-load speed 500 -> 400, its row's floor") << false << "DatoPC" << 0 << "500" << 0x00AE << Byte(400, 2);
    QTest::newRow("raw probe: lambda 5 -> 0") << true << "DatoMinimo" << 2 << "5" << 0x00A4 << Byte(0, 2);
    QTest::newRow("raw probe: lambda 100 -> 90") << true << "DatoPC" << 2 << "100" << 0x00B0 << Byte(90, 2);
}

void TstMpLavoro::derivati()
{
    QFETCH(bool, sondaGrezza);
    QFETCH(QString, array);
    QFETCH(int, indice);
    QFETCH(QString, testo);
    QFETCH(int, ram);
    QFETCH(QByteArray, dati);
    Caricato t([&](SimulatedEcu &e) {
        if (!sondaGrezza)
            return;
        e.setValue(0x015B, 1, 1);
        for (int a : {0x00A6, 0x0092, 0x00B2})
            e.setValue(a, 2, 120);
    });
    QVERIFY(t.s);
    BancoEditori::scrivoCampo(t.campo(array.toLatin1().constData(), indice), testo);
    const QList<QByteArray> f = t.applico();
    QCOMPARE(f.size(), 26);
    QCOMPARE(f.value(Ordine(ram)), FrameScrittura(ram, dati));
}

// Leaving an edited field moves the partner limits its value sets; the
// partners' values wait for APPLICA.
void TstMpLavoro::limitiUscendo()
{
    Caricato t;
    QVERIFY(t.s);
    TabellaParametri &p = t.b.parametri();
    BancoEditori::scrivoCampo(t.campo("DatoCutOff", 0), "3000");
    QCOMPARE(p.DescrParametri.GiriEntrataMinimo.Massimo, 3000.0);
    QCOMPARE(t.campo("DatoMinimo", 0)->toolTip(), QStringLiteral("400 - 3000"));
    BancoEditori::scrivoCampo(t.campo("DatoMinimo", 0), "850");
    QCOMPARE(t.campo("DatoCutOff", 0)->toolTip(), QStringLiteral("850 - 10000"));
    BancoEditori::scrivoCampo(t.campo("DatoMinimo", 1), "300");
    QCOMPARE(t.campo("DatoPC", 1)->toolTip(), QStringLiteral("300 - 230"));
    BancoEditori::scrivoCampo(t.campo("DatoPC", 0), "3500");
    const auto &v = p.ValoriParametri;
    for (const ValoreParametro *r : {&v.GiriUscitaCutOff, &v.GiriUscitaMinimo, &v.TpsUscitaMinimo,
                                     &v.GiriUscitaPienoCarico})
        QCOMPARE(r->Modificato, r->Letto);
    QVERIFY(!t.s->ControlloCambiamenti());
    // 300 is above the throttle's limit: the field is refused first.
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), t.campo("DatoMinimo", 1));
    QCOMPARE(StileEditor::sfondoDi(t.campo("DatoPC", 1)), StileEditor::rosso());
}

// A partner reaches the ECU only together with the entry it comes from, both
// as last applied: fields left as they were move nothing (no limit, no save
// question), a typed entry not applied is not stored, and ESCI Yes stores
// the pairs APPLICA wrote, never an entry read with a partner moved.
void TstMpLavoro::coppieInUscita_data()
{
    QTest::addColumn<QString>("applicato"); // typed into the cut-off entry and applied first
    QTest::addColumn<QString>("digitato");  // then typed into it; empty: Tab through the idle fields
    QTest::addColumn<bool>("domanda");      // the save question (answered Yes)
    // Then in RAM and EEPROM: idle entry and exit speed, idle entry and exit
    // throttle (raw), cut-off entry and exit speed.
    QTest::addColumn<QList<quint32>>("attesi");
    const QList<quint32> letti = {800, 1000, 100, 200, 2500, 2300};
    QTest::newRow("idle fields tabbed through: nothing") << "" << "" << false << letti;
    QTest::newRow("cut-off entry typed, not applied: nothing") << "" << "3000" << false << letti;
    QTest::newRow("cut-off entry applied, then typed again: the pairs applied")
        << "3000" << "3500" << true << QList<quint32>{800, 900, 100, 120, 3000, 2800};
}

void TstMpLavoro::coppieInUscita()
{
    QFETCH(QString, applicato);
    QFETCH(QString, digitato);
    QFETCH(bool, domanda);
    QFETCH(QList<quint32>, attesi);
    const RigaEcu coppie[] = {{0x00A0, 0xC128, 2}, {0x00A2, 0xC12A, 2}, {0x009C, 0xC118, 2},
                              {0x009E, 0xC11A, 2}, {0x0098, 0xC124, 2}, {0x009A, 0xC126, 2}};
    const quint32 letti[] = {800, 1000, 100, 200, 2500, 2300};
    Caricato t([&](SimulatedEcu &e) {
        for (int i = 0; i < 6; ++i) {
            e.setValue(coppie[i].ram, 2, letti[i]);
            e.setValue(coppie[i].eeprom, 2, letti[i]);
        }
    });
    QVERIFY(t.s);
    TabellaParametri &p = t.b.parametri();
    if (!applicato.isEmpty()) {
        BancoEditori::scrivoCampo(t.campo("DatoCutOff", 0), applicato);
        QCOMPARE(t.applico().size(), 26);
    }
    if (digitato.isEmpty()) {
        t.campo("DatoMinimo", 0)->setFocus(Qt::TabFocusReason);
        BancoEditori::tasto(Qt::Key_Tab);
        BancoEditori::tasto(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), t.campo("DatoMinimo", 2));
        // The limits the two fields set stay as the load set them.
        QCOMPARE(p.DescrParametri.GiriIngressoCutOff.Minimo, 1000.0);
        QCOMPARE(p.DescrParametri.TpsIngressoPienoCarico.Minimo, 50.0);
        QVERIFY(!t.acceso("Applica"));
    } else {
        BancoEditori::scrivoCampo(t.campo("DatoCutOff", 0), digitato);
    }
    QStringList domande;
    QVERIFY(t.escoCon(0, QApplication::focusWidget(), &domande));
    QCOMPARE(domande.size(), domanda ? 1 : 0);
    if (!domanda)
        QVERIFY(t.b.ricevuti().isEmpty());
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(t.b.ecu().value(coppie[i].ram, 2), attesi[i]);
        QCOMPARE(t.b.ecu().value(coppie[i].eeprom, 2), attesi[i]);
    }
}

// APPLICA writes 26 rows to RAM, every partner derived; ESCI Yes 52, RAM and
// EEPROM row by row; ESCI No the 26 bytes read.
void TstMpLavoro::scritture_data()
{
    RighePercorso();
}

void TstMpLavoro::scritture()
{
    QFETCH(int, percorso);
    Caricato t;
    QVERIFY(t.s);
    BancoEditori::scrivoCampo(t.campo("DatoMinimo", 3), "12");
    QList<QByteArray> frame = t.applico();
    QList<quint32> v = Derivati();
    v[3] = 12;
    if (percorso >= 0) {
        QVERIFY(t.escoCon(percorso, t.campo("DatoMinimo", 0)));
        frame = t.b.ricevuti();
        if (percorso == 1)
            v = Seminati();
        QVERIFY(t.b.app().schermate.caricata("MainLambda"));
    }
    QCOMPARE(frame, FrameRighe(kRighe, v, percorso == 0));
}

// The full-load type: two items (0xCC, 0xFF) for three ECU types. A byte
// that no item names (0x00, motor steps) shows no item and goes back as read
// while none is chosen; a chosen item always writes its own byte.
void TstMpLavoro::tipoPienoCarico_data()
{
    QTest::addColumn<int>("letto");
    QTest::addColumn<int>("voce");          // the item shown; -1 none
    QTest::addColumn<QList<int>>("scelte"); // items chosen in turn; none: another entry edited
    QTest::addColumn<int>("scritto");
    QTest::newRow("0x00: no item, kept") << 0x00 << -1 << QList<int>{} << 0x00;
    QTest::newRow("0x5A: no item, kept") << 0x5A << -1 << QList<int>{} << 0x5A;
    QTest::newRow("0xFF kept") << 0xFF << 1 << QList<int>{} << 0xFF;
    QTest::newRow("0xCC kept") << 0xCC << 0 << QList<int>{} << 0xCC;
    QTest::newRow("0x00 -> item 0") << 0x00 << -1 << QList<int>{0} << 0xCC;
    QTest::newRow("0x00 -> item 0, then item 1") << 0x00 << -1 << QList<int>{0, 1} << 0xFF;
    QTest::newRow("0xCC -> item 1") << 0xCC << 0 << QList<int>{1} << 0xFF;
}

void TstMpLavoro::tipoPienoCarico()
{
    QFETCH(int, letto);
    QFETCH(int, voce);
    QFETCH(QList<int>, scelte);
    QFETCH(int, scritto);
    Caricato t([&](SimulatedEcu &e) { e.setValue(0x0130, 1, quint32(letto)); });
    QVERIFY(t.s);
    QComboBox *pc = t.s->lista("TipoPC");
    QCOMPARE(pc->currentIndex(), voce);
    for (int v : scelte)
        BancoEditori::scelgo(pc, v);
    if (scelte.isEmpty())
        BancoEditori::scrivoCampo(t.campo("DatoMinimo", 3), "12");
    QVERIFY(t.acceso("Applica"));
    // No item chosen passes the check.
    QCOMPARE(t.applico().value(22), FrameByte(0x0130, scritto));
    QCOMPARE(int(t.b.ecu().value(0x0130, 1)), scritto);
    QCOMPARE(pc->currentIndex(), scelte.isEmpty() ? voce : scelte.last());
    // ESCI No: the byte read, whatever was chosen.
    RisponditoreBox no(1);
    t.clic("Esci");
    QVERIFY(t.chiusa());
    QCOMPARE(t.b.ricevuti().value(22), FrameByte(0x0130, letto));
}

// The two items name the two lambda modes as the full-load editor words
// them (item 0 is byte 0xCC, item 1 byte 0xFF), in both languages.
void TstMpLavoro::vociTipoPienoCarico()
{
    BancoEditori b;
    Applicazione &a = b.app();
    for (const char *lingua : {"ENGLISH", "ITALIANO"}) {
        a.NomeLingua = QLatin1String(lingua);
        for (int i : {0, 1}) {
            const QString voce = a.LeggoTestoLingua("TIPOPCAM", QStringLiteral("TIPOPCAM.%1").arg(i));
            QVERIFY2(!voce.isEmpty(), lingua);
            QCOMPARE(voce, a.LeggoTestoLingua("TIPOPC", QStringLiteral("TIPOPC.%1").arg(i + 1)));
        }
    }
}

// MEMORIZZA after an APPLICA, further edits applied, RIPRISTINA: the fields,
// the lists, the partners and the three partner limits come back, and the
// remembered rows go out.
void TstMpLavoro::ripristino()
{
    Caricato t;
    QVERIFY(t.s);
    TabellaParametri &p = t.b.parametri();
    BancoEditori::scrivoCampo(t.campo("DatoMinimo", 0), "850");
    BancoEditori::scrivoCampo(t.campo("DatoMinimo", 1), "20");
    BancoEditori::scrivoCampo(t.campo("DatoCutOff", 0), "2000");
    QVERIFY(!t.applico().isEmpty());
    QTest::mouseClick(t.s->pulsante("Memorizza"), Qt::LeftButton);
    QVERIFY(t.acceso("Ripristina"));
    BancoEditori::scrivoCampo(t.campo("DatoMinimo", 0), "900");
    BancoEditori::scrivoCampo(t.campo("DatoMinimo", 1), "30");
    BancoEditori::scrivoCampo(t.campo("DatoCutOff", 0), "2500");
    BancoEditori::scelgo(t.s->lista("TipoCO"), 0);
    QVERIFY(!t.applico().isEmpty());
    QCOMPARE(p.DescrParametri.GiriIngressoCutOff.Minimo, 900.0);

    QTest::mouseClick(t.s->pulsante("Ripristina"), Qt::LeftButton);
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.testo("DatoMinimo", 0), QStringLiteral("850"));
    QCOMPARE(t.testo("DatoMinimo", 1), QStringLiteral("20"));
    QCOMPARE(t.testo("DatoCutOff", 0), QStringLiteral("2000"));
    QCOMPARE(t.s->lista("TipoCO")->currentIndex(), 1);
    QCOMPARE(p.DescrParametri.GiriIngressoCutOff.Minimo, 850.0);
    QCOMPARE(p.DescrParametri.TpsIngressoPienoCarico.Minimo, 20.0);
    QCOMPARE(p.DescrParametri.GiriEntrataMinimo.Massimo, 2000.0);
    QCOMPARE(t.campo("DatoCutOff", 0)->toolTip(), QStringLiteral("850 - 10000"));
    QCOMPARE(t.campo("DatoPC", 1)->toolTip(), QStringLiteral("20 - 230"));
    QCOMPARE(t.campo("DatoMinimo", 0)->toolTip(), QStringLiteral("400 - 2000"));
    QVERIFY(!t.acceso("Memorizza"));
    QList<quint32> v = Derivati();
    v[0] = 850;
    v[1] = In1023(20);
    v[4] = 950;
    v[5] = In1023(25);
    v[13] = 2000;
    v[17] = 1800;
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, v, false));
}

// The lists compare with their choice at load, then at their last focus.
void TstMpLavoro::liste()
{
    Caricato t;
    QVERIFY(t.s);
    QComboBox *co = t.s->lista("TipoCO");
    BancoEditori::scelgo(co, 1);
    QVERIFY(!t.acceso("Applica"));
    BancoEditori::scelgo(co, 0);
    QVERIFY(t.acceso("Applica"));
    QVERIFY(!t.applico().isEmpty());
    // Focused again: item 0 is now the previous choice.
    t.campo("DatoMinimo", 3)->setFocus(Qt::TabFocusReason);
    BancoEditori::scelgo(co, 0);
    QVERIFY(!t.acceso("Applica"));
    QCOMPARE(t.s->TipoCOPrecedente, 0);
}

// The check: fields frame by frame (a locked field left as read exempt, a
// throttle number skipped without a sensor), then TipoCO, then TipoPC.
void TstMpLavoro::controllo_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("fuoco"); // empty: passes, frames sent
    QTest::newRow("idle speed 399") << 0 << "DatoMinimo(0)";
    QTest::newRow("cut-off equal to idle exit passes") << 1 << "";
    QTest::newRow("locked idle throttle out of range passes") << 2 << "";
    QTest::newRow("locked cut-off throttle out of range, left as read, passes") << 3 << "";
    QTest::newRow("no sensor: throttle out of range skipped") << 4 << "";
    QTest::newRow("no cut-off type, no full-load type") << 5 << "TipoCO";
}

void TstMpLavoro::controllo()
{
    QFETCH(int, caso);
    QFETCH(QString, fuoco);
    Caricato t([&](SimulatedEcu &e) {
        if (caso == 2 || caso == 3) {
            e.setValue(0x0109, 1, 0);
            e.setValue(caso == 2 ? 0x009C : 0x0094, 2, In1023(240));
        }
        if (caso == 4) {
            SenzaSensoreTps(e);
            e.setValue(0x00A8, 2, In1023(10)); // below the idle exit throttle
        }
    });
    QVERIFY(t.s);
    switch (caso) {
    case 0: BancoEditori::scrivoCampo(t.campo("DatoMinimo", 0), "399"); break;
    case 1: BancoEditori::scrivoCampo(t.campo("DatoCutOff", 0), "1200"); break;
    case 5:
        t.s->lista("TipoCO")->setCurrentIndex(-1);
        t.s->lista("TipoPC")->setCurrentIndex(-1);
        [[fallthrough]];
    default: BancoEditori::scrivoCampo(t.campo("DatoMinimo", 3), "12"); break;
    }
    const QList<QByteArray> f = t.applico();
    if (fuoco.isEmpty()) {
        QCOMPARE(f.size(), 26);
        return;
    }
    QVERIFY(f.isEmpty());
    QCOMPARE(QApplication::focusWidget()->objectName(), fuoco);
    QVERIFY(t.acceso("Applica"));
    if (caso == 5)
        QCOMPARE(StileEditor::sfondoDi(t.s->lista("TipoPC")), StileEditor::bianco());
}

// Refusals and time-outs of the load, the apply and the exit write.
void TstMpLavoro::guasti_data()
{
    using enum FaseGuasto;
    QTest::addColumn<FaseGuasto>("fase");
    QTest::addColumn<bool>("rifiuto");
    QTest::newRow("load timed out") << Carico << false;
    QTest::newRow("load refused") << Carico << true;
    QTest::newRow("apply timed out") << Applica << false;
    QTest::newRow("apply refused") << Applica << true;
    QTest::newRow("exit timed out") << Uscita << false;
    QTest::newRow("exit refused") << Uscita << true;
}

void TstMpLavoro::guasti()
{
    QFETCH(FaseGuasto, fase);
    QFETCH(bool, rifiuto);
    EditorGuasto<MP_Lavoro> t(
        0, fase, rifiuto ? 0x05 : 0,
        [](MP_Lavoro *s) { BancoEditori::scrivoCampo(s->campo("DatoMinimo", 3), "12"); }, 3, false);
    QVERIFY(t.pronto);
    // The status text stands beside the zone frame.
    if (fase == FaseGuasto::Carico && rifiuto)
        QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/mp_lavoro_rifiuto.png"));
    const bool scambio = fase == FaseGuasto::Carico || (fase == FaseGuasto::Uscita && !rifiuto);
    t.verifico(t.testoAtteso("ERR_05"), scambio);
    if (fase == FaseGuasto::Applica)
        QVERIFY(t.s->pulsante("Memorizza")->isEnabled());
    if (scambio)
        t.escoDalloScambio();
}

// With the port closed: four disabled frames, empty fields, ESCI closes at once.
void TstMpLavoro::portaChiusa()
{
    BancoEditori b(0.25, false);
    b.app().link.ModoEsperto = false;
    RisponditoreBox nessuna(2);
    auto *s = b.apro<MP_Lavoro>(0);
    QVERIFY(s);
    for (const char *box : {"BoxMinimo", "BoxNormale", "BoxCutOff", "BoxPienoCarico"})
        QVERIFY2(!s->findChild<QWidget *>(box)->isEnabled(), box);
    QVERIFY(s->campo("DatoPC", 0)->text().isEmpty());
    QTest::mouseClick(s->pulsante("Esci"), Qt::LeftButton);
    QVERIFY(!b.app().schermate.caricata("MP_Lavoro"));
    QVERIFY(b.app().schermate.caricata("MainLambda"));
    QVERIFY(nessuna.testi.isEmpty());
}

// The page at 800 x 600: the four frames two by two, inside the page, apart
// from each other, from the zone frame and from the status line.
void TstMpLavoro::immagini()
{
    for (bool sensore : {true, false}) {
        BancoEditori b;
        b.app().link.ModoEsperto = false;
        if (!sensore)
            SenzaSensoreTps(b.ecu());
        b.finestra->resize(800, 600);
        QVERIFY(b.pronta());
        b.ecu().setEngineSpeed(850);
        b.ecu().setZone(1);
        auto *s = b.apro<MP_Lavoro>(0);
        QVERIFY(s);
        QVERIFY(b.attendo(s));
        QTRY_VERIFY(!s->findChild<QLabel *>("Dato(0)")->text().isEmpty());
        QRect riquadri[4];
        int i = 0;
        for (const char *nome : {"BoxMinimo", "BoxNormale", "BoxCutOff", "BoxPienoCarico"})
            riquadri[i++] = s->findChild<QWidget *>(nome)->geometry();
        QCOMPARE(riquadri[0].top(), riquadri[1].top());
        QCOMPARE(riquadri[0].left(), riquadri[2].left());
        QCOMPARE(riquadri[1].left(), riquadri[3].left());
        QVERIFY(riquadri[0].left() >= 0 && riquadri[1].right() < s->width());
        QVERIFY(!riquadri[0].intersects(riquadri[1]) && !riquadri[0].intersects(riquadri[2]));
        const QRect zona = s->findChild<QWidget *>("BoxZonaLavoro")->geometry();
        QVERIFY(!zona.intersects(riquadri[2]));
        QVERIFY(!zona.intersects(s->Segnalazione()->geometry()));
        QVERIFY(!riquadri[3].intersects(s->Segnalazione()->geometry()));
        QVERIFY(s->Segnalazione()->geometry().bottom() < s->pulsante("Esci")->geometry().top());
        // The row captions are bold, as the fields are.
        for (int i = 0; i < 16; ++i)
            QVERIFY(s->findChild<QLabel *>(QStringLiteral("LabParametro(%1)").arg(i))->font().bold());
        const QRect lista = s->lista("TipoCO")->geometry();
        QVERIFY(lista.right() < riquadri[2].width());
        QVERIFY(lista.width() >= s->lista("TipoCO")->fontMetrics().horizontalAdvance(s->lista("TipoCO")->currentText()));
        QVERIFY(s->pulsante("Esci")->geometry().bottom() < s->height());
        QVERIFY(b.finestra->grab().save(CartellaImmagini()
                                        + (sensore ? "/mp_lavoro.png" : "/mp_lavoro_senza_tps.png")));
    }
}

QTEST_MAIN(TstMpLavoro)
#include "tst_mp_lavoro.moc"
