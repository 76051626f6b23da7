#pragma once
// The words of the reasons the program gives when it refuses a step or a step
// fails: a link not followed, a file held by another copy, an archive that
// cannot be opened, a record the archive refuses. Every reason a screen may
// show is said here, by its key in the language files' section [MOTIVI] and
// its English words beside it:
//
//     Motivi::Testo("COLLEGAMENTO_NON_SEGUITO", "%1 is a link: it is not followed").arg(nome)
//
// The layers below the screens know no language file: the program's state,
// once made, installs the one reader of the current language's texts
// (ImpostoLettore), and each reason is read through it when it is said. With
// no reader, or a language file that lacks the key, the English words stand,
// so a reason is never empty. The names put in its places (%1, %2...: files,
// folders, fields) and the system's own error texts stay as they are.
//
// The key and the English words are written at the call as two plain
// literals, so that the language test finds every reason in the sources and
// checks it against both language files.

#include <QString>

#include <functional>

namespace Motivi {

// The section of the language files that holds the reasons.
inline constexpr char kSezione[] = "MOTIVI";

// Reads a key of [MOTIVI] in the current language: empty when missing.
using Lettore = std::function<QString(const QString &chiave)>;

// Installs the reader of `proprietario` (the program's state); the latest
// installed speaks.
void ImpostoLettore(const void *proprietario, Lettore lettore);
// Takes `proprietario`'s reader away; the one installed before it speaks again.
void TolgoLettore(const void *proprietario);

// The reason of that key in the current language; its English words when
// there is none.
QString Testo(const char *chiave, const char *inglese);

} // namespace Motivi
