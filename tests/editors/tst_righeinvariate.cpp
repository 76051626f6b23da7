// A row the technician leaves alone goes back with the very bytes read, on
// every editor and every write path (APPLICA after another change, ESCI
// answered Yes, ESCI answered No), although its value travels on a display
// scale, as a period or as a list item (a byte no item names, or one of the
// bytes an item stands for) that does not round-trip: the ECU's value is
// seeded, the screen loaded, another row changed and applied, and the frames
// at the untouched row's addresses compared.
// A row a list hides takes no part in the check, and what it was given while
// shown is not written: it keeps the value last applied (here: read).
// Without a throttle sensor the throttle rows are hidden and may hold values
// out of their limits: left alone they do not stop APPLICA and go back as
// read; changed by code they are still refused, named in the status text.

#include "TastoAllaFinestra.h"
#include "BancoPienoCarico.h"
#include "core/ParametriCentralina.h"
#include "editors/GrigliaCelle.h"

namespace {

// An editor of the tuning menu, and a change that does not touch the row.
struct Schermo {
    const char *nome;
    int voce;           // expert entry of the tuning menu
    const char *campo;  // the field changed (a list: its other item chosen)
    int indice;         // -1: `campo` is a list
    const char *testo;
};

const Schermo schermi[] = {
    {"MP_Minimo", 0, "DatoMinimo", 7, "12"},
    {"MP_Normale", 1, "DatoNormale", 4, "60"},
    {"MP_PienoCarico", 2, "DatoPC", 0, "3100"},
    {"MP_CutOff", 3, "DatoCutOff", 4, "60"},
    {"MP_Pompata", 4, "DatoPomp", 2, "30"},
    {"MP_TPS", 8, "TipoTps", -1, ""},
};

const Schermo *schermo(const QString &nome)
{
    for (const Schermo &s : schermi)
        if (nome == QLatin1String(s.nome))
            return &s;
    return nullptr;
}

// The data bytes of the 'W' frames at an address.
QList<QByteArray> DatiA(const QList<QByteArray> &frame, int indirizzo)
{
    QList<QByteArray> dati;
    for (const QByteArray &f : frame) {
        const QByteArray p = SimulatedEcu::payloadOf(f);
        if (p.startsWith('W') && ((quint8(p[1]) << 8) | quint8(p[2])) == indirizzo)
            dati << p.mid(4);
    }
    return dati;
}

} // namespace

class TstRigheInvariate : public QObject {
    Q_OBJECT
private slots:
    void scrittaComeLetta_data();
    void scrittaComeLetta();
    void nascosteSenzaSensore_data();
    void nascosteSenzaSensore();
    void nascostaDaUnaLista_data();
    void nascostaDaUnaLista();
};

void TstRigheInvariate::scrittaComeLetta_data()
{
    QTest::addColumn<QString>("editore");
    QTest::addColumn<QString>("membro");
    QTest::addColumn<int>("indice");
    QTest::addColumn<int>("grezzo");  // the ECU's value, seeded at the address read
    QTest::addColumn<QString>("percorso"); // "applica", "si", "no"
    for (const char *percorso : {"applica", "si", "no"}) {
        const auto riga = [&](const char *nome, const char *editore, const char *membro, int indice, int grezzo) {
            QTest::addRow("%s, %s", nome, percorso) << editore << membro << indice << grezzo << percorso;
        };
        riga("idle, throttle 512", "MP_Minimo", "TpsUscitaMinimo", 0, 512);
        riga("idle, lambda 300", "MP_Minimo", "LambdaMagroMinimo", 0, 300);
        // 9.77 steps/s shown as 10 would go back as 98; 0.49 shown as 0 as FF FF.
        riga("idle, period 100", "MP_Minimo", "FrequenzaControlloMinimo", 0, 100);
        riga("idle, period 2000", "MP_Minimo", "FrequenzaControlloMinimo", 0, 2000);
        riga("cut-off, throttle 512", "MP_CutOff", "TpsUscitaCutOff", 0, 512);
        riga("normal zone, lambda 300", "MP_Normale", "LambdaRiccoNormale", 0, 300);
        riga("normal zone, period 100", "MP_Normale", "PrimaFrequenzaControllo", 0, 100);
        riga("normal zone, map throttle axis 512", "MP_Normale", "AsseTpsMappaLambda", 2, 512);
        riga("full load, throttle 512", "MP_PienoCarico", "TpsUscitaPienoCarico", 0, 512);
        riga("full load, lambda 300", "MP_PienoCarico", "LambdaMagroPienoCarico", 0, 300);
        riga("full load, grid throttle 513", "MP_PienoCarico", "TpsGrigliaPienoCarico", 4, 513);
        riga("enrichment, throttle increment 512", "MP_Pompata", "IncrementoTps", 0, 512);
        // A correction of minus nothing shows 0 and would go back as 0x00.
        riga("enrichment, correction 0x80", "MP_Pompata", "CorrezionePompata2", 0, 0x80);
        // Lists: a byte that no item names, or one of several an item stands for.
        riga("normal zone, control type 0x05", "MP_Normale", "TipoControlloNormale", 0, 0x05);
        riga("full load, type 0x10", "MP_PienoCarico", "TipoPienoCarico", 0, 0x10);
        riga("full load, entry mode 0x01", "MP_PienoCarico", "ModoEntrataPienoCarico", 0, 0x01);
        riga("cut-off, type 0x7F", "MP_CutOff", "TipoCutOff", 0, 0x7F);
        riga("throttle sensor, self-adaptation 0x01", "MP_TPS", "AutoadattamentoTps", 0, 0x01);
    }
}

void TstRigheInvariate::scrittaComeLetta()
{
    QFETCH(QString, editore);
    QFETCH(QString, membro);
    QFETCH(int, indice);
    QFETCH(int, grezzo);
    QFETCH(QString, percorso);
    const Schermo *sc = schermo(editore);
    QVERIFY(sc);

    BancoEditori b;
    // The full-load grid as its reads lay it out (one byte per step).
    if (editore == QLatin1String("MP_PienoCarico"))
        SeminoPienoCarico(b.ecu(), {});
    const DescrParametro *d = b.parametri().trova(membro, indice);
    QVERIFY(d);
    const int letto = d->IndirizzoRAM >= 0 ? d->IndirizzoRAM : d->IndirizzoEEPROM;
    b.ecu().setValue(letto, d->NumByte, quint32(grezzo));
    QVERIFY(b.pronta());
    auto *s = b.aproCaricato<EditorBase>(sc->voce);
    QVERIFY(s);
    QCOMPARE(s->nome(), editore);
    QVERIFY(s->caricamentoCompleto());

    if (sc->indice < 0) {
        QComboBox *l = s->lista(QLatin1String(sc->campo));
        BancoEditori::scelgo(l, 1 - l->currentIndex());
    } else {
        BancoEditori::scrivoCampo(s->campo(QLatin1String(sc->campo), sc->indice), QLatin1String(sc->testo));
    }
    QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(b.attendo(s));
    QList<QByteArray> frame = b.ricevuti();
    QVERIFY2(!frame.isEmpty(), qPrintable(s->Segnalazione()->text() + QLatin1Char(' ')
                                          + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                         : QString())));
    if (percorso != QLatin1String("applica")) {
        RisponditoreBox risposta(percorso == QLatin1String("si") ? 0 : 1);
        QPointer<EditorBase> p(s);
        QTest::mouseClick(s->pulsante("Esci"), Qt::LeftButton);
        QVERIFY(BancoEditori::attendoChe([&] { return !p || !b.app().schermate.caricata(editore); }));
        frame = b.ricevuti();
    }

    // A block (the full-load grid's throttle column, which has no RAM copy)
    // is one frame at its first element's address, in the RAM pass too.
    const bool blocco = membro == QLatin1String("TpsGrigliaPienoCarico");
    const DescrParametro *primo = b.parametri().trova(membro, blocco ? 0 : indice);
    QList<int> indirizzi;
    if (primo->IndirizzoRAM >= 0)
        indirizzi << primo->IndirizzoRAM;
    if (primo->IndirizzoEEPROM >= 0 && (percorso == QLatin1String("si") || primo->IndirizzoRAM < 0))
        indirizzi << primo->IndirizzoEEPROM;
    const QByteArray atteso = Byte(quint32(grezzo), d->NumByte);
    for (int indirizzo : indirizzi) {
        const QList<QByteArray> dati = DatiA(frame, indirizzo);
        QVERIFY2(!dati.isEmpty(), qPrintable(QString::number(indirizzo, 16)));
        for (const QByteArray &x : dati)
            QCOMPARE(x.mid(blocco ? indice * d->NumByte : 0, d->NumByte).toHex(), atteso.toHex());
    }
}

void TstRigheInvariate::nascosteSenzaSensore_data()
{
    QTest::addColumn<QString>("editore");
    QTest::addColumn<QStringList>("semi"); // "member=raw" of the hidden rows, out of their limits
    QTest::addColumn<QString>("cambio");   // text set by code into hidden field 3 ("" none)
    const auto coppia = [](const char *nome, const char *editore, const QStringList &semi, const char *cambio) {
        QTest::newRow(nome) << editore << semi << cambio;
    };
    // The exit threshold is bounded 255..255 by the two limits.
    coppia("idle, as read", "MP_Minimo", {"TpsUscitaMinimo=401"}, "");
    coppia("idle, changed", "MP_Minimo", {"TpsUscitaMinimo=401"}, "99");
    // Entry 200 over exit 100: each is out of the limit the other sets.
    coppia("cut-off, as read", "MP_CutOff", {"TpsIngressoCutOff=802", "TpsUscitaCutOff=401"}, "");
    coppia("cut-off, changed", "MP_CutOff", {"TpsIngressoCutOff=802", "TpsUscitaCutOff=401"}, "99");
    // Exit 10 below the cut-off exit throttle (25).
    coppia("full load, as read", "MP_PienoCarico", {"TpsUscitaPienoCarico=40"}, "");
    coppia("full load, changed", "MP_PienoCarico", {"TpsUscitaPienoCarico=40"}, "11");
}

void TstRigheInvariate::nascosteSenzaSensore()
{
    QFETCH(QString, editore);
    QFETCH(QStringList, semi);
    QFETCH(QString, cambio);
    const Schermo *sc = schermo(editore);
    QVERIFY(sc);

    BancoEditori b;
    if (editore == QLatin1String("MP_PienoCarico")) {
        SemePienoCarico seme;
        seme.modo = 0xFF; // the entry mode that keeps the throttle rows enabled
        SeminoPienoCarico(b.ecu(), seme);
    }
    const auto indirizzo = [&](const QString &membro) {
        const DescrParametro *d = b.parametri().trova(membro);
        return d->IndirizzoRAM >= 0 ? d->IndirizzoRAM : d->IndirizzoEEPROM;
    };
    for (const char *limite : {"LimiteTpsSuperiore", "LimiteTpsInferiore"})
        b.ecu().setValue(indirizzo(QLatin1String(limite)), 2, 1023);
    for (const QString &seme : semi) {
        const QString membro = seme.section(u'=', 0, 0);
        b.ecu().setValue(indirizzo(membro), b.parametri().trova(membro)->NumByte, seme.section(u'=', 1).toUInt());
    }
    QVERIFY(b.pronta());
    auto *s = b.aproCaricato<EditorBase>(sc->voce);
    QVERIFY(s);
    QCOMPARE(s->nome(), editore);
    QLineEdit *nascosto = s->campo(QLatin1String(sc->campo), 3);
    QVERIFY(!BancoEditori::visibile(nascosto));
    if (!cambio.isEmpty())
        nascosto->setText(cambio);

    BancoEditori::scrivoCampo(s->campo(QLatin1String(sc->campo), sc->indice), QLatin1String(sc->testo));
    QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
    const QString testo = s->Segnalazione()->text();
    if (!cambio.isEmpty()) {
        QVERIFY2(testo.startsWith(b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_59")), qPrintable(testo));
        QVERIFY2(testo.contains(b.app().LeggoTestoLingua(editore, "LABPARAMETRO.3")), qPrintable(testo));
        QVERIFY2(!testo.contains(b.app().LeggoTestoLingua(editore, "LABPARAMETRO.2")), qPrintable(testo));
        QCOMPARE(b.app().link.RichiestaInCorso, qint16(-1));
        QVERIFY(s->pulsante("Applica")->isEnabled());
        return;
    }
    QVERIFY(b.attendo(s));
    QVERIFY2(!s->pulsante("Applica")->isEnabled(), qPrintable(testo));
    QCOMPARE(s->Segnalazione()->text(), QString());
    const QList<QByteArray> frame = b.ricevuti();
    for (const QString &seme : semi) {
        const QString membro = seme.section(u'=', 0, 0);
        const QByteArray atteso = Byte(seme.section(u'=', 1).toUInt(), b.parametri().trova(membro)->NumByte);
        QCOMPARE(DatiA(frame, indirizzo(membro)), QList<QByteArray>{atteso});
    }
}

// A value out of its limits given to a row (a field, or a grid cell) while a
// list shows it, then the list's other item chosen, which hides the row, and
// APPLICA: the check passes without it, and the row goes back as read (or is
// not written at all). ESCI then asks only when the list differs from what
// was read; Yes leaves the row as read in RAM and EEPROM.
void TstRigheInvariate::nascostaDaUnaLista_data()
{
    QTest::addColumn<int>("voce");        // the tuning group's entry (expert)
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("mostra");      // the item that shows the row
    QTest::addColumn<int>("nasconde");    // the item that hides it
    QTest::addColumn<QString>("campo");   // the field array; empty: the grid's cell
    QTest::addColumn<int>("riga");        // the field's index, or the cell's row
    QTest::addColumn<int>("colonna");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("membro");  // the row given the text
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("domanda");    // ESCI asks (the list's item differs from the one read)
    // Read on the map: lean 200 above rich 155 typed on the fixed pair.
    QTest::newRow("normal zone, lean threshold")
        << 1 << "TipoNOR" << 1 << 0 << "DatoNormale" << 5 << 0 << "200" << "LambdaMagroNormale" << 0 << false;
    // Read on type 0: lean 200 above rich 180 typed on type 1.
    QTest::newRow("full load, lean threshold")
        << 2 << "TipoPC" << 1 << 0 << "DatoPC" << 4 << 0 << "200" << "LambdaMagroPienoCarico" << 0 << false;
    // Lean cell 0 above its rich partner, then the fixed pair.
    QTest::newRow("normal zone, map cell")
        << 1 << "TipoNOR" << 0 << 1 << "" << 11 << 2 << "250" << "MappaLambdaMagro" << 0 << true;
    // A motor-step count above the reset position's limit, then type 1 (no step column).
    QTest::newRow("full load, step cell")
        << 2 << "TipoPC" << 0 << 1 << "" << 3 << 2 << "250" << "PassiGrigliaPienoCarico" << 2 << true;
}

void TstRigheInvariate::nascostaDaUnaLista()
{
    QFETCH(int, voce);
    QFETCH(QString, lista);
    QFETCH(int, mostra);
    QFETCH(int, nasconde);
    QFETCH(QString, campo);
    QFETCH(int, riga);
    QFETCH(int, colonna);
    QFETCH(QString, testo);
    QFETCH(QString, membro);
    QFETCH(int, indice);
    QFETCH(bool, domanda);

    BancoEditori b;
    if (voce == 2)
        SeminoPienoCarico(b.ecu(), {});
    QVERIFY(b.pronta());
    auto *s = b.aproCaricato<EditorBase>(voce);
    QVERIFY(s);
    // The step column is one block without a RAM copy, written at its first
    // element's EEPROM address in the RAM pass too.
    const bool blocco = membro == QLatin1String("PassiGrigliaPienoCarico");
    const DescrParametro *d = b.parametri().trova(membro, indice);
    const DescrParametro *primo = b.parametri().trova(membro, blocco ? 0 : indice);
    QVERIFY(d && primo);
    const int ram = primo->IndirizzoRAM >= 0 ? primo->IndirizzoRAM : primo->IndirizzoEEPROM;
    const int eeprom = primo->IndirizzoEEPROM;
    const int scarto = blocco ? indice * d->NumByte : 0;
    const QByteArray letto = b.ecu().bytes(ram + scarto, d->NumByte);
    const QByteArray lettoEeprom = b.ecu().bytes(eeprom + scarto, d->NumByte);

    QComboBox *l = s->lista(lista);
    const int voceLetta = l->currentIndex();
    BancoEditori::scelgo(l, mostra);
    if (!campo.isEmpty()) {
        QLineEdit *f = s->campo(campo, riga);
        QVERIFY(BancoEditori::visibile(f));
        BancoEditori::scrivoCampo(f, testo);
    } else {
        GrigliaCelle *g = s->griglia();
        QVERIFY(BancoEditori::visibile(g));
        g->setCurrentCell(riga, colonna);
        g->apro();
        QTest::keyClick(g->DatoEdit(), Qt::Key_Space);
        QTest::keyClicks(g->DatoEdit(), testo);
        QTest::keyClick(g->DatoEdit(), Qt::Key_Return);
        QCOMPARE(g->testo(riga, colonna).trimmed(), testo);
    }
    BancoEditori::scelgo(l, nasconde);
    QVERIFY(s->pulsante("Applica")->isEnabled());
    TastoAllaFinestra(Qt::Key_F2);
    QVERIFY(b.attendo(s));
    QCOMPARE(s->Segnalazione()->text(), QString());
    QVERIFY(!s->pulsante("Applica")->isEnabled());
    const QList<QByteArray> frame = b.ricevuti();
    QVERIFY(!frame.isEmpty());
    for (const QByteArray &x : DatiA(frame, ram))
        QCOMPARE(x.mid(scarto, d->NumByte).toHex(), letto.toHex());
    QCOMPARE(b.ecu().bytes(ram + scarto, d->NumByte).toHex(), letto.toHex());
    QCOMPARE(nasconde != voceLetta, domanda);

    RisponditoreBox si(0);
    QPointer<EditorBase> p(s);
    TastoAllaFinestra(Qt::Key_Escape);
    QVERIFY(BancoEditori::attendoChe([&] { return !p || !b.app().schermate.caricata(s->nome()); }));
    QCOMPARE(si.testi.size(), domanda ? 1 : 0);
    QCOMPARE(b.ecu().bytes(ram + scarto, d->NumByte).toHex(), letto.toHex());
    QCOMPARE(b.ecu().bytes(eeprom + scarto, d->NumByte).toHex(), lettoEeprom.toHex());
}

QTEST_MAIN(TstRigheInvariate)
#include "tst_righeinvariate.moc"
