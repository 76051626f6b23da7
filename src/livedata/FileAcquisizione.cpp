#include "livedata/FileAcquisizione.h"
#include "core/StatoProgramma.h"
#include "livedata/Canali.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"

#include <QFile>
#include <QFileInfo>

namespace FileAcquisizione {

namespace {
constexpr int LarghezzaCampo = 8;
const QByteArray FineRiga("\r\n");

QByteArray Unisco(const QList<QByteArray> &campi)
{
    QByteArray riga = campi.join(';');
    riga += FineRiga;
    return riga;
}

// What ends the file's last line when it was cut short (a full disk, a copied
// fragment): CR LF, or LF after a lone CR; nothing when the file ends a line,
// is empty or cannot be read.
QByteArray ChiusuraRiga(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly) || f.isSequential() || f.size() == 0 || !f.seek(f.size() - 1))
        return {};
    char ultimo = 0;
    if (!f.getChar(&ultimo) || ultimo == '\n')
        return {};
    return ultimo == '\r' ? QByteArray("\n") : FineRiga;
}
} // namespace

QByteArray Campo(double valore)
{
    const QByteArray testo = Vb::format(valore, QStringLiteral("#0")).toLatin1();
    if (testo.size() >= LarghezzaCampo)
        return testo.right(LarghezzaCampo);
    return QByteArray(LarghezzaCampo - testo.size(), ' ') + testo;
}

QByteArray Intestazione(const std::array<Canale, 16> &canali)
{
    QList<QByteArray> nomi, unita;
    for (int k : OrdineCanali) {
        nomi << Ansi::encode(canali[k].Nome.trimmed());
        unita << Ansi::encode(canali[k].UM.trimmed());
    }
    return Unisco(nomi) + Unisco(unita);
}

QByteArray Riga(const Campione &campione)
{
    QList<QByteArray> campi;
    for (int k : OrdineCanali)
        campi << Campo(k == 0 ? double(campione.Contatore) : campione.Valori[k]);
    return Unisco(campi);
}

bool Accodo(const QString &percorso, const QByteArray &righe, const QByteArray &intestazione)
{
    const bool nuovo = !QFileInfo::exists(percorso);
    const QByteArray dati = nuovo ? intestazione + righe : ChiusuraRiga(percorso) + righe;

    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 primaDi = f.size();
    const bool scritto = f.write(dati) == dati.size();
    f.close();
    if (scritto && f.error() == QFileDevice::NoError)
        return true;

    // Take back whatever part of the batch reached the file.
    if (nuovo)
        QFile::remove(percorso);
    else if (QFileInfo(percorso).size() > primaDi)
        QFile::resize(percorso, primaDi);
    return false;
}

} // namespace FileAcquisizione
