#pragma once
// Fixture of the live screens' tests: the whole program wired to the
// simulated ECU (see BancoEditori), with helpers that open the instruments and
// charts screens from the main menu's live-data group and wait for the
// display to follow the ECU.

#include "../editors/BancoEditori.h"
#include "livedata/BarraMarcatori.h"
#include "livedata/Canali.h"
#include "livedata/Contagiri.h"
#include "livedata/Grafici.h"
#include "livedata/GraficoCanale.h"
#include "livedata/ImmagineMotorino.h"
#include "livedata/Registrazione.h"
#include "livedata/Strumenti.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QLineSeries>

class BancoLive : public BancoEditori {
public:
    // Intervals at a quarter: the display refreshes every 37 ms, a request
    // waits 1250 ms (the watchdog stays long, see BancoEditori).
    explicit BancoLive(double scala = 0.25, bool porta = true) : BancoEditori(scala, porta)
    {
        LeggoParametriCanali(app()); // as the start-up does
        // As the start-up wires the recording: a full ring goes to the
        // recording file, and so does what it holds when the program ends or
        // the port is lost.
        CollegoRegistrazione(app(), *b.link);
    }

    // Live-data entry 0 or 1 of the main menu.
    template <class T> T *aproLive(int voce)
    {
        MainLambda *m = menu();
        if (!m)
            return nullptr;
        m->SelezionoFunzione(1);
        m->Opzioni_Click(voce);
        return qobject_cast<T *>(b.app.schermate.trova(voce == 0 ? "Strumenti" : "Grafici"));
    }
    Strumenti *aproStrumenti() { return aproLive<Strumenti>(0); }
    Grafici *aproGrafici() { return aproLive<Grafici>(1); }
    // The charts screen opened with these settings, the ECU sending a live
    // frame every 10 ms of an engine sweeping from 800 to 6000 rpm.
    Grafici *aproGraficiInGiro(const QByteArray &ini, int passo = 100)
    {
        scrivoIni(ini);
        if (!pronta(10))
            return nullptr;
        ecu().setEngineSweep(800, 6000, passo);
        return aproGrafici();
    }

    // A parameter's RAM address.
    int ram(const char *membro) { return parametri().trova(QLatin1String(membro))->IndirizzoRAM; }
    double letto(const char *membro) { return parametri().trovaValore(QLatin1String(membro))->Letto; }

    // The serial device vanishes (the adapter pulled out); answers once the
    // main window's status line says so.
    bool tolgoDispositivo()
    {
        ecu().vanish();
        const QString detto = app().LeggoTestoLingua("VORNTELLAN", "PORTA_PERSA");
        return !detto.isEmpty() && attendoChe([&] {
            return VORNTellan::TestoIntero(finestra->Segnalazione()) == detto;
        });
    }
    // After the loss: the watchdog expires (at once) and nothing more is said,
    // no box opens.
    bool quietaDopoPerdita()
    {
        const QString detto = VORNTellan::TestoIntero(finestra->Segnalazione());
        app().TimeOutDati.start(1);
        const bool scaduto = attendoChe([&] { return app().ecu.CentralinaDaIdentificare; });
        return scaduto && !QApplication::activeModalWidget() && VORNTellan::TestoIntero(finestra->Segnalazione()) == detto
               && !app().Comunic().isOpen();
    }

    // The settings file of the program folder.
    void scrivoIni(const QByteArray &testo) { b.cartella.scrivi("VORNTELLAN.INI", testo); }
};

// The states the ECU reports that the live screens name: zones 1 to 5 and an
// unknown one, supplies 0, 1 and an unknown one, enrichment 0, 1 and 2, each
// with the key of the text the instruments screen shows for it.
struct StatoEcu {
    int zona, alimentazione, pompata;
    const char *chiaveZona, *chiaveAlimentazione, *chiavePompata;

    void imposto(SimulatedEcu &e) const
    {
        e.setZone(zona);
        e.setTipAlim(alimentazione);
        e.setPompata(pompata);
    }
    // The three texts of the instruments screen.
    QStringList testi(const Applicazione &a) const
    {
        return {a.LeggoTestoLingua("ZONE", chiaveZona), a.LeggoTestoLingua("ALIMENTAZIONE", chiaveAlimentazione),
                a.LeggoTestoLingua("POMPATA", chiavePompata)};
    }
    // Whether the last refresh of a live screen showed this state.
    bool mostrato(const Applicazione &a) const
    {
        const auto &v = a.ecu.DatiCentralina[1].Valori;
        return v[7] == zona && v[10] == alimentazione && v[8] == pompata;
    }
};
inline constexpr StatoEcu kStatiEcu[] = {
    {1, 0, 0, "ZONA.1", "TIPO.0", "POMPATA.0"},   {2, 1, 1, "ZONA.2", "TIPO.1", "POMPATA.99"},
    {3, 2, 2, "ZONA.3", "TIPO.99", "POMPATA.99"}, {4, 0, 0, "ZONA.4", "TIPO.0", "POMPATA.0"},
    {5, 1, 1, "ZONA.5", "TIPO.1", "POMPATA.99"},  {6, 2, 2, "ZONA.99", "TIPO.99", "POMPATA.99"},
};

inline QString Testo(QWidget *s, const QString &nome)
{
    auto *l = s->findChild<QLabel *>(nome);
    return l ? l->text() : QStringLiteral("<none>");
}
