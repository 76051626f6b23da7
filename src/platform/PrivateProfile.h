#pragma once
// Reading and writing INI files with the semantics of the classic private-profile
// functions: section and key match case-insensitively, the first match wins,
// the value is trimmed and unquoted and cut to 254 bytes, the default is given
// when the file, section or key is missing; a write changes its one line (or
// adds the key or section) and keeps the rest of the file byte for byte.
// Values are raw 8-bit bytes (see Ansi.h for the text code page). CR, LF and
// CR LF all end a line; an added line ends with CR LF.
//
// A file read once is kept in memory and read again only when it changed on
// disk (its size, times or inode) or was written through writeString; a
// write always works on the file as it is on disk. A value kept for the run
// (writeOrKeep) is answered before the file's.

#include <QByteArray>
#include <QString>

namespace PrivateProfile {
QByteArray getString(const QString &file, const QByteArray &section, const QByteArray &key,
                     const QByteArray &defaultValue);
// Answers false when the file cannot be written (it is a link, read-only,
// not a plain file, or the system refuses), with why, naming the file, in
// *errore; the file is then as it was.
bool writeString(const QString &file, const QByteArray &section, const QByteArray &key,
                 const QByteArray &value, QString *errore = nullptr);
// writeString; when the file cannot be written the value is still what
// getString answers for that key until the program ends (or until a later
// write of the key reaches the file): a choice the technician made holds for
// this run. False (with *errore) when the file was not written.
bool writeOrKeep(const QString &file, const QByteArray &section, const QByteArray &key,
                 const QByteArray &value, QString *errore = nullptr);
// How many times getString has read a file's bytes from disk so far.
quint64 lettureDalDisco();
}
