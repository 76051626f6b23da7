#include "FileCartelle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int AttrNascosto = 2;

// Read-only is the owner's write bit, read from the bits themselves: the
// program may run as a user whom the system lets write anyway.
bool solaLettura(const QFileInfo &info) { return !info.permission(QFileDevice::WriteOwner); }

// <cartella>/<nome>. QDir::filePath would take a name that starts with ":"
// for a path of its own (a resource), and a copy would land elsewhere.
QString dentroCartella(const QString &cartella, const QString &nome)
{
    return cartella.endsWith(u'/') ? cartella + nome : cartella + u'/' + nome;
}

bool haJolly(QStringView s) { return s.contains(u'*') || s.contains(u'?'); }

// Windows-style wildcard match, regardless of case: '*' any run of
// characters, '?' exactly one; a final ".*" also matches a name without a
// dot, so "*.*" matches everything.
bool corrisponde(QStringView nome, QStringView modello)
{
    qsizetype n = 0, m = 0, stella = -1, ripresa = 0;
    while (n < nome.size()) {
        if (m < modello.size() && modello[m] == u'*') {
            stella = m++;
            ripresa = n;
        } else if (m < modello.size()
                   && (modello[m] == u'?' || modello[m].toCaseFolded() == nome[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (stella >= 0) {
            m = stella + 1;
            n = ++ripresa;
        } else {
            return false;
        }
    }
    while (m < modello.size() && modello[m] == u'*')
        ++m;
    if (m == modello.size())
        return true;
    return modello.endsWith(u".*") && corrisponde(nome, modello.chopped(2));
}

// Whether the search with this attribute mask lists the entry: hidden names
// (a leading dot) only with the hidden bit, folders only with the folder bit,
// never a blank name or anything that is neither a file nor a folder.
bool ammesso(const QFileInfo &info, int attributi)
{
    const QString nome = info.fileName();
    if (nome.trimmed().isEmpty() || (nome.startsWith(u'.') && !(attributi & AttrNascosto)))
        return false;
    if (info.isDir())
        return attributi & AttrCartella;
    return info.isFile();
}

// Splits a search path into its folder and its last component (the pattern);
// answers false for a path the search cannot take.
bool dividi(const QString &percorso, QString *cartella, QString *modello)
{
    if (percorso.isEmpty() || percorso.contains(QChar(0)))
        return false;
    QString p = percorso;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const qsizetype barra = p.lastIndexOf(u'/');
    *cartella = barra < 0 ? QStringLiteral(".") : barra == 0 ? QStringLiteral("/") : p.left(barra);
    *modello = p.mid(barra + 1);
    return !modello->isEmpty() && !haJolly(*cartella);
}

// Every entry the search finds, sorted by name so the first one is always the same.
QStringList cerca(const QString &percorso, int attributi)
{
    QString cartella, modello;
    if (!dividi(percorso, &cartella, &modello))
        return {};
    QStringList trovati;
    const QDir dir(cartella);
    const auto voci = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : voci)
        if (corrisponde(info.fileName(), modello) && ammesso(info, attributi))
            trovati.append(info.fileName());
    std::sort(trovati.begin(), trovati.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return trovati;
}

} // namespace

QString PercorsoReale(const QString &percorso)
{
    QString esistente = QDir::cleanPath(QFileInfo(percorso).absoluteFilePath());
    QString resto;
    while (!QFileInfo::exists(esistente) && esistente != u"/") {
        const qsizetype barra = esistente.lastIndexOf(u'/');
        resto.prepend(esistente.mid(barra));
        esistente = barra <= 0 ? QStringLiteral("/") : esistente.left(barra);
    }
    const QString reale = QFileInfo(esistente).canonicalFilePath();
    return QDir::cleanPath((reale.isEmpty() ? esistente : reale) + resto);
}

namespace {

bool dentro(const QString &percorso, const QString &cartella)
{
    return percorso == cartella || percorso.startsWith(cartella.endsWith(u'/') ? cartella : cartella + u'/');
}

// Writes the rest of `in` into `a` through a file of another name in the same
// folder, renamed over `a` only once it is whole.
bool scrivoIntero(QFile &in, const QString &a)
{
    QSaveFile out(a);
    // Unbuffered: a write cut short (a full medium) must show, not be taken
    // for a whole file when the buffer is flushed.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    while (!in.atEnd()) {
        const QByteArray blocco = in.read(1 << 16);
        if (blocco.isEmpty() || out.write(blocco) != blocco.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

// Copies one file over another (atomically), with the source's mode and times.
bool copiaFile(const QString &da, const QString &a)
{
    const QFileInfo dest(a);
    if ((dest.exists() && (dest.isDir() || solaLettura(dest))) || (!dest.exists() && dest.isSymLink()))
        return false;
    QFile in(da);
    if (!in.open(QIODevice::ReadOnly) || !scrivoIntero(in, a))
        return false;
    struct stat st {};
    const QByteArray origine = QFile::encodeName(da), destinazione = QFile::encodeName(a);
    if (::stat(origine.constData(), &st) == 0) {
        ::chmod(destinazione.constData(), st.st_mode & 07777);
        const struct timespec tempi[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, destinazione.constData(), tempi, 0);
    }
    return true;
}

// 'antenati' holds the real paths of the folders being copied, so that a
// link back up the tree ends the copy with an error instead of looping.
bool copiaAlbero(const QString &da, const QString &a, QSet<QString> &antenati)
{
    const QString reale = QFileInfo(da).canonicalFilePath();
    if (antenati.contains(reale))
        return false;
    const QFileInfo dest(a);
    if (dest.exists() ? !dest.isDir() : !QDir().mkpath(a))
        return false;
    antenati.insert(reale);
    bool ok = true;
    const auto voci = QDir(da).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &voce : voci) {
        const QString bersaglio = dentroCartella(a, voce.fileName());
        if (voce.isDir())
            ok = copiaAlbero(voce.filePath(), bersaglio, antenati);
        else
            ok = voce.isFile() && copiaFile(voce.filePath(), bersaglio);
        if (!ok)
            break;
    }
    antenati.remove(reale);
    return ok;
}

} // namespace

bool EsisteFile(const QString &percorso, int attributi)
{
    QString cartella, modello;
    if (!dividi(percorso, &cartella, &modello))
        return false;
    if (!haJolly(modello) && ammesso(QFileInfo(dentroCartella(cartella, modello)), attributi))
        return true;
    return !cerca(percorso, attributi).isEmpty();
}

QString PrimoFileTrovato(const QString &percorso, int attributi)
{
    return cerca(percorso, attributi).value(0);
}

bool CreoCartelle(const QString &percorso)
{
    // Every folder followed by a "/" is made, outermost first. A network path
    // ("//server/...") has a server part that no folder can stand for.
    const QString p = percorso.trimmed();
    if (p.isEmpty() || p.startsWith(u"//"))
        return false;
    for (qsizetype i = p.indexOf(u'/', 1); i > 0; i = p.indexOf(u'/', i + 1)) {
        const QString cartella = p.left(i);
        if (QFileInfo(cartella).isDir())
            continue;
        if (!QDir().mkdir(cartella) && !QFileInfo(cartella).isDir())
            return false;
    }
    return true;
}

bool CopioCartella(const QString &origine, const QString &destinazione)
{
    if (origine.isEmpty() || destinazione.isEmpty() || !QFileInfo(origine).isDir())
        return false;
    // A folder cannot be copied into itself.
    if (StaDentro(destinazione, origine))
        return false;
    QSet<QString> antenati;
    return copiaAlbero(origine, destinazione, antenati);
}

bool CancelloCartella(const QString &percorso)
{
    const QFileInfo info(percorso);
    if (percorso.isEmpty() || info.isSymLink() || !info.isDir() || info.canonicalFilePath() == u"/")
        return false;
    // Everything is checked before anything goes, so a read-only entry leaves
    // the folder whole.
    if (!TuttoScrivibile(percorso))
        return false;
    return QDir(percorso).removeRecursively();
}

void TolgoSolaLettura(const QString &percorso)
{
    const QByteArray nome = QFile::encodeName(percorso);
    struct stat st {};
    if (percorso.isEmpty() || ::stat(nome.constData(), &st) != 0 || (st.st_mode & S_IWUSR))
        return;
    ::chmod(nome.constData(), (st.st_mode & 07777) | S_IWUSR);
}

bool CancelloTemp(const QString &cartella)
{
    const QFileInfo info(cartella);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(cartella);
    RendoScrivibile(cartella);
    return CancelloCartella(cartella) && !QFileInfo::exists(cartella);
}

void RendoScrivibile(const QString &percorso)
{
    TolgoSolaLettura(percorso);
    const QFileInfo f(percorso);
    if (!f.isDir() || f.isSymLink())
        return;
    QDirIterator it(percorso, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            TolgoSolaLettura(it.filePath());
    }
}

bool TuttoScrivibile(const QString &percorso)
{
    const auto bloccato = [](const QFileInfo &f) { return !f.isSymLink() && solaLettura(f); };
    const QFileInfo f(percorso);
    if (bloccato(f))
        return false;
    if (!f.isDir() || f.isSymLink())
        return true;
    QDirIterator it(percorso, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (bloccato(it.fileInfo()))
            return false;
    }
    return true;
}

bool CartellaScrivibile(const QString &cartella)
{
    QString c = QDir::cleanPath(QFileInfo(cartella).absoluteFilePath());
    while (!QFileInfo::exists(c) && c != u"/")
        c = QFileInfo(c).absolutePath();
    const QFileInfo info(c);
    return info.isDir() && info.permission(QFileDevice::WriteOwner);
}

bool StaDentro(const QString &percorso, const QString &cartella)
{
    return dentro(PercorsoReale(percorso), PercorsoReale(cartella));
}

bool Rinomino(const QString &da, const QString &a)
{
    return std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
}

bool CopioFileSicuro(const QString &origine, const QString &destinazione)
{
    QFile in(origine);
    if (!QFileInfo(origine).isFile() || QFileInfo(destinazione).isDir() || !in.open(QIODevice::ReadOnly))
        return false;
    TolgoSolaLettura(destinazione);
    if (!scrivoIntero(in, destinazione))
        return false;
    TolgoSolaLettura(destinazione);
    return true;
}

QStringList VociIn(const QString &cartella, const QStringList &nomi)
{
    QStringList r;
    const auto voci = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &v : voci)
        if (nomi.contains(v, Qt::CaseInsensitive))
            r << v;
    return r;
}

namespace {

// Moves entries from one folder to another of the same volume; on a failure
// the entries moved so far go back and the answer is false.
bool sposto(const QString &da, const QString &a, const QStringList &nomi)
{
    QStringList fatti;
    for (const QString &n : nomi) {
        if (!Rinomino(dentroCartella(da, n), dentroCartella(a, n))) {
            for (const QString &f : fatti)
                Rinomino(dentroCartella(a, f), dentroCartella(da, f));
            return false;
        }
        fatti << n;
    }
    return true;
}

// True when two files hold the same bytes.
bool stessiByte(const QString &originale, const QString &copia)
{
    QFile a(originale), b(copia);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd())
        if (a.read(1 << 16) != b.read(1 << 16))
            return false;
    return true;
}

} // namespace

bool StessoContenuto(const QString &originale, const QString &copia)
{
    if (!QFileInfo(originale).isDir())
        return stessiByte(originale, copia);
    qsizetype visti = 0;
    QDirIterator it(originale, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!stessiByte(it.filePath(), dentroCartella(copia, QDir(originale).relativeFilePath(it.filePath()))))
            return false;
        ++visti;
    }
    qsizetype copiati = 0;
    QDirIterator ic(copia, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (ic.hasNext()) {
        ic.next();
        ++copiati;
    }
    return copiati == visti;
}

bool SostituiscoVoci(const QString &immagine, const QString &destinazione, const QStringList &voci)
{
    const QString d = QDir::cleanPath(destinazione);
    if (!CartellaScrivibile(d) || !CreoCartelle(d + u'/') || !QFileInfo(d).isDir() || !CartellaScrivibile(d))
        return false;
    // What an earlier swap cut short (the program stopped) left of its new
    // entries goes: they were copies. Its old entries set aside stay: they
    // may be the only copy of the older disk.
    for (const QString &resto : QDir(d).entryList({QStringLiteral(".DISCO_NUOVO-*")},
                                                  QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        CancelloTemp(dentroCartella(d, resto));
    // The new entries whole, beside the old ones.
    QTemporaryDir nuovo(d + QStringLiteral("/.DISCO_NUOVO-XXXXXX"));
    if (!nuovo.isValid())
        return false;
    nuovo.setAutoRemove(false);
    const QStringList nuove = VociIn(immagine, voci);
    for (const QString &n : nuove) {
        const QString da = dentroCartella(immagine, n), a = dentroCartella(nuovo.path(), n);
        const QFileInfo info(da);
        const bool copiata = info.isDir() ? CopioCartella(da, a) : info.isFile() && copiaFile(da, a);
        if (!copiata || !StessoContenuto(da, a)) {
            CancelloTemp(nuovo.path());
            return false;
        }
    }
    // The old entries aside, the new ones in, the old ones gone.
    QTemporaryDir vecchio(d + QStringLiteral("/.DISCO_VECCHIO-XXXXXX"));
    if (!vecchio.isValid()) {
        CancelloTemp(nuovo.path());
        return false;
    }
    vecchio.setAutoRemove(false);
    const QStringList vecchie = VociIn(d, voci);
    bool ok = sposto(d, vecchio.path(), vecchie);
    if (ok && !sposto(nuovo.path(), d, nuove)) {
        sposto(vecchio.path(), d, vecchie);
        ok = false;
    }
    CancelloTemp(nuovo.path());
    CancelloTemp(vecchio.path());
    return ok;
}
