// The editor base's differences that the setting editors declare, on a small
// editor of three sample counts under the sample-count editor's name and
// codes: no key preview, no minus sign, the text-only failure style, an exit
// answered No that writes RAM and EEPROM; and ChiudoFinestra's two flags.
// Then rules of the base over the editors themselves: the way out by keys of
// the editors without key preview, once a field has the focus; a list's choice is
// compared with the choice last applied (and the item read goes back as the
// byte read), and after a load broken off APPLICA stays off where only the
// rows read may be written.

#include "BancoEditori.h"
#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "editors/ChiudoFinestra.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"

#include <QGroupBox>

namespace {

class EditorProva : public EditorBase {
    Q_OBJECT
public:
    explicit EditorProva(Applicazione &app) : EditorBase(app, QStringLiteral("MP_Stechio"), dichiarazione())
    {
        QGroupBox *box = creoRiquadro(QStringLiteral("BoxStechio"), QRect(0, 2040, 7095, 2295));
        const char *membri[] = {"CampioniStechiometrici", "CampioniMagro", "CampioniRicco"};
        TabellaLotto t("MP_Stechio");
        for (int i = 0; i < 3; ++i) {
            dichiaroCampo(rigaCampo(box, 360 + 480 * i, i, "DatoStechio", i, i), membri[i]).senzaMeno();
            scrivo(membri[i]);
            t << RigaLotto(i, membri[i]).testo("DatoStechio", i).suggerimento("DatoStechio", i);
        }
        impostoLotto(t);
        centro(box);
    }

private:
    static Dichiarazione dichiarazione()
    {
        Dichiarazione d;
        d.codiceCarico = Codice::CaricoStechio;
        d.anteprimaTasti = false;
        d.esciNo = {true, true};
        d.caricoIncompleto = CaricoIncompleto::EntrateDigitate;
        return d;
    }
};

class Aperto {
public:
    explicit Aperto(bool guasto = false)
    {
        if (!b.pronta())
            return;
        if (guasto)
            b.ecu().setNoAnswer(1, "R");
        s = qobject_cast<EditorProva *>(EditorBase::Fabbrica<EditorProva>(b.app()));
        s->mostra();
        if (!b.attendo(s))
            s = nullptr;
        b.ricevuti();
    }
    QLineEdit *campo(int i) const { return s->campo("DatoStechio", i); }
    void scrivoCampo(int i, const QString &testo) { BancoEditori::scrivoCampo(campo(i), testo); }

    BancoEditori b;
    QPointer<EditorProva> s;
};

} // namespace

class TstEditorBase : public QObject {
    Q_OBJECT
private slots:
    void caricamento();
    void senzaAnteprimaNeMeno();
    void esciNoInRamEdEeprom();
    void caricamentoScadutoSoloTesto();
    void caricamentoScadutoValoriDigitati();
    void chiudoFinestra();
    void sceltaRiportata_data();
    void sceltaRiportata();
    void caricamentoFallito_data();
    void caricamentoFallito();
    void esciDaUnCampo_data();
    void esciDaUnCampo();
};

void TstEditorBase::caricamento()
{
    Aperto t;
    QVERIFY(t.s);
    QCOMPARE(t.campo(0)->text(), QString("10"));
    QCOMPARE(t.campo(2)->toolTip(), QString("1 - 255"));
    QCOMPARE(t.s->FormatoCampo("DatoStechio", 1), QString("#0"));
    QCOMPARE(t.s->FormatoCampo("DatoStechio", 3), QString());
    QVERIFY(!t.s->findChild<QLabel *>("ZonaLavoro")); // no working zone on this screen
}

// Without key preview the keys act only while no control holds the focus;
// no field takes a minus sign.
void TstEditorBase::senzaAnteprimaNeMeno()
{
    Aperto t;
    QVERIFY(t.s);
    t.campo(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(t.campo(1), Qt::Key_Space);
    QTest::keyClicks(t.campo(1), "-7");
    QCOMPARE(t.campo(1)->text(), QString("7"));
    QTest::keyClick(t.campo(1), Qt::Key_Tab);
    QVERIFY(t.s->pulsante("Applica")->isEnabled());
    t.campo(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(t.campo(1), Qt::Key_F2);
    QTest::qWait(30);
    QVERIFY(t.b.ricevuti().isEmpty());
    t.s->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(t.s, Qt::Key_F2);
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti(), (QList<QByteArray>{FrameScrittura(0x0101, Byte(10, 1)),
                                                FrameScrittura(0x0102, Byte(7, 1)),
                                                FrameScrittura(0x0103, Byte(8, 1))}));
}

void TstEditorBase::esciNoInRamEdEeprom()
{
    Aperto t;
    QVERIFY(t.s);
    t.scrivoCampo(2, "9");
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(t.b.attendo(t.s));
    t.b.ricevuti();
    RisponditoreBox no(1);
    QTest::mouseClick(t.s->pulsante("Esci"), Qt::LeftButton);
    QVERIFY(BancoEditori::attendoChe([&] { return !t.s; }));
    QCOMPARE(t.b.ricevuti(), (QList<QByteArray>{
                                 FrameScrittura(0x0101, Byte(10, 1)), FrameScrittura(0xC105, Byte(10, 1)),
                                 FrameScrittura(0x0102, Byte(8, 1)), FrameScrittura(0xC104, Byte(8, 1)),
                                 FrameScrittura(0x0103, Byte(8, 1)), FrameScrittura(0xC106, Byte(8, 1))}));
}

// A timed-out load only says so: Esci stays and closes without a question;
// a change typed meanwhile cannot be applied while rows stay empty.
void TstEditorBase::caricamentoScadutoSoloTesto()
{
    Aperto t(true);
    QVERIFY(t.s);
    QCOMPARE(t.s->Segnalazione()->text(), t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_2"));
    QVERIFY(BancoEditori::visibile(t.s->pulsante("Esci")));
    QVERIFY(!BancoEditori::visibile(t.s->pulsante("Esci_Out")));
    t.scrivoCampo(0, "12");
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QCOMPARE(StileEditor::sfondoDi(t.campo(2)), StileEditor::rosso());
    QCOMPARE(QApplication::focusWidget(), t.campo(1));
    QTest::qWait(30);
    QVERIFY(t.b.ricevuti().isEmpty());
    RisponditoreBox nessuna(2);
    QTest::mouseClick(t.s->pulsante("Esci"), Qt::LeftButton);
    QVERIFY(nessuna.testi.isEmpty());
    QVERIFY(!t.b.app().schermate.caricata("MP_Stechio"));
    QVERIFY(t.b.app().schermate.caricata("MainLambda"));
}

// On a screen that only reports a failed load, the technician types the
// values that could not be read and applies them: the rows typed are
// written, and the save question is reachable.
void TstEditorBase::caricamentoScadutoValoriDigitati()
{
    Aperto t(true);
    QVERIFY(t.s);
    for (int i = 0; i < 3; ++i)
        t.scrivoCampo(i, QString::number(11 + i));
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(t.b.attendo(t.s));
    // The probe first: the reply the load gave up on may still come.
    QCOMPARE(t.b.ricevuti(), ConSonda({FrameScrittura(0x0101, Byte(11, 1)), FrameScrittura(0x0102, Byte(12, 1)),
                                       FrameScrittura(0x0103, Byte(13, 1))}));
    // ESCI No puts back only what was read: nothing.
    RisponditoreBox no(1);
    QTest::mouseClick(t.s->pulsante("Esci"), Qt::LeftButton);
    QCOMPARE(no.testi.size(), 1);
    QVERIFY(BancoEditori::attendoChe([&] { return !t.b.app().schermate.caricata("MP_Stechio"); }));
    QVERIFY(t.b.ricevuti().isEmpty());
}

// Flag 0 shows the main menu; flag -1 starts the calibration step instead.
void TstEditorBase::chiudoFinestra()
{
    BancoEditori b;
    b.app().schermate.scarica("MainLambda");
    auto *s = EditorBase::Fabbrica<EditorProva>(b.app());
    ChiudoFinestra(s, -1);
    QVERIFY(!b.app().schermate.caricata("MP_Stechio"));
    QVERIFY(!b.app().schermate.caricata("MainLambda"));
    int passi = 0;
    ImpostoAvvioPassoTaratura(b.app(), [&](Applicazione &) { ++passi; });
    ChiudoFinestra(EditorBase::Fabbrica<EditorProva>(b.app()), -1);
    QCOMPARE(passi, 1);
    QVERIFY(!b.app().schermate.caricata("MainLambda"));
    ChiudoFinestra(EditorBase::Fabbrica<EditorProva>(b.app()), 0);
    QCOMPARE(passi, 1);
    QVERIFY(b.app().schermate.caricata("MainLambda"));
}

// The other item chosen and applied, then the item read chosen again:
// APPLICA turns on, and applying gives the ECU its byte back (compared with
// the value read, the list would show one type while the ECU runs the other),
// also a byte that no item names or one of the bytes an item stands for.
// RAM and EEPROM then agree, and ESCI closes without a question or a write.
void TstEditorBase::sceltaRiportata_data()
{
    QTest::addColumn<int>("voce"); // the tuning group's entry (expert)
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("membro"); // the list's row
    QTest::addColumn<int>("letto");      // the byte read, in RAM and EEPROM
    QTest::addColumn<int>("altra");      // the other item
    QTest::newRow("normal zone: fixed thresholds, the map, fixed again")
        << 1 << "TipoNOR" << "TipoControlloNormale" << 0xFF << 0;
    QTest::newRow("normal zone, 0x05") << 1 << "TipoNOR" << "TipoControlloNormale" << 0x05 << 0;
    QTest::newRow("cut-off type") << 3 << "TipoCO" << "TipoCutOff" << 0x00 << 0;
    QTest::newRow("cut-off type 0x7F") << 3 << "TipoCO" << "TipoCutOff" << 0x7F << 1;
    QTest::newRow("cut-off re-entry") << 7 << "TipoRIENTRO" << "SaltaResetRientro" << 0x00 << 1;
    QTest::newRow("cut-off re-entry 0x80") << 7 << "TipoRIENTRO" << "SaltaResetRientro" << 0x80 << 0;
    QTest::newRow("full-load type 0x10") << 2 << "TipoPC" << "TipoPienoCarico" << 0x10 << 1;
    QTest::newRow("full-load entry mode 0x01") << 2 << "PcConf" << "ModoEntrataPienoCarico" << 0x01 << 1;
    QTest::newRow("throttle sensor type 0x01") << 8 << "TipoTps" << "TipoSensoreTps" << 0x01 << 0;
    QTest::newRow("throttle self-adaptation 0x01") << 8 << "TpsAutoadattante" << "AutoadattamentoTps" << 0x01 << 0;
}

void TstEditorBase::sceltaRiportata()
{
    QFETCH(int, voce);
    QFETCH(QString, lista);
    QFETCH(QString, membro);
    QFETCH(int, letto);
    QFETCH(int, altra);
    TabellaParametri p;
    InizializzoParametri(p);
    const DescrParametro *d = p.trova(membro);
    QVERIFY(d);
    const int ram = d->IndirizzoRAM, eeprom = d->IndirizzoEEPROM;
    EditorCaricato<EditorBase> t(voce, "", [&](SimulatedEcu &e) {
        e.setValue(ram, 1, quint32(letto));
        e.setValue(eeprom, 1, quint32(letto));
    });
    QVERIFY(t.s);
    QComboBox *l = t.s->lista(lista);
    const int voceLetta = l->currentIndex();
    QVERIFY(voceLetta >= 0 && voceLetta != altra);
    BancoEditori::scelgo(l, altra);
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QVERIFY(int(t.b.ecu().value(ram, 1)) != letto);
    BancoEditori::scelgo(l, voceLetta);
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QCOMPARE(int(t.b.ecu().value(ram, 1)), letto);
    t.b.ricevuti();
    QStringList domande;
    QVERIFY(t.escoCon(2, nullptr, &domande)); // Cancel, should a question come
    QCOMPARE(domande, QStringList());
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>());
    QCOMPARE(int(t.b.ecu().value(eeprom, 1)), letto);
}

// A load that got no answer after three replies. Where the write needs every
// value read, typing leaves APPLICA off and F2 does nothing (no status text
// of a refused APPLICA); where the rows typed may be written, typing turns
// APPLICA on.
void TstEditorBase::caricamentoFallito_data()
{
    QTest::addColumn<int>("voce");
    QTest::addColumn<bool>("esperto");
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("applica");
    QTest::newRow("idle") << 0 << true << "DatoMinimo" << 0 << false;
    QTest::newRow("normal zone") << 1 << true << "DatoNormale" << 0 << false;
    QTest::newRow("full load") << 2 << true << "DatoPC" << 0 << false;
    QTest::newRow("cut-off") << 3 << true << "DatoCutOff" << 0 << false;
    QTest::newRow("working zones") << 0 << false << "DatoMinimo" << 3 << false;
    QTest::newRow("enrichment: the rows typed may go") << 4 << true << "DatoPomp" << 2 << true;
}

void TstEditorBase::caricamentoFallito()
{
    QFETCH(int, voce);
    QFETCH(bool, esperto);
    QFETCH(QString, array);
    QFETCH(int, indice);
    QFETCH(bool, applica);
    EditorGuasto<EditorBase> t(voce, FaseGuasto::Carico, 0, {}, 3, esperto);
    QVERIFY(t.pronto);
    QVERIFY(!t.s->caricamentoCompleto());
    t.b.ricevuti();
    const QString stato = t.s->Segnalazione()->text();
    QLineEdit *w = t.s->campo(array, indice);
    QVERIFY(w);
    BancoEditori::scrivoCampo(w, "12");
    QCOMPARE(t.s->pulsante("Applica")->isEnabled(), applica);
    if (applica)
        return;
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key_F2);
    QCOMPARE(t.s->Segnalazione()->text(), stato);
    QVERIFY(!t.s->pulsante("Applica")->isEnabled());
    QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(-1));
}

// The editors without key preview take no Esc while an entry (a field or a
// list) holds the focus: Tab leads from the entry through the buttons to ESCI, last of them, which
// Enter presses, as the README tells.
void TstEditorBase::esciDaUnCampo_data()
{
    QTest::addColumn<int>("voce");
    QTest::newRow("stoichiometry samples") << 5;
    QTest::newRow("full-load inhibition") << 6;
    QTest::newRow("cut-off re-entry") << 7;
    QTest::newRow("throttle sensor") << 8;
}

void TstEditorBase::esciDaUnCampo()
{
    QFETCH(int, voce);
    EditorCaricato<EditorBase> t(voce, "");
    QVERIFY(t.s);
    QPointer<EditorBase> s = t.s;
    const QString nome = s->objectName();
    // The first entry, a field or a list.
    QWidget *campo = nullptr;
    for (QWidget *c : s->findChildren<QWidget *>())
        if (!campo && (qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c)) && c->isVisible()
            && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus))
            campo = c;
    QVERIFY(campo);
    campo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(campo, Qt::Key_Escape);
    QVERIFY(t.b.app().schermate.caricata(nome));
    QVERIFY(campo->hasFocus());

    QPushButton *esci = s->pulsante("Esci");
    for (int tab = 0; tab < 40 && QApplication::focusWidget() != esci; ++tab) {
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f && s->isAncestorOf(f));
        QTest::keyClick(f, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), esci);
    RisponditoreBox domanda(1);
    QTest::keyClick(esci, Qt::Key_Return);
    QTRY_VERIFY(!t.b.app().schermate.caricata(nome));
    QCOMPARE(domanda.testi, QStringList{}); // nothing applied: no question
    QVERIFY(t.b.menu());
}

QTEST_MAIN(TstEditorBase)
#include "tst_editorbase.moc"
