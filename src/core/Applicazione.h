#pragma once
// The application object: owns the program's state, the serial control, the
// link timers, the channel table and the registry of loaded screens. One is
// created by main() (and one by each test); screens and handlers get it passed.

#include "core/StatoProgramma.h"
#include "core/Canale.h"
#include "core/RegistroSchermate.h"
#include "link/ParametriCentralina.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

class SerialControl;
class IstanzaUnica;
class VORNTellan;

class Applicazione : public QObject {
    Q_OBJECT
public:
    explicit Applicazione(QObject *parent = nullptr);
    ~Applicazione() override;

    // Program folder, no trailing separator; every path is built under it.
    QString PercorsoProgramma;
    QString percorso(const QString &relativo) const { return PercorsoProgramma + "/" + relativo; }
    QString fileImpostazioni() const { return percorso(QStringLiteral("VORNTELLAN.INI")); }

    // Language and serial settings.
    QString NomeLingua;
    ParametriSeriale ImpostazioniSeriale;

    StatoCollegamento link;
    StatoCentralina ecu;
    StatoTaratura taratura;
    StatoRegistrazioneDati registrazione;
    std::array<Canale, 16> Canali{};
    TabellaParametri parametri;  // the ECU parameter table (InizializzoParametri)

    // The main window's serial control and link timers. They exist from the
    // application object's birth because start-up opens the port before the
    // main window is shown.
    SerialControl &Comunic() { return *m_comunic; }
    QTimer TimeOutDati;  // live-data watchdog
    QTimer TimeOutReq;   // request time-out

    RegistroSchermate schermate;
    QPointer<VORNTellan> finestraPrincipale;

    // Text of a key in the current language file, empty when missing.
    QString LeggoTestoLingua(const QString &sezione, const QString &chiave,
                             const QString &estensione = QStringLiteral(".LNG")) const;

    // Keys asked for that the language file lacks ("SECTION/KEY"), so that tests
    // can check that every text the program uses is in the shipped files.
    mutable QSet<QString> chiaviMancanti;

    // Held from start-up to the end: this copy's claim on the program folder.
    std::unique_ptr<IstanzaUnica> istanza;

private:
    std::unique_ptr<SerialControl> m_comunic;
};
