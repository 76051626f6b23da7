#pragma once
// The working-zones page: the entry settings of the four working zones on one
// page, for the technician without the expert password: idle (BoxMinimo),
// normal running (BoxNormale), cut-off (BoxCutOff) and full load
// (BoxPienoCarico), two by two. Codes 51 load, 52 apply and restore, 53 exit
// write; a failed load or exit write swaps ESCI for the second exit button.
//
// Only the entries are shown; their partners (the exit speeds and throttle
// values, the lean lambda thresholds) are derived from them by fixed offsets,
// the full-load reset position from the motor position (x 1.1, within
// 40..190), and written with them: 26 rows. A partner is derived on APPLICA
// only, so the ECU gets it together with its entry, both as applied.
//
// Its differences from the editor base: the fields' LostFocus tests for a
// change before the reformat, and only for a number, and a field left
// unchanged moves no partner limit; the two lists compare with their choice
// at the last focus (or at load), and do nothing before the load has set
// them; the check skips a throttle field while no sensor is fitted and, in
// the idle frame, a locked one (in the other frames a locked one left as read
// passes, as on every editor); then TipoCO, then TipoPC; the full-load type
// list (two items, the two lambda modes 0xCC and 0xFF) shows no item for a
// third ECU type (0x00, motor steps), which goes back as read until an item
// is chosen; the row captions are bold; its own layout; the main menu comes
// back however the page is unloaded.

#include "editors/EditorBase.h"

// The rows, in write order (MP_Lavoro.cpp).
RigheEditore RigheLavoro();
// The frame of a row: 0 idle, 1 normal running, 2 cut-off, 3 full load.
int RiquadroLavoro(const RigaEditore &r);
// The read batch of the load (29 reads, code 51; LettureLavoro.cpp).
TabellaLotto TabellaLavoro();

class MP_Lavoro : public EditorBase {
    Q_OBJECT
public:
    explicit MP_Lavoro(Applicazione &app);

    // Display formats of the four field arrays; empty for any other index.
    QString FormatoMinimo(int Indice) const { return FormatoCampo(QStringLiteral("DatoMinimo"), Indice); }
    QString FormatoNormale(int Indice) const { return FormatoCampo(QStringLiteral("DatoNormale"), Indice); }
    QString FormatoCutOff(int Indice) const { return FormatoCampo(QStringLiteral("DatoCutOff"), Indice); }
    QString FormatoPienoCarico(int Indice) const { return FormatoCampo(QStringLiteral("DatoPC"), Indice); }

    // The lists' choice rules: nothing until the load has set the list;
    // then a choice other than the previous one is a change.
    Q_INVOKABLE void TipoCO_Click() { SceltaCambiata(QStringLiteral("TipoCO"), TipoCOPrecedente); }
    Q_INVOKABLE void TipoPC_Click() { SceltaCambiata(QStringLiteral("TipoPC"), TipoPCPrecedente); }

    // The lists' choice at load, then at their last focus; -1 = not yet, or
    // no item (a full-load type that no item names).
    int TipoCOPrecedente = -1;
    int TipoPCPrecedente = -1;

protected:
    void CampoPerso(Campo &c) override;
    bool ControlloListe() override;
    void ListaPresa(QComboBox *lista) override;
    void Form_Resize() override;

private:
    void SceltaCambiata(const QString &lista, int precedente);
};
