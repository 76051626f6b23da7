// Hex block files. A text accepted is the text the image writes (digits of
// either case), its bytes the digits' values; a text refused says why; the
// text any image writes is accepted and gives that image back.
//
// Input: the number of blocks (1 to 8), then the text; the same bytes, as far
// as they go, are also the memory of an image written out.

#include "../Proprieta.h"
#include "archives/ImmagineEsadecimale.h"

namespace {

using Proprieta::esa;
using namespace BlocchiEsadecimali;

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const int blocchi = 1 + in.byte() % 8;
    const QByteArray testo = in.resto();

    QString errore;
    const std::optional<ImmagineEsadecimale> letta = ImmagineEsadecimale::daTesto(testo, BaseMappa, blocchi, &errore);
    if (letta) {
        VT_VERIFICA(letta->base() == BaseMappa && letta->blocchi() == blocchi, QString());
        VT_VERIFICA(letta->testo() == testo.toUpper(), esa(letta->testo()) + " from " + esa(testo));
        VT_VERIFICA(letta->memoria() == QByteArray::fromHex(testo), esa(letta->memoria()));
    } else {
        VT_VERIFICA(!errore.isEmpty(), esa(testo));
    }

    ImmagineEsadecimale immagine(BaseMappa, blocchi);
    for (int i = 0; i < blocchi * ByteBlocco && i < testo.size(); ++i)
        immagine.impostoByte(BaseMappa + i, quint8(testo[i]));
    const QByteArray scritto = immagine.testo();
    VT_VERIFICA(scritto.size() == blocchi * LunghezzaRecord, esa(scritto));
    const std::optional<ImmagineEsadecimale> riletta = ImmagineEsadecimale::daTesto(scritto, BaseMappa, blocchi);
    VT_VERIFICA(riletta && *riletta == immagine, esa(scritto));
    // The same text is refused as a file of another length.
    VT_VERIFICA(!ImmagineEsadecimale::daTesto(scritto, BaseMappa, blocchi + 1), esa(scritto));
}

} // namespace

VT_BERSAGLIO(esadecimale, nullptr, prova);
