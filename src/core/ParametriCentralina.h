#pragma once
// The ECU parameter table: for every ECU setting a descriptor (where it lives,
// how many bytes, which values are accepted) and a value record (read, edited,
// remembered, display format). Both records have the same 67 members, single
// parameters and fixed arrays, 174 rows when counted one by one; rows are
// numbered 0 .. 173 in member order.
//
// Code reaches a parameter by name (tabella.DescrParametri.MappaLambdaMagro[i])
// or, where it has only a name or a row number at run time, through
// TabellaParametri::trova / descr / valore and the list of rows voci().

#include <QString>
#include <QAnyStringView>
#include <QtGlobal>
#include <array>
#include <type_traits>

// One parameter's descriptor. An address of -1 means that the parameter has
// no such copy; a limit of -1 means that the limit is set at run time from a
// neighbouring parameter's value.
struct DescrParametro {
    double Minimo = 0;
    double Massimo = 0;
    qint32 IndirizzoRAM = 0;
    qint32 IndirizzoEEPROM = 0;
    qint16 NumByte = 0;   // 1 or 2, big-endian in the ECU
};

// One parameter's values; -1 in a value field means "not read".
struct ValoreParametro {
    double Letto = 0;        // as read from the ECU
    double Modificato = 0;   // shown and edited on the screen
    double Memorizzato = 0;  // remembered on the computer (remember / restore)
    QString Formato;         // display format, "#0" for every row
};

// The table's members in row order, with the values InizializzoParametri
// gives the descriptors:
//   member, elements, RAM address, EEPROM address, address step between the
//   elements of an array, bytes, minimum, maximum.
// -1 = no such address / limit set at run time. The limits of
// GiriGrigliaPienoCarico are fixed only at its ends (InizializzoParametri).
#define VT_ELENCO_PARAMETRI(P) \
    P(FattoreGiri,                    1, 0x0105, 0xC122, 0, 2,   0, 65535) \
    P(GiriEntrataMinimo,              1, 0x00A0, 0xC128, 0, 2, 400,    -1) \
    P(GiriUscitaMinimo,               1, 0x00A2, 0xC12A, 0, 2,  -1,    -1) \
    P(GiriIngressoCutOff,             1, 0x0098, 0xC124, 0, 2,  -1, 10000) \
    P(GiriUscitaCutOff,               1, 0x009A, 0xC126, 0, 2,  -1,    -1) \
    P(GiriIngressoPienoCarico,        1, 0x00AC, 0xC12C, 0, 2,  -1, 10000) \
    P(GiriUscitaPienoCarico,          1, 0x00AE, 0xC12E, 0, 2, 400,    -1) \
    P(GiriPompata1,                   1, 0x0150, 0xC1F0, 0, 2,  -1,    -1) \
    P(GiriPompata2,                   1, 0x0152, 0xC1F2, 0, 2,  -1,    -1) \
    P(GiriPompata3,                   1, 0x0154, 0xC1F4, 0, 2,  -1,    -1) \
    P(GiriPompata4,                   1, 0x0156, 0xC1F6, 0, 2,  -1,    -1) \
    P(TpsEntrataMinimo,               1, 0x009C, 0xC118, 0, 2,   0,    -1) \
    P(TpsUscitaMinimo,                1, 0x009E, 0xC11A, 0, 2,  -1,    -1) \
    P(TpsIngressoPienoCarico,         1, 0x00A8, 0xC11C, 0, 2,   0,   255) \
    P(TpsUscitaPienoCarico,           1, 0x00AA, 0xC11E, 0, 2,   0,   255) \
    P(TpsIngressoCutOff,              1, 0x0094, 0xC114, 0, 2,   0,    -1) \
    P(TpsUscitaCutOff,                1, 0x0096, 0xC116, 0, 2,  -1,    -1) \
    P(LimiteTpsInferiore,             1,     -1, 0xC110, 0, 2,   0,   255) \
    P(LimiteTpsSuperiore,             1,     -1, 0xC112, 0, 2,   0,   255) \
    P(LambdaRiccoMinimo,              1, 0x00A6, 0xC136, 0, 2,  -1,   255) \
    P(LambdaMagroMinimo,              1, 0x00A4, 0xC134, 0, 2,   0,    -1) \
    P(LambdaRiccoPienoCarico,         1, 0x00B2, 0xC13E, 0, 2,  -1,   255) \
    P(LambdaMagroPienoCarico,         1, 0x00B0, 0xC13C, 0, 2,   0,    -1) \
    P(LambdaMagroNormale,             1, 0x0090, 0xC138, 0, 2,   0,    -1) \
    P(LambdaRiccoNormale,             1, 0x0092, 0xC13A, 0, 2,  -1,   255) \
    P(TipoSondaLambda,                1, 0x015B,     -1, 0, 1,   0,   255) \
    P(TipoControlloNormale,           1, 0x0111, 0xC160, 0, 1,   0,   255) \
    P(RiferimentoEmulazione,          1, 0x00B8,     -1, 0, 2,   0, 32767) \
    P(CorrezioneEmulazione,           1, 0x015C, 0xC162, 0, 1,   0,   255) \
    P(TempoDisabilitazioneControllo,  1,     -1, 0xC164, 0, 1,   0,   255) \
    P(TempoAnomaliaLambda,            1,     -1, 0xC166, 0, 2,   0, 65535) \
    P(PercentualeEmulazione,          1,     -1,     -1, 0, 2,   0,   100) \
    P(PassiControlloMinimo,           1, 0x012C, 0xC144, 0, 1,   0,    50) \
    P(PassiRaddoppioFrequenza,        1, 0x010B, 0xC146, 0, 1,   0,    50) \
    P(PassiControlloNormale,          1, 0x010A, 0xC145, 0, 1,   0,    50) \
    P(PosizioneMotorino,              1, 0x010C, 0xC10D, 0, 1,  40,   190) \
    P(ResetPienoCarico,               1, 0x0135, 0xC10F, 0, 1,  40,   190) \
    P(ModoEntrataPienoCarico,         1, 0x012F, 0xC141, 0, 1,   0,   255) \
    P(TipoPienoCarico,                1, 0x0130, 0xC142, 0, 1,   0,   255) \
    P(PosizioneMotorinoCutOff,        1, 0x012A, 0xC10E, 0, 1,   0,   100) \
    P(TipoCutOff,                     1, 0x0128, 0xC143, 0, 1,   0,   255) \
    P(CorrezionePompata1,             1, 0x014A, 0xC1FA, 0, 1, -50,    50) \
    P(CorrezionePompata2,             1, 0x014B, 0xC1FB, 0, 1, -50,    50) \
    P(CorrezionePompata3,             1, 0x014C, 0xC1FC, 0, 1, -50,    50) \
    P(CorrezionePompata4,             1, 0x014D, 0xC1FD, 0, 1, -50,    50) \
    P(CorrezionePompata5,             1, 0x014E, 0xC1FE, 0, 1, -50,    50) \
    P(FrequenzaControlloMinimo,       1, 0x012D, 0xC148, 0, 2,   0,    20) \
    P(PrimaFrequenzaControllo,        1, 0x010D, 0xC14A, 0, 2,   1,    30) \
    P(SecondaFrequenzaControllo,      1, 0x010F, 0xC14C, 0, 2,   1,    30) \
    P(AsseTpsMappaLambda,             4, 0x0112, 0xC240, 2, 2,   0,   255) \
    P(AsseGiriMappaLambda,            7, 0x011A, 0xC250, 2, 2,   0, 10000) \
    P(MappaLambdaMagro,              40, 0x015E, 0xC260, 4, 2,   0,    -1) \
    P(MappaLambdaRicco,              40, 0x0160, 0xC262, 4, 2,  -1,   255) \
    P(IncrementoTps,                  1, 0x0145, 0xC156, 0, 2,   0,   255) \
    P(TempoIncrementoTps,             1, 0x00B6, 0xC158, 0, 2,   0,  5000) \
    P(TempoInibizionePompata,         1, 0x0159, 0xC15A, 0, 1,   0,   255) \
    P(CampioniStechiometrici,         1, 0x0101, 0xC105, 0, 1,   1,   255) \
    P(CampioniMagro,                  1, 0x0102, 0xC104, 0, 1,   1,   255) \
    P(CampioniRicco,                  1, 0x0103, 0xC106, 0, 1,   1,   255) \
    P(InizioInibizionePienoCarico,    1,     -1, 0xC150, 0, 2,   0, 10000) \
    P(DuranteInibizionePienoCarico,   1,     -1, 0xC152, 0, 2,   0, 10000) \
    P(SaltaResetRientro,              1, 0x0129, 0xC140, 0, 1,   0,   255) \
    P(TipoSensoreTps,                 1, 0x0108, 0xC108, 0, 1,   0,   255) \
    P(AutoadattamentoTps,             1, 0x0109, 0xC109, 0, 1,   0,   255) \
    P(GiriGrigliaPienoCarico,         7, 0x0137, 0xC210, 2, 2,  -1,    -1) \
    P(TpsGrigliaPienoCarico,          8,     -1, 0xC200, 2, 2,   0,   255) \
    P(PassiGrigliaPienoCarico,        8,     -1, 0xC220, 2, 1,  40,   190)

namespace ParametriCentralina {
// A single parameter (one element) or a fixed array indexed from 0.
template <class T, int N>
using Membro = std::conditional_t<N == 1, T, std::array<T, N>>;

template <class T> T *primo(T &x) { return &x; }
template <class T> const T *primo(const T &x) { return &x; }
template <class T, std::size_t N> T *primo(std::array<T, N> &a) { return a.data(); }
template <class T, std::size_t N> const T *primo(const std::array<T, N> &a) { return a.data(); }
}

// The 67 members, each a T or a std::array of T; T is DescrParametro for the
// descriptors and ValoreParametro for the values.
template <class T>
struct ElencoParametri {
#define VT_MEMBRO_PARAMETRI(nome, elementi, ...) ParametriCentralina::Membro<T, elementi> nome{};
    VT_ELENCO_PARAMETRI(VT_MEMBRO_PARAMETRI)
#undef VT_MEMBRO_PARAMETRI

    // Calls f(const char *membro, T *primoElemento, int elementi) for every
    // member in row order.
    template <class F> void perOgniMembro(F &&f) { visita(*this, f); }
    template <class F> void perOgniMembro(F &&f) const { visita(*this, f); }

private:
    template <class Self, class F> static void visita(Self &self, F &f)
    {
#define VT_VISITA_PARAMETRI(nome, elementi, ...) f(#nome, ParametriCentralina::primo(self.nome), elementi);
        VT_ELENCO_PARAMETRI(VT_VISITA_PARAMETRI)
#undef VT_VISITA_PARAMETRI
    }
};

using ElencoDescrParametri = ElencoParametri<DescrParametro>;
using ElencoValoriParametri = ElencoParametri<ValoreParametro>;

// One row of the table: its member, its index in the member (0 for a single
// parameter) and its row number.
struct VoceParametro {
    const char *membro;
    int indice;
    int riga;
};

// One member of the table: name, number of elements, row of its element 0.
struct MembroParametro {
    const char *nome;
    int elementi;
    int primaRiga;
};

struct TabellaParametri {
    static constexpr int NumeroMembri = 67;
    static constexpr int NumeroRighe = 174;

    ElencoDescrParametri DescrParametri;
    ElencoValoriParametri ValoriParametri;

    // The members in order, and every row in order with its member and index.
    static const std::array<MembroParametro, NumeroMembri> &membri();
    static const std::array<VoceParametro, NumeroRighe> &voci();

    // Row number of a member's element; -1 when there is no such member or
    // the index is out of its range.
    static int riga(QAnyStringView membro, int indice = 0);

    // Descriptor and value of a member's element; nullptr when there is none.
    const DescrParametro *trova(QAnyStringView membro, int indice = 0) const;
    DescrParametro *trova(QAnyStringView membro, int indice = 0);
    const ValoreParametro *trovaValore(QAnyStringView membro, int indice = 0) const;
    ValoreParametro *trovaValore(QAnyStringView membro, int indice = 0);

    // Descriptor and value of a row 0 .. 173; nullptr out of range.
    const DescrParametro *descr(int riga) const;
    DescrParametro *descr(int riga);
    const ValoreParametro *valore(int riga) const;
    ValoreParametro *valore(int riga);
};

// Fills every field of every descriptor and the format of every value; the
// value fields Letto, Modificato and Memorizzato are left as they are.
void InizializzoParametri(TabellaParametri &tabella);
