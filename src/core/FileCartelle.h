#pragma once
// File and folder helpers: they answer true or false instead of failing.
// Paths use "/"; wildcards * and ? in the last component match like the
// Windows directory search, and names match case-insensitively.

#include "platform/Cammino.h"

#include <QString>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <functional>
#include <sys/stat.h>

class ScritturaIntera;

// Attribute masks of EsisteFile.
enum : int {
    AttrNormale = 0,   // normal files (read-only included), not hidden, not folders
    AttrCartella = 16, // folders and normal files
};

// True when a directory search for the path (which may end in a pattern) with
// the attribute mask finds at least one entry.
bool EsisteFile(const QString &percorso, int attributi);
// Makes sure that every folder of a folder path ending in "/" exists.
bool CreoCartelle(const QString &percorso);
// Copies a folder with everything in it, merging into an existing destination
// and overwriting files of the same name.
bool CopioCartella(const QString &origine, const QString &destinazione);
// Deletes a folder with everything in it; a read-only file makes it fail.
bool CancelloCartella(const QString &percorso);
// Deletes a scratch folder with everything in it, read-only entries included;
// true when it is gone (or was never there).
bool CancelloTemp(const QString &cartella);
// Clears the read-only attribute of a file or folder; a missing path or a link is left alone.
void TolgoSolaLettura(const QString &percorso);
// The same for a folder and everything in it (links are not followed).
void RendoScrivibile(const QString &percorso);
// True when the entry and, for a folder, everything in it may be written
// (links themselves are not judged).
bool TuttoScrivibile(const QString &percorso);
// The first read-only entry (its owner-write bit off) of what TuttoScrivibile
// judges: the entry itself, else the first below it (nothing is followed);
// its path, or an empty text when there is none. A path where nothing stands
// answers itself, as TuttoScrivibile answers false for it.
QString PrimaSolaLettura(const QString &percorso);
// True when a folder (or, when it does not exist yet, its nearest existing
// parent) may be written: its owner write bit.
bool CartellaScrivibile(const QString &cartella);
// True when the real place of `percorso` is `cartella` or lies inside it
// (links resolved on both sides).
bool StaDentro(const QString &percorso, const QString &cartella);
// Renames in one step, replacing a file that stands at `a`.
bool Rinomino(const QString &da, const QString &a);
// Copies a file so that the destination is replaced only once the whole new
// content is written (a file of another name in the same folder, then renamed
// over it); the copy is never read-only. Why it failed, when a step was
// refused, in *motivo.
bool CopioFileSicuro(const QString &origine, const QString &destinazione, Cammino::Esito *motivo = nullptr);
// Copies the file `origine` (never read through a link) to the name `nome`
// of a folder the act made anew (an image in TEMP): made there at once when
// nothing stands at the name, as a whole-file write otherwise; never
// read-only, with the time of the copy.
bool CopioInNuovo(const QString &origine, const Cammino::Cartella &cartella, const QString &nome);
// The content of the file `origine` (never read through a link) written into
// `w`, opened: what puts it in place (confermo, or preparo and a note) is the
// caller's.
bool CopioContenuto(const QString &origine, ScritturaIntera &w);
// Opens `w` with the file `origine`, a scratch copy of the program's own (in
// TEMP), as its content: the file is moved into it (ScritturaIntera::aproDa)
// when it can be, and copied otherwise.
bool PrendoContenuto(const QString &origine, ScritturaIntera &w);
// The entries of a folder with one of the names given (matched without regard
// to letter case), as they are spelled there.
QStringList VociIn(const QString &cartella, const QStringList &nomi);
// The status of the entry at `percorso`, a link not followed, read in its
// folder reached by the walk; a folder the walk does not enter (a link on its
// way, which the look-ups judge entry by entry) is read by its path, as it
// is named. False when there is none or it cannot be looked at.
bool StatoVoce(const QString &percorso, struct stat *st);
// The entries of folders, each folder listed once and kept: an act that looks
// many names up in the same folders (the list of an update disk, a restore)
// lists each of them once, so that its work grows with the entries and not
// with their square. A name is looked up by a key: by default the name
// without regard to letter case (as VociIn matches names), or the key a
// caller gives (the same function for every look-up of one kind). The
// entries of a key come in the order of the folder's listing by name. A
// folder is listed as it stands when first asked about (one that cannot be
// listed has no entries); what the act itself adds afterwards is told by
// Aggiunta. The listing only names entries: whatever is done with one is
// checked on the entry itself.
class VociCartelle {
public:
    using Chiave = QString (*)(const QString &);
    // The entries of `cartella` (of every kind, hidden ones too) whose key is
    // the key of `nome`.
    QStringList Voci(const QString &cartella, const QString &nome, Chiave chiave = nullptr);
    // The entry at `percorso` was made by the act (with the folders above it
    // that it needed): each name on its way joins the listing of its folder,
    // where that folder is kept and lacks it.
    void Aggiunta(const QString &percorso);
    // The status of the entry at `percorso` (a link not followed, read as
    // StatoVoce reads it), false when there is none; a folder's is read once
    // for the act, like its listing.
    bool Stato(const QString &percorso, struct stat *st);
    // The type of the entry at `percorso` as its folder's listing told it
    // (DT_DIR, DT_REG, DT_LNK...): DT_UNKNOWN where the listing did not say,
    // the folder was not listed, or the act added the entry.
    unsigned char Tipo(const QString &percorso) const;
    // The entry at `percorso` is a plain file, as its folder's listing
    // tells (its own status where the listing does not say, or its folder
    // was not listed): a look-up's answer, not a check of the entry.
    bool File(const QString &percorso);
    // The first folder that could not be listed (nothing there aside), and why.
    const Cammino::Esito &Esito() const { return m_esito; }

private:
    struct Elenco {
        QStringList nomi;
        QSet<QString> presenti;
        QHash<QString, unsigned char> tipi; // as the listing tells them
        QHash<Chiave, QHash<QString, QList<qsizetype>>> indici;
    };
    QHash<QString, Elenco> m_cartelle;
    QHash<QString, struct stat> m_stati;
    Cammino::Esito m_esito;
};
// True when `copia` has the bytes of the file `originale`, or, for a folder,
// when every file below `copia` has the bytes of the same file below
// `originale` and no file is missing or extra: a copy that a full medium cut
// short is not taken for a copy.
bool StessoContenuto(const QString &originale, const QString &copia);
// Puts the entries named `voci` of the folder `immagine` (names matched
// without regard to letter case) in place of the entries of the same names in
// `destinazione`; every other entry of the destination stays. The new entries
// are copied into a new folder inside the destination first and checked, and
// only then swapped in by renaming, so that when the medium is read-only or
// full the old entries stay whole; a swap cut short earlier is put back
// together first (RiparoSostituzione). Makes the destination when missing.
// When a new entry could not be written (the medium full, a file refused),
// *motivo says why, naming the entry as it would stand in the destination.
bool SostituiscoVoci(const QString &immagine, const QString &destinazione, const QStringList &voci,
                     QString *motivo = nullptr);
// Puts a disk that a swap of SostituiscoVoci left half done (the program was
// stopped in the middle) back together in `destinazione`: the old entries set
// aside go back in place of the new ones that had come in, and what the swap
// left of its own (hidden folders) goes. Nothing is written when there is no
// such remnant. False when something could not be put back, and, with nothing
// changed, when RiparoConCollegamenti: a link is never moved.
bool RiparoSostituzione(const QString &destinazione, const QStringList &voci);
// A swap cut short is to be put back together in `destinazione`, but a link
// stands among what the repair would move: an entry named in `voci` of the
// destination or of the entries set aside, or their list of names.
bool RiparoConCollegamenti(const QString &destinazione, const QStringList &voci);
// True when the entry is a link, or a folder that holds one at any depth
// (nothing is followed).
bool HaCollegamenti(const QString &percorso);
// True when the file, or every file below the folder (links and entries that
// are neither files nor folders left alone), can be read to its end: after a
// copy that failed, it tells a medium that could not be read from a
// destination that could not be written.
bool LeggibileTutto(const QString &percorso);
// For tests: called before each step of SostituiscoVoci and RiparoSostituzione
// that changes the destination, so that a test can stop there as if the
// program had been killed (null: nothing is called).
void ImpostoSpiaSostituzione(std::function<void()> spia);
// Where such a spy is kept: Passo() calls it, when there is one.
class SpiaPassi {
public:
    void Imposto(std::function<void()> spia) { m_spia = std::move(spia); }
    void Passo() const
    {
        if (m_spia)
            m_spia();
    }

private:
    std::function<void()> m_spia;
};
// Copies a folder of an update disk into a new folder without following any
// link: a link (to a file or a folder, at any depth) and anything that is
// neither a file nor a folder is left out and named in `lasciate` (its path
// below `origine`); every file copied is read back. False when the origin is
// a link or not a folder, or a copy failed (the step refused, when one was,
// in *motivo).
bool CopioDalDisco(const QString &origine, const QString &destinazione, QStringList *lasciate,
                   Cammino::Esito *motivo = nullptr);
// How UniscoCartelle brings one folder into another.
struct OpzioniUnione {
    // Two entries match when this gives their names the same text.
    std::function<QString(const QString &)> chiave;
    // The free names to try for an entry whose name is taken: (name, n) for
    // n = 2, 3, ...; an empty text ends the tries.
    std::function<QString(const QString &, int)> altroNome;
    // When given: a free name (its path below `a`) that this answers true for
    // is passed over, as if an entry bore it.
    std::function<bool(const QString &)> riservato;
    // When given: called before an entry is renamed to a free name, with its
    // path below `da` and the one below `a` it will come to; false leaves the
    // entry where it is (so that a caller can first write down what the
    // rename will do).
    std::function<bool(const QString &, const QString &)> primaDiRinominare;
    // When given: each entry put under a free name, its path below `da` with
    // the one below `a` it came to.
    QList<QPair<QString, QString>> *rinominate = nullptr;
    // When given: each link left where it was (its path below `da`).
    QStringList *collegamenti = nullptr;
};
// Brings every entry of the folder `da` into the folder `a` (on the same
// volume: entries are renamed, never copied, so that a program stopped in the
// middle leaves each entry whole on one side or the other). An entry with no
// match comes in under its own name; two folders that match are merged the
// same way, level by level; a file whose match holds the same bytes goes
// (never when both names are one file); any other entry with a match comes
// in under the first free name that matches nothing there. Links never move,
// are never followed and never go: a link stays where it is, and a folder
// that holds one comes in as a new folder that takes the rest of it, level by
// level. Each folder of `a` is listed once: the work grows with the number of
// entries. An entry whose name in `a`, or whose match there, cannot be looked
// at or read stays in `da` (a name that could not be seen is neither taken
// nor passed over). `da` goes once empty. False when anything stays in `da`.
bool UniscoCartelle(const QString &da, const QString &a, const OpzioniUnione &opzioni);
// For tests: called at each step of UniscoCartelle that changes a folder
// (after an entry came in or went, and between the call of
// `primaDiRinominare` and its rename), so that a test can stop there as if
// the program had been killed (null: nothing is called).
void ImpostoSpiaUnione(std::function<void()> spia);
// The real place a path stands for (links resolved), also when its last
// folders do not exist yet.
QString PercorsoReale(const QString &percorso);
// The first entry the directory search finds, or an empty text (used by the
// language choice, which takes the file name as the listing gives it).
QString PrimoFileTrovato(const QString &percorso, int attributi);
