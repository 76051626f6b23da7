#include "archives/ReadMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiarioArchivi.h"
#include "archives/LetturaMappa.h"
#include "archives/NomeCartella.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "link/Collegamento.h"
#include "platform/Cammino.h"
#include "platform/ScritturaIntera.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kLunghezze[3] = {50, 50, 20};

// A name box takes no "," "." "\" "/" and nothing ControlloNome refuses; a
// new name (`nuovo`: typed, or not stored yet) nothing ControlloNomeNuovo refuses.
bool NomeAccettabile(const QString &testo, bool nuovo = true)
{
    for (QChar c : {u',', u'.', u'\\', u'/'})
        if (testo.contains(c))
            return false;
    return (nuovo ? ControlloNomeNuovo(testo) : ControlloNome(testo)) == NomeRifiutato::Nessuno;
}
} // namespace

ReadMappe::ReadMappe(Applicazione &app)
    : SchermataProgrammazione(app, QStringLiteral("ReadMappe"), QStringLiteral("Leggi"), 8) // never shown
{
    m_albero = new QTreeWidget(m_box);
    m_albero->setObjectName("LMappe");
    m_albero->setHeaderHidden(true);
    m_mappe = new QListWidget(m_box);
    m_mappe->setObjectName("Mappe");
    m_impianto = new QLabel(m_box);
    m_impianto->setObjectName("Impianto");
    m_impianto->setVisible(false);
    m_impianto->setEnabled(false);

    auto *g = new QGridLayout(m_box);
    g->addWidget(m_albero, 0, 0, 6, 1);
    g->addWidget(m_mappe, 0, 1, 1, 4);
    const char *nomi[3] = {"NomeMarca", "NomeModello", "NomeZepMod"};
    const char *etichette[4] = {"MARCA ", "MODELLO ", "FILE MAPPATURA", "NOTE"};
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(QLatin1String(etichette[i]), m_box);
        l->setObjectName(QStringLiteral("LabSF(%1)").arg(i));
        ColoreTesto(l, Qt::blue);
        g->addWidget(l, i + 1, 1);
        auto *e = new QLineEdit(m_box);
        if (i < 3) {
            e->setObjectName(QLatin1String(nomi[i]));
            e->setMaxLength(kLunghezze[i]);
            m_box3[i] = e;
            connect(e, &QLineEdit::textEdited, this, [this, i](const QString &t) { TestoModificato(i, t); });
            // A long name a click put in the box may be shortened, never
            // lengthened: what is typed stays within the box's length.
            connect(e, &QLineEdit::textChanged, e, [e, i](const QString &t) {
                e->setMaxLength(std::max(kLunghezze[i], int(t.size())));
            });
        } else {
            e->setObjectName("Note");
            m_notaBox = e;
        }
        e->installEventFilter(this);
        g->addWidget(e, i + 1, 2, 1, i == 2 ? 1 : 3);
    }
    auto *duePunti = new QLabel(QStringLiteral(": "), m_box);
    duePunti->setObjectName("DuePunti");
    auto *estensione = new QLabel(QStringLiteral(".LVT"), m_box);
    estensione->setObjectName("LabEste");
    g->addWidget(estensione, 3, 3);
    g->addWidget(duePunti, 3, 4);
    duePunti->setVisible(false);
    g->addWidget(m_azione, 5, 2, 1, 3, Qt::AlignRight | Qt::AlignBottom);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(2, 2);
    g->setRowStretch(0, 1);

    CollegoAlbero(m_albero, [this](QTreeWidgetItem *n) { LMappe_NodeClick(n); });
    CollegoLista(m_mappe, [this](QListWidgetItem *v) { Mappe_Click(v); });

    Collegamento *c = Collegamento::di(app);
    Q_ASSERT(c);
    m_lettura = new LetturaMappa(*c, this);
    connect(m_lettura, &TrasferimentoBlocchi::avanzamento, this, [this](int v, int massimo, const QString &) {
        m_barra->setMaximum(massimo);
        m_barra->setValue(v);
    });
    connect(m_lettura, &TrasferimentoBlocchi::terminato, this, &ReadMappe::Terminato);

    // Load.
    Didascalie(QStringLiteral("LETTURA"));
    CreoCartelle(app.percorso(QStringLiteral("MAPPATURE/LPG/")));
    CreoCartelle(app.percorso(QStringLiteral("MAPPATURE/CNG/")));
    m_immagini.impostoImmagine(1, style()->standardIcon(QStyle::SP_DirIcon));
    CaricoMarchi(app.PercorsoProgramma, m_immagini);
    RiempioAlbero();
}

ReadMappe::~ReadMappe() = default;

// Filled anew, the tree keeps its choice: the node of the same folder is
// highlighted again and the boxes keep their names; with that folder gone,
// nothing is chosen.
void ReadMappe::RiempioAlbero()
{
    const QList<QTreeWidgetItem *> prima = m_albero->selectedItems();
    const QStringList percorso = prima.isEmpty() ? QStringList() : PercorsoNodo(prima.first());
    m_riempio = true;
    CreoAlberoCartelle(app().PercorsoProgramma, QStringLiteral("MAPPATURE"), true, true, m_albero, m_immagini);
    m_albero->expandToDepth(0);
    QTreeWidgetItem *ritrovato = nullptr;
    for (QTreeWidgetItemIterator it(m_albero); *it && !percorso.isEmpty() && !ritrovato; ++it)
        if (PercorsoNodo(*it) == percorso)
            ritrovato = *it;
    if (ritrovato) {
        m_albero->setCurrentItem(ritrovato);
        m_albero->scrollToItem(ritrovato);
    }
    m_riempio = false;
    if (!ritrovato)
        LMappe_NodeClick(nullptr);
}

// The highlighted node's names in the boxes: the root, or nothing
// highlighted, empties them all and chooses no type; a type node empties
// them and chooses that type; a brand or model node gives the names down to
// it and empties the others. The list is filled anew in every case.
void ReadMappe::LMappe_NodeClick(QTreeWidgetItem *nodo)
{
    if (m_riempio || m_lascioAlbero)
        return;
    m_cartella.clear();
    const QStringList parti = PercorsoNodo(nodo);
    for (QLineEdit *e : m_box3)
        e->clear();
    m_impianto->clear();
    if (parti.size() > 1) {
        m_cartella = parti[0] + u'/' + parti[1];
        m_impianto->setText(parti[1]);
    }
    if (parti.size() > 2)
        Riempio(0, parti[2]);
    if (parti.size() > 3)
        Riempio(1, parti[3]);
    for (int i = 0; i < 3; ++i)
        m_accettato[i] = m_box3[i]->text();
    SeguoINomi(true);
    NomiCambiati();
}

// An entry highlighted: its name and its own note (none when its record has
// none) in the boxes. None highlighted: the boxes keep what they hold, typed
// or given by an entry before.
void ReadMappe::Mappe_Click(QListWidgetItem *voce)
{
    if (!voce || m_cartella.trimmed().isEmpty())
        return;
    Riempio(2, voce->text());
    m_notaBox->clear();
    m_notaVoce.clear();
    m_chiaveNota.clear();
    NomiCambiati();
    const QString marca = m_box3[0]->text().trimmed(), modello = m_box3[1]->text().trimmed();
    if (marca.isEmpty() || modello.isEmpty() || voce->text().isEmpty())
        return;
    Archivio db;
    if (AproArchivioMappe(app().percorso(QStringLiteral("MAPPATURE")), QStringLiteral("ARCHMAPPE.MDB"), db)) {
        Tabella t = db.tabella(SchemaMappe());
        t.Indice(QLatin1String(CampiMappe::PerNome));
        if (t.Cerca(Ricerca::Uguale, {m_impianto->text(), marca, modello, voce->text()})) {
            m_notaBox->setText(t.Testo(CampiMappe::Note));
            m_notaVoce = m_notaBox->text();
            m_chiaveNota = ChiaveNomi(3);
        }
    }
    db.chiudi();
}

void ReadMappe::Riempio(int i, const QString &nome)
{
    m_box3[i]->setMaxLength(std::max(kLunghezze[i], int(nome.size())));
    m_box3[i]->setText(nome);
    m_accettato[i] = nome;
}

QString ReadMappe::ChiaveNomi(int quanti) const
{
    QStringList chiave{ChiaveVoceMappe(m_impianto->text())};
    for (int i = 0; i < quanti; ++i)
        chiave << ChiaveVoceMappe(m_box3[i]->text());
    return chiave.join(u'\t');
}

void ReadMappe::SeguoINomi(bool nuovaLista)
{
    RiempioLista(nuovaLista);
    // The entry highlighted stays only while the file name is its own.
    const QList<QListWidgetItem *> s = m_mappe->selectedItems();
    if (!s.isEmpty() && ChiaveVoceMappe(s.first()->text()) != ChiaveVoceMappe(m_box3[2]->text()))
        m_mappe->clearSelection();
    // The entry's note goes once the boxes name another map set, unless the
    // technician has changed it since (then it is his).
    if (!m_chiaveNota.isEmpty() && (m_cartella.trimmed().isEmpty() || ChiaveNomi(3) != m_chiaveNota)) {
        if (m_notaBox->text().trimmed() == m_notaVoce.trimmed())
            m_notaBox->clear();
        m_notaVoce.clear();
        m_chiaveNota.clear();
    }
}

// The map sets of the model folder the type, brand and model name (as
// CercoMappa finds it: letter case and blanks aside, never through a link);
// none while a name is missing or the folder is not there. The same names
// keep the list and its highlight as they are.
void ReadMappe::RiempioLista(bool nuovaLista)
{
    const QString marca = m_box3[0]->text().trimmed(), modello = m_box3[1]->text().trimmed();
    const bool nomi = !m_cartella.trimmed().isEmpty() && !marca.isEmpty() && !modello.isEmpty();
    const QString chiave = nomi ? ChiaveNomi(2) : QString();
    if (!nuovaLista && chiave == m_chiaveLista)
        return;
    m_chiaveLista = chiave;
    QStringList voci;
    if (nomi) {
        const QString mappature = app().percorso(QStringLiteral("MAPPATURE"));
        const QStringList cartella =
            CercoMappa(mappature, {m_cartella.section(u'/', 1), marca, modello, QString()}).nuova.mid(0, 3);
        const QString percorso = mappature + u'/' + cartella.join(u'/');
        if (cartella.size() == 3 && ControlloPercorso(mappature, cartella) == NomeRifiutato::Nessuno
            && CollegamentoSulPercorso(mappature, cartella).isEmpty() && QFileInfo(percorso).isDir())
            voci = ElencoMappe(percorso);
    }
    m_mappe->clear();
    m_mappe->addItems(voci);
}

// Typed or pasted: a text that cannot be a name is undone, and the status says why.
void ReadMappe::TestoModificato(int i, const QString &testo)
{
    if (NomeAccettabile(testo)) {
        const bool cambiato = testo != m_accettato[i];
        m_accettato[i] = testo;
        if (cambiato) {
            if (i < 2)
                LascioAlbero(i, testo);
            SeguoINomi();
            NomiCambiati();
        }
        return;
    }
    const int cursore = qMin(m_box3[i]->cursorPosition(), m_accettato[i].size());
    m_box3[i]->setText(m_accettato[i]);
    m_box3[i]->setCursorPosition(cursore);
    RifiutoNome();
}

// A name refused: the message stays, whatever gets the focus, until a name changes.
void ReadMappe::RifiutoNome(const QString &perche)
{
    Avviso(perche.isEmpty() ? app().LeggoTestoLingua("ReadMappe", "NOME_NON_VALIDO") : perche);
    m_nomeRifiutato = true;
}

QString ReadMappe::TestoNomeDoppio(const PostoMappa &posto) const
{
    return app().LeggoTestoLingua("ReadMappe", "NOME_DOPPIO").replace(QLatin1String("XXX"), NomiTrovate(posto));
}

// A brand (i 0) or model (i 1) typed that is not the one the highlighted node
// gives (letter case and blanks aside) moves the highlight up to the node
// above the one that gave it at once: the tree never highlights a folder
// other than the one the names read into. The fuel type stays chosen and the
// boxes keep what they hold.
void ReadMappe::LascioAlbero(int i, const QString &nome)
{
    const QList<QTreeWidgetItem *> s = m_albero->selectedItems();
    if (s.isEmpty())
        return;
    const int livello = i + 2; // of the name in PercorsoNodo: MAPPATURE, type, brand, model
    QTreeWidgetItem *n = s.first();
    QStringList parti = PercorsoNodo(n);
    if (parti.size() <= livello || parti[livello].compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
        return;
    for (; parti.size() > livello; parti.removeLast())
        n = n->parent();
    m_lascioAlbero = true;
    m_albero->setCurrentItem(n);
    m_lascioAlbero = false;
}

void ReadMappe::NomiCambiati()
{
    if (m_nomeRifiutato) {
        m_nomeRifiutato = false;
        m_segnalazione->clear();
        return;
    }
    // A prompt goes once what it asks for is there: the fuel type chosen,
    // the three names given.
    const QString ora = m_segnalazione->text();
    if (ora.isEmpty())
        return;
    const auto testo = [this](const char *chiave) { return app().LeggoTestoLingua("ReadMappe", chiave); };
    const bool tipo = !m_cartella.trimmed().isEmpty();
    const bool nomi = std::none_of(std::begin(m_box3), std::end(m_box3),
                                   [](const QLineEdit *e) { return e->text().trimmed().isEmpty(); });
    if ((tipo && (ora == testo("SEGNALAZIONE1.0") || ora == testo("SEGNALAZIONE1.5")))
        || (tipo && nomi && ora == testo("SEGNALAZIONE1.3")))
        m_segnalazione->clear();
}

void ReadMappe::GotFocus(int i)
{
    if (i < 3 && !m_nomeRifiutato) {
        const char *chiave = i == 0 ? "SEGNALAZIONE1.5" : "SEGNALAZIONE1.0";
        if (m_cartella.trimmed().isEmpty())
            m_segnalazione->setText(app().LeggoTestoLingua("ReadMappe", chiave));
        else
            m_segnalazione->clear();
    }
    QLineEdit *e = i < 3 ? m_box3[i] : m_notaBox;
    e->setText(e->text().trimmed());
}

void ReadMappe::LostFocus(int i)
{
    QLineEdit *e = i < 3 ? m_box3[i] : m_notaBox;
    e->setText(e->text().trimmed());
    if (i == 0)
        m_box3[1]->clear();
    if (i <= 1)
        m_box3[2]->clear();
    for (int k = 0; k < 3; ++k)
        m_accettato[k] = m_box3[k]->text();
    if (i < 3)
        SeguoINomi();
}

bool ReadMappe::eventFilter(QObject *o, QEvent *e)
{
    int i = -1;
    for (int k = 0; k < 3; ++k)
        if (o == m_box3[k])
            i = k;
    if (o == m_notaBox)
        i = 3;
    if (i < 0)
        return Schermata::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (i < 3 && !k->text().isEmpty() && k->text().size() == 1 && QStringLiteral(",.\\/").contains(k->text()))
            return true;
    } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            if (e->type() == QEvent::FocusIn)
                GotFocus(i);
            else if (isEnabled())
                LostFocus(i);
        }
    }
    return Schermata::eventFilter(o, e);
}

namespace {
// A refusal that names a map-set path (its parts below MAPPATURE; none:
// MAPPATURE itself) to the technician: a name held by a link
// (NOME_COLLEGAMENTO), a file or folder the technician made read-only
// (NOME_SOLA_LETTURA, CARTELLA_SOLA_LETTURA), a name too long for the
// archive (NOME_TROPPO_LUNGO), one that cannot be written (NON_SCRIVIBILE,
// `perche` saying why).
QString TestoPercorso(const Applicazione &a, const char *chiave, const QStringList &parti, const QString &perche = {})
{
    const QString nome = parti.isEmpty() ? QStringLiteral("MAPPATURE") : parti.join(u'/');
    return a.LeggoTestoLingua("ReadMappe", chiave)
        .replace(QLatin1String("XXX"), u'"' + nome + u'"')
        .replace(QLatin1String("YYY"), perche);
}

const QString kArchivio = QStringLiteral("ARCHMAPPE.MDB");

// Something that is not a plain file (nor a link) stands at the name.
bool NonFile(const QString &file)
{
    struct stat st {};
    return Cammino::Stato(file, &st) && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}
} // namespace

QString ReadMappe::CartellaNonScrivibile(const QStringList &parti, int *casella) const
{
    const QString mappature = app().percorso(QStringLiteral("MAPPATURE"));
    for (qsizetype k = parti.size() - 1; k >= 0; --k) {
        const QStringList cartella = parti.first(k);
        const QString percorso = cartella.isEmpty() ? mappature : mappature + u'/' + cartella.join(u'/');
        struct stat st {};
        if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        *casella = std::max(0, int(k) - 2);
        if (!(st.st_mode & S_IWUSR))
            return TestoPercorso(app(), "CARTELLA_SOLA_LETTURA", cartella);
        if (::access(QFile::encodeName(percorso).constData(), W_OK | X_OK) != 0)
            return TestoPercorso(app(), "NON_SCRIVIBILE", cartella, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return {};
}

bool ReadMappe::PreparoRecord(Archivio &db, const Destinazione &d, QString *perche,
                              std::optional<QVariant> *prima) const
{
    const Applicazione &a = app();
    if (!AproArchivioMappe(a.percorso(QStringLiteral("MAPPATURE")), kArchivio, db)) {
        // Named from the program folder, as the technician knows it.
        *perche = a.LeggoTestoLingua("ReadMappe", "ARCHIVIO_NON_APERTO") + u'\n'
                  + a.DalProgramma(db.errore());
        return false;
    }
    Tabella t = db.tabella(SchemaMappe());
    t.Indice(QLatin1String(CampiMappe::PerNome));
    const bool cera = t.Cerca(Ricerca::Uguale, {d.tipo, d.marca, d.modello, d.nome});
    if (prima)
        *prima = cera ? std::optional<QVariant>(t.Valore(CampiMappe::Note)) : std::nullopt;
    const bool scritto = db.Inizio()
                         && (t.Cerca(Ricerca::Uguale, {d.tipo, d.marca, d.modello, d.nome}) ? t.Modifica() : t.Nuovo())
                         && t.Imposta(CampiMappe::TipoImpianto, d.tipo) && t.Imposta(CampiMappe::Marca, d.marca)
                         && t.Imposta(CampiMappe::Modello, d.modello) && t.Imposta(CampiMappe::File, d.nome)
                         && t.Imposta(CampiMappe::Note, TestoONull(d.nota)) && t.Aggiorna();
    if (!scritto) {
        *perche = TestoPercorso(a, "RECORD_NON_SCRITTO", d.parti) + u'\n' + t.errore();
        db.Annullo();
        db.chiudi();
    }
    return scritto;
}

void ReadMappe::Azione_Click()
{
    Applicazione &a = app();
    m_segnalazione->clear();
    m_nomeRifiutato = false;
    if (m_cartella.trimmed().isEmpty()) {
        m_segnalazione->setText(a.LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.0"));
        return;
    }
    const QString marca = m_box3[0]->text().trimmed(), modello = m_box3[1]->text().trimmed();
    const QString nome = m_box3[2]->text().trimmed();
    if (marca.isEmpty() || modello.isEmpty() || nome.isEmpty()) {
        m_segnalazione->setText(a.LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.3"));
        return;
    }
    // Each name one name inside MAPPATURE/<type>; folders and files that exist
    // with other letter case or blanks around their names are the same ones,
    // and a name that more than one file bears is refused. A name that is not
    // stored yet must also be one that an update disk can hold.
    const QString mappature = a.percorso(QStringLiteral("MAPPATURE"));
    const auto rifiutato = [this](int i, const QString &perche = {}) {
        m_box3[i]->setFocus(Qt::OtherFocusReason);
        RifiutoNome(perche);
    };
    for (int i = 0; i < 3; ++i)
        if (!NomeAccettabile(m_box3[i]->text(), false))
            return rifiutato(i);
    const PostoMappa posto = CercoMappa(mappature, {m_cartella.section(u'/', 1), marca, modello, nome});
    if (posto.trovate.size() > 1)
        return rifiutato(2, TestoNomeDoppio(posto));
    const QStringList parti = posto.trovate.value(0, posto.nuova);
    if (const QStringList collegamento = CollegamentoSulPercorso(mappature, parti); !collegamento.isEmpty())
        return rifiutato(std::max(0, int(collegamento.size()) - 2), TestoPercorso(a, "NOME_COLLEGAMENTO", collegamento));
    for (int i = 0; i < 3; ++i)
        if (!QFileInfo::exists(mappature + u'/' + parti.mid(0, i + 2).join(u'/'))
            && !NomeAccettabile(m_box3[i]->text()))
            return rifiutato(i);
    if (ControlloPercorso(mappature, parti) != NomeRifiutato::Nessuno) {
        RifiutoNome();
        return;
    }
    const QString file = parti[3];
    const Destinazione d{mappature + u'/' + parti.join(u'/'), m_impianto->text().trimmed(), parti[1].trimmed(),
                         parti[2].trimmed(), file.left(file.size() - 4).trimmed(), m_notaBox->text().trimmed(), parti};
    // What the record cannot hold is never read: a name longer than its box
    // (one that came in by copying) is not cut into another name.
    const QString nomi[3] = {d.marca, d.modello, d.nome};
    for (int i = 0; i < 3; ++i)
        if (nomi[i].size() > kLunghezze[i])
            return rifiutato(i, TestoPercorso(a, "NOME_TROPPO_LUNGO", {nomi[i]}));
    // A read-only file or folder is kept as it is, and a map archive that
    // cannot take the record keeps the map set from being stored: refused
    // before the question and before anything is read from the ECU.
    if (ScritturaIntera::SolaLettura(d.file))
        return rifiutato(2, TestoPercorso(a, "NOME_SOLA_LETTURA", parti));
    // A pipe, a device, a folder at the file's name: never opened, never waited on.
    if (NonFile(d.file))
        return rifiutato(2, TestoPercorso(a, "NOME_NON_FILE", parti));
    int casella = 2;
    if (const QString perche = CartellaNonScrivibile(parti, &casella); !perche.isEmpty())
        return rifiutato(casella, perche);
    {
        Archivio db;
        QString perche;
        if (!PreparoRecord(db, d, &perche))
            return rifiutato(2, perche);
        db.Annullo();
    }
    if (QFileInfo(d.file).isFile()) {
        QApplication::beep();
        QPointer<ReadMappe> io(this);
        const int r = MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_8"), 36,
                                      a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        if (!io)
            return;
        if (r != 6) {
            QApplication::beep();
            window()->activateWindow();
            m_box3[2]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_destinazione = d;
    m_barra->setMaximum(8);
    m_barra->setValue(0);
    m_barra->setEnabled(true);
    m_barra->setVisible(true);
    m_segnalazione->setText(a.LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.1"));
    m_lettura->avvio(this);
}

void ReadMappe::Terminato(const EsitoTrasferimento &e)
{
    if (e.fine != FineTrasferimento::Completato) {
        MostroFallimento(e, m_box3[2]);
        return;
    }
    m_barra->setVisible(false);
    Salvo();
}

// The map set read: its record (in a transaction), its file (replacing an
// old one whole), the record committed, the tree.
void ReadMappe::Salvo()
{
    Applicazione &a = app();
    const Destinazione &d = m_destinazione;
    const QString mappature = a.percorso(QStringLiteral("MAPPATURE"));
    const auto nonSalvato = [&](const QString &perche, int casella = 2) {
        m_box3[casella]->setFocus(Qt::OtherFocusReason);
        RifiutoNome(a.LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.2") + u' ' + perche);
    };
    // Another file that bears the name came in while the ECU was read: the
    // map set goes into no file rather than beside it.
    PostoMappa ora = CercoMappa(mappature, d.nomi());
    if (std::any_of(ora.trovate.cbegin(), ora.trovate.cend(), [&d](const QStringList &p) { return p != d.parti; })) {
        // Named with the file the map set was to go into first.
        ora.trovate.removeAll(d.parti);
        ora.trovate.prepend(d.parti);
        return nonSalvato(TestoNomeDoppio(ora));
    }
    if (const QStringList collegamento = CollegamentoSulPercorso(mappature, d.parti); !collegamento.isEmpty())
        return nonSalvato(TestoPercorso(a, "NOME_COLLEGAMENTO", collegamento));
    // Made read-only while the ECU was read: the file and its record stay.
    if (ScritturaIntera::SolaLettura(d.file))
        return nonSalvato(TestoPercorso(a, "NOME_SOLA_LETTURA", d.parti));
    if (NonFile(d.file))
        return nonSalvato(TestoPercorso(a, "NOME_NON_FILE", d.parti));
    int casella = 2;
    if (const QString perche = CartellaNonScrivibile(d.parti, &casella); !perche.isEmpty())
        return nonSalvato(perche, casella);
    Archivio db;
    QString perche;
    std::optional<QVariant> prima;
    if (!PreparoRecord(db, d, &perche, &prima))
        return nonSalvato(perche);
    const auto annullo = [&](const QString &motivo) {
        db.Annullo();
        db.chiudi();
        return nonSalvato(motivo);
    };
    // The new content waits in a scratch file beside the map set's file; a
    // note says so; the record committed is the point of no return; then the
    // new content takes the file's place and the note goes. A program killed
    // anywhere in between is finished or undone at the next start
    // (RiprendoMappeInterrotte): the map set keeps its old file and record,
    // or gets the new file with the new record and its note.
    if (const Cammino::Esito e = Cammino::CreoCartelle(QFileInfo(d.file).path()); !e.ok())
        return annullo(TestoPercorso(a, "NON_SCRIVIBILE", d.parti, e.testo()));
    ScritturaIntera nuovo(d.file);
    if (!m_lettura->completa() || !nuovo.apro() || !nuovo.scrivo(m_lettura->immagine().testo()) || !nuovo.preparo())
        return annullo(TestoPercorso(a, "NON_SCRIVIBILE", d.parti, nuovo.testoErrore()));
    const QString diario = DiarioMappe(a.PercorsoProgramma);
    const QJsonObject nota{{QStringLiteral("atto"), QStringLiteral("salvo")}, // never shown
                           {QStringLiteral("parti"), DiarioArchivi::Lista(d.parti)}, // never shown
                           {QStringLiteral("chiave"), DiarioArchivi::Lista({d.tipo, d.marca, d.modello, d.nome})},
                           {QStringLiteral("nota"), DiarioArchivi::Valore(TestoONull(d.nota))},
                           {QStringLiteral("provvisorio"), nuovo.provvisorio()}}; // never shown
    // Held until the note is gone: no start (of this or another program
    // folder sharing MAPPATURE) finishes this save meanwhile.
    BloccoFile blocco(DiarioArchivi::FileBlocco(diario));
    QString errore;
    if (!DiarioArchivi::PrendoPerScrivere(blocco, &errore) || !DiarioArchivi::Scrivo(diario, nota, &errore))
        return annullo(TestoPercorso(a, "NON_SCRIVIBILE", d.parti, errore));
    Cammino::Passo(d.file);
    if (!db.Confermo()) {
        const QString motivo = TestoPercorso(a, "RECORD_NON_SCRITTO", d.parti);
        nuovo.annullo();
        DiarioArchivi::Tolgo(diario);
        return annullo(motivo);
    }
    db.chiudi();
    if (!nuovo.confermo()) {
        // Something came in the way after the checks: the record goes back
        // as it was, then the note goes.
        const QString motivo = TestoPercorso(a, "NON_SCRIVIBILE", d.parti, nuovo.testoErrore());
        if (RimettoRecord(d, prima))
            DiarioArchivi::Tolgo(diario);
        return nonSalvato(motivo);
    }
    DiarioArchivi::Tolgo(diario);
    m_lettura->finito();
    RiempioAlbero();
    QApplication::beep();
    m_segnalazione->setText(a.LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.4"));
}

bool ReadMappe::RimettoRecord(const Destinazione &d, const std::optional<QVariant> &prima) const
{
    Archivio db;
    if (!AproArchivioMappe(app().percorso(QStringLiteral("MAPPATURE")), kArchivio, db))
        return false;
    Tabella t = db.tabella(SchemaMappe());
    t.Indice(QLatin1String(CampiMappe::PerNome));
    if (!t.Cerca(Ricerca::Uguale, {d.tipo, d.marca, d.modello, d.nome}))
        return !prima;
    const bool ok = prima ? t.Modifica() && t.Imposta(CampiMappe::Note, *prima) && t.Aggiorna() : t.Elimina();
    if (!ok)
        t.Annulla();
    return ok;
}

void ReadMappe::Esci_Click()
{
    TornoAlMenu(app(), this);
}
