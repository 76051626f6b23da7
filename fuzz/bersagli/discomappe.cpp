// The judgement of a map record read from an update disk. A record it accepts
// has the type LPG or CNG and a brand, model and file that are not empty, fit
// their fields, and each make one name: the map-set file's path built from
// them stays, four names deep, inside the folder it is built in; its type
// goes into the archive in capitals.
//
// Input: four length bytes, then type, brand, model and file as UTF-8.

#include "../Proprieta.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoMappe.h"
#include "archives/SceltaMappe.h"

#include <QDir>
#include <QStringList>

namespace {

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
}

} // namespace

VT_BERSAGLIO(discomappe, nullptr, prova);
