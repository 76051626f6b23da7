#pragma once
// Refusals and time-outs on an editor: the ECU made to refuse (with a status
// byte) or to stay silent on the editor's load, on an APPLICA or on the
// write of ESCI answered Yes, and the state the screen is left in.

#include "BancoEditori.h"
#include "RisponditoreBox.h"

#include <functional>

enum class FaseGuasto { Carico, Applica, Uscita };
Q_DECLARE_METATYPE(FaseGuasto)

// The ECU refuses with `stato` (0: does not answer) one exchange of the
// letter `lettera`, after `dopo` others of it.
inline void GuastoEcu(SimulatedEcu &e, quint8 stato, const QByteArray &lettera, int dopo = 0)
{
    if (stato)
        e.setRefusal(stato, 1, lettera, dopo);
    else
        e.setNoAnswer(1, lettera, dopo);
}

// The status text of a failed exchange: a refusal's code with the language
// file's text of `chiave` (ERRORI), or a time-out's text (SEGNALAZIONI).
inline QString TestoGuasto(Applicazione &a, quint8 stato, const QString &chiave)
{
    if (!stato)
        return a.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), chiave);
    return QStringLiteral("%1H ").arg(stato, 2, 16, QLatin1Char('0')).toUpper()
           + a.LeggoTestoLingua(QStringLiteral("ERRORI"), chiave);
}

template <class S> class EditorGuasto {
public:
    // Opens the editor of the tuning group's entry `voce` with the ECU going
    // wrong in `fase`: the load itself; or the APPLICA, or the write of ESCI
    // answered Yes, of the change `cambio` makes (applied first for ESCI, so
    // that it has something to store). The fault hits the exchange after
    // `dopo` others of its letter; `prepara` sets the ECU's memory first. A
    // failure here fails the test; `pronto` tells whether the screen got there.
    EditorGuasto(int voce, FaseGuasto fase, quint8 stato, const std::function<void(S *)> &cambio = {},
                 int dopo = 0, bool esperto = true, const std::function<void(SimulatedEcu &)> &prepara = {})
        : fase(fase), stato(stato)
    {
        if (prepara)
            prepara(b.ecu());
        b.app().link.ModoEsperto = esperto;
        QVERIFY(b.pronta());
        if (fase == FaseGuasto::Carico)
            GuastoEcu(b.ecu(), stato, "R", dopo);
        s = b.apro<S>(voce);
        QVERIFY(s);
        QVERIFY(b.attendo(s, 8000));
        if (fase != FaseGuasto::Carico) {
            QVERIFY(cambio);
            cambio(s);
            if (fase == FaseGuasto::Uscita) {
                QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
                QVERIFY(b.attendo(s));
            }
            GuastoEcu(b.ecu(), stato, "W", dopo);
            RisponditoreBox si(0);
            QTest::mouseClick(s->pulsante(fase == FaseGuasto::Applica ? "Applica" : "Esci"), Qt::LeftButton);
            if (fase == FaseGuasto::Uscita)
                QVERIFY(BancoEditori::attendoChe([&] { return !si.testi.isEmpty(); }));
            QVERIFY(b.attendo(s, 8000));
            // One question, the save question of ESCI; none on APPLICA.
            QCOMPARE(si.testi.size(), fase == FaseGuasto::Uscita ? 1 : 0);
        }
        pronto = true;
    }

    static QString nome() { return QLatin1String(S::staticMetaObject.className()); }

    // The status text of this failure where a time-out of the load and one
    // of a write read differently; `errore` is the refusal's key.
    QString testoAtteso(const char *errore)
    {
        return TestoGuasto(b.app(), stato,
                           QLatin1String(stato                        ? errore
                                         : fase == FaseGuasto::Carico ? "SEGNALAZIONE_2"
                                                                      : "SEGNALAZIONE_5"));
    }

    // The screen still open, enabled, nothing pending, the status text, and
    // either ESCI or the second exit button that replaces it (`scambio`).
    void verifico(const QString &atteso, bool scambio)
    {
        QVERIFY(b.app().schermate.caricata(nome()));
        QVERIFY(s->isEnabled());
        QCOMPARE(b.app().link.RichiestaInCorso, qint16(-1));
        QCOMPARE(s->Segnalazione()->text(), atteso);
        QCOMPARE(BancoEditori::visibile(s->pulsante("Esci_Out")), scambio);
        QCOMPARE(BancoEditori::visibile(s->pulsante("Esci")), !scambio);
    }

    // With the second exit button in place of ESCI: every other button off,
    // Esc does nothing, the second exit button closes without a question and
    // the main menu comes back.
    void escoDalloScambio()
    {
        for (const char *p : {"Applica", "Memorizza", "Ripristina"})
            QVERIFY2(!s->pulsante(p)->isEnabled(), p);
        RisponditoreBox nessuna(2);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(b.app().schermate.caricata(nome()));
        QTest::mouseClick(s->pulsante("Esci_Out"), Qt::LeftButton);
        QVERIFY(!b.app().schermate.caricata(nome()));
        QVERIFY(b.app().schermate.caricata(QStringLiteral("MainLambda")));
        QVERIFY(nessuna.testi.isEmpty());
    }

    BancoEditori b;
    QPointer<S> s;
    const FaseGuasto fase;
    const quint8 stato;
    bool pronto = false;
};
