/*
 * Drives the live charts. Each refresh (Aggiorno) stores the current sample in a ring of 201
 * samples, moves the sample-number window when the newest sample passes its end, widens each panel
 * channel's found range and gives each charted channel's chart its new point. Axis limits live in
 * the application's channel table, with channel 0 as the sample-number axis. The "applied" limits
 * there hold what the charts were last given, so an axis is set again only when its scale changed.
 * CanaleInG toggles a channel's InGrafico mark, stores the chart slot in the settings file and
 * lays every chart out again, replaying the ring; the layout reads the table CalcoloPosizioni
 * fills, and before that the charts get empty rectangles.
 */
#include "livedata/MotoreGrafici.h"
#include "core/Applicazione.h"
#include "livedata/Canali.h"
#include "livedata/GraficoCanale.h"
#include "livedata/ScalaAsse.h"
#include "platform/Colori.h"
#include "platform/PrivateProfile.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"

#include <cmath>

namespace {
const QByteArray sezione = QByteArrayLiteral("GRAFICI");

// Channels that never go on a chart: the status byte, the zone, the supply state.
bool Rifiutato(int canale)
{
    return canale == 1 || canale == 7 || canale == 10;
}

QString Numero(double v)
{
    // "#0" shows the value with no decimals, so 3 gives "3", which also builds language keys such
    // as ZONA.3.
    return Vb::format(v, QStringLiteral("#0"));
}

// The settings value of a chart: the channel when the text is a number that
// fits a 16-bit integer, else -1 (a free chart).
int ValoreChiave(const QByteArray &testo)
{
    const QString t = QString::fromLatin1(testo);
    if (!Vb::isNumeric(t))
        return -1;
    // Rounded before the range check: "12" gives 12, while "40000" or "-40000" fall outside 16
    // bits and give -1, as a non-number does.
    const double v = ArrotondoPari(LeggoNumero(t));
    if (v < -32768 || v > 32767)
        return -1;
    return int(v);
}
}

MotoreGrafici::MotoreGrafici(Applicazione &app) : m_app(app)
{
    ImpostoCaselleDati();
}

void MotoreGrafici::ImpostoCaselleDati()
{
    // Slot i below 10 gets channel i + 2, so slot 0 holds channel 2 and slot 9 channel 11; slots 7
    // and 9 (channels 9 and 11) are filled but hidden, and slots 10..15 stay empty, so
    // FinePannello answers 10.
    for (int i = 0; i < CaselleDati; ++i) {
        CasellaDati &c = caselleDati[i];
        c.NumeroCanale = i < 10 ? qint16(i + 2) : qint16(-1);
        c.Visibile = i < 10 && i != 7 && i != 9;
    }
}

int MotoreGrafici::FinePannello() const
{
    int i = 0;
    // Stops at the first empty slot, so a slot after a gap is never reached by Aggiorno's per-slot
    // loops.
    while (i < CaselleDati && caselleDati[i].NumeroCanale != -1)
        ++i;
    return i;
}

int MotoreGrafici::GraficiOccupati() const
{
    int j = 0;
    for (const CasellaGrafico &g : caselleGrafici)
        j += g.NumeroCanale != -1;
    return j;
}

void MotoreGrafici::AzzeroScaleGrafici(bool mantengoGrafici)
{
    // Counter -1 makes the next Aggiorno number its sample 0 and start each found range from it;
    // ring index -1 makes RidisegnoGrafici draw nothing until then.
    ContatoreGrafici = -1;
    for (Canale &c : m_app.Canali) {
        c.MinimoScala = c.MinimoPredefinito;
        c.MassimoScala = c.MassimoPredefinito;
        c.MinimoApplicato = c.MinimoScala;
        c.MassimoApplicato = c.MassimoScala;
        if (!mantengoGrafici)
            c.InGrafico = 0;
    }
    UltimoCampioneGrafici = -1;
    for (Campione &c : campioniGrafici)
        c.Contatore = -1;
}

void MotoreGrafici::CalcoloMinMaxCanale(int canale, double da, double a)
{
    if (canale < 0 || canale > 15)
        return;
    Canale &c = m_app.Canali[canale];
    bool primo = true;
    for (const Campione &s : campioniGrafici) {
        // Empty slots carry counter -1 and drop out whenever da is 0 or more; when no sample falls
        // in range the found limits keep their previous values.
        if (s.Contatore < da || s.Contatore > a)
            continue;
        const double v = s.Valori[canale];
        if (primo) {
            c.MinimoTrovato = c.MassimoTrovato = v;
            primo = false;
        } else if (v > c.MassimoTrovato) {
            c.MassimoTrovato = v;
        } else if (v < c.MinimoTrovato) {
            c.MinimoTrovato = v;
        }
    }
    // The axis limits are derived from the found range with the channel's margin and main
    // divisions.
    const ScalaAsse s = CalcoloScalaAsse(c.MinimoTrovato, c.MassimoTrovato, c.Margine, c.DivisioniPrincipali);
    c.MinimoScala = s.minimo;
    c.MassimoScala = s.massimo;
}

void MotoreGrafici::ImpostoGrafico(GraficoCanale &g, double yMin, double yMax, double xMin, double xMax,
                                   int canale) const
{
    const Canale &c = m_app.Canali[canale];
    // The plot is emptied, so its points must be replayed afterwards, as DisponoGrafici does.
    g.ClearData();
    g.ImpostoAsseX(xMin, xMax);
    // The X format comes from channel 0, the sample-number channel.
    g.ImpostoFormatoX(m_app.Canali[0].Formato);
    g.ImpostoAsseY(yMin, yMax);
    g.ImpostoFormatoY(c.Formato);
    g.ImpostoDivisioniY(c.DivisioniPrincipali, c.DivisioniSecondarie);
}

QString MotoreGrafici::CreoEtichettaCanale(int canale) const
{
    return EtichettaCanale(m_app.Canali[canale]);
}

void MotoreGrafici::CalcoloPosizioni(int larghezza, int alto, int altezza)
{
    const auto r = [](double x) { return int(ArrotondoPari(x)); };
    const double w = larghezza;
    const double h = altezza;
    // For a width of 1000 and height of 400: mezza 198, entry 0 (180, alto, 817, 400), entry 1
    // (180, alto + 202, 817, 198), entry 2 (590, alto, 408, 198), entry 3 (590, alto + 202, 408,
    // 198).
    const int mezza = r(0.495 * h);
    posizioniGrafici[0] = QRect(r(0.18 * w), alto, r(0.817 * w), altezza);
    posizioniGrafici[1] = QRect(r(0.18 * w), alto + altezza - mezza, r(0.817 * w), mezza);
    posizioniGrafici[2] = QRect(r(0.59 * w), alto, r(0.408 * w), mezza);
    posizioniGrafici[3] = QRect(r(0.59 * w), alto + altezza - mezza, r(0.408 * w), mezza);
}

QString MotoreGrafici::chiave(int n) const
{
    return QStringLiteral("Grafico_%1").arg(n + 1);
}

bool MotoreGrafici::CanaleInG(int canale, bool ripristino)
{
    // A channel the table does not have (a hand-edited settings file) leaves the chart free.
    if (canale < 0 || canale > 15)
        return false;
    Canale &c = m_app.Canali[canale];
    int a = -1;
    // InGrafico -1 marks a charted channel: the call frees the chart holding it; when none holds
    // it the mark is still cleared, but nothing is stored and false comes back.
    if (c.InGrafico == -1) {
        for (int n = 0; n < Grafici && a < 0; ++n)
            if (caselleGrafici[n].NumeroCanale == canale)
                a = n;
        if (a >= 0)
            caselleGrafici[a].NumeroCanale = -1;
        c.InGrafico = 0;
    } else if (c.InGrafico == 0) {
        // Refusal is checked only when adding, so a refused channel already charted can still be
        // taken off.
        if (Rifiutato(canale))
            return false;
        // Restoring takes the first key, Grafico_1 first, whose value is this channel; a click
        // takes the first free chart, so with charts 1 and 3 busy it fills chart 2.
        if (ripristino) {
            for (int n = 0; n < Grafici && a < 0; ++n) {
                const QByteArray v = PrivateProfile::getString(m_app.fileImpostazioni(), sezione,
                                                               chiave(n).toLatin1(), "-1");
                if (Vb::isNumeric(QString::fromLatin1(v)) && ValoreChiave(v) == canale)
                    a = n;
            }
        } else {
            for (int n = 0; n < Grafici && a < 0; ++n)
                if (caselleGrafici[n].NumeroCanale == -1)
                    a = n;
        }
        if (a < 0)
            return false;
        caselleGrafici[a].NumeroCanale = qint16(canale);
        c.InGrafico = -1;
    } else {
        return false;
    }
    if (a < 0)
        return false;

    // The result of the write is not looked at: the charts stay as chosen.
    PrivateProfile::writeString(m_app.fileImpostazioni(), sezione, chiave(a).toLatin1(),
                                QByteArray::number(caselleGrafici[a].NumeroCanale));
    // The key written holds the chart's new value: the channel when added, -1 when freed, which
    // RipristinoGrafici then skips.
    DisponoGrafici();
    return true;
}

void MotoreGrafici::DisponoGrafici()
{
    // j picks the size: one chart takes entry 0 (whole panel), two take entry 1 (full width, half
    // height), three or four take entry 2 or 3 (half width, half height).
    const int j = GraficiOccupati();
    const Canale &x = m_app.Canali[0];
    int k = 0;
    for (int n = 0; n < Grafici; ++n) {
        GraficoCanale *g = grafici[n];
        const int canale = caselleGrafici[n].NumeroCanale;
        if (!g)
            continue;
        if (canale == -1) {
            g->setEnabled(false);
            g->setVisible(false);
            continue;
        }
        // With up to two charts the k-th charted one goes to entry k in order; with three or four
        // each keeps its own slot's corner, so a free slot leaves its corner empty.
        const QRect &luogo = posizioniGrafici[j <= 2 ? k : n];
        const QRect &misura = posizioniGrafici[j - 1];
        g->setGeometry(luogo.left(), luogo.top(), misura.width(), misura.height());
        g->ImpostoTitoloY(CreoEtichettaCanale(canale));
        g->ImpostoTitoloX(CreoEtichettaCanale(0));
        const Canale &c = m_app.Canali[canale];
        ImpostoGrafico(*g, c.MinimoScala, c.MassimoScala, x.MinimoScala, x.MassimoScala, canale);
        g->setEnabled(true);
        g->setVisible(true);
        ++k;
    }
    // Replayed only after every chart is prepared, since preparing empties each plot.
    for (int n = 0; n < Grafici; ++n)
        if (caselleGrafici[n].NumeroCanale != -1)
            RidisegnoGrafici(n, caselleGrafici[n].NumeroCanale, x.MinimoScala, x.MassimoScala);
}

void MotoreGrafici::RipristinoGrafici()
{
    // Every slot is freed first; a channel whose InGrafico is still -1 then finds no chart and is
    // only unmarked, so marks must be 0 beforehand, as AzzeroScaleGrafici leaves them.
    for (CasellaGrafico &g : caselleGrafici)
        g.NumeroCanale = -1;
    for (int n = 0; n < Grafici; ++n) {
        const int v = ValoreChiave(PrivateProfile::getString(m_app.fileImpostazioni(), sezione,
                                                             chiave(n).toLatin1(), "-1"));
        if (v != -1)
            CanaleInG(v, true);
    }
}

void MotoreGrafici::RidisegnoGrafici(int grafico, int canale, double minX, double maxX)
{
    GraficoCanale *g = grafici[grafico];
    if (UltimoCampioneGrafici == -1 || !g || canale < 0 || canale > 15)
        return;
    // Walks the ring oldest first, from the slot after the newest to the newest itself at passo
    // 201, so points reach the chart in sample order.
    for (int passo = 1; passo <= Campioni; ++passo) {
        const Campione &s = campioniGrafici[(UltimoCampioneGrafici + passo) % Campioni];
        if (s.Contatore == -1 || s.Contatore < minX || s.Contatore > maxX)
            continue;
        g->AggiungoPunto(s.Contatore, s.Valori[canale]);
    }
}

void MotoreGrafici::Aggiorno()
{
    StatoCentralina &ecu = m_app.ecu;
    const Campione &attuale = ecu.DatiCentralina[0];
    // Values 1..11 become the previous sample's even while frozen.
    for (int k = 1; k <= 11; ++k)
        ecu.DatiCentralina[1].Valori[k] = attuale.Valori[k];
    ecu.DatiValidi = false;
    if (GraficiBloccati)
        return;

    const int fine = FinePannello();
    ContatoreGrafici += 1;
    // The ring index wraps: 199 goes to 200, 200 back to 0.
    UltimoCampioneGrafici = UltimoCampioneGrafici < Campioni - 1 ? qint16(UltimoCampioneGrafici + 1) : qint16(0);
    Campione &nuovo = campioniGrafici[UltimoCampioneGrafici];
    nuovo.Contatore = qint32(ContatoreGrafici);
    // Only channels of panel slots before the first empty one are stored; other values in the slot
    // stay from its last round.
    for (int i = 0; i < fine; ++i) {
        const int c = caselleDati[i].NumeroCanale;
        nuovo.Valori[c] = attuale.Valori[c];
    }

    // The window moves on by its margin when the newest sample passes its end.
    Canale &x = m_app.Canali[0];
    bool finestraMossa = false;
    // With a window 0..200 and a margin of 20, sample 201 moves it to 40..240, and every panel
    // channel's range is recomputed over the new window.
    if (ContatoreGrafici > x.MassimoScala) {
        const qint32 larghezza = x.MassimoScala - x.MinimoScala;
        x.MinimoScala = qint32(ArrotondoPari(x.MinimoScala + double(larghezza) * x.Margine / 100.0));
        x.MassimoScala = x.MinimoScala + larghezza;
        for (const CasellaDati &d : caselleDati)
            if (d.NumeroCanale != -1)
                CalcoloMinMaxCanale(d.NumeroCanale, x.MinimoScala, x.MassimoScala);
        finestraMossa = true;
    }

    for (int i = 0; i < fine; ++i) {
        Canale &c = m_app.Canali[caselleDati[i].NumeroCanale];
        const double v = attuale.Valori[caselleDati[i].NumeroCanale];
        bool cambiato = true;
        // At sample 0 the range starts at the value; later a value only widens it, and the limits
        // are derived again only when it did.
        if (ContatoreGrafici == 0)
            c.MinimoTrovato = c.MassimoTrovato = v;
        else if (v < c.MinimoTrovato)
            c.MinimoTrovato = v;
        else if (v > c.MassimoTrovato)
            c.MassimoTrovato = v;
        else
            cambiato = false;
        if (cambiato) {
            const ScalaAsse s = CalcoloScalaAsse(c.MinimoTrovato, c.MassimoTrovato, c.Margine, c.DivisioniPrincipali);
            c.MinimoScala = s.minimo;
            c.MassimoScala = s.massimo;
        }
    }

    // Compared before the loop and recorded after it, so every chart sees the same answer.
    const bool nuovoX = x.MinimoScala != x.MinimoApplicato || x.MassimoScala != x.MassimoApplicato;
    for (int n = 0; n < Grafici; ++n) {
        const int canale = caselleGrafici[n].NumeroCanale;
        GraficoCanale *g = grafici[n];
        if (canale == -1 || !g)
            continue;
        Canale &c = m_app.Canali[canale];
        if (nuovoX) {
            g->ImpostoAsseX(x.MinimoScala, x.MassimoScala);
            // Points left of the window are dropped only when it moved.
            if (finestraMossa)
                g->TolgoPuntiPrimaDi(x.MinimoScala);
        }
        if (c.MinimoScala != c.MinimoApplicato || c.MassimoScala != c.MassimoApplicato) {
            g->ImpostoAsseY(c.MinimoScala, c.MassimoScala);
            c.MinimoApplicato = c.MinimoScala;
            c.MassimoApplicato = c.MassimoScala;
        }
        g->AggiungoPunto(nuovo.Contatore, nuovo.Valori[canale]);
    }
    x.MinimoApplicato = x.MinimoScala;
    x.MassimoApplicato = x.MassimoScala;
}

void MotoreGrafici::Sblocco()
{
    // The ring is emptied and the counter goes back to -1, so charts restart from sample 0 instead
    // of resuming where they froze.
    GraficiBloccati = false;
    AzzeroScaleGrafici(true);
    const Canale &x = m_app.Canali[0];
    for (int n = 0; n < Grafici; ++n) {
        GraficoCanale *g = grafici[n];
        const int canale = caselleGrafici[n].NumeroCanale;
        // Hidden charts are skipped; DisponoGrafici prepares them when they are shown.
        if (!g || canale == -1 || g->isHidden())
            continue;
        const Canale &c = m_app.Canali[canale];
        ImpostoGrafico(*g, c.MinimoScala, c.MassimoScala, x.MinimoScala, x.MassimoScala, canale);
    }
}

TestoPannello MotoreGrafici::TestoValore(int canale, double v) const
{
    TestoPannello t;
    switch (canale) {
    case 6: {
        // 0, 85 and 255 pick keys 0, 1 and 2; any other value falls to 99.
        const QString k = v == 0 ? "0" : v == 85 ? "1" : v == 255 ? "2" : "99";
        t.testo = m_app.LeggoTestoLingua(QStringLiteral("CARBURAZIONE"), QStringLiteral("CARBURAZIONE.") + k);
        break;
    }
    case 7:
        t.testo = m_app.LeggoTestoLingua(QStringLiteral("ZONE"),
                                         QStringLiteral("ZONA.") + (v >= 1 && v <= 5 ? Numero(v) : QStringLiteral("99")));
        break;
    case 8:
        t.testo = m_app.LeggoTestoLingua(QStringLiteral("POMPATA"),
                                         QStringLiteral("POMPATA.") + (v == 0 || v == 1 ? Numero(v) : QStringLiteral("99")));
        break;
    case 10:
        t.colorato = true;
        // The supply state also gets a background, one for 0, one for 1 and one for anything else.
        if (v == 0 || v == 1) {
            t.testo = m_app.LeggoTestoLingua(QStringLiteral("ALIMENTAZIONE"), QStringLiteral("TIPO.") + Numero(v));
            t.sfondo = Colori::bgr(v == 0 ? 0x000000FF : 0x0000FF00);
        } else {
            t.testo = m_app.LeggoTestoLingua(QStringLiteral("ALIMENTAZIONE"), QStringLiteral("TIPO.99"));
            t.sfondo = Colori::bgr(0x0000FFFF);
        }
        break;
    default:
        t.testo = Numero(v);
        break;
    }
    return t;
}
