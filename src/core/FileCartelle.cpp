#include "FileCartelle.h"
#include "platform/Cammino.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool stessiByte(const QString &originale, const QString &copia);
ssize_t leggoBlocco(int fd, char *dove, size_t quanti);

// Writes the rest of `in` into the opened `out`.
bool scrivoResto(QFile &in, ScritturaIntera &out)
{
    while (!in.atEnd()) {
        const QByteArray blocco = in.read(1 << 16);
        if (blocco.isEmpty() || !out.scrivo(blocco))
            return false;
    }
    return true;
}

// Writes the rest of `in` into `a` through a scratch file of the program's
// own in the same folder, renamed over `a` only once it is whole; never
// through a link, nor over one. A refusal in *motivo.
bool scrivoIntero(QFile &in, const QString &a, Cammino::Esito *motivo = nullptr)
{
    ScritturaIntera out(a);
    if (out.apro() && scrivoResto(in, out) && out.confermo())
        return true;
    if (motivo)
        *motivo = out.esito();
    return false;
}

// The largest file a copy reads back from the bytes it holds (a larger one
// is read again from its source).
constexpr qint64 kRiletturaInMemoria = 16 << 20;

// Copies one file over another (atomically), with the source's mode and times.
// Without `seguo` a source that is a link is not opened. The source is opened
// without blocking and taken only when a plain file. With `rileggo` the copy
// is read back before it takes its place. Why it failed, when a step was
// refused, in *motivo.
bool copiaFile(const QString &da, const QString &a, bool seguo = true, bool rileggo = false,
               Cammino::Esito *motivo = nullptr)
{
    Cammino::Esito e;
    struct stat st {};
    const int in = Cammino::AproPerLeggere(da, &e, seguo);
    if (in < 0 || ::fstat(in, &st) != 0) {
        if (in >= 0)
            ::close(in);
        if (motivo)
            *motivo = e;
        return false;
    }
    if (rileggo && st.st_size > kRiletturaInMemoria) {
        ::close(in);
        return copiaFile(da, a, seguo, false, motivo) && stessiByte(da, a);
    }
    // The copy gets the source's mode and times before it takes its place.
    ScritturaIntera out(a);
    bool ok = out.apro();
    QByteArray tutto, blocco(qsizetype(std::clamp<off_t>(st.st_size + 1, 1, 1 << 16)), Qt::Uninitialized);
    while (ok) {
        const ssize_t n = leggoBlocco(in, blocco.data(), size_t(blocco.size()));
        if (n < 0) {
            e = Cammino::Esito{Cammino::Rifiuto::Sistema, errno, da, Cammino::Atto::Lettura};
            ok = false;
            break;
        }
        const QByteArrayView letti(blocco.constData(), n);
        ok = out.scrivo(letti);
        if (rileggo)
            tutto += letti;
        if (n < blocco.size())
            break;
    }
    ::close(in);
    ok = ok && (!rileggo || out.rileggo(tutto)) && out.imito(st) && out.confermo();
    if (!ok && motivo)
        *motivo = e.ok() ? out.esito() : e;
    return ok;
}

// How a file's copy at a new name went.
enum class CopiaNuova { Fatta, Lasciata, Fallita };

// Copies the plain file `nome` of the folder `da` to the name `nomeA` of
// the folder `a`, where nothing stands (O_EXCL: nothing that stands there is
// taken): a file made anew, in a folder the act made or at a name it knows
// free, needs no scratch name, since a copy cut short is never used. With
// `imito` it gets its source's mode and times, otherwise a new file's mode
// and the time of the copy. The copy is read back. It reaches the disk with
// the running batch of writes (LottoScritture), or at once when none runs.
// An entry that is not a plain file (a link, a pipe...) is Lasciata; why a
// step failed, in *motivo.
CopiaNuova copiaNuova(const Cammino::Cartella &da, const QString &nome, const Cammino::Cartella &a,
                      const QString &nomeA, bool imito, Cammino::Esito *motivo, bool annotata = false)
{
    const auto fallisco = [motivo](const Cammino::Esito &e) {
        if (motivo)
            *motivo = e;
        return CopiaNuova::Fallita;
    };
    Cammino::Esito e;
    struct stat letto {};
    const int in = da.apro(nome, O_RDONLY, &e, 0666, false, &letto);
    if (in < 0) {
        if (e.rifiuto == Cammino::Rifiuto::Collegamento || e.rifiuto == Cammino::Rifiuto::NonFile)
            return CopiaNuova::Lasciata;
        return fallisco(e);
    }
    const mode_t modo = imito ? letto.st_mode & 07777 : 0666 & ~MascheraProcesso();
    const int out = a.apro(nomeA, O_RDWR | O_CREAT | O_EXCL, &e, modo);
    if (out < 0) {
        ::close(in);
        return fallisco(e);
    }
    const auto errore = [&](int codice, bool lettura) {
        ::close(in);
        ::close(out);
        return fallisco({Cammino::Rifiuto::Sistema, codice, lettura ? da.voce(nome) : a.voce(nomeA),
                         lettura ? Cammino::Atto::Lettura : Cammino::Atto::Scrittura});
    };
    static thread_local QByteArray blocco(1 << 16, Qt::Uninitialized);
    // The bytes written, kept to be compared with what the copy reads back.
    QByteArray scritti;
    for (;;) {
        const ssize_t letti = leggoBlocco(in, blocco.data(), size_t(blocco.size()));
        if (letti < 0)
            return errore(errno, true);
        const QByteArrayView parte(blocco.constData(), letti);
        if (const int codice = ScrivoTutto(out, parte))
            return errore(codice, false);
        scritti += parte;
        if (letti < blocco.size())
            break;
    }
    if (imito) {
        const struct timespec tempi[2] = {letto.st_atim, letto.st_mtim};
        if ((modo & MascheraProcesso()) && ::fchmod(out, modo) != 0)
            return errore(errno, false);
        if (::futimens(out, tempi) != 0)
            return errore(errno, false);
    }
    if (!RilettoUguale(out, scritti))
        return errore(EIO, false);
    LottoScritture *lotto = LottoScritture::Attivo();
    if (lotto) {
        if (!annotata)
            lotto->annoto(a.fd());
    } else if (::fsync(out) != 0)
        return errore(errno, false);
    ::close(in);
    if (::close(out) != 0)
        return fallisco({Cammino::Rifiuto::Sistema, errno, a.voce(nomeA), Cammino::Atto::Scrittura});
    if (!lotto)
        a.sincronizzo();
    return CopiaNuova::Fatta;
}

// Copies the tree of the folder `da` into the folder `a`, which the act made
// anew and holds nothing yet (TEMP made again, a destination's new hidden
// folder), each file as copiaNuova makes it, with its source's mode and
// times. Nothing of `da` is followed: links, and entries that are neither a
// file nor a folder, are left out and named in `lasciate` (as paths below
// the copy's top, `sotto` being this folder's). Why it failed, when a step
// was refused, in *motivo.
bool copiaInNuova(const Cammino::Cartella &da, const Cammino::Cartella &a, QStringList &lasciate,
                  const QString &sotto, Cammino::Esito *motivo)
{
    QList<unsigned char> tipi;
    Cammino::Esito elenco;
    const QStringList nomi = da.voci(&tipi, &elenco);
    // A folder that could not be listed is not copied as if empty.
    if (!elenco) {
        if (motivo)
            *motivo = elenco;
        return false;
    }
    // The running batch of writes learns the folder once, for all its files.
    if (LottoScritture *lotto = LottoScritture::Attivo())
        lotto->annoto(a.fd());
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        const QString &n = nomi[i];
        const QString relativo = sotto.isEmpty() ? n : sotto + u'/' + n;
        // The listing's type, or the entry's own status where it tells none;
        // each step below checks the entry itself again.
        struct stat st {};
        if (tipi[i] == DT_DIR)
            st.st_mode = S_IFDIR;
        else if (tipi[i] == DT_REG)
            st.st_mode = S_IFREG;
        else if (tipi[i] == DT_UNKNOWN && !da.stato(n, &st))
            continue; // gone meanwhile
        if (S_ISDIR(st.st_mode)) {
            Cammino::Esito e;
            const Cammino::Cartella dentro = da.sotto(n, &e);
            const Cammino::Cartella copia = dentro.valida() ? a.sotto(n, &e, true) : Cammino::Cartella();
            if (!copia.valida()) {
                if (motivo)
                    *motivo = e;
                return false;
            }
            if (!copiaInNuova(dentro, copia, lasciate, relativo, motivo))
                return false;
            continue;
        }
        const CopiaNuova c = S_ISREG(st.st_mode) ? copiaNuova(da, n, a, n, true, motivo, true) : CopiaNuova::Lasciata;
        if (c == CopiaNuova::Fallita)
            return false;
        if (c == CopiaNuova::Lasciata)
            lasciate << relativo;
    }
    return true;
}

// 'antenati' holds the real paths of the folders being copied, so that a
// link back up the tree ends the copy with an error instead of looping.
bool copiaAlbero(const QString &da, const QString &a, QSet<QString> &antenati)
{
    // A link to a folder is followed: one back up the tree would loop.
    const QString reale = QFileInfo(da).canonicalFilePath();
    if (!reale.isEmpty() && antenati.contains(reale))
        return false;
    if (!Cammino::CreoCartelle(a).ok())
        return false;
    antenati.insert(reale);
    bool ok = true;
    const auto voci = QDir(da).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &voce : voci) {
        const QString bersaglio = dentroCartella(a, voce.fileName());
        ok = voce.isDir() ? copiaAlbero(voce.filePath(), bersaglio, antenati)
                          : voce.isFile() && copiaFile(voce.filePath(), bersaglio);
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
    // Every folder followed by a "/" is made, outermost first, by one walk
    // to the last of them (never through a link below the program folder).
    // A network path ("//server/...") has a server part that no folder can
    // stand for.
    const QString p = percorso.trimmed();
    if (p.isEmpty() || p.startsWith(u"//"))
        return false;
    const qsizetype ultima = p.lastIndexOf(u'/');
    if (ultima <= 0)
        return true;
    // A path that goes up again ("a/b/../c/") makes each folder it names on
    // its way, one walk each.
    if (!p.contains(u"/./") && !p.contains(u"/../"))
        return Cammino::CreoCartelle(p.left(ultima)).ok();
    for (qsizetype i = p.indexOf(u'/', 1); i > 0; i = p.indexOf(u'/', i + 1))
        if (!Cammino::CreoCartelle(p.left(i)).ok())
            return false;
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

bool CopioDalDisco(const QString &origine, const QString &destinazione, QStringList *lasciate,
                   Cammino::Esito *motivo)
{
    QStringList l;
    const QFileInfo info(origine);
    if (origine.isEmpty() || destinazione.isEmpty() || info.isSymLink() || !info.isDir()
        || StaDentro(destinazione, origine))
        return false;
    // The disk's folder is taken where it is (links up to it followed, as
    // for any path outside the program's folders); nothing below it is.
    Cammino::Esito e;
    const auto fallita = [&] {
        if (motivo)
            *motivo = e;
        return false;
    };
    const Cammino::Cartella da = Cammino::AproCartella(origine, &e);
    if (!da.valida())
        return fallita();
    if (e = Cammino::CreoCartelle(destinazione); !e)
        return fallita();
    const Cammino::Cartella a = Cammino::AproCartella(destinazione, &e);
    if (!a.valida())
        return fallita();
    // Only into a folder seen to hold nothing.
    const bool vuota = a.voci(nullptr, &e).isEmpty();
    if (!e)
        return fallita();
    const bool ok = vuota && copiaInNuova(da, a, l, {}, motivo);
    if (lasciate)
        *lasciate << l;
    return ok;
}

bool CancelloCartella(const QString &percorso)
{
    const QFileInfo info(percorso);
    if (percorso.isEmpty() || info.isSymLink() || !info.isDir() || info.canonicalFilePath() == u"/")
        return false;
    // Everything is checked before anything goes, so a read-only entry leaves
    // the folder whole; the removal itself refuses one met meanwhile.
    if (!TuttoScrivibile(percorso))
        return false;
    return Cammino::TolgoAlbero(percorso, false).ok();
}

void TolgoSolaLettura(const QString &percorso)
{
    // A link is left alone: its own mode means nothing, and what it leads to
    // is not the program's.
    if (!percorso.isEmpty())
        Cammino::RendoScrivibile(percorso);
}

bool CancelloTemp(const QString &cartella)
{
    return Cammino::TolgoAlbero(cartella, true).ok();
}

void RendoScrivibile(const QString &percorso)
{
    if (!percorso.isEmpty())
        Cammino::RendoScrivibile(percorso, true);
}

bool TuttoScrivibile(const QString &percorso) { return PrimaSolaLettura(percorso).isEmpty(); }

QString PrimaSolaLettura(const QString &percorso)
{
    const auto bloccato = [](const QFileInfo &f) { return !f.isSymLink() && solaLettura(f); };
    const QFileInfo f(percorso);
    if (bloccato(f))
        return percorso;
    if (!f.isDir() || f.isSymLink())
        return {};
    QDirIterator it(percorso, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (bloccato(it.fileInfo()))
            return it.filePath();
    }
    return {};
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
    return Cammino::Rinomino(da, a).ok();
}

bool CopioFileSicuro(const QString &origine, const QString &destinazione, Cammino::Esito *motivo)
{
    Cammino::Esito e;
    QFile in;
    if (!Cammino::AproPerLeggere(in, origine, &e, false)) {
        if (motivo)
            *motivo = e;
        return false;
    }
    TolgoSolaLettura(destinazione);
    if (!scrivoIntero(in, destinazione, motivo))
        return false;
    TolgoSolaLettura(destinazione);
    return true;
}

bool PrendoContenuto(const QString &origine, ScritturaIntera &w)
{
    QString nome;
    Cammino::Esito e;
    const Cammino::Cartella cartella = Cammino::AproCartellaDi(origine, &nome, &e);
    if (cartella.valida() && w.aproDa(cartella, nome))
        return true;
    return w.esito().ok() && w.apro() && CopioContenuto(origine, w);
}

bool CopioInNuovo(const QString &origine, const Cammino::Cartella &cartella, const QString &nome)
{
    QString nomeOrigine;
    Cammino::Esito e;
    const Cammino::Cartella da = Cammino::AproCartellaDi(origine, &nomeOrigine, &e);
    if (!da.valida())
        return false;
    // Made at once where nothing stands at the name; a name already taken
    // (by this act) gets the new bytes whole instead.
    const CopiaNuova c = copiaNuova(da, nomeOrigine, cartella, nome, false, &e);
    const bool presa = e.voce == cartella.voce(nome)
                       && ((e.rifiuto == Cammino::Rifiuto::Sistema && e.codice == EEXIST)
                           || e.rifiuto == Cammino::Rifiuto::Collegamento || e.rifiuto == Cammino::Rifiuto::NonFile);
    if (c == CopiaNuova::Fallita && presa)
        return CopioFileSicuro(origine, cartella.voce(nome));
    return c == CopiaNuova::Fatta;
}

bool CopioContenuto(const QString &origine, ScritturaIntera &w)
{
    Cammino::Esito e;
    const int in = Cammino::AproPerLeggere(origine, &e, false);
    if (in < 0)
        return false;
    static thread_local QByteArray blocco(1 << 16, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const ssize_t n = leggoBlocco(in, blocco.data(), size_t(blocco.size()));
        ok = n >= 0 && (n == 0 || w.scrivo(QByteArrayView(blocco.constData(), n)));
        if (!ok || n < blocco.size())
            break;
    }
    ::close(in);
    return ok;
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
QString Piegato(const QString &nome) { return nome.toCaseFolded(); }
} // namespace

QStringList VociCartelle::Voci(const QString &cartella, const QString &nome, Chiave chiave)
{
    if (!chiave)
        chiave = Piegato;
    auto e = m_cartelle.find(cartella);
    if (e == m_cartelle.end()) {
        Elenco nuovo;
        // Every entry but "." and "..", in the order of their names: read
        // straight from the folder reached by the walk, with no entry's
        // status looked at. A folder that is not there has no entries; one
        // that could not be listed is told (Esito). A folder the walk does
        // not enter, a link on its way (which the look-ups judge entry by
        // entry), is read by its path, as it is named.
        Cammino::Esito letto;
        const Cammino::Cartella c = Cammino::AproCartella(cartella, &letto);
        if (c.valida()) {
            QList<unsigned char> tipi;
            nuovo.nomi = c.voci(&tipi, &letto);
            for (qsizetype i = 0; i < nuovo.nomi.size(); ++i)
                nuovo.tipi.insert(nuovo.nomi[i], tipi.value(i, DT_UNKNOWN));
        } else if (letto.rifiuto == Cammino::Rifiuto::Collegamento) {
            letto = {};
            if (DIR *d = ::opendir(QFile::encodeName(cartella).constData())) {
                while (const dirent *v = ::readdir(d)) {
                    const QByteArray n(v->d_name);
                    if (n != "." && n != "..")
                        nuovo.nomi << QFile::decodeName(n);
                }
                ::closedir(d);
            }
        }
        if (!letto.ok() && letto.rifiuto != Cammino::Rifiuto::Manca && letto.rifiuto != Cammino::Rifiuto::NonCartella
            && m_esito.ok())
            m_esito = letto;
        std::sort(nuovo.nomi.begin(), nuovo.nomi.end());
        nuovo.presenti = QSet<QString>(nuovo.nomi.cbegin(), nuovo.nomi.cend());
        e = m_cartelle.insert(cartella, nuovo);
    }
    auto indice = e->indici.find(chiave);
    if (indice == e->indici.end()) {
        indice = e->indici.insert(chiave, {});
        for (qsizetype i = 0; i < e->nomi.size(); ++i)
            (*indice)[chiave(e->nomi[i])] << i;
    }
    QStringList r;
    for (qsizetype i : indice->value(chiave(nome)))
        r << e->nomi[i];
    return r;
}

unsigned char VociCartelle::Tipo(const QString &percorso) const
{
    const qsizetype barra = percorso.lastIndexOf(u'/');
    const auto e = m_cartelle.constFind(percorso.left(barra));
    const unsigned char nessuno = DT_UNKNOWN;
    return e == m_cartelle.cend() ? nessuno : e->tipi.value(percorso.mid(barra + 1), nessuno);
}

bool VociCartelle::File(const QString &percorso)
{
    if (const unsigned char tipo = Tipo(percorso); tipo != DT_UNKNOWN)
        return tipo == DT_REG;
    struct stat st {};
    return percorso.lastIndexOf(u'/') > 0 && StatoVoce(percorso, &st) && S_ISREG(st.st_mode);
}

bool StatoVoce(const QString &percorso, struct stat *st)
{
    const qsizetype barra = percorso.lastIndexOf(u'/');
    if (barra < 0)
        return false;
    Cammino::Esito e;
    const Cammino::Cartella c = Cammino::AproCartella(barra > 0 ? percorso.left(barra) : QStringLiteral("/"), &e);
    if (c.valida())
        return c.stato(percorso.mid(barra + 1), st);
    return e.rifiuto == Cammino::Rifiuto::Collegamento && ::lstat(QFile::encodeName(percorso).constData(), st) == 0;
}

bool VociCartelle::Stato(const QString &percorso, struct stat *st)
{
    if (const auto visto = m_stati.constFind(percorso); visto != m_stati.cend()) {
        *st = *visto;
        return true;
    }
    if (!StatoVoce(percorso, st))
        return false;
    if (S_ISDIR(st->st_mode))
        m_stati.insert(percorso, *st);
    return true;
}

void VociCartelle::Aggiunta(const QString &percorso)
{
    QString p = percorso;
    for (qsizetype barra = p.lastIndexOf(u'/'); barra > 0; barra = p.lastIndexOf(u'/')) {
        const QString cartella = p.left(barra), nome = p.mid(barra + 1);
        auto e = m_cartelle.find(cartella);
        if (e != m_cartelle.end() && !nome.isEmpty() && !e->presenti.contains(nome)) {
            e->presenti.insert(nome);
            e->nomi << nome;
            for (auto i = e->indici.begin(); i != e->indici.end(); ++i)
                (*i)[i.key()(nome)] << e->nomi.size() - 1;
        }
        p = cartella;
    }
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

// True when two open files hold the same bytes.
bool stessiByte(QFile &a, QFile &b)
{
    if (a.size() != b.size())
        return false;
    while (!a.atEnd())
        if (a.read(1 << 16) != b.read(1 << 16))
            return false;
    return true;
}

// True when two files hold the same bytes.
bool stessiByte(const QString &originale, const QString &copia)
{
    // Plain files only, opened without blocking and never through a link.
    Cammino::Esito e;
    QFile a, b;
    return Cammino::AproPerLeggere(a, originale, &e, false) && Cammino::AproPerLeggere(b, copia, &e, false)
           && stessiByte(a, b);
}

// Up to `quanti` bytes of `fd` into `dove`, fewer only at the file's end: how many, -1 on an error.
ssize_t leggoBlocco(int fd, char *dove, size_t quanti)
{
    size_t letti = 0;
    while (letti < quanti) {
        const ssize_t n = ::read(fd, dove + letti, quanti - letti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        letti += size_t(n);
    }
    return ssize_t(letti);
}

// The same for the file `nome` of a folder held open and the file `altro` of
// another, each opened by the walk's last step and read to its end. *letti
// false when either could not be opened or read (then nothing is known).
bool stessiByte(const Cammino::Cartella &c, const QString &nome, const Cammino::Cartella &d, const QString &altro,
                bool *letti)
{
    Cammino::Esito e;
    const int a = c.apro(nome, O_RDONLY, &e);
    const int b = a >= 0 ? d.apro(altro, O_RDONLY, &e) : -1;
    bool uguali = b >= 0;
    *letti = uguali;
    static thread_local QByteArray x(1 << 16, Qt::Uninitialized), y(1 << 16, Qt::Uninitialized);
    while (uguali) {
        const ssize_t n = leggoBlocco(a, x.data(), size_t(x.size())), m = leggoBlocco(b, y.data(), size_t(y.size()));
        *letti = n >= 0 && m >= 0;
        uguali = n == m && n >= 0 && std::memcmp(x.constData(), y.constData(), size_t(n)) == 0;
        if (n <= 0)
            break;
    }
    for (const int fd : {a, b})
        if (fd >= 0)
            ::close(fd);
    return uguali;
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

namespace {

// True when the two paths are one entry of the file system (a folder of a
// file system that does not tell letter case apart, under two spellings).
bool stessaVoce(const QString &x, const QString &y)
{
    struct stat a {}, b {};
    return ::lstat(QFile::encodeName(x).constData(), &a) == 0 && ::lstat(QFile::encodeName(y).constData(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QFileInfoList tutteLeVoci(const QString &cartella)
{
    return QDir(cartella).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
}

bool cartellaVera(const QFileInfo &f) { return f.isDir() && !f.isSymLink(); }

SpiaPassi spiaUnione;

struct Unione {
    const OpzioniUnione &o;

    // `da` into `a`; `relDa` and `relA` are their paths below the folders first given.
    bool unisco(const QString &da, const QString &a, const QString &relDa, const QString &relA) const
    {
        if (stessaVoce(da, a))
            return false;
        // Both folders are reached by the walk once, and every entry is
        // moved, compared or removed relative to them.
        Cammino::Esito e;
        const Cammino::Cartella cDa = Cammino::AproCartella(da, &e);
        const Cammino::Cartella cA = Cammino::AproCartella(a, &e);
        if (!cDa.valida() || !cA.valida())
            return false;
        const auto sotto = [](const QString &rel, const QString &nome) { return rel.isEmpty() ? nome : rel + u'/' + nome; };
        // The names of the destination by key, listed once and kept up to date
        // as entries come in: the work grows with the number of entries.
        QHash<QString, QStringList> presenti;
        for (const QFileInfo &w : tutteLeVoci(a))
            presenti[o.chiave(w.fileName())] << w.fileName();
        // Whether no entry of the destination takes the name `nome`; none
        // when that cannot be looked at (the entry then stays where it is,
        // for a later start: a name that could not be seen is neither taken
        // nor passed over).
        const auto libero = [&](const QString &nome) -> std::optional<bool> {
            if (!presenti.value(o.chiave(nome)).isEmpty())
                return false;
            struct stat st {};
            const Cammino::Esito e = cA.guardo(nome, &st);
            if (e.ok() || e.rifiuto == Cammino::Rifiuto::Manca)
                return !e.ok();
            return std::nullopt;
        };
        bool ok = true;
        // The entry `v` comes in as `nome` (false when it could not). A folder
        // that holds a link is not moved whole (a link moved could reach
        // another file): a new folder takes what it holds, level by level, and
        // the links stay behind.
        const auto metto = [&](const QFileInfo &v, const QString &nome) {
            const bool perLivelli = cartellaVera(v) && HaCollegamenti(v.filePath());
            if (perLivelli ? !cA.creo(nome).ok() : !cDa.rinomino(v.fileName(), cA, nome).ok())
                return false;
            presenti[o.chiave(nome)] << nome;
            spiaUnione.Passo();
            if (perLivelli)
                ok = unisco(v.filePath(), cA.voce(nome), sotto(relDa, v.fileName()), sotto(relA, nome)) && ok;
            return true;
        };
        for (const QFileInfo &v : tutteLeVoci(da)) {
            const QString nome = v.fileName();
            const QString daVoce = dentroCartella(da, nome);
            // A link stays where it is: moved, a relative one could reach
            // another file, and under a free name it would pass for a copy of
            // the file it reaches.
            if (v.isSymLink()) {
                if (o.collegamenti)
                    *o.collegamenti << sotto(relDa, nome);
                ok = false;
                continue;
            }
            const QStringList uguali = presenti.value(o.chiave(nome));
            const std::optional<bool> suo = libero(nome);
            if (!suo) {
                ok = false;
                continue;
            }
            if (*suo) {
                ok = metto(v, nome) && ok;
                continue;
            }
            if (cartellaVera(v)) {
                const auto cartella = std::find_if(uguali.cbegin(), uguali.cend(), [&](const QString &u) {
                    return cartellaVera(QFileInfo(dentroCartella(a, u)));
                });
                if (cartella != uguali.cend()) {
                    ok = unisco(daVoce, dentroCartella(a, *cartella), sotto(relDa, nome), sotto(relA, *cartella)) && ok;
                    continue;
                }
            } else if (v.isFile()) {
                // Files of other lengths (as listed) differ: they are not
                // opened. One that could not be looked at or read is not
                // known to differ: the entry stays where it is.
                bool visti = true;
                const bool doppione = std::any_of(uguali.cbegin(), uguali.cend(), [&](const QString &u) {
                    struct stat st {};
                    const Cammino::Esito e = cA.guardo(u, &st);
                    visti = visti && (e.ok() || e.rifiuto == Cammino::Rifiuto::Manca);
                    bool letti = true;
                    const bool uguale = e.ok() && S_ISREG(st.st_mode) && st.st_size == v.size()
                                        && stessiByte(cDa, nome, cA, u, &letti);
                    visti = visti && letti;
                    return uguale;
                });
                if (!doppione && !visti) {
                    ok = false;
                    continue;
                }
                if (doppione) {
                    ok = cDa.tolgo(nome, true).ok() && ok;
                    spiaUnione.Passo();
                    continue;
                }
            }
            // Under a free name.
            bool messa = false;
            for (int n = 2; n < 1000 && !messa; ++n) {
                const QString altro = o.altroNome(nome, n);
                if (altro.isEmpty())
                    break;
                const std::optional<bool> libera = libero(altro);
                if (!libera)
                    break;
                if (!*libera || (o.riservato && o.riservato(sotto(relA, altro))))
                    continue;
                if (o.primaDiRinominare && !o.primaDiRinominare(sotto(relDa, nome), sotto(relA, altro)))
                    break;
                spiaUnione.Passo();
                if (!metto(v, altro))
                    break;
                messa = true;
                if (o.rinominate)
                    *o.rinominate << qMakePair(sotto(relDa, nome), sotto(relA, altro));
            }
            ok = messa && ok;
        }
        if (!QDir(da).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            return false;
        return Cammino::TolgoCartella(da).ok() && ok;
    }
};

} // namespace

bool UniscoCartelle(const QString &da, const QString &a, const OpzioniUnione &opzioni)
{
    const QFileInfo origine(da), destinazione(a);
    if (!cartellaVera(origine) || !cartellaVera(destinazione))
        return false;
    return Unione{opzioni}.unisco(da, a, QString(), QString());
}

void ImpostoSpiaUnione(std::function<void()> spia) { spiaUnione.Imposto(std::move(spia)); }

namespace {

// What a swap of disk entries makes in the destination while it runs: the new
// entries copied whole, the old entries set aside (with the list of the names
// the old disk had), and folders on their way out.
const QString kNuovo = QStringLiteral(".DISCO_NUOVO-");
const QString kVecchio = QStringLiteral(".DISCO_VECCHIO-");
const QString kVia = QStringLiteral(".DISCO_VIA-");
const QString kElencoVecchie = QStringLiteral(".VOCI");

SpiaPassi spia;

// A new folder of the destination named `prefisso` and six random letters
// (made in the folder reached by the walk, never through a link): its path,
// or an empty text.
QString cartellaNuova(const QString &d, const QString &prefisso)
{
    Cammino::Esito e;
    const Cammino::Cartella c = Cammino::AproCartella(d, &e);
    static const char cifre[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int prova = 0; c.valida() && prova < 100; ++prova) {
        QString nome = prefisso;
        for (int i = 0; i < 6; ++i)
            nome += QLatin1Char(cifre[QRandomGenerator::global()->bounded(int(sizeof cifre) - 1)]);
        if (::mkdirat(c.fd(), QFile::encodeName(nome).constData(), 0700) == 0)
            return c.voce(nome);
        if (errno != EEXIST)
            break;
    }
    return {};
}

// Before each step that changes the destination.
void passo() { spia.Passo(); }

// The folders of the destination that an earlier swap left (links never).
QStringList resti(const QString &d, const QString &prefisso)
{
    return QDir(d).entryList({prefisso + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                             QDir::Name);
}

// Moves entries one by one, each step told to the spy; on a failure the
// entries moved so far go back.
bool spostoAPassi(const QString &da, const QString &a, const QStringList &nomi)
{
    QStringList fatti;
    for (const QString &n : nomi) {
        passo();
        if (!Rinomino(dentroCartella(da, n), dentroCartella(a, n))) {
            sposto(a, da, fatti);
            return false;
        }
        fatti << n;
    }
    return true;
}

// The old disk whose entries were set aside in `vecchio` goes back in place
// of whatever new entries had come in already.
bool rimettoVecchio(const QString &d, const QString &vecchio, const QStringList &voci)
{
    QStringList elenco;
    bool conElenco = false;
    Cammino::Esito letto;
    const QByteArray testo = Cammino::Leggo(dentroCartella(vecchio, kElencoVecchie), &letto);
    if (letto.ok()) {
        conElenco = true;
        elenco = QString::fromUtf8(testo).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList messeDaParte = VociIn(vecchio, voci);
    const QStringList presenti = VociIn(d, voci);
    // With the list, an entry of the destination is new when its old one was
    // set aside or when the old disk had none of that name. Without it (a swap
    // of an older version of the program, which a later disk may have followed)
    // nothing of the destination is taken for new: only the old entries it
    // lacks go back.
    QStringList nuove;
    for (const QString &n : presenti)
        if (conElenco && (messeDaParte.contains(n, Qt::CaseInsensitive) || !elenco.contains(n, Qt::CaseInsensitive)))
            nuove << n;
    if (!conElenco)
        messeDaParte.removeIf([&](const QString &n) { return presenti.contains(n, Qt::CaseInsensitive); });
    if (!nuove.isEmpty()) {
        const QString via = cartellaNuova(d, kVia);
        if (via.isEmpty() || !spostoAPassi(d, via, nuove))
            return false;
    }
    if (!spostoAPassi(vecchio, d, messeDaParte))
        return false;
    passo();
    return CancelloTemp(vecchio);
}

} // namespace

void ImpostoSpiaSostituzione(std::function<void()> s) { spia.Imposto(std::move(s)); }

bool RiparoConCollegamenti(const QString &destinazione, const QStringList &voci)
{
    const QString d = QDir::cleanPath(destinazione);
    const QFileInfo info(d);
    if (!info.isDir() || info.isSymLink())
        return false;
    const QStringList vecchie = resti(d, kVecchio);
    if (vecchie.isEmpty())
        return false;
    const auto collegata = [&voci](const QString &cartella) {
        for (const QString &n : VociIn(cartella, voci + QStringList{kElencoVecchie}))
            if (HaCollegamenti(dentroCartella(cartella, n)))
                return true;
        return false;
    };
    if (collegata(d))
        return true;
    for (const QString &v : vecchie)
        if (collegata(dentroCartella(d, v)))
            return true;
    return false;
}

bool HaCollegamenti(const QString &percorso)
{
    const QFileInfo f(percorso);
    if (f.isSymLink())
        return true;
    if (!f.isDir())
        return false;
    QDirIterator it(percorso, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.nextFileInfo().isSymLink())
            return true;
    return false;
}

bool LeggibileTutto(const QString &percorso)
{
    const auto leggo = [](const QString &file) {
        Cammino::Esito e;
        QFile f;
        if (!Cammino::AproPerLeggere(f, file, &e, false))
            return false;
        while (!f.atEnd())
            if (f.read(1 << 16).isEmpty())
                return false;
        return f.error() == QFileDevice::NoError;
    };
    const QFileInfo f(percorso);
    if (f.isSymLink() || !f.isDir())
        return !f.isSymLink() && f.isFile() && leggo(percorso);
    QDirIterator it(percorso, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QFileInfo v = it.nextFileInfo(); v.isFile() && !leggo(v.filePath()))
            return false;
    return true;
}

bool RiparoSostituzione(const QString &destinazione, const QStringList &voci)
{
    const QString d = QDir::cleanPath(destinazione);
    const QFileInfo info(d);
    if (!info.isDir() || info.isSymLink())
        return true;
    const QStringList vecchie = resti(d, kVecchio);
    if (vecchie.isEmpty() && resti(d, kNuovo).isEmpty() && resti(d, kVia).isEmpty())
        return true;
    if (RiparoConCollegamenti(d, voci))
        return false;
    bool ok = true;
    for (const QString &v : vecchie)
        ok = rimettoVecchio(d, dentroCartella(d, v), voci) && ok;
    // What is left are copies: new entries never swapped in, entries on their way out.
    for (const QString &prefisso : {kNuovo, kVia})
        for (const QString &resto : resti(d, prefisso)) {
            passo();
            ok = CancelloTemp(dentroCartella(d, resto)) && ok;
        }
    return ok;
}

bool SostituiscoVoci(const QString &immagine, const QString &destinazione, const QStringList &voci,
                     QString *motivo)
{
    const QString d = QDir::cleanPath(destinazione);
    if (!CartellaScrivibile(d) || !CreoCartelle(d + u'/') || !QFileInfo(d).isDir() || !CartellaScrivibile(d))
        return false;
    // A swap cut short (the program stopped) is put back together first.
    if (!RiparoSostituzione(d, voci))
        return false;
    // The new entries whole, beside the old ones.
    const QString nuovo = cartellaNuova(d, kNuovo);
    if (nuovo.isEmpty())
        return false;
    const QStringList nuove = VociIn(immagine, voci);
    // The copies reach the disk together, all of them before the swap (whose
    // own list of names is flushed as it is written). Each is read back as
    // it is made, before it takes its name: a copy that a full medium cut
    // short is never taken for one.
    std::optional<LottoScritture> lotto(std::in_place);
    for (const QString &n : nuove) {
        passo();
        const QString da = dentroCartella(immagine, n), a = dentroCartella(nuovo, n);
        const QFileInfo info(da);
        Cammino::Esito e;
        // The image is the program's own: nothing in it is a link, and none
        // is followed (one put there is not copied, and the copy fails).
        QStringList lasciate;
        const auto albero = [&] {
            const Cammino::Cartella sorgente = Cammino::AproCartella(da, &e);
            const Cammino::Cartella copia = sorgente.valida() ? Cammino::AproCartella(a, &e, true) : Cammino::Cartella();
            return copia.valida() && copiaInNuova(sorgente, copia, lasciate, {}, &e);
        };
        const bool copiata = info.isDir() ? !info.isSymLink() && !StaDentro(a, da) && albero() && lasciate.isEmpty()
                                          : info.isFile() && !info.isSymLink() && copiaFile(da, a, false, true, &e);
        if (!copiata) {
            // Named as the entry the disk would have had.
            if (motivo && !e.ok()) {
                if (e.voce.startsWith(nuovo + u'/'))
                    e.voce = d + e.voce.mid(nuovo.size());
                *motivo = e.testo();
            }
            CancelloTemp(nuovo);
            return false;
        }
    }
    const bool scaricato = lotto->scarico();
    lotto.reset();
    if (!scaricato) {
        CancelloTemp(nuovo);
        return false;
    }
    // The old entries aside (with the list of their names, so that a swap cut
    // short can tell them from the new ones), the new ones in, the old ones gone.
    const QStringList vecchie = VociIn(d, voci);
    const QString vecchio = cartellaNuova(d, kVecchio);
    bool ok = !vecchio.isEmpty();
    if (ok)
        ok = ScrivoIntero(dentroCartella(vecchio, kElencoVecchie), vecchie.join(u'\n').toUtf8() + '\n');
    ok = ok && spostoAPassi(d, vecchio, vecchie);
    if (ok && !spostoAPassi(nuovo, d, nuove)) {
        sposto(vecchio, d, vecchie);
        ok = false;
    }
    // The swap is done once the old entries' folder has another name.
    const QString via = d + u'/' + kVia + QFileInfo(vecchio).fileName().mid(kVecchio.size());
    if (ok) {
        passo();
        if (!Rinomino(vecchio, via)) {
            sposto(d, nuovo, nuove);
            sposto(vecchio, d, vecchie);
            ok = false;
        }
    }
    passo();
    CancelloTemp(nuovo);
    CancelloTemp(ok ? via : vecchio);
    return ok;
}
