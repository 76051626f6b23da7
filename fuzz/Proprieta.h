#pragma once
// The property checks behind the fuzz targets. Each target lives in one file
// of fuzz/bersagli/ and registers itself with VT_BERSAGLIO(name, prepare, try):
// `prepare` runs once (may be null), `try` gets one input and checks, with
// VT_VERIFICA, the properties that must hold for every input. The same files
// are built twice: with libFuzzer (one executable per target, a failed check
// aborts) and into the ordinary test suite, which feeds every file kept in
// fuzz/corpus/<name>/ to the target and turns a failed check into a test
// failure.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Proprieta {

struct Bersaglio {
    const char *nome;
    void (*prepara)();
    void (*prova)(const std::uint8_t *dati, std::size_t quanti);
};

// Every target linked into this program, in no particular order.
std::vector<Bersaglio> &bersagli();
const Bersaglio *bersaglio(const QString &nome);

// Runs every target's `prepare`, first giving the program a temporary folder
// of its own inside the system's: the folders the targets make (QTemporaryDir)
// land in it, and it goes, with all they left, when the program ends or a
// check fails.
void preparoBersagli();

struct Registrazione {
    explicit Registrazione(Bersaglio b) { bersagli().push_back(b); }
};

// What a failed check does: by default the message goes to stderr and the
// program aborts (the fuzzer keeps the input); the test suite throws instead.
using Gestore = std::function<void(const QString &messaggio)>;
void impostaGestore(Gestore g);
[[noreturn]] void fallito(const char *file, int riga, const char *condizione, const QString &dettaglio);

// Reads an input front to back; past its end every read gives zeros / nothing.
class Lettore {
public:
    Lettore(const std::uint8_t *dati, std::size_t quanti) : m_d(dati), m_n(quanti) {}
    bool fine() const { return m_pos >= m_n; }
    std::uint8_t byte() { return fine() ? 0 : m_d[m_pos++]; }
    quint16 parola() { const quint16 a = byte(); return quint16(a << 8 | byte()); }
    double reale(); // 8 bytes as a double (any bit pattern, NaN included)
    QByteArray bytes(std::size_t quanti);
    // The bytes not yet read.
    std::size_t resta() const { return m_n - std::min(m_pos, m_n); }
    QByteArray resto() { return bytes(resta()); }

private:
    const std::uint8_t *m_d;
    std::size_t m_n, m_pos = 0;
};

// Bytes as spaced hex, for messages.
QString esa(const QByteArray &b);

// A file's bytes; "<missing>" when it cannot be read.
QByteArray leggoFile(const QString &nome);

} // namespace Proprieta

#define VT_VERIFICA(condizione, dettaglio)                                                       \
    do {                                                                                         \
        if (!(condizione))                                                                       \
            ::Proprieta::fallito(__FILE__, __LINE__, #condizione, (dettaglio));                  \
    } while (false)

#define VT_BERSAGLIO(nome, prepara, prova)                                                       \
    static const ::Proprieta::Registrazione vtRegistrazione_##nome({#nome, (prepara), (prova)})
