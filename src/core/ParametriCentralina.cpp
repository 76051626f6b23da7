/*
 * Builds the ECU parameter table from the VT_ELENCO_PARAMETRI list. The same macro list generates
 * the record members, the start-up data array and the per-member visit order, so all three follow
 * one order. Row lookups walk the members in that order and add up their element counts. The lists
 * of members and rows are built once, on first use. InizializzoParametri copies the start-up data
 * into every descriptor and then overrides the grid breakpoint limits.
 */
#include "core/ParametriCentralina.h"

namespace {

// Start-up values of one member's descriptors (see VT_ELENCO_PARAMETRI).
struct DatiMembro {
    const char *nome;
    int elementi;
    qint32 indirizzoRAM;
    qint32 indirizzoEEPROM;
    qint32 passo;
    qint16 numByte;
    double minimo;
    double massimo;
};

// Expands one initializer per member, in the macro's order; the static_asserts below tie its
// length and row total to 67 and 174.
constexpr DatiMembro datiMembri[] = {
#define VT_DATI_PARAMETRI(nome, elementi, ram, eeprom, passo, byte, minimo, massimo) \
    {#nome, elementi, ram, eeprom, passo, byte, minimo, massimo},
    VT_ELENCO_PARAMETRI(VT_DATI_PARAMETRI)
#undef VT_DATI_PARAMETRI
};
static_assert(std::size(datiMembri) == TabellaParametri::NumeroMembri);

constexpr int contaRighe()
{
    int righe = 0;
    for (const auto &m : datiMembri)
        righe += m.elementi;
    return righe;
}
static_assert(contaRighe() == TabellaParametri::NumeroRighe);

qint32 indirizzoElemento(qint32 base, qint32 passo, int i)
{
    // A base of -1 stays -1 for every element. Otherwise, for example, MappaLambdaMagro element 2
    // gives 0x015E + 4*2 = 0x0166.
    return base < 0 ? -1 : base + passo * i;
}

// Element of a record by row number, walking the members in order.
template <class T, class Elenco>
T *elementoRiga(Elenco &elenco, int riga)
{
    T *trovato = nullptr;
    if (riga < 0 || riga >= TabellaParametri::NumeroRighe)
        return nullptr;
    int inizio = 0;
    // Visits every member even after a match, and only the first match is kept. Example: row 55
    // lies in AsseGiriMappaLambda, which starts at row 53, so the result is element 2.
    elenco.perOgniMembro([&](const char *, T *primo, int elementi) {
        if (!trovato && riga < inizio + elementi)
            trovato = primo + (riga - inizio);
        inizio += elementi;
    });
    return trovato;
}

} // namespace

const std::array<MembroParametro, TabellaParametri::NumeroMembri> &TabellaParametri::membri()
{
    // Built once on first call; the initialisation of a function-local static is thread-safe.
    static const auto elenco = [] {
        std::array<MembroParametro, NumeroMembri> m{};
        int riga = 0;
        for (int k = 0; k < NumeroMembri; ++k) {
            // Running total: after 49 single members, AsseTpsMappaLambda starts at row 49.
            m[k] = {datiMembri[k].nome, datiMembri[k].elementi, riga};
            riga += datiMembri[k].elementi;
        }
        return m;
    }();
    return elenco;
}

const std::array<VoceParametro, TabellaParametri::NumeroRighe> &TabellaParametri::voci()
{
    static const auto elenco = [] {
        std::array<VoceParametro, NumeroRighe> v{};
        for (const auto &m : membri())
            for (int i = 0; i < m.elementi; ++i)
                v[m.primaRiga + i] = {m.nome, i, m.primaRiga + i};
        return v;
    }();
    return elenco;
}

int TabellaParametri::riga(QAnyStringView membro, int indice)
{
    for (const auto &m : membri()) {
        // Case-sensitive linear search, so "mappalambdamagro" matches nothing.
        if (QAnyStringView::compare(membro, QLatin1StringView(m.nome)) == 0)
            return (indice >= 0 && indice < m.elementi) ? m.primaRiga + indice : -1;
    }
    return -1;
}

const DescrParametro *TabellaParametri::trova(QAnyStringView membro, int indice) const
{
    // Row -1 makes elementoRiga return nullptr.
    return descr(riga(membro, indice));
}

DescrParametro *TabellaParametri::trova(QAnyStringView membro, int indice)
{
    return descr(riga(membro, indice));
}

const ValoreParametro *TabellaParametri::trovaValore(QAnyStringView membro, int indice) const
{
    return valore(riga(membro, indice));
}

ValoreParametro *TabellaParametri::trovaValore(QAnyStringView membro, int indice)
{
    return valore(riga(membro, indice));
}

const DescrParametro *TabellaParametri::descr(int riga) const
{
    return elementoRiga<const DescrParametro>(DescrParametri, riga);
}

DescrParametro *TabellaParametri::descr(int riga)
{
    return elementoRiga<DescrParametro>(DescrParametri, riga);
}

const ValoreParametro *TabellaParametri::valore(int riga) const
{
    return elementoRiga<const ValoreParametro>(ValoriParametri, riga);
}

ValoreParametro *TabellaParametri::valore(int riga)
{
    return elementoRiga<ValoreParametro>(ValoriParametri, riga);
}

void InizializzoParametri(TabellaParametri &tabella)
{
    int k = 0;
    tabella.DescrParametri.perOgniMembro([&k](const char *, DescrParametro *primo, int elementi) {
        // k follows the visit order, which is the same macro order as datiMembri.
        const DatiMembro &d = datiMembri[k++];
        for (int i = 0; i < elementi; ++i) {
            DescrParametro &p = primo[i];
            p.Minimo = d.minimo;
            p.Massimo = d.massimo;
            p.IndirizzoRAM = indirizzoElemento(d.indirizzoRAM, d.passo, i);
            p.IndirizzoEEPROM = indirizzoElemento(d.indirizzoEEPROM, d.passo, i);
            p.NumByte = d.numByte;
        }
    });

    // The engine-speed breakpoints of the full-load grid have fixed limits
    // only at their ends; the others are set from the neighbouring breakpoint.
    auto &griglia = tabella.DescrParametri.GiriGrigliaPienoCarico;
    for (std::size_t i = 0; i < griglia.size(); ++i) {
        // Only element 0 gets a fixed minimum of 400 and only element 6 a fixed maximum of 10000;
        // the others are -1, to be set at run time.
        griglia[i].Minimo = (i == 0) ? 400 : -1;
        griglia[i].Massimo = (i == griglia.size() - 1) ? 10000 : -1;
    }

    tabella.ValoriParametri.perOgniMembro([](const char *, ValoreParametro *primo, int elementi) {
        for (int i = 0; i < elementi; ++i)
            primo[i].Formato = QStringLiteral("#0");
    });
}
