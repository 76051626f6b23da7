// The S19 reader. A file accepted holds exactly its S1 lines as records, each
// line well formed, in file order, with a data byte in the area; an error
// names a line of the file, the first S1 line that is not well formed; the
// accepted records written out again as S1 lines read back the same.
//
// Input: the first and last address of the area (two bytes each), then the file.

#include "../Proprieta.h"
#include "RigaS19.h"
#include "archives/FileS19.h"
#include "archives/ImmagineEsadecimale.h"

#include <QList>

namespace {

using Proprieta::esa;

// The lines of a file, split on CR LF, CR or LF, trailing blanks cut.
QList<QByteArray> righe(const QByteArray &contenuto)
{
    QByteArray t = contenuto;
    t.replace("\r\n", "\n").replace('\r', '\n');
    if (t.isEmpty())
        return {};
    if (t.endsWith('\n'))
        t.chop(1);
    QList<QByteArray> r = t.split('\n');
    for (QByteArray &riga : r)
        while (riga.endsWith(' ') || riga.endsWith('\t'))
            riga.chop(1);
    return r;
}

// The record of a line, checked on its own terms; false when it is not one.
bool recordDaRiga(const QByteArray &riga, RecordS1 &r)
{
    if (riga.size() < 10 || riga.size() % 2 != 0)
        return false;
    for (qsizetype i = 2; i < riga.size(); ++i)
        if (ValoreCifraEsadecimale(riga[i]) < 0)
            return false;
    const QByteArray b = QByteArray::fromHex(riga.mid(2));
    if (quint8(b[0]) + 1 != b.size())
        return false;
    r.indirizzo = quint8(b[1]) << 8 | quint8(b[2]);
    r.dati = b.mid(3, b.size() - 4);
    return RigaS1(r.indirizzo, r.dati) == riga.toUpper();
}

bool nellArea(const RecordS1 &r, int primo, int ultimo)
{
    return !r.dati.isEmpty() && r.indirizzo <= ultimo && r.indirizzo + r.dati.size() - 1 >= primo;
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const int primo = in.parola(), ultimo = in.parola();
    const QByteArray contenuto = in.resto();
    const LetturaS19 l = LeggoS19(contenuto, primo, ultimo);
    const QList<QByteArray> linee = righe(contenuto);

    // What the file holds, line by line, read here on its own.
    QList<RecordS1> attesi;
    int rigaErrata = 0;
    for (int i = 0; i < linee.size() && rigaErrata == 0; ++i) {
        if (!linee[i].startsWith("S1"))
            continue;
        RecordS1 r;
        r.riga = i + 1;
        if (recordDaRiga(linee[i], r))
            attesi << r;
        else
            rigaErrata = i + 1;
    }

    if (rigaErrata != 0) {
        VT_VERIFICA(l.errore == ErroreS19::Sintassi || l.errore == ErroreS19::Conteggio
                        || l.errore == ErroreS19::Checksum,
                    QStringLiteral("line %1 is not a record, error %2").arg(rigaErrata).arg(int(l.errore)));
        VT_VERIFICA(l.riga == rigaErrata, QStringLiteral("line %1 named instead of %2").arg(l.riga).arg(rigaErrata));
        VT_VERIFICA(l.record.isEmpty(), QString());
        return;
    }
    const bool area = std::any_of(attesi.begin(), attesi.end(),
                                  [&](const RecordS1 &r) { return nellArea(r, primo, ultimo); });
    if (!area) {
        VT_VERIFICA(l.errore == ErroreS19::NessunDatoNellArea && l.record.isEmpty(),
                    QStringLiteral("error %1").arg(int(l.errore)));
        return;
    }
    VT_VERIFICA(l.ok(), QStringLiteral("error %1 at line %2 of %3").arg(int(l.errore)).arg(l.riga).arg(linee.size()));
    VT_VERIFICA(l.record.size() == attesi.size(),
                QStringLiteral("%1 records instead of %2").arg(l.record.size()).arg(attesi.size()));
    QByteArray riscritto;
    for (qsizetype i = 0; i < attesi.size(); ++i) {
        const RecordS1 &r = l.record[i];
        VT_VERIFICA(r.riga == attesi[i].riga && r.indirizzo == attesi[i].indirizzo && r.dati == attesi[i].dati,
                    QStringLiteral("line %1 at %2: ").arg(r.riga).arg(r.indirizzo) + esa(r.dati));
        riscritto += RigaS1(r.indirizzo, r.dati) + "\r\n";
    }

    const LetturaS19 di_nuovo = LeggoS19(riscritto, primo, ultimo);
    VT_VERIFICA(di_nuovo.ok() && di_nuovo.record.size() == l.record.size(), QString::fromLatin1(riscritto));
    for (qsizetype i = 0; i < l.record.size(); ++i)
        VT_VERIFICA(di_nuovo.record[i].riga == i + 1 && di_nuovo.record[i].indirizzo == l.record[i].indirizzo
                        && di_nuovo.record[i].dati == l.record[i].dati,
                    QString::fromLatin1(riscritto));
}

} // namespace

VT_BERSAGLIO(s19, nullptr, prova);
