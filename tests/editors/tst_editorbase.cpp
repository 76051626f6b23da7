// The editor base's differences that the setting editors declare, on a small
// editor of three sample counts under the sample-count editor's name and
// codes: no key preview, no minus sign, the text-only failure style, an exit
// answered No that writes RAM and EEPROM; and ChiudoFinestra's two flags.

#include "BancoEditori.h"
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
    QCOMPARE(t.b.ricevuti(), (QList<QByteArray>{FrameScrittura(0x0101, Byte(11, 1)),
                                                FrameScrittura(0x0102, Byte(12, 1)),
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

QTEST_MAIN(TstEditorBase)
#include "tst_editorbase.moc"
