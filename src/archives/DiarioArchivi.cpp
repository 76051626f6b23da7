#include "archives/DiarioArchivi.h"
#include "archives/AlberoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "platform/Motivi.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <sys/stat.h>

namespace DiarioArchivi {

namespace {
std::function<void(const QString &)> g_spiaRipresa;
}

bool Scrivo(const QString &file, const QJsonObject &nota, QString *errore)
{
    return ScrivoTesto(file, QJsonDocument(nota).toJson(QJsonDocument::Compact), errore);
}

void AggiungoTesto(QByteArray &json, QStringView testo)
{
    json += '"';
    const QByteArray utf8 = testo.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (u < 0x20) {
            static const char cifre[] = "0123456789abcdef";
            json += "\\u00";
            json += cifre[u >> 4];
            json += cifre[u & 0xF];
        } else {
            json += c;
        }
    }
    json += '"';
}

void AggiungoLista(QByteArray &json, const QStringList &lista)
{
    json += '[';
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (i > 0)
            json += ',';
        AggiungoTesto(json, lista[i]);
    }
    json += ']';
}

bool ScrivoTesto(const QString &file, const QByteArray &testo, QString *errore)
{
    // Never a note larger than a start reads back: the act is not made.
    if (testo.size() > kMassimoNotaMappe) {
        if (errore)
            *errore = Motivi::Testo("NOTA_TROPPO_GRANDE", "%1 would be larger than %2 MiB: the program would not read it back")
                          .arg(QDir::toNativeSeparators(file))
                          .arg(kMassimoNotaMappe >> 20);
        return false;
    }
    return ScrivoIntero(file, testo, errore);
}

bool Scrivo(const Cammino::Cartella &cartella, const QString &nome, const QJsonObject &nota, QString *errore)
{
    return ScrivoIntero(cartella, nome, QJsonDocument(nota).toJson(QJsonDocument::Compact), errore);
}

namespace {

bool Bianco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

qsizetype SaltoBianchi(const QByteArray &t, qsizetype i)
{
    while (i < t.size() && Bianco(t[i]))
        ++i;
    return i;
}

// Where the JSON value that begins at `i` ends, or -1 when the text ends
// first: a string with its escapes, an object or array up to its closing
// bracket (brackets inside strings left out), a number or a word up to what
// follows it. Only the bounds: the value itself is checked once parsed.
qsizetype FineValore(const QByteArray &t, qsizetype i)
{
    if (i >= t.size())
        return -1;
    if (t[i] != '"' && t[i] != '{' && t[i] != '[') {
        while (i < t.size() && !Bianco(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']')
            ++i;
        return i;
    }
    int profondita = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            for (++i; i < t.size() && t[i] != '"'; ++i)
                if (t[i] == '\\')
                    ++i;
            if (i >= t.size())
                return -1;
            if (profondita == 0)
                return i + 1;
        } else if (c == '{' || c == '[') {
            ++profondita;
        } else if (c == '}' || c == ']') {
            if (--profondita == 0)
                return i + 1;
        }
    }
    return -1;
}

// The value between `da` and `a`, parsed whole; nothing when it is no JSON value.
std::optional<QJsonValue> ValoreJson(const QByteArray &t, qsizetype da, qsizetype a)
{
    QByteArray racchiuso;
    racchiuso.reserve(a - da + 2);
    racchiuso.append('[').append(QByteArrayView(t).sliced(da, a - da)).append(']');
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(racchiuso, &e);
    if (e.error != QJsonParseError::NoError || d.array().size() != 1)
        return std::nullopt;
    return d.array().first();
}

} // namespace

std::optional<QJsonObject> Leggo(const QByteArray &t, const std::function<void(const QJsonObject &)> &mappa,
                                 bool *lista, const char *nomeLista)
{
    // The object's members one at a time, and the elements of "mappe" one
    // at a time: never the whole note as one document.
    if (lista)
        *lista = false;
    QJsonObject o;
    bool conLista = false;
    // A byte order mark before it, as a JSON document may have.
    qsizetype i = SaltoBianchi(t, t.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    if (i >= t.size() || t[i] != '{')
        return std::nullopt;
    i = SaltoBianchi(t, i + 1);
    if (i < t.size() && t[i] == '}')
        return SaltoBianchi(t, i + 1) == t.size() ? std::optional<QJsonObject>(o) : std::nullopt;
    for (;;) {
        if (i >= t.size() || t[i] != '"')
            return std::nullopt;
        const qsizetype fineChiave = FineValore(t, i);
        const std::optional<QJsonValue> chiave = fineChiave < 0 ? std::nullopt : ValoreJson(t, i, fineChiave);
        if (!chiave || !chiave->isString())
            return std::nullopt;
        i = SaltoBianchi(t, fineChiave);
        if (i >= t.size() || t[i] != ':')
            return std::nullopt;
        i = SaltoBianchi(t, i + 1);
        const qsizetype fine = FineValore(t, i);
        if (fine < 0)
            return std::nullopt;
        if (mappa && chiave->toString() == QLatin1String(nomeLista) && t[i] == '[') {
            // Twice: not a note the program wrote.
            if (conLista)
                return std::nullopt;
            conLista = true;
            if (lista)
                *lista = true;
            qsizetype j = SaltoBianchi(t, i + 1);
            if (t[j] != ']') {
                for (;;) {
                    const qsizetype e = FineValore(t, j);
                    const std::optional<QJsonValue> v = e < 0 || e > fine ? std::nullopt : ValoreJson(t, j, e);
                    if (!v)
                        return std::nullopt;
                    mappa(v->toObject());
                    j = SaltoBianchi(t, e);
                    if (j < fine && t[j] == ',') {
                        j = SaltoBianchi(t, j + 1);
                        continue;
                    }
                    break;
                }
            }
            if (j != fine - 1)
                return std::nullopt;
        } else {
            const std::optional<QJsonValue> v = ValoreJson(t, i, fine);
            if (!v)
                return std::nullopt;
            o.insert(chiave->toString(), *v);
        }
        i = SaltoBianchi(t, fine);
        if (i < t.size() && t[i] == ',') {
            i = SaltoBianchi(t, i + 1);
            continue;
        }
        if (i < t.size() && t[i] == '}' && SaltoBianchi(t, i + 1) == t.size())
            return o;
        return std::nullopt;
    }
}

std::optional<QJsonObject> Leggo(const QString &file, const std::function<void(const QJsonObject &)> &mappa,
                                 bool *lista, Cammino::Esito *esito, qint64 massimo, const char *chiave)
{
    if (lista)
        *lista = false;
    Cammino::Esito e;
    // A larger file is none of the program's: not read at all when its size
    // says so, and never more than one byte past what a note may hold.
    struct stat st {};
    if (Cammino::Stato(file, &st, &e) && S_ISREG(st.st_mode) && st.st_size > massimo) {
        if (esito)
            *esito = {};
        return std::nullopt;
    }
    const QByteArray testo = Cammino::Leggo(file, &e, massimo + 1);
    if (esito)
        *esito = e;
    if (!e.ok() || testo.size() > massimo)
        return std::nullopt;
    return Leggo(testo, mappa, lista, chiave);
}

std::optional<QJsonObject> Leggo(const QString &file, Cammino::Esito *esito, qint64 massimo)
{
    return Leggo(file, {}, nullptr, esito, massimo);
}

bool Tolgo(const QString &file) { return Cammino::Tolgo(file).ok(); }

QString FileBlocco(const QString &file) { return file + QStringLiteral(".lock"); }

bool PrendoPerScrivere(BloccoFile &blocco, QString *errore)
{
    if (blocco.prendo() == BloccoFile::Stato::Preso)
        return true;
    if (errore)
        *errore = blocco.perche();
    return false;
}

bool PrendoPerRiprendere(const QString &file, BloccoFile &blocco, QStringList *rifiutati)
{
    // The lock first, then the look: a note, or the act's files, seen (or
    // missed) before the lock is taken prove nothing, since another copy may
    // begin its act at any moment until then. A start that finds nothing to
    // do removes the lock file as it lets the lock go.
    switch (blocco.provo()) {
    case BloccoFile::Stato::Preso:
        if (g_spiaRipresa)
            g_spiaRipresa(file);
        return true;
    case BloccoFile::Stato::Tenuto:
        return false;
    case BloccoFile::Stato::Rifiutato:
        break;
    }
    // No lock file can be made where there is neither a note nor a lock (a
    // folder the program may not write in): no act can have begun there,
    // and there is nothing to say.
    const auto assente = [](const QString &p) {
        struct stat st {};
        Cammino::Esito e;
        return !Cammino::Stato(p, &st, &e) && e.rifiuto == Cammino::Rifiuto::Manca;
    };
    if (rifiutati && !(assente(blocco.file()) && assente(file)))
        *rifiutati << blocco.perche();
    return false;
}

void ImpostoSpiaRipresa(std::function<void(const QString &)> spia) { g_spiaRipresa = std::move(spia); }

QString Inutile(const QString &file)
{
    return Motivi::Testo("NOTA_ESTRANEA", "%1 is not a note of the program's").arg(QDir::toNativeSeparators(file));
}

namespace {
// A few names of the scratch files, and how many in all: a restore cut
// short may leave thousands.
QString NomiProvvisori(const QStringList &provvisori)
{
    constexpr int kNomi = 10;
    QStringList nomi;
    for (const QString &p : provvisori.first(std::min<qsizetype>(kNomi, provvisori.size())))
        nomi << QDir::toNativeSeparators(p);
    if (provvisori.size() > kNomi)
        nomi << Motivi::Testo("ALTRI_PROVVISORI", "%1 more").arg(provvisori.size() - kNomi);
    return nomi.join(QStringLiteral(", "));
}
} // namespace

QString ConProvvisori(const QString &testo, const QStringList &provvisori)
{
    if (provvisori.isEmpty())
        return testo;
    return testo + u' '
           + Motivi::Testo("FILE_LASCIATI_CON_NOTA", "(kept with it, as they are: %1)").arg(NomiProvvisori(provvisori));
}

QString Inutile(const QString &file, const QStringList &provvisori)
{
    if (provvisori.isEmpty())
        return Inutile(file);
    return Motivi::Testo("NOTA_ESTRANEA_PROVVISORI",
                         "%1 is not a note of the program's; it stays, and so do the scratch files it may name: %2")
        .arg(QDir::toNativeSeparators(file), NomiProvvisori(provvisori));
}

QString Illeggibile(const Cammino::Esito &letto, const QStringList &provvisori)
{
    Cammino::Esito e = letto;
    e.atto = Cammino::Atto::Lettura;
    return ConProvvisori(
        Motivi::Testo("NOTA_NON_LETTA", "%1; the note stays for a later start that can read it").arg(e.testo()),
        provvisori);
}

QString NonFinita(const QString &file, const QStringList &provvisori)
{
    return ConProvvisori(Motivi::Testo("NOTA_NON_FINITA", "%1 could not be brought to its end: it stays for the next start")
                             .arg(QDir::toNativeSeparators(file)),
                         provvisori);
}

QString NuovoSegno() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

bool ScrivoSegno(Archivio &db, const QString &segno)
{
    // One act at a time holds the note's lock: a mark still there is an
    // earlier act's, finished (its note gone).
    Tabella t = db.tabella(SchemaAttiMappe());
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        if (!t.Elimina())
            return false;
    return t.Nuovo() && t.Imposta(CampiAtti::Atto, segno) && t.Aggiorna();
}

bool SegnoPresente(Archivio &db, const QString &segno)
{
    Tabella t = db.tabella(SchemaAttiMappe());
    return t.Indice(QLatin1String(CampiAtti::PerAtto)) && t.Cerca(Ricerca::Uguale, {segno});
}

void TolgoSegno(Archivio &db, const QString &segno)
{
    Tabella t = db.tabella(SchemaAttiMappe());
    if (!t.Indice(QLatin1String(CampiAtti::PerAtto)) || !t.Cerca(Ricerca::Uguale, {segno}))
        return;
    Cammino::Passo(db.percorso());
    t.Elimina();
}

QJsonValue Valore(const QVariant &v) { return v.isNull() ? QJsonValue() : QJsonValue(v.toString()); }

QVariant DaValore(const QJsonValue &v) { return v.isString() ? QVariant(v.toString()) : QVariant(); }

QJsonArray Lista(const QStringList &l) { return QJsonArray::fromStringList(l); }

QStringList DaLista(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &x : v.toArray())
        r << x.toString();
    return r;
}

} // namespace DiarioArchivi

using namespace DiarioArchivi;

QString DiarioMappe(const QString &cartellaProgramma)
{
    return cartellaProgramma + QStringLiteral("/MAPPATURE/.VORNTELLAN-MAPPE");
}

namespace {

bool StessoValore(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// A map set's names as the note keeps them: its path below MAPPATURE (type,
// brand, model, file name) and its record's keys (type, brand, model, name).
struct MappaNotata {
    QStringList parti, chiave;
    QJsonValue nota;
    // The scratch file that holds its new content (a save's, a restore's).
    QString provvisorio;
    // Each part one name inside MAPPATURE, and the file the record's own:
    // the record's names in any letter case and with blanks around them, as
    // the map screens find a map set's file. `conNota`: its record's note
    // noted too (a save's, a deletion's, a restore's of an earlier version).
    bool valida(bool conNota = true) const
    {
        if (parti.size() != 4 || chiave.size() != 4 || (conNota && !(nota.isString() || nota.isNull())))
            return false;
        for (int i = 0; i < 4; ++i)
            if (parti[i].isEmpty() || parti[i] == u"." || parti[i] == u".." || parti[i].contains(u'/')
                || chiave[i].trimmed().isEmpty())
                return false;
        for (int i = 0; i < 3; ++i)
            if (ChiaveVoceMappe(parti[i]) != ChiaveVoceMappe(chiave[i]))
                return false;
        return ChiaveVoceMappe(parti[3]) == ChiaveVoceMappe(chiave[3] + QStringLiteral(".LVT"));
    }
    // Valid, and its scratch file one of the program's for its file.
    bool conProvvisorio(bool conNota = true) const
    {
        return valida(conNota) && ScritturaIntera::Provvisorio(provvisorio, parti[3]);
    }
};

MappaNotata Mappa(const QJsonObject &o)
{
    return {DaLista(o.value(QStringLiteral("parti"))), DaLista(o.value(QStringLiteral("chiave"))),
            o.value(QStringLiteral("nota")), o.value(QStringLiteral("provvisorio")).toString()};
}

bool Cerco(Tabella &t, const MappaNotata &m)
{
    t.Indice(QLatin1String(CampiMappe::PerNome));
    return t.Cerca(Ricerca::Uguale, {m.chiave[0], m.chiave[1], m.chiave[2], m.chiave[3]});
}

// A map set's new content waiting in its scratch file goes in when `scritto`
// (its act committed), and goes away otherwise (the old file stays). Only a
// plain file with one name goes in: anything else at the scratch name (a
// folder, a pipe, a link) stays, named, and the map set keeps what it had;
// a file with a second name (a hard link) stays, named, and so does the act
// (the act itself never moves such a file). A read-only file is never
// replaced (the act would not have replaced it): it stays, named. Only
// "not there" is nothing to do: a map folder, a scratch entry or a map that
// cannot be looked at is named, and nothing changes. False when a file
// cannot be looked at or put in agreement: the note stays for a later start.
bool FiniscoScrittura(bool scritto, const QString &mappature, const MappaNotata &m,
                      const std::function<void(const QString &)> &rifiuto)
{
    const auto nonVisto = [&](Cammino::Esito e) {
        e.atto = Cammino::Atto::Lettura;
        rifiuto(e.testo());
        return false;
    };
    Cammino::Esito e;
    const Cammino::Cartella cartella = Cammino::AproCartella(mappature + u'/' + m.parti.first(3).join(u'/'), &e);
    if (!cartella.valida())
        return e.rifiuto == Cammino::Rifiuto::Manca || nonVisto(e);
    struct stat st {};
    if (e = cartella.guardo(m.provvisorio, &st); !e.ok())
        return e.rifiuto == Cammino::Rifiuto::Manca || nonVisto(e);
    if (!S_ISREG(st.st_mode)) {
        rifiuto(Cammino::Esito{S_ISLNK(st.st_mode) ? Cammino::Rifiuto::Collegamento : Cammino::Rifiuto::NonFile, 0,
                               cartella.voce(m.provvisorio), Cammino::Atto::Scrittura}
                    .testo());
        return true;
    }
    if (scritto && st.st_nlink > 1) {
        rifiuto(Motivi::Testo("PIU_NOMI_NON_MESSO", "%1 has more than one name (a hard link): it is not put in its place")
                    .arg(QDir::toNativeSeparators(cartella.voce(m.provvisorio))));
        return false;
    }
    const QString mappa = cartella.voce(m.parti[3]);
    struct stat vecchia {};
    if (e = cartella.guardo(m.parti[3], &vecchia); !e.ok() && e.rifiuto != Cammino::Rifiuto::Manca)
        return nonVisto(e);
    const bool solaLettura = e.ok() && S_ISREG(vecchia.st_mode) && !(vecchia.st_mode & S_IWUSR);
    if (solaLettura)
        rifiuto(Cammino::Esito{Cammino::Rifiuto::SolaLettura, 0, mappa, Cammino::Atto::Scrittura}.testo());
    e = scritto && !solaLettura ? cartella.rinomino(m.provvisorio, cartella, m.parti[3], false, true)
                                : cartella.tolgo(m.provvisorio);
    if (e.ok())
        return true;
    rifiuto(e.testo());
    return false;
}

// A saved map set's record holds the note's new note: its save was committed.
bool Registrata(Tabella &t, const MappaNotata &m)
{
    return Cerco(t, m) && StessoValore(t.Valore(CampiMappe::Note), DaValore(m.nota));
}

} // namespace

bool RiprendoMappeInterrotte(const QString &cartellaProgramma, QStringList *rifiutati)
{
    const QString file = DiarioMappe(cartellaProgramma);
    const QString mappature = cartellaProgramma + QStringLiteral("/MAPPATURE");
    const auto rifiuto = [rifiutati](const QString &perche) {
        if (rifiutati)
            *rifiutati << perche;
    };
    // A save, deletion or restore that another copy is making is left to
    // it, and so are the scratch files below MAPPATURE (a restore leaves its
    // new contents there, unlocked, until they take their places).
    BloccoFile blocco(FileBlocco(file));
    if (!PrendoPerRiprendere(file, blocco, rifiutati))
        return true;
    // Once nothing is left to finish, the scratch files that writes cut
    // short left in MAPPATURE and its map folders go, the lock still held.
    const auto pulito = [&] {
        CancelloScrittureInterrotte(mappature, 3);
        return true;
    };
    // A note that does not say what to finish (a damaged one, one too
    // large) changes nothing, and whatever it may name stays: the note and
    // the scratch files below MAPPATURE, named together.
    const auto inutile = [&] {
        rifiuto(Inutile(file, ScrittureInterrotte(mappature, 3)));
        return true;
    };
    // Only a note that is not there leaves nothing to finish. One that
    // cannot be looked at or read (permission, an I/O error, no descriptor
    // left, a folder, a pipe or a link at its name) may still name an act
    // the program made: it stays, named, and so does all it may name, for
    // a later start that can read it.
    Cammino::Esito letto;
    QList<MappaNotata> mappe;
    bool lista = false;
    const std::optional<QJsonObject> nota = DiarioArchivi::Leggo(
        file, [&mappe](const QJsonObject &o) { mappe << Mappa(o); }, &lista, &letto);
    if (!nota) {
        if (letto.rifiuto == Cammino::Rifiuto::Manca)
            return pulito();
        if (!letto.ok()) {
            rifiuto(Illeggibile(letto, ScrittureInterrotte(mappature, 3)));
            return false;
        }
        return inutile();
    }
    const QString atto = nota->value(QStringLiteral("atto")).toString();
    const MappaNotata salvata = Mappa(*nota);
    // A restore names its mark (an earlier version's named none: each map
    // then tells by its record's note).
    const QJsonValue segno = nota->value(QStringLiteral("segno"));
    const bool conSegno = !segno.isUndefined();
    const bool usabile =
        atto == u"salvo" ? salvata.conProvvisorio()
        : atto == u"cancello"
            ? lista && std::all_of(mappe.cbegin(), mappe.cend(), [](const MappaNotata &m) { return m.valida(); })
        : atto == u"ripristino"
            ? lista && (!conSegno || (segno.isString() && !segno.toString().isEmpty()))
                  && std::all_of(mappe.cbegin(), mappe.cend(),
                                 [conSegno](const MappaNotata &m) { return m.conProvvisorio(!conSegno); })
            : false;
    if (!usabile)
        return inutile();
    // An act that cannot be brought to its end leaves its note, its mark and
    // every scratch file it names as they are, for the next start.
    const auto nonFinita = [&] {
        rifiuto(NonFinita(file, ScrittureInterrotte(mappature, 3)));
        return false;
    };
    Archivio db;
    if (!AproArchivioMappeConAtti(mappature, db))
        return nonFinita();
    Tabella t = db.tabella(SchemaMappe());
    bool ok = true;
    if (atto == u"salvo") {
        // The record committed is the point of no return: the new content
        // waiting in its scratch file goes in; otherwise it goes away and the
        // old file stays. A record that already held the note typed gives the
        // same map set either way.
        ok = FiniscoScrittura(Registrata(t, salvata), mappature, salvata, rifiuto);
    } else if (atto == u"ripristino") {
        // The maps of an update disk: the one commit of all their records,
        // with the act's mark, the point of no return for all of them.
        const bool confermato = conSegno && SegnoPresente(db, segno.toString());
        for (const MappaNotata &m : std::as_const(mappe))
            ok = FiniscoScrittura(conSegno ? confermato : Registrata(t, m), mappature, m, rifiuto) && ok;
    } else {
        // A map set whose record went loses its file too; one whose file
        // cannot go (something that is no file of its stands there) gets
        // its record back. A file the system would not let the start look
        // at or remove (permission, an I/O error, no descriptor left) may be
        // there or gone: the act stays unfinished, for a start that can.
        for (const MappaNotata &m : std::as_const(mappe)) {
            if (Cerco(t, m))
                continue;
            const Cammino::Esito e = Cammino::Tolgo(mappature + u'/' + m.parti.join(u'/'), true, true);
            if (e.ok())
                continue;
            rifiuto(e.testo());
            if (e.rifiuto == Cammino::Rifiuto::Sistema) {
                ok = false;
                continue;
            }
            const bool rimesso = t.Nuovo() && t.Imposta(CampiMappe::TipoImpianto, m.chiave[0])
                                 && t.Imposta(CampiMappe::Marca, m.chiave[1]) && t.Imposta(CampiMappe::Modello, m.chiave[2])
                                 && t.Imposta(CampiMappe::File, m.chiave[3]) && t.Imposta(CampiMappe::Note, DaValore(m.nota))
                                 && t.Aggiorna();
            if (!rimesso) {
                t.Annulla();
                ok = false;
            }
        }
    }
    if (!ok)
        return nonFinita();
    if (const Cammino::Esito e = Cammino::Tolgo(file); !e.ok()) {
        rifiuto(e.testo());
        return nonFinita();
    }
    if (atto == u"ripristino" && conSegno)
        TolgoSegno(db, segno.toString());
    db.chiudi();
    return pulito();
}
