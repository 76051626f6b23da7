#pragma once
// The recording file (".ACQ"): Windows-1252 text, CR LF line ends, two header
// lines (channel names, then units) written only when the file is created,
// then one line per sample of twelve 8-character fields separated by ";".
// The file is only ever appended to.

#include <QByteArray>
#include <QString>
#include <array>

struct Campione;
struct Canale;
class ScritturaInCoda;

namespace FileAcquisizione {

// The channels of the twelve fields, in file order (the sample number first,
// the ECU status last).
inline constexpr std::array<int, 12> OrdineCanali{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1};

// A number as "#0", right-aligned in 8 characters; a longer text keeps its last 8.
QByteArray Campo(double valore);
// The two header lines (names, units), each ended by CR LF.
QByteArray Intestazione(const std::array<Canale, 16> &canali);
// One sample line ended by CR LF.
QByteArray Riga(const Campione &campione);

// Appends the lines to the file, in one write. When the file does not exist it
// is created and the header goes in front; when its last line was cut short
// (a full disk, a copied fragment), that line is ended first, so the new
// samples start on a line of their own. A write that fails or is cut short is
// taken back (a file created here is removed, an existing one is brought back
// to its former length), so no half line stays in it. Only a plain file whose
// owner may write it (its owner-write bit, also for root) is written: never
// through a link (one that leads nowhere is not followed to make a file
// either). False on failure, with the reason, naming the file, in *errore.
bool Accodo(const QString &percorso, const QByteArray &righe, const QByteArray &intestazione,
            QString *errore = nullptr);
// The same into a file kept open across the batches of one recording
// (ScritturaInCoda::tengo); the refusal, if any, in f.errore().
bool Accodo(ScritturaInCoda &f, const QByteArray &righe, const QByteArray &intestazione, QString *errore = nullptr);

} // namespace FileAcquisizione
