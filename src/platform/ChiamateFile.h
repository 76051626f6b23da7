#pragma once
// The file calls of the folder walk (platform/Cammino), of the whole-file
// writer and the appender (platform/ScritturaIntera) and of the lock file
// (platform/BloccoFile), each made through this one place, so that a test
// can make any of them fail as the system would.
//
// The failure point: a hook a test installs (ImpostoGuasto) is asked before
// each call, by the call's kind alone, and answers the system's error number
// the call fails with, or 0 for the call to be made. A call made to fail
// does nothing, sets errno and answers as the system does on failure (-1,
// or no entry for readdir). In the program no hook is set: each call costs
// one branch more, and nothing is built.

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Cammino {

// The kinds of file calls, for a hook that targets some of them.
enum class Chiamata : unsigned char {
    Apertura,      // open, openat (a folder, a file, the lock file)
    Stato,         // stat, fstat, fstatat
    Lettura,       // read, pread, getdents64, readdir
    Scrittura,     // write, ftruncate
    Rinomina,      // renameat, renameat2
    Cancellazione, // unlinkat (a file or a folder)
    Cartella,      // mkdirat
    Collegamento,  // linkat
    Scarico,       // fsync, fdatasync, syncfs
    Blocco,        // a lock's fcntl or flock
};
inline constexpr int kChiamate = int(Chiamata::Blocco) + 1;

// The hook: the error number the call fails with, 0 to make it.
using Guasto = int (*)(Chiamata chiamata);
// For tests: installs the hook (null: none, as in the program).
void ImpostoGuasto(Guasto guasto);

namespace Sistema {

inline Guasto g_guasto = nullptr;

// True, with errno set, when the hook makes this call fail.
inline bool Fallisce(Chiamata c)
{
    if (g_guasto == nullptr) [[likely]]
        return false;
    const int errore = g_guasto(c);
    if (errore == 0)
        return false;
    errno = errore;
    return true;
}

inline int open(const char *nome, int flag, mode_t modo = 0)
{
    return Fallisce(Chiamata::Apertura) ? -1 : ::open(nome, flag, modo);
}
inline int openat(int cartella, const char *nome, int flag, mode_t modo = 0)
{
    return Fallisce(Chiamata::Apertura) ? -1 : ::openat(cartella, nome, flag, modo);
}
inline int stat(const char *nome, struct stat *st)
{
    return Fallisce(Chiamata::Stato) ? -1 : ::stat(nome, st);
}
inline int fstat(int fd, struct stat *st) { return Fallisce(Chiamata::Stato) ? -1 : ::fstat(fd, st); }
inline int fstatat(int cartella, const char *nome, struct stat *st, int flag)
{
    return Fallisce(Chiamata::Stato) ? -1 : ::fstatat(cartella, nome, st, flag);
}
inline ssize_t read(int fd, void *dove, size_t quanti)
{
    return Fallisce(Chiamata::Lettura) ? -1 : ::read(fd, dove, quanti);
}
inline ssize_t pread(int fd, void *dove, size_t quanti, off_t da)
{
    return Fallisce(Chiamata::Lettura) ? -1 : ::pread(fd, dove, quanti, da);
}
inline ssize_t getdents64(int fd, void *dove, size_t quanti)
{
    return Fallisce(Chiamata::Lettura) ? -1 : ::getdents64(fd, dove, quanti);
}
// Set errno to 0 before it: an entry none, errno still 0, is the listing's end.
inline dirent *readdir(DIR *d) { return Fallisce(Chiamata::Lettura) ? nullptr : ::readdir(d); }
inline ssize_t write(int fd, const void *dati, size_t quanti)
{
    return Fallisce(Chiamata::Scrittura) ? -1 : ::write(fd, dati, quanti);
}
inline int ftruncate(int fd, off_t lunghezza)
{
    return Fallisce(Chiamata::Scrittura) ? -1 : ::ftruncate(fd, lunghezza);
}
inline int renameat(int da, const char *nomeDa, int a, const char *nomeA)
{
    return Fallisce(Chiamata::Rinomina) ? -1 : ::renameat(da, nomeDa, a, nomeA);
}
inline int renameat2(int da, const char *nomeDa, int a, const char *nomeA, unsigned int flag)
{
    return Fallisce(Chiamata::Rinomina) ? -1 : ::renameat2(da, nomeDa, a, nomeA, flag);
}
inline int unlinkat(int cartella, const char *nome, int flag)
{
    return Fallisce(Chiamata::Cancellazione) ? -1 : ::unlinkat(cartella, nome, flag);
}
inline int mkdirat(int cartella, const char *nome, mode_t modo)
{
    return Fallisce(Chiamata::Cartella) ? -1 : ::mkdirat(cartella, nome, modo);
}
inline int linkat(int da, const char *nomeDa, int a, const char *nomeA, int flag)
{
    return Fallisce(Chiamata::Collegamento) ? -1 : ::linkat(da, nomeDa, a, nomeA, flag);
}
inline int fsync(int fd) { return Fallisce(Chiamata::Scarico) ? -1 : ::fsync(fd); }
inline int fdatasync(int fd) { return Fallisce(Chiamata::Scarico) ? -1 : ::fdatasync(fd); }
inline int syncfs(int fd) { return Fallisce(Chiamata::Scarico) ? -1 : ::syncfs(fd); }
// A lock of the open file (F_OFD_SETLK, F_OFD_SETLKW...).
inline int blocco(int fd, int comando, struct flock *l)
{
    return Fallisce(Chiamata::Blocco) ? -1 : ::fcntl(fd, comando, l);
}
inline int flock(int fd, int modo) { return Fallisce(Chiamata::Blocco) ? -1 : ::flock(fd, modo); }

} // namespace Sistema

} // namespace Cammino
