#pragma once
// The normal-zone editor: the motor-step parameters of the lambda control,
// the type of control (TipoNOR: the lambda threshold map, or one fixed pair
// of lean and rich thresholds), the fixed pair and the map MappaLambda with
// its throttle and engine-speed axes. Codes 11 load, 12 apply, 13 exit write.
//
// Its differences from the editor base: the list lays the screen out (map,
// or the two threshold rows); hidden, the threshold rows and the map keep at
// APPLICA the values last applied (or read); the map and its axes are
// written with map control (APPLICA: while the list shows the map; ESCI Yes:
// while the type last applied is the map, whatever the list shows), and by
// ESCI No (as read) while the list shows the map or once the ECU took a
// changed map into RAM during the visit; the change test compares the map or
// the fixed pair by the edited control type, the two frequencies by whole
// parts; a failed check says "SEGNALAZIONE_59". A changed map left in RAM
// under the fixed pair is the base's: ESCI asks, and Yes stores the cells
// the RAM holds (as the ECU acknowledged them) otherwise than the EEPROM.

#include "editors/EditorBase.h"

class MappaLambda;

// The rows, in write order (MP_Normale.cpp).
RigheEditore RigheNormale();
// The read batch of the load (17 reads, code 11; LettureNormale.cpp).
TabellaLotto TabellaNormale();

class MP_Normale : public EditorBase {
    Q_OBJECT
public:
    explicit MP_Normale(Applicazione &app);

    // Display format of DatoNormale(Indice); empty for any other index.
    QString FormatoNormale(int Indice) const { return FormatoCampo(QStringLiteral("DatoNormale"), Indice); }
    MappaLambda *Mappa() const { return m_mappa; }

    // The choice of the control type (by the user, a read reply, RIPRISTINA).
    Q_INVOKABLE void TipoNOR_Click();
    // The write batch being built carries the map and its axes.
    bool MappaInCoda() const { return m_mappaInCoda; }

protected:
    void TestiPropri() override;
    QByteArray CodaScrittura(bool valoriLetti, bool ram, bool eeprom) const override;
    void FrameAccettato(const BytesScritti &bytes) override;

private:
    // The captions' column as wide as its widest caption (at least as
    // designed); what lies right of it in the frame moves along, and the
    // frame widens to keep the map inside.
    void AdattoColonne();

    MappaLambda *m_mappa = nullptr;
    bool m_mappaInRam = false;             // the ECU took a changed map into RAM
    mutable bool m_mappaInCoda = false;    // set while a batch is built
};
