#pragma once
// Fixture of the full-load editor's tests: the editors' bench with the
// simulated ECU's full-load settings seeded with known values, and the editor
// opened from the main menu, its load batch run to the end.

#include "BancoEditori.h"
#include "editors/GrigliaCelle.h"
#include "editors/StileEditor.h"
#include "editors/zones/MP_PienoCarico.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Estrazione.h"
#include "platform/Colori.h"
#include "platform/SerialControl.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// What the ECU holds (raw bytes as the ECU keeps them).
struct SemePienoCarico {
    quint8 tipo = 0x00;          // TipoPienoCarico
    quint8 modo = 0x00;          // ModoEntrataPienoCarico
    int limiteSuperiore = 1023;  // LimiteTpsSuperiore (0..1023); 1023 with 1023 below: no sensor
    int limiteInferiore = 20;    // LimiteTpsInferiore
    quint8 autoadattamento = 1;  // AutoadattamentoTps: 0 locks the throttle thresholds
    quint8 sonda = 0;            // TipoSondaLambda
    int tpsUscita = 602;         // TpsUscitaPienoCarico (150 on the screen)
};

inline void SeminoPienoCarico(SimulatedEcu &e, const SemePienoCarico &s)
{
    e.setValue(0x00AC, 2, 2800); // GiriIngressoPienoCarico
    e.setValue(0x00A8, 2, 802);  // TpsIngressoPienoCarico: 200
    e.setValue(0x015B, 1, s.sonda);
    e.setValue(0x00B2, 2, 722);  // LambdaRiccoPienoCarico: 180 (probe 0)
    e.setValue(0x0130, 1, s.tipo);
    e.setValue(0x0096, 2, 100);  // TpsUscitaCutOff: 25
    e.setValue(0xC112, 2, quint32(s.limiteSuperiore));
    e.setValue(0x00AE, 2, 2500); // GiriUscitaPienoCarico
    e.setValue(0x00AA, 2, quint32(s.tpsUscita));
    e.setValue(0x00B0, 2, 401);  // LambdaMagroPienoCarico: 100 (probe 0)
    e.setValue(0x012F, 1, s.modo);
    e.setValue(0x0135, 1, 120);  // ResetPienoCarico
    e.setBytes(0x0137, Esa("03E8 07D0 0BB8 0FA0 1388 1770 1B58"));              // 1000 .. 7000
    e.setBytes(0xC200, Esa("0000 0090 0125 01B5 024A 02DA 036F 03FF"));         // 0, 36, 73 .. 255
    e.setBytes(0xC220, Esa("3C 46 50 5A 64 6E 78 82"));                        // 60 .. 130
    e.setValue(0xC110, 2, quint32(s.limiteInferiore));
    e.setValue(0x0108, 1, 0);    // TipoSensoreTps
    e.setValue(0x0109, 1, s.autoadattamento);
}

class BancoPienoCarico {
public:
    // Time-outs run at a tenth of their length.
    explicit BancoPienoCarico(const SemePienoCarico &seme = {}, double scala = 0.1) : e(scala), b(e.b)
    {
        SeminoPienoCarico(b.ecu, seme);
    }

    // Identifies the ECU, opens the editor from the main menu's tuning
    // entry and waits for its load to end.
    bool apro()
    {
        if (!e.pronta())
            return false;
        b.ecu.clearReceived();
        s = e.apro<MP_PienoCarico>(2);
        return s && attendo();
    }

    // Waits until no request is pending (the screen enabled again, or closed).
    bool attendo() { return b.attendoInattivo() && (chiuso() || s->isEnabled()); }

    QLineEdit *campo(int i) const { return s->campo(QStringLiteral("DatoPC"), i); }
    QComboBox *lista(const char *nome) const { return s->lista(QLatin1String(nome)); }
    GrigliaCelle *griglia() const { return s->griglia(); }
    QPushButton *pulsante(const char *nome) const { return s->pulsante(QLatin1String(nome)); }
    QWidget *controllo(const char *nome, int i = -1) const
    {
        return Controlli::trova(s, QLatin1String(nome), i);
    }
    QString segnalazione() const { return s->Segnalazione()->text(); }
    QString testo(const char *sezione, const char *chiave) const
    {
        return b.app.LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
    }

    // A field typed as the user does: focus, Space (empties it), the text, Tab.
    void scrivo(int i, const QString &testo) { BancoEditori::scrivoCampo(campo(i), testo); }

    // A list item chosen by the user.
    void scelgo(const char *nome, int voce) { BancoEditori::scelgo(lista(nome), voce); }

    // A key to the control that holds the focus (the screen sees it first).
    void tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *f = QApplication::focusWidget();
        QTest::keyClick(f && s->isAncestorOf(f) ? f : static_cast<QWidget *>(s), k, m);
    }

    // Opens the cell editor with a click on the cell.
    QLineEdit *clicco(int riga, int colonna)
    {
        GrigliaCelle *g = griglia();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(riga, colonna)).center());
        return g->DatoEdit();
    }

    // Types into the open cell editor and commits with Enter.
    void cella(int riga, int colonna, const QString &testo)
    {
        QLineEdit *e = clicco(riga, colonna);
        QTest::keyClick(e, Qt::Key_Space);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // Payloads of the frames the ECU received, as spaced upper-case hex.
    QByteArrayList ricevuti() const
    {
        QByteArrayList out;
        for (const QByteArray &f : b.ecu.receivedFrames())
            out << f.toHex(' ').toUpper();
        return out;
    }

    // Answers the next message box with its button of that index (0 Yes, 1 No, 2 Cancel).
    static void rispondo(int indice)
    {
        RispondiModale([indice](QWidget *w) {
            if (auto *box = qobject_cast<MsgBox1 *>(w))
                box->Tasti().value(indice)->click();
        });
    }

    bool chiuso() const { return !b.app.schermate.caricata(QStringLiteral("MP_PienoCarico")); }

    BancoEditori e;
    BancoCollegamento &b;
    MP_PienoCarico *s = nullptr;
};
