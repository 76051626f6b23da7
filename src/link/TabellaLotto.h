#pragma once
// A read batch told as a table, carried out by one interpreter (RicevoLettura).
//
// Each row says, for one reply of the batch (by its reply index):
// - which parameter (or block of elements) the reply carries, where it is
//   read (RAM unless the parameter has no RAM address, or as the row says)
//   and where each element's bytes lie in the reply;
// - its decoding: raw value, TPS scaling, lambda scaling, period conversion,
//   sign-magnitude, a factor, or a table of raw values;
// - which value fields take it: all three (Letto, Modificato, Memorizzato),
//   Letto only, or none;
// - the partner limits it sets (a parameter's Minimo or Massimo := the
//   value, a constant, or another parameter's Letto / Minimo / Massimo);
// - what the waiting screen shows: a control's text, a range tool tip
//   ("min - max" of a parameter), a grid cell, a list's choice (which runs
//   the screen's "<list>_Click"), a cell copied with "> " before it;
// - a step of its own for anything else (poi).
// The same table builds the batch's queue of 'R' frames (CodaLettura), so
// the order of the requests and the order of the rows cannot drift apart.
//
// Example (the sample-count editor):
//   TabellaLotto t{"MP_Stechio"};
//   t << RigaLotto(0, "CampioniStechiometrici").testo("DatoStechio", 0).suggerimento("DatoStechio", 0)
//     << RigaLotto(1, "CampioniMagro").testo("DatoStechio", 1).suggerimento("DatoStechio", 1)
//     << RigaLotto(2, "CampioniRicco").testo("DatoStechio", 2).suggerimento("DatoStechio", 2);
//
// Members are named as in the parameter table. In a row that carries several
// elements, a reference made with Rel() counts from the element at hand.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class Applicazione;
class Collegamento;
class QWidget;
struct DescrParametro;
struct TabellaParametri;
struct ValoreParametro;

// A parameter element: member name and index; relative: the index counts from
// the element that the row is at.
struct Elemento {
    const char *membro = nullptr;
    int indice = 0;
    bool relativo = false;
};
inline Elemento El(const char *membro, int indice = 0) { return {membro, indice, false}; }
inline Elemento Rel(const char *membro, int scarto = 0) { return {membro, scarto, true}; }

// Where a limit's value comes from.
struct Fonte {
    enum Tipo { Valore, Costante, LettoDi, MinimoDi, MassimoDi } tipo = Valore;
    double costante = 0;
    Elemento elemento{};
};
inline Fonte ValoreRiga() { return {}; }
inline Fonte Costante(double x) { return {Fonte::Costante, x, {}}; }
inline Fonte LettoDi(Elemento e) { return {Fonte::LettoDi, 0, e}; }
inline Fonte MinimoDi(Elemento e) { return {Fonte::MinimoDi, 0, e}; }
inline Fonte MassimoDi(Elemento e) { return {Fonte::MassimoDi, 0, e}; }

enum class Decodifica { Grezzo, ScalaTps, ScalaLambda, Periodo, Segno, Fattore, Tabella };
enum class Campi { Tutti, SoloLetto, Nessuno };
enum class Memoria { Predefinita, Ram, Eeprom };

struct LimiteRiga {
    Elemento bersaglio;
    bool massimo = false; // false: Minimo
    Fonte fonte;
};

struct MostraRiga {
    enum Tipo { Testo, Suggerimento, Cella, Scelta, CopiaCella } tipo = Testo;
    QString controllo;
    int indice = -1;          // element of a control array; -1 none
    int passoIndice = 0;      // in a block: control index + passoIndice * element
    Elemento parametro{};     // Suggerimento: whose limits (default: the element)
    bool parametroProprio = true;
    // Cells: row and column; a negative one counts from the grid's end (-1 = last).
    int riga = 0, colonna = 0, passoRiga = 0, passoColonna = 0;
    int rigaDa = 0, colonnaDa = 0; // CopiaCella: the cell copied
    QString prefisso;
};

struct ContestoLettura;
using PassoLettura = std::function<void(ContestoLettura &)>;

struct RigaLotto {
    RigaLotto(int risposta, const char *membro, int indice = 0);

    int risposta = 0;        // reply index of the row (the first, for a range)
    int ultimaRisposta = 0;  // last reply of a range of replies; each next one
                             // moves the element index by `elementi`
    Elemento parametro;      // first element carried
    int elementi = 1;
    int byteElemento = 0;    // 0: the parameter's NumByte
    int inizio = 0;          // offset of the first element in the reply's data
    int passo = 0;           // offset between elements; 0: byteElemento
    int conteggio = 0;       // bytes asked by the request; 0: inizio + elementi * passo
    Memoria memoria = Memoria::Predefinita;
    bool lettura = true;     // false: the row reads nothing of its own

    Decodifica decodifica = Decodifica::Grezzo;
    double fattore = 1;
    std::vector<std::pair<double, double>> mappa;
    double altrimenti = 0;
    Campi campi = Campi::Tutti;
    std::vector<LimiteRiga> limiti;
    std::vector<MostraRiga> mostra;
    PassoLettura poi;

    // Layout.
    RigaLotto &blocco(int elementi, int byteElemento = 0, int inizio = 0, int passo = 0);
    RigaLotto &finoARisposta(int ultima) { ultimaRisposta = ultima; return *this; }
    RigaLotto &byteRichiesti(int n) { conteggio = n; return *this; }
    RigaLotto &ram() { memoria = Memoria::Ram; return *this; }
    RigaLotto &eeprom() { memoria = Memoria::Eeprom; return *this; }
    RigaLotto &senzaRichiesta() { lettura = false; return *this; }
    // Decoding.
    RigaLotto &grezzo() { decodifica = Decodifica::Grezzo; return *this; }
    RigaLotto &scalaTps() { decodifica = Decodifica::ScalaTps; return *this; }
    RigaLotto &scalaLambda() { decodifica = Decodifica::ScalaLambda; return *this; }
    RigaLotto &periodo() { decodifica = Decodifica::Periodo; return *this; }
    RigaLotto &segno() { decodifica = Decodifica::Segno; return *this; }
    RigaLotto &per(double f) { decodifica = Decodifica::Fattore; fattore = f; return *this; }
    // Raw values mapped by the pairs (raw, value); any other raw gives `altro`.
    RigaLotto &tabella(std::vector<std::pair<double, double>> coppie, double altro);
    // Value fields.
    RigaLotto &tutti() { campi = Campi::Tutti; return *this; }
    RigaLotto &soloLetto() { campi = Campi::SoloLetto; return *this; }
    RigaLotto &nessuno() { campi = Campi::Nessuno; return *this; }
    // Partner limits.
    RigaLotto &minimo(Elemento bersaglio, Fonte fonte = ValoreRiga());
    RigaLotto &massimo(Elemento bersaglio, Fonte fonte = ValoreRiga());
    // What the screen shows.
    RigaLotto &testo(const QString &controllo, int indice = -1, int passoIndice = 0);
    RigaLotto &suggerimento(const QString &controllo, int indice = -1);
    RigaLotto &suggerimento(const QString &controllo, int indice, Elemento limitiDi);
    RigaLotto &cella(const QString &griglia, int riga, int colonna, int passoRiga = 0,
                     int passoColonna = 0);
    RigaLotto &scelta(const QString &lista);
    RigaLotto &copiaCella(const QString &griglia, int riga, int colonna, int rigaDa, int colonnaDa,
                          const QString &prefisso = QStringLiteral("> "));
    RigaLotto &poiPasso(PassoLettura passo) { poi = std::move(passo); return *this; }

    int byteDi(const TabellaParametri &t) const;
    int byteRichiestiDi(const TabellaParametri &t) const;
};

struct TabellaLotto {
    explicit TabellaLotto(const char *schermata = nullptr) : schermata(schermata) {}

    // Waiting screen (a name that outlives the table, e.g. a literal);
    // nullptr: the main window.
    const char *schermata = nullptr;
    std::vector<RigaLotto> righe;
    // Status label emptied when the batch ends; nullptr: none.
    const char *etichettaFine = "Segnalazione";
    // Runs after the common end of the batch (normal pointer, label emptied,
    // screen enabled, reply index and code -1).
    PassoLettura alTermine;
    // Replaces the rows and the end: every reply is handled by this step
    // alone, after the request time-out has been stopped.
    PassoLettura gestione;

    TabellaLotto &operator<<(RigaLotto riga) { righe.push_back(std::move(riga)); return *this; }

    // Number of replies (the highest reply index + 1).
    int risposte() const;
};

// What a row's step and a table's own end can use.
struct ContestoLettura {
    Collegamento &collegamento;
    Applicazione &app;
    QWidget *schermata;       // the waiting screen; null for the main window
    const QByteArray &payload;// 'r' and the bytes read
    qint16 codice;            // RichiestaInCorso on entry
    int risposta;             // IndiceRisposta of this reply
    double valore = 0;        // the value decoded by the row (its last element)

    QByteArray dati() const { return payload.mid(1); }
    // A control of the waiting screen; a missing one is a run-time error.
    QWidget &controllo(const QString &nome, int indice = -1) const;
    DescrParametro &descr(const char *membro, int indice = 0) const;
    ValoreParametro &val(const char *membro, int indice = 0) const;
    // A number shown with a parameter's display format.
    QString formato(double x, const char *membro, int indice = 0) const;
};

// The 'R' frames of the batch, one per reply index, in order.
QByteArray CodaLettura(const TabellaLotto &tabella, const TabellaParametri &parametri);

// Problems of a table: unknown members or elements, replies without a row or
// without a request, overlapping requests. Empty when the table is sound.
QStringList VerificoTabella(const TabellaLotto &tabella, const TabellaParametri &parametri);

// Decodes one raw value as the row says.
double DecodificoValore(const RigaLotto &riga, double grezzo, const ValoreParametro &valore,
                        const TabellaParametri &parametri);
