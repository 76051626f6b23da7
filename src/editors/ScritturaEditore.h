#pragma once
// The rows an editor writes back to the ECU, and the write batch built from
// them: one 'W' frame per row and memory, in the editor's write order.
//
// A row names a parameter element of the parameter table (or a block of
// consecutive elements, written as one frame at the first element's address),
// says how its value is encoded as the ECU keeps it, and carries the rules
// that the editor's value chain applies to it:
// - written only while a condition holds (for example the lambda map only
//   while the control-type list shows the map);
// - compared by the change test exactly, by whole parts, or not at all,
//   possibly only while a condition holds;
// - remembered by MEMORIZZA (and restored by RIPRISTINA), possibly only while
//   a condition holds.
// An element whose value still equals the value read (under the row's
// comparison) goes back with the very bytes read, when the editor kept them:
// the display scales and the periods do not round-trip (TPS 512 is shown as
// 128 and would go back as 514), nor do list byte maps (a byte that no item
// names, or one of several bytes an item stands for). An item other than the
// one read writes its own byte.
//
// Example (one row of each kind):
//   RigaScrittura("LambdaRiccoNormale").lambda()
//   RigaScrittura("PrimaFrequenzaControllo").periodo().comeMostrato()
//   RigaScrittura("TipoControlloNormale").per(255)
//   RigaScrittura("TipoCutOff").tabella({{1, 0x00}}, 0xFF)
//   RigaScrittura("TpsGrigliaPienoCarico").blocco(8).tps().eepromPerRam()

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

struct DescrParametro;
struct TabellaParametri;

enum class Codifica {
    Grezzo,      // v
    ScalaTps,    // Converto255In1023(v), held within 0..1023
    ScalaLambda, // as ScalaTps while TipoSondaLambda was read as 0, else v
    Periodo,     // ConvertoPeriodo(v); -1 (a period read as 0) goes back as 0
    Segno,       // sign and magnitude in one byte: -5 -> 0x85
    Fattore,     // v times a factor (list item x 255, ms / 1.024, ...)
    Tabella,     // list item -> byte by pairs (item, byte), any other item -> a default
};

// How the change test compares a row's edited value with the value read:
// exactly; as the screen shows them (each in its display format, so that a
// fraction left by a conversion does not count); not at all.
enum class Confronto { Esatto, ComeMostrato, Nessuno };

struct RigaScrittura {
    explicit RigaScrittura(const char *membro, int indice = 0);

    const char *membro;
    int indice;
    int elementi = 1;           // >1: a block of consecutive elements in one frame
    Codifica codifica = Codifica::Grezzo;
    double fattore = 1;
    std::vector<std::pair<double, double>> mappa;
    double altrimenti = 0;
    bool eepromInRam = false;   // no RAM copy: the RAM pass writes at the EEPROM address
    Confronto confronto = Confronto::Esatto;
    std::function<bool()> scritta;    // empty: always written
    std::function<bool()> confrontata;// empty: always in the change test
    std::function<bool()> memorizzata;// empty: always remembered

    RigaScrittura &blocco(int n) { elementi = n; return *this; }
    RigaScrittura &tps() { codifica = Codifica::ScalaTps; return *this; }
    RigaScrittura &lambda() { codifica = Codifica::ScalaLambda; return *this; }
    RigaScrittura &periodo() { codifica = Codifica::Periodo; return *this; }
    RigaScrittura &segno() { codifica = Codifica::Segno; return *this; }
    RigaScrittura &per(double f) { codifica = Codifica::Fattore; fattore = f; return *this; }
    RigaScrittura &tabella(std::vector<std::pair<double, double>> coppie, double altro);
    // A list's item -> byte map, by pairs (item, byte).
    RigaScrittura &eepromPerRam() { eepromInRam = true; return *this; }
    RigaScrittura &scrittaSe(std::function<bool()> c) { scritta = std::move(c); return *this; }
    RigaScrittura &comeMostrato() { confronto = Confronto::ComeMostrato; return *this; }
    RigaScrittura &fuoriConfronto() { confronto = Confronto::Nessuno; return *this; }
    RigaScrittura &confrontataSe(std::function<bool()> c) { confrontata = std::move(c); return *this; }
    RigaScrittura &memorizzataSe(std::function<bool()> c) { memorizzata = std::move(c); return *this; }

    bool siScrive() const { return !scritta || scritta(); }
    bool siConfronta() const { return confronto != Confronto::Nessuno && (!confrontata || confrontata()); }
    bool siMemorizza() const { return !memorizzata || memorizzata(); }
};

// The value as the ECU keeps it (before it becomes NumByte big-endian bytes).
double CodificoScrittura(const RigaScrittura &riga, double valore, const TabellaParametri &parametri);

// The bytes read from the ECU for each element, by ChiaveElemento.
using BytesLetti = QHash<QString, QByteArray>;
QString ChiaveElemento(const char *membro, int indice);

// The bytes written to each memory, by ChiaveElemento (a row with no RAM
// copy that the RAM pass writes at its EEPROM address counts for both).
struct BytesScritti {
    BytesLetti ram, eeprom;

    // Later bytes over earlier ones, element by element.
    void aggiungo(const BytesScritti &dopo)
    {
        ram.insert(dopo.ram);
        eeprom.insert(dopo.eeprom);
    }
};

// What frames that got no whole answer (no answer in time, a damaged one, one
// after the time-out) may have put in each memory, by element: the ECU may
// have carried each out or not. Every such frame's bytes in turn, the latest
// last, until a frame the ECU acknowledges writes the element in that memory.
// A refused frame is not one of them: the ECU did not carry it out.
struct BytesIncerti {
    QHash<QString, QList<QByteArray>> ram, eeprom;

    void aggiungo(const BytesScritti &forse)
    {
        for (auto i = forse.ram.cbegin(); i != forse.ram.cend(); ++i)
            ram[i.key()] << i.value();
        for (auto i = forse.eeprom.cbegin(); i != forse.eeprom.cend(); ++i)
            eeprom[i.key()] << i.value();
    }
    // Acknowledged bytes leave no doubt where they went.
    void tolgo(const BytesScritti &certi)
    {
        for (auto i = certi.ram.cbegin(); i != certi.ram.cend(); ++i)
            ram.remove(i.key());
        for (auto i = certi.eeprom.cbegin(); i != certi.eeprom.cend(); ++i)
            eeprom.remove(i.key());
    }
};

// One element of a row as the exit finds it: its bytes read (empty: not
// read), what RAM and EEPROM hold by the acknowledged frames (else the bytes
// read), whether an acknowledged frame of this visit wrote it to RAM, and
// what frames with no whole answer may have put there instead.
struct StatoElemento {
    QByteArray letti, ram, eeprom;
    bool scrittoInRam = false;
    QList<QByteArray> forseRam, forseEeprom;
};

// One frame of a write batch and the bytes it puts in each memory once the
// ECU acknowledges it.
struct FrameScritto {
    QByteArray frame;
    BytesScritti bytes;
};
using FrameScritti = std::vector<FrameScritto>;

// Where the RAM pass writes a row: its RAM address, or its EEPROM address
// for a row with no RAM copy written there (-1: nowhere).
qint32 IndirizzoInRam(const RigaScrittura &riga, const DescrParametro &d);

// One 'W' frame: the data bytes at that address.
QByteArray MessaggioScrittura(qint32 indirizzo, const QByteArray &dati);

// The frame of a row's data bytes at an address; `scritti` (when given) is
// told the frame with the bytes it puts in RAM and / or in EEPROM.
QByteArray FrameRiga(const RigaScrittura &riga, const TabellaParametri &parametri, qint32 indirizzo,
                     const QByteArray &dati, bool inRam, bool inEeprom, FrameScritti *scritti);

// Each element's share of a row's data bytes (its NumByte bytes in turn) into `dove`.
void SegnoPerElemento(const RigaScrittura &riga, const TabellaParametri &parametri, const QByteArray &dati,
                      BytesLetti &dove);

// Whether an element's value equals its value read under the row's comparison.
bool ValoreInvariato(const RigaScrittura &riga, double valore, double letto, const QString &formato);

// The data bytes of a row: each element's encoded value in its NumByte bytes,
// back to back (or the bytes read, for an unchanged element whose bytes were
// kept). Empty when an element does not exist.
QByteArray DatiScrittura(const RigaScrittura &riga, const TabellaParametri &parametri, bool valoriLetti,
                         const BytesLetti *letti = nullptr);

// Answers whether an element may be written (the editor: read by its load,
// or typed by the technician); a row with an element that may not is left
// out of the batch.
using ElementoLetto = std::function<bool(const char *membro, int indice)>;

// The write batch: for each row written (its condition holds, every element
// read), the 'W' frame at its RAM address when `ram`, then at its EEPROM
// address when `eeprom`, each only where the row has that address.
// valoriLetti: the values read (Letto) instead of the edited ones (Modificato).
// letti: the bytes read, for the unchanged elements. scritti: given each
// frame of the batch in turn, with the bytes it writes to each memory.
QByteArray CodaScrittura(const std::vector<RigaScrittura> &righe, const TabellaParametri &parametri,
                         bool valoriLetti, bool ram, bool eeprom, const ElementoLetto &letto = {},
                         const BytesLetti *letti = nullptr, FrameScritti *scritti = nullptr);

// Whether the edited value of a row differs from the value read (the change
// test of one row); false for a row out of the test.
bool RigaCambiata(const RigaScrittura &riga, const TabellaParametri &parametri);
