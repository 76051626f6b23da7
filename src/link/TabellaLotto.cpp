/*
 * Builds read-batch tables through chainable RigaLotto setters, each returning the row so that one
 * row is written as one expression. It also holds what the queue builder and the reply interpreter
 * share: byte counts, lookups through ContestoLettura and decoding. CodaLettura turns a table into
 * 'R' frames, one per reply index, taken from the first requesting row that covers the index.
 * VerificoTabella checks a table against the parameter table and returns problem texts without
 * changing either. ContestoLettura's descr and val throw ErroreGestore for a missing parameter,
 * and RicevoLettura catches the exception.
 */
#include "link/TabellaLotto.h"
#include "core/Applicazione.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "platform/Vb.h"

#include <QSet>
#include <algorithm>

// --- rows -------------------------------------------------------------------

RigaLotto::RigaLotto(int risposta, const char *membro, int indice)
    : risposta(risposta), ultimaRisposta(risposta), parametro{membro, indice, false}
{
}

// A zero byte means the parameter's NumByte, and a zero scarto means elements back to back.
RigaLotto &RigaLotto::blocco(int n, int byte, int da, int scarto)
{
    elementi = n;
    byteElemento = byte;
    inizio = da;
    passo = scarto;
    return *this;
}

// Also switches the row to table decoding; the raw values are later compared by exact equality.
RigaLotto &RigaLotto::tabella(std::vector<std::pair<double, double>> coppie, double altro)
{
    decodifica = Decodifica::Tabella;
    mappa = std::move(coppie);
    altrimenti = altro;
    return *this;
}

// Limits are applied per element in the order they were added, so a later limit on the same target
// overrides an earlier one.
RigaLotto &RigaLotto::minimo(Elemento bersaglio, Fonte fonte)
{
    limiti.push_back({bersaglio, false, fonte});
    return *this;
}

RigaLotto &RigaLotto::massimo(Elemento bersaglio, Fonte fonte)
{
    limiti.push_back({bersaglio, true, fonte});
    return *this;
}

RigaLotto &RigaLotto::testo(const QString &controllo, int indice, int passoIndice)
{
    MostraRiga m;
    m.tipo = MostraRiga::Testo;
    m.controllo = controllo;
    m.indice = indice;
    m.passoIndice = passoIndice;
    mostra.push_back(m);
    return *this;
}

RigaLotto &RigaLotto::suggerimento(const QString &controllo, int indice)
{
    MostraRiga m;
    m.tipo = MostraRiga::Suggerimento;
    m.controllo = controllo;
    m.indice = indice;
    mostra.push_back(m);
    return *this;
}

// With parametroProprio false, mostroElemento takes the range from limitiDi instead of the row's
// own element.
RigaLotto &RigaLotto::suggerimento(const QString &controllo, int indice, Elemento limitiDi)
{
    suggerimento(controllo, indice);
    mostra.back().parametro = limitiDi;
    mostra.back().parametroProprio = false;
    return *this;
}

RigaLotto &RigaLotto::cella(const QString &griglia, int riga, int colonna, int passoRiga,
                            int passoColonna)
{
    MostraRiga m;
    m.tipo = MostraRiga::Cella;
    m.controllo = griglia;
    m.riga = riga;
    m.colonna = colonna;
    m.passoRiga = passoRiga;
    m.passoColonna = passoColonna;
    mostra.push_back(m);
    return *this;
}

RigaLotto &RigaLotto::scelta(const QString &lista)
{
    MostraRiga m;
    m.tipo = MostraRiga::Scelta;
    m.controllo = lista;
    mostra.push_back(m);
    return *this;
}

RigaLotto &RigaLotto::copiaCella(const QString &griglia, int riga, int colonna, int rigaDa,
                                 int colonnaDa, const QString &prefisso)
{
    MostraRiga m;
    m.tipo = MostraRiga::CopiaCella;
    m.controllo = griglia;
    m.riga = riga;
    m.colonna = colonna;
    m.rigaDa = rigaDa;
    m.colonnaDa = colonnaDa;
    m.prefisso = prefisso;
    mostra.push_back(m);
    return *this;
}

// byteElemento wins; otherwise the NumByte of the row's first element, or 0 when it is unknown,
// which makes every element an empty read.
int RigaLotto::byteDi(const TabellaParametri &t) const
{
    if (byteElemento > 0)
        return byteElemento;
    const DescrParametro *d = t.trova(QLatin1String(parametro.membro), parametro.indice);
    return d ? d->NumByte : 0;
}

// Example: inizio 0, elementi 4, passo 0, NumByte 2 asks for 0 + 4 * 2 = 8 bytes; a set conteggio
// overrides the sum.
int RigaLotto::byteRichiestiDi(const TabellaParametri &t) const
{
    if (conteggio > 0)
        return conteggio;
    const int b = byteDi(t);
    return inizio + elementi * (passo > 0 ? passo : b);
}

// Rows without a request count too; an empty table gives 0.
int TabellaLotto::risposte() const
{
    int n = 0;
    for (const RigaLotto &r : righe)
        n = std::max(n, r.ultimaRisposta + 1);
    return n;
}

// --- context ------------------------------------------------------------------

QWidget &ContestoLettura::controllo(const QString &nome, int indice) const
{
    // An indice of -1 names a single control rather than an element of an array.
    return Controlli::richiesto(schermata, nome, indice);
}

DescrParametro &ContestoLettura::descr(const char *membro, int indice) const
{
    DescrParametro *d = app.parametri.trova(QLatin1String(membro), indice);
    if (!d)
        throw ErroreGestore(QStringLiteral("no parameter %1(%2)").arg(QLatin1String(membro)).arg(indice)
                                .toStdString());
    return *d;
}

ValoreParametro &ContestoLettura::val(const char *membro, int indice) const
{
    ValoreParametro *v = app.parametri.trovaValore(QLatin1String(membro), indice);
    if (!v)
        throw ErroreGestore(QStringLiteral("no parameter %1(%2)").arg(QLatin1String(membro)).arg(indice)
                                .toStdString());
    return *v;
}

QString ContestoLettura::formato(double x, const char *membro, int indice) const
{
    return Vb::format(x, val(membro, indice).Formato);
}

// --- decoding -------------------------------------------------------------------

double DecodificoValore(const RigaLotto &riga, double grezzo, const ValoreParametro &valore,
                        const TabellaParametri &parametri)
{
    // TPS scaling: to the 0..255 scale, shown with the parameter's format and
    // read back, so that the stored value is the whole number shown.
    const auto scalaTps = [&] { return LeggoNumero(Vb::format(Converto1023In255(grezzo), valore.Formato)); };
    // Every enumerator returns inside the switch; the return after it only serves a value outside
    // the enumeration.
    switch (riga.decodifica) {
    case Decodifica::Grezzo:
        return grezzo;
    case Decodifica::ScalaTps:
        return scalaTps();
    case Decodifica::ScalaLambda:
        // A lambda probe type of 0 takes the TPS scaling; any other type keeps the raw value.
        return parametri.ValoriParametri.TipoSondaLambda.Letto == 0 ? scalaTps() : grezzo;
    case Decodifica::Periodo:
        return ConvertoPeriodo(grezzo);
    case Decodifica::Segno:
        return ConvertoSegno(grezzo);
    case Decodifica::Fattore:
        return grezzo * riga.fattore;
    case Decodifica::Tabella:
        // The first matching pair wins; no match gives altrimenti.
        for (const auto &[da, a] : riga.mappa)
            if (grezzo == da)
                return a;
        return riga.altrimenti;
    }
    return grezzo;
}

// --- queue --------------------------------------------------------------------

namespace {

// Only the first requesting row covering an index asks for it; a later overlapping row reuses that
// reply.
const RigaLotto *rigaRichiesta(const TabellaLotto &t, int risposta)
{
    for (const RigaLotto &r : t.righe)
        if (r.lettura && risposta >= r.risposta && risposta <= r.ultimaRisposta)
            return &r;
    return nullptr;
}

qint32 indirizzoRichiesta(const RigaLotto &r, const DescrParametro &d)
{
    switch (r.memoria) {
    case Memoria::Ram: return d.IndirizzoRAM;
    case Memoria::Eeprom: return d.IndirizzoEEPROM;
    case Memoria::Predefinita: break;
    }
    // With no set memory the RAM address is used when it is not negative, otherwise the EEPROM
    // address.
    return d.IndirizzoRAM >= 0 ? d.IndirizzoRAM : d.IndirizzoEEPROM;
}

} // namespace

QByteArray CodaLettura(const TabellaLotto &tabella, const TabellaParametri &parametri)
{
    QByteArray coda;
    for (int i = 0; i < tabella.risposte(); ++i) {
        const RigaLotto *r = rigaRichiesta(tabella, i);
        // An index with no requesting row, or whose element is unknown, adds no frame, so the
        // queue can hold fewer frames than replies.
        if (!r)
            continue;
        // The same element index as EseguoRiga's base, so each request reads the element that its
        // reply is decoded into.
        const int indice = r->parametro.indice + (i - r->risposta) * r->elementi;
        const DescrParametro *d = parametri.trova(QLatin1String(r->parametro.membro), indice);
        if (!d)
            continue;
        QByteArray payload(1, Comando::RichiestaLettura);
        payload += CreoIndirizzo(indirizzoRichiesta(*r, *d));
        // The byte count goes in as a single char, so a count above 255 wraps; VerificoTabella
        // reports counts outside 1..64.
        payload += char(r->byteRichiestiDi(parametri));
        coda += CreoMessaggio(payload);
    }
    return coda;
}

QStringList VerificoTabella(const TabellaLotto &tabella, const TabellaParametri &parametri)
{
    QStringList problemi;
    const auto esiste = [&](const char *membro, int indice) {
        return membro && parametri.trova(QLatin1String(membro), indice) != nullptr;
    };
    const auto controllo = [&](const RigaLotto &r, const Elemento &e, const QString &dove) {
        if (!e.membro) {
            problemi << QStringLiteral("reply %1: %2 names no parameter").arg(r.risposta).arg(dove); // never shown
            return;
        }
        // A relative element is checked at the row's first element only: near
        // the ends of an array the interpreter leaves it out.
        const int indice = e.relativo ? std::max(0, r.parametro.indice + e.indice) : e.indice;
        if (!esiste(e.membro, indice))
            problemi << QStringLiteral("reply %1: %2 %3(%4) does not exist") // never shown
                            .arg(r.risposta).arg(dove, QLatin1String(e.membro)).arg(indice);
    };

    QSet<int> conRichiesta;
    for (const RigaLotto &r : tabella.righe) {
        // A reversed reply range or a row without elements is reported, and its other checks are
        // skipped.
        if (r.ultimaRisposta < r.risposta || r.elementi < 1) {
            problemi << QStringLiteral("reply %1: bad layout").arg(r.risposta); // never shown
            continue;
        }
        // The last element over the whole range, e.g. indice 0, replies 0..2, elementi 4 gives 11.
        const int ultimo = r.parametro.indice + (r.ultimaRisposta - r.risposta + 1) * r.elementi - 1;
        if (!esiste(r.parametro.membro, r.parametro.indice) || !esiste(r.parametro.membro, ultimo))
            problemi << QStringLiteral("reply %1: parameter %2 %3..%4 does not exist") // never shown
                            .arg(r.risposta).arg(QLatin1String(r.parametro.membro))
                            .arg(r.parametro.indice).arg(ultimo);
        for (const LimiteRiga &l : r.limiti) {
            controllo(r, l.bersaglio, QStringLiteral("limit of")); // never shown
            if (l.fonte.tipo != Fonte::Valore && l.fonte.tipo != Fonte::Costante)
                controllo(r, l.fonte.elemento, QStringLiteral("limit from")); // never shown
        }
        for (const MostraRiga &m : r.mostra)
            if (m.tipo == MostraRiga::Suggerimento && !m.parametroProprio)
                controllo(r, m.parametro, QStringLiteral("tool tip of")); // never shown
        // Each reply index may be requested by one row only; a second one is reported as two
        // requests.
        if (r.lettura) {
            for (int i = r.risposta; i <= r.ultimaRisposta; ++i) {
                if (conRichiesta.contains(i))
                    problemi << QStringLiteral("reply %1: two requests").arg(i); // never shown
                conRichiesta.insert(i);
            }
            if (r.byteRichiestiDi(parametri) < 1 || r.byteRichiestiDi(parametri) > 64)
                problemi << QStringLiteral("reply %1: %2 bytes asked") // never shown
                                .arg(r.risposta).arg(r.byteRichiestiDi(parametri));
        }
    }
    // Every index below risposte(), the rows without a request included, needs some row that
    // requests it.
    for (int i = 0; i < tabella.risposte(); ++i)
        if (!conRichiesta.contains(i))
            problemi << QStringLiteral("reply %1: no request").arg(i); // never shown
    return problemi;
}
