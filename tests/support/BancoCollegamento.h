#pragma once
// Test bench of the ECU link: a program folder with the language files, an
// application object with its parameter table, the simulated ECU on a
// pseudo-terminal, the serial control open on it and the link created.
// SchermataProva stands in for a screen that talks to the ECU (an editor, a
// calibration or transfer screen) under that screen's name, with the controls
// the link writes to.

#include "CartellaProva.h"
#include "SimulatedEcu.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"

#include <QByteArrayList>
#include <QStringList>

class Collegamento;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class VORNTellan;

class SchermataProva : public Schermata {
    Q_OBJECT
public:
    // A screen with the controls that the link's reports and live labels use:
    // Segnalazione, Segnalazione1, ZonaLavoro, Dato(0) .. Dato(3), the buttons
    // Esci, Esci_Out (hidden), Applica, Memorizza, Ripristina, EsciTar, and
    // the progress bar BarraPercentuale.
    SchermataProva(Applicazione &app, const QString &nome);

    QLabel *etichetta(const QString &nome) const;
    QPushButton *pulsante(const QString &nome) const;
    QString testo(const QString &nome) const;
    // Further controls for the batch tables.
    QLineEdit *aggiungoCampo(const QString &nome);
    QTableWidget *aggiungoGriglia(const QString &nome, int righe, int colonne);
    QComboBox *aggiungoLista(const QString &nome, const QStringList &voci);

    // Runs when code sets the choice of the list "ListaProva".
    Q_INVOKABLE void ListaProva_Click();
    int clickLista = 0;
    int sceltaAlClick = -2;
};

class BancoCollegamento {
public:
    // conFinestra: with the main window (VORNTellan). scalaTempi: factor of
    // every link interval (Tempi::scala) while the bench lives.
    explicit BancoCollegamento(bool conFinestra = true, double scalaTempi = 1.0);
    ~BancoCollegamento();

    CartellaProva cartella;
    Applicazione app;
    SimulatedEcu ecu;
    Collegamento *link = nullptr;
    VORNTellan *finestra = nullptr;

    bool portaAperta() const;
    // Opens a stand-in screen under that name, shown as the active child.
    SchermataProva *apro(const QString &nome);
    // Live frames until the ECU is identified (answers whether it was).
    bool identifico(int entroMs = 5000);
    // Waits until nothing is pending; the focus pass queued meanwhile has run.
    bool attendoInattivo(int entroMs = 5000);
    // Runs now the focus pass that the screens' registry queues when a screen
    // is shown, enabled again or its window activated: it gives the active
    // screen the keys once the events of the moment are over, before any key
    // the technician types next. A wait for a screen ends with it, so that a
    // test may look at the focus, or type, as soon as the wait returns.
    void passoFuoco();

    // The lines of MESSAGGI.TXT without their CR LF.
    QByteArrayList righeRegistro() const;
    // The same without the lines of live-data frames.
    QByteArrayList righeRegistroSenzaDati() const;
    void cancelloRegistro() const;

private:
    double m_scalaPrecedente;
    double m_sorveglianzaPrecedente;
};

// Hex text without blanks to bytes ("02 87 3A" -> 0x02 0x87 0x3A).
QByteArray Esa(const char *testo);

// The probe 'V' that goes ahead of a request while the answer of an earlier
// one (given up without it) may still come, and a batch with it ahead.
QByteArray FrameSonda();
QList<QByteArray> ConSonda(QList<QByteArray> frame);
