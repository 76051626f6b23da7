/*
 * Builds the charts screen: a data panel on the left of the area, holding value boxes with a
 * channel caption above each, and chart widgets that the chart engine (m_motore) reaches by index.
 * Form_Load prepares the engine's panel slots and scales, sizes and shows the window, then starts
 * the VisDati timer. Each tick copies the newest sample's texts and colours into the shown boxes
 * and then calls the engine's Aggiorno. Every resize of the area lays the panel out again and
 * passes the new geometry to the engine. Blocca and Sblocca swap which of the two actions is
 * offered, and they freeze or release the charts.
 */
#include "livedata/Grafici.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "livedata/GraficoCanale.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>

namespace {
constexpr int margine = 4; // the panel's and the charts' top inside the area

// A value box's own colours: green on black.
void ColoriCasella(QLabel *d)
{
    // PortaPersa calls this too, to undo a state background that VisDati_Timer may have given a
    // box.
    ColoreSfondo(d, Qt::black);
    ColoreTesto(d, Colori::bgr(0x0000FF00));
}
}

void CasellaValore::mousePressEvent(QMouseEvent *e)
{
    // Only the left button emits clicked, and the event still goes on to QLabel. Boxes of hidden
    // slots are disabled, and Qt delivers no mouse presses to disabled widgets.
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(e);
}

// The fourth menu (MenuImp) is the one reached as TitoloMenu(3) below. MenuReg gives Inizio, Pausa
// and Fine the shortcuts Shift+F2, Shift+F5 and Shift+F9.
Grafici::Grafici(Applicazione &app)
    : SchermataLive(app, QStringLiteral("Grafici"),
                    {QStringLiteral("Start_Mem"), QStringLiteral("Inizio"), QStringLiteral("Pausa"), QStringLiteral("Fine"),
                     QStringLiteral("Blocca"), QStringLiteral("Sblocca"), QStringLiteral("Impostazioni"),
                     QStringLiteral("Esci")},
                    {{QStringLiteral("MenuFile"), {QStringLiteral("Start_Mem"), QStringLiteral("-"), QStringLiteral("Esci")}, {}},
                     {QStringLiteral("MenuReg"), {QStringLiteral("Inizio"), QStringLiteral("Pausa"), QStringLiteral("Fine")},
                      {QKeySequence(Qt::SHIFT | Qt::Key_F2), QKeySequence(Qt::SHIFT | Qt::Key_F5),
                       QKeySequence(Qt::SHIFT | Qt::Key_F9)}},
                     {QStringLiteral("MenuG"), {QStringLiteral("Blocca"), QStringLiteral("Sblocca")}, {}},
                     {QStringLiteral("MenuImp"), {QStringLiteral("Impostazioni")}, {}}}),
      m_motore(app)
{
    ColoreSfondo(this, Colori::bgr(0x00C0FFFF));
    QWidget *a = area();
    // The filter makes Form_Resize run whenever the area itself changes size.
    a->installEventFilter(this);

    m_boxDati = new QFrame(a);
    m_boxDati->setObjectName(QStringLiteral("BoxDati"));
    m_boxDati->setFrameShape(QFrame::Box);
    ColoreSfondo(m_boxDati, Colori::bgr(0x00C0FFFF));
    // There is one value box and one caption per engine panel slot. Both start hidden and disabled
    // until DisponoDatiGrafico shows the slots the engine marks visible. The lambda captures the
    // slot index, not a channel, so DatiMot_Click looks up the slot's current channel at click
    // time.
    for (int i = 0; i < MotoreGrafici::CaselleDati; ++i) {
        auto *d = new CasellaValore(m_boxDati);
        d->setObjectName(QStringLiteral("DatiMot(%1)").arg(i));
        d->setFrameShape(QFrame::Box);
        d->setAlignment(Qt::AlignCenter);
        d->setWordWrap(true);
        QFont f = d->font();
        f.setBold(true);
        d->setFont(f);
        ColoriCasella(d);
        d->setCursor(Qt::PointingHandCursor);
        d->hide();
        d->setEnabled(false);
        connect(d, &CasellaValore::clicked, this, [this, i] { DatiMot_Click(i); });
        m_datiMot << d;
        auto *l = new QLabel(m_boxDati);
        l->setObjectName(QStringLiteral("LabMot(%1)").arg(i));
        l->setAlignment(Qt::AlignCenter);
        ColoreTesto(l, Qt::blue);
        l->hide();
        l->setEnabled(false);
        m_labMot << l;
    }
    for (int n = 0; n < MotoreGrafici::Grafici; ++n) {
        auto *g = new GraficoCanale(a);
        g->setObjectName(QStringLiteral("GraficoCanale(%1)").arg(n));
        g->hide();
        m_grafici << g;
        // The engine and m_grafici hold the same pointers. The charts are children of the area, so
        // Qt deletes them with it.
        m_motore.grafici[n] = g;
    }
    // The Impostazione menu is never offered.
    TitoloMenu(3)->menuAction()->setVisible(false);
    TitoloMenu(3)->menuAction()->setEnabled(false);
    // Opened unfrozen: Blocca offered, Sblocca hidden.
    Tasto(QStringLiteral("Sblocca"))->setVisible(false);
    Tasto(QStringLiteral("Sblocca"))->setEnabled(false);
}

void Grafici::Testi()
{
    TestiMenu();
    // The settings button's tool tip is the Impostazione menu's title.
    Tasto(QStringLiteral("Impostazioni"))->setToolTip(TolgoAmpersand(TitoloMenu(3)->title()));
}

void Grafici::Form_Load()
{
    Applicazione &a = app();
    // The panel slots must be set before Form_Resize, which lays them out. DatiValidi is cleared
    // so the timer shows nothing until a fresh sample arrives, and the timer starts last.
    m_motore.ImpostoCaselleDati();
    m_motore.AzzeroScaleGrafici();
    m_motore.GraficiBloccati = false;
    DimensionoFinestra(*this, 0);
    Testi();
    CaricoRegistrazioneGrafici(a, *this);
    mostra();
    // This runs after mostra(), so the area has its real size. It places the charts before
    // RipristinoGrafici is called.
    Form_Resize();
    m_motore.RipristinoGrafici();
    a.ecu.DatiValidi = false;
    VisDati().start();
}

bool Grafici::eventFilter(QObject *o, QEvent *e)
{
    // The m_boxDati check keeps Form_Resize from running on a resize that comes before the panel
    // exists.
    if (o == area() && e->type() == QEvent::Resize && m_boxDati)
        Form_Resize();
    return SchermataLive::eventFilter(o, e);
}

void Grafici::Form_Resize()
{
    const int w = area()->width();
    const int h = area()->height();
    // The panel takes 17% of the area width and the full height below the margin. For example, an
    // area of 1000x600 gives a panel 170 wide and 596 high at y 4. qMax keeps the height from
    // going negative.
    m_boxDati->setGeometry(0, margine, qRound(0.17 * w), qMax(0, h - margine));
    DisponoDatiGrafico();
    m_motore.CalcoloPosizioni(w, m_boxDati->y(), m_boxDati->height());
}

void Grafici::DisponoDatiGrafico()
{
    for (int i = 0; i < MotoreGrafici::CaselleDati; ++i) {
        m_datiMot[i]->hide();
        m_datiMot[i]->setEnabled(false);
        m_labMot[i]->hide();
        m_labMot[i]->setEnabled(false);
    }
    // n counts the visible slots (each bool adds 0 or 1). Each row is 98% of the panel height
    // divided by n, and a value box is half a row, clamped to 18–36 px. With bh 596 and n 4, a row
    // is 146 and the box height is 36. With n 0 the row is 0, but no slot is shown.
    int n = 0;
    for (const CasellaDati &c : m_motore.caselleDati)
        n += c.Visibile;
    const double bw = m_boxDati->width();
    const double bh = m_boxDati->height();
    const double riga = n > 0 ? bh * 0.98 / n : 0;
    const int altezzaValore = int(qBound(18.0, riga * 0.5, 36.0));
    // The value boxes: 0.65 of the panel, or wider, up to the whole panel,
    // when a state name of a channel shown needs it (a number is narrower);
    // a name too long even then takes two lines.
    int larghezza = int(bw * 0.65);
    // Each visible channel's text is measured at a fixed set of probe values. The width needed is
    // that text plus 2 plus one 'x'.
    const QFontMetrics fm = m_datiMot.value(0)->fontMetrics();
    for (const CasellaDati &c : m_motore.caselleDati)
        if (c.Visibile)
            for (double v : {-1.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 85.0, 255.0})
                larghezza = qMax(larghezza, fm.horizontalAdvance(m_motore.TestoValore(c.NumeroCanale, v).testo)
                                                + 2 + fm.horizontalAdvance(QLatin1Char('x')));
    // The cap is the panel width minus 4, but never less than 65% of the panel. With bw 170 the
    // floor is 110 and the cap is 166.
    larghezza = qMin(larghezza, qMax(int(bw * 0.65), int(bw) - 4));
    int b = 0;
    for (int i = 0; i < MotoreGrafici::CaselleDati; ++i) {
        const CasellaDati &c = m_motore.caselleDati[i];
        if (!c.Visibile)
            continue;
        QLabel *lab = m_labMot[i];
        CasellaValore *dato = m_datiMot[i];
        lab->setText(c.NumeroCanale >= 0 ? m_motore.CreoEtichettaCanale(c.NumeroCanale) : QString());
        lab->adjustSize();
        // The box is left empty until the next timer tick fills it.
        dato->setText(QString());
        // Rows are counted by visible order b, not by slot index, so hidden slots leave no gaps.
        // The caption sits 2.5% of the panel height below the row top and the value 6% below it,
        // both centred.
        dato->setGeometry(int(bw / 2 - larghezza / 2.0), int(b * riga + bh * 0.06), larghezza, altezzaValore);
        lab->move(int(bw / 2 - lab->width() / 2.0), int(b * riga + bh * 0.025));
        for (QWidget *w : {static_cast<QWidget *>(lab), static_cast<QWidget *>(dato)}) {
            w->setEnabled(true);
            w->show();
        }
        ++b;
    }
}

void Grafici::DatiMot_Click(int i)
{
    if (i < 0 || i >= MotoreGrafici::CaselleDati)
        return;
    // The engine either puts the slot's channel on a chart or takes it off it.
    m_motore.CanaleInG(m_motore.caselleDati[i].NumeroCanale, false);
}

void Grafici::VisDati_Timer()
{
    Applicazione &a = app();
    // Nothing updates until a valid sample has arrived. PortaPersa and Form_Load clear DatiValidi.
    if (!a.ecu.DatiValidi)
        return;
    const Campione &ora = a.ecu.DatiCentralina[0];
    // Only the slots below the engine's FinePannello are refreshed, from sample 0 of
    // DatiCentralina.
    const int fine = m_motore.FinePannello();
    for (int i = 0; i < fine; ++i) {
        const int c = m_motore.caselleDati[i].NumeroCanale;
        const TestoPannello t = m_motore.TestoValore(c, ora.Valori[c]);
        CasellaValore *d = m_datiMot[i];
        // The text is set only when it changed, which saves a repaint of every box on every tick.
        if (d->text() != t.testo)
            d->setText(t.testo);
        // A coloured state gets its background, with black text, only when the current background
        // differs. Nothing here restores the default colours.
        if (t.colorato && d->palette().color(QPalette::Window) != t.sfondo) {
            ColoreSfondo(d, t.sfondo);
            ColoreTesto(d, Qt::black);
        }
    }
    m_motore.Aggiorno();
}

// As with the port closed at load: the panel's values empty (the charts keep
// what they drew, and no new sample comes to move them).
void Grafici::PortaPersa()
{
    // With DatiValidi cleared, VisDati_Timer stops at once until fresh data arrives.
    app().ecu.DatiValidi = false;
    for (CasellaValore *d : std::as_const(m_datiMot)) {
        d->clear();
        ColoriCasella(d);
    }
}

void Grafici::TastoProprio(const QString &k)
{
    // Keys arrive in upper case.
    const bool blocca = k == QLatin1String("BLOCCA");
    if (!blocca && k != QLatin1String("SBLOCCA"))
        return; // Impostazioni and any other key: nothing
    QAction *b = Tasto(QStringLiteral("Blocca"));
    QAction *s = Tasto(QStringLiteral("Sblocca"));
    // Only the action that undoes the current state is shown and enabled. Freezing just sets the
    // flag, while releasing goes through the engine's Sblocco.
    b->setEnabled(!blocca);
    b->setVisible(!blocca);
    s->setEnabled(blocca);
    s->setVisible(blocca);
    if (blocca)
        m_motore.GraficiBloccati = true;
    else
        m_motore.Sblocco();
}
