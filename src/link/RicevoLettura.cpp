/*
 * Handles a read reply by finding the batch table registered for the pending request code and
 * interpreting its rows. Each row whose reply range covers the current reply index decodes its
 * elements from the reply's data, writes the value fields, sets partner limits and updates the
 * waiting screen's controls. RicevoLettura runs the flow: screen lookup, time-out stop, an
 * optional whole-reply handler, the working-zone label, the rows, then either the next queued
 * frame or the batch's end. EseguoRiga and the helpers in the anonymous namespace carry out one
 * row, and any std::exception they throw is caught in RicevoLettura and handed to the error path
 * with the code read on entry.
 */
#include "link/RicevoLettura.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "core/ParametriCentralina.h"
#include "platform/Vb.h"

#include <QWidget>

namespace {

// A cell coordinate; a negative one counts from the end (-1 = the last).
int posizione(int v, int quanti)
{
    // Only negative values are shifted: v -1 with quanti 10 gives 9, v -2 gives 8; a non-negative
    // v is returned unchanged, with no check against quanti.
    return v < 0 ? quanti + v : v;
}

int indiceElemento(const Elemento &e, int indiceCorrente)
{
    // A relative element adds its index to the current one, e.g. indiceCorrente 5 and e.indice -1
    // give 4; an absolute element ignores indiceCorrente.
    return e.relativo ? indiceCorrente + e.indice : e.indice;
}

// A parameter element named by a row; a relative one outside its array is
// left out (null), an absolute one that does not exist is a run-time error.
template <class T>
T *elementoRiga(T *trovato, const Elemento &e, int i)
{
    // Only an absolute element that is not found throws; a relative one returns null, and the
    // callers then skip that element.
    if (!trovato && !e.relativo)
        throw ErroreGestore(QStringLiteral("no parameter %1(%2)").arg(QLatin1String(e.membro)).arg(i)
                                .toStdString());
    return trovato;
}

DescrParametro *descrDi(ContestoLettura &ctx, const Elemento &e, int indiceCorrente)
{
    const int i = indiceElemento(e, indiceCorrente);
    // The index is computed once, so the error text names the index actually looked up.
    return elementoRiga(ctx.app.parametri.trova(QLatin1String(e.membro), i), e, i);
}

ValoreParametro *valoreDi(ContestoLettura &ctx, const Elemento &e, int indiceCorrente)
{
    const int i = indiceElemento(e, indiceCorrente);
    return elementoRiga(ctx.app.parametri.trovaValore(QLatin1String(e.membro), i), e, i);
}

// Sets the target's Minimo or Massimo for one element; a missing relative target or source returns
// without changing anything.
void impostoLimite(ContestoLettura &ctx, const LimiteRiga &l, int indice, double valore)
{
    DescrParametro *bersaglio = descrDi(ctx, l.bersaglio, indice);
    if (!bersaglio)
        return;
    // Fonte::Valore keeps the value the row has just decoded for this element.
    double x = valore;
    switch (l.fonte.tipo) {
    case Fonte::Valore:
        break;
    case Fonte::Costante:
        x = l.fonte.costante;
        break;
    case Fonte::LettoDi: {
        const ValoreParametro *v = valoreDi(ctx, l.fonte.elemento, indice);
        if (!v)
            return;
        x = v->Letto;
        break;
    }
    case Fonte::MinimoDi:
    case Fonte::MassimoDi: {
        const DescrParametro *d = descrDi(ctx, l.fonte.elemento, indice);
        if (!d)
            return;
        x = l.fonte.tipo == Fonte::MinimoDi ? d->Minimo : d->Massimo;
        break;
    }
    }
    (l.massimo ? bersaglio->Massimo : bersaglio->Minimo) = x;
}

// Unlike impostoLimite, a missing descriptor or value throws here even for a relative element, so
// the whole reply takes the error path.
QString suggerimentoIntervallo(ContestoLettura &ctx, const Elemento &e, int indice)
{
    const DescrParametro *d = descrDi(ctx, e, indice);
    const ValoreParametro *v = valoreDi(ctx, e, indice);
    if (!d || !v)
        throw ErroreGestore("tool tip of a parameter outside its array");
    return Vb::format(d->Minimo, v->Formato) + QStringLiteral(" - ") + Vb::format(d->Massimo, v->Formato);
}

void mostroElemento(ContestoLettura &ctx, const RigaLotto &riga, const MostraRiga &m, int elemento,
                    int indice, const ValoreParametro &v, double valore)
{
    // A negative m.indice means no control array; otherwise the index moves by passoIndice per
    // element, e.g. indice 2, passoIndice 1, element 3 gives control 5.
    const int indiceControllo = m.indice < 0 ? -1 : m.indice + m.passoIndice * elemento;
    switch (m.tipo) {
    case MostraRiga::Testo:
        Controlli::impostoTesto(ctx.controllo(m.controllo, indiceControllo), Vb::format(v.Letto, v.Formato));
        break;
    case MostraRiga::Suggerimento: {
        // A tool tip on the row's own parameter uses this element's absolute index; otherwise
        // m.parametro is used, and it may be relative to indice.
        const Elemento di = m.parametroProprio ? El(riga.parametro.membro, indice) : m.parametro;
        ctx.controllo(m.controllo, indiceControllo).setToolTip(suggerimentoIntervallo(ctx, di, indice));
        break;
    }
    case MostraRiga::Cella: {
        QWidget &g = ctx.controllo(m.controllo);
        // Example: riga -1 on an 8-row grid gives row 7, then passoRiga * elemento is added.
        const int r = posizione(m.riga, Controlli::righe(g)) + m.passoRiga * elemento;
        const int c = posizione(m.colonna, Controlli::colonne(g)) + m.passoColonna * elemento;
        Controlli::impostoCella(g, r, c, Vb::format(v.Letto, v.Formato));
        break;
    }
    case MostraRiga::Scelta:
        // The choice comes from the decoded value truncated to int, not from v.Letto, so it
        // follows the reply even under Campi::Nessuno.
        Controlli::impostoScelta(ctx.schermata, m.controllo, int(valore));
        break;
    case MostraRiga::CopiaCella:
        break; // once per row, after the elements
    }
}

} // namespace

void EseguoRiga(ContestoLettura &ctx, const RigaLotto &riga)
{
    TabellaParametri &t = ctx.app.parametri;
    // First element for this reply: each later reply of a range moves by elementi, e.g. indice 0,
    // elementi 4, row reply 1, current reply 3 gives base 8.
    const int base = riga.parametro.indice + (ctx.risposta - riga.risposta) * riga.elementi;
    const int numByte = riga.byteDi(t);
    // A zero passo means the elements lie back to back, numByte apart.
    const int passo = riga.passo > 0 ? riga.passo : numByte;
    // The reply's data without its leading command byte.
    const QByteArray dati = ctx.dati();

    for (int e = 0; e < riga.elementi; ++e) {
        const int indice = base + e;
        // val throws for a missing element, so one bad index sends the whole reply to the error
        // path.
        ValoreParametro &v = ctx.val(riga.parametro.membro, indice);
        // Element e starts at inizio + e * passo, e.g. inizio 2, passo 2, e 3 gives offset 8; a
        // short reply yields fewer bytes through QByteArray::mid.
        const double grezzo = ConvertoBytesInValore(dati.mid(riga.inizio + e * passo, numByte));
        const double x = DecodificoValore(riga, grezzo, v, t);
        // SoloLetto writes Letto only; Nessuno writes no field, but x still feeds limits, Scelta
        // and ctx.valore, while Testo and Cella show the old v.Letto.
        if (riga.campi != Campi::Nessuno)
            v.Letto = x;
        if (riga.campi == Campi::Tutti) {
            v.Modificato = x;
            v.Memorizzato = x;
        }
        for (const LimiteRiga &l : riga.limiti)
            impostoLimite(ctx, l, indice, x);
        for (const MostraRiga &m : riga.mostra)
            mostroElemento(ctx, riga, m, e, indice, v, x);
        // After the loop ctx.valore holds the last element's value, which is what the row's poi
        // step sees.
        ctx.valore = x;
    }
    // Cell copies run once, after every element, so the source cell already holds this reply's
    // text.
    for (const MostraRiga &m : riga.mostra) {
        if (m.tipo != MostraRiga::CopiaCella)
            continue;
        QWidget &g = ctx.controllo(m.controllo);
        const int righe = Controlli::righe(g);
        const int colonne = Controlli::colonne(g);
        Controlli::impostoCella(g, posizione(m.riga, righe), posizione(m.colonna, colonne),
                                m.prefisso + Controlli::testoCella(g, posizione(m.rigaDa, righe),
                                                                   posizione(m.colonnaDa, colonne)));
    }
    // The row's own step runs last, after the fields and the screen are updated.
    if (riga.poi)
        riga.poi(ctx);
}

void RicevoLettura(Collegamento &c, const QByteArray &payload)
{
    Applicazione &app = c.app();
    // The code is read once and kept in the context and for the error path, even if the link's
    // field changes meanwhile.
    const qint16 codice = app.link.RichiestaInCorso;
    const TabellaLotto *tabella = c.Lotto(codice);
    // This return leaves the request time-out running.
    if (!tabella)
        return; // nothing pending, or no read batch under this code

    try {
        QWidget *schermata = nullptr;
        if (tabella->schermata) {
            schermata = app.schermate.trova(QLatin1String(tabella->schermata));
            // The screen is looked up before the time-out is stopped; a missing one closes the
            // request instead.
            if (!schermata) {
                // Closed meanwhile (the watchdog closes editors): nothing more to do for it.
                c.ChiudoRichiesta(true);
                return;
            }
        }
        app.TimeOutReq.stop();
        ContestoLettura ctx{c, app, schermata, payload, codice, app.link.IndiceRisposta};
        // A table handler replaces the zone label, the rows, the next frame and the whole end of
        // the batch.
        if (tabella->gestione) {
            tabella->gestione(ctx);
            return;
        }

        const IntervalloCodici *intervallo = CodiciRichiesta::intervallo(codice);
        // The label text is key ZONA.<n> of [ZONE], with n taken from Valori[7] of the first ECU
        // data set and formatted "#0".
        if (intervallo && intervallo->zonaLavoro) {
            const double zona = app.ecu.DatiCentralina[0].Valori[7];
            Controlli::impostoTesto(ctx.controllo(QStringLiteral("ZonaLavoro")),
                                    app.LeggoTestoLingua(QStringLiteral("ZONE"),
                                                         QStringLiteral("ZONA.") + Vb::format(zona, QStringLiteral("#0"))));
        }

        // Every row covering this reply index runs, in table order, so several rows can share one
        // reply.
        for (const RigaLotto &riga : tabella->righe)
            if (ctx.risposta >= riga.risposta && ctx.risposta <= riga.ultimaRisposta)
                EseguoRiga(ctx, riga);

        // True means another queued frame went out, and the batch waits for its reply.
        if (c.InvioSuccessivo(true))
            return;

        // The end of the batch for the waiting screen.
        Controlli::puntatoreOccupato(false);
        if (schermata) {
            if (tabella->etichettaFine)
                Controlli::impostoTesto(ctx.controllo(QLatin1String(tabella->etichettaFine)), QString());
            schermata->setEnabled(true);
        } else {
            c.AbilitoPrincipale(true);
        }
        // Index and code are reset before alTermine runs, so it finds the link idle while its
        // context still holds the code and the reply index.
        app.link.IndiceRisposta = -1;
        app.link.RichiestaInCorso = Codice::Nessuna;
        if (tabella->alTermine)
            tabella->alTermine(ctx);
    } catch (const std::exception &) {
        c.PercorsoErrore(codice);
    }
}
