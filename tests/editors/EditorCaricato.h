#pragma once
// The fixture most editor tests start from: the editors' bench, the ECU's
// memory prepared, and an editor opened from the main menu's tuning group
// with its load run to the end (the frames of the load dropped).

#include "BancoEditori.h"
#include "editors/StileEditor.h"

#include <functional>

// Sets the ECU's memory before the ECU is identified.
using PreparoEcu = std::function<void(SimulatedEcu &)>;

// Both throttle limits at 255: no throttle sensor.
inline void SenzaSensoreTps(SimulatedEcu &e)
{
    e.setValue(0xC112, 2, 1023);
    e.setValue(0xC110, 2, 1023);
}

// The ECU adapts its throttle range by itself (self-adaptation 0, RAM and
// EEPROM): the editors lock their throttle thresholds.
inline void TpsAutoadattato(SimulatedEcu &e)
{
    e.setValue(0x0109, 1, 0);
    e.setValue(0xC109, 1, 0);
}

// A throttle sensor fitted or not, its range adapted by the ECU or not.
inline PreparoEcu SensoreTps(bool presente, bool autoadattato)
{
    return [=](SimulatedEcu &e) {
        if (!presente)
            SenzaSensoreTps(e);
        if (autoadattato)
            TpsAutoadattato(e);
    };
}

template <class S> class EditorCaricato {
public:
    // voce: the tuning group's entry; gruppo: the screen's array of fields;
    // esperto: the expert flag the menu is shown with.
    EditorCaricato(int voce, const char *gruppo, const PreparoEcu &prepara = {}, bool esperto = true)
        : m_gruppo(QLatin1String(gruppo))
    {
        if (prepara)
            prepara(b.ecu());
        b.app().link.ModoEsperto = esperto;
        QVERIFY2(b.pronta(), "the ECU was not identified");
        s = b.aproCaricato<S>(voce);
        QVERIFY2(s, "the editor did not open or its load did not end");
    }

    // The screen's name, as the program registers it.
    static QString nome() { return QLatin1String(S::staticMetaObject.className()); }

    QLineEdit *campo(int i) const { return s->campo(m_gruppo, i); }
    QString testo(int i) const { return campo(i)->text().trimmed(); }
    bool acceso(const char *p) const { return s->pulsante(p)->isEnabled(); }
    void clic(const char *p) { QTest::mouseClick(s->pulsante(p), Qt::LeftButton); }
    // APPLICA, and the wait for its batch.
    bool applico()
    {
        clic("Applica");
        return b.attendo(s);
    }
    // Waits until the screen is closed (by the name it was opened under, also
    // where S is a base of the screen's class).
    bool chiusa()
    {
        const QString n = s ? s->nome() : nome();
        return BancoEditori::attendoChe([this, n] { return !b.app().schermate.caricata(n); });
    }
    // Waits for the first live value on the screen.
    bool datiVivi()
    {
        return BancoEditori::attendoChe([this] {
            auto *l = s ? s->template findChild<QLabel *>(QStringLiteral("Dato(0)")) : nullptr;
            return l && !l->text().isEmpty();
        });
    }
    // Esc on `dove` (a field, or the screen itself when null), the save
    // question answered with `risposta` (Yes 0, No 1); true once the screen
    // has closed. The questions asked go to `domande`.
    bool escoCon(int risposta, QWidget *dove = nullptr, QStringList *domande = nullptr)
    {
        RisponditoreBox box(risposta);
        if (!dove) {
            dove = s.data();
            dove->setFocus();
        }
        QTest::keyClick(dove, Qt::Key_Escape);
        const bool chiusaOra = chiusa();
        if (domande)
            *domande = box.testi;
        return chiusaOra;
    }

    // A screen without key preview: its keys act only while no control holds
    // the focus. `lista` takes item `voce`; F2 from the list or from the
    // screen: nothing, or APPLICA with its `frame` frames (then `dalloSchermo`
    // runs); Esc, the question cancelled, asks only from the screen, which
    // stays open.
    void tastiSenzaAnteprima(QComboBox *lista, int voce, bool fuocoNellaLista, int frame,
                             const std::function<void()> &dalloSchermo = {})
    {
        BancoEditori::scelgo(lista, voce);
        QWidget *bersaglio = fuocoNellaLista ? static_cast<QWidget *>(lista) : s.data();
        bersaglio->setFocus();
        QTest::keyClick(bersaglio, Qt::Key_F2);
        QVERIFY(b.attendo(s));
        QCOMPARE(b.ricevuti().size(), fuocoNellaLista ? 0 : frame);
        QCOMPARE(acceso("Memorizza"), !fuocoNellaLista);
        if (!fuocoNellaLista && dalloSchermo)
            dalloSchermo();
        RisponditoreBox annullo(2);
        bersaglio->setFocus();
        QTest::keyClick(bersaglio, Qt::Key_Escape);
        QCOMPARE(annullo.testi.size(), fuocoNellaLista ? 0 : 1);
        QVERIFY(b.app().schermate.caricata(nome()));
    }

    BancoEditori b;
    QPointer<S> s;

private:
    QString m_gruppo;
};

// A throttle field locked and read out of its limits: with `testo` typed
// into field `campo`, APPLICA goes out as `attesi` (the locked row with the
// bytes read), no status text, the locked field still green on black.
template <class S>
void ApplicoConBloccato(EditorCaricato<S> &t, int bloccato, int campo, const QString &testo,
                        std::span<const RigaEcu> righe, const QList<quint32> &attesi)
{
    QVERIFY(t.s);
    QVERIFY(t.campo(bloccato)->isReadOnly());
    BancoEditori::scrivoCampo(t.campo(campo), testo);
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), FrameRighe(righe, attesi, false));
    QCOMPARE(t.s->Segnalazione()->text(), QString());
    QCOMPARE(StileEditor::sfondoDi(t.campo(bloccato)), StileEditor::nero());
}

// The rows of a test that applies a change and then leaves the screen.
inline void RighePercorso()
{
    QTest::addColumn<int>("percorso"); // -1 APPLICA only; 0 then ESCI Yes; 1 then ESCI No
    QTest::newRow("apply") << -1;
    QTest::newRow("exit yes") << 0;
    QTest::newRow("exit no") << 1;
}
