#pragma once
// The one base of the ten map and setting editors (MP_Minimo, MP_Normale,
// MP_PienoCarico, MP_CutOff, MP_Pompata, MP_Lavoro, MP_Stechio, MP_InibizPC,
// MP_RientroCO, MP_TPS), and of the installation parameters
// (calibration/T_Parametri). It carries the whole editor cycle:
//
//   load      texts, entry frames enabled only with the port open, values
//             of the screen's rows set to -1, the read batch queued from the
//             editor's batch table and sent (the link decodes the replies
//             into the parameter table and the controls, by name);
//   entry     numeric fields (focus colours, key filtering, Space, Enter as
//             Tab, the minus sign rule, right-aligned reformat on leaving,
//             partner limits and their "min - max" tool tips, the change
//             that enables APPLICA), lists (white on focus, Enter as Tab,
//             their click rule also when code sets the choice), a grid with
//             its cell editor (GrigliaCelle);
//   APPLICA   the limit check with red marks and the focus on the first bad
//             entry, entries into the edited values, the write batch;
//   MEMORIZZA / RIPRISTINA   the snapshot on the computer and its return;
//   ESCI      the change test, the save question (style 35), the exit write
//             (Yes / No) or nothing (Cancel); Esci_Out closes at once;
//   keys      F2, F5, F8, Esc (with or without key preview);
//   layout    live values and buttons on the fifths of the width, the
//             status label above the buttons, the entry frame centred.
//
// The link reaches the screen's controls by name (link/Controlli.h): the
// base creates Segnalazione, Applica, Memorizza, Ripristina, Esci, Esci_Out,
// LabDati(0..3), Dato(0..3) (the live labels, unless the declaration has
// none) and, on the five screens that have one,
// BoxZonaLavoro with ZonaLavoro. The busy state (disabled screen, busy
// pointer), refusals and time-outs (with the Esci_Out swap or the text only)
// are the link's, by the screen's range of codes (link/CodiciRichiesta.h).
//
// HOW TO DECLARE AN EDITOR (examples: editors/zones/MP_Normale.cpp, the
// plainest, and editors/zones/MP_PienoCarico.cpp, with lists and a grid).
//
// An editor is a declaration plus its differences. Its constructor:
//   1. passes its Dichiarazione: the load code X1 (apply X1 + 1, exit
//      X1 + 2), the write targets of APPLICA / ESCI Yes / ESCI No, and the
//      screen's policies: key preview, the [TASTI] key of the remember
//      button, live labels, fixed captions, whether a grid commit turns
//      MEMORIZZA off, the order of the check, the status text of a failed
//      check, what an incomplete load allows;
//   2. builds its frame (creoRiquadro) and, on the five screens that have
//      one, the working-zone frame (creoZonaLavoro);
//   3. gives its row table (editors/RigheEditore.h) to dichiaroRighe with
//      the frame (or its frames and each row's frame: MP_Lavoro) and the
//      top of each row: the base builds each row's
//      caption, colon, unit and field or list, the field's partner limit,
//      the write rows (in table order) and the rows set to -1 at load;
//   4. gives its read batch (impostoLotto), built in a file Letture<Name>.cpp
//      as a function Tabella<Name>() from RigheEditore::lettura (the default
//      read row of an element) plus what each reply does besides; the
//      shared steps BloccoTps (the throttle lock from AutoadattamentoTps)
//      and PresenzaTps (TpsPresente from the two throttle limits, hiding the
//      throttle rows) are there for the throttle rows;
//   5. a grid: dichiaroGriglia with its check / read / show (InterfacciaGriglia);
//      a grid outside the entry frames is enabled with the port by
//      abilitatoConPorta (the frame of a row table may be any widget);
//   6. says which widgets the layout centres (centro, allineoA).
// For each list it declares a slot `Q_INVOKABLE void <Lista>_Click()`,
// which lays the screen out and then calls RegolaScelta(<lista>). The link
// runs it by name when a reply sets the choice; the base runs it on the
// user's choice and when RIPRISTINA sets the choice. A list without such a
// slot gets RegolaScelta alone.
// It is created through EditorBase::Fabbrica<T> (construction, then
// Form_Load), which is what the registry of screens is given
// (editors/RegistroEditori.cpp); the main menu's entry names the screen
// (shell/MainLambda.cpp), and the screen's codes range names it to the link
// (link/CodiciRichiesta.cpp, with its failure style: swap or text).
//
// What the base does for every editor, beyond the bare pattern:
// - it keeps the bytes its load read for each element, and writes them back
//   for every element whose value still equals the value read under the
//   row's comparison: display scales, periods and list byte maps do not
//   round-trip, so an untouched value goes back as it was read (a list
//   showing the item read writes the byte read, one no item names included;
//   another item writes its own byte);
// - a field the check leaves out (hidden and disabled by a list, or by its
//   row's condition) keeps at APPLICA the value last applied, the value read
//   until then: what it holds was never checked and is never written;
// - it keeps the bytes each frame of its batches put in RAM and in EEPROM,
//   counted frame by frame as the ECU acknowledges them. The link sends a
//   batch one frame at a time, each after the acknowledgement of the one
//   before, so a batch stopped at a frame has the frames before it in the
//   ECU and the later ones not. The frame it stopped at is not there when
//   the ECU refused it; when it got no whole answer (none in time, a damaged
//   one, one after the time-out) it may be there: its bytes are kept as
//   possibly written (BytesIncerti) until a frame acknowledged later writes
//   the same element in the same memory. ESCI asks its question also when
//   nothing differs from the values read but RAM or EEPROM holds, or may
//   hold, from this visit other bytes than those read: in RAM what the
//   EEPROM does not hold (a row the editor writes only under a condition),
//   in EEPROM what a row with no RAM copy put there at once before the
//   value read, typed back, was refused, or anywhere what a frame with no
//   whole answer carried. Yes then stores the rows as they stand in RAM
//   (never a value the ECU refused; the latest frame with no whole answer
//   counts as in RAM, and is sent to RAM again before the EEPROM gets it),
//   No puts back the bytes read where the RAM holds or may hold others (and
//   the EEPROM, where an EEPROM frame got no whole answer), besides the rows
//   each writes anyway;
// - a row is written only when its value was read by the load or typed by
//   the technician (ESCI No: only when read); after an incomplete load,
//   APPLICA stays off whatever is typed (F2 or a call is refused with
//   [EDITORI] "LETTURA_INCOMPLETA") or, where the declaration allows it,
//   goes on with the rows read or typed;
// - a list's choice is a change while it differs from the choice last
//   applied (the one read until then), so that choosing the value read again
//   after another was applied can be applied;
// - a committed grid cell whose text changed enables APPLICA and (by the
//   declaration) disables MEMORIZZA, as a changed field does;
// - a bad value in a field the technician cannot see fails the check with
//   a status text that names its row, unless the field still holds the value
//   its load read (under the row's comparison) and its bytes were kept: it
//   then goes back as read (the hidden throttle rows without a sensor hold
//   whatever the ECU has, out of limits that pin them to 255). A field
//   locked by the throttle rules is exempt on the same terms: it cannot be
//   edited, so a value read out of its limits would block APPLICA for good;
// - Confronto::ComeMostrato (RigaEditore::comeMostrato) compares values as
//   the screen shows them, so 19.93 read and 20 applied is no change;
// - the save question goes away if the screen is closed while it waits
//   (the watchdog), and nothing of the closed screen is touched after it;
// - a write that cannot start (port closed meanwhile) is reported as a
//   write that got no answer;
// - when a batch ends, the control that had the focus gets it back without
//   running its entry handler (a field keeps its previous text; after an
//   APPLICA that text is the value applied).
//
// Virtual extension points (each has the common behaviour as default):
//   ControlloLimiti()      the whole check; its steps ControlloCampi(),
//                          ControlloListe() (the grid: InterfacciaGriglia)
//   ControlloCambiamenti() the change test (default: the rows' own rules)
//   ControlloScritturaUscita()  ESCI Yes may write (default: yes)
//   Form_KeyDown(e)        the function keys (default: F2, F5, F8, Esc)
//   LeggoEntrate()         APPLICA's step "entries into Modificato"
//   MostroRipristino()     RIPRISTINA's display of the restored values
//   CampoPerso(campo)      a field's LostFocus (MP_Lavoro orders it otherwise)
//   RegoleCampoPerso(campo, valore)  partner rules after the reformat
//   ListaPresa(lista)      a list got the focus (MP_Lavoro keeps its choice)
//   CodaScrittura(...)     the write batch (default: the rows, in order)
//   AzzeroValori()         the rows set to -1 at load (default: the rows
//                          written, the fields, the lists and azzero())
//   TestiPropri()          texts beyond the common ones (grid headers)
//   CaricamentoCompletato() after the last reply of the load
//   FrameAccettato(bytes)  a frame of a write batch was acknowledged
//   FrameIncerto(bytes)    a frame of a write batch got no whole answer
//   Form_Resize()          the layout (MP_Lavoro, MP_PienoCarico)
// Derived partners (RigaEditore::deriva): rows the screen does not show and
// sets from a field (MP_Lavoro), on APPLICA only, from the value applied: a
// partner is never stored without the entry it comes from. A derived value
// equal to the value read goes back as read; any derived value is held
// within its row's own limits (the parameter table's) and what the row's
// bytes hold.
// Non-virtual helpers for the differences: bloccoCampo, nascondoRiga,
// LimitiInCatena (an array, or a chain of members), CambioEntrata, MostroValore, RinnovoSuggerimento,
// TestoLimiti, Segnalo, scelta, campoDi, descr / valore of an element.

#include "core/Schermata.h"
#include "editors/RigheEditore.h"
#include "editors/ScritturaEditore.h"
#include "editors/StileEditor.h"
#include "link/TabellaLotto.h"

#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class GrigliaCelle;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// Column positions of the rows of an entry frame (twips).
struct ColonneRiga {
    int etichetta = 120, larghezzaEtichetta = 2700;
    int duePunti = 2850, campo = 3000, larghezzaCampo = 1095;
    int misura = 4185, larghezzaMisura = 750;
    int altezza = 285;
};

class EditorBase : public Schermata {
    Q_OBJECT
public:
    // Which memories a write batch goes to.
    struct Destinazioni {
        bool ram = true;
        bool eeprom = false;
    };

    // The steps of the limit check; each stops the check when it fails.
    enum class Verifica { Campi, Liste, Griglia };
    // What APPLICA does after a load that did not end with every reply.
    enum class CaricoIncompleto {
        Rifiuto,         // refused with [EDITORI] "LETTURA_INCOMPLETA"
        EntrateDigitate, // the check as usual; rows read or typed are written
    };
    struct Dichiarazione {
        qint16 codiceCarico = -1;         // X1; apply and restore X1 + 1, exit write X1 + 2
        bool anteprimaTasti = true;       // the screen sees the keys before its controls
        Destinazioni applica{true, false};// APPLICA and RIPRISTINA
        Destinazioni esciSi{true, true};  // ESCI answered Yes (edited values)
        Destinazioni esciNo{true, false}; // ESCI answered No (values read)
        std::vector<Verifica> ordineControllo{Verifica::Campi, Verifica::Liste, Verifica::Griglia};
        // Key of [SEGNALAZIONI] shown when the check fails; nullptr: none
        // (a bad hidden field is then named after "SEGNALAZIONE_59").
        const char *testoControlloFallito = nullptr;
        CaricoIncompleto caricoIncompleto = CaricoIncompleto::Rifiuto;
        bool grigliaSpegneMemorizza = true; // a changed grid cell turns MEMORIZZA off
        bool datiVivi = true;               // LabDati(0..3) and Dato(0..3)
        const char *tastoMemorizza = "MEMORIZZA"; // [TASTI] key of the remember button
        // Controls whose caption is not taken from the language file: (name, text).
        std::vector<std::pair<const char *, const char *>> didascalieFisse;

        // The common declaration under a load code: key preview, APPLICA to
        // RAM, ESCI Yes to RAM and EEPROM, ESCI No to RAM, fields then lists.
        static Dichiarazione perCodice(qint16 codiceCarico)
        {
            Dichiarazione d;
            d.codiceCarico = codiceCarico;
            return d;
        }
    };

    // A grid's part in the cycle.
    struct InterfacciaGriglia {
        // APPLICA's check of the cells: marks the bad ones, gives the focus.
        std::function<bool()> controllo;
        // The cells into Modificato; `digitato` is told each element whose
        // cell holds a number (so that it may be written).
        std::function<void(const std::function<void(const Elemento &)> &digitato)> leggo;
        // Modificato into the cells (RIPRISTINA), with their chained limits.
        std::function<void()> mostro;
    };

    // A partner limit set when a field is left with a number (and by
    // RIPRISTINA): the target's Minimo or Massimo := the number; the tool tip
    // of a field (array, index) is renewed from its own parameter's limits.
    struct Partner {
        Elemento bersaglio;
        bool massimo = false;
        QString campo;
        int indice = -1;
    };

    // A numeric entry field and the parameter it shows.
    struct Campo {
        QLineEdit *w = nullptr;
        QString array;
        int indice = 0;
        Elemento parametro;
        bool meno = true;     // takes a leading "-" while empty
        bool bloccato = false;// TPS lock: read-only, black with green text
        std::vector<Partner> partner;
        std::vector<Derivato> derivati; // rows set from this field's value
        // Takes part in the check; empty: while the field itself is enabled.
        std::function<bool()> controllato;
        int etichetta = -1;   // its caption row LabParametro(etichetta)

        // Leaving with a number sets the element's Minimo (Massimo) and
        // renews the tool tip of field `suggerimentoIndice` of the same array.
        Campo &minimoDi(Elemento e, int suggerimentoIndice = -1);
        Campo &massimoDi(Elemento e, int suggerimentoIndice = -1);
        Campo &senzaMeno() { meno = false; return *this; }
        Campo &controllatoSe(std::function<bool()> c) { controllato = std::move(c); return *this; }
    };

    // A drop-down list; its choice is the row's value.
    struct Lista {
        QComboBox *w = nullptr;
        QString nome;
        QString sezione;      // language section of its items
        int voci = 0;
        Elemento parametro;
    };

    ~EditorBase() override;

    // Construction, then the load: what the registry of screens is given.
    template <class T> static Schermata *Fabbrica(Applicazione &app)
    {
        auto *e = new T(app);
        e->Form_Load();
        return e;
    }

    qint16 codiceApplica() const { return qint16(m_dich.codiceCarico + 1); }
    qint16 codiceUscita() const { return qint16(m_dich.codiceCarico + 2); }

    // --- the cycle (the handlers of the screen) ----------------------------
    void Form_Load();
    void Applica_Click();
    void Memorizza_Click();
    void Ripristina_Click();
    void Esci_Click();
    void Esci_Out_Click();
    // Function keys: true when the key was dealt with for good (the screen
    // closed meanwhile); otherwise the key goes on to its control. A screen
    // with fewer keys narrows it.
    virtual bool Form_KeyDown(QKeyEvent *e);

    // Builds and starts a write batch: the edited values (CheValori 0) or the
    // values read (any other), to RAM and/or EEPROM, under the code given.
    void ApplicaValori(int CheValori, qint16 CodiceM, bool In_Ram, bool In_EEPROM);
    virtual bool ControlloLimiti();
    virtual bool ControlloCambiamenti();
    // Display format of field `indice` of a field array; empty for any other.
    QString FormatoCampo(const QString &array, int indice) const;

    // --- controls ------------------------------------------------------------
    QLabel *Segnalazione() const { return m_segnalazione; }
    QPushButton *pulsante(const QString &nome) const;
    QLineEdit *campo(const QString &array, int indice) const;
    QComboBox *lista(const QString &nome) const;
    GrigliaCelle *griglia() const { return m_griglia; }
    const std::vector<RigaScrittura> &righe() const { return m_righe; }
    // The load batch ended with every reply.
    bool caricamentoCompleto() const { return m_caricamentoCompleto; }
    // An element's value came from the ECU in this screen's load.
    bool letto(const char *membro, int indice) const;
    // An element's value was typed by the technician and applied.
    bool digitato(const char *membro, int indice) const;
    // The bytes the load read for an element (empty: not read).
    QByteArray bytesLetti(const char *membro, int indice) const;
    int scelta(const QString &lista) const;
    // The load has set the list (its row was read).
    bool listaLetta(const QString &lista) const;
    // The list has no item chosen and its row was read as a byte that none
    // of its items names: it goes back with that byte, and passes the check.
    bool senzaVoceComeLetta(const QString &lista) const;
    const RigheEditore &righeEditore() const { return m_righeEditore; }

    // --- shared steps of read tables ----------------------------------------
    // Locks field (array, indice) of the waiting editor when the value read
    // for AutoadattamentoTps is 0 (the ECU adapts the throttle range itself).
    static PassoLettura BloccoTps(const char *array, int indice);
    // After the lower throttle limit (its value, on the 0..255 scale, is the
    // row's): TpsPresente := the upper limit read is not 255 or this value
    // is not 255; without a sensor the rows of these captions are hidden
    // (their fields stay enabled, are checked unless left as read, and are
    // written).
    static PassoLettura PresenzaTps(std::vector<int> etichette);

protected:
    EditorBase(Applicazione &app, const QString &nome, Dichiarazione dichiarazione);

    // --- declarations --------------------------------------------------------
    using ColonneRiga = ::ColonneRiga;
    // A frame of entries (enabled only with the port open), in twips.
    QGroupBox *creoRiquadro(const QString &nome, const QRect &twips, bool entrate = true);
    // The working-zone frame and its label, in twips.
    void creoZonaLavoro(const QRect &twips);
    // A control of entries outside the frames (a grid of its own), enabled
    // at load only with the port open, as an entry frame is.
    void abilitatoConPorta(QWidget *w) { m_riquadriEntrate.push_back(w); }
    // One row of a frame: LabParametro(etichetta), DuePunti(etichetta), the
    // control, Misura(misura) (none when misura < 0). Top in twips.
    QLineEdit *rigaCampo(QWidget *riquadro, int top, int etichetta, const QString &array, int indice,
                         int misura, const ColonneRiga &col = {});
    QComboBox *rigaLista(QWidget *riquadro, int top, int etichetta, const QString &nome, int misura,
                         int larghezzaTwips = 1815, const ColonneRiga &col = {});
    // The row table: captions, colons, units and controls of the rows that
    // have one, in the frame, at top(posto) twips; fields in index order;
    // then the write rows in table order. Returns nothing: the controls are
    // reached by campo() / lista() / campoDi().
    void dichiaroRighe(RigheEditore righe, QWidget *riquadro, const std::function<int(int posto)> &top,
                       const ColonneRiga &col = {}, int larghezzaLista = 1815);
    // The same over several frames: `riquadro` names each row's frame (an
    // index into `riquadri`); controls and the check go frame by frame.
    void dichiaroRighe(RigheEditore righe, const std::vector<QWidget *> &riquadri,
                       const std::function<int(const RigaEditore &)> &riquadro,
                       const std::function<int(int posto)> &top, const ColonneRiga &col = {},
                       int larghezzaLista = 1815);
    Campo &dichiaroCampo(QLineEdit *w, const char *membro, int elemento = 0);
    Lista &dichiaroLista(QComboBox *w, const QString &sezione, int voci, const char *membro, int elemento = 0);
    void dichiaroGriglia(GrigliaCelle *g, InterfacciaGriglia interfaccia);
    // A row written back, in write order; an array's elements one by one.
    RigaScrittura &scrivo(const char *membro, int indice = 0);
    void scrivoElementi(const char *membro, int primo, int quanti,
                        const std::function<void(RigaScrittura &)> &regola = {});
    // Further elements set to -1 at load (besides the rows, fields and lists).
    void azzero(const char *membro, int primo = 0, int quanti = 1);
    void impostoLotto(TabellaLotto lotto) { m_lotto = std::move(lotto); }
    const TabellaLotto &lotto() const { return m_lotto; }
    void centro(QWidget *w) { m_centrati.push_back(w); }
    void allineoA(QWidget *w, QWidget *riferimento) { m_allineati.push_back({w, riferimento}); }

    // --- the parts of the cycle ---------------------------------------------
    virtual bool ControlloCampi();
    virtual bool ControlloListe();
    // ESCI answered Yes: whether the exit write may go (false: nothing is
    // written and the screen stays). By default it goes, since the values it
    // writes are the ones APPLICA checked.
    virtual bool ControlloScritturaUscita() { return true; }
    bool ControlloGriglia();
    virtual void LeggoEntrate();
    virtual void MostroRipristino();
    virtual void CampoPreso(Campo &c);
    virtual void CampoPerso(Campo &c);
    virtual void RegoleCampoPerso(Campo &c, double valore);
    // APPLICA: every derived partner from its field's value applied.
    void DerivoTutti();
    // A list got the focus (not when the base gives the focus back).
    virtual void ListaPresa(QComboBox *) {}
    virtual QByteArray CodaScrittura(bool valoriLetti, bool ram, bool eeprom) const;
    virtual void AzzeroValori();
    virtual void TestiPropri() {}
    virtual void CaricamentoCompletato() {}
    // The ECU acknowledged a frame of this screen's write batch: `bytes` is
    // what it put in each memory (already counted in what ESCI works from).
    virtual void FrameAccettato(const BytesScritti &) {}
    // A frame of this screen's write batch got no whole answer: the ECU may
    // have put `bytes` in its memories, or not (already counted as such in
    // what ESCI works from).
    virtual void FrameIncerto(const BytesScritti &) {}
    virtual void Form_Resize();

    // The list's choice rule after the screen's layout: APPLICA on and
    // MEMORIZZA off when the choice differs from the list's reference.
    void RegolaScelta(const QString &lista);
    // An entry changed: APPLICA on, MEMORIZZA off.
    void CambioEntrata();
    // The field's text: the number formatted and right-aligned in 8 characters.
    void MostroValore(Campo &c, double valore);
    // "min - max" of an element, each in its display format.
    QString TestoLimiti(const Elemento &e) const;
    void RinnovoSuggerimento(const QString &array, int indice);
    void Segnalo(const QString &testo);
    QString TestoSegnalazioni(const char *chiave) const;
    // Numbers an entry holds: Vb's IsNumeric, and LeggoNumero.
    static bool numerico(const QString &testo);
    DescrParametro &descr(const Elemento &e) const;
    ValoreParametro &valore(const Elemento &e) const;
    Campo *campoDi(QWidget *w);
    Campo *campoDi(const QString &array, int indice);
    // A field locked by the throttle rules (or released).
    void bloccoCampo(Campo &c, bool bloccato);
    // Hides (or shows) the caption, colon, unit and control of a row.
    void nascondoRiga(int etichetta, bool nascosta = true);
    // Each element of an array bounds its neighbours by its edited value:
    // element i + 1's Minimo and element i - 1's Massimo (the first keeps its
    // Minimo, the last its Massimo).
    void LimitiInCatena(const char *membro, int elementi);
    // The same along a chain of elements of different members.
    void LimitiInCatena(const std::vector<Elemento> &catena);
    // An element's value was typed (it may be written although not read).
    void segnoDigitato(const Elemento &e);

    QString TestoPrecedente;

    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    QWidget *controlloIniziale() const override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void creoControlliStandard();
    void Testi();
    void impostoTabOrdine();
    void registroLotto();
    bool tastoCampo(Campo &c, QKeyEvent *e);
    void inviaTab(QWidget *w);
    void fineCaricamento();
    // Before the load: the limits its batch sets, at their defaults.
    void limitiPredefiniti();
    // The parameter table as the program starts: each row's own limits.
    static const TabellaParametri &parametriIniziali();
    // A derived partner's value from its field's value, held within the
    // partner row's own limits and what its bytes can hold.
    double valoreDerivato(const Derivato &d, double valore) const;
    void segnoLetti(const char *membro, int primo, int quanti);
    void tengoBytes(const char *membro, int indice, const QByteArray &bytes);
    // APPLICA can write: the load ended, or the screen writes the rows read
    // or typed after a load broken off.
    bool applicabile() const
    {
        return m_caricamentoCompleto || m_dich.caricoIncompleto != CaricoIncompleto::Rifiuto;
    }
    // A field the technician cannot see or edit (hidden, or locked by the
    // throttle rules) that still holds the value read, whose bytes go back
    // as they were read: the check leaves it alone.
    bool esenteComeLetto(const Campo &c) const;
    // The write row that holds an element (nullptr: none).
    const RigaScrittura *rigaScrittura(const Elemento &e) const;
    // A row may be written: read, or typed (not for the values read).
    bool scrivibile(const char *membro, int indice, bool valoriLetti) const;
    // The field takes part in the check (and its text in APPLICA).
    bool campoControllato(const Campo &c) const;
    // An element's bytes as read: those kept, else its value read encoded;
    // empty when the load did not read it.
    QByteArray bytesComeLetto(const RigaScrittura &r, int indice) const;
    // Frames that leave RAM and EEPROM as the exit wants them, once the
    // memories hold `scritti` and may hold `incerti` (both brought up to date
    // by each frame, which is also told to `frame`). Rows the visit wrote to
    // RAM, or wrote with no whole answer: with the edited values, the RAM's
    // (the latest frame with no whole answer counts as in RAM) sent to the
    // RAM where it may hold another, then to the EEPROM where it holds or
    // may hold another; with the values read, those read sent to the RAM
    // where it holds or may hold others, then to the EEPROM where an EEPROM
    // frame got no whole answer and it holds or may hold others.
    QByteArray CodaUscita(bool valoriLetti, BytesScritti &scritti, BytesIncerti &incerti,
                          FrameScritti &frame) const;
    // The link's acknowledgement of a frame, and a batch given up (stato:
    // the ECU's refusal code, -1 for no whole answer in time): only the
    // frames acknowledged count as written; the one without a whole answer
    // as possibly written.
    void frameAccettato(qint16 codice, const QByteArray &frame);
    void scritturaInterrotta(qint16 codice, int stato);
    // Some memory holds, by the frames of this visit the ECU acknowledged,
    // or may hold, by a frame with no whole answer, other bytes than those
    // read (an element not read: any bytes at all).
    bool AltriCheLetti() const;
    // Each element of a row as the exit finds it, once the memories hold
    // `scritti` and may hold `incerti`.
    std::vector<StatoElemento> statoRiga(const RigaScrittura &r, const BytesScritti &scritti,
                                         const BytesIncerti &incerti) const;
    void rinnovoTestoPrecedente(bool applicato);
    // Runs the step on the value record of every element that MEMORIZZA keeps.
    void perOgniValoreMemorizzato(const std::function<void(ValoreParametro &)> &passo);
    friend struct ContestoEditore;

    Dichiarazione m_dich;
    std::deque<Campo> m_campi;
    std::deque<Lista> m_liste;
    std::vector<RigaScrittura> m_righe;
    std::vector<Elemento> m_azzerati;
    std::vector<QWidget *> m_ordineTab;
    std::vector<QWidget *> m_riquadriEntrate;
    std::vector<QWidget *> m_centrati;
    std::vector<std::pair<QWidget *, QWidget *>> m_allineati;
    TabellaLotto m_lotto;
    GrigliaCelle *m_griglia = nullptr;
    InterfacciaGriglia m_interfacciaGriglia;
    RigheEditore m_righeEditore;

    QLabel *m_segnalazione = nullptr;
    QPushButton *m_applica = nullptr;
    QPushButton *m_memorizza = nullptr;
    QPushButton *m_ripristina = nullptr;
    QPushButton *m_esci = nullptr;
    QPushButton *m_esciOut = nullptr;

    QSet<QString> m_letti; // elements read by the load: "member(index)"
    QSet<QString> m_digitati; // elements typed and applied
    BytesLetti m_bytes;       // the bytes read, by element
    BytesScritti m_scritti;   // the bytes this visit's acknowledged frames wrote, by memory
    BytesIncerti m_incerti;   // the bytes frames with no whole answer may have written
    mutable FrameScritti m_inCoda; // the frames of the batch being built
    std::deque<FrameScritto> m_inVolo; // the frames of the batch under way not yet acknowledged
    bool m_restituiscoFuoco = false;
    QString m_testoNascosti;  // the status text last shown for bad hidden fields
    bool m_caricamentoCompleto = false;
    bool m_domandaAperta = false;
    QPointer<QWidget> m_ultimoFuoco;
};
