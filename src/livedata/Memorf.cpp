#include "livedata/Memorf.h"
#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/DiarioArchivi.h"
#include "archives/NomeCartella.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "livedata/Registrazione.h"
#include "platform/Ansi.h"
#include "platform/Cammino.h"
#include "platform/Colori.h"
#include "platform/Motivi.h"
#include "platform/PrivateProfile.h"
#include "platform/ScritturaIntera.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/BandaSegnalazione.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {
constexpr int kLunghezze[4] = {50, 50, 10, 300};
constexpr int kLarghezzaCampo = 50; // brand and model columns of a list entry
constexpr int kMargine = 120;       // twips
constexpr int kRigheSegnalazione = 3; // the status band's height, in lines of its text

QString Riempito(const QString &s, int n) { return s.leftJustified(n, u' ', true); }

// The folder names of a sheet's brand and model inside DATI: a folder that
// exists already in another letter case is the same folder.
QStringList CartelleScheda(const QString &dati, const QString &marca, const QString &modello)
{
    const QString m = NomeInCartella(dati, marca.trimmed());
    return {m, NomeInCartella(dati + u'/' + m, modello.trimmed())};
}
}

QString DiarioScheda(const QString &cartellaProgramma)
{
    return cartellaProgramma + QStringLiteral("/DATI/.VORNTELLAN-SCHEDA");
}

namespace {
// The sheet `chiave` (brand, model, file) back as it was: its old note, or
// no sheet when there was none.
bool RimettoScheda(Tabella &t, const QStringList &chiave, bool cera, const QVariant &nota)
{
    t.Indice(CampiDati::PerFile);
    if (!t.Cerca(Ricerca::Uguale, {chiave[0], chiave[1], chiave[2]}))
        return !cera;
    const bool ok = cera ? t.Modifica() && t.Imposta(CampiDati::Note, nota) && t.Aggiorna() : t.Elimina();
    if (!ok)
        t.Annulla();
    return ok;
}
} // namespace

bool RiprendoSchedaInterrotta(const Applicazione &app, QStringList *rifiutati)
{
    const QString diario = DiarioScheda(app.PercorsoProgramma);
    const QString dati = app.percorso(QStringLiteral("DATI"));
    // A save that another copy is making (DATI shared with it) is left to
    // it, and so are the scratch files in DATI.
    BloccoFile blocco(DiarioArchivi::FileBlocco(diario));
    if (!DiarioArchivi::PrendoPerRiprendere(diario, blocco, rifiutati))
        return true;
    // Once no note is left, the scratch files that writes cut short left in
    // DATI go, the lock still held; while a note stays, they stay too.
    const auto pulito = [&] {
        CancelloScrittureInterrotte(dati);
        return true;
    };
    Cammino::Esito letto;
    const std::optional<QJsonObject> nota = DiarioArchivi::Leggo(diario, &letto);
    // A note that cannot say what to finish stays, named, and so does what
    // it may name: the scratch files in DATI are named with it.
    const auto inutile = [&] {
        if (rifiutati)
            *rifiutati << DiarioArchivi::Inutile(diario, ScrittureInterrotte(dati));
        return true;
    };
    // Only a note that is not there leaves nothing to finish: one that cannot
    // be looked at or read (permission, an I/O error, a folder, a pipe or a
    // link at its name) stays, named, and so does all it may name, for a
    // later start that can read it.
    if (!nota) {
        if (letto.rifiuto == Cammino::Rifiuto::Manca)
            return pulito();
        if (!letto.ok()) {
            if (rifiutati)
                *rifiutati << DiarioArchivi::Illeggibile(letto, ScrittureInterrotte(dati));
            return false;
        }
        return inutile();
    }
    const QStringList chiave = DiarioArchivi::DaLista(nota->value(QStringLiteral("chiave")));
    const QString registro = nota->value(QStringLiteral("registro")).toString();
    const QJsonValue nuova = nota->value(QStringLiteral("nota")), prima = nota->value(QStringLiteral("prima")),
                     notaPrima = nota->value(QStringLiteral("notaPrima"));
    // A note that names no sheet, or a recording file that is not that
    // sheet's own (DATI/<brand>/<model>/<FILE>.ACQ, the folders spelled as
    // the save finds them), cannot say what to finish: it stays, named, and
    // nothing changes.
    const QStringList parti = registro.split(u'/');
    const bool usabile =
        chiave.size() == 3 && parti.size() == 3 && nuova.isString() && prima.isBool()
        && (notaPrima.isString() || notaPrima.isNull())
        && std::all_of(parti.cbegin(), parti.cend(),
                       [](const QString &p) { return ControlloNome(p) == NomeRifiutato::Nessuno && !p.isEmpty(); })
        && parti.first(2) == CartelleScheda(dati, chiave[0], chiave[1])
        && parti[2] == chiave[2].trimmed().toUpper() + QStringLiteral(".ACQ");
    if (!usabile)
        return inutile();
    // A save that cannot be brought to its end leaves its note and all it
    // may name as they are, for the next start.
    const auto nonFinita = [&] {
        if (rifiutati)
            *rifiutati << DiarioArchivi::NonFinita(diario, ScrittureInterrotte(dati));
        return false;
    };
    Archivio db;
    if (!AproArchivioDati(dati, QStringLiteral("ARCHDATI.MDB"), db))
        return nonFinita();
    Tabella t = db.tabella(SchemaDati());
    t.Indice(CampiDati::PerFile);
    // The sheet stored with its new note is the point of no return: its old
    // recording goes (a link at its name stays, refused by name), and the
    // settings name the recording file, as the save does; an old recording
    // that cannot go gives the sheet its old note back, and the settings
    // stay as they were.
    if (t.Cerca(Ricerca::Uguale, {chiave[0], chiave[1], chiave[2]}) && t.Testo(CampiDati::Note) == nuova.toString()) {
        if (const Cammino::Esito e = Cammino::Tolgo(dati + u'/' + registro); !e.ok()) {
            if (rifiutati)
                *rifiutati << e.testo();
            if (!RimettoScheda(t, chiave, prima.toBool(), DiarioArchivi::DaValore(notaPrima)))
                return nonFinita();
        } else if (QString perche; !ScrivoFileRegistrazione(app, dati + u'/' + registro, &perche) && rifiutati) {
            *rifiutati << perche;
        }
    }
    db.chiudi();
    if (const Cammino::Esito e = Cammino::Tolgo(diario); !e.ok()) {
        if (rifiutati)
            *rifiutati << e.testo();
        return nonFinita();
    }
    return pulito();
}

int AllineoArchivioDati(const QString &cartellaProgramma)
{
    const QString dati = cartellaProgramma + QStringLiteral("/DATI");
    const QString catalogo = QStringLiteral("ARCHDATI.MDB");
    // No catalogue, no sheets: none is made here.
    if (!QFileInfo(dati + u'/' + catalogo).isFile())
        return 0;
    Archivio db;
    if (!AproArchivioDati(dati, catalogo, db))
        return -1;
    Tabella t = db.tabella(SchemaDati());
    t.Indice(CampiDati::PerFile);
    int fatte = 0;
    for (bool ok = t.Primo(); ok; ok = t.Successivo()) {
        const QString marca = t.Testo(CampiDati::Marca).trimmed(), modello = t.Testo(CampiDati::Modello).trimmed();
        if (marca.isEmpty() || modello.isEmpty() || ControlloNome(marca) != NomeRifiutato::Nessuno
            || ControlloNome(modello) != NomeRifiutato::Nessuno)
            continue;
        const QStringList parti = CartelleScheda(dati, marca, modello);
        const QFileInfo cartella(dati + u'/' + parti.join(u'/'));
        if (cartella.exists() || cartella.isSymLink() || ControlloPercorso(dati, parti) != NomeRifiutato::Nessuno)
            continue;
        if (CreoCartelle(cartella.filePath() + u'/'))
            ++fatte;
    }
    return fatte;
}

Memorf::Memorf(Applicazione &app) : Schermata(app, QStringLiteral("Memorf"))
{
    // The status line in a band of its own above the list: a text taller
    // than the band scrolls there, read by keys. Made
    // first, it comes first in the Tab order, before the list below it.
    auto *banda = new BandaSegnalazione(this, QStringLiteral("Segnalazione"));
    banda->setObjectName("AreaSegnalazione");
    m_areaSegnalazione = banda;
    m_segnalazione = banda->etichetta();

    m_elenco = new QListWidget(this);
    m_elenco->setObjectName("ElencoEsi");
    // Brand and model are columns of blanks-filled text: a fixed-pitch font keeps them aligned.
    m_elenco->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_elenco->setUniformItemSizes(true);

    m_scheda = new QGroupBox(this);
    m_scheda->setObjectName("Scheda");
    auto *griglia = new QGridLayout(m_scheda);
    for (int i = 0; i < 4; ++i) {
        m_etichette[i] = new QLabel(m_scheda);
        m_etichette[i]->setObjectName(QStringLiteral("LabScheda_%1").arg(i));
        m_box[i] = new QLineEdit(m_scheda);
        m_box[i]->setObjectName(QStringLiteral("Inf_Scheda_%1").arg(i));
        m_box[i]->setMaxLength(kLunghezze[i]);
        m_box[i]->installEventFilter(this);
        m_etichette[i]->setBuddy(m_box[i]);
        griglia->addWidget(m_etichette[i], i, 0);
        griglia->addWidget(m_box[i], i, 1, 1, i == 3 ? 3 : 1);
        connect(m_box[i], &QLineEdit::textEdited, this, [this, i](const QString &t) { TestoModificato(i, t); });
    }
    for (int i = 0; i < 2; ++i)
        connect(m_box[i], &QLineEdit::textChanged, this, [this] {
            if (m_filtro)
                FiltroElenco();
        });
    griglia->setColumnStretch(1, 1);
    griglia->setColumnStretch(2, 1);
    m_box[2]->setMaximumWidth(m_box[2]->fontMetrics().horizontalAdvance(QString(14, u'W')));
    m_elenco->installEventFilter(this);

    m_memorizza = new QPushButton(this);
    m_memorizza->setObjectName("Memorizza");
    m_memorizza->setToolTip(QStringLiteral("F2"));
    m_esci = new QPushButton(this);
    m_esci->setObjectName("Esci");
    m_esci->setToolTip(QStringLiteral("ESC"));
    for (QPushButton *b : {m_memorizza, m_esci})
        b->resize(Twips::px(1455), Twips::px(495));
    connect(m_memorizza, &QPushButton::clicked, this, &Memorf::Memorizza_Click);
    connect(m_esci, &QPushButton::clicked, this, &Memorf::Esci_Click);
    // A choice by click or by the arrow keys; the focus alone chooses nothing.
    connect(m_elenco, &QListWidget::itemSelectionChanged, this, &Memorf::ElencoEsi_Click);
    setTabOrder(m_elenco, m_box[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(m_box[i], m_box[i + 1]);
    setTabOrder(m_box[3], m_memorizza);
    setTabOrder(m_memorizza, m_esci);

    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // Load.
    // A frameless child like every screen: it fits the space above the status strip.
    DimensionoFinestra(*this, 0);
    setWindowTitle(app.LeggoTestoLingua("Memorf", "CAPTION"));
    for (int i = 0; i < 4; ++i)
        m_etichette[i]->setText(app.LeggoTestoLingua(QStringLiteral("Memorf"), QStringLiteral("LABSCHEDA.%1").arg(i)));
    TitoloScheda(false);
    m_memorizza->setText(app.LeggoTestoLingua("TASTI", "MEMORIZZA"));
    m_esci->setText(app.LeggoTestoLingua("TASTI", "ESCI"));

    m_filtro = true;
    const QString cartella = app.percorso(QStringLiteral("DATI"));
    if (AproArchivioDati(cartella, QStringLiteral("ARCHDATI.MDB"), m_archivio)) {
        m_tabella = m_archivio.tabella(SchemaDati());
        FiltroElenco();
    } else {
        m_elenco->setEnabled(false);
        m_scheda->setEnabled(false);
        m_memorizza->setEnabled(false);
        // Why, as the archive says it (its file named from the program folder).
        m_segnalazione->setText(app.LeggoTestoLingua("Memorf", "SEGNALAZIONE.0") + u'\n'
                                + app.DalProgramma(m_archivio.errore()));
    }
    Form_Resize();
}

Memorf::~Memorf()
{
    ChiudoArchivioDati();
}

void Memorf::ChiudoArchivioDati()
{
    m_tabella = Tabella();
    m_archivio.chiudi();
}

void Memorf::TitoloScheda(bool conNomi)
{
    QString t = u' ' + app().LeggoTestoLingua("Memorf", "SCHEDA");
    if (conNomi)
        t += QStringLiteral(" - ") + m_box[0]->text().trimmed() + u' ' + m_box[1]->text().trimmed();
    m_scheda->setTitle(t + u' ');
}

// The screen writes a box: no filtering, and the text counts as accepted. A
// box being typed in keeps the cursor at the end; any other shows its text
// from the start (notes are stored padded with blanks).
void Memorf::ImpostoTesto(int i, const QString &testo)
{
    const bool filtro = m_filtro;
    m_filtro = false;
    m_box[i]->setText(testo);
    if (!m_box[i]->hasFocus())
        m_box[i]->setCursorPosition(0);
    m_accettato[i] = m_box[i]->text();
    m_filtro = filtro;
}

// The user changed a box (typing, pasting, deleting).
void Memorf::TestoModificato(int i, const QString &testo)
{
    if (i == 3)
        return;
    NomeRifiutato r = ControlloNomeNuovo(testo);
    if (r == NomeRifiutato::Punti)
        r = NomeRifiutato::Nessuno; // "." may begin a name: judged when saving
    if (r == NomeRifiutato::Nessuno) {
        m_accettato[i] = testo;
        if (!m_segnalazione->text().isEmpty() && m_archivio.aperto())
            m_segnalazione->clear();
        return;
    }
    // The change is undone and the status line says why.
    const int cursore = qMin(m_box[i]->cursorPosition(), m_accettato[i].size());
    const bool filtro = m_filtro;
    m_filtro = false;
    m_box[i]->setText(m_accettato[i]);
    m_box[i]->setCursorPosition(cursore);
    m_filtro = filtro;
    if (m_filtro && i < 2)
        FiltroElenco();
    switch (r) {
    case NomeRifiutato::Separatore: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.1"), -1); break;
    case NomeRifiutato::Controllo: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.2"), -1); break;
    case NomeRifiutato::Vietato: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.8"), -1); break;
    default: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.4"), -1); break;
    }
}

void Memorf::Segnalo(const QString &testo, int box)
{
    QApplication::beep();
    m_segnalazione->setText(testo);
    if (box >= 0)
        m_box[box]->setFocus(Qt::OtherFocusReason);
}

void Memorf::FiltroElenco()
{
    const QSignalBlocker blocco(m_elenco);
    m_elenco->clear();
    m_nomeEsi.clear();
    if (!m_tabella.valida())
        return;
    m_tabella.Indice(CampiDati::PerMarcaMod);
    const QString b = m_box[0]->text().trimmed(), m = m_box[1]->text().trimmed();
    if (!m_tabella.Cerca(Ricerca::MaggioreUguale, {b, m}))
        return;
    do {
        const QString marca = m_tabella.Testo(CampiDati::Marca).trimmed();
        const QString modello = m_tabella.Testo(CampiDati::Modello).trimmed();
        if (marca.isEmpty() || modello.isEmpty())
            continue;
        if (!Collazione::IniziaCon(marca, b) || !Collazione::IniziaCon(modello, m))
            break;
        auto *voce = new QListWidgetItem(Riempito(marca.toUpper(), kLarghezzaCampo) + Riempito(modello, kLarghezzaCampo));
        // The entry finds its record by the key as stored, whatever upper-casing made of it.
        const QStringList chiave{m_tabella.Testo(CampiDati::Marca), m_tabella.Testo(CampiDati::Modello),
                                 m_tabella.Testo(CampiDati::File)};
        voce->setData(Qt::UserRole, chiave);
        m_elenco->addItem(voce);
        m_nomeEsi << chiave[2];
    } while (m_tabella.Successivo());
}

void Memorf::ElencoEsi_Click()
{
    const QList<QListWidgetItem *> scelte = m_elenco->selectedItems();
    const int riga = scelte.isEmpty() ? -1 : m_elenco->row(scelte.first());
    if (riga < 0 || !m_tabella.valida())
        return;
    m_filtro = false;
    const QStringList chiave = m_elenco->item(riga)->data(Qt::UserRole).toStringList();
    m_tabella.Indice(CampiDati::PerFile);
    if (chiave.size() == 3 && m_tabella.Cerca(Ricerca::Uguale, {chiave[0], chiave[1], chiave[2]})) {
        ImpostoTesto(0, m_tabella.Testo(CampiDati::Marca));
        ImpostoTesto(1, m_tabella.Testo(CampiDati::Modello));
        ImpostoTesto(2, m_tabella.Testo(CampiDati::File));
        ImpostoTesto(3, m_tabella.Testo(CampiDati::Note));
        TitoloScheda(true);
    }
    m_filtro = true;
}

namespace {
// The first link on the way to a folder below DATI (the folder itself
// included), in the walk's words that name it; empty when there is none.
QString PrimoCollegamento(const QString &cartella)
{
    struct stat st {};
    Cammino::Esito e;
    if (Cammino::Stato(cartella, &st, &e) && S_ISLNK(st.st_mode)) {
        e.rifiuto = Cammino::Rifiuto::Collegamento;
        e.voce = cartella;
        e.atto = Cammino::Atto::Cartella;
    }
    return e.rifiuto == Cammino::Rifiuto::Collegamento ? e.testo() : QString();
}

// The folders of a sheet's recording file, each reached once by the walk and
// held open while the save lasts: DATI, its brand folder and the model folder
// in it (these two may be missing until the save makes them). Every step of
// the save (the look at the recording file, the lock, the note, the folders
// made, the old recording removed) is made relative to them.
struct CartelleRegistro {
    QString percorsoDati;
    QStringList parti; // the brand and model folders' names
    QString nome;      // <FILE>.ACQ
    Cammino::Cartella dati, marca, modello;

    // Opens them (again); a folder not there yet is no refusal.
    Cammino::Esito apro()
    {
        Cammino::Esito e;
        marca = {};
        modello = {};
        dati = Cammino::AproCartella(percorsoDati, &e);
        if (dati.valida())
            marca = dati.sotto(parti[0], &e);
        if (marca.valida())
            modello = marca.sotto(parti[1], &e);
        return dati.valida() && e.rifiuto == Cammino::Rifiuto::Manca ? Cammino::Esito{} : e;
    }
    // Makes the missing ones.
    Cammino::Esito creo()
    {
        Cammino::Esito e;
        if (!marca.valida())
            marca = dati.sotto(parti[0], &e, true);
        if (marca.valida() && !modello.valida())
            modello = marca.sotto(parti[1], &e, true);
        return e;
    }
};

// Opens the sheet's folders and looks at its recording file: why it cannot
// be replaced (naming the entry), or an empty text. A link on the way or at
// the recording's name, something that is not a plain file there, a
// read-only recording, or a read-only folder holding an old recording.
QString ControlloScheda(const Applicazione &a, CartelleRegistro &c)
{
    const auto perche = [&a](const char *chiave, const QString &testo) {
        return a.LeggoTestoLingua(QStringLiteral("Memorf"), QLatin1String(chiave)) + u'\n' + testo;
    };
    Cammino::Esito e = c.apro();
    if (e.rifiuto == Cammino::Rifiuto::Collegamento)
        return perche("SEGNALAZIONE.11", e.testo());
    if (!e.ok())
        return perche("SEGNALAZIONE.7", e.testo());
    struct stat st {};
    if (!c.modello.valida())
        return {};
    e.voce = c.modello.voce(c.nome);
    e.atto = Cammino::Atto::Cancellazione;
    if (!c.modello.stato(c.nome, &st)) {
        if (errno == ENOENT)
            return {};
        e.rifiuto = Cammino::Rifiuto::Sistema;
        e.codice = errno;
        return perche("SEGNALAZIONE.7", e.testo());
    }
    // A link at the recording's name is the technician's: it stays, and so
    // does what it leads to.
    if (S_ISLNK(st.st_mode)) {
        e.rifiuto = Cammino::Rifiuto::Collegamento;
        return perche("SEGNALAZIONE.7", e.testo());
    }
    if (!S_ISREG(st.st_mode)) {
        e.rifiuto = Cammino::Rifiuto::NonFile;
        return perche("SEGNALAZIONE.7", e.testo());
    }
    if (!(st.st_mode & S_IWUSR))
        return perche("SEGNALAZIONE.10", QDir::toNativeSeparators(e.voce));
    // The old recording goes from its folder: a read-only folder keeps it
    // (its owner-write bit, whoever runs the program).
    struct stat sc {};
    if (::fstat(c.modello.fd(), &sc) == 0 && !(sc.st_mode & S_IWUSR))
        return perche("SEGNALAZIONE.7",
                      Motivi::Testo("CARTELLA_SOLA_LETTURA", "%1 is read-only: %2 cannot be deleted from it")
                          .arg(QDir::toNativeSeparators(c.modello.percorso()),
                               QDir::toNativeSeparators(e.voce)));
    return {};
}
} // namespace

// Names that become folders and a file: each one a single name inside DATI.
// Answers the recording file's folder (ending in "/"), empty when refused.
QString Memorf::CartellaValida()
{
    const QString dati = app().percorso(QStringLiteral("DATI"));
    int box = -1;
    NomeRifiutato r = NomeRifiutato::Nessuno;
    for (int i = 0; i < 3 && r == NomeRifiutato::Nessuno; ++i)
        if ((r = ControlloNome(m_box[i]->text())) != NomeRifiutato::Nessuno)
            box = i;
    const QStringList parti = CartelleScheda(dati, m_box[0]->text(), m_box[1]->text());
    if (r == NomeRifiutato::Nessuno) {
        r = ControlloPercorso(dati, parti);
        box = 0;
    }
    switch (r) {
    case NomeRifiutato::Nessuno: return dati + u'/' + parti.join(u'/') + u'/';
    case NomeRifiutato::Separatore: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.1"), box); break;
    case NomeRifiutato::Controllo: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.2"), box); break;
    case NomeRifiutato::Punti: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.3"), box); break;
    case NomeRifiutato::CodePage: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.4"), box); break;
    case NomeRifiutato::FuoriCartella: {
        // A link on the way is named, as the save names one it meets later.
        const QString collegamento = PrimoCollegamento(dati + u'/' + parti.join(u'/'));
        Segnalo(collegamento.isEmpty() ? app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.5")
                                       : app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.11") + u'\n' + collegamento,
                box);
        break;
    }
    case NomeRifiutato::Vietato: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.8"), box); break;
    }
    return QString();
}

void Memorf::Memorizza_Click()
{
    for (int i = 0; i < 3; ++i)
        if (m_box[i]->text().trimmed().isEmpty()) {
            QApplication::beep();
            m_box[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (!m_tabella.valida())
        return;
    const QString cartella = CartellaValida();
    if (cartella.isEmpty())
        return;
    const QString marca = m_box[0]->text().trimmed(), modello = m_box[1]->text().trimmed();
    const QString file = m_box[2]->text().trimmed();
    Applicazione &a = app();

    // The recording file and its folders are reached without following a
    // link (a sheet whose brand or model folder is a link to another one
    // would delete that one's recording and point the next recording
    // there), each folder once, held open while the save lasts: a link on
    // the way or at the recording's name, something that is not a plain file
    // there, a read-only recording, or a read-only folder holding an old
    // recording, are refused by name before anything changes, and again
    // after the question (the box lets the technician reach the files
    // meanwhile: the folders are opened again).
    const QString dati = a.percorso(QStringLiteral("DATI"));
    const QString registro = cartella + file.toUpper() + QStringLiteral(".ACQ");
    CartelleRegistro c;
    c.percorsoDati = dati;
    c.parti = cartella.mid(dati.size() + 1).chopped(1).split(u'/');
    c.nome = file.toUpper() + QStringLiteral(".ACQ");
    const auto rifiutato = [&] {
        const QString perche = ControlloScheda(a, c);
        if (perche.isEmpty())
            return false;
        Segnalo(perche, -1);
        return true;
    };
    if (rifiutato())
        return;

    m_tabella.Indice(CampiDati::PerFile);
    if (m_tabella.Cerca(Ricerca::Uguale, {marca, modello, file})) {
        QApplication::beep();
        QPointer<Memorf> io(this);
        const int risposta = MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_8"), 36,
                                             a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        if (!io)
            return;
        if (risposta != 6) {
            // The box has closed: the sheet's window takes the keys again.
            window()->activateWindow();
            m_box[2]->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (rifiutato())
            return;
    }
    // A note first says what changes (DiarioScheda), then the folders are
    // made, the sheet stored (the point of no return), the old recording
    // removed, the settings told the new recording file and the note
    // removed. A program killed in between leaves the sheet with its old
    // note and recording (and the settings as they were), or the next start
    // finishes the new sheet (RiprendoSchedaInterrotta): its new note, no old
    // recording, the settings naming its recording file.
    const QString note = Riempito(m_box[3]->text(), kLunghezze[3]);
    const bool cera = m_tabella.Cerca(Ricerca::Uguale, {marca, modello, file});
    const QVariant notaPrima = cera ? m_tabella.Valore(CampiDati::Note) : QVariant();
    const QString diario = QFileInfo(DiarioScheda(a.PercorsoProgramma)).fileName();
    const auto togloDiario = [&] { c.dati.tolgo(diario); };
    // Held until the note is gone: no start (of this or another program
    // folder sharing DATI) finishes this save meanwhile.
    BloccoFile blocco(c.dati, QFileInfo(DiarioArchivi::FileBlocco(diario)).fileName());
    QString perche;
    if (!DiarioArchivi::PrendoPerScrivere(blocco, &perche)
        || !DiarioArchivi::Scrivo(c.dati, diario,
                                  {{QStringLiteral("chiave"), DiarioArchivi::Lista({marca, modello, file})},
                                   {QStringLiteral("registro"), registro.mid(dati.size() + 1)},
                                   {QStringLiteral("nota"), note},
                                   {QStringLiteral("prima"), cera},
                                   {QStringLiteral("notaPrima"), DiarioArchivi::Valore(notaPrima)}},
                                  &perche)) {
        Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.6") + u'\n' + perche, -1);
        return;
    }
    if (const Cammino::Esito e = c.creo(); !e.ok()) {
        togloDiario();
        Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.6") + u'\n' + e.testo(), -1);
        return;
    }
    // The box may have let the sheet be changed: the record is sought again.
    if (m_tabella.Cerca(Ricerca::Uguale, {marca, modello, file}))
        m_tabella.Modifica();
    else
        m_tabella.Nuovo();
    m_tabella.Imposta(CampiDati::Marca, marca);
    m_tabella.Imposta(CampiDati::Modello, modello);
    m_tabella.Imposta(CampiDati::File, file);
    m_tabella.Imposta(CampiDati::Note, note);
    Cammino::Passo(registro);
    if (!m_tabella.Aggiorna()) {
        m_tabella.Annulla();
        togloDiario();
        Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.6"), -1);
        return;
    }
    // Only a plain file goes: a link put at the recording's name meanwhile
    // stays, and so does what it leads to.
    if (const Cammino::Esito e = c.modello.tolgo(c.nome); !e.ok()) {
        // The next recording would go on in the old file: the sheet goes back
        // as it was, and the current file stays.
        if (RimettoScheda(m_tabella, {marca, modello, file}, cera, notaPrima))
            togloDiario();
        Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.7") + u'\n' + e.testo(), -1);
        return;
    }

    // The settings name the new recording file before the note goes, so
    // that a kill in between leaves the next start to name it.
    a.registrazione.FileRegistrazione = registro;
    const bool ricordato = ScrivoFileRegistrazione(a, registro, &perche);
    togloDiario();
    blocco.lascio();
    if (!ricordato) {
        // The file serves this session; the sheet stays open to say it will
        // not be remembered, naming the settings file and why.
        Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.9") + u'\n' + perche, -1);
        return;
    }
    Esci_Click();
}

void Memorf::Esci_Click()
{
    ChiudoArchivioDati();
    for (Schermata *s : app().schermate.caricate()) {
        const QString n = s->nome().trimmed().toUpper();
        if (n == u"GRAFICI" || n == u"STRUMENTI") {
            s->setEnabled(true);
            break;
        }
    }
    scarica();
}

void Memorf::closeEvent(QCloseEvent *e)
{
    e->ignore();
    if (m_esci->isEnabled())
        Esci_Click();
}

bool Memorf::Form_KeyDown(QKeyEvent *e)
{
    if (AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
        return false;
    // A key presses its button while the button is enabled.
    const struct {
        int tasto;
        QPushButton *pulsante;
        void (Memorf::*azione)();
    } tasti[] = {{Qt::Key_F2, m_memorizza, &Memorf::Memorizza_Click}, {Qt::Key_Escape, m_esci, &Memorf::Esci_Click}};
    for (const auto &t : tasti)
        if (e->key() == t.tasto) {
            if (t.pulsante->isEnabled())
                (this->*t.azione)();
            return true;
        }
    return false;
}

bool Memorf::eventFilter(QObject *o, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(o);
    const int i = w ? int(std::find(std::begin(m_box), std::end(m_box), w) - std::begin(m_box)) : 4;
    const bool fuocoVero = (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
                           && static_cast<QFocusEvent *>(e)->reason() != Qt::ActiveWindowFocusReason
                           && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason;
    if (e->type() == QEvent::KeyPress && (i < 4 || w == m_elenco)) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (i < 4 && (k->text() == u"\\" || k->text() == u"/"))
            return true;
    } else if (i < 4 && fuocoVero && e->type() == QEvent::FocusIn) {
        ImpostoTesto(i, m_box[i]->text().trimmed());
    } else if (i < 4 && fuocoVero && e->type() == QEvent::FocusOut && m_box[i]->isEnabled()) {
        ImpostoTesto(i, Riempito(m_box[i]->text(), kLunghezze[i]));
        if (i < 2)
            TitoloScheda(true);
    }
    return Schermata::eventFilter(o, e);
}

void Memorf::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void Memorf::Form_Resize()
{
    const int h = m_esci->height(), w = m_esci->width();
    const int top = qRound(height() - Twips::px(600) - 1.2 * h);
    m_esci->move((width() - w) / 2, top);
    m_memorizza->move(qRound(m_esci->x() + 1.2 * w), top);

    const int larghezza = qMax(1, width() - 2 * Twips::px(kMargine));
    const int altezza = m_scheda->sizeHint().height();
    m_scheda->setGeometry((width() - larghezza) / 2, qRound(top - 0.2 * h) - altezza, larghezza, altezza);
    // The status band (three whole lines of text: a refusal's sentence and
    // the entry it names) above the list, which fills the rest.
    const int cima = Twips::px(kMargine);
    const int righe = static_cast<BandaSegnalazione *>(m_areaSegnalazione)->altezza(kRigheSegnalazione);
    m_areaSegnalazione->setGeometry(m_scheda->x(), cima, larghezza, righe);
    const int cimaElenco = cima + righe + Twips::px(50);
    m_elenco->setGeometry(m_scheda->x(), cimaElenco, larghezza, qMax(1, m_scheda->y() - Twips::px(50) - cimaElenco));
}
