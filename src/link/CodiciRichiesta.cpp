/*
 * Holds the compile-time tables behind the request codes. One table has a row per code with its
 * time-out interval, sender, frames sent and request type. Another has a row per range of ten,
 * naming the waiting screen and how refusals and time-outs are reported there, and a third lists
 * the ten editor screen names. Static assertions keep the code table strictly increasing, the
 * ranges ascending and disjoint, and every code inside some range, all of which the lookups rely
 * on. voce finds a code by binary search and intervallo by linear scan; timeOut and testoTimeOut
 * combine the two, and the name checks compare trimmed names without regard to case.
 */
#include "link/CodiciRichiesta.h"
#include "core/Tempi.h"

#include <QString>
#include <algorithm>
#include <iterator>

namespace {

using namespace IntervalloTimeOut;
using enum TipoRichiesta;

// Rows must stay in strictly increasing code order, checked below, because voce binary-searches
// them. Each code also needs a covering range in tabellaIntervalli, or the build fails. The fields
// are code, interval, setter, frames sent and request type.
constexpr VoceCodice tabellaCodici[] = {
    {Codice::CaricoMinimo, Normale, "MP_Minimo load", "12 'R'", Lettura}, // never shown
    {Codice::ApplicoMinimo, Normale, "MP_Minimo apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoMinimo, Normale, "MP_Minimo exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoNormale, Normale, "MP_Normale load", "17 'R'", Lettura}, // never shown
    {Codice::ApplicoNormale, Normale, "MP_Normale apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoNormale, Normale, "MP_Normale exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoPienoCarico, Normale, "MP_PienoCarico load", "16 'R'", Lettura}, // never shown
    {Codice::ApplicoPienoCarico, Normale, "MP_PienoCarico apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoPienoCarico, Normale, "MP_PienoCarico exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoCutOff, Normale, "MP_CutOff load", "9 'R'", Lettura}, // never shown
    {Codice::ApplicoCutOff, Normale, "MP_CutOff apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoCutOff, Normale, "MP_CutOff exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoPompata, Normale, "MP_Pompata load", "12 'R'", Lettura}, // never shown
    {Codice::ApplicoPompata, Normale, "MP_Pompata apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoPompata, Normale, "MP_Pompata exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoLavoro, Normale, "MP_Lavoro load", "29 'R'", Lettura}, // never shown
    {Codice::ApplicoLavoro, Normale, "MP_Lavoro apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoLavoro, Normale, "MP_Lavoro exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoStrumenti, Normale, "Strumenti load", "13 'R'", Lettura}, // never shown
    {Codice::Identificazione, Normale, "first live-data frame while the ECU is to be identified", // never shown
     "'V' and 4 'R'", Lettura}, // never shown
    {Codice::IdentificazioneLetture, Normale, "the identification reply", "the 4 'R' left", Lettura}, // never shown
    {Codice::ModoTaratura, ModoTaratura, "wizard set-up, end of the guided engine-speed step, " // never shown
     "exits of T_TPS and T_Lambda", "'A' 2 (acknowledged by live data status 255)", Comando}, // never shown
    {Codice::AvvioGiri, Normale, "T_Giri load", "'A' 0", Comando}, // never shown
    {Codice::UscitaGiri, Normale, "T_Giri next and exit", "'A' 1", Comando}, // never shown
    {Codice::ScritturaGiri, Normale, "T_Giri confirm", "7 'W'", Scrittura}, // never shown
    {Codice::LetturaFattoreGiri, Normale, "acknowledgement of 131", "'R' of FattoreGiri", Lettura}, // never shown
    {Codice::InizioProgrammazione, Trasferimento, "ProgSW programme", "'I'", Comando}, // never shown
    {Codice::BloccoSoftware, Trasferimento, "acknowledgement of 151 and 152", "64-byte 'W' per block", Scrittura}, // never shown
    {Codice::FineProgrammazione, Trasferimento, "acknowledgement of the last block", "'F'", Comando}, // never shown
    {Codice::LetturaMappa, Normale, "ReadMappe read, and each further block", "64-byte 'R' per block", Lettura}, // never shown
    {Codice::ScritturaMappa, Trasferimento, "ProgMappe programme", "64-byte 'W' per block", Scrittura}, // never shown
    {Codice::CaricoStechio, Normale, "MP_Stechio load", "3 'R'", Lettura}, // never shown
    {Codice::ApplicoStechio, Normale, "MP_Stechio apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoStechio, Normale, "MP_Stechio exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoInibizPC, Normale, "MP_InibizPC load", "2 'R'", Lettura}, // never shown
    {Codice::ApplicoInibizPC, Normale, "MP_InibizPC apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoInibizPC, Normale, "MP_InibizPC exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoRientroCO, Normale, "MP_RientroCO load", "1 'R'", Lettura}, // never shown
    {Codice::ApplicoRientroCO, Normale, "MP_RientroCO apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoRientroCO, Normale, "MP_RientroCO exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoParametri, Normale, "T_Parametri load", "6 'R'", Lettura}, // never shown
    {Codice::ApplicoParametri, Normale, "T_Parametri apply, restore, wizard end", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoParametri, Normale, "T_Parametri exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::CaricoTps, Normale, "MP_TPS load", "2 'R' (TipoSensoreTps, AutoadattamentoTps)", Lettura}, // never shown
    {Codice::ApplicoTps, Normale, "MP_TPS apply and restore", "'W' per parameter", Scrittura}, // never shown
    {Codice::EscoTps, Normale, "MP_TPS exit with writing", "'W' per parameter", Scrittura}, // never shown
    {Codice::AvvioGiriSingolo, Normale, "T_Giri_Single load", "'A' 3", Comando}, // never shown
    {Codice::LetturaFattoreGiriSingolo, Normale, "acknowledgement of 331", "'R' of FattoreGiri", Lettura}, // never shown
    {Codice::ScritturaGiriSingolo, Normale, "T_Giri_Single confirm", "7 'W'", Scrittura}, // never shown
    {Codice::UscitaGiriSingolo, UscitaTaratura, "T_Giri_Single exit", "'A' 1", Comando}, // never shown
    {Codice::AvvioTpsSingolo, Normale, "T_TPS_Single load", "'A' 4", Comando}, // never shown
    {Codice::UscitaTpsSingolo, UscitaTaratura, "T_TPS_Single exit", "'A' 1", Comando}, // never shown
    {Codice::AvvioLambdaSingolo, Normale, "T_Lambda_Single load", "'A' 5", Comando}, // never shown
    {Codice::UscitaLambdaSingolo, UscitaTaratura, "T_Lambda_Single exit", "'A' 1", Comando}, // never shown
};

using R = StileRifiuto;
using T = StileTimeOut;

// Ranges are listed in ascending order and may not touch or overlap. Gaps such as 61-100, 141-150
// and 231-330 are allowed, and a code in a gap has no range. Both null-screen entries have the
// zone flag false, which haZonaLavoro depends on to avoid comparing against a null name.
constexpr IntervalloCodici tabellaIntervalli[] = {
    // first, last, screen, refusal, time-out, time-out text, editor, zone label
    {1, 10, "MP_Minimo", R::EditorConScambio, T::EditorConScambio, nullptr, true, true},
    {11, 20, "MP_Normale", R::EditorConScambio, T::EditorConScambio, nullptr, true, true},
    {21, 30, "MP_PienoCarico", R::EditorConScambio, T::EditorConScambio, nullptr, true, true},
    {31, 40, "MP_CutOff", R::EditorConScambio, T::EditorConScambio, nullptr, true, true},
    {41, 50, "MP_Pompata", R::EditorConScambio, T::EditorConScambio, nullptr, true, false},
    {51, 60, "MP_Lavoro", R::EditorConScambio, T::EditorConScambio, nullptr, true, true},
    {101, 110, "Strumenti", R::Principale, T::SoloAbilitata, nullptr, false, false},
    {111, 120, nullptr, R::Principale, T::Principale, nullptr, false, false},
    {121, 130, nullptr, R::Principale, T::MenuEPrincipale, nullptr, false, false},
    {131, 140, "T_Giri", R::Principale, T::Segnalazione1, nullptr, false, false},
    {151, 160, "ProgSW", R::Trasferimento, T::Trasferimento, "SEGNALAZIONE_10", false, false},
    {161, 170, "ReadMappe", R::Trasferimento, T::Trasferimento, "SEGNALAZIONE_14", false, false},
    {171, 180, "ProgMappe", R::Trasferimento, T::Trasferimento, "SEGNALAZIONE_14", false, false},
    {181, 190, "MP_Stechio", R::Editor, T::Editor, nullptr, true, false},
    {191, 200, "MP_InibizPC", R::Editor, T::Editor, nullptr, true, false},
    {201, 210, "MP_RientroCO", R::Editor, T::Editor, nullptr, true, false},
    {211, 220, "T_Parametri", R::Editor, T::Editor, nullptr, true, false},
    {221, 230, "MP_TPS", R::Editor, T::Editor, nullptr, true, false},
    {331, 340, "T_Giri_Single", R::TaraturaSingola, T::TaraturaSingola, nullptr, false, false},
    {341, 350, "T_TPS_Single", R::TaraturaSingola, T::TaraturaSingola, nullptr, false, false},
    {351, 360, "T_Lambda_Single", R::TaraturaSingola, T::TaraturaSingola, nullptr, false, false},
};

// Ten names, not in code order (CutOff comes before PienoCarico here, unlike their ranges).
// eEditore only tests membership, so the order matters only to callers of editori().
constexpr const char *tabellaEditori[] = {
    "MP_Minimo", "MP_Normale", "MP_CutOff", "MP_PienoCarico", "MP_Pompata",
    "MP_Lavoro", "MP_Stechio", "MP_InibizPC", "MP_TPS", "MP_RientroCO",
};

constexpr bool codiciOrdinati()
{
    // The strict comparison also rejects duplicate codes, so voce's exact-match lookup finds at
    // most one row.
    for (std::size_t i = 1; i < std::size(tabellaCodici); ++i)
        if (tabellaCodici[i - 1].codice >= tabellaCodici[i].codice)
            return false;
    return true;
}
static_assert(codiciOrdinati(), "the code table is kept in increasing order");

constexpr bool intervalliSeparati()
{
    // Each range's ultimo must lie below the next range's primo, which makes the list both sorted
    // and disjoint. For example, ranges 131-140 followed by 140-150 would fail.
    for (std::size_t i = 1; i < std::size(tabellaIntervalli); ++i)
        if (tabellaIntervalli[i - 1].ultimo >= tabellaIntervalli[i].primo)
            return false;
    return true;
}
static_assert(intervalliSeparati(), "ranges must not overlap");

// Every code lies in a range, so that a refusal and a time-out know where to report.
constexpr bool codiciNegliIntervalli()
{
    // This runs only at compile time, so the nested scan over codes and ranges costs nothing at
    // run time. A new code outside every range, such as 61, stops the build.
    for (const VoceCodice &v : tabellaCodici) {
        bool trovato = false;
        for (const IntervalloCodici &r : tabellaIntervalli)
            trovato = trovato || (v.codice >= r.primo && v.codice <= r.ultimo);
        if (!trovato)
            return false;
    }
    return true;
}
static_assert(codiciNegliIntervalli(), "every code belongs to a screen's range");

} // namespace

namespace CodiciRichiesta {

std::span<const VoceCodice> codici()
{
    // The span views the static table, so it stays valid for the whole program.
    return tabellaCodici;
}

const VoceCodice *voce(qint16 codice)
{
    // lower_bound finds the first row whose code is not below the key, and only an exact match
    // counts. For example, 134 lands on 135 and yields nullptr, as does any code above 352.
    const auto it = std::lower_bound(std::begin(tabellaCodici), std::end(tabellaCodici), codice,
                                     [](const VoceCodice &v, qint16 c) { return v.codice < c; });
    return (it != std::end(tabellaCodici) && it->codice == codice) ? it : nullptr;
}

int timeOut(qint16 codice)
{
    const VoceCodice *v = voce(codice);
    // Codes without a row, including Nessuna (-1), fall back to the normal interval. Whichever
    // interval is chosen is scaled by Tempi::ms before use.
    return Tempi::ms(v ? v->timeOut : IntervalloTimeOut::Normale);
}

const char *testoTimeOut(qint16 codice)
{
    // A range's own text wins over the request type. Every code from 151 to 180 reports
    // SEGNALAZIONE_10 or SEGNALAZIONE_14, whatever its type.
    if (const IntervalloCodici *r = intervallo(codice); r && r->testoTimeOut)
        return r->testoTimeOut;
    const VoceCodice *v = voce(codice);
    // Otherwise the type decides, and a code without a row is treated as a read. For example, 133
    // (ScritturaGiri) lies in range 131-140, which has no text, so it gives SEGNALAZIONE_5; 121
    // gives SEGNALAZIONE_61.
    switch (v ? v->tipo : TipoRichiesta::Lettura) {
    case TipoRichiesta::Scrittura: return "SEGNALAZIONE_5";
    case TipoRichiesta::Comando: return "SEGNALAZIONE_61";
    case TipoRichiesta::Lettura: break;
    }
    return "SEGNALAZIONE_2";
}

std::span<const IntervalloCodici> intervalli()
{
    return tabellaIntervalli;
}

const IntervalloCodici *intervallo(qint16 codice)
{
    // Because ranges are disjoint, the first match is the only one. Nessuna (-1) and codes in the
    // gaps return nullptr, so callers must handle a null range.
    for (const IntervalloCodici &r : tabellaIntervalli)
        if (codice >= r.primo && codice <= r.ultimo)
            return &r;
    return nullptr;
}

std::span<const char *const> editori()
{
    return tabellaEditori;
}

bool eEditore(const QString &nomeSchermata)
{
    // Names are trimmed and compared case-insensitively, so " mp_tps " counts as an editor.
    const QString n = nomeSchermata.trimmed();
    return std::any_of(std::begin(tabellaEditori), std::end(tabellaEditori),
                       [&](const char *e) { return n.compare(QLatin1String(e), Qt::CaseInsensitive) == 0; });
}

bool haZonaLavoro(const QString &nomeSchermata)
{
    const QString n = nomeSchermata.trimmed();
    // Only ranges flagged zonaLavoro are compared: those of MP_Minimo, MP_Normale, MP_PienoCarico,
    // MP_CutOff and MP_Lavoro. The flag is tested first, so the null screen names of the
    // main-window ranges are never turned into a QLatin1String.
    for (const IntervalloCodici &r : tabellaIntervalli)
        if (r.zonaLavoro && n.compare(QLatin1String(r.schermata), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace CodiciRichiesta
