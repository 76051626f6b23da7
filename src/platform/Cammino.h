#pragma once
// The one way to the files below the program folder. Every file the program
// makes, replaces, adds to, renames or removes there, and every folder it
// makes or removes, is reached by this walk:
//
//  - the top folder is opened once by its name, links and all: the program
//    folder, or one of its own folders that may stand for a shared folder
//    (MAPPATURE, DATI, SOFTWARE, SOFTWARE/FILES19, each itself a link to a
//    folder elsewhere if the technician set it up so);
//  - every folder below it is opened in turn from the one above, never
//    through a link (O_NOFOLLOW | O_DIRECTORY);
//  - the last step (open, rename, remove, make a folder) is made relative to
//    the last folder opened, again never through a link, and only a plain
//    file is taken: a file is opened without blocking (O_NONBLOCK), so that a
//    pipe, device or socket at its name is refused and not waited on.
//
// A link found at any moment, also one put in place of a folder after the
// caller looked at it, is refused, and the refusal names the entry. Nothing
// is checked by name first and done by name afterwards.
//
// A path outside the program folder (an update disk, a file the technician
// chose) is taken as its folder's place, following links up to it, and only
// its last step is made as above.

#include <QByteArray>
#include <QList>
#include <QFile>
#include <QString>

#include <cerrno>
#include <QStringList>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>

namespace Cammino {

// Why a step was not made.
enum class Rifiuto {
    Nessuno,
    Collegamento, // the entry (the file or a folder on its way) is a link
    NonFile,      // something that is not a plain file (a pipe, a device, a folder...) stands at a file's name
    NonCartella,  // something that is not a folder stands at a folder's name on the way
    SolaLettura,  // the file is read-only (its owner-write bit is off, whoever runs the program)
    PiuNomi,      // the file has more than one name (a hard link): it is not added to
    Manca,        // nothing stands at the name
    Sistema,      // the system refused: `codice` says why
};

// What a step does, for the words of a refusal.
enum class Atto { Scrittura, Lettura, Cancellazione, Cartella };

struct Esito {
    Rifiuto rifiuto = Rifiuto::Nessuno;
    int codice = 0;   // the system's error number of a Sistema refusal
    QString voce;     // the entry refused, as a path
    Atto atto = Atto::Scrittura;

    bool ok() const { return rifiuto == Rifiuto::Nessuno; }
    explicit operator bool() const { return ok(); }
    // The medium had no room left (or the file grew past what it may hold).
    bool spazio() const { return rifiuto == Rifiuto::Sistema && (codice == ENOSPC || codice == EDQUOT || codice == EFBIG); }
    // The refusal in words that name the entry; empty when there is none.
    QString testo() const;
};

// The program folder, and the folders below it that may themselves be links
// (taken as tops of their own). Set when the program folder is known.
void ImpostoRadice(const QString &cartellaProgramma);
QString Radice();
// The folders below the program folder that may be links of the technician's.
const QStringList &CimeCollegabili();

// A folder reached by the walk, held open (its descriptor) until destroyed.
class Cartella {
public:
    Cartella() = default;
    ~Cartella();
    Cartella(Cartella &&altra) noexcept;
    Cartella &operator=(Cartella &&altra) noexcept;
    Cartella(const Cartella &) = delete;
    Cartella &operator=(const Cartella &) = delete;

    bool valida() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The folder's path as the walk was given it.
    const QString &percorso() const { return m_percorso; }
    // <percorso>/<nome>.
    QString voce(const QString &nome) const;
    // Another hold of this very folder (it is not reached again by its
    // path): for a step that keeps a folder of its own. A folder the act's
    // Sessione keeps open is shared, any other gets a descriptor of its own.
    Cartella copia() const;

    // The folder `nome` of this one (made when missing and `creo`), never through a link.
    Cartella sotto(const QString &nome, Esito *esito, bool creo = false) const;
    // The status of the entry `nome`, not followed when a link; false when
    // none or when it cannot be looked at (errno tells which: see guardo).
    bool stato(const QString &nome, struct stat *st) const;
    // The same, telling "nothing there" (Manca) from "could not look"
    // (Sistema, with the system's reason: permission, I/O, no descriptor
    // left...). Nothing there is said only when a second look agrees: what
    // a start takes for nothing there it may remove or forget for good.
    Esito guardo(const QString &nome, struct stat *st) const;
    // Opens the plain file `nome` with `flag` (O_NOFOLLOW, O_NONBLOCK and
    // O_CLOEXEC are added; O_NONBLOCK stays, as it changes nothing for a
    // plain file): its descriptor, or -1 with the refusal in *esito. A file
    // opened for writing must have its owner-write bit on; `unNome` refuses a
    // file with more than one name. The status of the file opened (an
    // existing one) in *aperto when given.
    int apro(const QString &nome, int flag, Esito *esito, mode_t modo = 0666, bool unNome = false,
             struct stat *aperto = nullptr) const;
    // Removes the entry `nome` when it is a plain file (and, unless
    // `ancheSolaLettura`, not read-only) or, when `ancheCollegamento`, a link
    // (the link itself); nothing there is fine.
    Esito tolgo(const QString &nome, bool ancheSolaLettura = false, bool ancheCollegamento = false) const;
    // Renames the entry `da` of this folder to `a` in `dove` (replacing a
    // plain file there, never a link nor a folder). A link is moved only when
    // `ancheCollegamento`; a read-only file is not replaced when `soloScrivibile`.
    Esito rinomino(const QString &da, const Cartella &dove, const QString &a, bool ancheCollegamento = false,
                   bool soloScrivibile = false) const;
    // Makes the folder `nome` (an existing folder is fine).
    Esito creo(const QString &nome) const;
    // Removes the empty folder `nome`.
    Esito tolgoCartella(const QString &nome) const;
    // Removes the folder `nome` with everything in it, reached without
    // following a link (a link inside goes itself, never what it leads to).
    // A read-only file stops it (the folder stays, with what was not yet
    // removed) unless `ancheSolaLettura`, which also clears the read-only
    // attribute of folders to empty them.
    Esito tolgoAlbero(const QString &nome, bool ancheSolaLettura) const;
    // Sets the owner-write bit of the plain file or folder `nome` (a link is
    // left alone, and so is what it leads to); with `albero`, of everything
    // inside a folder too.
    void rendoScrivibile(const QString &nome, bool albero = false) const;
    // The names of the entries (without "." and ".."); with `tipi`, each
    // one's type as the listing tells it (DT_DIR, DT_REG, DT_LNK...; DT_UNKNOWN
    // where the file system does not say). A listing that could not be read
    // whole is said in *esito (what was read is answered).
    QStringList voci(QList<unsigned char> *tipi = nullptr, Esito *esito = nullptr) const;
    // Flushes the folder's entries to the disk.
    void sincronizzo() const;

private:
    // tolgo() of an entry whose status `visto` was just read (none: read it).
    Esito tolgoVisto(const QString &nome, const struct stat *visto, bool ancheSolaLettura,
                     bool ancheCollegamento) const;
    friend Cartella ApriDescrittore(int, const QString &);
    friend struct Tenute;
    int m_fd = -1;
    QString m_percorso;
    // The descriptor's keeper when it belongs to a Sessione's folder (then
    // this one does not close it), shared so that it outlives the act as
    // long as a hold of it does.
    std::shared_ptr<const void> m_tenuta;
};

// The folders of one act (a disk written or restored: thousands of files in
// a few folders), each reached by the walk once. While a Sessione lives on a
// thread, every walk of that thread to a folder goes on from the deepest
// folder on its way that the act already reached (the same path, cleaned)
// rather than from the top: the folders reached are kept open, and one is
// taken again only while it is where it was opened. Each kept folder is
// watched (inotify, through its own descriptor): once any of them is
// renamed, moved, removed or given other attributes (a link or another
// folder put at its name needs one of those first), none is taken again and
// the next walk starts from the top, as without a Sessione, refusing by name
// a link it meets. A top's name is watched in the folder above it too (a
// link of the technician's there may be made to lead elsewhere): anything
// made, removed or renamed at that name does the same. A top whose folder
// above cannot be watched is looked for again at its path at each use, and
// a folder that cannot be watched at its name in the folder above. What is
// not seen: a folder further up than a top's own folder renamed or moved;
// the act then goes on in the folders it reached and checked, never through
// a link. A folder the program itself removes or renames through the walk
// is forgotten at once.
// Sessions nest: an inner one is the outer one. At most 128 folders are kept
// by their paths (those used longest ago are let go first).
class Sessione {
public:
    Sessione();
    ~Sessione();
    Sessione(const Sessione &) = delete;
    Sessione &operator=(const Sessione &) = delete;

private:
    bool m_mia = false;
};

// The folder `cartella` (its missing folders made when `creo`).
Cartella AproCartella(const QString &cartella, Esito *esito, bool creo = false);
// The folder a file's path lies in, and the file's own name in *nome.
Cartella AproCartellaDi(const QString &file, QString *nome, Esito *esito, bool creo = false);

// Path-level steps, each one walk.
// Opens a plain file (see Cartella::apro).
int AproFile(const QString &file, int flag, Esito *esito, mode_t modo = 0666, bool unNome = false);
// Opens a file to read it, without blocking, taken only when a plain file:
// by the walk, or, with `seguo`, by its name with links followed (see Leggo).
int AproPerLeggere(const QString &file, Esito *esito, bool seguo);
// The same, opened into `f`: false (the refusal, if the walk made one, in
// *esito) when it cannot be.
bool AproPerLeggere(QFile &f, const QString &file, Esito *esito, bool seguo);
// The bytes of a plain file (at most `massimo`, -1: all); an empty answer
// with the refusal in *esito when it cannot be read. With `seguo` the file
// is opened by its name, a link followed (a file only read, such as the
// settings or a language file, may be the technician's link), but still
// without blocking and only when what it reaches is a plain file.
QByteArray Leggo(const QString &file, Esito *esito = nullptr, qint64 massimo = -1, bool seguo = false);
// Removes a plain file (see Cartella::tolgo); nothing there is fine.
Esito Tolgo(const QString &file, bool ancheSolaLettura = false, bool ancheCollegamento = false);
// Renames within the program's folders (see Cartella::rinomino).
Esito Rinomino(const QString &da, const QString &a, bool ancheCollegamento = false);
// Gives the plain file `da` the second name `a` (a hard link; both reached
// by the walk, never through a link).
Esito Collego(const QString &da, const QString &a);
// Makes every missing folder of the path.
Esito CreoCartelle(const QString &cartella);
// Removes a folder and everything in it (see Cartella::tolgoAlbero); a link
// at its name goes itself; nothing there is fine.
Esito TolgoAlbero(const QString &cartella, bool ancheSolaLettura);
// See Cartella::rendoScrivibile.
void RendoScrivibile(const QString &percorso, bool albero = false);
// Removes an empty folder.
Esito TolgoCartella(const QString &cartella);
// What stands at the path, reached by the walk: false (with the refusal)
// when a link or something that is not a folder is on its way, nothing is
// there (Manca, only when a second look agrees) or the system refused a look
// (Sistema). The status of the entry itself (not followed) in *st.
bool Stato(const QString &percorso, struct stat *st, Esito *esito = nullptr);

// For tests: called before each step of a walk (each folder opened below the
// top, and the last step), with the entry about to be reached or changed and
// whether the step changes anything (makes, writes, renames or removes), so
// that a test can put a link in its place at that moment or stop the program
// there as if it had been killed. Null: nothing is called.
void ImpostoSpia(std::function<void(const QString &voce, bool cambia)> spia);
// A step that changes something outside the walk (an archive's record
// committed): told to the spy like the walk's own.
void Passo(const QString &voce);
// The failure point of the file calls, for tests: see platform/ChiamateFile.h.

} // namespace Cammino
