#include "livedata/Memorf.h"
#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/NomeCartella.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "livedata/Registrazione.h"
#include "platform/Ansi.h"
#include "platform/Colori.h"
#include "platform/PrivateProfile.h"
#include "platform/ScritturaIntera.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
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

namespace {
constexpr int kLunghezze[4] = {50, 50, 10, 300};
constexpr int kLarghezzaCampo = 50; // brand and model columns of a list entry
constexpr int kMargine = 120;       // twips

QString Riempito(const QString &s, int n) { return s.leftJustified(n, u' ', true); }

// The folder names of a sheet's brand and model inside DATI: a folder that
// exists already in another letter case is the same folder.
QStringList CartelleScheda(const QString &dati, const QString &marca, const QString &modello)
{
    const QString m = NomeInCartella(dati, marca.trimmed());
    return {m, NomeInCartella(dati + u'/' + m, modello.trimmed())};
}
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

    m_segnalazione = new QLabel(this);
    m_segnalazione->setObjectName("Segnalazione");
    m_segnalazione->setAlignment(Qt::AlignCenter);
    m_segnalazione->setWordWrap(true);
    ColoreTesto(m_segnalazione, Qt::red);
    QFont fs = m_segnalazione->font();
    fs.setBold(true);
    m_segnalazione->setFont(fs);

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
        m_segnalazione->setText(app.LeggoTestoLingua("Memorf", "SEGNALAZIONE.0") + u'\n'
                                + QDir::toNativeSeparators(m_archivio.percorso()));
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
    case NomeRifiutato::FuoriCartella: Segnalo(app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.5"), box); break;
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

    // A read-only recording is its owner's: it is refused by name before
    // anything changes, and again after the question (the box lets the
    // technician reach the file meanwhile).
    const QString registro = cartella + file.toUpper() + QStringLiteral(".ACQ");
    const auto solaLettura = [&] {
        if (!ScritturaIntera::SolaLettura(registro))
            return false;
        Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.10") + u'\n' + QDir::toNativeSeparators(registro), -1);
        return true;
    };
    if (solaLettura())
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
        if (solaLettura())
            return;
    }
    // The folder first, then the old recording, then the sheet: the sheet
    // changes only once its old file has gone, and a program stopped in
    // between leaves an empty folder or a sheet whose recording is empty (the
    // next start gives a sheet left without its folder one,
    // AllineoArchivioDati).
    CreoCartelle(cartella);
    if (QFileInfo(registro).exists() || QFileInfo(registro).isSymLink()) {
        if (!QFile::remove(registro)) {
            // The next recording would go on in the old file: the current file and the sheet stay as they were.
            Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.7"), -1);
            return;
        }
    }
    // The box may have let the sheet be changed: the record is sought again.
    if (m_tabella.Cerca(Ricerca::Uguale, {marca, modello, file}))
        m_tabella.Modifica();
    else
        m_tabella.Nuovo();
    m_tabella.Imposta(CampiDati::Marca, marca);
    m_tabella.Imposta(CampiDati::Modello, modello);
    m_tabella.Imposta(CampiDati::File, file);
    m_tabella.Imposta(CampiDati::Note, Riempito(m_box[3]->text(), kLunghezze[3]));
    if (!m_tabella.Aggiorna()) {
        m_tabella.Annulla();
        Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.6"), -1);
        return;
    }

    a.registrazione.FileRegistrazione = registro;
    if (!ScrivoFileRegistrazione(a, registro)) {
        // The file serves this session; the sheet stays open to say it will not be remembered.
        Segnalo(a.LeggoTestoLingua("Memorf", "SEGNALAZIONE.9") + u'\n' + QDir::toNativeSeparators(registro), -1);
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
    // The status line (two lines of text) above the list, which fills the rest.
    const int cima = Twips::px(kMargine);
    const int righe = 2 * m_segnalazione->fontMetrics().lineSpacing() + 4;
    m_segnalazione->setGeometry(m_scheda->x(), cima, larghezza, righe);
    const int cimaElenco = cima + righe + Twips::px(50);
    m_elenco->setGeometry(m_scheda->x(), cimaElenco, larghezza, qMax(1, m_scheda->y() - Twips::px(50) - cimaElenco));
}
