#pragma once
// The application object: owns the program's state, the serial control, the
// link timers, the channel table and the registry of loaded screens. One is
// created by main() (and one by each test); screens and handlers get it passed.

#include "core/StatoProgramma.h"
#include "core/Canale.h"
#include "core/RegistroSchermate.h"
#include "core/ParametriCentralina.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class SerialControl;
class IstanzaUnica;
class VORNTellan;

// The program folder's path. Setting it also tells the file walk
// (platform/Cammino) where the program's own files begin: every file below
// it is then reached without following a link.
class CartellaDelProgramma : public QString {
public:
    CartellaDelProgramma() = default;
    CartellaDelProgramma &operator=(const QString &percorso);
};

class Applicazione : public QObject {
    Q_OBJECT
public:
    explicit Applicazione(QObject *parent = nullptr);
    ~Applicazione() override;

    // Program folder, no trailing separator; every path is built under it.
    CartellaDelProgramma PercorsoProgramma;
    QString percorso(const QString &relativo) const { return PercorsoProgramma + "/" + relativo; }
    // A reason's text with the paths below the program folder written from
    // it (the files a screen names, as the technician knows them).
    QString DalProgramma(QString testo) const { return testo.replace(PercorsoProgramma + u'/', QString()); }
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

    // Writes what the program holds in memory for its files (the samples a
    // recording has not yet put in its file), as every end of the program
    // does: the main menu's exit, the desktop session's end, a signal, a lost
    // display. Set by the start-up's wiring; nothing while unset.
    std::function<void()> SalvoDatiInMemoria;
    void salvoDatiInMemoria() const
    {
        if (SalvoDatiInMemoria)
            SalvoDatiInMemoria();
    }

    // Held from start-up to the end: this copy's claim on the program folder.
    std::unique_ptr<IstanzaUnica> istanza;

signals:
    // Another language was chosen (CambioLingua): what holds texts of the
    // language file read once takes them again.
    void linguaCambiata();

private:
    std::unique_ptr<SerialControl> m_comunic;
};
