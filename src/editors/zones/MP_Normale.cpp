#include "editors/zones/MP_Normale.h"
#include "core/Applicazione.h"
#include "editors/zones/MappaLambda.h"
#include "link/CodiciRichiesta.h"
#include "link/Controlli.h"
#include "core/ParametriCentralina.h"
#include "platform/Colori.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

namespace {

EditorBase::Dichiarazione dichiarazioneNormale()
{
    EditorBase::Dichiarazione d;
    d.codiceCarico = Codice::CaricoNormale;
    d.anteprimaTasti = true;
    d.applica = {true, false};
    d.esciSi = {true, true};
    d.esciNo = {true, false};
    d.testoControlloFallito = "SEGNALAZIONE_59";
    return d;
}

// Row tops of the entry frame (twips).
constexpr int rigaTop(int riga) { return 360 + riga * 390; }
// Design widths (twips) of the entry frame and of its captions' column.
constexpr int larghezzaRiquadro = 11700;
constexpr int larghezzaDidascalie = 2310;
// Pixels between the longest caption and the colons.
constexpr int spazioDopoDidascalia = 6;

bool mappaMostrata(const EditorBase &e)
{
    return e.scelta(QStringLiteral("TipoNOR")) == 0;
}

// The edited control type (0 map, 1 fixed thresholds).
double tipoModificato(const EditorBase &e)
{
    return e.app().parametri.ValoriParametri.TipoControlloNormale.Modificato;
}

// Whether the batch being built carries the map and its axes (MP_Normale::
// CodaScrittura decides it per batch).
bool mappaScritta(const EditorBase &e)
{
    const auto *n = qobject_cast<const MP_Normale *>(&e);
    return n && n->MappaInCoda();
}

bool diMappa(const char *membro)
{
    return std::strncmp(membro, "MappaLambda", 11) == 0 || std::strncmp(membro, "Asse", 4) == 0;
}

bool soglieMostrate(const EditorBase &e)
{
    return e.scelta(QStringLiteral("TipoNOR")) == 1;
}

} // namespace

RigheEditore RigheNormale()
{
    const auto tipoSoglie = [](const EditorBase &e) { return tipoModificato(e) == 1; };
    const auto tipoMappa = [](const EditorBase &e) { return tipoModificato(e) == 0; };
    const char *dato = "DatoNormale";
    RigheEditore r;
    // In write order. The fixed thresholds count only while shown (checked)
    // and while the control type applied is theirs (changed).
    r << RigaEditore::campo("LambdaRiccoNormale", dato, 6, 7).codec(Codec::lambda())
             .massimoDi("LambdaMagroNormale").confrontataSe(tipoSoglie).controllataSe(soglieMostrate)
      << RigaEditore::campo("PassiRaddoppioFrequenza", dato, 0)
      << RigaEditore::campo("PassiControlloNormale", dato, 3)
      << RigaEditore::campo("PosizioneMotorino", dato, 4)
      << RigaEditore::campo("LambdaMagroNormale", dato, 5, 6).codec(Codec::lambda())
             .minimoDi("LambdaRiccoNormale").confrontataSe(tipoSoglie).controllataSe(soglieMostrate)
      << RigaEditore::campo("PrimaFrequenzaControllo", dato, 1).codec(Codec::periodo()).comeMostrato()
      << RigaEditore::campo("SecondaFrequenzaControllo", dato, 2).codec(Codec::periodo()).comeMostrato()
      // Any byte but 0 is the fixed pair; item 1 chosen writes 0xFF.
      << RigaEditore::lista("TipoControlloNormale", "TipoNOR", "TIPONOR", 2, 5).unita(5)
             .codec(Codec::lista({{0x00, 0}, {0xFF, 1}}, 1, 0xFF));
    // The map and its axes, written with map control (and by ESCI No after
    // a changed map was applied).
    for (int i = 0; i < 4; ++i)
        r << RigaEditore::senzaControllo("AsseTpsMappaLambda", i).codec(Codec::tps()).scrittaSe(mappaScritta);
    for (int j = 0; j < 7; ++j)
        r << RigaEditore::senzaControllo("AsseGiriMappaLambda", j).scrittaSe(mappaScritta);
    for (int n = 0; n < 40; ++n)
        for (const char *membro : {"MappaLambdaMagro", "MappaLambdaRicco"})
            r << RigaEditore::senzaControllo(membro, n).codec(Codec::lambda()).scrittaSe(mappaScritta)
                     .confrontataSe(tipoMappa);
    return r;
}

MP_Normale::MP_Normale(Applicazione &app) : EditorBase(app, QStringLiteral("MP_Normale"), dichiarazioneNormale())
{
    QGroupBox *box = creoRiquadro(QStringLiteral("BoxNormale"), QRect(0, 1440, larghezzaRiquadro, 3990));
    ColonneRiga col;
    col.larghezzaEtichetta = larghezzaDidascalie;
    col.duePunti = 2445;
    col.campo = 2580;
    col.larghezzaCampo = 1005;
    col.misura = 3645;
    dichiaroRighe(RigheNormale(), box, rigaTop, col, 1860);

    m_mappa = new MappaLambda(app, [this](const QString &t) { Segnalo(t); }, box);
    m_mappa->move(Twips::px(4560), Twips::px(300));
    // A hidden map is neither checked nor taken: its values stay the ones
    // last applied (or read), whatever its cells were given while shown.
    dichiaroGriglia(m_mappa, {[this] { return !mappaMostrata(*this) || m_mappa->Controllo(); },
                              [this](const auto &digitato) {
                                  if (mappaMostrata(*this))
                                      m_mappa->Leggo(digitato);
                              },
                              [this] { m_mappa->Mostro(); }});

    // Design state: the map and the threshold rows hidden (the list shows
    // one or the other once it has a choice), the unit of the list's row and
    // the colons of the threshold rows hidden for good.
    m_mappa->hide();
    m_mappa->setEnabled(false);
    for (int i : {6, 7})
        nascondoRiga(i);
    findChild<QLabel *>(Controlli::nome(QStringLiteral("Misura"), 5))->hide();
    for (int i : {5, 6})
        campo(QStringLiteral("DatoNormale"), i)->setEnabled(false);

    creoZonaLavoro(QRect(0, 5520, 7095, 855));
    centro(box);
    allineoA(findChild<QGroupBox *>(QStringLiteral("BoxZonaLavoro")), box);

    azzero("TipoSondaLambda");
    impostoLotto(TabellaNormale());
}

void MP_Normale::TestiPropri()
{
    m_mappa->TestiIntestazione(app().LeggoTestoLingua(nome(), QStringLiteral("MAPPALAMBDA.0")),
                               app().LeggoTestoLingua(nome(), QStringLiteral("MAPPALAMBDA.1")));
    AdattoColonne();
}

void MP_Normale::AdattoColonne()
{
    auto *box = findChild<QGroupBox *>(QStringLiteral("BoxNormale"));
    QList<QLabel *> didascalie;
    int serve = Twips::px(larghezzaDidascalie);
    for (QLabel *l : box->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->objectName().startsWith(QLatin1String("LabParametro("))) {
            didascalie << l;
            serve = qMax(serve, l->fontMetrics().horizontalAdvance(l->text()) + spazioDopoDidascalia);
        }
    if (didascalie.isEmpty() || didascalie.first()->width() == serve)
        return;
    const int destra = didascalie.first()->geometry().right();
    const int spostamento = serve - didascalie.first()->width();
    const int margine = box->width() - m_mappa->geometry().right();
    for (QWidget *w : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (didascalie.contains(w))
            w->resize(serve, w->height());
        else if (w->x() > destra)
            w->move(w->x() + spostamento, w->y());
    }
    box->resize(qMax(Twips::px(larghezzaRiquadro), m_mappa->geometry().right() + margine), box->height());
    Form_Resize();
}

QByteArray MP_Normale::CodaScrittura(bool valoriLetti, bool ram, bool eeprom) const
{
    // The edited values carry the map whenever they carry map control: the
    // type applied (APPLICA and RIPRISTINA write the type the list shows, the
    // exit write the one last applied, whatever the list shows by then), so
    // that the EEPROM never gets map control without the map in force. The
    // values read carry it while the list shows it, and once a changed map
    // reached the ECU's RAM this visit, so that the map read goes back with
    // them.
    m_mappaInCoda = valoriLetti ? mappaMostrata(*this) || m_mappaInRam : tipoModificato(*this) == 0;
    const QByteArray coda = EditorBase::CodaScrittura(valoriLetti, ram, eeprom);
    m_mappaInCoda = false;
    return coda;
}

void MP_Normale::FrameAccettato(const BytesScritti &bytes)
{
    // A cell or breakpoint the ECU took into RAM other than it was read.
    for (const RigaScrittura &r : righe()) {
        if (!diMappa(r.membro))
            continue;
        const auto b = bytes.ram.constFind(ChiaveElemento(r.membro, r.indice));
        if (b != bytes.ram.cend() && *b != bytesLetti(r.membro, r.indice))
            m_mappaInRam = true;
    }
}

void MP_Normale::TipoNOR_Click()
{
    const int s = scelta(QStringLiteral("TipoNOR"));
    if (s < 0)
        return;
    const bool soglie = s == 1;
    for (int i : {6, 7}) {
        findChild<QLabel *>(Controlli::nome(QStringLiteral("LabParametro"), i))->setVisible(soglie);
        findChild<QLabel *>(Controlli::nome(QStringLiteral("Misura"), i))->setVisible(soglie);
    }
    for (int i : {5, 6}) {
        QLineEdit *e = campo(QStringLiteral("DatoNormale"), i);
        e->setVisible(soglie);
        e->setEnabled(soglie);
    }
    m_mappa->setVisible(!soglie);
    m_mappa->setEnabled(!soglie);
    RegolaScelta(QStringLiteral("TipoNOR"));
}
