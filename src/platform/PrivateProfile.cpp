#include "PrivateProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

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

bool leggiFile(const QString &file, QByteArray *dati)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *dati = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool haFineRiga(const QByteArray &b) { return b.contains('\r') || b.contains('\n'); }

} // namespace

namespace PrivateProfile {

QByteArray getString(const QString &file, const QByteArray &section, const QByteArray &key,
                     const QByteArray &defaultValue)
{
    QByteArray dati;
    if (section.isEmpty() || key.isEmpty() || !leggiFile(file, &dati))
        return taglia(defaultValue);
    const QList<Riga> righe = analizza(dati);
    const Posizione p = trova(righe, section.trimmed(), key.trimmed());
    if (p.chiave < 0)
        return taglia(defaultValue);

    const Riga &r = righe[p.chiave];
    QByteArray valore = dati.mid(r.inizioValore, r.fineTesto - r.inizioValore).trimmed();
    if (valore.size() >= 2 && (valore.front() == '"' || valore.front() == '\'')
        && valore.back() == valore.front())
        valore = valore.mid(1, valore.size() - 2);
    return taglia(valore);
}

bool writeString(const QString &file, const QByteArray &section, const QByteArray &key,
                 const QByteArray &value)
{
    // A name or value that would break the line structure is refused rather
    // than written as extra lines.
    const QByteArray nomeSezione = section.trimmed(), nomeChiave = key.trimmed();
    if (nomeSezione.isEmpty() || nomeChiave.isEmpty() || haFineRiga(section) || haFineRiga(key)
        || haFineRiga(value) || section.contains(']') || key.contains('=')
        || nomeChiave.front() == '[' || nomeChiave.front() == ';')
        return false;

    const QFileInfo info(file);
    QByteArray dati;
    if (info.exists()) {
        // A read-only file stays as it is, as the owner asked.
        if (!info.isFile() || !info.permission(QFileDevice::WriteOwner) || !leggiFile(file, &dati))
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
    if (info.exists() && nuovi == dati)
        return true;

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(nuovi) != nuovi.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace PrivateProfile
