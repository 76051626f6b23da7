/*
 * Builds the instruments screen: a rev counter, throttle and lambda bars with three threshold
 * markers each, two stepper-motor pictures, and three state boxes. Form_Load sets the texts and
 * the recording state, and enables the frames by port state. It then saves the pictures' resting
 * tops, invalidates the previous sample and the parameter reads, and queues the read of the
 * thirteen parameters. PosizionoMarcatori places the markers as each answer arrives. VisDati_Timer
 * redraws only the channels whose value differs from the previous sample, then copies the sample
 * over. PortaPersa returns everything to rest.
 */
#include "livedata/Strumenti.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Conversioni.h"
#include "livedata/BarraMarcatori.h"
#include "livedata/Contagiri.h"
#include "livedata/ImmagineMotorino.h"
#include "platform/Colori.h"
#include "platform/SerialControl.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {
const QColor magenta = Colori::bgr(0x00FF00FF);
const QColor verde = Colori::bgr(0x0000FF00);
const QColor rosso = Colori::bgr(0x000000FF);
const QColor giallo = Colori::bgr(0x0000FFFF);
// Caption colours of the threshold rows: idle, cut-off or normal, full load.
const QColor coloriSoglie[3] = {magenta, QColor(0, 150, 0), rosso};

// The thirteen parameters read at load, in request order.
const char *const letture[13] = {
    "GiriEntrataMinimo", "GiriIngressoCutOff", "GiriIngressoPienoCarico",
    "TpsEntrataMinimo", "TpsIngressoCutOff", "TpsIngressoPienoCarico",
    "PassiControlloMinimo", "PassiControlloNormale", "PosizioneMotorino",
    "TipoSondaLambda", "LambdaRiccoMinimo", "LambdaRiccoNormale", "LambdaRiccoPienoCarico",
};

// Heights (twips) of motor positions 0 and 255 in the two pictures.
constexpr double zeroG = 2370, pienoG = 210;  // enlarged seat
constexpr double zeroP = 3645, pienoP = 3105; // whole motor

// The state boxes and the keys of every text each can show.
struct StatoMostrato {
    const char *nome;
    const char *sezione;
    // Entries not listed are null pointers, which the width loop in Testi skips.
    const char *chiavi[6];
};
const StatoMostrato stati[] = {
    {"ZonaLavoro", "ZONE", {"ZONA.1", "ZONA.2", "ZONA.3", "ZONA.4", "ZONA.5", "ZONA.99"}},
    {"StatoAlim", "ALIMENTAZIONE", {"TIPO.0", "TIPO.1", "TIPO.99"}},
    {"StatoPompata", "POMPATA", {"POMPATA.0", "POMPATA.99"}},
};
constexpr int larghezzaStatoMinima = 140;

QString Numero(double v)
{
    return Vb::format(v, QStringLiteral("#0"));
}

// A negative index gives the plain name, otherwise "name(i)". Strumenti::Etichetta builds names
// the same way, so the two must stay in step.
QLabel *Etichetta(QWidget *genitore, const QString &nome, int indice)
{
    auto *l = new QLabel(genitore);
    l->setObjectName(indice < 0 ? nome : QStringLiteral("%1(%2)").arg(nome).arg(indice));
    return l;
}

// A value box: sunken, white, right-aligned.
QLabel *Valore(QWidget *genitore, const QString &nome, int indice)
{
    QLabel *l = Etichetta(genitore, nome, indice);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    ColoreSfondo(l, Qt::white);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(52);
    return l;
}

// The live value: large, bold, centred.
QLabel *Vivo(QWidget *genitore, int indice)
{
    QLabel *l = Valore(genitore, QStringLiteral("DatoCanale"), indice);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    ColoreSfondo(l, QColor(20, 20, 20));
    ColoreTesto(l, verde);
    return l;
}

QGroupBox *Riquadro(QWidget *genitore, const QString &nome)
{
    auto *b = new QGroupBox(genitore);
    b->setObjectName(nome);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

// A caption beside a value: on two lines when its column is too narrow for
// one, so that the instruments keep their room in any language.
QLabel *Didascalia(QWidget *genitore, const QString &nome, int indice)
{
    QLabel *l = Etichetta(genitore, nome, indice);
    l->setWordWrap(true);
    return l;
}

// The three threshold rows of a frame: caption, value, unit.
void RigheSoglie(QGridLayout *g, int riga, QWidget *genitore, int primaLabDati, const QString &valore,
                 int primaMisura)
{
    for (int i = 0; i < 3; ++i) {
        QLabel *c = Didascalia(genitore, QStringLiteral("LabDati"), primaLabDati + i);
        ColoreTesto(c, coloriSoglie[i]);
        QFont f = c->font();
        f.setBold(true);
        c->setFont(f);
        g->addWidget(c, riga + i, 0);
        g->addWidget(Valore(genitore, valore, i), riga + i, 1, Qt::AlignVCenter);
        g->addWidget(Etichetta(genitore, QStringLiteral("Misura"), primaMisura + i), riga + i, 2);
    }
    // Room to spare goes to the captions, so that they take one line where they can.
    g->setColumnStretch(0, 1);
}
}

// Two menus: MenuFile presses Start_Mem and Esci around a separator, and MenuReg presses Inizio,
// Pausa and Fine with Shift+F2, F5 and F9.
Strumenti::Strumenti(Applicazione &app)
    : SchermataLive(app, QStringLiteral("Strumenti"),
                    {QStringLiteral("Start_Mem"), QStringLiteral("Inizio"), QStringLiteral("Pausa"),
                     QStringLiteral("Fine"), QStringLiteral("Esci")},
                    {{QStringLiteral("MenuFile"), {QStringLiteral("Start_Mem"), QStringLiteral("-"), QStringLiteral("Esci")}, {}},
                     {QStringLiteral("MenuReg"), {QStringLiteral("Inizio"), QStringLiteral("Pausa"), QStringLiteral("Fine")},
                      {QKeySequence(Qt::SHIFT | Qt::Key_F2), QKeySequence(Qt::SHIFT | Qt::Key_F5),
                       QKeySequence(Qt::SHIFT | Qt::Key_F9)}}})
{
    ColoreSfondo(this, Colori::bgr(0x00C0FFFF));
    QWidget *a = area();
    auto *griglia = new QGridLayout(a);
    griglia->setContentsMargins(8, 8, 8, 8);
    griglia->setHorizontalSpacing(8);
    griglia->setVerticalSpacing(8);

    // Engine speed.
    QGroupBox *boxGiri = ::Riquadro(a, QStringLiteral("BoxGiri"));
    auto *gGiri = new QGridLayout(boxGiri);
    m_giri = new Contagiri(boxGiri);
    m_giri->setObjectName(QStringLiteral("Dato_Giri"));
    m_giri->setMinimumSize(220, 220);
    gGiri->addWidget(m_giri, 0, 0, 1, 3);
    // Numbering across the frames: LabDati 0–2 and 3 here, 4–7 throttle, 8–11 lambda, 12–15 motor,
    // 16–18 states. Misura 0–11 and DatoCanale 0–3 follow the same pattern. Testi and PortaPersa
    // walk exactly these ranges.
    gGiri->addWidget(::Etichetta(boxGiri, QStringLiteral("LabDati"), 3), 1, 0);
    gGiri->addWidget(Vivo(boxGiri, 2), 1, 1, 1, 2);
    RigheSoglie(gGiri, 2, boxGiri, 0, QStringLiteral("InfGiri"), 0);
    gGiri->setRowStretch(0, 1);

    // Throttle and lambda: a bar with its three markers.
    const auto barra = [&](const QString &nomeBox, const QString &nomeBarra, int primaLabDati, int labVivo,
                           int vivo, const QString &valore, int primaMisura, BarraMarcatori *&b) {
        QGroupBox *box = ::Riquadro(a, nomeBox);
        auto *g = new QGridLayout(box);
        b = new BarraMarcatori(box);
        b->setObjectName(nomeBarra);
        b->setFixedWidth(70);
        b->setMinimumHeight(260);
        // Marker i takes the colour of threshold row i (idle, cut-off or normal, full load), and
        // PosizionoMarcatori uses the same i.
        for (const QColor &c : {magenta, verde, rosso})
            b->aggiungoMarcatore(c);
        g->addWidget(b, 0, 0, 1, 3, Qt::AlignHCenter);
        g->addWidget(::Etichetta(box, QStringLiteral("LabDati"), labVivo), 1, 0);
        g->addWidget(Vivo(box, vivo), 1, 1, 1, 2);
        RigheSoglie(g, 2, box, primaLabDati, valore, primaMisura);
        g->setRowStretch(0, 1);
        return box;
    };
    QGroupBox *boxTps = barra(QStringLiteral("BoxTPS"), QStringLiteral("Dato_TPS"), 4, 7, 0,
                              QStringLiteral("InfTPS"), 3, m_tps);
    QGroupBox *boxLambda = barra(QStringLiteral("BoxLambda"), QStringLiteral("Dato_Lambda"), 8, 11, 1,
                                 QStringLiteral("InfLambda"), 6, m_lambda);

    // Stepper motor: the enlarged seat with the control windows, the whole motor.
    QGroupBox *boxMotorino = ::Riquadro(a, QStringLiteral("BoxMotorino"));
    auto *gMot = new QGridLayout(boxMotorino);
    m_motorinoZ = new ImmagineMotorino(ImmagineMotorino::Vista::Ingrandito, 3795, 2535, 195, 2190, boxMotorino);
    m_motorinoZ->setObjectName(QStringLiteral("MotorinoZ"));
    m_motorinoZ->setFixedSize(Twips::px(3795) * 9 / 10, Twips::px(2535) * 9 / 10);
    // The five lines are added in the order of the names beside them, and PosizionoMarcatori
    // addresses them by those names.
    m_motorinoZ->aggiungoLinea(rosso, true);   // LineaResetG
    m_motorinoZ->aggiungoLinea(verde, false);  // PassiNorm(0)
    m_motorinoZ->aggiungoLinea(verde, false);  // PassiNorm(1)
    m_motorinoZ->aggiungoLinea(magenta, false); // PassiMin(0)
    m_motorinoZ->aggiungoLinea(magenta, false); // PassiMin(1)
    m_motorinoG = new ImmagineMotorino(ImmagineMotorino::Vista::Intero, 2955, 3825, 3090, 570, boxMotorino);
    m_motorinoG->setObjectName(QStringLiteral("MotorinoG"));
    m_motorinoG->setFixedSize(Twips::px(2955) * 3 / 5, Twips::px(3825) * 3 / 5);
    m_lineaResetP = m_motorinoG->aggiungoLinea(rosso, true);
    auto *immagini = new QHBoxLayout;
    immagini->addWidget(m_motorinoZ, 0, Qt::AlignTop);
    immagini->addWidget(m_motorinoG, 0, Qt::AlignTop);
    gMot->addLayout(immagini, 0, 0, 1, 3);
    gMot->addWidget(::Etichetta(boxMotorino, QStringLiteral("LabDati"), 15), 1, 0);
    gMot->addWidget(Vivo(boxMotorino, 3), 1, 1, 1, 2);
    RigheSoglie(gMot, 2, boxMotorino, 12, QStringLiteral("InfMotorino"), 9);
    gMot->setRowStretch(0, 1);

    // State texts.
    QGroupBox *boxInf = ::Riquadro(a, QStringLiteral("BoxInf"));
    auto *hInf = new QHBoxLayout(boxInf);
    // Each state box is captioned by LabDati 16+i and named after stati[i], so Testi can size it
    // and VisDati_Timer fill it.
    for (int i = 0; i < 3; ++i) {
        hInf->addWidget(::Etichetta(boxInf, QStringLiteral("LabDati"), 16 + i));
        QLabel *s = Valore(boxInf, QLatin1String(stati[i].nome), -1);
        s->setAlignment(Qt::AlignCenter);
        s->setMinimumWidth(larghezzaStatoMinima);
        QFont f = s->font();
        f.setBold(true);
        s->setFont(f);
        hInf->addWidget(s, 1);
    }

    griglia->addWidget(boxGiri, 0, 0);
    griglia->addWidget(boxTps, 0, 1);
    griglia->addWidget(boxLambda, 0, 2);
    griglia->addWidget(boxMotorino, 0, 3);
    griglia->addWidget(boxInf, 1, 0, 1, 4);
    // The frames share the width by what their contents ask; when it is
    // short, the captions of the threshold rows take two lines.
    griglia->setRowStretch(0, 1);

    // The screen sees the keys first, wherever the focus is inside it: Esc,
    // without Shift, Ctrl or Alt, leaves. A menu title still lit, once its
    // menu was opened and closed by the keys, has the first Esc itself (the
    // menu bar lets the keys go).
    new AnteprimaTasti(this, [this](QKeyEvent *e) {
        // The event is passed on, not consumed, for any other key, any modifier, a disabled screen
        // or a menu title still active.
        if (e->key() != Qt::Key_Escape || AnteprimaTasti::Maiuscole(e) != Qt::NoModifier || !isEnabled()
            || BarraMenu()->activeAction())
            return false;
        MenuPrinc_ButtonClick(QStringLiteral("ESCI"));
        return true;
    });

    resize(Twips::px(15105), Twips::px(9960));
}

// Returns null when no label has that name.
QLabel *Strumenti::Etichetta(const QString &nome, int indice) const
{
    return findChild<QLabel *>(indice < 0 ? nome : QStringLiteral("%1(%2)").arg(nome).arg(indice));
}

QGroupBox *Strumenti::Riquadro(const QString &nome) const
{
    return findChild<QGroupBox *>(nome);
}

// The window title is set only when there is a main window. Box titles read "<BOXNAME>.CAPTION" in
// upper case, e.g. "BOXTPS.CAPTION".
void Strumenti::Testi()
{
    Applicazione &a = app();
    const QString sez = nome();
    if (VORNTellan *f = a.finestraPrincipale)
        f->setWindowTitle(a.LeggoTestoLingua(sez, QStringLiteral("CAPTION")));
    TestiMenu();
    for (const char *box : {"BoxTPS", "BoxLambda", "BoxGiri", "BoxMotorino"})
        Riquadro(QLatin1String(box))->setTitle(a.LeggoTestoLingua(sez, QLatin1String(box).toString().toUpper() + ".CAPTION"));
    m_giri->impostoDidascalia(a.LeggoTestoLingua(sez, QStringLiteral("DATO_GIRI.CAPTION")));
    for (int i = 0; i <= 18; ++i)
        Etichetta(QStringLiteral("LabDati"), i)->setText(a.LeggoTestoLingua(sez, QStringLiteral("LABDATI.%1").arg(i)));
    for (int i = 0; i <= 11; ++i)
        Etichetta(QStringLiteral("Misura"), i)->setText(a.LeggoTestoLingua(sez, QStringLiteral("MISURA.%1").arg(i)));

    // Each state box as wide as the longest text it can show.
    for (const StatoMostrato &s : stati) {
        QLabel *l = Etichetta(QLatin1String(s.nome));
        int larghezza = 0;
        for (const char *chiave : s.chiavi)
            if (chiave)
                larghezza = qMax(larghezza, l->fontMetrics().horizontalAdvance(
                                                a.LeggoTestoLingua(QLatin1String(s.sezione), QLatin1String(chiave))));
        // For a longest text of 200 px, a frame of 2 and margin 0, the width is 200+4+0+8=212.
        // Narrower results are raised to 140.
        l->setMinimumWidth(qMax(larghezzaStatoMinima, larghezza + 2 * l->frameWidth() + 2 * l->margin() + 8));
    }
}

// The order matters. Texts come first so the state boxes are sized, and the resting tops are read
// only after the screen is shown. They are the rest positions that the timer and PortaPersa go
// back to.
void Strumenti::Form_Load()
{
    Applicazione &a = app();
    Testi();
    CaricoRegistrazioneStrumenti(a, *this);

    const bool aperta = a.Comunic().isOpen();
    AbilitoStrumenti(aperta);

    PiazzoInAlto(*this);
    mostra();
    m_topInizialeStepG = m_motorinoZ->topForma();
    m_topInizialeStepP = m_motorinoG->topForma();

    // The first refresh redraws every instrument.
    for (int k = 1; k <= 11; ++k)
        a.ecu.DatiCentralina[1].Valori[k] = -1;
    for (const char *m : letture)
        if (ValoreParametro *v = a.parametri.trovaValore(QLatin1String(m)))
            v->Letto = -1;

    const TabellaLotto tabella = TabellaStrumenti();
    const QByteArray coda = CodaLettura(tabella, a.parametri);
    // The queue is stored even without a link, and the method then stops before any request is
    // sent.
    a.link.CodaInvio = coda;
    Collegamento *c = Collegamento::di(a);
    if (!c || !aperta)
        return; // no link: the instruments stay still
    // The batch table is registered before the request, and the answers come back to this screen.
    c->RegistroLotto(Codice::CaricoStrumenti, tabella);
    c->AvvioRichiesta(Codice::CaricoStrumenti, coda, this, true);
}

void Strumenti::AbilitoStrumenti(bool aperta)
{
    for (const char *box : {"BoxGiri", "BoxTPS", "BoxLambda", "BoxMotorino", "BoxInf"})
        Riquadro(QLatin1String(box))->setEnabled(aperta);
}

// As with the port closed at load: the instruments greyed, at rest, with no
// live value shown.
void Strumenti::PortaPersa()
{
    Applicazione &a = app();
    VisDati().stop();
    AbilitoStrumenti(false);
    a.ecu.DatiValidi = false;
    for (int i = 0; i <= 3; ++i)
        Etichetta(QStringLiteral("DatoCanale"), i)->clear();
    for (const char *stato : {"ZonaLavoro", "StatoAlim", "StatoPompata"}) {
        Etichetta(QLatin1String(stato))->clear();
        ColoreSfondo(Etichetta(QLatin1String(stato)), Qt::white);
    }
    m_giri->impostoValore(m_giri->minimo());
    m_tps->impostoValore(m_tps->minimo());
    m_lambda->impostoValore(m_lambda->minimo());
    m_motorinoZ->impostoTopForma(m_topInizialeStepG);
    m_motorinoG->impostoTopForma(m_topInizialeStepP);
}

// risposta is the index of the answered parameter in letture. A parameter not found counts as -1.
void Strumenti::PosizionoMarcatori(int risposta)
{
    const TabellaParametri &t = app().parametri;
    const auto letto = [&](const char *m) {
        const ValoreParametro *v = t.trovaValore(QLatin1String(m));
        return v ? v->Letto : -1.0;
    };
    switch (risposta) {
    case 3: case 4: case 5:
        // For example, answer 4 (TpsIngressoCutOff) moves throttle marker 1, the green one.
        m_tps->posizionoMarcatore(risposta - 3, letto(letture[risposta]));
        break;
    case 10: case 11: case 12:
        m_lambda->posizionoMarcatore(risposta - 10, letto(letture[risposta]));
        break;
    case 8: {
        const double p = letto("PosizioneMotorino");
        const double n = letto("PassiControlloNormale");
        const double m = letto("PassiControlloMinimo");
        // Position 255 maps to the "pieno" height and 0 to the "zero" height. The normal window
        // sits at p±n and the minimum window at p±m. With p=100 and n=20, the PassiNorm lines fall
        // at positions 80 and 120.
        m_motorinoG->posizionoLinea(m_lineaResetP, Interpolo(p, pienoP, zeroP, 255, 0));
        m_motorinoZ->posizionoLinea(LineaResetG, Interpolo(p, pienoG, zeroG, 255, 0));
        m_motorinoZ->posizionoLinea(PassiNorm1, Interpolo(p - n, pienoG, zeroG, 255, 0));
        m_motorinoZ->posizionoLinea(PassiNorm0, Interpolo(p + n, pienoG, zeroG, 255, 0));
        m_motorinoZ->posizionoLinea(PassiMin1, Interpolo(p - m, pienoG, zeroG, 255, 0));
        m_motorinoZ->posizionoLinea(PassiMin0, Interpolo(p + m, pienoG, zeroG, 255, 0));
        break;
    }
    default:
        break;
    }
}

void Strumenti::VisDati_Timer()
{
    Applicazione &a = app();
    if (!a.ecu.DatiValidi)
        return;
    const Campione &ora = a.ecu.DatiCentralina[0];
    Campione &prima = a.ecu.DatiCentralina[1];
    const auto cambiato = [&](int k) { return ora.Valori[k] != prima.Valori[k]; };
    int ridisegnati = 0;

    // Channel 2 is the engine speed. The label shows the full number, while the gauge gets
    // thousands (3500 becomes 3.5) and keeps its needle when the value is outside its range.
    if (cambiato(2)) {
        const double v = ora.Valori[2];
        Etichetta(QStringLiteral("DatoCanale"), 2)->setText(Numero(v));
        const double migliaia = v / 1000;
        if (migliaia >= m_giri->minimo() && migliaia <= m_giri->massimo())
            m_giri->impostoValore(migliaia);
        ++ridisegnati;
    }
    const auto barra = [&](int canale, int etichetta, BarraMarcatori *b) {
        if (!cambiato(canale))
            return;
        const double v = ora.Valori[canale];
        Etichetta(QStringLiteral("DatoCanale"), etichetta)->setText(Numero(v));
        const float f = float(v);
        // The range check is done in float, the type the bar's limits are compared in.
        if (f >= b->minimo() && f <= b->massimo())
            b->impostoValore(f);
        ++ridisegnati;
    };
    barra(3, 0, m_tps);
    barra(4, 1, m_lambda);
    if (cambiato(5)) {
        const double v = ora.Valori[5];
        Etichetta(QStringLiteral("DatoCanale"), 3)->setText(Numero(v));
        const auto sposto = [v](ImmagineMotorino *m, double topIniziale) {
            // Position 0 puts the shape at its resting top and 255 raises it by its height less
            // 15. A result of -1 leaves the shape where it is.
            const double top = Interpolo(v, topIniziale - m->altezzaForma() + 15, topIniziale, 255, 0);
            if (top != -1)
                m->impostoTopForma(top);
        };
        sposto(m_motorinoZ, m_topInizialeStepG);
        sposto(m_motorinoG, m_topInizialeStepP);
        ++ridisegnati;
    }
    if (cambiato(10)) {
        const double v = ora.Valori[10];
        QLabel *l = Etichetta(QStringLiteral("StatoAlim"));
        // Channel 10: 0 gives a red box, 1 a green one, and both build their key from Numero(v) (1
        // reads TIPO.1). Any other value shows TIPO.99 on yellow.
        const bool noto = v == 0 || v == 1;
        l->setText(a.LeggoTestoLingua(QStringLiteral("ALIMENTAZIONE"),
                                      QStringLiteral("TIPO.") + (noto ? Numero(v) : QStringLiteral("99"))));
        ColoreSfondo(l, !noto ? giallo : (v == 0 ? rosso : verde));
        ++ridisegnati;
    }
    if (cambiato(8)) {
        const double v = ora.Valori[8];
        Etichetta(QStringLiteral("StatoPompata"))
            ->setText(a.LeggoTestoLingua(QStringLiteral("POMPATA"), v == 0 ? QStringLiteral("POMPATA.0")
                                                                           : QStringLiteral("POMPATA.99")));
        ++ridisegnati;
    }
    // Channel 7: zones 1 to 5 have their own text, and any other value reads ZONA.99.
    if (cambiato(7)) {
        const double v = ora.Valori[7];
        Etichetta(QStringLiteral("ZonaLavoro"))
            ->setText(a.LeggoTestoLingua(QStringLiteral("ZONE"),
                                         QStringLiteral("ZONA.") + (v >= 1 && v <= 5 ? Numero(v) : QStringLiteral("99"))));
        ++ridisegnati;
    }
    // Channels 1–11 are copied whether or not they were drawn, so the next tick compares against
    // what is now shown.
    for (int k = 1; k <= 11; ++k)
        prima.Valori[k] = ora.Valori[k];
    a.ecu.DatiValidi = false;
    // m_ridisegnati counts the instrument groups redrawn on this tick, not the labels.
    m_ridisegnati = ridisegnati;
}
