#pragma once
// The installation parameters: the lambda emulation percentage, the
// throttle-sensor type and self-adaptation, the control disable time and the
// lambda fault time. From the main menu it is an editor with APPLICA,
// MEMORIZZA, RIPRISTINA and ESCI; as the wizard's last step it has only the
// entries and FINE, which writes everything to RAM and EEPROM and, once the
// ECU has taken every write, says so and ends the wizard (a refused or
// unanswered write leaves its report and the wizard running). Only Esc acts
// on it: ESCI from the menu, FINE in the wizard.
//
// It is an editor of the editor base (codes 211 load, 212 apply, restore and
// FINE, 213 exit write); its differences:
// - three frames (BoxEmuLam, BoxTPS, BoxTempi) stacked under one left edge,
//   no live labels, FINE (EsciTar) beside ESCI, fixed exit captions;
// - a field left with a number sets its row's edited value at once, so that
//   ESCI Yes stores a time typed and not applied; ESCI Yes therefore runs
//   APPLICA's check first, and a bad entry is named and nothing is written;
// - an emptied field left alone is no change;
// - the lists count a choice as a change against the choice they had when
//   read or focused;
// - the check takes the lists first (the first bad one keeps the focus),
//   then the fields; the focused bad entry keeps its red mark.
//
// The percentage is not an ECU cell: it is derived from the emulation
// reference (RiferimentoEmulazione, read only) and a sign-magnitude
// correction byte (CorrezioneEmulazione):
//   percentage = Int(reference x 80 / 1023 + correction + 10)
//   correction = percentage - (reference x 80 / 1023 + 10)
// A percentage left as read does not move the correction. As on every
// editor, a row the technician left alone goes back with the very bytes
// read, and a row neither read nor entered is never written.

#include "editors/EditorBase.h"

#include <array>

class Collegamento;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class T_Parametri : public EditorBase {
    Q_OBJECT
public:
    explicit T_Parametri(Applicazione &app);
    // Construction, the load, and FINE last in the tab order: what the
    // registry of screens is given.
    static Schermata *Apertura(Applicazione &app);

    // The end of its write batches (212): after a confirmed FINE it ends the wizard.
    static void RegistroLink(Collegamento &c);

    bool guidata() const { return m_guidata; }
    QLineEdit *D_Parametri(int i) const { return campo(QStringLiteral("D_Parametri"), i); }
    QComboBox *TipoTps() const { return lista(QStringLiteral("TipoTps")); }
    QComboBox *TpsAutoadattante() const { return lista(QStringLiteral("TpsAutoadattante")); }
    QPushButton *Applica() const { return pulsante(QStringLiteral("Applica")); }
    QPushButton *Memorizza() const { return pulsante(QStringLiteral("Memorizza")); }
    QPushButton *Ripristina() const { return pulsante(QStringLiteral("Ripristina")); }
    QPushButton *Esci() const { return pulsante(QStringLiteral("Esci")); }
    QPushButton *EsciTar() const { return m_esciTar; }

    void EsciTar_Click();
    static QString FormatoParametri(const Applicazione &app, int indice);

    // The link runs these by name when a reply sets a list's choice.
    Q_INVOKABLE void TipoTps_Click() { ListaClick(0); }
    Q_INVOKABLE void TpsAutoadattante_Click() { ListaClick(1); }

    // The percentage shown for a reference and a correction.
    static double Percentuale(double riferimento, double correzione);

protected:
    bool Form_KeyDown(QKeyEvent *e) override;
    bool ControlloListe() override;
    bool ControlloCampi() override;
    bool ControlloScritturaUscita() override;
    void LeggoEntrate() override;
    void CampoPerso(Campo &c) override;
    void ListaPresa(QComboBox *lista) override;
    void TestiPropri() override;
    void Form_Resize() override;

private:
    friend struct LettureParametri;
    void ListaClick(int lista);
    double correzionePer(double percentuale) const;
    bool percentualeAccettata(double percentuale) const;
    // The caption of a row, as the technician reads it.
    QString nomeRiga(const char *membro) const;

    bool m_guidata = false;
    QPushButton *m_esciTar = nullptr;
    // The choice of each list when read or focused (-1 before the read).
    std::array<int, 2> m_precedente{{-1, -1}};
    // The captions of the entries the last check refused.
    QStringList m_righeErrate;
    // The ECU has taken every write of FINE: the completion is told, and
    // its OK ends the wizard.
    void FineConclusa();
    // FINE's writes are on their way: their end ends the wizard.
    bool m_terminaAllaFine = false;
};
