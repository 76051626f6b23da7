#pragma once
// The installation parameters: the lambda emulation percentage, the
// throttle-sensor type and self-adaptation, the control disable time and the
// lambda fault time. From the main menu it is an editor with APPLICA,
// MEMORIZZA, RIPRISTINA and ESCI; as the wizard's last step it has only the
// entries and FINE, which writes everything to RAM and EEPROM and ends the
// wizard.
//
// The percentage is not an ECU cell: it is derived from the emulation
// reference (row RiferimentoEmulazione, read only) and a sign-magnitude
// correction byte (CorrezioneEmulazione):
//   percentage = Int(reference x 80 / 1023 + correction + 10)
//   correction = percentage - (reference x 80 / 1023 + 10)
// A row the technician left alone goes back with the very bytes read (a
// percentage left as read does not move the correction); a row neither read
// nor entered is never written.

#include "core/Schermata.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <array>

class Collegamento;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class T_Parametri : public Schermata {
    Q_OBJECT
public:
    explicit T_Parametri(Applicazione &app);

    // The read batch (code 211) and the end of its write batches (212).
    static void RegistroLink(Collegamento &c);

    bool guidata() const { return m_guidata; }
    QLineEdit *D_Parametri(int i) const { return m_campi[i]; }
    QComboBox *TipoTps() const { return m_liste[0]; }
    QComboBox *TpsAutoadattante() const { return m_liste[1]; }
    QPushButton *Applica() const { return m_applica; }
    QPushButton *Memorizza() const { return m_memorizza; }
    QPushButton *Ripristina() const { return m_ripristina; }
    QPushButton *Esci() const { return m_esci; }
    QPushButton *EsciTar() const { return m_esciTar; }
    QLabel *Segnalazione() const { return m_segnalazione; }

    void Applica_Click();
    void Memorizza_Click();
    void Ripristina_Click();
    void Esci_Click();
    void EsciTar_Click();

    bool ControlloLimiti();
    bool ControlloCambiamenti() const;
    // Builds and starts one write batch: the edited values (cheValori 0) or
    // the values read, to RAM and/or EEPROM, under the code.
    void ApplicaValori(int cheValori, qint16 codice, bool inRam, bool inEeprom);
    static QString FormatoParametri(const Applicazione &app, int indice);

    // The link runs these by name when a reply sets a list's choice.
    Q_INVOKABLE void TipoTps_Click();
    Q_INVOKABLE void TpsAutoadattante_Click();

    // The percentage shown for a reference and a correction.
    static double Percentuale(double riferimento, double correzione);
    // The correction byte for a correction (sign and magnitude).
    static QByteArray ByteCorrezione(double correzione);

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    friend struct LettureParametri;
    void Form_Resize();
    bool Form_KeyDown(QKeyEvent *e);
    void CampoPerso(int indice);
    void ListaClick(int lista);
    void LeggoEntrate();
    void Cambiato();
    double correzionePer(double percentuale) const;

    bool m_guidata = false;
    std::array<QLineEdit *, 3> m_campi{};
    std::array<QComboBox *, 2> m_liste{};
    std::array<int, 2> m_precedente{{-1, -1}};
    std::array<QGroupBox *, 3> m_riquadri{};
    QString m_testoPrecedente;
    QPushButton *m_applica = nullptr;
    QPushButton *m_memorizza = nullptr;
    QPushButton *m_ripristina = nullptr;
    QPushButton *m_esci = nullptr;
    QPushButton *m_esciTar = nullptr;
    QLabel *m_segnalazione = nullptr;
    // The bytes read per row (the rows read), and the rows given a value by the entries.
    QMap<int, QByteArray> m_letti;
    QSet<int> m_inseriti;
    // FINE was confirmed while its writes were still on their way.
    bool m_terminaAllaFine = false;
    // The last write batch went through to its end.
    bool m_scritturaRiuscita = false;
};
