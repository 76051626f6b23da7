// The simulated ECU's plausible settings: one value for every row of the
// parameter table, stored as the ECU keeps it, at both addresses of the row.

#include "SimulatedEcu.h"

#include "core/ParametriCentralina.h"

#include <QLatin1StringView>
#include <cmath>

namespace {

// How the program turns the stored number into the value it shows.
enum class Codifica {
    Grezzo,  // the number itself
    Scala,   // 10-bit value shown on 0..255 (throttle, and lambda with the 0-1 V probe)
    Periodo, // timer period shown as steps per second: 1000 / (x * 1.024)
    Tempo,   // timer ticks shown in ms: x * 1.024
    Segno,   // sign and magnitude in one byte
};

// Element i of a member shows primo + passo * i.
struct Seme {
    const char *membro;
    Codifica codifica;
    double primo;
    double passo = 0;
};

// Chosen inside each row's limits; rows limited by a partner respect it:
// idle entry <= idle exit <= cut-off exit <= cut-off entry (engine speed),
// full-load exit below entry, throttle thresholds below the upper throttle
// limit, every lean lambda threshold below its rich partner, breakpoints rising.
constexpr Seme semi[] = {
    {"FattoreGiri", Codifica::Grezzo, 32768},
    {"GiriEntrataMinimo", Codifica::Grezzo, 1000},
    {"GiriUscitaMinimo", Codifica::Grezzo, 1200},
    {"GiriIngressoCutOff", Codifica::Grezzo, 1800},
    {"GiriUscitaCutOff", Codifica::Grezzo, 1400},
    {"GiriIngressoPienoCarico", Codifica::Grezzo, 3000},
    {"GiriUscitaPienoCarico", Codifica::Grezzo, 2500},
    {"GiriPompata1", Codifica::Grezzo, 1500},
    {"GiriPompata2", Codifica::Grezzo, 2500},
    {"GiriPompata3", Codifica::Grezzo, 3500},
    {"GiriPompata4", Codifica::Grezzo, 4500},
    {"TpsEntrataMinimo", Codifica::Scala, 25},
    {"TpsUscitaMinimo", Codifica::Scala, 35},
    {"TpsIngressoPienoCarico", Codifica::Scala, 200},
    {"TpsUscitaPienoCarico", Codifica::Scala, 180},
    {"TpsIngressoCutOff", Codifica::Scala, 22},
    {"TpsUscitaCutOff", Codifica::Scala, 30},
    {"LimiteTpsInferiore", Codifica::Scala, 20},
    {"LimiteTpsSuperiore", Codifica::Scala, 230},
    {"LambdaRiccoMinimo", Codifica::Scala, 150},
    {"LambdaMagroMinimo", Codifica::Scala, 90},
    {"LambdaRiccoPienoCarico", Codifica::Scala, 160},
    {"LambdaMagroPienoCarico", Codifica::Scala, 100},
    {"LambdaMagroNormale", Codifica::Scala, 95},
    {"LambdaRiccoNormale", Codifica::Scala, 155},
    {"TipoSondaLambda", Codifica::Grezzo, 0},
    {"TipoControlloNormale", Codifica::Grezzo, 0},
    {"RiferimentoEmulazione", Codifica::Grezzo, 512},
    {"CorrezioneEmulazione", Codifica::Segno, 0},
    {"TempoDisabilitazioneControllo", Codifica::Grezzo, 30},
    {"TempoAnomaliaLambda", Codifica::Grezzo, 120},
    {"PassiControlloMinimo", Codifica::Grezzo, 10},
    {"PassiRaddoppioFrequenza", Codifica::Grezzo, 5},
    {"PassiControlloNormale", Codifica::Grezzo, 10},
    {"PosizioneMotorino", Codifica::Grezzo, 115},
    {"ResetPienoCarico", Codifica::Grezzo, 150},
    {"ModoEntrataPienoCarico", Codifica::Grezzo, 0},
    {"TipoPienoCarico", Codifica::Grezzo, 0},
    {"PosizioneMotorinoCutOff", Codifica::Grezzo, 50},
    {"TipoCutOff", Codifica::Grezzo, 0},
    {"CorrezionePompata1", Codifica::Segno, -5},
    {"CorrezionePompata2", Codifica::Segno, 0},
    {"CorrezionePompata3", Codifica::Segno, 5},
    {"CorrezionePompata4", Codifica::Segno, 10},
    {"CorrezionePompata5", Codifica::Segno, -10},
    {"FrequenzaControlloMinimo", Codifica::Periodo, 10},
    {"PrimaFrequenzaControllo", Codifica::Periodo, 15},
    {"SecondaFrequenzaControllo", Codifica::Periodo, 20},
    {"AsseTpsMappaLambda", Codifica::Scala, 30, 55},
    {"AsseGiriMappaLambda", Codifica::Grezzo, 1000, 1000},
    {"MappaLambdaMagro", Codifica::Scala, 80, 1},
    {"MappaLambdaRicco", Codifica::Scala, 140, 1},
    {"IncrementoTps", Codifica::Scala, 20},
    {"TempoIncrementoTps", Codifica::Tempo, 1000},
    {"TempoInibizionePompata", Codifica::Grezzo, 20},
    {"CampioniStechiometrici", Codifica::Grezzo, 10},
    {"CampioniMagro", Codifica::Grezzo, 8},
    {"CampioniRicco", Codifica::Grezzo, 8},
    {"InizioInibizionePienoCarico", Codifica::Grezzo, 100},
    {"DuranteInibizionePienoCarico", Codifica::Grezzo, 200},
    {"SaltaResetRientro", Codifica::Grezzo, 0},
    {"TipoSensoreTps", Codifica::Grezzo, 0},
    {"AutoadattamentoTps", Codifica::Grezzo, 1},
    {"GiriGrigliaPienoCarico", Codifica::Grezzo, 1000, 1000},
    {"TpsGrigliaPienoCarico", Codifica::Scala, 30, 25},
    {"PassiGrigliaPienoCarico", Codifica::Grezzo, 60, 15},
};

quint32 codifico(Codifica codifica, double valore)
{
    switch (codifica) {
    case Codifica::Scala:
        return quint32(std::lround(valore * 1023.0 / 255.0));
    case Codifica::Periodo:
        return quint32(std::lround(1000.0 / (valore * 1.024)));
    case Codifica::Tempo:
        return quint32(std::lround(valore / 1.024));
    case Codifica::Segno:
        return valore < 0 ? 0x80u | quint32(std::lround(-valore)) : quint32(std::lround(valore));
    case Codifica::Grezzo:
        break;
    }
    return quint32(std::lround(valore));
}

// The full-load grid's columns: each one block in the ECU, its values back
// to back from the first element's address, where the editor reads and
// writes it (the table's spacing of the later elements is not the layout:
// the step column's one-byte values are consecutive, not two bytes apart).
constexpr const char *blocchi[] = {"GiriGrigliaPienoCarico", "TpsGrigliaPienoCarico", "PassiGrigliaPienoCarico"};

bool inBlocco(const char *membro)
{
    for (const char *b : blocchi)
        if (QLatin1StringView(b) == QLatin1StringView(membro))
            return true;
    return false;
}

const Seme *semeDi(const char *membro)
{
    for (const Seme &s : semi)
        if (QLatin1StringView(s.membro) == QLatin1StringView(membro))
            return &s;
    return nullptr;
}

} // namespace

void SimulatedEcu::seminaValoriPlausibili()
{
    TabellaParametri tabella;
    InizializzoParametri(tabella);
    for (const VoceParametro &voce : TabellaParametri::voci()) {
        const DescrParametro *d = tabella.descr(voce.riga);
        if (!d || (d->IndirizzoRAM < 0 && d->IndirizzoEEPROM < 0))
            continue;
        double valore;
        Codifica codifica;
        if (const Seme *s = semeDi(voce.membro)) {
            valore = s->primo + s->passo * voce.indice;
            codifica = s->codifica;
        } else {
            // A row added to the table later: the middle of its fixed limits.
            // (-1 is a limit set at run time, not a value.)
            const double basso = d->Minimo == -1 ? 0 : d->Minimo;
            const double alto = d->Massimo == -1 ? basso : d->Massimo;
            valore = std::floor((basso + alto) / 2);
            codifica = valore < 0 ? Codifica::Segno : Codifica::Grezzo;
        }
        const quint32 grezzo = codifico(codifica, valore);
        const DescrParametro *primo = inBlocco(voce.membro) ? tabella.trova(QLatin1String(voce.membro)) : d;
        const qint32 scarto = inBlocco(voce.membro) ? qint32(voce.indice) * d->NumByte : 0;
        for (qint32 indirizzo : {primo->IndirizzoRAM, primo->IndirizzoEEPROM})
            if (indirizzo >= 0)
                setValue(indirizzo + scarto, d->NumByte, grezzo);
    }
}
