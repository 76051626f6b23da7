#include "livedata/FileAcquisizione.h"
#include "core/StatoProgramma.h"
#include "livedata/Canali.h"
#include "platform/Ansi.h"
#include "platform/ScritturaIntera.h"
#include "platform/Vb.h"

#include <QList>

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

// What ends a line cut short (a full disk, a copied fragment), after the
// file's last bytes: CR LF, or LF after a lone CR; nothing when the file
// ends a line, is empty or cannot be read.
QByteArray ChiusuraRiga(const QByteArray &coda)
{
    if (coda.isEmpty() || coda.back() == '\n')
        return {};
    return coda.back() == '\r' ? QByteArray("\n") : FineRiga;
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

bool Accodo(const QString &percorso, const QByteArray &righe, const QByteArray &intestazione, QString *errore)
{
    ScritturaInCoda f(percorso);
    return Accodo(f, righe, intestazione, errore);
}

bool Accodo(ScritturaInCoda &f, const QByteArray &righe, const QByteArray &intestazione, QString *errore)
{
    if (!f.tengo()) {
        if (errore)
            *errore = f.testoErrore();
        return false;
    }
    // A file kept open ends with the last batch's line end.
    const QByteArray dati = f.creato()           ? intestazione + righe
                            : f.aperturaNuova() ? ChiusuraRiga(f.coda(1)) + righe
                                                : righe;
    if (f.scrivo(dati))
        return true;
    // Take back whatever part of the batch reached the file.
    f.ripristino();
    if (errore)
        *errore = f.testoErrore();
    return false;
}

} // namespace FileAcquisizione
