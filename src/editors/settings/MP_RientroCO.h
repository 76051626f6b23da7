#pragma once
// The cut-off re-entry editor: whether the ECU skips its reset when the
// engine comes back from overrun cut-off, chosen in a list of two items
// (TipoRIENTRO: item 0 is the byte 0x00, item 1 any other byte, written as
// 0xFF when chosen; the item read goes back as the byte read). Codes 201
// load, 202 apply and restore, 203 exit write; a failure only shows its text
// (every time-out the read time-out's), ESCI stays the way out.
//
// Its differences from the editor base: no key preview (the function keys
// act only while no control holds the focus); the row's caption is a fixed
// text, not taken from the language file; after a load broken off, the item
// chosen by the technician may be applied (the value read is never made up).

#include "editors/EditorBase.h"

// The row, in write order (MP_RientroCO.cpp).
RigheEditore RigheRientroCO();
// The read batch of the load (1 read, code 201; LettureRientroCO.cpp).
TabellaLotto TabellaRientroCO();

class MP_RientroCO : public EditorBase {
    Q_OBJECT
public:
    explicit MP_RientroCO(Applicazione &app);

    // The choice of the option (by the user, the read reply, RIPRISTINA).
    Q_INVOKABLE void TipoRIENTRO_Click() { RegolaScelta(QStringLiteral("TipoRIENTRO")); }
};
