#pragma once
// A software update disk: a folder holding "SOFTRIPR.MDB" (table SOFTWARE, as
// in the software archive) and a folder "FILES19" with the software's ".S19"
// files. The disk is assembled in the folder TEMP of the program folder and
// copied into the chosen folder; a restore copies the disk into TEMP and
// merges it into the archive from there.
//
// Nothing is removed before its replacement is in place: a new disk is
// copied beside the old one under scratch names and swapped in by renaming;
// the restored ".S19" files are copied beside the archive's ones and renamed
// over them once all their records have been committed.

#include "platform/Cammino.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class FileSoftwareIn;

inline constexpr const char *kDbDiscoSW = "SOFTRIPR.MDB";


// Writes the image of the disk of one software into `temp` (which should be
// empty): SOFTRIPR.MDB with the software's record (version and note copied
// from the archive, Null when it has no record) and FILES19 with a copy of
// its archive file, when there is one. False when a database cannot be
// opened or written, or the file cannot be copied.
bool PreparoImmagineDisco(const QString &cartellaProgramma, const QString &temp, const QString &nome);

// Puts the image's SOFTRIPR.MDB and FILES19 into the folder `destinazione`
// (made when missing) in place of the old ones; every other entry of the
// folder stays. False when the folder or an old entry is read-only or the
// copy fails: the folder then holds its old disk as it was.
bool CopioImmagineDisco(const QString &immagine, const QString &destinazione);

// Copies what a restore reads of the disk in `sorgente` (its SOFTRIPR.MDB and
// the software files of its FILES19, whatever their letter case) into `temp`,
// emptied first; the copies are writable. Nothing is read through a link: a
// link in FILES19 is left out (its software then shows as not on the disk).
// False when something could not be copied (the step refused, when one was,
// in *motivo), or the disk is one DiscoSWCollegato refuses.
bool CopioDiscoInTemp(const QString &sorgente, const QString &temp, Cammino::Esito *motivo = nullptr);

// What the restore screen lists of a software disk: the software of its
// FILES19 (as SoftwareInCartella lists them) whose files the restore finds
// again; the entries of FILES19 named "*.S19" that are links (to a file, to a
// folder, or leading nowhere: never followed); and every other entry that
// looks like a software file, the disk's database or its FILES19 but is not
// used: one that is not a plain file (a folder, a pipe), a name that cannot
// be read back, a hidden one or one without a name, a second one of the same
// name (in another letter case, or with blanks around it).
struct ContenutoDiscoSW {
    QStringList software;
    QStringList collegati;
    QStringList nonUsati;
};
ContenutoDiscoSW LeggoDiscoSW(const QString &disco);
// The disk's FILES19 folder as the restore uses it (VociDisco); empty when
// there is none.
QString Files19Disco(const QString &disco);

// What CopioDiscoInTemp reads of the disk can be read: when the copy failed
// all the same, it was TEMP that could not be written.
bool DiscoSWLeggibile(const QString &disco);

// The disk's SOFTRIPR.MDB or FILES19 is a link, or its swap cut short would
// bring one in (RiparoConCollegamenti): nothing of the disk is read or moved.
bool DiscoSWCollegato(const QString &disco);
// Puts back together a software disk in `disco` whose swap was cut short.
bool RiparoDiscoSW(const QString &disco);

// Why a software named on a disk cannot enter the archive.
enum class SoftwareRifiutato {
    Nessuno,
    Nome,          // not one plain file name (separator, "..", control or foreign character)
    NomeLungo,     // longer than the archive's field NomeSW
    VersioneLunga, // version longer than the field Versione
    FuoriCartella, // its file would lie outside the archive's FILES19
    SolaLettura,   // the archive's file of that name is read-only: it is not replaced
};
// `archivio`: the look-ups of the archive's FILES19 that a restore of many
// software keeps (FileSoftwareIn).
SoftwareRifiutato ControlloSoftwareDisco(const QString &files19Archivio, const QString &nome,
                                         const QVariant &versione, FileSoftwareIn *archivio = nullptr);

// The overwrite question: the text's first "XXX" (any letter case) replaced
// by name\version (each as NomeInMessaggio shows it), the parts around it
// trimmed; the text as it is without one.
// (TestoConNome, shell/AiutiSchermate.h, names an item alone.)
QString TestoConSoftware(const QString &testo, const QString &nome, const QString &versione);

struct EsitoRipristino {
    bool aperti = false;          // the archive and the disk's copy were both opened
    bool interrotto = false;      // a question was left unanswered: nothing was restored
    QStringList ripristinati;     // file and record in the archive
    QStringList nonRipristinati;  // refused, or a file or record that could not be written
    QStringList motivi;           // why some were not restored, each naming its entry (a lock once)
};

// Merges the software `nomi` of the disk copied into `temp` into the archive
// of the program folder: a software whose file is not on the disk is not
// restored, a refused one is told to `rifiutato`; one that the archive lacks
// is added, one that it has is replaced only when `sostituisco`(name,
// version) answers true; one whose file in the archive is read-only is told
// to `rifiutato` (SolaLettura) and keeps file and record. Every question is
// asked first: when `sostituisco` gives no answer (its box closed unanswered,
// the program told to end), or `proseguo` (when given) answers false after a
// refusal was told or once every question is answered, nothing is restored. A software whose file or
// record cannot be written keeps its old ones and does not stop the others.
// A restore cut short earlier is finished first (AllineoArchivioSoftware);
// while it cannot be, nothing is merged and the reason is in `motivi`.
//
// The chosen software then go in as one act, under the lock beside the
// hidden note FILES19/.RIPRISTINO: every new file written whole beside the
// archive's ones as .<name>.S19.NUOVO, the note (each software, its file, the
// record it had and the one it gets), all of them flushed together; every
// record in one transaction, whose commit is the point of no return; the new
// files renamed into place and flushed; the note removed. A start after a
// kill finishes the act or undoes it, as a whole.
EsitoRipristino RipristinoDisco(const QString &cartellaProgramma, const QString &temp, const QStringList &nomi,
                                const std::function<std::optional<bool>(const QString &, const QString &)> &sostituisco,
                                const std::function<void(const QString &, SoftwareRifiutato)> &rifiutato,
                                const std::function<bool()> &proseguo = {});

// For tests: called before each step of RipristinoDisco and
// AllineoArchivioSoftware that changes the archive's software, so that a test
// can stop there as if the program had been killed (null: nothing is called).
void ImpostoSpiaRipristino(std::function<void()> spia);
