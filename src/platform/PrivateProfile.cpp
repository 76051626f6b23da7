#include "PrivateProfile.h"
#include "platform/Cammino.h"
#include "platform/Motivi.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype lunghezzaMassima = 254;

enum class Tipo { Vuota, Sezione, Chiave, Altro };

// One line of the file: [inizio, fineTesto) is its text without the line end,
// [inizio, fine) includes the line end.
struct Riga {
    Tipo tipo = Tipo::Altro;
    qsizetype inizio = 0, fineTesto = 0, fine = 0;
    QByteArray nome;            // section or key name, trimmed
    qsizetype inizioValore = 0; // key lines: first byte after '='
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

QList<Riga> analizza(const QByteArray &dati)
{
    QList<Riga> righe;
    qsizetype pos = 0;
    const qsizetype n = dati.size();
    while (pos < n) {
        Riga r;
        r.inizio = pos;
        // CR, LF and CR LF all end a line.
        qsizetype fine = pos;
        while (fine < n && dati[fine] != '\r' && dati[fine] != '\n')
            ++fine;
        r.fineTesto = fine;
        if (fine < n)
            fine += dati[fine] == '\r' && fine + 1 < n && dati[fine + 1] == '\n' ? 2 : 1;
        r.fine = fine;
        pos = r.fine;

        qsizetype a = r.inizio;
        while (a < r.fineTesto && blank(dati[a]))
            ++a;
        const QByteArrayView testo(dati.constData() + a, r.fineTesto - a);
        if (testo.isEmpty()) {
            r.tipo = Tipo::Vuota;
        } else if (testo.front() == ';') {
            r.tipo = Tipo::Altro;
        } else if (testo.front() == '[' && testo.lastIndexOf(']') > 0) {
            r.tipo = Tipo::Sezione;
            r.nome = testo.sliced(1, testo.lastIndexOf(']') - 1).toByteArray().trimmed();
        } else if (const qsizetype uguale = testo.indexOf('='); uguale >= 0) {
            r.nome = testo.first(uguale).toByteArray().trimmed();
            r.tipo = r.nome.isEmpty() ? Tipo::Altro : Tipo::Chiave;
            r.inizioValore = a + uguale + 1;
        }
        righe.append(r);
    }
    return righe;
}

bool stessoNome(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and a key are: indexes into the lines, -1 when missing.
struct Posizione {
    qsizetype sezione = -1, chiave = -1, ultimaDellaSezione = -1;
};

// The first section of that name, and the first key of that name in it.
Posizione trova(const QList<Riga> &righe, const QByteArray &sezione, const QByteArray &chiave)
{
    Posizione p;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const Riga &r = righe[i];
        if (p.sezione < 0) {
            if (r.tipo == Tipo::Sezione && stessoNome(r.nome, sezione))
                p.sezione = p.ultimaDellaSezione = i;
            continue;
        }
        if (r.tipo == Tipo::Sezione)
            break;
        if (r.tipo != Tipo::Vuota)
            p.ultimaDellaSezione = i;
        if (p.chiave < 0 && r.tipo == Tipo::Chiave && stessoNome(r.nome, chiave))
            p.chiave = i;
    }
    return p;
}

QByteArray taglia(QByteArray valore)
{
    if (valore.size() > lunghezzaMassima)
        valore.truncate(lunghezzaMassima);
    return valore;
}

// A file read (a link followed: the settings may be the technician's link),
// never waited on: only a plain file, opened without blocking.
bool leggiFile(const QString &file, QByteArray *dati, QString *errore = nullptr)
{
    Cammino::Esito e;
    *dati = Cammino::Leggo(file, &e, -1, true);
    if (e.ok())
        return true;
    if (errore)
        *errore = e.testo();
    return false;
}

bool haFineRiga(const QByteArray &b) { return b.contains('\r') || b.contains('\n'); }

// A value as a reading gives it back: trimmed, unquoted, cut.
QByteArray valoreLetto(QByteArray valore)
{
    valore = valore.trimmed();
    if (valore.size() >= 2 && (valore.front() == '"' || valore.front() == '\'')
        && valore.back() == valore.front())
        valore = valore.mid(1, valore.size() - 2);
    return taglia(valore);
}

QByteArray valoreDellaRiga(const QByteArray &dati, const Riga &r)
{
    return valoreLetto(dati.mid(r.inizioValore, r.fineTesto - r.inizioValore));
}

// --- reading from memory --------------------------------------------------
// A value that could not be written into its file is kept for the rest of
// the run (keepForSession) and read before the file's own.
// A file once read is kept with its values indexed by section and key, and
// is read again only when the file on disk is no longer the one read: its
// size, modification or change time, device or inode differ, or it was
// written by writeString. A file changed within a file system time stamp's
// grain of the reading could keep every stamp: until its modification time
// is safely older than the reading, its bytes are read again and compared.

// Names fold exactly as stessoNome compares them, byte by byte.
const std::array<char, 256> &tabellaPiega()
{
    static const std::array<char, 256> tabella = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            t[c] = char(c);
            const QByteArray a(1, char(c));
            for (int d = 0; d < c; ++d)
                if (stessoNome(a, QByteArray(1, char(d)))) {
                    t[c] = t[d];
                    break;
                }
        }
        return t;
    }();
    return tabella;
}

QByteArray piega(const QByteArray &nome)
{
    const std::array<char, 256> &t = tabellaPiega();
    QByteArray r(nome.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < nome.size(); ++i)
        r[i] = t[uchar(nome[i])];
    return r;
}

struct Impronta {
    bool esiste = false;
    dev_t dispositivo = 0;
    ino_t inode = 0;
    off_t dimensione = 0;
    timespec modifica{}, cambio{};
    bool operator==(const Impronta &o) const
    {
        return esiste == o.esiste && dispositivo == o.dispositivo && inode == o.inode
               && dimensione == o.dimensione && modifica.tv_sec == o.modifica.tv_sec
               && modifica.tv_nsec == o.modifica.tv_nsec && cambio.tv_sec == o.cambio.tv_sec
               && cambio.tv_nsec == o.cambio.tv_nsec;
    }
};

Impronta improntaDi(const QString &file)
{
    Impronta i;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return i;
    i.esiste = true;
    i.dispositivo = st.st_dev;
    i.inode = st.st_ino;
    i.dimensione = st.st_size;
    i.modifica = st.st_mtim;
    i.cambio = st.st_ctim;
    return i;
}

// The coarsest time stamp grain of the file systems the program meets (FAT: 2 s), with room.
constexpr time_t granaSecondi = 3;

struct FileLetto {
    Impronta impronta;
    time_t lettoAlle = 0; // wall clock (seconds) just before the bytes were read
    QByteArray dati;
    // Folded section name -> folded key name -> value as getString gives it.
    QHash<QByteArray, QHash<QByteArray, QByteArray>> valori;
    quint64 uso = 0;

    // Written safely before the reading: a later write gets a later stamp.
    bool stabile() const { return impronta.modifica.tv_sec + granaSecondi < lettoAlle; }
};

void indicizza(FileLetto &f)
{
    f.valori.clear();
    const QList<Riga> righe = analizza(f.dati);
    QSet<QByteArray> sezioniViste;
    QHash<QByteArray, QByteArray> *corrente = nullptr;
    for (const Riga &r : righe) {
        if (r.tipo == Tipo::Sezione) {
            // Only the first section of a name counts.
            const QByteArray nome = piega(r.nome);
            corrente = sezioniViste.contains(nome) ? nullptr : &f.valori[nome];
            sezioniViste.insert(nome);
        } else if (r.tipo == Tipo::Chiave && corrente) {
            const QByteArray chiave = piega(r.nome);
            if (!corrente->contains(chiave))
                corrente->insert(chiave, valoreDellaRiga(f.dati, r));
        }
    }
}

class Memoria {
public:
    // The value, or nothing when the file cannot be read or lacks the key.
    std::optional<QByteArray> valore(const QString &file, const QByteArray &sezione, const QByteArray &chiave)
    {
        QMutexLocker blocco(&m_mutex);
        if (const auto t = m_tenuti.constFind(file); t != m_tenuti.cend())
            if (const auto v = t->constFind(Tenuto(sezione, chiave)); v != t->cend())
                return *v;
        const FileLetto *f = aggiornato(file);
        if (!f)
            return std::nullopt;
        const auto s = f->valori.constFind(piega(sezione));
        if (s == f->valori.cend())
            return std::nullopt;
        const auto v = s->constFind(piega(chiave));
        if (v == s->cend())
            return std::nullopt;
        return *v;
    }

    quint64 letture()
    {
        QMutexLocker blocco(&m_mutex);
        return m_letture;
    }

    void dimentica(const QString &file)
    {
        QMutexLocker blocco(&m_mutex);
        m_file.remove(file);
    }

    void tengo(const QString &file, const QByteArray &sezione, const QByteArray &chiave, const QByteArray &valore)
    {
        QMutexLocker blocco(&m_mutex);
        m_tenuti[file].insert(Tenuto(sezione, chiave), valoreLetto(valore));
    }

    // The file holds the key's value now.
    void lascio(const QString &file, const QByteArray &sezione, const QByteArray &chiave)
    {
        QMutexLocker blocco(&m_mutex);
        if (const auto t = m_tenuti.find(file); t != m_tenuti.end()) {
            t->remove(Tenuto(sezione, chiave));
            if (t->isEmpty())
                m_tenuti.erase(t);
        }
    }

private:
    static constexpr qsizetype massimoFile = 32;

    static QByteArray Tenuto(const QByteArray &sezione, const QByteArray &chiave)
    {
        return piega(sezione.trimmed()) + '\n' + piega(chiave.trimmed());
    }

    const FileLetto *aggiornato(const QString &file)
    {
        const Impronta impronta = improntaDi(file);
        if (!impronta.esiste) {
            m_file.remove(file);
            return nullptr;
        }
        auto it = m_file.find(file);
        if (it != m_file.end() && it->impronta == impronta && it->stabile()) {
            it->uso = ++m_uso;
            return &*it;
        }
        const time_t adesso = std::time(nullptr);
        QByteArray dati;
        ++m_letture;
        if (!leggiFile(file, &dati)) {
            m_file.remove(file);
            return nullptr;
        }
        if (it == m_file.end()) {
            if (m_file.size() >= massimoFile)
                m_file.erase(std::min_element(m_file.begin(), m_file.end(),
                                              [](const FileLetto &a, const FileLetto &b) { return a.uso < b.uso; }));
            it = m_file.insert(file, FileLetto{});
        }
        // The stamp is taken again after the read: a change during it is seen next time.
        it->impronta = improntaDi(file);
        it->lettoAlle = adesso;
        it->uso = ++m_uso;
        if (dati != it->dati || it->valori.isEmpty()) {
            it->dati = std::move(dati);
            indicizza(*it);
        }
        return &*it;
    }

    QMutex m_mutex;
    QHash<QString, FileLetto> m_file;
    // File -> "section\nkey", folded -> the value kept for the run.
    QHash<QString, QHash<QByteArray, QByteArray>> m_tenuti;
    quint64 m_uso = 0;
    quint64 m_letture = 0;
};

Memoria &memoria()
{
    static Memoria m;
    return m;
}

} // namespace

namespace PrivateProfile {

QByteArray getString(const QString &file, const QByteArray &section, const QByteArray &key,
                     const QByteArray &defaultValue)
{
    if (section.isEmpty() || key.isEmpty())
        return taglia(defaultValue);
    const std::optional<QByteArray> v = memoria().valore(file, section.trimmed(), key.trimmed());
    return v ? *v : taglia(defaultValue);
}

quint64 lettureDalDisco()
{
    return memoria().letture();
}

namespace {
// A name or value that would break the line structure.
bool rifiutati(const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    const QByteArray nomeSezione = section.trimmed(), nomeChiave = key.trimmed();
    return nomeSezione.isEmpty() || nomeChiave.isEmpty() || haFineRiga(section) || haFineRiga(key)
           || haFineRiga(value) || section.contains(']') || key.contains('=') || nomeChiave.front() == '['
           || nomeChiave.front() == ';';
}

bool scrivo(const QString &file, const QByteArray &section, const QByteArray &key, const QByteArray &value,
            QString *errore)
{
    const QByteArray nomeSezione = section.trimmed(), nomeChiave = key.trimmed();
    // A read-only file stays as it is, as the owner asked; so does a file
    // that is a link, and whatever it leads to: the file is read as it will
    // be replaced, by the walk, opened for writing.
    Cammino::Esito e;
    const int fd = Cammino::AproFile(file, O_RDWR, &e);
    const bool esiste = fd >= 0;
    QByteArray dati;
    if (esiste) {
        QFile f;
        if (f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            dati = f.readAll();
        else
            ::close(fd);
    } else if (e.rifiuto != Cammino::Rifiuto::Manca) {
        if (errore)
            *errore = e.testo();
        return false;
    }

    const QList<Riga> righe = analizza(dati);
    const Posizione p = trova(righe, nomeSezione, nomeChiave);
    QByteArray nuovi = dati;
    if (p.chiave >= 0) {
        const Riga &r = righe[p.chiave];
        // The blanks after "=" stay, unless the value brings its own: a
        // second write of the same value then leaves the line as it is.
        qsizetype da = r.inizioValore;
        const bool bianchiPropri = !value.isEmpty() && (value.front() == ' ' || value.front() == '\t');
        while (!bianchiPropri && da < r.fineTesto && (dati[da] == ' ' || dati[da] == '\t'))
            ++da;
        nuovi.replace(da, r.fineTesto - da, value);
    } else if (p.sezione >= 0) {
        const Riga &ultima = righe[p.ultimaDellaSezione];
        QByteArray riga = nomeChiave + '=' + value + "\r\n";
        if (ultima.fine == ultima.fineTesto)
            riga.prepend("\r\n");
        nuovi.insert(ultima.fine, riga);
    } else {
        if (!nuovi.isEmpty() && !nuovi.endsWith('\n') && !nuovi.endsWith('\r'))
            nuovi += "\r\n";
        nuovi += '[' + nomeSezione + "]\r\n" + nomeChiave + '=' + value + "\r\n";
    }
    if (esiste && nuovi == dati)
        return true;

    // Whatever happens to the file now, its next reading comes from the disk.
    memoria().dimentica(file);
    return ScrivoIntero(file, nuovi, errore);
}
} // namespace

bool writeString(const QString &file, const QByteArray &section, const QByteArray &key,
                 const QByteArray &value, QString *errore)
{
    // A name or value that would break the line structure is refused rather
    // than written as extra lines.
    if (rifiutati(section, key, value)) {
        if (errore)
            *errore = Motivi::Testo("VALORE_SPEZZA_RIGHE", "%1: a name or value that would break its lines").arg(file);
        return false;
    }
    if (!scrivo(file, section, key, value, errore))
        return false;
    memoria().lascio(file, section, key);
    return true;
}

bool writeOrKeep(const QString &file, const QByteArray &section, const QByteArray &key, const QByteArray &value,
                 QString *errore)
{
    if (writeString(file, section, key, value, errore))
        return true;
    if (!rifiutati(section, key, value))
        memoria().tengo(file, section, key, value);
    return false;
}

} // namespace PrivateProfile
