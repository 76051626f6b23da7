// The judgement of a map record read from an update disk. A record it accepts
// has the type LPG or CNG and a brand, model and file that are not empty, fit
// their fields, and each make one name: the map-set file's path built from
// them stays, four names deep, inside the folder it is built in; its type
// goes into the archive in capitals. Of the files of a disk that bear the
// record's names (spelled otherwise in letter case or blanks, at any level),
// one alone is the map's file; of several, the one spelled as the record
// names it, or none; every file not taken is named: no twin's bytes are
// taken in silence.
//
// Input: four length bytes, then type, brand, model and file as UTF-8; then
// a byte (bit 0: the record's own spelling missing from the disk; bits 1-2:
// how many other grafie) and a byte for each other spelling (the level it
// changes, and how: letters in the other case, a blank after, a blank before).

#include "../Proprieta.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoMappe.h"
#include "archives/SceltaMappe.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using Proprieta::leggoFile;

QTemporaryDir *cartella = nullptr;

void prepara()
{
    cartella = new QTemporaryDir;
}

// A name spelled otherwise: its ASCII letters in the other case, or a blank
// after it (before ".LVT" for the file) or before it.
QString Altrimenti(const QString &nome, int come)
{
    if (come == 1)
        return nome + u' ';
    if (come == 2)
        return u' ' + nome;
    QString r = nome;
    for (QChar &c : r)
        if (c.unicode() < 128 && c.isLetter())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    return r;
}

// Puts on a disk the files the input asks for, each bearing the record's
// names, and checks which one FileMappaDisco takes and which it names.
void gemelli(Proprieta::Lettore &in, const QStringList &nomi, const QString &dettaglio)
{
    const std::uint8_t v = in.byte();
    QList<QStringList> grafie;
    if (!(v & 1))
        grafie << nomi;
    for (int i = 0, n = (v >> 1) % 4; i < n; ++i) {
        const std::uint8_t b = in.byte();
        QStringList p = nomi;
        p[b % 4] = Altrimenti(p[b % 4], (b >> 2) % 3);
        grafie << p;
    }
    QDir d(cartella->path());
    d.removeRecursively();
    VT_VERIFICA(QDir().mkpath(cartella->path()), cartella->path());
    // Each path once, its bytes telling it apart.
    QHash<QString, QByteArray> contenuti;
    for (const QStringList &p : std::as_const(grafie)) {
        const QString relativo = p.mid(0, 3).join(u'/') + u'/' + p[3] + QStringLiteral(".LVT");
        if (contenuti.contains(relativo))
            continue;
        const QByteArray dati = QByteArray::number(contenuti.size());
        const QString file = d.filePath(relativo);
        VT_VERIFICA(QDir().mkpath(QFileInfo(file).path()), relativo);
        QFile f(file);
        VT_VERIFICA(f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size(), relativo);
        contenuti.insert(relativo, dati);
    }
    const QString esatto = nomi.mid(0, 3).join(u'/') + u'/' + nomi[3] + QStringLiteral(".LVT");
    const FileDiscoMappa r = FileMappaDisco(d.path(), nomi);
    const QSet<QString> nonUsati(r.nonUsati.cbegin(), r.nonUsati.cend());
    VT_VERIFICA(nonUsati.size() == r.nonUsati.size(), dettaglio);
    QSet<QString> tutti(contenuti.keyBegin(), contenuti.keyEnd());
    QString preso;
    if (contenuti.size() == 1)
        preso = contenuti.keys().first();
    else if (contenuti.contains(esatto))
        preso = esatto;
    VT_VERIFICA(r.file == (preso.isEmpty() ? QString() : d.filePath(preso)), dettaglio + u' ' + r.file);
    if (!preso.isEmpty()) {
        VT_VERIFICA(leggoFile(r.file) == contenuti[preso], dettaglio);
        tutti.remove(preso);
    }
    VT_VERIFICA(nonUsati == tutti, dettaglio + u' ' + r.nonUsati.join(u", "));
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const std::size_t l[4] = {std::size_t(in.byte() % 8), std::size_t(in.byte() % 64), std::size_t(in.byte() % 64),
                              std::size_t(in.byte() % 32)};
    QString parti[4];
    for (int i = 0; i < 4; ++i)
        parti[i] = QString::fromUtf8(in.bytes(l[i]));
    const MappaRifiutata r = ControlloMappaDisco(parti[0], parti[1], parti[2], parti[3]);
    const QString dettaglio = QStringList{parti[0], parti[1], parti[2], parti[3]}.join(QStringLiteral(" | "));
    const bool tipoBuono = parti[0].compare(u"LPG", Qt::CaseInsensitive) == 0
                           || parti[0].compare(u"CNG", Qt::CaseInsensitive) == 0;
    VT_VERIFICA(tipoBuono || r == MappaRifiutata::Tipo, dettaglio);
    if (r != MappaRifiutata::Nessuna)
        return;
    // The archive takes the type in capitals, whatever its letter case on the disk.
    const MappaDisco m = MappaScelta({parti[0], parti[1], parti[2], parti[3]});
    VT_VERIFICA(m.tipo == u"LPG" || m.tipo == u"CNG", dettaglio);
    const int dimensioni[4] = {3, 50, 50, 20};
    const char *campi[4] = {CampiMappe::TipoImpianto, CampiMappe::Marca, CampiMappe::Modello, CampiMappe::File};
    const QString base = QStringLiteral("/archivio/MAPPATURE");
    QString percorso = base;
    for (int i = 0; i < 4; ++i) {
        const QString p = parti[i].trimmed();
        VT_VERIFICA(!p.isEmpty() && p.size() <= dimensioni[i]
                        && p.size() <= SchemaMappe().campo(QLatin1String(campi[i]))->dimensione,
                    dettaglio);
        VT_VERIFICA(!p.contains(u'/') && !p.contains(u'\\') && !p.contains(u'\t') && !p.contains(QChar(0))
                        && p != u"." && p != u"..",
                    dettaglio);
        for (const QChar c : p)
            VT_VERIFICA(c.category() != QChar::Other_Control, dettaglio);
        percorso += u'/' + p + (i == 3 ? QStringLiteral(".LVT") : QString());
    }
    const QString pulito = QDir::cleanPath(percorso);
    VT_VERIFICA(pulito == percorso && pulito.startsWith(base + u'/')
                    && pulito.mid(base.size() + 1).count(u'/') == 3,
                percorso);
    gemelli(in, {parti[0].trimmed(), parti[1].trimmed(), parti[2].trimmed(), parti[3].trimmed()}, dettaglio);
}

} // namespace

VT_BERSAGLIO(discomappe, prepara, prova);
