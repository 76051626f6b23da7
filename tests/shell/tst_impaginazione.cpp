// Every screen the program has, in each shipped language, in a main window of
// 1024x768 and of 1280x900: the main menu with each function group, every
// entry of the menus (editors, live screens, calibrations, programming and
// archive screens, dialogs), the steps of the calibration wizard, the
// recording data sheet, the program's message box with each set of buttons
// and the system's boxes. For each: the screen fits the work area without
// scrolling, every control it shows lies inside the control or window that
// holds it, no two controls of one parent lie over one another (but for the
// pairs the table names, placed so on purpose), and every text it shows is
// whole. The programming screens are looked at again with a long refusal
// naming two paths in their status line, and with a text far taller than
// their status band, whose first line must show. Then the archives are
// filled (more entries than any list shows, names as long as the program
// takes) and every archive screen is looked at again with its lists full,
// and the three programming screens during a transfer, the bar showing. A
// picture of each screen per size and language goes to the build folder's
// screenshots/.

#include "../archives/BancoArchivi.h"
#include "BancoTastiera.h"
#include "Istantanea.h"
#include "Sovrapposti.h"
#include "TestiTagliati.h"
#include "archives/AlberoMappe.h"
#include "archives/ImmagineEsadecimale.h"
#include "archives/ProgMappe.h"
#include "archives/ProgSW.h"
#include "archives/ReadMappe.h"
#include "archives/SchermataDiscoMappe.h"
#include "archives/SchermataProgrammazione.h"
#include "calibration/Taratura.h"
#include "core/Seriale.h"
#include "editors/zones/MP_Normale.h"
#include "livedata/Grafici.h"
#include "livedata/GraficoCanale.h"
#include "livedata/SchermataLive.h"
#include "platform/Ansi.h"
#include "platform/Cammino.h"
#include "platform/PrivateProfile.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

class TstImpaginazione : public QObject {
    Q_OBJECT
private slots:
    void ogniSchermata_data();
    void ogniSchermata();
};

namespace {

// How a screen of the table is reached.
enum class Via {
    Gruppo,    // the main menu showing the entries of function group `indice`
    Voce,      // the entry of the menus that opens the screen (kVociMenu)
    Passo,     // step `indice` of the calibration wizard
    Scheda,    // the recording data sheet, from the instruments screen
    Piena,     // the screen of the entry named before "-", once the archives are full
    Trasferimento, // the programming screen so named during its transfer, the bar showing
    Messaggio, // the program's message box with button set `indice`
    Uscita,    // the system's question whether to leave the program
    Porta,     // the system's box: the serial port cannot be opened (last: it closes the port)
};

struct Schermo {
    const char *nome;
    Via via;
    int indice = 0;
    // Pairs of controls the screen places one over the other on purpose, with
    // why (no screen does so today).
    QList<Sovrapposizione> eccezioni = {};
};

const Schermo kSchermi[] = {
    {"MainLambda-F1", Via::Gruppo, 0},
    {"MainLambda-F2", Via::Gruppo, 1},
    {"MainLambda-F3", Via::Gruppo, 2},
    {"MainLambda-F4", Via::Gruppo, 3},
    {"MainLambda-F5", Via::Gruppo, 4},
    {"ProgSW", Via::Voce},
    {"ProgMappe", Via::Voce},
    {"Strumenti", Via::Voce},
    {"Grafici", Via::Voce},
    {"MP_Minimo", Via::Voce},
    {"MP_Normale", Via::Voce},
    {"MP_PienoCarico", Via::Voce},
    {"MP_CutOff", Via::Voce},
    {"MP_Pompata", Via::Voce},
    {"MP_Pompata-base", Via::Voce},
    {"MP_Stechio", Via::Voce},
    {"MP_InibizPC", Via::Voce},
    {"MP_RientroCO", Via::Voce},
    {"MP_TPS", Via::Voce},
    {"MP_Lavoro", Via::Voce},
    {"T_Giri_Single", Via::Voce},
    {"T_TPS_Single", Via::Voce},
    {"T_Lambda_Single", Via::Voce},
    {"T_Parametri", Via::Voce},
    {"IniTaratura", Via::Voce},
    {"VisInf", Via::Voce},
    {"CreaDiscoSW", Via::Voce},
    {"RipriDiscoSW", Via::Voce},
    {"CancelSW", Via::Voce},
    {"CreaDiscoMappe", Via::Voce},
    {"RipriMappe", Via::Voce},
    {"CancelMappe", Via::Voce},
    {"ReadMappe", Via::Voce},
    {"Comunicazione", Via::Voce},
    {"SceltaLingua", Via::Voce},
    {"Password", Via::Voce},
    {"Infor", Via::Voce},
    {"T_Giri", Via::Passo, 2},
    {"T_TPS", Via::Passo, 3},
    {"T_Lambda", Via::Passo, 4},
    {"T_Parametri-wizard", Via::Passo, 5},
    {"Memorf", Via::Scheda},
    {"ProgSW-full", Via::Piena},
    {"ProgMappe-full", Via::Piena},
    {"CreaDiscoSW-full", Via::Piena},
    {"RipriDiscoSW-full", Via::Piena},
    {"CancelSW-full", Via::Piena},
    {"CreaDiscoMappe-full", Via::Piena},
    {"RipriMappe-full", Via::Piena},
    {"CancelMappe-full", Via::Piena},
    {"ReadMappe-full", Via::Piena},
    {"ProgSW-transfer", Via::Trasferimento},
    {"ProgMappe-transfer", Via::Trasferimento},
    {"ReadMappe-transfer", Via::Trasferimento},
    {"MsgBox1-OK", Via::Messaggio, 0},
    {"MsgBox1-OKCancel", Via::Messaggio, 1},
    {"MsgBox1-AbortRetryIgnore", Via::Messaggio, 2},
    {"MsgBox1-YesNoCancel", Via::Messaggio, 3},
    {"MsgBox1-YesNo", Via::Messaggio, 4},
    {"MsgBox1-RetryCancel", Via::Messaggio, 5},
    {"QuitQuestion", Via::Uscita},
    {"SerialPortError", Via::Porta},
};

// Entries that open a screen of kVociMenu in another state.
const VoceMenu kVociInPiu[] = {
    // Without expert mode the enrichment editor hides its extra frame.
    {"MP_Pompata-base", 2, 1, false, VoceMenu::Esc::Menu, "Esci"},
};

const VoceMenu *Voce(const QString &nome)
{
    for (const VoceMenu &v : kVociInPiu)
        if (nome == QLatin1String(v.nome))
            return &v;
    for (const VoceMenu &v : kVociMenu)
        if (nome == QLatin1String(v.nome))
            return &v;
    return nome.contains(u'-') ? Voce(nome.section(u'-', 0, 0)) : nullptr;
}

// A refusal as the map-set reading screen gives it, naming the map set and
// the scratch file that could not be written, in the screen's language.
QString RifiutoLungo(Applicazione &a)
{
    const QString mappa = QStringLiteral("LPG/Mercedes-Benz/Classe E 200 Kompressor Elegance Station Wagon/"
                                         "Taratura di gennaio.LVT");
    const QString scratch = QStringLiteral("/home/officina/.local/share/vorntellan/vorntellan/MAPPATURE/"
                                           "LPG/Mercedes-Benz/Classe E 200 Kompressor Elegance Station Wagon/"
                                           ".Taratura di gennaio.LVT.vorntellan-nuovo-3fK9aQ2z: Permission denied");
    return a.LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.2") + u' '
           + a.LeggoTestoLingua("ReadMappe", "NON_SCRIVIBILE")
                 .replace(QLatin1String("XXX"), u'"' + mappa + u'"')
                 .replace(QLatin1String("YYY"), scratch);
}

// Where each shown control of the screen lies, but for the status label and
// its band's own parts.
QHash<QWidget *, QRect> Posti(QWidget *schermata, QWidget *segnalazione)
{
    QHash<QWidget *, QRect> r;
    QWidget *banda = segnalazione->parentWidget()->parentWidget(); // the band's viewport, then the band
    for (QWidget *w : schermata->findChildren<QWidget *>())
        if (w->isVisibleTo(schermata) && w != segnalazione && !banda->isAncestorOf(w))
            r.insert(w, QRect(w->mapTo(schermata, QPoint(0, 0)), w->size()));
    return r;
}

QStringList Spostati(const QHash<QWidget *, QRect> &prima, const QHash<QWidget *, QRect> &dopo)
{
    QStringList r;
    for (auto i = dopo.cbegin(); i != dopo.cend(); ++i)
        if (prima.value(i.key()) != i.value())
            r << QStringLiteral("%1 moved from %2,%3 %4x%5")
                     .arg(testi_tagliati::Nome(i.key()))
                     .arg(prima.value(i.key()).x()).arg(prima.value(i.key()).y())
                     .arg(prima.value(i.key()).width()).arg(prima.value(i.key()).height());
    if (prima.size() != dopo.size())
        r << QStringLiteral("%1 controls showed, now %2").arg(prima.size()).arg(dopo.size());
    return r;
}

// The longest text of a section of the language file.
QString PiuLungo(Applicazione &a, const char *sezione)
{
    QFile f(a.percorso(a.NomeLingua + QStringLiteral(".LNG")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString cerco = u'[' + QLatin1String(sezione) + u']';
    bool dentro = false;
    QString r;
    for (const QString &riga : Ansi::decode(f.readAll()).split(u'\n')) {
        const QString l = riga.trimmed();
        if (l.startsWith(u'['))
            dentro = l.compare(cerco, Qt::CaseInsensitive) == 0;
        else if (dentro && l.section(u'=', 1).size() > r.size())
            r = a.LeggoTestoLingua(QLatin1String(sezione), l.section(u'=', 0, 0));
    }
    return r;
}

// The names as long as the program takes them: a software's 30 characters,
// a brand's and a model's 50, a map set's 20, of the widest letters.
QString Lungo(int quanti, int n)
{
    const QString numero = QString::number(n);
    return QString(quanti - numero.size(), u'W') + numero;
}

// The brand and model whose folder holds the most map sets.
QString MarcaPiena() { return Lungo(50, 0); }
QString ModelloPieno() { return Lungo(50, 0); }

// Archives fuller than any list shows: 40 software with the longest name
// and version and a note of some lines, each a software the ECU takes; 30
// brands of LPG with the longest names, the first with 30 models, the first
// of them with 30 map sets, each with a note.
void RiempioArchivi(Applicazione &a)
{
    const QByteArray software = FileS19(Casuali(0x3700, 7));
    Archivio db;
    QVERIFY(AproArchivioSoftware(a.percorso(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE.MDB"), db));
    Tabella t = db.tabella(SchemaSoftware());
    for (int i = 0; i < 40; ++i) {
        const QString nome = Lungo(30, i);
        ScrivoFile(a.percorso(QStringLiteral("SOFTWARE/FILES19/") + nome + QStringLiteral(".S19")), software);
        QVERIFY(t.Nuovo() && t.Imposta("NomeSW", nome) && t.Imposta("Versione", Lungo(20, i))
                && t.Imposta("NOTE", QStringLiteral("Injection kit for four and six cylinders, sequential, "
                                                    "with the pressure sensor and the second lambda probe %1")
                                         .arg(i))
                && t.Aggiorna());
    }
    db.chiudi();

    ImmagineEsadecimale mappa(BlocchiEsadecimali::BaseMappa, BlocchiEsadecimali::BlocchiMappa);
    const QByteArray dati = Casuali(BlocchiEsadecimali::BlocchiMappa * 64, 11);
    for (int n = 1; n <= BlocchiEsadecimali::BlocchiMappa; ++n)
        mappa.impostoBlocco(n, dati.mid((n - 1) * 64, 64));
    QList<RecordMappa> record;
    const QString lpg = a.percorso(QStringLiteral("MAPPATURE/LPG/"));
    for (int m = 0; m < 30; ++m)
        QVERIFY(QDir().mkpath(lpg + Lungo(50, m) + u'/' + Lungo(50, 0)));
    for (int m = 1; m < 30; ++m)
        QVERIFY(QDir().mkpath(lpg + MarcaPiena() + u'/' + Lungo(50, m)));
    for (int f = 0; f < 30; ++f) {
        const QString file = Lungo(20, f);
        ScrivoFile(lpg + MarcaPiena() + u'/' + ModelloPieno() + u'/' + file + QStringLiteral(".LVT"), mappa.testo());
        record << RecordMappa{"LPG", MarcaPiena(), ModelloPieno(), file,
                              QStringLiteral("Calibrated on the rolling road, summer fuel, %1").arg(f)};
    }
    ScrivoRecord(a.percorso(QStringLiteral("MAPPATURE")), QStringLiteral("ARCHMAPPE.MDB"), record);
}

// The node of a tree at that path ("MAPPATURE/LPG/..."), or null.
QTreeWidgetItem *Nodo(QTreeWidget *albero, const QString &percorso)
{
    for (QTreeWidgetItemIterator it(albero); *it; ++it)
        if (PercorsoNodo(*it).join(u'/') == percorso)
            return *it;
    return nullptr;
}

// Every tree of the screen opened whole and on its fullest entry (the map
// folder with the most map sets, or the last software), every list on its
// last entry: what the screen shows beside them follows.
void ListePiene(QWidget *s)
{
    const QString cartella = QStringLiteral("MAPPATURE/LPG/") + MarcaPiena() + u'/' + ModelloPieno();
    for (QTreeWidget *albero : s->findChildren<QTreeWidget *>()) {
        albero->expandAll();
        QTreeWidgetItem *n = Nodo(albero, cartella);
        if (!n && albero->topLevelItemCount() > 0)
            n = albero->topLevelItem(albero->topLevelItemCount() - 1);
        if (n) {
            albero->setCurrentItem(n);
            albero->scrollToItem(n);
        }
    }
    for (QListWidget *l : s->findChildren<QListWidget *>())
        if (l->count() > 0)
            l->setCurrentRow(l->count() - 1);
}

// What hides the first line of the status text, or that its band holds a
// part of a line.
QStringList PrimaRigaNascosta(SchermataProgrammazione *p, const QString &dove)
{
    QLabel *l = p->Segnalazione1();
    auto *banda = qobject_cast<QScrollArea *>(l->parentWidget()->parentWidget());
    const int riga = l->fontMetrics().lineSpacing();
    QStringList r;
    if (banda->viewport()->height() % riga != 0)
        r << QStringLiteral("%1: the status band shows %2 px, not whole lines of %3 px")
                 .arg(dove).arg(banda->viewport()->height()).arg(riga);
    const QRect area = testi_tagliati::AreaEtichetta(l);
    const QSize serve =
        l->fontMetrics().boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, l->text()).size();
    const QRect testo = testi_tagliati::Allineato(area, serve, l->alignment());
    const QRect prima(testo.topLeft(), QSize(testo.width(), l->fontMetrics().height()));
    if (testi_tagliati::Visibile(l, prima, banda) != prima)
        r << QStringLiteral("%1: the first line of the status is out of view (the band scrolled by %2)")
                 .arg(dove).arg(banda->verticalScrollBar()->value());
    return r;
}

} // namespace

void TstImpaginazione::ogniSchermata_data() { RigheLingueEDimensioni(); }

void TstImpaginazione::ogniSchermata()
{
    QFETCH(QString, lingua);
    QFETCH(QSize, dimensione);
    // The boxes are answered below, each once it has been looked at.
    BancoTastiera t(-1);
    QVERIFY(t.inLingua(lingua, dimensione));
    QVERIFY(t.pronta());
    QVERIFY(t.menuConITasti());
    // The folders the start-up makes (the recordings catalogue's among them).
    for (const char *cartella : {"DATI", "MAPPATURE/LPG", "MAPPATURE/CNG", "SOFTWARE/FILES19"})
        QVERIFY(QDir().mkpath(t.app().percorso(QLatin1String(cartella))));
    SimulatedEcu &ecu = t.ecu();
    ecu.setEngineSpeed(2480);
    ecu.setZone(2);
    ecu.setCalibrationScript(SottoComandoTaratura::GiriSingolo, {{234, 1}});
    ecu.setCalibrationScript(SottoComandoTaratura::TpsSingolo, {{219, 1}});
    ecu.setCalibrationScript(SottoComandoTaratura::LambdaSingolo, {{205, 1}});
    ecu.setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{0, 1}});
    const QString formato = QStringLiteral("%1x%2").arg(dimensione.width()).arg(dimensione.height());

    // Each fault once, with the screen that shows it.
    QStringList guasti;
    const auto annoto = [&](const QString &dove, const QStringList &trovati) {
        for (const QString &g : trovati)
            if (!guasti.contains(dove + QStringLiteral(": ") + g))
                guasti << dove + QStringLiteral(": ") + g;
    };
    // Looks at a screen (or box) as it shows now, and takes its picture.
    const auto guardo = [&](QWidget *w, const QString &nome, const QList<Sovrapposizione> &eccezioni = {}) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList g = TestiTagliati(w) + FuoriOSovrapposti(w, eccezioni);
        if (!w->isWindow())
            g += FuoriArea(w, t.finestra->area());
        annoto(nome, g);
        QWidget *immagine = w->isWindow() ? w : static_cast<QWidget *>(t.finestra);
        return SalvoIstantanea(immagine, QStringLiteral("impaginazione-%1-%2-%3").arg(lingua, formato, nome));
    };

    // Every message box of the program is looked at as it comes, and answered
    // with its first button; the table's own get their picture.
    QString boxInTabella;
    bool boxVisto = false;
    RisponditoreBox risposte(0, [&](MsgBox1 *box) {
        if (boxInTabella.isEmpty()) {
            annoto(QStringLiteral("MsgBox1 \"%1\"").arg(box->Segnalazione()->text()),
                   TestiTagliati(box) + FuoriOSovrapposti(box));
            return;
        }
        boxVisto = guardo(box, boxInTabella);
    });
    // The system's boxes likewise, answered No (or by their only button).
    QTimer sistema;
    QString sistemaInTabella;
    bool sistemaVisto = false;
    connect(&sistema, &QTimer::timeout, &sistema, [&] {
        auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!m || !m->isVisible())
            return;
        sistemaVisto = guardo(m, sistemaInTabella.isEmpty() ? QStringLiteral("QMessageBox") : sistemaInTabella);
        QAbstractButton *b = m->button(QMessageBox::No);
        (b ? b : m->buttons().value(0))->click();
    });
    sistema.start(5);

    const auto menuPronto = [&] {
        return t.attendoChe([&] {
            return t.app().ecu.DatiCentralina[0].Valori[1] == 0 && !QApplication::activeModalWidget()
                   && t.menuUsabile() && BancoTastiera::tastiA(t.menu());
        }, 8000);
    };

    bool piene = false;
    for (const Schermo &voce : kSchermi) {
        const QString nome = QLatin1String(voce.nome);
        QVERIFY2(menuPronto(), qPrintable(nome + ": the menu is not back"));
        switch (voce.via) {
        case Via::Gruppo: {
            t.app().link.ModoEsperto = voce.indice != 2; // the tuning group with its two entries, then nine
            QVERIFY(BancoTastiera::tasto(Qt::Key_F1 + voce.indice));
            QVERIFY(guardo(t.menu(), nome));
            QVERIFY(guardo(t.finestra, nome + QStringLiteral("-window")));
            if (voce.indice == 2) {
                t.app().link.ModoEsperto = true;
                ScrivoMenuPrincipale(t.app());
                QVERIFY(BancoTastiera::tasto(Qt::Key_F3));
                QVERIFY(guardo(t.menu(), nome + QStringLiteral("-expert")));
            }
            QVERIFY(BancoTastiera::tasto(Qt::Key_Escape)); // the entries go
            break;
        }
        case Via::Piena:
            if (!piene) {
                RiempioArchivi(t.app());
                QVERIFY2(!QTest::currentTestFailed(), voce.nome);
                piene = true;
            }
            [[fallthrough]];
        case Via::Voce: {
            const VoceMenu *v = Voce(nome);
            QVERIFY2(v, voce.nome);
            QVERIFY2(t.voceDaTastiera(*v), voce.nome);
            const QString registrato = nome.section(u'-', 0, 0);
            Schermata *s = t.attendoPronta(registrato);
            QVERIFY2(s, voce.nome);
            if (voce.via == Via::Piena)
                ListePiene(s);
            // The live screens once they show the live values.
            for (const char *vivo : {"ZonaLavoro", "DatiMot(0)"})
                if (QLabel *l = s->findChild<QLabel *>(QLatin1String(vivo)))
                    QVERIFY2(t.attendoChe([&] { return !l->text().isEmpty(); }), vivo);
            QVERIFY(guardo(s, nome, voce.eccezioni));
            if (auto *n = qobject_cast<MP_Normale *>(s)) {
                // The other control type: the map, or the fixed pair of thresholds.
                BancoEditori::scelgo(n->lista(QStringLiteral("TipoNOR")), 1 - n->scelta(QStringLiteral("TipoNOR")));
                QVERIFY(guardo(s, nome + QStringLiteral("-tipo%1").arg(n->scelta(QStringLiteral("TipoNOR"))),
                               voce.eccezioni));
            }
            if (auto *g = qobject_cast<Grafici *>(s)) {
                // One chart, then two, three and four: each value box clicked
                // puts its value on a chart.
                for (int n = 1; n <= 4; ++n) {
                    QTest::mouseClick(g->DatiMot(n - 1), Qt::LeftButton);
                    QVERIFY(t.attendoChe([&] {
                        int visibili = 0;
                        for (const GraficoCanale *c : g->findChildren<GraficoCanale *>())
                            visibili += c->isVisible();
                        return visibili == n;
                    }));
                    QVERIFY(guardo(s, nome + QStringLiteral("-%1charts").arg(n), voce.eccezioni));
                }
            }
            // The map disk screens give a long message the lines it needs (the
            // map deletion screen shows short ones only: its list of what
            // stayed goes into a message box).
            if (auto *d = qobject_cast<SchermataDiscoMappe *>(s)) {
                d->Segnalazione()->setText(RifiutoLungo(t.app()));
                QVERIFY(guardo(s, nome + QStringLiteral("-refusal"), voce.eccezioni));
                d->Segnalazione()->clear();
            }
            if (auto *p = qobject_cast<SchermataProgrammazione *>(s)) {
                // A long refusal in the status line shows whole; a text of
                // any height moves nothing else: the label keeps it whole
                // in its band, which scrolls.
                const QHash<QWidget *, QRect> prima = Posti(s, p->Segnalazione1());
                p->Segnalazione1()->setText(RifiutoLungo(t.app()));
                QVERIFY(guardo(s, nome + QStringLiteral("-refusal"), voce.eccezioni));
                QStringList righe;
                for (int i = 0; i < 40; ++i)
                    righe << RifiutoLungo(t.app());
                // The band read to its end before: a new long text shows
                // from its first line all the same.
                auto *banda = qobject_cast<QScrollArea *>(p->Segnalazione1()->parentWidget()->parentWidget());
                banda->verticalScrollBar()->setValue(banda->verticalScrollBar()->maximum());
                p->Segnalazione1()->setText(righe.join(u'\n'));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                annoto(nome + QStringLiteral("-40 refusals"), Spostati(prima, Posti(s, p->Segnalazione1())));
                annoto(nome + QStringLiteral("-40 refusals"), PrimaRigaNascosta(p, nome));
                banda->verticalScrollBar()->setValue(banda->verticalScrollBar()->maximum());
                p->Segnalazione1()->setText(RifiutoLungo(t.app()) + u'\n' + righe.join(u'\n'));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                annoto(nome + QStringLiteral("-41 refusals"), PrimaRigaNascosta(p, nome));
                QVERIFY(SalvoIstantanea(t.finestra, QStringLiteral("impaginazione-%1-%2-%3-40refusals")
                                                        .arg(lingua, formato, nome)));
                QLabel *l = p->Segnalazione1();
                QVERIFY2(l->height() >= l->heightForWidth(l->width()), voce.nome);
                p->Segnalazione1()->clear();
            }
            if (v->esc == VoceMenu::Esc::Menu)
                QVERIFY(t.attendoChe([&] { return BancoTastiera::tastiA(t.app().schermate.trova(registrato)); })
                        && BancoTastiera::tasto(Qt::Key_Escape));
            else
                qobject_cast<SchermataLive *>(s)->Tasto(QStringLiteral("Esci"))->trigger();
            QVERIFY2(t.attendoChe([&] { return !t.app().schermate.caricata(registrato); }, 8000), voce.nome);
            break;
        }
        case Via::Trasferimento: {
            // The transfer holds at its third block: the ECU keeps that
            // block's answer back, and the request's time-out is held too
            // while the screen is looked at, so that nothing races the
            // picture; then both go on and the transfer ends.
            const QString registrato = nome.section(u'-', 0, 0);
            QVERIFY2(t.voceDaTastiera(*Voce(nome)), voce.nome);
            auto *p = qobject_cast<SchermataProgrammazione *>(t.attendoPronta(registrato));
            QVERIFY2(p, voce.nome);
            const QString cartella = QStringLiteral("MAPPATURE/LPG/") + MarcaPiena() + u'/' + ModelloPieno();
            QByteArray lettera("W");
            if (auto *sw = qobject_cast<ProgSW *>(p)) {
                t.app().ecu.IdentificazioneCentralina.Campo3 = "HW REV C 2024 ";
                sw->LSoftware()->setCurrentItem(sw->LSoftware()->topLevelItem(0));
            } else if (auto *pm = qobject_cast<ProgMappe *>(p)) {
                pm->LMappe()->setCurrentItem(Nodo(pm->LMappe(), cartella));
                pm->Mappe()->setCurrentRow(0);
            } else if (auto *rm = qobject_cast<ReadMappe *>(p)) {
                lettera = "R";
                rm->LMappe()->setCurrentItem(Nodo(rm->LMappe(), QStringLiteral("MAPPATURE/LPG")));
                QTest::keyClicks(rm->NomeMarca(), QStringLiteral("Brand %1").arg(formato));
                QTest::keyClicks(rm->NomeModello(), QStringLiteral("Model ") + lingua);
                QTest::keyClicks(rm->NomeZepMod(), QStringLiteral("Read"));
            }
            QVERIFY2(t.attendoChe([&] { return BancoTastiera::tastiA(p); }), voce.nome);
            ecu.holdAnswers(lettera, 2);
            QVERIFY(BancoTastiera::tasto(Qt::Key_F2));
            QVERIFY2(t.attendoChe([&] { return ecu.heldAnswers() > 0 && p->BarraPercentuale()->isVisible(); }),
                     voce.nome);
            t.app().TimeOutReq.stop();
            QVERIFY(guardo(p, nome, voce.eccezioni));
            annoto(nome, PrimaRigaNascosta(p, nome));
            t.app().TimeOutReq.start();
            ecu.releaseAnswers();
            QVERIFY2(t.attendoChe([&] {
                return p->isEnabled() && t.app().link.RichiestaInCorso == -1 && !t.app().TimeOutReq.isActive();
            }, 60000), voce.nome);
            QVERIFY2(!p->BarraPercentuale()->isVisible(), voce.nome);
            QVERIFY(t.attendoChe([&] { return BancoTastiera::tastiA(p); }) && BancoTastiera::tasto(Qt::Key_Escape));
            QVERIFY2(t.attendoChe([&] { return !t.app().schermate.caricata(registrato); }, 8000), voce.nome);
            break;
        }
        case Via::Passo: {
            t.passoGuidato(qint16(voce.indice));
            const QString registrato = nome.section(u'-', 0, 0);
            Schermata *s = t.attendoPronta(registrato);
            QVERIFY2(s, voce.nome);
            QVERIFY(guardo(s, nome, voce.eccezioni));
            Taratura::TerminoTaratura(t.app());
            QVERIFY2(t.attendoChe([&] { return !t.app().schermate.caricata(registrato); }, 8000), voce.nome);
            break;
        }
        case Via::Scheda: {
            QVERIFY(t.voceDaTastiera(*Voce(QStringLiteral("Strumenti"))));
            auto *live = qobject_cast<SchermataLive *>(t.attendoPronta(QStringLiteral("Strumenti")));
            QVERIFY(live);
            live->Tasto(QStringLiteral("START_MEM"))->trigger();
            Schermata *s = t.attendoPronta(nome);
            QVERIFY(s);
            QVERIFY(guardo(s, nome, voce.eccezioni));
            // The sheet's refusal of a link in its path (the sentence, then
            // the link's reason) shows whole in its band, in whole lines.
            auto *l = s->findChild<QLabel *>(QStringLiteral("Segnalazione"));
            auto *banda = s->findChild<QScrollArea *>(QStringLiteral("AreaSegnalazione"));
            QVERIFY(l && banda);
            const Cammino::Esito collegamento{Cammino::Rifiuto::Collegamento, 0,
                                              t.app().percorso(QStringLiteral("DATI/Fiat/Punto")),
                                              Cammino::Atto::Cartella};
            l->setText(t.app().LeggoTestoLingua("Memorf", "SEGNALAZIONE.11") + u'\n' + collegamento.testo());
            QVERIFY(guardo(s, nome + QStringLiteral("-refusal"), voce.eccezioni));
            const int riga = l->fontMetrics().lineSpacing();
            if (banda->viewport()->height() % riga != 0 || banda->verticalScrollBar()->maximum() > 0
                || l->height() < l->heightForWidth(l->width()))
                annoto(nome + QStringLiteral("-refusal"),
                       {QStringLiteral("the refusal takes %1 px, its band shows %2 px (lines of %3 px)")
                            .arg(l->heightForWidth(l->width())).arg(banda->viewport()->height()).arg(riga)});
            QVERIFY(BancoTastiera::tasto(Qt::Key_Escape));
            QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata(nome) && live->isEnabled(); }));
            QVERIFY(t.attendoChe([&] { return BancoTastiera::tastiA(live); }) && BancoTastiera::tasto(Qt::Key_Escape));
            QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata(QStringLiteral("Strumenti")); }, 8000));
            break;
        }
        case Via::Messaggio: {
            // Each set of buttons with the longest message of the language file.
            boxInTabella = nome;
            boxVisto = false;
            MostroMessaggio(t.app(), PiuLungo(t.app(), "SEGNALAZIONI"), voce.indice,
                            t.app().LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
            boxInTabella.clear();
            QVERIFY2(boxVisto, voce.nome);
            break;
        }
        case Via::Uscita: {
            sistemaInTabella = nome;
            sistemaVisto = false;
            // Esc closes a group's entries first, then asks.
            for (int i = 0; i < 2 && !sistemaVisto; ++i) {
                QVERIFY(menuPronto() && BancoTastiera::tasto(Qt::Key_Escape));
                t.attendoChe([&] { return sistemaVisto && !QApplication::activeModalWidget(); }, 1000);
            }
            QVERIFY2(sistemaVisto, voce.nome);
            QVERIFY(t.app().schermate.caricata(QStringLiteral("MainLambda")));
            // The offscreen platform activates no window once a box of the
            // system has gone: the window manager's part, played here.
            t.finestra->activateWindow();
            sistemaInTabella.clear();
            break;
        }
        case Via::Porta: {
            // A port that cannot be opened.
            sistemaInTabella = nome;
            sistemaVisto = false;
            PrivateProfile::writeString(t.app().fileImpostazioni(), "PORTE", "COM9", "/nonexistent/ttyVT9");
            t.app().ImpostazioniSeriale.NumeroPorta = 9;
            AproPortaSeriale(t.app());
            QVERIFY2(sistemaVisto, voce.nome);
            sistemaInTabella.clear();
            break;
        }
        }
    }
    for (const QString &g : std::as_const(guasti))
        qWarning().noquote() << g;
    QVERIFY2(guasti.isEmpty(), qPrintable(QStringLiteral("%1 faults (above)").arg(guasti.size())));
}

QTEST_MAIN(TstImpaginazione)
#include "tst_impaginazione.moc"
