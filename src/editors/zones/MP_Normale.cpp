#include "editors/zones/MP_Normale.h"
#include "core/Applicazione.h"
#include "editors/zones/MappaLambda.h"
#include "link/CodiciRichiesta.h"
#include "link/Controlli.h"
#include "link/ParametriCentralina.h"
#include "platform/Colori.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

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

} // namespace

MP_Normale::MP_Normale(Applicazione &app) : EditorBase(app, QStringLiteral("MP_Normale"), dichiarazioneNormale())
{
    QGroupBox *box = creoRiquadro(QStringLiteral("BoxNormale"), QRect(0, 1440, 11700, 3990));
    ColonneRiga col;
    col.larghezzaEtichetta = 2310;
    col.duePunti = 2445;
    col.campo = 2580;
    col.larghezzaCampo = 1005;
    col.misura = 3645;

    const QString dato = QStringLiteral("DatoNormale");
    const char *membri[] = {"PassiRaddoppioFrequenza", "PrimaFrequenzaControllo", "SecondaFrequenzaControllo",
                            "PassiControlloNormale", "PosizioneMotorino"};
    for (int i = 0; i < 5; ++i)
        dichiaroCampo(rigaCampo(box, rigaTop(i), i, dato, i, i, col), membri[i]);
    QComboBox *tipo = rigaLista(box, rigaTop(5), 5, QStringLiteral("TipoNOR"), 5, 1860, col);
    dichiaroLista(tipo, QStringLiteral("TIPONOR"), 2, "TipoControlloNormale");
    const auto soglieMostrate = [this] { return scelta(QStringLiteral("TipoNOR")) == 1; };
    dichiaroCampo(rigaCampo(box, rigaTop(6), 6, dato, 5, 6, col), "LambdaMagroNormale")
        .minimoDi(El("LambdaRiccoNormale"), 6)
        .controllatoSe(soglieMostrate);
    dichiaroCampo(rigaCampo(box, rigaTop(7), 7, dato, 6, 7, col), "LambdaRiccoNormale")
        .massimoDi(El("LambdaMagroNormale"), 5)
        .controllatoSe(soglieMostrate);

    m_mappa = new MappaLambda(app, [this](const QString &t) { Segnalo(t); }, box);
    m_mappa->move(Twips::px(4560), Twips::px(300));
    dichiaroGriglia(m_mappa);

    // Design state: the map and the threshold rows hidden (the list shows
    // one or the other once it has a choice), the unit of the list's row and
    // the colons of the threshold rows hidden for good.
    m_mappa->hide();
    m_mappa->setEnabled(false);
    for (int i : {6, 7}) {
        findChild<QLabel *>(Controlli::nome(QStringLiteral("LabParametro"), i))->hide();
        findChild<QLabel *>(Controlli::nome(QStringLiteral("DuePunti"), i))->hide();
        findChild<QLabel *>(Controlli::nome(QStringLiteral("Misura"), i))->hide();
    }
    findChild<QLabel *>(Controlli::nome(QStringLiteral("Misura"), 5))->hide();
    for (int i : {5, 6}) {
        campo(dato, i)->hide();
        campo(dato, i)->setEnabled(false);
    }

    creoZonaLavoro(QRect(0, 5520, 7095, 855));
    centro(box);
    allineoA(findChild<QGroupBox *>(QStringLiteral("BoxZonaLavoro")), box);

    // The write order, with the encodings.
    const auto mappa = [this] { return mappaMostrata(); };
    const auto tipoMappa = [this] { return tipoModificato() == 0; };
    const auto tipoSoglie = [this] { return tipoModificato() == 1; };
    scrivo("LambdaRiccoNormale").lambda().confrontataSe(tipoSoglie);
    scrivo("PassiRaddoppioFrequenza");
    scrivo("PassiControlloNormale");
    scrivo("PosizioneMotorino");
    scrivo("LambdaMagroNormale").lambda().confrontataSe(tipoSoglie);
    scrivo("PrimaFrequenzaControllo").periodo().interi();
    scrivo("SecondaFrequenzaControllo").periodo().interi();
    scrivo("TipoControlloNormale").per(255);
    scrivoElementi("AsseTpsMappaLambda", 0, 4, [&](RigaScrittura &r) { r.tps().scrittaSe(mappa); });
    scrivoElementi("AsseGiriMappaLambda", 0, 7, [&](RigaScrittura &r) { r.scrittaSe(mappa); });
    for (int n = 0; n < 40; ++n) {
        scrivo("MappaLambdaMagro", n).lambda().scrittaSe(mappa).confrontataSe(tipoMappa);
        scrivo("MappaLambdaRicco", n).lambda().scrittaSe(mappa).confrontataSe(tipoMappa);
    }
    azzero("TipoSondaLambda");
    impostoLotto(TabellaNormale());
}

bool MP_Normale::mappaMostrata() const
{
    return scelta(QStringLiteral("TipoNOR")) == 0;
}

double MP_Normale::tipoModificato() const
{
    return app().parametri.ValoriParametri.TipoControlloNormale.Modificato;
}

void MP_Normale::TestiPropri()
{
    m_mappa->TestiIntestazione(app().LeggoTestoLingua(nome(), QStringLiteral("MAPPALAMBDA.0")),
                               app().LeggoTestoLingua(nome(), QStringLiteral("MAPPALAMBDA.1")));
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

bool MP_Normale::ControlloGriglia()
{
    return !mappaMostrata() || m_mappa->Controllo();
}

void MP_Normale::LeggoGriglia()
{
    m_mappa->Leggo();
}

void MP_Normale::MostroGriglia()
{
    m_mappa->Mostro();
}
