#pragma once
// The row table of an editor: every parameter row the screen reads, shows
// and writes, declared once.
//
// A row names a parameter element (or a block of consecutive elements) and
// says:
// - the control that shows it: a field of a field array ("DatoMinimo", 3),
//   a list ("TipoCO", with the language section of its items and their
//   number), or none (a row written from a grid or kept as read);
// - the indexes of its caption LabParametro(i) / DuePunti(i) and of its unit
//   Misura(i) (-1: no unit), and its place in the frame;
// - its codec, one for both ways (Codec below): how the ECU's value becomes
//   the value shown and back;
// - its partner: leaving the field with a number sets the partner's Minimo
//   (or Massimo) and renews the partner field's tool tip; the default read
//   row sets the same limit from the value read;
// - flags: the minus sign, the change test's comparison, the conditions of
//   writing, of the change test, of MEMORIZZA and of the limit check, a
//   block written as one frame, a block with no RAM copy.
//
// From the table the editor base builds the controls (EditorBase::
// dichiaroRighe), the write rows (in table order: the table is in write
// order) and, on request, the default read row of an element (lettura):
// codec, the field's text or the list's choice, the partner limit. A screen's
// read table adds to it what its replies do besides (tool tips, other
// limits, locks, steps of its own).
//
// Example (two rows of the idle editor):
//   RigheEditore r;
//   r << RigaEditore::campo("GiriEntrataMinimo", "DatoMinimo", 0).minimoDi("GiriUscitaMinimo")
//     << RigaEditore::campo("TpsEntrataMinimo", "DatoMinimo", 2).codec(Codec::tps())
//            .minimoDi("TpsUscitaMinimo");

#include "editors/ScritturaEditore.h"
#include "link/TabellaLotto.h"

#include <QString>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

class EditorBase;

// How a value travels between the ECU and the screen, used for the read and
// for the write of the same row.
struct Codec {
    enum Tipo {
        Grezzo,  // as the ECU holds it
        Tps,     // 0..1023 in the ECU, 0..255 (whole) on the screen
        Lambda,  // as Tps while TipoSondaLambda was read as 0, else as held
        Periodo, // ticks of 1.024 ms in the ECU, steps per second on the screen
        Segno,   // sign and magnitude in one byte: 0x85 is -5
        Fattore, // screen = ECU x fattore, ECU = screen / fattore
        Lista,   // byte <-> list item by pairs
    } tipo = Grezzo;
    double fattore = 1;
    std::vector<std::pair<double, double>> voci; // Lista: (byte, item)
    // A byte out of the pairs reads as this item (-1: none); while the item
    // is the one read, the row goes back with the byte read, as any row left
    // as read does.
    double voceAltrimenti = 0;
    double byteAltrimenti = 0;                   // an item out of the pairs writes this byte

    static Codec grezzo() { return {}; }
    static Codec tps() { return di(Tps); }
    static Codec lambda() { return di(Lambda); }
    static Codec periodo() { return di(Periodo); }
    static Codec segno() { return di(Segno); }
    static Codec per(double f) { Codec c = di(Fattore); c.fattore = f; return c; }
    static Codec lista(std::vector<std::pair<double, double>> byteVoce, double voceAltrimenti, double byteAltrimenti);

    void applico(RigaLotto &r) const;
    void applico(RigaScrittura &r) const;

private:
    static Codec di(Tipo t) { Codec c; c.tipo = t; return c; }
};

// A value the screen derives from a field's value: value x fattore + scarto,
// held within minimo..massimo (the ECU keeps no negative value), taken to a
// whole number where asked. Set on APPLICA from the value applied, so that it
// is stored only together with its entry.
struct Derivato {
    const char *membro = nullptr;
    double fattore = 1;
    double scarto = 0;
    double minimo = 0;
    double massimo = std::numeric_limits<double>::infinity();
    bool intero = false;

    static Derivato conScarto(const char *membro, double scarto)
    {
        Derivato d;
        d.membro = membro;
        d.scarto = scarto;
        return d;
    }
    // x fattore, taken to a whole number (halves away from zero).
    static Derivato perFattore(const char *membro, double fattore)
    {
        Derivato d;
        d.membro = membro;
        d.fattore = fattore;
        d.intero = true;
        return d;
    }
    Derivato &entro(double min, double max) { minimo = min; massimo = max; return *this; }
    double da(double valore) const;
};

struct RigaEditore {
    enum Controllo { Campo, Lista, Nessuno };

    // A numeric field DatoX(indice) with its caption row (default: the index).
    static RigaEditore campo(const char *membro, const char *array, int indice, int etichetta = -1);
    // A list with its items ([sezione] "SEZIONE.i", i < voci).
    static RigaEditore lista(const char *membro, const char *nome, const char *sezione, int voci, int etichetta);
    // A row without a control of its own (grid, map, a value kept as read).
    static RigaEditore senzaControllo(const char *membro, int indice = 0);

    const char *membro = nullptr;
    int indice = 0;
    int elementi = 1;
    Controllo tipo = Nessuno;
    QString controllo;           // field array or list name
    int indiceControllo = -1;    // element of the field array
    int etichetta = -1;          // LabParametro / DuePunti index; -1 none
    int duePunti = -1;           // DuePunti index, when it is not the caption's
    int misura = -1;             // Misura index; -1 none
    int posizione = -1;          // place in the frame (default: etichetta)
    QString sezione;             // a list's language section
    int voci = 0;
    Codec codice;
    const char *partner = nullptr;
    bool partnerMassimo = false;
    bool meno = true;
    bool eepromInRam = false;
    Confronto confronto = Confronto::Esatto;
    std::vector<Derivato> derivati;

    using Condizione = std::function<bool(const EditorBase &)>;
    Condizione scritta, confrontata, memorizzata, controllata;

    RigaEditore &codec(Codec c) { codice = std::move(c); return *this; }
    RigaEditore &unita(int m) { misura = m; return *this; }
    RigaEditore &al(int p) { posizione = p; return *this; }
    RigaEditore &conDuePunti(int i) { duePunti = i; return *this; }
    RigaEditore &deriva(Derivato d) { derivati.push_back(d); return *this; }
    RigaEditore &blocco(int n) { elementi = n; return *this; }
    RigaEditore &minimoDi(const char *m) { partner = m; partnerMassimo = false; return *this; }
    RigaEditore &massimoDi(const char *m) { partner = m; partnerMassimo = true; return *this; }
    RigaEditore &senzaMeno() { meno = false; return *this; }
    RigaEditore &eepromPerRam() { eepromInRam = true; return *this; }
    // The change test compares the values as the screen shows them (a period
    // read as 9.77 steps/s and applied as 10 is no change).
    RigaEditore &comeMostrato() { confronto = Confronto::ComeMostrato; return *this; }
    RigaEditore &fuoriConfronto() { confronto = Confronto::Nessuno; return *this; }
    RigaEditore &scrittaSe(Condizione c) { scritta = std::move(c); return *this; }
    RigaEditore &confrontataSe(Condizione c) { confrontata = std::move(c); return *this; }
    RigaEditore &memorizzataSe(Condizione c) { memorizzata = std::move(c); return *this; }
    RigaEditore &controllataSe(Condizione c) { controllata = std::move(c); return *this; }

    int posto() const { return posizione >= 0 ? posizione : etichetta; }
    int indiceDuePunti() const { return duePunti >= 0 ? duePunti : etichetta; }
    // The row's write row, without its conditions (the editor binds them).
    RigaScrittura scrittura() const;
};

class RigheEditore {
public:
    RigheEditore &operator<<(RigaEditore r) { m_righe.push_back(std::move(r)); return *this; }

    const std::vector<RigaEditore> &righe() const { return m_righe; }
    std::vector<RigaEditore> &righe() { return m_righe; }
    // The row that holds an element (nullptr: none).
    const RigaEditore *trova(const char *membro, int indice = 0) const;
    RigaEditore *trova(const char *membro, int indice = 0);

    // The default read row of an element for reply `risposta`: its codec,
    // all three values set, its field's text or its list's choice, and its
    // partner's limit from the value read.
    RigaLotto lettura(int risposta, const char *membro, int indice = 0) const;
    // The write rows in table order, without their conditions.
    std::vector<RigaScrittura> scritture() const;

private:
    std::vector<RigaEditore> m_righe;
};
