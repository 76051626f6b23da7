#pragma once
// A file replaced whole or not at all. The new content goes into a scratch
// file of the program's own in the same folder, named
//   ".<file name>.vorntellan-nuovo-<eight letters or digits>"
// (a name no person gives a file; a file name too long for that is cut at its
// end), is flushed to the disk and renamed over the
// file once complete. The writer holds a lock on its scratch file from its
// making to the rename (a lock of the open file, seen by every process). A
// program killed in the middle leaves the old file as it was and the scratch
// file beside it, unlocked; CancelloScrittureInterrotte removes such
// leftovers, and nothing else.
//
// The file's own name is replaced, never followed: a file that is a link is
// not written, neither through the link nor over it (the link is the
// technician's, and so is whatever it leads to). Nor is a read-only file (its
// owner-write bit off, whoever runs the program): it stays as its owner set it.
// The folder is reached by the walk (platform/Cammino) once, when the write
// begins: the scratch file is made, and renamed over the file, in that very
// folder, so that a folder on the way put in place of a link meanwhile
// changes nothing, and a link there from the start is refused by name.

#include "platform/Cammino.h"

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

class ScritturaIntera {
public:
    // Collegamento: the file (or a folder on its way) is a link; NonFile: a
    // folder or anything else that is not a plain file stands there;
    // SolaLettura: the file's owner-write bit is off; Sistema: the system
    // refused a step, codice() tells why (EFBIG, ENOSPC, EACCES...).
    using Errore = Cammino::Rifiuto;

    explicit ScritturaIntera(const QString &file);
    // The file `nome` of a folder the caller holds open: the folder is not
    // reached again by its path.
    ScritturaIntera(const Cammino::Cartella &cartella, const QString &nome);
    // A write that was not confirmed leaves no scratch file.
    ~ScritturaIntera();
    ScritturaIntera(const ScritturaIntera &) = delete;
    ScritturaIntera &operator=(const ScritturaIntera &) = delete;

    // Makes the scratch file (with the old file's permissions when there is
    // one). False when the file is a link, not a plain file or read-only, or
    // the scratch file cannot be made.
    bool apro();
    // As apro(), with the plain file `nome` of the folder `da` (a scratch
    // copy of the program's own, such as an update disk's copy in TEMP) as
    // the whole new content: the file itself is moved to the scratch name,
    // its bytes neither read nor written again. It gets the permissions
    // apro() would give the scratch file and keeps its times. False with
    // the file where it was and errore() Nessuno when it cannot be moved (it
    // lies on another file system, has other names, is read-only or not a
    // plain file): the caller then calls apro() and copies it.
    bool aproDa(const Cammino::Cartella &da, const QString &nome);
    // Adds bytes to the new content; false (the write then goes nowhere) when
    // they cannot all be written.
    bool scrivo(QByteArrayView dati);
    // The new content written so far is `attesi`, read back from the
    // scratch file: a copy checked before it takes the file's place.
    bool rileggo(QByteArrayView attesi);
    // Gives the new content the permissions and times of `st` (a copy's
    // source): they come with it into the file's place.
    bool imito(const struct stat &st);
    // Flushes the new content to the disk and puts it in the file's place.
    // False when a step failed, or when what stands at the name has become a
    // link, something not a plain file or a read-only file since apro(): the
    // old file is then as it was.
    bool confermo();
    // Flushes the new content to the disk and keeps it in its scratch file,
    // not yet in the file's place (a save that must first write down what it
    // does): confermo() then puts it there. False when the flush failed.
    bool preparo();
    // Leaves the new content (flushed by preparo()) in its scratch file,
    // closed and no longer locked, for an act that writes many files and
    // puts them in their places later by name, under a note that names the
    // scratch files and a lock that keeps the start's clean-up away: answers
    // the scratch file's name (in the file's folder), empty when there is none.
    QString lascio();
    // The permissions the new content gets (apro(), aproDa()).
    mode_t modo() const { return m_modo; }
    // The scratch file's name (in the file's folder), while it is kept.
    const QString &provvisorio() const { return m_provvisorio; }
    // Drops the new content.
    void annullo();

    Errore errore() const { return m_esito.rifiuto; }
    // The system's error number of a Sistema error.
    int codice() const { return m_esito.codice; }
    // The refusal, naming the entry refused (the file, or a link on its way).
    const Cammino::Esito &esito() const { return m_esito; }
    // Why the write failed, in words that name the file.
    QString testoErrore() const;
    // The words of an error about `file`.
    static QString Testo(Errore errore, int codice, const QString &file);

    // True when `voce` is the name of a scratch file that a write of a file
    // named `nomeFile` (in the same folder) makes.
    static bool Provvisorio(const QString &voce, const QString &nomeFile);
    // True when `voce` is the name of a scratch file that a write of some
    // file makes: "." + a name + ".vorntellan-nuovo-" + eight letters or digits.
    static bool Provvisorio(const QString &voce);
    // True when a plain file with its owner-write bit off stands at `file`
    // (not followed when it is a link): a file that is not replaced.
    static bool SolaLettura(const QString &file);

private:
    // apro() up to the scratch file: the folder and what stands at the
    // file's name; the scratch file's permissions in *modo.
    bool preparoApertura(mode_t *modo);
    bool fallisco(Errore e, int codice = 0);
    bool fallisco(const Cammino::Esito &e);
    // Flushes the new content to the disk (not the folder).
    bool scarico();

    QString m_file, m_nome, m_provvisorio;
    Cammino::Cartella m_cartella;
    bool m_cartellaData = false; // given by the caller, never reached again
    bool m_vecchio = false;      // a file stands at the name (the new content takes its permissions)
    mode_t m_modo = 0;
    int m_fd = -1;
    Cammino::Esito m_esito;
};

// The whole-file writes of one act (a disk written, a disk restored: many
// files) made durable together rather than each on its own. While a batch is
// open in a thread (batches nest; the innermost one takes that thread's
// writes), a ScritturaIntera works as always (confermo() puts the whole new
// content in place, so that a program killed at any moment leaves the old
// file or the new one), but neither its content nor its folder is flushed to
// the disk then: scarico() flushes everything written since, once for each
// file system written (so preparo() only keeps the content in its scratch
// file until then). An act calls scarico() before whatever must not reach
// the disk ahead of those files (the scratch files put in place, a record
// that names them, a swap). A batch SenzaScarico is for a scratch copy that
// nothing needs once the machine has stopped (TEMP): it never flushes. A
// batch that ends with writes not yet flushed flushes them.
class LottoScritture {
public:
    enum class Modo { Scarico, SenzaScarico };
    explicit LottoScritture(Modo modo = Modo::Scarico);
    ~LottoScritture();
    LottoScritture(const LottoScritture &) = delete;
    LottoScritture &operator=(const LottoScritture &) = delete;

    // Flushes what was written since the last flush; false when the system
    // reports that something could not reach the disk.
    bool scarico();
    // The batch that takes the writes now, or none.
    static LottoScritture *Attivo();
    // For the writers: a file was written in the open folder `cartella`.
    void annoto(int cartella);

private:
    Modo m_modo;
    LottoScritture *m_prima;
    // One open folder (and its device) of each file system written since the last flush.
    QList<QPair<dev_t, int>> m_daScaricare;
};

// The process's file-mode mask, read without changing it (umask() would,
// for a moment, for every thread).
mode_t MascheraProcesso();
// Writes all the bytes to `fd`: 0, or the system's error number.
int ScrivoTutto(int fd, QByteArrayView dati);
// The file open at `fd` holds exactly `attesi`, read back from its start; a
// read that failed leaves its error number in *errore.
bool RilettoUguale(int fd, QByteArrayView attesi, int *errore = nullptr);

// `dati` as the whole new content of `file` (ScritturaIntera); the reason of a
// failure in *errore.
bool ScrivoIntero(const QString &file, QByteArrayView dati, QString *errore = nullptr);
// The same for the file `nome` of a folder the caller holds open.
bool ScrivoIntero(const Cammino::Cartella &cartella, const QString &nome, QByteArrayView dati,
                  QString *errore = nullptr);

// Removes the scratch files that writes cut short left in `cartella` and,
// `livelli` levels down, in the folders below it whose names are not hidden:
// plain files of a scratch name (Provvisorio) that no writer holds (their
// lock is free), in this process or another; a link or folder so named is
// not touched, and no link below `cartella` is followed. `cartella` itself
// is taken as named. Answers how many went.
int CancelloScrittureInterrotte(const QString &cartella, int livelli = 0);
// The scratch files that CancelloScrittureInterrotte would look at there
// (plain files of a scratch name, held by a writer or not), as paths below
// `cartella`; nothing is removed.
QStringList ScrittureInterrotte(const QString &cartella, int livelli = 0);

// A file the program adds lines to (a log, a recording, a scratch file of
// a transfer), reached by the walk (platform/Cammino) and never through a
// link: only a plain file whose owner-write bit is on (whoever runs the
// program, root too) and that has no other name (a hard link) is written,
// and a refusal names the file.
class ScritturaInCoda {
public:
    using Errore = ScritturaIntera::Errore;

    explicit ScritturaInCoda(const QString &file);
    ~ScritturaInCoda();
    ScritturaInCoda(const ScritturaInCoda &) = delete;
    ScritturaInCoda &operator=(const ScritturaInCoda &) = delete;

    // Opens the file to add at its end; a missing one is made (mode 0666
    // less the umask) unless `creo` is false. False when a link (also one
    // that leads nowhere), something not a plain file, a read-only file or a
    // file with more than one name stands at the name, a link stands on the
    // way, or the system refuses.
    bool apro(bool creo = true);
    // The same for a file kept open across many additions (a log, a
    // recording): opened by apro() the first time, and again only when what
    // stands at its name (its folder's path, then the name in it: a folder
    // renamed or moved meanwhile is not followed) is no longer the very file
    // held open, a plain file
    // with one name whose owner may write it (it was removed, replaced,
    // given a second name or made read-only meanwhile): a refusal then names
    // it as apro() does. Each call starts a new addition for ripristino().
    bool tengo(bool creo = true);
    // Whether apro() made the file.
    bool creato() const { return m_creato; }
    // Whether the last apro() or tengo() opened the file (rather than kept it open).
    bool aperturaNuova() const { return m_nuovaApertura; }
    const QString &file() const { return m_file; }
    // The file's size when it was opened.
    qint64 dimensioneIniziale() const { return m_inizio; }
    // The last `quanti` bytes the file held when it was opened (fewer when it
    // is shorter, none when it cannot be read).
    QByteArray coda(int quanti) const;
    // Adds the bytes at the end; false when they could not all be written.
    bool scrivo(QByteArrayView dati);
    // Takes back what was added since apro(): a file apro() made goes, any
    // other gets its former length back.
    void ripristino();
    void chiudo();

    Errore errore() const { return m_esito.rifiuto; }
    QString testoErrore() const { return m_esito.testo(); }

    // Removes `file` when a plain file whose owner-write bit is on stands
    // there; nothing there is fine too. A link, anything else or a read-only
    // file stays, and the answer is false with the reason in *errore.
    static bool Tolgo(const QString &file, QString *errore = nullptr);

private:
    bool fallisco(Errore e, int codice = 0);
    bool fallisco(const Cammino::Esito &e);

    QString m_file, m_nome;
    Cammino::Cartella m_cartella;
    int m_fd = -1;
    bool m_creato = false, m_nuovaApertura = false;
    qint64 m_inizio = 0;
    // The open file (device and number), which tengo() looks for at its name.
    dev_t m_dispositivo = 0;
    ino_t m_numero = 0;
    // Its folder (device and number), which tengo() looks for at its path
    // when it lies below a top of the program's folders.
    bool m_guardoCartella = false;
    dev_t m_dispositivoCartella = 0;
    ino_t m_numeroCartella = 0;
    Cammino::Esito m_esito;
};
