#include "calibration/T_Parametri.h"
#include "calibration/SchermataTaratura.h"
#include "calibration/Taratura.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "editors/ChiudoFinestra.h"
#include "editors/StileEditor.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "link/Messaggio.h"
#include "link/ParametriCentralina.h"
#include "link/TabellaLotto.h"
#include "platform/Colori.h"
#include "platform/SerialControl.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

namespace {

constexpr const char *Riferimento = "RiferimentoEmulazione";
constexpr const char *Correzione = "CorrezioneEmulazione";
constexpr const char *PercentualeM = "PercentualeEmulazione";
// The members of the entry boxes and of the lists, by index.
constexpr const char *MembriCampi[] = {PercentualeM, "TempoDisabilitazioneControllo", "TempoAnomaliaLambda"};
constexpr const char *MembriListe[] = {"TipoSensoreTps", "AutoadattamentoTps"};
// The rows written, in order.
constexpr const char *MembriScritti[] = {Correzione, "TipoSensoreTps", "AutoadattamentoTps",
                                         "TempoDisabilitazioneControllo", "TempoAnomaliaLambda"};
// The rows MEMORIZZA and RIPRISTINA walk.
constexpr const char *MembriMemorizzati[] = {Riferimento, Correzione, PercentualeM, "TipoSensoreTps",
                                             "AutoadattamentoTps", "TempoDisabilitazioneControllo",
                                             "TempoAnomaliaLambda"};

int riga(const char *membro)
{
    return TabellaParametri::riga(QLatin1String(membro));
}

ValoreParametro &val(Applicazione &app, const char *membro)
{
    return *app.parametri.trovaValore(QLatin1String(membro));
}

const DescrParametro &descr(const Applicazione &app, const char *membro)
{
    return *app.parametri.trova(QLatin1String(membro));
}

QString limiti(const Applicazione &app, const char *membro)
{
    const DescrParametro &d = descr(app, membro);
    const QString f = app.parametri.trovaValore(QLatin1String(membro))->Formato;
    return Vb::format(d.Minimo, f) + QStringLiteral(" - ") + Vb::format(d.Massimo, f);
}

} // namespace

// The steps of the read batch that need the screen itself.
struct LettureParametri {
    static T_Parametri *di(ContestoLettura &ctx) { return qobject_cast<T_Parametri *>(ctx.schermata); }
    static void noto(ContestoLettura &ctx, const char *membro)
    {
        if (T_Parametri *s = di(ctx))
            s->m_letti.insert(riga(membro), ctx.dati());
    }
    static void percentuale(ContestoLettura &ctx)
    {
        noto(ctx, Correzione);
        Applicazione &app = ctx.app;
        const double p = T_Parametri::Percentuale(val(app, Riferimento).Letto, val(app, Correzione).Letto);
        ValoreParametro &v = val(app, PercentualeM);
        v.Letto = v.Modificato = v.Memorizzato = p;
        QWidget &campo = ctx.controllo(QStringLiteral("D_Parametri"), 0);
        Controlli::impostoTesto(campo, Vb::format(p, v.Formato));
        campo.setToolTip(limiti(app, PercentualeM));
        if (T_Parametri *s = di(ctx))
            s->m_testoPrecedente = Controlli::testo(campo);
    }
    static void lista(ContestoLettura &ctx, int i)
    {
        noto(ctx, MembriListe[i]);
        if (T_Parametri *s = di(ctx))
            s->m_precedente[i] = s->m_liste[i]->currentIndex();
    }
};

T_Parametri::T_Parametri(Applicazione &app) : Schermata(app, QStringLiteral("T_Parametri"))
{
    m_guidata = app.taratura.TaraturaGuidata;
    ColoreSfondo(this, StileEditor::sfondo());

    const char *riquadri[] = {"BoxEmuLam", "BoxTPS", "BoxTempi"};
    const int righe[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        m_riquadri[i] = new QGroupBox(this);
        m_riquadri[i]->setObjectName(QLatin1String(riquadri[i]));
        m_riquadri[i]->resize(Twips::px(7200), Twips::px(300 + righe[i] * 480));
    }
    // Label, colon, entry and unit of each of the five entries.
    struct Voce { int riquadro, riga, campo, lista, misura; };
    const Voce voci[] = {{0, 0, 0, -1, 0}, {1, 0, -1, 0, -1}, {1, 1, -1, 1, -1}, {2, 0, 1, -1, 1}, {2, 1, 2, -1, 2}};
    for (int i = 0; i < 5; ++i) {
        const Voce &v = voci[i];
        QGroupBox *b = m_riquadri[v.riquadro];
        const int y = Twips::px(330 + v.riga * 480);
        auto *l = new QLabel(b);
        l->setObjectName(Controlli::nome(QStringLiteral("LabParametro"), i));
        l->setGeometry(Twips::px(120), y, Twips::px(3600), Twips::px(375));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *p = new QLabel(QStringLiteral(":"), b);
        p->setObjectName(Controlli::nome(QStringLiteral("DuePunti"), i));
        p->setGeometry(Twips::px(3780), y, Twips::px(120), Twips::px(375));
        const QRect posto(Twips::px(3960), y, Twips::px(v.lista >= 0 ? 2400 : 1200), Twips::px(375));
        if (v.campo >= 0) {
            auto *c = new QLineEdit(b);
            c->setObjectName(Controlli::nome(QStringLiteral("D_Parametri"), v.campo));
            c->setGeometry(posto);
            c->setAlignment(Qt::AlignRight);
            c->setMaxLength(8);
            StileEditor::campo(c, StileEditor::Normale);
            c->installEventFilter(this);
            m_campi[v.campo] = c;
        } else {
            auto *c = new QComboBox(b);
            c->setObjectName(v.lista == 0 ? QStringLiteral("TipoTps") : QStringLiteral("TpsAutoadattante"));
            c->setGeometry(posto);
            c->installEventFilter(this);
            const int lista = v.lista;
            connect(c, &QComboBox::activated, this, [this, lista] { ListaClick(lista); });
            m_liste[v.lista] = c;
        }
        if (v.misura >= 0) {
            auto *m = new QLabel(b);
            m->setObjectName(Controlli::nome(QStringLiteral("Misura"), v.misura));
            m->setGeometry(Twips::px(5280), y, Twips::px(700), Twips::px(375));
        }
    }

    auto pulsante = [this](const char *nome, const char *tasto) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(QLatin1String(tasto));
        b->setAutoDefault(false);
        b->resize(Twips::px(1455), Twips::px(495));
        return b;
    };
    m_applica = pulsante("Applica", "F2");
    m_memorizza = pulsante("Memorizza", "F5");
    m_ripristina = pulsante("Ripristina", "F8");
    m_esci = pulsante("Esci", "ESC");
    m_esci->setText(QStringLiteral("&ESCI"));
    m_esciTar = pulsante("EsciTar", "ESC");
    m_esciTar->setText(QStringLiteral("&FINE"));
    connect(m_applica, &QPushButton::clicked, this, &T_Parametri::Applica_Click);
    connect(m_memorizza, &QPushButton::clicked, this, &T_Parametri::Memorizza_Click);
    connect(m_ripristina, &QPushButton::clicked, this, &T_Parametri::Ripristina_Click);
    connect(m_esci, &QPushButton::clicked, this, &T_Parametri::Esci_Click);
    connect(m_esciTar, &QPushButton::clicked, this, &T_Parametri::EsciTar_Click);

    m_segnalazione = new QLabel(this);
    m_segnalazione->setObjectName(QStringLiteral("Segnalazione"));
    m_segnalazione->setAlignment(Qt::AlignCenter);
    m_segnalazione->setWordWrap(true);
    m_segnalazione->resize(100, Twips::px(495));
    ColoreTesto(m_segnalazione, Qt::red);
    QFont f = m_segnalazione->font();
    f.setBold(true);
    m_segnalazione->setFont(f);

    QWidget *ordine[] = {m_campi[0], m_liste[0], m_liste[1], m_campi[1], m_campi[2],
                         m_applica, m_memorizza, m_ripristina, m_esci, m_esciTar};
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // Load.
    DimensionoFinestra(*this, 0);
    const QString sezione = nome();
    if (VORNTellan *fp = app.finestraPrincipale)
        fp->setWindowTitle(m_guidata ? Taratura::SostituiscoPasso(app.LeggoTestoLingua(sezione, "CAPTION.1"),
                                                                  app.taratura.PassoTaratura)
                                     : app.LeggoTestoLingua(sezione, "CAPTION.0"));
    m_applica->setText(app.LeggoTestoLingua("TASTI", "APPLICA"));
    m_memorizza->setText(app.LeggoTestoLingua("TASTI", "MEMORIZZA"));
    m_ripristina->setText(app.LeggoTestoLingua("TASTI", "RIPRISTINA"));
    const char *titoli[] = {"BOXEMU.CAPTION", "BOXTPS.CAPTION", "BOXTIME.CAPTION"};
    for (int i = 0; i < 3; ++i)
        m_riquadri[i]->setTitle(app.LeggoTestoLingua(sezione, QLatin1String(titoli[i])));
    for (int i = 0; i < 5; ++i)
        Controlli::impostoTesto(Controlli::richiesto(this, QStringLiteral("LabParametro"), i),
                                app.LeggoTestoLingua(sezione, QStringLiteral("LABPARAMETRO.%1").arg(i)));
    for (int i = 0; i < 3; ++i)
        Controlli::impostoTesto(Controlli::richiesto(this, QStringLiteral("Misura"), i),
                                app.LeggoTestoLingua(sezione, QStringLiteral("MISURA.%1").arg(i)));
    for (int i = 0; i < 2; ++i) {
        const QString s = i == 0 ? QStringLiteral("TIPOTPS") : QStringLiteral("TPSAUTO");
        for (int k = 0; k < 2; ++k)
            m_liste[i]->addItem(app.LeggoTestoLingua(s, s + QStringLiteral(".%1").arg(k)));
        m_liste[i]->setCurrentIndex(-1);
    }
    const bool aperta = app.Comunic().isOpen();
    for (QGroupBox *b : m_riquadri)
        b->setEnabled(aperta);
    for (QPushButton *b : {m_applica, m_memorizza, m_ripristina}) {
        b->setVisible(!m_guidata);
        b->setEnabled(false);
    }
    m_esci->setVisible(!m_guidata);
    m_esci->setEnabled(!m_guidata);
    m_esciTar->setVisible(m_guidata);
    m_esciTar->setEnabled(m_guidata);
    for (const char *m : MembriMemorizzati) {
        ValoreParametro &v = val(app, m);
        v.Letto = v.Modificato = v.Memorizzato = -1;
    }
    Form_Resize();

    Collegamento *c = Collegamento::di(app);
    if (!c || !c->Lotto(Codice::CaricoParametri))
        return;
    app.link.CodaInvio = CodaLettura(*c->Lotto(Codice::CaricoParametri), app.parametri);
    if (!aperta)
        return; // nothing is read: only the exit works
    m_segnalazione->setText(app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_1"));
    c->AvvioRichiesta(Codice::CaricoParametri, app.link.CodaInvio, this, true);
}

void T_Parametri::RegistroLink(Collegamento &c)
{
    TabellaLotto t("T_Parametri");
    t << RigaLotto(0, Riferimento).ram()
      << RigaLotto(1, Correzione).eeprom().segno().poiPasso(&LettureParametri::percentuale)
      << RigaLotto(2, MembriListe[0]).ram().tabella({{0, 0}}, 1).scelta(QStringLiteral("TipoTps"))
             .poiPasso([](ContestoLettura &ctx) { LettureParametri::lista(ctx, 0); })
      << RigaLotto(3, MembriListe[1]).ram().tabella({{0, 0}}, 1).scelta(QStringLiteral("TpsAutoadattante"))
             .poiPasso([](ContestoLettura &ctx) { LettureParametri::lista(ctx, 1); })
      << RigaLotto(4, MembriCampi[1]).eeprom().testo(QStringLiteral("D_Parametri"), 1)
             .suggerimento(QStringLiteral("D_Parametri"), 1)
             .poiPasso([](ContestoLettura &ctx) { LettureParametri::noto(ctx, MembriCampi[1]); })
      << RigaLotto(5, MembriCampi[2]).eeprom().testo(QStringLiteral("D_Parametri"), 2)
             .suggerimento(QStringLiteral("D_Parametri"), 2)
             .poiPasso([](ContestoLettura &ctx) { LettureParametri::noto(ctx, MembriCampi[2]); });
    t.righe[0].poi = [](ContestoLettura &ctx) { LettureParametri::noto(ctx, Riferimento); };
    c.RegistroLotto(Codice::CaricoParametri, std::move(t));

    // The end of a write batch; after a confirmed FINE it ends the wizard.
    c.RegistroContinuazione(Codice::ApplicoParametri, [](Collegamento &c, qint16 codice) {
        if (c.InvioSuccessivo(false))
            return;
        Controlli::puntatoreOccupato(false);
        auto *s = qobject_cast<T_Parametri *>(c.SchermataInAttesa(codice));
        c.app().link.RichiestaInCorso = Codice::Nessuna;
        if (!s)
            return;
        s->m_segnalazione->clear();
        s->setEnabled(true);
        s->m_scritturaRiuscita = true;
        if (s->m_terminaAllaFine)
            Taratura::TerminoTaratura(c.app());
    });
}

double T_Parametri::Percentuale(double riferimento, double correzione)
{
    return std::floor(riferimento * 80 / 1023 + correzione + 10);
}

double T_Parametri::correzionePer(double percentuale) const
{
    return percentuale - (val(app(), Riferimento).Letto * 80 / 1023 + 10);
}

QByteArray T_Parametri::ByteCorrezione(double correzione)
{
    if (correzione < 0)
        return ConvertoNumeroInBytes(double(qint64(std::nearbyint(-correzione)) | 0x80), 1);
    return ConvertoNumeroInBytes(correzione, 1);
}

QString T_Parametri::FormatoParametri(const Applicazione &app, int indice)
{
    if (indice < 0 || indice > 2)
        return {};
    return app.parametri.trovaValore(QLatin1String(MembriCampi[indice]))->Formato;
}

// --- layout and keys --------------------------------------------------------

void T_Parametri::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void T_Parametri::Form_Resize()
{
    const int w = width();
    const int h = height();
    const int top = qRound(h - 1.2 * m_applica->height());
    QPushButton *basso[] = {m_applica, m_memorizza, m_ripristina};
    for (int i = 0; i < 3; ++i)
        basso[i]->move((i + 1) * w / 5 - basso[i]->width() / 2, top);
    m_esci->move((m_guidata ? w / 2 : 4 * w / 5) - m_esci->width() / 2, top);
    m_esciTar->move(m_esci->pos());
    m_segnalazione->setGeometry(qRound(0.05 * w), qRound(top - 1.1 * m_segnalazione->height()),
                                qMax(1, qRound(0.9 * w)), m_segnalazione->height());
    const int sinistra = (w - m_riquadri[0]->width()) / 2;
    int y = Twips::px(360);
    for (QGroupBox *b : m_riquadri) {
        b->move(sinistra, y);
        y += b->height() + Twips::px(240);
    }
}

bool T_Parametri::Form_KeyDown(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Escape || AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
        return false;
    if (m_esci->isVisible() && m_esci->isEnabled())
        Esci_Click();
    else if (m_esciTar->isVisible() && m_esciTar->isEnabled())
        EsciTar_Click();
    return true;
}

bool T_Parametri::eventFilter(QObject *o, QEvent *e)
{
    for (int i = 0; i < 3; ++i) {
        if (o != m_campi[i])
            continue;
        if (e->type() == QEvent::FocusIn && !StileEditor::fuocoDaIgnorare(e)) {
            StileEditor::campo(m_campi[i], StileEditor::Fuoco);
            m_campi[i]->setText(m_campi[i]->text().trimmed());
            m_testoPrecedente = m_campi[i]->text();
        } else if (e->type() == QEvent::FocusOut && !StileEditor::fuocoDaIgnorare(e)) {
            CampoPerso(i);
        } else if (e->type() == QEvent::KeyPress) {
            return TastoNumerico(m_campi[i], static_cast<QKeyEvent *>(e));
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (o != m_liste[i])
            continue;
        if (e->type() == QEvent::FocusIn && !StileEditor::fuocoDaIgnorare(e)) {
            m_precedente[i] = m_liste[i]->currentIndex();
        } else if (e->type() == QEvent::FocusOut && !StileEditor::fuocoDaIgnorare(e)) {
            StileEditor::campo(m_liste[i], StileEditor::Normale);
        } else if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                InvioTab(m_liste[i]);
                return true;
            }
        }
    }
    return Schermata::eventFilter(o, e);
}


void T_Parametri::CampoPerso(int i)
{
    QLineEdit *c = m_campi[i];
    StileEditor::campo(c, StileEditor::Normale);
    if (!Vb::isNumeric(c->text()))
        return;
    const QString nuovo = Vb::format(LeggoNumero(c->text()), FormatoParametri(app(), i)).rightJustified(8, u' ');
    c->setText(nuovo);
    val(app(), MembriCampi[i]).Modificato = LeggoNumero(nuovo);
    m_inseriti.insert(riga(MembriCampi[i]));
    if (nuovo.trimmed() != m_testoPrecedente)
        Cambiato();
}

void T_Parametri::Cambiato()
{
    m_applica->setEnabled(true);
    m_memorizza->setEnabled(false);
}

void T_Parametri::ListaClick(int i)
{
    if (m_precedente[i] == -1)
        return;
    if (m_liste[i]->currentIndex() != m_precedente[i])
        Cambiato();
}

void T_Parametri::TipoTps_Click() { ListaClick(0); }
void T_Parametri::TpsAutoadattante_Click() { ListaClick(1); }

// --- checks and writes -------------------------------------------------------

bool T_Parametri::ControlloLimiti()
{
    for (QComboBox *l : m_liste) {
        if (l->currentIndex() < 0 || l->currentIndex() > l->count() - 1) {
            l->setFocus(Qt::OtherFocusReason);
            StileEditor::campo(l, StileEditor::NonValido);
            return false;
        }
    }
    QList<QLineEdit *> errati;
    for (int i = 0; i < 3; ++i) {
        const QString t = m_campi[i]->text();
        const DescrParametro &d = descr(app(), MembriCampi[i]);
        const double x = LeggoNumero(t);
        bool giusto = Vb::isNumeric(t) && x >= d.Minimo && x <= d.Massimo;
        // The percentage needs the reference read, and a correction the byte can hold.
        if (giusto && i == 0 && !(x == val(app(), PercentualeM).Letto && m_letti.contains(riga(Correzione))))
            giusto = m_letti.contains(riga(Riferimento)) && std::abs(correzionePer(x)) < 127.5;
        if (!giusto)
            errati << m_campi[i];
    }
    if (errati.isEmpty())
        return true;
    // The focus first, so that the red marks stay on the focused box too.
    errati.first()->setFocus(Qt::OtherFocusReason);
    for (QLineEdit *c : errati)
        StileEditor::campo(c, StileEditor::NonValido);
    return false;
}

bool T_Parametri::ControlloCambiamenti() const
{
    for (const char *m : {PercentualeM, MembriListe[0], MembriListe[1], MembriCampi[1], MembriCampi[2]}) {
        const ValoreParametro &v = *app().parametri.trovaValore(QLatin1String(m));
        if (v.Modificato != v.Letto)
            return true;
    }
    return false;
}

void T_Parametri::LeggoEntrate()
{
    Applicazione &a = app();
    const double percentuale = LeggoNumero(m_campi[0]->text());
    ValoreParametro &p = val(a, PercentualeM);
    ValoreParametro &c = val(a, Correzione);
    p.Modificato = percentuale;
    // A percentage left as read keeps the correction read.
    c.Modificato = (percentuale == p.Letto && m_letti.contains(riga(Correzione))) ? c.Letto : correzionePer(percentuale);
    for (int i = 0; i < 2; ++i)
        val(a, MembriListe[i]).Modificato = m_liste[i]->currentIndex();
    for (int i = 1; i < 3; ++i)
        val(a, MembriCampi[i]).Modificato = LeggoNumero(m_campi[i]->text());
    for (const char *m : MembriScritti)
        m_inseriti.insert(riga(m));
}

void T_Parametri::ApplicaValori(int cheValori, qint16 codice, bool inRam, bool inEeprom)
{
    Applicazione &a = app();
    QByteArray coda;
    for (const char *m : MembriScritti) {
        const int r = riga(m);
        const bool letto = m_letti.contains(r);
        if (!letto && (cheValori != 0 || !m_inseriti.contains(r)))
            continue; // neither read nor entered: never written
        const ValoreParametro &v = val(a, m);
        const DescrParametro &d = descr(a, m);
        const double x = cheValori == 0 ? v.Modificato : v.Letto;
        QByteArray byte;
        if (letto && x == v.Letto)
            byte = m_letti.value(r).left(d.NumByte); // untouched: the very bytes read
        else if (r == riga(Correzione))
            byte = ByteCorrezione(x);
        else if (r == riga(MembriListe[0]) || r == riga(MembriListe[1]))
            byte = QByteArray(1, x == 0 ? '\x00' : '\xFF');
        else
            byte = ConvertoNumeroInBytes(x, d.NumByte);
        const QByteArray dati = char(d.NumByte) + byte;
        if (inRam && d.IndirizzoRAM != -1)
            coda += CreoMessaggio(QByteArray(1, Comando::RichiestaScrittura) + CreoIndirizzo(d.IndirizzoRAM) + dati);
        if (inEeprom && d.IndirizzoEEPROM != -1)
            coda += CreoMessaggio(QByteArray(1, Comando::RichiestaScrittura) + CreoIndirizzo(d.IndirizzoEEPROM) + dati);
    }
    if (coda.isEmpty()) {
        m_scritturaRiuscita = true;
        if (codice == Codice::EscoParametri)
            ChiudoFinestra(this, 0);
        return;
    }
    m_segnalazione->setText(a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_4"));
    m_scritturaRiuscita = false;
    Collegamento *c = Collegamento::di(a);
    if (!c || !c->AvvioRichiesta(codice, coda, this, false))
        m_segnalazione->setText(a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_5"));
}

// --- buttons -----------------------------------------------------------------

void T_Parametri::Applica_Click()
{
    if (!ControlloLimiti())
        return;
    m_memorizza->setEnabled(true);
    m_applica->setEnabled(false);
    LeggoEntrate();
    ApplicaValori(0, Codice::ApplicoParametri, true, false);
}

void T_Parametri::Memorizza_Click()
{
    for (const char *m : MembriMemorizzati) {
        ValoreParametro &v = val(app(), m);
        v.Memorizzato = v.Modificato;
    }
    m_memorizza->setEnabled(false);
    m_ripristina->setEnabled(true);
}

void T_Parametri::Ripristina_Click()
{
    Applicazione &a = app();
    for (const char *m : MembriMemorizzati) {
        ValoreParametro &v = val(a, m);
        v.Modificato = v.Memorizzato;
    }
    for (int i = 0; i < 3; ++i)
        m_campi[i]->setText(Vb::format(val(a, MembriCampi[i]).Modificato, QStringLiteral("#0")));
    for (int i = 0; i < 2; ++i) {
        Controlli::impostoScelta(this, m_liste[i]->objectName(), int(val(a, MembriListe[i]).Modificato));
    }
    m_memorizza->setEnabled(false);
    ApplicaValori(0, Codice::ApplicoParametri, true, false);
}

void T_Parametri::Esci_Click()
{
    Applicazione &a = app();
    if (!ControlloCambiamenti()) {
        ChiudoFinestra(this, 0);
        return;
    }
    QPointer<T_Parametri> io(this);
    const int risposta = MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6"), 35,
                                         a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
    if (!io)
        return;
    if (risposta == MsgBox1::Si)
        ApplicaValori(0, Codice::EscoParametri, true, true);
    else if (risposta == MsgBox1::No)
        ApplicaValori(1, Codice::EscoParametri, true, false);
}

void T_Parametri::EsciTar_Click()
{
    Applicazione &a = app();
    QPointer<T_Parametri> io(this);
    m_terminaAllaFine = false;
    const QString titolo = a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1");
    if (!ControlloLimiti()) {
        const int risposta = MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_57"), 36, titolo, 0);
        if (io && risposta == MsgBox1::No)
            Taratura::TerminoTaratura(a);
        return;
    }
    LeggoEntrate();
    ApplicaValori(0, Codice::ApplicoParametri, true, true);
    const int risposta = MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_56"), 64, titolo, 0);
    if (!io || risposta != MsgBox1::OK)
        return;
    // The calibration ends once the ECU has taken every write; after a
    // refused or unanswered write the screen stays, with the report shown.
    if (a.link.RichiestaInCorso == Codice::ApplicoParametri)
        m_terminaAllaFine = true;
    else if (m_scritturaRiuscita)
        Taratura::TerminoTaratura(a);
}
