#include "archives/DiarioArchivi.h"
#include "archives/AlberoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "platform/Motivi.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <sys/stat.h>

namespace DiarioArchivi {

namespace {
std::function<void(const QString &)> g_spiaRipresa;
}

bool Scrivo(const QString &file, const QJsonObject &nota, QString *errore)
{
    return ScrivoIntero(file, QJsonDocument(nota).toJson(QJsonDocument::Compact), errore);
}

bool Scrivo(const Cammino::Cartella &cartella, const QString &nome, const QJsonObject &nota, QString *errore)
{
    return ScrivoIntero(cartella, nome, QJsonDocument(nota).toJson(QJsonDocument::Compact), errore);
}

std::optional<QJsonObject> Leggo(const QString &file, Cammino::Esito *esito)
{
    Cammino::Esito e;
    // A restore's note names every map it restores (some hundred bytes
    // each, tens of thousands of maps).
    const QByteArray testo = Cammino::Leggo(file, &e, qint64(1) << 28);
    if (esito)
        *esito = e;
    if (!e.ok())
        return std::nullopt;
    const QJsonDocument d = QJsonDocument::fromJson(testo);
    if (!d.isObject())
        return std::nullopt;
    return d.object();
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
    // the map screens find a map set's file.
    bool valida() const
    {
        if (parti.size() != 4 || chiave.size() != 4 || !(nota.isString() || nota.isNull()))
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
    bool conProvvisorio() const { return valida() && ScritturaIntera::Provvisorio(provvisorio, parti[3]); }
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

// A map set's new content waiting in its scratch file goes in when its
// record holds the note's new note, and goes away otherwise (the old file
// stays). A read-only file is never replaced (the act would not have
// replaced it): it stays, named. False when a file cannot be put in agreement.
bool FiniscoScrittura(Tabella &t, const QString &mappature, const MappaNotata &m,
                      const std::function<void(const QString &)> &rifiuto)
{
    const QString cartella = mappature + u'/' + m.parti.first(3).join(u'/');
    const QString mappa = cartella + u'/' + m.parti[3];
    const bool solaLettura = ScritturaIntera::SolaLettura(mappa);
    const bool scritto = Cerco(t, m) && StessoValore(t.Valore(CampiMappe::Note), DaValore(m.nota)) && !solaLettura;
    struct stat st {};
    if (!Cammino::Stato(cartella + u'/' + m.provvisorio, &st))
        return true;
    if (solaLettura)
        rifiuto(Cammino::Esito{Cammino::Rifiuto::SolaLettura, 0, mappa, Cammino::Atto::Scrittura}.testo());
    const Cammino::Esito e = scritto ? Cammino::Rinomino(cartella + u'/' + m.provvisorio, mappa)
                                     : Cammino::Tolgo(cartella + u'/' + m.provvisorio);
    if (e.ok())
        return true;
    rifiuto(e.testo());
    return false;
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
    Cammino::Esito letto;
    const std::optional<QJsonObject> nota = DiarioArchivi::Leggo(file, &letto);
    if (!nota) {
        // Nothing to finish; what is not a note of the program's own stays,
        // and is named.
        if (letto.rifiuto != Cammino::Rifiuto::Manca)
            rifiuto(letto.ok() ? Inutile(file) : letto.testo());
        return pulito();
    }
    // A note that does not say what to finish (a damaged one) changes
    // nothing: it stays, and is named.
    const QString atto = nota->value(QStringLiteral("atto")).toString();
    const MappaNotata salvata = Mappa(*nota);
    QList<MappaNotata> cancellate;
    for (const QJsonValue &v : nota->value(QStringLiteral("mappe")).toArray())
        cancellate << Mappa(v.toObject());
    const bool lista = nota->value(QStringLiteral("mappe")).isArray();
    const bool usabile =
        atto == u"salvo" ? salvata.conProvvisorio()
        : atto == u"cancello"
            ? lista && std::all_of(cancellate.cbegin(), cancellate.cend(), [](const MappaNotata &m) { return m.valida(); })
        : atto == u"ripristino"
            ? lista
                  && std::all_of(cancellate.cbegin(), cancellate.cend(),
                                 [](const MappaNotata &m) { return m.conProvvisorio(); })
            : false;
    if (!usabile) {
        rifiuto(Inutile(file));
        return pulito();
    }
    Archivio db;
    if (!AproArchivioMappe(mappature, QStringLiteral("ARCHMAPPE.MDB"), db))
        return false;
    Tabella t = db.tabella(SchemaMappe());
    bool ok = true;
    if (atto == u"salvo") {
        // The record committed is the point of no return: the new content
        // waiting in its scratch file goes in; otherwise it goes away and the
        // old file stays. A record that already held the note typed gives the
        // same map set either way.
        ok = FiniscoScrittura(t, mappature, salvata, rifiuto);
    } else if (atto == u"ripristino") {
        // The maps of an update disk: each as a save, the one commit of all
        // their records the point of no return.
        for (const MappaNotata &m : std::as_const(cancellate))
            ok = FiniscoScrittura(t, mappature, m, rifiuto) && ok;
    } else {
        // A map set whose record went loses its file too; one whose file
        // cannot go gets its record back.
        for (const MappaNotata &m : std::as_const(cancellate)) {
            if (Cerco(t, m))
                continue;
            const Cammino::Esito e = Cammino::Tolgo(mappature + u'/' + m.parti.join(u'/'), true, true);
            if (e.ok())
                continue;
            rifiuto(e.testo());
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
    db.chiudi();
    return ok && DiarioArchivi::Tolgo(file) && pulito();
}
