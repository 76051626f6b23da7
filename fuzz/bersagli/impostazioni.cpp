// The settings file: read, write one key, read back. Whatever the file holds,
// a write that is accepted reads back as it would from a file of its own,
// every other key keeps its value, and writing the same again changes nothing.
//
// Input: three length bytes, the section, the key and the value, then the file.

#include "../Proprieta.h"
#include "platform/PrivateProfile.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

namespace {

using Proprieta::esa;
using Proprieta::leggoFile;

QTemporaryDir *cartella = nullptr;

void prepara()
{
    cartella = new QTemporaryDir;
}

void scrivoFile(const QString &nome, const QByteArray &dati)
{
    QFile f(nome);
    VT_VERIFICA(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size(), nome);
}

// The section and key names a reader could find in the file, found with a
// scan of its own; only probes, so being rough costs nothing but reach.
QList<QPair<QByteArray, QByteArray>> chiaviDelFile(const QByteArray &dati)
{
    QList<QPair<QByteArray, QByteArray>> chiavi;
    QByteArray sezione;
    for (QByteArray riga : QByteArray(dati).replace('\r', '\n').split('\n')) {
        riga = riga.trimmed();
        if (riga.startsWith('[') && riga.lastIndexOf(']') > 0)
            sezione = riga.mid(1, riga.lastIndexOf(']') - 1).trimmed();
        else if (riga.indexOf('=') > 0 && !sezione.isEmpty())
            chiavi.append({sezione, riga.left(riga.indexOf('=')).trimmed()});
    }
    return chiavi;
}

bool stesso(const QByteArray &a, const QByteArray &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const std::size_t ls = in.byte() % 24, lk = in.byte() % 24, lv = in.byte() % 300;
    const QByteArray sezione = in.bytes(ls), chiave = in.bytes(lk), valore = in.bytes(lv);
    const QByteArray prima = in.resto();

    const QString file = cartella->filePath(QStringLiteral("VORNTELLAN.INI"));
    const QString solo = cartella->filePath(QStringLiteral("SOLO.INI"));
    scrivoFile(file, prima);
    QFile::remove(solo);

    const QByteArray assente("\x01<none>\x01");
    QList<QPair<QByteArray, QByteArray>> altre;
    QList<QByteArray> valoriPrima;
    for (const auto &k : chiaviDelFile(prima)) {
        if (stesso(k.first, sezione) && stesso(k.second, chiave))
            continue;
        altre << k;
        valoriPrima << PrivateProfile::getString(file, k.first, k.second, assente);
        VT_VERIFICA(valoriPrima.back().size() <= 254, esa(valoriPrima.back()));
    }

    // The same write into a file of its own says what a good write is and
    // what it reads back as.
    const bool accettata = PrivateProfile::writeString(solo, sezione, chiave, valore);
    const QByteArray atteso = PrivateProfile::getString(solo, sezione, chiave, assente);
    VT_VERIFICA(!accettata || atteso != assente, esa(sezione) + " / " + esa(chiave));

    const bool scritta = PrivateProfile::writeString(file, sezione, chiave, valore);
    VT_VERIFICA(scritta == accettata, esa(sezione) + " / " + esa(chiave) + " / " + esa(valore));
    const QByteArray dopo = leggoFile(file);
    if (!scritta) {
        VT_VERIFICA(dopo == prima, esa(dopo));
        return;
    }
    VT_VERIFICA(PrivateProfile::getString(file, sezione, chiave, assente) == atteso,
                esa(PrivateProfile::getString(file, sezione, chiave, assente)) + " instead of " + esa(atteso));
    for (qsizetype i = 0; i < altre.size(); ++i) {
        const QByteArray ora = PrivateProfile::getString(file, altre[i].first, altre[i].second, assente);
        VT_VERIFICA(ora == valoriPrima[i], esa(altre[i].first) + " / " + esa(altre[i].second) + ": "
                                               + esa(valoriPrima[i]) + " became " + esa(ora));
    }
    VT_VERIFICA(dopo.startsWith(prima.left(prima.indexOf('['))), esa(dopo));

    VT_VERIFICA(PrivateProfile::writeString(file, sezione, chiave, valore), esa(dopo));
    VT_VERIFICA(leggoFile(file) == dopo, esa(leggoFile(file)) + " after " + esa(dopo));
}

} // namespace

VT_BERSAGLIO(impostazioni, prepara, prova);
