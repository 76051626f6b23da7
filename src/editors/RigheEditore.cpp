/*
 * Turns an editor's RigaEditore rows into read steps (RigaLotto) and write steps (RigaScrittura).
 * Codec applies one conversion in both directions, and Derivato computes a value that depends on
 * another. A read looks up its row by member and index range, then adds the codec, the target
 * control and any partner limit. A write covers the row's whole block of elementi.
 */
#include "editors/RigheEditore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

double Derivato::da(double valore) const
{
    // For example, valore 10, fattore 2.5 and scarto 1 give 26, rounded when intero is set, then
    // clamped. std::clamp requires minimo not to exceed massimo.
    double x = valore * fattore + scarto;
    if (intero)
        x = std::round(x);
    return std::clamp(x, minimo, massimo);
}

Codec Codec::lista(std::vector<std::pair<double, double>> byteVoce, double voceAltro, double byteAltro)
{
    Codec c = di(Lista);
    c.voci = std::move(byteVoce);
    c.voceAltrimenti = voceAltro;
    c.byteAltrimenti = byteAltro;
    return c;
}

void Codec::applico(RigaLotto &r) const
{
    switch (tipo) {
    case Grezzo: r.grezzo(); break;
    case Tps: r.scalaTps(); break;
    case Lambda: r.scalaLambda(); break;
    case Periodo: r.periodo(); break;
    case Segno: r.segno(); break;
    // Reading multiplies by fattore and writing by its reciprocal, so fattore 0.5 reads ×0.5 and
    // writes ×2.
    case Fattore: r.per(fattore); break;
    case Lista: r.tabella(voci, voceAltrimenti); break;
    }
}

void Codec::applico(RigaScrittura &r) const
{
    switch (tipo) {
    case Grezzo: r.codifica = Codifica::Grezzo; break;
    case Tps: r.tps(); break;
    case Lambda: r.lambda(); break;
    case Periodo: r.periodo(); break;
    case Segno: r.segno(); break;
    case Fattore: r.per(1.0 / fattore); break;
    case Lista: {
        std::vector<std::pair<double, double>> voceByte;
        // The (byte, voce) pairs used for reading are swapped to (voce, byte) for writing. An
        // unmatched voce writes byteAltrimenti.
        for (const auto &[byte, voce] : voci)
            voceByte.emplace_back(voce, byte);
        r.tabella(std::move(voceByte), byteAltrimenti);
        break;
    }
    }
}

RigaEditore RigaEditore::campo(const char *membro, const char *array, int indice, int etichetta)
{
    RigaEditore r;
    r.membro = membro;
    r.tipo = Campo;
    r.controllo = QLatin1String(array);
    r.indiceControllo = indice;
    // Without its own label index the row uses the control index, and the unit label takes the
    // same number.
    r.etichetta = etichetta >= 0 ? etichetta : indice;
    r.misura = r.etichetta;
    return r;
}

RigaEditore RigaEditore::lista(const char *membro, const char *nome, const char *sezione, int voci, int etichetta)
{
    RigaEditore r;
    r.membro = membro;
    r.tipo = Lista;
    r.controllo = QLatin1String(nome);
    r.sezione = QLatin1String(sezione);
    r.voci = voci;
    r.etichetta = etichetta;
    // -1 means no unit label, which nascondoRiga skips.
    r.misura = -1;
    return r;
}

RigaEditore RigaEditore::senzaControllo(const char *membro, int indice)
{
    RigaEditore r;
    r.membro = membro;
    r.indice = indice;
    return r;
}

const RigaEditore *RigheEditore::trova(const char *membro, int indice) const
{
    for (const RigaEditore &r : m_righe)
        if (std::strcmp(r.membro, membro) == 0 && indice >= r.indice && indice < r.indice + r.elementi)
            return &r;
    return nullptr;
}

RigaEditore *RigheEditore::trova(const char *membro, int indice)
{
    // Delegates to the const lookup, so both overloads find the same row.
    return const_cast<RigaEditore *>(std::as_const(*this).trova(membro, indice));
}

RigaLotto RigheEditore::lettura(int risposta, const char *membro, int indice) const
{
    RigaLotto l(risposta, membro, indice);
    const RigaEditore *r = trova(membro, indice);
    if (!r)
        return l;
    r->codice.applico(l);
    if (r->tipo == RigaEditore::Campo)
        l.testo(r->controllo, r->indiceControllo);
    else if (r->tipo == RigaEditore::Lista)
        l.scelta(r->controllo);
    // The value read becomes the partner's maximum or minimum.
    if (r->partner) {
        if (r->partnerMassimo)
            l.massimo(El(r->partner));
        else
            l.minimo(El(r->partner));
    }
    return l;
}

RigaScrittura RigaEditore::scrittura() const
{
    RigaScrittura w(membro, indice);
    w.blocco(elementi);
    codice.applico(w);
    w.eepromInRam = eepromInRam;
    w.confronto = confronto;
    return w;
}

std::vector<RigaScrittura> RigheEditore::scritture() const
{
    std::vector<RigaScrittura> w;
    for (const RigaEditore &r : m_righe)
        w.push_back(r.scrittura());
    return w;
}
