#pragma once
// The program's shared state: link, ECU, calibration, recording, serial settings.
// Plain structs owned by the application object (core/Applicazione.h), so that
// every test starts from a fresh state. Flags that the stored or displayed form
// keeps as -1/0 or 1/0 are bools here: true means what the name says.

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <QtGlobal>

// One live sample: 16 channel values and its sample number (-1 = empty slot).
struct Campione {
    std::array<double, 16> Valori{};
    qint32 Contatore = -1;
};

// The ECU's identification: five fixed-length texts, kept as the ECU's own bytes.
struct Identificazione {
    QByteArray Campo1 = QByteArray(10, ' ');
    QByteArray Campo2 = QByteArray(10, ' ');
    QByteArray Campo3 = QByteArray(14, ' ');
    QByteArray Campo4 = QByteArray(10, ' ');
    QByteArray Campo5 = QByteArray(4, ' ');
};

struct ParametriSeriale {
    qint16 NumeroPorta = 1;
    qint32 Velocita = 9600;
    char Parita = 'N';
    quint8 BitDati = 8;
    quint8 BitStop = 1;
};

// Link state (reset by InizializzoComunicazione).
struct StatoCollegamento {
    qint16 RichiestaInCorso = -1;     // pending-request code, -1 = none
    QByteArray BufferRicezione;       // bytes received, not yet taken as frames
    QByteArray CodaInvio;             // whole frames waiting to be sent, back to back
    qint16 IndiceRisposta = 0;        // counts the replies of a read batch
    qint16 FunzioneAttiva = -1;       // main-menu function selected, -1 = none
    bool ModoEsperto = true;          // expert flag
    bool CampionamentoAttivo = false; // live samples are fed into the recording ring
};

// ECU state (reset by AzzeroStatoCentralina).
struct StatoCentralina {
    bool CentralinaDaIdentificare = true;
    bool DatiValidi = false;
    std::array<Campione, 2> DatiCentralina{}; // 0 = current, 1 = previous
    bool CentralinaInNormale = true;
    // Restricted mode. Note: where this flag is shown as a number the original
    // convention is inverted (-1 = off, 0 = restricted); here true = restricted.
    bool ModoLimitato = false;
    Identificazione IdentificazioneCentralina;
    bool TpsPresente = false;
};

// Calibration state shared by the live-data handler and the calibration screens.
struct StatoTaratura {
    qint16 PassoTaratura = -1;
    qint16 SottoPassoGiri = -1;
    bool TaraturaGuidata = false;
    bool UscitaTaratura = false;
    bool GiriTeoInserito = false;
    bool IniTaraturaAperta = false;
};

// Recording state: the ring of the 41 newest live samples and the recording file.
class SchermataRegistrazione;
class ScritturaInCoda;

struct StatoRegistrazioneDati {
    qint16 StatoRegistrazione = 0;          // 0 stopped, 1 recording, 2 paused
    std::array<Campione, 41> Registrazione{};
    qint16 IndiceRegistrazione = -1;        // slot of the newest sample, -1 = none since last write-out
    double ContatoreCampioni = 0;
    QString FileRegistrazione;
    // The recording file, held open from a recording's first batch to its stop.
    std::shared_ptr<ScritturaInCoda> FileAperto;
    // The live screen whose load last ran, so that a failed write can show the
    // stopped state on it; used only while its widget (the guard) lives.
    SchermataRegistrazione *SchermataAperta = nullptr;
    QPointer<QObject> GuardiaSchermata;
};
