/*
 * Turns an editor's write rows into the 'W' frames sent to the ECU. CodificoScrittura maps each
 * value to what the ECU holds, and DatiScrittura packs a row's elements back to back, reusing the
 * bytes read for unchanged ones. CodaScrittura walks the rows in order and emits the RAM frame,
 * then the EEPROM frame, through FrameRiga. When given a FrameScritti list, FrameRiga records the
 * bytes each frame puts in each memory, split per element by SegnoPerElemento. RigaCambiata uses
 * the same comparison as the byte reuse.
 */
#include "editors/ScritturaEditore.h"
#include "link/Conversioni.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "platform/Vb.h"

#include <QLatin1String>
#include <algorithm>

RigaScrittura::RigaScrittura(const char *membro, int indice) : membro(membro), indice(indice) {}

RigaScrittura &RigaScrittura::tabella(std::vector<std::pair<double, double>> coppie, double altro)
{
    codifica = Codifica::Tabella;
    mappa = std::move(coppie);
    altrimenti = altro;
    return *this;
}

namespace {

// Held within 0..1023 so that a screen value past 255 cannot give a value above the ECU's range.
double scala1023(double v)
{
    return std::clamp(Converto255In1023(v), 0.0, 1023.0);
}

} // namespace

double CodificoScrittura(const RigaScrittura &riga, double v, const TabellaParametri &parametri)
{
    switch (riga.codifica) {
    case Codifica::Grezzo:
        return v;
    case Codifica::ScalaTps:
        return scala1023(v);
    case Codifica::ScalaLambda:
        // The scale follows the probe type as read, not as edited: with TipoSondaLambda read as 0
        // the value is scaled, otherwise it passes as is.
        return parametri.ValoriParametri.TipoSondaLambda.Letto == 0 ? scala1023(v) : v;
    case Codifica::Periodo:
        // The read decodes a period of 0 as -1: writing that value back
        // must give the ECU the 0 it held, not the period of -1.
        return v == -1 ? 0 : ConvertoPeriodo(v);
    case Codifica::Segno: {
        // A negative value sets the top bit over its magnitude, capped at 127: -5 gives 0x85, and
        // -200 gives 0xFF.
        if (v >= 0)
            return v;
        return 0x80 + std::min(127.0, -v);
    }
    case Codifica::Fattore:
        return v * riga.fattore;
    case Codifica::Tabella:
        // Items are compared exactly, and the first matching pair wins; an item in no pair writes
        // altrimenti.
        for (const auto &[voce, byte] : riga.mappa)
            if (v == voce)
                return byte;
        return riga.altrimenti;
    }
    return v;
}

QString ChiaveElemento(const char *membro, int indice)
{
    // The key shared by the read, written and uncertain byte tables: element 0 of
    // GiriEntrataMinimo becomes "GiriEntrataMinimo(0)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(membro)).arg(indice);
}

bool ValoreInvariato(const RigaScrittura &riga, double valore, double letto, const QString &formato)
{
    if (riga.confronto == Confronto::ComeMostrato)
        return Vb::format(valore, formato) == Vb::format(letto, formato);
    return valore == letto;
}

QByteArray DatiScrittura(const RigaScrittura &riga, const TabellaParametri &parametri, bool valoriLetti,
                         const BytesLetti *letti)
{
    QByteArray dati;
    for (int e = 0; e < riga.elementi; ++e) {
        const DescrParametro *d = parametri.trova(QLatin1String(riga.membro), riga.indice + e);
        const ValoreParametro *v = parametri.trovaValore(QLatin1String(riga.membro), riga.indice + e);
        // One missing element voids the whole row, and CodaScrittura skips a row whose data come
        // back empty.
        if (!d || !v)
            return {};
        const double x = valoriLetti ? v->Letto : v->Modificato;
        // The test always compares against Letto, so with valoriLetti every kept element goes back
        // as the very bytes read.
        if (letti && ValoreInvariato(riga, x, v->Letto, v->Formato)) {
            const QByteArray grezzo = letti->value(ChiaveElemento(riga.membro, riga.indice + e));
            // Kept bytes whose length is not NumByte are not reused; the element is encoded
            // afresh.
            if (grezzo.size() == d->NumByte) {
                dati += grezzo;
                continue;
            }
        }
        dati += ConvertoNumeroInBytes(CodificoScrittura(riga, x, parametri), d->NumByte);
    }
    return dati;
}

qint32 IndirizzoInRam(const RigaScrittura &riga, const DescrParametro &d)
{
    return (d.IndirizzoRAM == -1 && riga.eepromInRam) ? d.IndirizzoEEPROM : d.IndirizzoRAM;
}

QByteArray MessaggioScrittura(qint32 indirizzo, const QByteArray &dati)
{
    // The payload is the command byte, the encoded address, one length byte and the data;
    // CreoMessaggio wraps it into the frame.
    QByteArray payload(1, Comando::RichiestaScrittura);
    payload += CreoIndirizzo(indirizzo);
    payload += char(dati.size());
    payload += dati;
    return CreoMessaggio(payload);
}

void SegnoPerElemento(const RigaScrittura &r, const TabellaParametri &parametri, const QByteArray &dati,
                      BytesLetti &dove)
{
    int inizio = 0;
    for (int e = 0; e < r.elementi; ++e) {
        // Slices are taken in turn from the front: two 2-byte elements get dati[0..1] and
        // dati[2..3].
        const int n = parametri.trova(QLatin1String(r.membro), r.indice + e)->NumByte;
        dove.insert(ChiaveElemento(r.membro, r.indice + e), dati.mid(inizio, n));
        inizio += n;
    }
}

QByteArray CodaScrittura(const std::vector<RigaScrittura> &righe, const TabellaParametri &parametri,
                         bool valoriLetti, bool ram, bool eeprom, const ElementoLetto &letto,
                         const BytesLetti *letti, FrameScritti *scritti)
{
    QByteArray coda;
    for (const RigaScrittura &r : righe) {
        if (!r.siScrive())
            continue;
        const DescrParametro *d = parametri.trova(QLatin1String(r.membro), r.indice);
        if (!d)
            continue;
        bool tuttiLetti = true;
        // An empty letto lets every element through; one element it refuses drops the whole row.
        for (int e = 0; e < r.elementi && letto; ++e)
            tuttiLetti = tuttiLetti && letto(r.membro, r.indice + e);
        if (!tuttiLetti)
            continue;
        const QByteArray dati = DatiScrittura(r, parametri, valoriLetti, letti);
        if (dati.isEmpty())
            continue;
        // When the RAM pass lands on the EEPROM address, its frame records its bytes for both
        // memories.
        const qint32 inRam = IndirizzoInRam(r, *d);
        if (ram && inRam != -1)
            coda += FrameRiga(r, parametri, inRam, dati, true, inRam == d->IndirizzoEEPROM, scritti);
        if (eeprom && d->IndirizzoEEPROM != -1)
            coda += FrameRiga(r, parametri, d->IndirizzoEEPROM, dati, false, true, scritti);
    }
    return coda;
}

QByteArray FrameRiga(const RigaScrittura &r, const TabellaParametri &parametri, qint32 indirizzo,
                     const QByteArray &dati, bool inRam, bool inEeprom, FrameScritti *scritti)
{
    const QByteArray frame = MessaggioScrittura(indirizzo, dati);
    if (!scritti)
        return frame;
    FrameScritto f{frame, {}};
    if (inRam)
        SegnoPerElemento(r, parametri, dati, f.bytes.ram);
    if (inEeprom)
        SegnoPerElemento(r, parametri, dati, f.bytes.eeprom);
    scritti->push_back(std::move(f));
    return frame;
}

bool RigaCambiata(const RigaScrittura &riga, const TabellaParametri &parametri)
{
    // Elements with no value are skipped, and the first element that differs makes the whole block
    // count as changed.
    if (!riga.siConfronta())
        return false;
    for (int e = 0; e < riga.elementi; ++e) {
        const ValoreParametro *v = parametri.trovaValore(QLatin1String(riga.membro), riga.indice + e);
        if (!v)
            continue;
        // Compared as shown: a value read as 19.93 shows as 20 and is
        // applied as 20, which is no change (whole parts would differ).
        if (!ValoreInvariato(riga, v->Modificato, v->Letto, v->Formato))
            return true;
    }
    return false;
}
