#pragma once
// Fixture of the editors' tests: the whole program wired to the simulated ECU
// on a pseudo-terminal (main window, main menu, every screen registered), the
// ECU's memory seeded with plausible settings and the ECU identified, live
// frames going out on their own so that the link watchdog stays quiet.
// Helpers open an editor from the main menu, wait for its batches, answer
// the program's message boxes and build the frames the ECU should receive.

#include "BancoCollegamento.h"
#include "RisponditoreBox.h"
#include "core/Tempi.h"
#include "app/Cablaggio.h"
#include "core/Lingua.h"
#include "core/VORNTellan.h"
#include "editors/EditorBase.h"
#include "link/Collegamento.h"
#include "link/Conversioni.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "link/TabellaLotto.h"
#include "livedata/Canali.h"
#include "shell/MainLambda.h"
#include "shell/MsgBox1.h"
#include "platform/SerialControl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <span>

// Frames as the computer sends them.
inline QByteArray FrameLettura(int indirizzo, int conteggio)
{
    return CreoMessaggio(QByteArray("R") + CreoIndirizzo(indirizzo) + char(conteggio));
}

inline QByteArray FrameScrittura(int indirizzo, const QByteArray &dati)
{
    return CreoMessaggio(QByteArray("W") + CreoIndirizzo(indirizzo) + char(dati.size()) + dati);
}

// A number as the ECU keeps it in `n` bytes, big-endian.
inline QByteArray Byte(quint32 valore, int n)
{
    QByteArray b;
    for (int i = n - 1; i >= 0; --i)
        b += char((valore >> (8 * i)) & 0xFF);
    return b;
}

// A one-byte row written.
inline QByteArray FrameByte(int indirizzo, int valore)
{
    return FrameScrittura(indirizzo, Byte(quint32(valore), 1));
}

// A row an editor writes: its RAM and EEPROM addresses (RAM -1: a row that
// lives only in EEPROM) and its size in bytes.
struct RigaEcu {
    int ram, eeprom, byte;
};

// An editor's write batch for these values (one a row, in the rows' order):
// each RAM frame (of a row that has a RAM cell) followed by its EEPROM frame
// when both memories are written; only the first `righe` rows when given.
inline QList<QByteArray> FrameRighe(std::span<const RigaEcu> tabella, const QList<quint32> &valori, bool eeprom,
                                    int righe = -1)
{
    QList<QByteArray> f;
    const int n = righe < 0 ? int(tabella.size()) : righe;
    for (int i = 0; i < n; ++i) {
        if (tabella[i].ram >= 0)
            f << FrameScrittura(tabella[i].ram, Byte(valori[i], tabella[i].byte));
        if (eeprom)
            f << FrameScrittura(tabella[i].eeprom, Byte(valori[i], tabella[i].byte));
    }
    return f;
}

// What is wrong with an editor's batch table against the parameters (nothing
// for a sound one).
inline QStringList ErroriTabella(const TabellaLotto &tabella)
{
    TabellaParametri p;
    InizializzoParametri(p);
    return VerificoTabella(tabella, p);
}

// The 0..255 display scale and the ECU's 10-bit value.
inline quint32 In1023(double v) { return quint32(std::lround(v * 1023.0 / 255.0)); }
inline int In255(quint32 grezzo) { return int(std::lround(grezzo * 255.0 / 1023.0)); }
// Steps per second and the ECU's timer period.
inline quint32 Periodo(double passi) { return quint32(std::lround(1000.0 / (passi * 1.024))); }

class BancoEditori {
public:
    // scala: factor of the link's request time-outs (5000 ms become 1250 ms at
    // 0.25). The live-data watchdog stays at 5 s, since live frames every 40 ms
    // may come seconds late on a busy machine; a test of the watchdog sets
    // Tempi::scalaSorveglianza itself.
    explicit BancoEditori(double scala = 0.25, bool porta = true) : b(false, scala)
    {
        Tempi::scalaSorveglianza = 2.5;
        Applicazione *a = &b.app;
        RegistroTutteLeSchermate(b.app);
        b.link->ganci.ScrivoMenuPrincipale = [a] { ScrivoMenuPrincipale(*a); };
        b.link->ganci.AbilitoFunzione = [a](int f, bool on) { AbilitoFunzione(*a, f, on); };
        if (!porta)
            b.app.Comunic().close();
        b.ecu.seminaValoriPlausibili();
        finestra = new VORNTellan(b.app);
        b.finestra = finestra;
        finestra->show();
        finestra->activateWindow();
        (void)QTest::qWaitForWindowActive(finestra);
    }

    ~BancoEditori()
    {
        b.ecu.setLivePeriod(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Applicazione &app() { return b.app; }
    SimulatedEcu &ecu() { return b.ecu; }
    TabellaParametri &parametri() { return b.app.parametri; }

    // The ECU identified, then live frames on their own.
    bool pronta(int periodoDati = 40)
    {
        if (!b.identifico() || !b.attendoInattivo())
            return false;
        b.ecu.setLivePeriod(periodoDati);
        return true;
    }

    MainLambda *menu() const { return qobject_cast<MainLambda *>(b.app.schermate.trova("MainLambda")); }

    // The program in that language, its texts and channel names read as the
    // start-up reads them, in a main window of that size (1024x768 unless
    // given); the main menu again, in that language.
    bool inLingua(const QString &lingua, QSize dimensione)
    {
        b.app.NomeLingua = lingua;
        TraduzioniSistema(lingua);
        LeggoParametriCanali(b.app);
        finestra->resize(dimensione);
        if (MainLambda *m = menu())
            b.app.schermate.scarica(m);
        return b.app.schermate.apri(QStringLiteral("MainLambda"))
               && attendoChe([&] { return finestra->size() == dimensione; });
    }
    bool inLingua1024(const QString &lingua) { return inLingua(lingua, QSize(1024, 768)); }

    // Opens an editor by the main menu's tuning group (expert entries).
    template <class T> T *apro(int voce)
    {
        MainLambda *m = menu();
        if (!m)
            return nullptr;
        m->SelezionoFunzione(2);
        m->Opzioni_Click(voce);
        auto *s = qobject_cast<T *>(b.app.schermate.attiva());
        if (s)
            s->activateWindow();
        return s;
    }

    // Opens an editor and waits for its load; the frames so far are dropped.
    template <class T> T *aproCaricato(int voce)
    {
        T *s = apro<T>(voce);
        QPointer<T> vivo(s);
        // A screen closed during its load (time-out, watchdog) is no screen.
        if (!s || !attendo(s) || !vivo)
            return nullptr;
        ricevuti();
        return s;
    }

    // A field as the user fills it: Tab into it, Space to empty it, the
    // text, Tab out of it.
    static void scrivoCampo(QLineEdit *campo, const QString &testo)
    {
        campo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(campo, Qt::Key_Space);
        QTest::keyClicks(campo, testo);
        QTest::keyClick(campo, Qt::Key_Tab);
    }
    // An item of a list as the user picks it.
    static void scelgo(QComboBox *lista, int voce)
    {
        lista->setFocus(Qt::TabFocusReason);
        lista->setCurrentIndex(voce);
        emit lista->activated(voce);
    }
    // Enter (or the keypad's) held down on the focused control, as the X
    // server sends it: one press, then a release and a press of the same
    // time for each repeat, flagged by the toolkit or not (a busy machine),
    // and the key let go.
    static void invioTenuto(int tasto, bool segnato, int ripetizioni = 30)
    {
        const Qt::KeyboardModifiers m = tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        const auto evento = [&](QEvent::Type tipo, quint64 ora, bool ripetuto) {
            QKeyEvent k(tipo, tasto, m, QStringLiteral("\r"), ripetuto);
            k.setTimestamp(ora);
            QApplication::sendEvent(QApplication::focusWidget(), &k);
        };
        evento(QEvent::KeyPress, 1000, false);
        quint64 ora = 1660;
        for (int i = 0; i < ripetizioni; ++i, ora += 40) {
            evento(QEvent::KeyRelease, ora, segnato);
            evento(QEvent::KeyPress, ora, segnato);
        }
        evento(QEvent::KeyRelease, ora + 80, false);
    }

    // Waits until no request is pending and the screen is enabled again, its
    // focus pass run (see BancoCollegamento::passoFuoco).
    bool attendo(QWidget *s, int entroMs = 15000)
    {
        QPointer<QWidget> p(s);
        const bool pronto =
            attendoChe([&] { return b.app.link.RichiestaInCorso == -1 && (!p || p->isEnabled()); }, entroMs);
        b.passoFuoco();
        return pronto;
    }

    // Waits for a condition within a bound, handling events all the while
    // (QTest::qWaitFor sleeps between its passes, which makes a batch of a
    // hundred exchanges crawl).
    static bool attendoChe(const std::function<bool()> &condizione, int entroMs = 5000)
    {
        if (condizione())
            return true;
        QEventLoop ciclo;
        QTimer controllo, limite;
        QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&] {
            if (condizione())
                ciclo.quit();
        });
        QObject::connect(&limite, &QTimer::timeout, &ciclo, &QEventLoop::quit);
        controllo.start(1);
        limite.setSingleShot(true);
        limite.start(entroMs);
        ciclo.exec();
        return condizione();
    }

    // The frames the ECU received since the last call (live frames are the
    // ECU's own, so these are all the computer's).
    QList<QByteArray> ricevuti()
    {
        const QList<QByteArray> r = b.ecu.receivedFrames();
        b.ecu.clearReceived();
        return r;
    }

    // A key as the user types it, to the control that has the focus.
    static void tasto(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *f = QApplication::focusWidget();
        QTEST_ASSERT(f);
        QTest::keyClick(f, Qt::Key(k), m);
    }
    static void scrivo(const QString &testo)
    {
        QWidget *f = QApplication::focusWidget();
        QTEST_ASSERT(f);
        QTest::keyClicks(f, testo);
    }

    static bool visibile(QWidget *w) { return w && w->isVisibleTo(w->window()); }
    // The whole text of a (word-wrapped) label shows inside it.
    static bool testoIntero(const QLabel *l)
    {
        const QRect spazio = l->contentsRect();
        const QRect testo = l->fontMetrics().boundingRect(QRect(0, 0, spazio.width(), 10000),
                                                          int(l->alignment()) | Qt::TextWordWrap, l->text());
        return testo.width() <= spazio.width() && testo.height() <= spazio.height();
    }

    BancoCollegamento b;
    VORNTellan *finestra = nullptr;
};

// The folder for the screenshots of the build.
inline QString CartellaImmagini()
{
    const QString d = QStringLiteral(VT_BINARY_DIR "/screenshots");
    QDir().mkpath(d);
    return d;
}
