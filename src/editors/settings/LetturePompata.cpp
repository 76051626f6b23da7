// The enrichment editor's load: 12 reads, decoded into the parameter table,
// the grid and the expert fields, with the breakpoints' chained limits and
// the fields' tool tips. The expert rows are read whatever the expert flag.

#include "editors/settings/MP_Pompata.h"

TabellaLotto TabellaPompata()
{
    const QString griglia = QStringLiteral("GrigliaPompata");
    const QString dato = QStringLiteral("DatoPomp");
    const RigheEditore r = RighePompata();
    const auto giri = [](int i) { return El(MP_Pompata::Giri[i]); };
    const int riga = MP_Pompata::RigaGiri;
    TabellaLotto t("MP_Pompata");
    t << r.lettura(0, MP_Pompata::Giri[0]).cella(griglia, riga, 1).minimo(giri(0), Costante(0)).minimo(giri(1))
      << r.lettura(1, MP_Pompata::Giri[1]).cella(griglia, riga, 2).massimo(giri(0)).minimo(giri(2))
      << r.lettura(2, MP_Pompata::Giri[2]).cella(griglia, riga, 3).massimo(giri(1)).minimo(giri(3))
      << r.lettura(3, MP_Pompata::Giri[3]).cella(griglia, riga, 4).massimo(giri(2)).massimo(giri(3), Costante(10000))
             .copiaCella(griglia, riga, MP_Pompata::ColonnaOltre, riga, 4);
    for (int i = 0; i < 5; ++i)
        t << r.lettura(4 + i, MP_Pompata::Correzioni[i]).cella(griglia, MP_Pompata::RigaCorrezioni, i + 1);
    t << r.lettura(9, "IncrementoTps").suggerimento(dato, 0)
      << r.lettura(10, "TempoIncrementoTps").suggerimento(dato, 1)
      << r.lettura(11, "TempoInibizionePompata").suggerimento(dato, 2);
    return t;
}
