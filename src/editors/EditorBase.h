#pragma once
// The one base of the ten map and setting editors (MP_Minimo, MP_Normale,
// MP_PienoCarico, MP_CutOff, MP_Pompata, MP_Lavoro, MP_Stechio, MP_InibizPC,
// MP_RientroCO, MP_TPS). It carries the whole editor cycle:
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
// LabDati(0..3), Dato(0..3) and, on the five screens that have one,
// BoxZonaLavoro with ZonaLavoro. The busy state (disabled screen, busy
// pointer), refusals and time-outs (with the Esci_Out swap or the text only)
// are the link's, by the screen's range of codes (link/CodiciRichiesta.h).
//
// An editor is a declaration plus its differences. In its constructor it:
//   1. passes its Dichiarazione (codes, key preview, write targets, order and
//      message of the check);
//   2. builds its entry frame with creoRiquadro / rigaCampo / rigaLista (and
//      a grid), declaring each field with dichiaroCampo (member, partners,
//      minus sign) and each list with dichiaroLista;
//   3. declares its rows in write order with scrivo (encoding, condition,
//      change test, MEMORIZZA) and any extra row to set to -1 with azzero;
//   4. gives its read batch as a table (impostoLotto, link/TabellaLotto.h);
//   5. says which widgets the layout centres (centro, allineoA).
// For each list it declares a slot `Q_INVOKABLE void <Lista>_Click()`,
// which lays the screen out and then calls RegolaScelta(<lista>). The link
// runs it by name when a reply sets the choice; the base runs it on the
// user's choice and when RIPRISTINA sets the choice.
// It is created through EditorBase::Fabbrica<T> (construction, then
// Form_Load), which is what the registry of screens is given
// (editors/RegistroEditori.cpp). Example: editors/zones/MP_Normale.cpp.
//
// What the base adds to the bare pattern, for every editor:
// - a committed grid cell whose text changed enables APPLICA and disables
//   MEMORIZZA, as a changed field does;
// - the load notes which elements its replies brought (letto()); a row with
//   an element not read is never written, and APPLICA is refused with
//   [EDITORI] "LETTURA_INCOMPLETA" until a load has ended with every reply;
// - a period read as 0 (kept as -1) is written back as 0;
// - Confronto::ComeMostrato (RigaScrittura::interi) compares values as the
//   screen shows them, so 19.93 read and 20 applied is no change;
// - the save question goes away if the screen is closed while it waits
//   (the watchdog), and nothing of the closed screen is touched after it;
// - a write that cannot start (port closed meanwhile) is reported as a
//   write that got no answer;
// - when a batch ends, the control that had the focus gets it back.
//
// Virtual extension points (each has the common behaviour as default):
//   ControlloLimiti()      the whole check; its steps ControlloCampi(),
//                          ControlloListe(), ControlloGriglia()
//   ControlloCambiamenti() the change test (default: the rows' own rules)
//   LeggoEntrate()         APPLICA's step "entries into Modificato";
//                          LeggoGriglia() for a grid
//   MostroRipristino()     RIPRISTINA's display of the restored values;
//                          MostroGriglia() for a grid
//   CampoPerso(campo)      a field's LostFocus (MP_Lavoro orders it otherwise)
//   RegoleCampoPerso(campo, valore)  partner rules after the reformat
//   CodaScrittura(...)     the write batch (default: the rows, in order)
//   AzzeroValori()         the rows set to -1 at load (default: the rows
//                          written, the fields, the lists and azzero())
//   TestiPropri()          texts beyond the common ones (grid headers)
//   CaricamentoCompletato() after the last reply of the load
//   Form_Resize()          the layout (MP_Lavoro, MP_PienoCarico)
// Non-virtual helpers for the differences: bloccoCampo (throttle lock),
// CambioEntrata, MostroValore, RinnovoSuggerimento, TestoLimiti, Segnalo,
// scelta, campoDi, descr / valore of an element.

#include "core/Schermata.h"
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

    struct Dichiarazione {
        qint16 codiceCarico = -1;         // X1; apply and restore X1 + 1, exit write X1 + 2
        bool anteprimaTasti = true;       // the screen sees the keys before its controls
        Destinazioni applica{true, false};// APPLICA and RIPRISTINA
        Destinazioni esciSi{true, true};  // ESCI answered Yes (edited values)
        Destinazioni esciNo{true, false}; // ESCI answered No (values read)
        bool listePrimaDeiCampi = false;  // the check tests the lists before the fields
        // Key of [SEGNALAZIONI] shown when the check fails; nullptr: none.
        const char *testoControlloFallito = nullptr;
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
        // Takes part in the check; empty: while the field itself is enabled.
        std::function<bool()> controllato;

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
        // The choice that counts as unchanged; empty: Letto of the row.
        std::function<int()> riferimento;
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
    // closed meanwhile); otherwise the key goes on to its control.
    bool Form_KeyDown(QKeyEvent *e);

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

protected:
    EditorBase(Applicazione &app, const QString &nome, Dichiarazione dichiarazione);

    // --- declarations --------------------------------------------------------
    using ColonneRiga = ::ColonneRiga;
    // A frame of entries (enabled only with the port open), in twips.
    QGroupBox *creoRiquadro(const QString &nome, const QRect &twips, bool entrate = true);
    // The working-zone frame and its label, in twips.
    void creoZonaLavoro(const QRect &twips);
    // One row of a frame: LabParametro(etichetta), DuePunti(etichetta), the
    // control, Misura(misura) (none when misura < 0). Top in twips.
    QLineEdit *rigaCampo(QGroupBox *riquadro, int top, int etichetta, const QString &array, int indice,
                         int misura, const ColonneRiga &col = {});
    QComboBox *rigaLista(QGroupBox *riquadro, int top, int etichetta, const QString &nome, int misura,
                         int larghezzaTwips = 1815, const ColonneRiga &col = {});
    Campo &dichiaroCampo(QLineEdit *w, const char *membro, int elemento = 0);
    Lista &dichiaroLista(QComboBox *w, const QString &sezione, int voci, const char *membro, int elemento = 0);
    void dichiaroGriglia(GrigliaCelle *g);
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
    virtual bool ControlloGriglia() { return true; }
    virtual void LeggoEntrate();
    virtual void LeggoGriglia() {}
    virtual void MostroRipristino();
    virtual void MostroGriglia() {}
    virtual void CampoPreso(Campo &c);
    virtual void CampoPerso(Campo &c);
    virtual void RegoleCampoPerso(Campo &c, double valore);
    virtual QByteArray CodaScrittura(bool valoriLetti, bool ram, bool eeprom) const;
    virtual void AzzeroValori();
    virtual void TestiPropri() {}
    virtual void CaricamentoCompletato() {}
    virtual void Form_Resize();

    // The list's choice rule after the screen's layout: APPLICA on and
    // MEMORIZZA off when the choice differs from the list's reference.
    void RegolaScelta(const QString &lista);
    int scelta(const QString &lista) const;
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

    QString TestoPrecedente;

    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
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
    void segnoLetti(const char *membro, int primo, int quanti);
    // Runs the step on the value record of every element that MEMORIZZA keeps.
    void perOgniValoreMemorizzato(const std::function<void(ValoreParametro &)> &passo);
    friend struct ContestoEditore;

    Dichiarazione m_dich;
    std::deque<Campo> m_campi;
    std::deque<Lista> m_liste;
    std::vector<RigaScrittura> m_righe;
    std::vector<Elemento> m_azzerati;
    std::vector<QWidget *> m_ordineTab;
    std::vector<QGroupBox *> m_riquadriEntrate;
    std::vector<QWidget *> m_centrati;
    std::vector<std::pair<QWidget *, QWidget *>> m_allineati;
    TabellaLotto m_lotto;
    GrigliaCelle *m_griglia = nullptr;

    QLabel *m_segnalazione = nullptr;
    QPushButton *m_applica = nullptr;
    QPushButton *m_memorizza = nullptr;
    QPushButton *m_ripristina = nullptr;
    QPushButton *m_esci = nullptr;
    QPushButton *m_esciOut = nullptr;

    QSet<QString> m_letti; // elements read by the load: "member(index)"
    bool m_caricamentoCompleto = false;
    bool m_domandaAperta = false;
    QPointer<QWidget> m_ultimoFuoco;
};
