// The editor base: its controls, its declarations, the load and the layout.

#include "editors/EditorBase.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "editors/GrigliaCelle.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "core/ParametriCentralina.h"
#include "platform/Colori.h"
#include "platform/SerialControl.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"
#include "shell/RotellaListe.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Turns each of the rectangle's four values into pixels on its own with Twips::px, so position and
// size are rounded separately rather than through the right and bottom edges.
QRect px(const QRect &tw)
{
    return QRect(Twips::px(tw.x()), Twips::px(tw.y()), Twips::px(tw.width()), Twips::px(tw.height()));
}

// Returns a copy of the widget's current font, bold, at the given point size. The widget keeps its
// font until the caller sets this one.
QFont grassetto(const QWidget *w, double punti)
{
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(punti);
    return f;
}

// The captions of the rows: the frame's title is bold, its rows are not.
QFont normale(const QWidget *w)
{
    QFont f = w->font();
    f.setBold(false);
    return f;
}

// A label of the live area keeps its look while the screen waits disabled.
void sempreAttiva(QWidget *w)
{
    // Copies each color role of the Active group into the Disabled group. Disabling the widget, or
    // a parent such as a frame, then leaves its colors as they were.
    QPalette p = w->palette();
    for (int ruolo = 0; ruolo < QPalette::NColorRoles; ++ruolo) {
        const auto r = QPalette::ColorRole(ruolo);
        p.setColor(QPalette::Disabled, r, p.color(QPalette::Active, r));
    }
    w->setPalette(p);
}

// The object name is what Testi, Form_Resize and findChild look the label up by. The geometry is
// given in the units px converts.
QLabel *etichetta(QWidget *genitore, const QString &nome, const QRect &tw, const QString &testo = {})
{
    auto *l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    l->setGeometry(px(tw));
    return l;
}

// Button and status-strip sizes, passed through Twips::px where they are used.
constexpr int kLarghezzaPulsante = 1695, kAltezzaPulsante = 495;
constexpr int kAltezzaSegnalazione = 615;

} // namespace

// --- declarations of a field --------------------------------------------------

EditorBase::Campo &EditorBase::Campo::minimoDi(Elemento e, int suggerimentoIndice)
{
    // Adds e as the element that sets this field's minimum (flag false). This field's own array is
    // kept for the tool tip only with a non-negative index; otherwise the array is left empty.
    // Returns *this so declarations chain.
    partner.push_back({e, false, suggerimentoIndice < 0 ? QString() : array, suggerimentoIndice});
    return *this;
}

EditorBase::Campo &EditorBase::Campo::massimoDi(Elemento e, int suggerimentoIndice)
{
    // As minimoDi, but e sets this field's maximum (flag true).
    partner.push_back({e, true, suggerimentoIndice < 0 ? QString() : array, suggerimentoIndice});
    return *this;
}

// --- construction -------------------------------------------------------------

EditorBase::EditorBase(Applicazione &app, const QString &nome, Dichiarazione dichiarazione)
    : Schermata(app, nome), m_dich(dichiarazione), m_lotto(nullptr)
{
    ColoreSfondo(this, StileEditor::sfondo());
    // A click on the screen itself moves no focus; code may still give it
    // the focus, so that the keys reach it while no control holds it.
    setFocusPolicy(Qt::NoFocus);
    // Starting size, also through Twips::px. Form_Resize lays out again from whatever size the
    // screen really gets.
    resize(Twips::px(11400), Twips::px(8595));
    creoControlliStandard();

    // Created only when the declaration asks for it. Key events it catches are handed to
    // Form_KeyDown.
    if (m_dich.anteprimaTasti)
        new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // The last control that held the focus gets it back when a batch ends.
    // Not one that got it only because the screen was being disabled (the
    // focus then passes along the buttons): the screen that held the focus
    // itself would lose it to a button, and the next key would not act.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        // Only focus moves inside this screen, and only while it is enabled, update m_ultimoFuoco.
        if (ora && isEnabled() && (ora == this || isAncestorOf(ora)))
            m_ultimoFuoco = ora;
    });
    // Collegamento::di may find no link. The editor then gets neither accepted frames nor
    // broken-off writes.
    if (Collegamento *c = Collegamento::di(app)) {
        connect(c, &Collegamento::frameAccettato, this, &EditorBase::frameAccettato);
        connect(c, &Collegamento::richiestaAbbandonata, this,
                [this](qint16 codice, int stato) { scritturaInterrotta(codice, stato); });
    }
    // Closed while its save question waits (the link watchdog): the question
    // goes too, since nothing can follow from its answer any more.
    connect(this, &Schermata::scaricata, this, [this] {
        // ScaricoMessaggi runs only while a question is marked open, so an unload without one
        // leaves other messages alone.
        if (m_domandaAperta)
            ScaricoMessaggi(this->app());
    });
}

EditorBase::~EditorBase() = default;

void EditorBase::creoControlliStandard()
{
    // The four LabDati/Dato pairs exist only for declarations with datiVivi. Their x of 0 is
    // temporary: Form_Resize centers each pair on one fifth of the width.
    for (int i = 0; i < (m_dich.datiVivi ? 4 : 0); ++i) {
        QLabel *titolo = etichetta(this, Controlli::nome(QStringLiteral("LabDati"), i), QRect(0, 240, 1575, 300));
        // 12 points on the original's narrow system font; 10 here keeps the
        // four headings apart at the main window's usual width.
        titolo->setFont(grassetto(titolo, 10));
        titolo->setAlignment(Qt::AlignCenter);
        ColoreTesto(titolo, StileEditor::blu());
        sempreAttiva(titolo);
        QLabel *dato = etichetta(this, Controlli::nome(QStringLiteral("Dato"), i), QRect(0, 720, 1575, 495));
        dato->setFont(grassetto(dato, 13.5));
        dato->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dato->setFrameShape(QFrame::Box);
        ColoreSfondo(dato, StileEditor::bianco());
        ColoreTesto(dato, StileEditor::nero());
        sempreAttiva(dato);
    }

    // Form_Resize later sets this label's x and width from the screen width, keeping only its
    // height, which places it just above the buttons.
    m_segnalazione = etichetta(this, QStringLiteral("Segnalazione"), QRect(0, 0, 10260, kAltezzaSegnalazione));
    m_segnalazione->setFont(grassetto(m_segnalazione, 12));
    m_segnalazione->setAlignment(Qt::AlignCenter);
    m_segnalazione->setWordWrap(true);
    ColoreTesto(m_segnalazione, StileEditor::rosso());
    sempreAttiva(m_segnalazione);

    // Each entry gives the button's object name, the key shown as its tool tip, and the member
    // that receives the new button.
    const struct {
        const char *nome;
        const char *tasto;
        QPushButton **dove;
    } pulsanti[] = {
        {"Applica", "F2", &m_applica},     {"Memorizza", "F5", &m_memorizza}, {"Ripristina", "F8", &m_ripristina},
        {"Esci", "ESC", &m_esci},          {"Esci_Out", "ESC", &m_esciOut},
    };
    for (const auto &p : pulsanti) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(p.nome));
        b->setToolTip(QLatin1String(p.tasto));
        b->resize(Twips::px(kLarghezzaPulsante), Twips::px(kAltezzaPulsante));
        b->setAutoDefault(true); // Enter presses the button that has the focus
        *p.dove = b;
    }
    // Esci_Out starts hidden and disabled; Form_Resize puts it on Esci's place.
    m_esciOut->hide();
    m_esciOut->setEnabled(false);

    connect(m_applica, &QPushButton::clicked, this, &EditorBase::Applica_Click);
    connect(m_memorizza, &QPushButton::clicked, this, &EditorBase::Memorizza_Click);
    connect(m_ripristina, &QPushButton::clicked, this, &EditorBase::Ripristina_Click);
    connect(m_esci, &QPushButton::clicked, this, &EditorBase::Esci_Click);
    connect(m_esciOut, &QPushButton::clicked, this, &EditorBase::Esci_Out_Click);
}

QGroupBox *EditorBase::creoRiquadro(const QString &nome, const QRect &twips, bool entrate)
{
    // The title is bold 8.25 point in red WindowText. Frames marked entrate go into
    // m_riquadriEntrate, which Form_Load enables only while the serial port is open.
    auto *box = new QGroupBox(this);
    box->setObjectName(nome);
    box->setGeometry(px(twips));
    box->setFont(grassetto(box, 8.25));
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, StileEditor::rosso());
    box->setPalette(p);
    if (entrate)
        m_riquadriEntrate.push_back(box);
    return box;
}

void EditorBase::creoZonaLavoro(const QRect &twips)
{
    // The work-area frame is not an entry frame, so Form_Load never disables it.
    QGroupBox *box = creoRiquadro(QStringLiteral("BoxZonaLavoro"), twips, false);
    sempreAttiva(box);
    // The label is inset 120 on each side of the frame, hence the width minus 240.
    QLabel *zona = etichetta(box, QStringLiteral("ZonaLavoro"), QRect(120, 300, twips.width() - 240, 375));
    zona->setFont(grassetto(zona, 12));
    zona->setAlignment(Qt::AlignCenter);
    zona->setFrameShape(QFrame::Box);
    ColoreSfondo(zona, StileEditor::bianco());
    ColoreTesto(zona, StileEditor::nero());
    sempreAttiva(zona);
}

namespace {

// The caption, colon and unit of a row of an entry frame.
void etichetteRiga(QWidget *riquadro, int top, int etichetta, int misura, const ColonneRiga &col,
                   int duePunti = -1)
{
    // The colon takes the caption's index unless the caller gives its own, as dichiaroRighe does
    // with indiceDuePunti.
    if (duePunti < 0)
        duePunti = etichetta;
    const int altezza = col.altezza;
    QLabel *lab = ::etichetta(riquadro, Controlli::nome(QStringLiteral("LabParametro"), etichetta),
                              QRect(col.etichetta, top, col.larghezzaEtichetta, altezza));
    lab->setFont(normale(lab));
    ColoreTesto(lab, StileEditor::blu());
    QLabel *punti = ::etichetta(riquadro, Controlli::nome(QStringLiteral("DuePunti"), duePunti),
                                QRect(col.duePunti, top, 120, altezza), QStringLiteral(":"));
    ColoreTesto(punti, StileEditor::blu());
    // A negative misura means the row has no unit label.
    if (misura >= 0) {
        QLabel *m = ::etichetta(riquadro, Controlli::nome(QStringLiteral("Misura"), misura),
                                QRect(col.misura, top, col.larghezzaMisura, altezza));
        m->setFont(normale(m));
        ColoreTesto(m, StileEditor::blu());
    }
}

} // namespace

namespace {

QLineEdit *nuovoCampo(QWidget *riquadro, int top, const QString &array, int indice, const ColonneRiga &col)
{
    auto *e = new QLineEdit(riquadro);
    e->setObjectName(Controlli::nome(array, indice));
    e->setGeometry(px(QRect(col.campo, top, col.larghezzaCampo, col.altezza)));
    // At most 8 characters, right aligned, with no context menu.
    e->setMaxLength(8);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setContextMenuPolicy(Qt::NoContextMenu);
    StileEditor::campo(e, StileEditor::Normale);
    return e;
}

QComboBox *nuovaLista(QWidget *riquadro, int top, const QString &nome, int larghezzaTwips, const ColonneRiga &col)
{
    // A list is never lower than 315, even on rows declared lower.
    const int altezza = std::max(col.altezza, 315);
    auto *c = new QComboBox(riquadro);
    c->setFont(normale(c));
    c->setObjectName(nome);
    c->setEditable(false);
    c->setGeometry(px(QRect(col.campo, top, larghezzaTwips, altezza)));
    StileEditor::campo(c, StileEditor::Normale);
    return c;
}

} // namespace

// Builds the row's labels and field only. The field takes part in loads and checks once it is
// passed to dichiaroCampo.
QLineEdit *EditorBase::rigaCampo(QWidget *riquadro, int top, int etichetta, const QString &array, int indice,
                                 int misura, const ColonneRiga &col)
{
    etichetteRiga(riquadro, top, etichetta, misura, col);
    return nuovoCampo(riquadro, top, array, indice, col);
}

QComboBox *EditorBase::rigaLista(QWidget *riquadro, int top, int etichetta, const QString &nome, int misura,
                                 int larghezzaTwips, const ColonneRiga &col)
{
    etichetteRiga(riquadro, top, etichetta, misura, col);
    return nuovaLista(riquadro, top, nome, larghezzaTwips, col);
}

// The object name is split into array and index, so campoDi(array, indice) finds the field later.
// The event filter sends the field's events through this editor. The returned reference is the
// entry just appended to m_campi.
EditorBase::Campo &EditorBase::dichiaroCampo(QLineEdit *w, const char *membro, int elemento)
{
    Campo c;
    c.w = w;
    // For example "Valore(12)" gives array "Valore" and index 12. A name without a trailing number
    // in parentheses stays whole, with index -1.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(^(.*)\((\d+)\)$)")).match(w->objectName());
    c.array = m.hasMatch() ? m.captured(1) : w->objectName();
    c.indice = m.hasMatch() ? m.captured(2).toInt() : -1;
    c.parametro = El(membro, elemento);
    m_campi.push_back(c);
    w->installEventFilter(this);
    m_ordineTab.push_back(w);
    return m_campi.back();
}

EditorBase::Lista &EditorBase::dichiaroLista(QComboBox *w, const QString &sezione, int voci, const char *membro,
                                             int elemento)
{
    Lista l;
    l.w = w;
    l.nome = w->objectName();
    l.sezione = sezione;
    l.voci = voci;
    l.parametro = El(membro, elemento);
    m_liste.push_back(l);
    ListaSenzaRotella(w);
    w->installEventFilter(this);
    m_ordineTab.push_back(w);
    const QString nome = l.nome;
    // The user's choice runs the list's click handler, as a choice set by code does.
    connect(w, &QComboBox::activated, this, [this, nome] {
        // For list "Tipo" the handler is a meta-object method "Tipo_Click()". Only methods the
        // meta-object knows, such as slots, are found. Without one the choice goes to
        // RegolaScelta.
        const QByteArray gestore = (nome + QStringLiteral("_Click")).toLatin1();
        if (metaObject()->indexOfMethod(QMetaObject::normalizedSignature(gestore + "()")) >= 0)
            QMetaObject::invokeMethod(this, gestore.constData(), Qt::DirectConnection);
        else
            RegolaScelta(nome);
    });
    return m_liste.back();
}

void EditorBase::dichiaroRighe(RigheEditore righe, QWidget *riquadro, const std::function<int(int posto)> &top,
                               const ColonneRiga &col, int larghezzaLista)
{
    // The single-frame form: every row goes to frame 0 of a one-frame list.
    dichiaroRighe(std::move(righe), {riquadro}, [](const RigaEditore &) { return 0; }, top, col, larghezzaLista);
}

void EditorBase::dichiaroRighe(RigheEditore righe, const std::vector<QWidget *> &riquadri,
                               const std::function<int(const RigaEditore &)> &riquadro,
                               const std::function<int(int posto)> &top, const ColonneRiga &col,
                               int larghezzaLista)
{
    m_righeEditore = std::move(righe);
    // Wraps a row condition into a bool() that calls it on this editor. An empty condition stays
    // empty, so the fields it feeds stay unset.
    const auto condizione = [this](const RigaEditore::Condizione &c) -> std::function<bool()> {
        if (!c)
            return {};
        return [this, c] { return c(*this); };
    };
    // The controls in the order of their frames and places (the tab order),
    // fields frame by frame in index order (the check's order).
    std::vector<const RigaEditore *> conControllo;
    // Rows of type Nessuno get no control, yet still get their write row below.
    for (const RigaEditore &r : m_righeEditore.righe())
        if (r.tipo != RigaEditore::Nessuno)
            conControllo.push_back(&r);
    // Ordered by (frame, place); stable_sort keeps declaration order between rows with equal keys.
    std::stable_sort(conControllo.begin(), conControllo.end(), [&](const RigaEditore *a, const RigaEditore *b) {
        return std::pair(riquadro(*a), a->posto()) < std::pair(riquadro(*b), b->posto());
    });
    std::vector<std::pair<const RigaEditore *, QLineEdit *>> campi;
    for (const RigaEditore *r : conControllo) {
        // at() throws if the row's frame index is outside riquadri.
        QWidget *box = riquadri.at(std::size_t(riquadro(*r)));
        if (r->tipo == RigaEditore::Lista) {
            etichetteRiga(box, top(r->posto()), r->etichetta, r->misura, col, r->indiceDuePunti());
            QComboBox *c = nuovaLista(box, top(r->posto()), r->controllo, larghezzaLista, col);
            dichiaroLista(c, r->sezione, r->voci, r->membro, r->indice);
        } else {
            etichetteRiga(box, top(r->posto()), r->etichetta, r->misura, col, r->indiceDuePunti());
            campi.emplace_back(r, nuovoCampo(box, top(r->posto()), r->controllo, r->indiceControllo, col));
        }
    }
    // Fields are declared in (frame, control index) order, which is the order of m_campi, while
    // the tab order keeps (frame, place). Example: in frame 0, place 1 holds index 5 and place 2
    // holds index 3; Tab visits 5 then 3, m_campi holds 3 then 5.
    std::stable_sort(campi.begin(), campi.end(), [&](const auto &a, const auto &b) {
        return std::pair(riquadro(*a.first), a.first->indiceControllo)
               < std::pair(riquadro(*b.first), b.first->indiceControllo);
    });
    for (const auto &[r, w] : campi) {
        Campo &c = dichiaroCampo(w, r->membro, r->indice);
        c.etichetta = r->etichetta;
        c.meno = r->meno;
        c.controllato = condizione(r->controllata);
        c.derivati = r->derivati;
        if (r->partner) {
            // The tool tip renewed is the partner's own field's, in its array.
            const RigaEditore *p = m_righeEditore.trova(r->partner);
            const bool conCampo = p && p->tipo == RigaEditore::Campo;
            c.partner.push_back({El(r->partner), r->partnerMassimo, conCampo ? p->controllo : QString(),
                                 conCampo ? p->indiceControllo : -1});
        }
    }
    // The tab order follows the places in the frames.
    std::vector<QWidget *> ordine;
    for (const RigaEditore *r : conControllo)
        ordine.push_back(r->tipo == RigaEditore::Lista ? static_cast<QWidget *>(lista(r->controllo))
                                                       : campo(r->controllo, r->indiceControllo));
    // dichiaroCampo and dichiaroLista have already appended these controls in declaration order.
    // They are taken out and put back at the end in place order, while anything declared before,
    // such as a grid, keeps its spot.
    std::erase_if(m_ordineTab, [&](QWidget *w) { return std::find(ordine.begin(), ordine.end(), w) != ordine.end(); });
    m_ordineTab.insert(m_ordineTab.end(), ordine.begin(), ordine.end());

    // Every row gets a write row, including rows with no control, with its write, compare and
    // store conditions bound to this editor.
    for (const RigaEditore &r : m_righeEditore.righe()) {
        RigaScrittura &w = scrivo(r.membro, r.indice);
        w = r.scrittura();
        w.scritta = condizione(r.scritta);
        w.confrontata = condizione(r.confrontata);
        w.memorizzata = condizione(r.memorizzata);
    }
}

void EditorBase::dichiaroGriglia(GrigliaCelle *g, InterfacciaGriglia interfaccia)
{
    m_griglia = g;
    m_interfacciaGriglia = std::move(interfaccia);
    // The grid joins the tab order after whatever was declared before it.
    m_ordineTab.push_back(g);
    // A committed cell whose text changed is a change, as a field left with
    // a changed text is: without it, grid edits could be lost without a word.
    connect(g, &GrigliaCelle::cellaCambiata, this, [this] {
        // While nothing can be applied, a cell edit neither enables Applica nor disables
        // Memorizza.
        if (!applicabile())
            return; // nothing can be applied after a load broken off
        m_applica->setEnabled(true);
        if (m_dich.grigliaSpegneMemorizza)
            m_memorizza->setEnabled(false);
    });
}

RigaScrittura &EditorBase::scrivo(const char *membro, int indice)
{
    // Each call appends a new row, so declaring the same element twice gives two write rows.
    m_righe.emplace_back(membro, indice);
    return m_righe.back();
}

void EditorBase::scrivoElementi(const char *membro, int primo, int quanti,
                                const std::function<void(RigaScrittura &)> &regola)
{
    // With quanti zero or negative nothing is added. The rule, when given, shapes each new row.
    for (int i = primo; i < primo + quanti; ++i) {
        RigaScrittura &r = scrivo(membro, i);
        if (regola)
            regola(r);
    }
}

void EditorBase::azzero(const char *membro, int primo, int quanti)
{
    // These elements are only reset by AzzeroValori; they get no write row.
    for (int i = primo; i < primo + quanti; ++i)
        m_azzerati.push_back(El(membro, i));
}

// --- controls -------------------------------------------------------------------

QPushButton *EditorBase::pulsante(const QString &nome) const
{
    // findChild searches all descendants by object name, so a control inside a frame is found too.
    return findChild<QPushButton *>(nome);
}

QLineEdit *EditorBase::campo(const QString &array, int indice) const
{
    return findChild<QLineEdit *>(Controlli::nome(array, indice));
}

QComboBox *EditorBase::lista(const QString &nome) const
{
    return findChild<QComboBox *>(nome);
}

// Linear search by widget; null for a control never declared with dichiaroCampo.
EditorBase::Campo *EditorBase::campoDi(QWidget *w)
{
    for (Campo &c : m_campi)
        if (c.w == w)
            return &c;
    return nullptr;
}

EditorBase::Campo *EditorBase::campoDi(const QString &array, int indice)
{
    for (Campo &c : m_campi)
        if (c.array == array && c.indice == indice)
            return &c;
    return nullptr;
}

DescrParametro &EditorBase::descr(const Elemento &e) const
{
    // The element must be in app().parametri; Q_ASSERT checks this only in debug builds.
    DescrParametro *d = app().parametri.trova(QLatin1String(e.membro), e.indice);
    Q_ASSERT(d);
    return *d;
}

ValoreParametro &EditorBase::valore(const Elemento &e) const
{
    ValoreParametro *v = app().parametri.trovaValore(QLatin1String(e.membro), e.indice);
    Q_ASSERT(v);
    return *v;
}

// The display format of the value behind a declared field; empty when no field has that array and
// index.
QString EditorBase::FormatoCampo(const QString &array, int indice) const
{
    for (const Campo &c : m_campi)
        if (c.array == array && c.indice == indice)
            return valore(c.parametro).Formato;
    return {};
}

bool EditorBase::letto(const char *membro, int indice) const
{
    return m_letti.contains(ChiaveElemento(membro, indice));
}

bool EditorBase::digitato(const char *membro, int indice) const
{
    return m_digitati.contains(ChiaveElemento(membro, indice));
}

void EditorBase::segnoDigitato(const Elemento &e)
{
    m_digitati.insert(ChiaveElemento(e.membro, e.indice));
}

QByteArray EditorBase::bytesLetti(const char *membro, int indice) const
{
    return m_bytes.value(ChiaveElemento(membro, indice));
}

void EditorBase::tengoBytes(const char *membro, int indice, const QByteArray &bytes)
{
    m_bytes.insert(ChiaveElemento(membro, indice), bytes);
}

// An element read from the unit is always writable. A typed-only element counts only when
// valoriLetti is false.
bool EditorBase::scrivibile(const char *membro, int indice, bool valoriLetti) const
{
    return letto(membro, indice) || (!valoriLetti && digitato(membro, indice));
}

void EditorBase::segnoLetti(const char *membro, int primo, int quanti)
{
    for (int i = primo; i < primo + quanti; ++i)
        m_letti.insert(ChiaveElemento(membro, i));
}

QString EditorBase::TestoSegnalazioni(const char *chiave) const
{
    return app().LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QLatin1String(chiave));
}

void EditorBase::Segnalo(const QString &testo)
{
    m_segnalazione->setText(testo);
}

// --- load -------------------------------------------------------------------------

void EditorBase::Form_Load()
{
    Applicazione &a = app();
    DimensionoFinestra(*this, 0);
    Testi();
    impostoTabOrdine();
    // An open port decides whether the entry frames can be used during this visit.
    const bool aperta = a.Comunic().isOpen();
    for (QWidget *b : m_riquadriEntrate)
        b->setEnabled(aperta);
    m_applica->setEnabled(false);
    m_memorizza->setEnabled(false);
    m_ripristina->setEnabled(false);

    // Values and the sets of read, typed and kept-byte elements are cleared on every load, before
    // anything is queued, so nothing carries over from an earlier visit. The load counts as
    // complete only once fineCaricamento runs.
    AzzeroValori();
    m_letti.clear();
    m_digitati.clear();
    m_bytes.clear();
    m_scritti = {};
    m_incerti = {};
    m_inVolo.clear();
    m_caricamentoCompleto = false;

    // The read queue is built and placed in the link's CodaInvio even when nothing will be sent.
    const QByteArray coda = CodaLettura(m_lotto, a.parametri);
    a.link.CodaInvio = coda;
    Collegamento *c = Collegamento::di(a);
    if (!c || !aperta)
        return; // nothing is read: the fields stay empty, ESCI closes at once
    // Limits are reset, the batch registered, and then the request sent. Replies therefore meet
    // default limits and find the screen's own steps.
    limitiPredefiniti();
    registroLotto();
    Segnalo(TestoSegnalazioni("SEGNALAZIONE_1"));
    c->AvvioRichiesta(m_dich.codiceCarico, coda, this, true);
}

// The batch table goes to the link with two steps of the screen's own: each
// row notes the elements it brought (and keeps their bytes, for the rows
// whose value is the element's own), and the end of the batch notes that the
// load is complete. Both reach the screen through the waiting screen the link
// found, never through a pointer kept in the table.
void EditorBase::registroLotto()
{
    // Works on a copy, so m_lotto keeps its original steps and each load wraps them once, not
    // around the previous load's wrappers.
    TabellaLotto t = m_lotto;
    for (RigaLotto &r : t.righe) {
        const char *membro = r.parametro.membro;
        const int base = r.parametro.indice;
        const int elementi = r.elementi;
        const int prima = r.risposta;
        const int numByte = r.byteDi(app().parametri);
        // With no step given, elements lie back to back. Example: numByte 2, passo 0, inizio 4:
        // elements start at bytes 4, 6, 8.
        const int passo = r.passo > 0 ? r.passo : numByte;
        const int inizio = r.inizio;
        const bool proprio = r.campi == Campi::Tutti;
        // The row's own step, if any, runs first; the screen's notes follow.
        r.poi = [prima = r.poi, membro, base, elementi, primaRisposta = prima, numByte, passo, inizio,
                 proprio](ContestoLettura &ctx) {
            if (prima)
                prima(ctx);
            auto *e = qobject_cast<EditorBase *>(ctx.schermata);
            if (!e)
                return;
            // Example: base 10, 4 elements per reply, batch first reply 3, this reply 5: primo =
            // 10 + (5−3)·4 = 18, so elements 18 to 21 are marked read.
            const int primo = base + (ctx.risposta - primaRisposta) * elementi;
            e->segnoLetti(membro, primo, elementi);
            if (!proprio)
                return;
            const QByteArray dati = ctx.dati();
            for (int i = 0; i < elementi; ++i)
                e->tengoBytes(membro, primo + i, dati.mid(inizio + i * passo, numByte));
        };
    }
    // The editor's end step runs before any end step the batch already had.
    t.alTermine = [prima = t.alTermine](ContestoLettura &ctx) {
        if (auto *e = qobject_cast<EditorBase *>(ctx.schermata))
            e->fineCaricamento();
        if (prima)
            prima(ctx);
    };
    Collegamento::di(app())->RegistroLotto(m_dich.codiceCarico, std::move(t));
}

const TabellaParametri &EditorBase::parametriIniziali()
{
    // Built once by InizializzoParametri on first use and shared by every editor: the table's own
    // limits, untouched by any reply.
    static const TabellaParametri iniziale = [] {
        TabellaParametri t;
        InizializzoParametri(t);
        return t;
    }();
    return iniziale;
}

// The limits the read batch sets start from their defaults: the constant the
// batch gives (the last breakpoint's 10000), else the parameter table's own.
// A load broken off then leaves the rows it never read within limits that
// typed values can meet, not unset nor as an earlier visit or another screen
// left them. Each reply sets its limits again, so a load that ends leaves
// the same limits as before.
void EditorBase::limitiPredefiniti()
{
    const TabellaParametri &iniziale = parametriIniziali();
    TabellaParametri &t = app().parametri;
    // First every limit at the table's own, then the constants: a constant
    // wins wherever a row gives one.
    for (const bool costanti : {false, true})
        for (const RigaLotto &r : m_lotto.righe) {
            // An ultimaRisposta below risposta counts as one reply. Example: risposta 3,
            // ultimaRisposta 5 gives 3 replies, so 3·elementi targets per limit.
            const int risposte = std::max(r.ultimaRisposta, r.risposta) - r.risposta + 1;
            for (int k = 0; k < risposte * r.elementi; ++k)
                for (const LimiteRiga &l : r.limiti) {
                    if ((l.fonte.tipo == Fonte::Costante) != costanti)
                        continue;
                    // A relative target moves with the row: its index plus the row's parameter
                    // index plus k. An absolute target stays at its own index.
                    const int indice = l.bersaglio.indice + (l.bersaglio.relativo ? r.parametro.indice + k : 0);
                    const QLatin1String membro(l.bersaglio.membro);
                    DescrParametro *d = t.trova(membro, indice);
                    const DescrParametro *proprio = iniziale.trova(membro, indice);
                    // A target missing from either table is skipped.
                    if (!d || !proprio)
                        continue;
                    (l.massimo ? d->Massimo : d->Minimo) =
                        costanti ? l.fonte.costante : (l.massimo ? proprio->Massimo : proprio->Minimo);
                }
        }
}

void EditorBase::fineCaricamento()
{
    m_caricamentoCompleto = true;
    CaricamentoCompletato();
}

void EditorBase::AzzeroValori()
{
    TabellaParametri &t = app().parametri;
    const auto azzera = [&t](const char *membro, int indice) {
        if (ValoreParametro *v = t.trovaValore(QLatin1String(membro), indice))
            v->Letto = v->Modificato = v->Memorizzato = -1;
    };
    for (const RigaScrittura &r : m_righe)
        for (int e = 0; e < r.elementi; ++e)
            azzera(r.membro, r.indice + e);
    for (const Campo &c : m_campi)
        azzera(c.parametro.membro, c.parametro.indice);
    for (const Lista &l : m_liste)
        azzera(l.parametro.membro, l.parametro.indice);
    for (const Elemento &e : m_azzerati)
        azzera(e.membro, e.indice);
}

void EditorBase::Testi()
{
    Applicazione &a = app();
    const QString sezione = nome();
    // The main window's title comes from CAPTION.0 of the section named after this screen, when
    // the application has a main window.
    if (VORNTellan *f = a.finestraPrincipale)
        f->setWindowTitle(a.LeggoTestoLingua(sezione, QStringLiteral("CAPTION.0")));
    m_esci->setText(a.LeggoTestoLingua("TASTI", "ESCI"));
    m_esciOut->setText(a.LeggoTestoLingua("TASTI", "ESCI"));
    m_memorizza->setText(a.LeggoTestoLingua("TASTI", m_dich.tastoMemorizza));
    m_ripristina->setText(a.LeggoTestoLingua("TASTI", "RIPRISTINA"));
    m_applica->setText(a.LeggoTestoLingua("TASTI", "APPLICA"));

    // Only group boxes named with the Box prefix get a title. For example "BoxZonaLavoro" reads
    // key "BOXZONALAVORO.CAPTION".
    for (QGroupBox *b : findChildren<QGroupBox *>())
        if (b->objectName().startsWith(QLatin1String("Box")))
            b->setTitle(a.LeggoTestoLingua(sezione, b->objectName().toUpper() + QStringLiteral(".CAPTION")));

    static const QRegularExpression array(QStringLiteral(R"(^(LabParametro|Misura|LabDati)\((\d+)\)$)"));
    for (QLabel *l : findChildren<QLabel *>()) {
        const QRegularExpressionMatch m = array.match(l->objectName());
        if (!m.hasMatch())
            continue;
        // For example "LabParametro(2)" reads key "LABPARAMETRO.2". LabDati labels are resized to
        // their text, and Form_Resize centers them again.
        l->setText(a.LeggoTestoLingua(sezione, m.captured(1).toUpper() + QLatin1Char('.') + m.captured(2)));
        if (m.captured(1) == QLatin1String("LabDati"))
            l->adjustSize();
    }
    // Fixed captions are set after the translated ones, so they win where both name the same
    // control.
    for (const auto &[nomeControllo, testo] : m_dich.didascalieFisse)
        if (QWidget *w = findChild<QWidget *>(QLatin1String(nomeControllo)))
            Controlli::impostoTesto(*w, QLatin1String(testo));
    for (Lista &l : m_liste) {
        l.w->clear();
        // The list is refilled with keys like "SEZIONE.0", "SEZIONE.1". An index of −1 leaves no
        // item chosen until the load sets one.
        for (int i = 0; i < l.voci; ++i)
            l.w->addItem(a.LeggoTestoLingua(l.sezione, l.sezione.toUpper() + QLatin1Char('.') + QString::number(i)));
        l.w->setCurrentIndex(-1);
    }
    // TestiPropri runs last, so a screen can override any text set above.
    TestiPropri();
}

void EditorBase::impostoTabOrdine()
{
    // The declared controls, then the five buttons, are chained in that order with setTabOrder.
    std::vector<QWidget *> ordine = m_ordineTab;
    for (QWidget *b : {static_cast<QWidget *>(m_applica), static_cast<QWidget *>(m_memorizza),
                       static_cast<QWidget *>(m_ripristina), static_cast<QWidget *>(m_esci),
                       static_cast<QWidget *>(m_esciOut)})
        ordine.push_back(b);
    // A grid's cell editor stays right after its grid in the chain.
    for (std::size_t i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

// --- layout ---------------------------------------------------------------------

void EditorBase::Form_Resize()
{
    const double W = width(), H = height();
    // Items sit on the four inner fifths of the width. Example: W 1000 gives centers 200, 400,
    // 600, 800, so a 120-wide button at the first center starts at x 140.
    const double u = W / 5;
    for (int i = 0; i < 4; ++i) {
        const double c = (i + 1) * u;
        if (QWidget *l = findChild<QLabel *>(Controlli::nome(QStringLiteral("LabDati"), i)))
            l->move(qRound(c - l->width() / 2.0), l->y());
        if (QWidget *d = findChild<QLabel *>(Controlli::nome(QStringLiteral("Dato"), i)))
            d->move(qRound(c - d->width() / 2.0), d->y());
    }
    // The button row's top is 1.2 button heights above the bottom edge.
    const int top = qRound(H - 1.2 * m_applica->height());
    QPushButton *fila[] = {m_applica, m_memorizza, m_ripristina, m_esci};
    for (int i = 0; i < 4; ++i)
        fila[i]->move(qRound((i + 1) * u - fila[i]->width() / 2.0), top);
    m_esciOut->move(m_esci->pos());
    // The status label spans 90% of the width, centered, with its bottom 0.1 of its height above
    // the Esci button.
    m_segnalazione->setGeometry(qRound(0.05 * W), qRound(m_esci->y() - 1.1 * m_segnalazione->height()),
                                qRound(0.9 * W), m_segnalazione->height());
    // Centered widgets keep their y; aligned widgets take their reference widget's current x.
    for (QWidget *w : m_centrati)
        w->move(qRound(W / 2 - w->width() / 2.0), w->y());
    for (const auto &[w, rif] : m_allineati)
        w->move(rif->x(), w->y());
}

void EditorBase::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void EditorBase::showEvent(QShowEvent *e)
{
    // Layout also runs on show, so a screen shown at an unchanged size is still placed.
    Schermata::showEvent(e);
    Form_Resize();
}
