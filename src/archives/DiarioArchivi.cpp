#include "archives/DiarioArchivi.h"
#include "archives/ArchiviProgramma.h"
#include "platform/ScritturaIntera.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <sys/stat.h>

namespace DiarioArchivi {

bool Scrivo(const QString &file, const QJsonObject &nota, QString *errore)
{
    return ScrivoIntero(file, QJsonDocument(nota).toJson(QJsonDocument::Compact), errore);
}

std::optional<QJsonObject> Leggo(const QString &file, Cammino::Esito *esito)
{
    Cammino::Esito e;
    const QByteArray testo = Cammino::Leggo(file, &e, 1 << 20);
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
    QVariant nota;
    bool valida() const
    {
        return parti.size() == 4 && chiave.size() == 4 && !parti.contains(QString()) && !parti.contains(u".")
               && !parti.contains(u"..") && std::none_of(parti.cbegin(), parti.cend(), [](const QString &p) {
                      return p.contains(u'/');
                  });
    }
};

MappaNotata Mappa(const QJsonObject &o)
{
    return {DaLista(o.value(QStringLiteral("parti"))), DaLista(o.value(QStringLiteral("chiave"))),
            DaValore(o.value(QStringLiteral("nota")))};
}

bool Cerco(Tabella &t, const MappaNotata &m)
{
    t.Indice(QLatin1String(CampiMappe::PerNome));
    return t.Cerca(Ricerca::Uguale, {m.chiave[0], m.chiave[1], m.chiave[2], m.chiave[3]});
}

} // namespace

bool RiprendoMappeInterrotte(const QString &cartellaProgramma, QStringList *rifiutati)
{
    const QString file = DiarioMappe(cartellaProgramma);
    const QString mappature = cartellaProgramma + QStringLiteral("/MAPPATURE");
    Cammino::Esito letto;
    const std::optional<QJsonObject> nota = DiarioArchivi::Leggo(file, &letto);
    if (!nota) {
        // Nothing to finish; what is not a note of the program's own stays,
        // and is named.
        if (letto.rifiuto != Cammino::Rifiuto::Manca && rifiutati)
            *rifiutati << (letto.ok() ? QStringLiteral("%1 is not a note of the program's").arg(file) : letto.testo());
        return true;
    }
    Archivio db;
    if (!AproArchivioMappe(mappature, QStringLiteral("ARCHMAPPE.MDB"), db))
        return false;
    Tabella t = db.tabella(SchemaMappe());
    bool ok = true;
    const QString atto = nota->value(QStringLiteral("atto")).toString();
    if (atto == u"salvo") {
        // The record committed is the point of no return: the new content
        // waiting in its scratch file goes in; otherwise it goes away and the
        // old file stays. A record that already held the note typed gives the
        // same map set either way.
        const MappaNotata m = Mappa(*nota);
        const QString provvisorio = nota->value(QStringLiteral("provvisorio")).toString();
        if (m.valida() && ScritturaIntera::Provvisorio(provvisorio, m.parti[3])) {
            const QString cartella = mappature + u'/' + m.parti.first(3).join(u'/');
            const bool scritto = Cerco(t, m) && StessoValore(t.Valore(CampiMappe::Note), m.nota);
            struct stat st {};
            if (Cammino::Stato(cartella + u'/' + provvisorio, &st)) {
                const Cammino::Esito e = scritto ? Cammino::Rinomino(cartella + u'/' + provvisorio,
                                                                     cartella + u'/' + m.parti[3])
                                                 : Cammino::Tolgo(cartella + u'/' + provvisorio);
                if (!e.ok()) {
                    ok = false;
                    if (rifiutati)
                        *rifiutati << e.testo();
                }
            }
        }
    } else if (atto == u"cancello") {
        // A map set whose record went loses its file too; one whose file
        // cannot go gets its record back.
        for (const QJsonValue &v : nota->value(QStringLiteral("mappe")).toArray()) {
            const MappaNotata m = Mappa(v.toObject());
            if (!m.valida() || Cerco(t, m))
                continue;
            const Cammino::Esito e = Cammino::Tolgo(mappature + u'/' + m.parti.join(u'/'), true, true);
            if (e.ok())
                continue;
            if (rifiutati)
                *rifiutati << e.testo();
            const bool rimesso = t.Nuovo() && t.Imposta(CampiMappe::TipoImpianto, m.chiave[0])
                                 && t.Imposta(CampiMappe::Marca, m.chiave[1]) && t.Imposta(CampiMappe::Modello, m.chiave[2])
                                 && t.Imposta(CampiMappe::File, m.chiave[3]) && t.Imposta(CampiMappe::Note, m.nota)
                                 && t.Aggiorna();
            if (!rimesso) {
                t.Annulla();
                ok = false;
            }
        }
    }
    db.chiudi();
    return ok && DiarioArchivi::Tolgo(file);
}
