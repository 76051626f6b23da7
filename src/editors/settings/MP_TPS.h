#pragma once
// The throttle-sensor editor: the sensor type (TipoTps) and whether the ECU
// adapts itself to the sensor (TpsAutoadattante), each chosen in a list of
// two items (item 0 is the byte 0x00, item 1 any other byte, written as
// 0xFF when chosen; the item read goes back as the byte read). Codes 221
// load, 222 apply and restore, 223 exit write; a failure only shows its text
// (every time-out the read time-out's), ESCI stays the way out.
//
// Its differences from the editor base: no key preview (the function keys
// act only while no control holds the focus); the colon of the first row is
// DuePunti(5), that of the second DuePunti(0); after a load broken off, the
// items chosen by the technician may be applied.
//
// The other editors lock their throttle thresholds by the value read for
// AutoadattamentoTps. When this screen closes, that value (and the sensor
// type's) becomes what the ECU's RAM now holds: what the last frame of the
// row that the ECU acknowledged (or that got no whole answer, which counts
// as in RAM) sent, else what this load read, else what was known before it.

#include "editors/EditorBase.h"

#include <array>
#include <optional>

// The rows, in write order (MP_TPS.cpp).
RigheEditore RigheTps();
// The read batch of the load (2 reads, code 221; LettureTps.cpp).
TabellaLotto TabellaTps();

class MP_TPS : public EditorBase {
    Q_OBJECT
public:
    explicit MP_TPS(Applicazione &app);

    // The choices of the two lists (by the user, the read replies, RIPRISTINA).
    Q_INVOKABLE void TipoTps_Click() { RegolaScelta(QStringLiteral("TipoTps")); }
    Q_INVOKABLE void TpsAutoadattante_Click() { RegolaScelta(QStringLiteral("TpsAutoadattante")); }

protected:
    QByteArray CodaScrittura(bool valoriLetti, bool ram, bool eeprom) const override;
    void AzzeroValori() override;
    void FrameAccettato(const BytesScritti &bytes) override;
    void FrameIncerto(const BytesScritti &bytes) override { FrameAccettato(bytes); }

private:
    static constexpr int kRighe = 2;
    void fineScrittura(qint16 codice);
    void lascioValoriInCentralina();

    // Letto of each row before this load set it to -1.
    std::array<double, kRighe> m_primaDelCarico{-1, -1};
    // The value each row has in the ECU's RAM after its acknowledged frame
    // (or may have, after one with no whole answer).
    std::array<std::optional<double>, kRighe> m_inRam;
    // The values the batch under way sends to RAM (none: the row is not sent);
    // each counts once the ECU acknowledges its frame.
    mutable std::array<std::optional<double>, kRighe> m_inVolo;
};
