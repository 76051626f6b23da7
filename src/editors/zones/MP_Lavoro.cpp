#include "editors/zones/MP_Lavoro.h"
#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"
#include "platform/Colori.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const char *const kRiquadri[] = {"BoxMinimo", "BoxNormale", "BoxCutOff", "BoxPienoCarico"};
// Design places of the four frames, two by two, and of the zone frame (twips).
constexpr QRect kPosti[] = {
    QRect(120, 1440, 5895, 2535), QRect(6120, 1440, 5895, 2535),
    QRect(120, 4080, 5895, 2535), QRect(6120, 4080, 5895, 2535)};
constexpr QRect kZonaLavoro(120, 6720, 5895, 735);
constexpr int kSpazioRiquadri = 105;
constexpr int kListaSinistra = 2400, kListaLarghezza = 3375;

// Row tops inside a frame (twips).
int rigaTop(int riga)
{
    return 480 + riga * 480;
}

EditorBase::Dichiarazione dichiarazioneLavoro()
{
    EditorBase::Dichiarazione d = EditorBase::Dichiarazione::perCodice(Codice::CaricoLavoro);
    d.ordineControllo = {EditorBase::Verifica::Campi, EditorBase::Verifica::Liste};
    return d;
}

} // namespace

RigheEditore RigheLavoro()
{
    const auto mai = [](const EditorBase &) { return false; };
    RigheEditore r;
    // Idle.
    r << RigaEditore::campo("GiriEntrataMinimo", "DatoMinimo", 0).al(0).minimoDi("GiriIngressoCutOff")
             .deriva(Derivato::conScarto("GiriUscitaMinimo", 100))
      << RigaEditore::campo("TpsEntrataMinimo", "DatoMinimo", 1).al(1).codec(Codec::tps())
             .minimoDi("TpsIngressoPienoCarico").deriva(Derivato::conScarto("TpsUscitaMinimo", 5))
      << RigaEditore::campo("LambdaRiccoMinimo", "DatoMinimo", 2).al(2).codec(Codec::lambda())
             .deriva(Derivato::conScarto("LambdaMagroMinimo", -10))
      << RigaEditore::campo("PassiControlloMinimo", "DatoMinimo", 3).al(3)
      << RigaEditore::senzaControllo("GiriUscitaMinimo")
      << RigaEditore::senzaControllo("TpsUscitaMinimo").codec(Codec::tps())
      << RigaEditore::senzaControllo("LambdaMagroMinimo").codec(Codec::lambda())
      // Normal running. The full-load reset position follows the motor
      // position (a tenth above it, within the motor's 40..190): derived
      // from a value the technician sets, it cannot creep with each APPLICA.
      << RigaEditore::campo("LambdaRiccoNormale", "DatoNormale", 0, 4).al(0).codec(Codec::lambda())
             .deriva(Derivato::conScarto("LambdaMagroNormale", -10))
      << RigaEditore::campo("PassiRaddoppioFrequenza", "DatoNormale", 1, 5).al(1)
      << RigaEditore::campo("PassiControlloNormale", "DatoNormale", 2, 6).al(2)
      << RigaEditore::campo("PosizioneMotorino", "DatoNormale", 3, 7).al(3)
             .deriva(Derivato::perFattore("ResetPienoCarico", 1.1).entro(40, 190))
      << RigaEditore::senzaControllo("ResetPienoCarico").fuoriConfronto().memorizzataSe(mai)
      << RigaEditore::senzaControllo("LambdaMagroNormale").codec(Codec::lambda())
      // Cut-off.
      << RigaEditore::campo("GiriIngressoCutOff", "DatoCutOff", 0, 8).al(0).massimoDi("GiriEntrataMinimo")
             .deriva(Derivato::conScarto("GiriUscitaCutOff", -200))
      << RigaEditore::campo("TpsIngressoCutOff", "DatoCutOff", 1, 9).al(1).codec(Codec::tps())
             .deriva(Derivato::conScarto("TpsUscitaCutOff", 5))
      << RigaEditore::campo("PosizioneMotorinoCutOff", "DatoCutOff", 2, 10).al(2)
      // Byte 0x00 is item 1; item 0 goes back as 0xFF whatever byte was read.
      << RigaEditore::lista("TipoCutOff", "TipoCO", "TIPOCO", 2, 11).al(3).conDuePunti(14)
             .codec(Codec::lista({{0x00, 1}}, 0, 0xFF))
      << RigaEditore::senzaControllo("GiriUscitaCutOff")
      << RigaEditore::senzaControllo("TpsUscitaCutOff").codec(Codec::tps())
      // Full load: captions 12..15, colons and units 11..13.
      << RigaEditore::campo("GiriIngressoPienoCarico", "DatoPC", 0, 12).al(0).conDuePunti(11).unita(11)
             .deriva(Derivato::conScarto("GiriUscitaPienoCarico", -200))
      << RigaEditore::campo("TpsIngressoPienoCarico", "DatoPC", 1, 13).al(1).conDuePunti(12).unita(12)
             .codec(Codec::tps()).deriva(Derivato::conScarto("TpsUscitaPienoCarico", -5))
      << RigaEditore::campo("LambdaRiccoPienoCarico", "DatoPC", 2, 14).al(2).conDuePunti(13).unita(13)
             .codec(Codec::lambda()).deriva(Derivato::conScarto("LambdaMagroPienoCarico", -10))
      // Byte 0xCC is item 0, 0xFF item 1, each written back as its byte. The
      // ECU knows a third type (0x00, motor steps) that no item names: such
      // a byte shows no item and, while none is chosen, goes back as read.
      << RigaEditore::lista("TipoPienoCarico", "TipoPC", "TIPOPCAM", 2, 15).al(3)
             .codec(Codec::lista({{0xCC, 0}, {0xFF, 1}}, -1, 0xFF))
      << RigaEditore::senzaControllo("GiriUscitaPienoCarico")
      << RigaEditore::senzaControllo("TpsUscitaPienoCarico").codec(Codec::tps())
      << RigaEditore::senzaControllo("LambdaMagroPienoCarico").codec(Codec::lambda());
    return r;
}

int RiquadroLavoro(const RigaEditore &r)
{
    const QString c = r.controllo;
    if (c == QLatin1String("DatoNormale"))
        return 1;
    if (c == QLatin1String("DatoCutOff") || c == QLatin1String("TipoCO"))
        return 2;
    if (c == QLatin1String("DatoPC") || c == QLatin1String("TipoPC"))
        return 3;
    return 0;
}

MP_Lavoro::MP_Lavoro(Applicazione &app) : EditorBase(app, QStringLiteral("MP_Lavoro"), dichiarazioneLavoro())
{
    resize(Twips::px(12000), Twips::px(8595));
    std::vector<QWidget *> riquadri;
    for (int i = 0; i < 4; ++i)
        riquadri.push_back(creoRiquadro(QLatin1String(kRiquadri[i]), kPosti[i]));

    // The check: a throttle field holding a number is skipped while no
    // sensor is fitted; in the idle frame a locked one is never checked.
    RigheEditore righe = RigheLavoro();
    const auto tps = [](const QString &array, bool esenteSeBloccato) {
        return [array, esenteSeBloccato](const EditorBase &e) {
            const QLineEdit *w = e.campo(array, 1);
            if (esenteSeBloccato && w->isReadOnly())
                return false;
            return e.app().ecu.TpsPresente || !Vb::isNumeric(w->text());
        };
    };
    righe.trova("TpsEntrataMinimo")->controllataSe(tps(QStringLiteral("DatoMinimo"), true));
    righe.trova("TpsIngressoCutOff")->controllataSe(tps(QStringLiteral("DatoCutOff"), false));
    righe.trova("TpsIngressoPienoCarico")->controllataSe(tps(QStringLiteral("DatoPC"), false));

    ColonneRiga col;
    col.larghezzaEtichetta = 3540;
    col.duePunti = 3720;
    col.campo = 3960;
    col.misura = 5160;
    col.larghezzaMisura = 660;
    dichiaroRighe(std::move(righe), riquadri, RiquadroLavoro, rigaTop, col, 1815);
    // The fields and the row captions are bold on this page.
    const auto grassetto = [](QWidget *w) {
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    };
    for (const char *array : {"DatoMinimo", "DatoNormale", "DatoCutOff", "DatoPC"})
        for (int i = 0; i < 4; ++i)
            if (QLineEdit *w = campo(QLatin1String(array), i))
                grassetto(w);
    for (int i = 0; i < 16; ++i)
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("LabParametro(%1)").arg(i)))
            grassetto(l);

    // The two lists start under the captions' end, so that their items read
    // whole in a half-page frame; their colons come with them, and their
    // captions end before the colons.
    struct Lista {
        const char *nome;
        int duePunti, etichetta;
    };
    for (const Lista &r : {Lista{"TipoCO", 14, 11}, Lista{"TipoPC", 15, 15}}) {
        QComboBox *l = lista(QLatin1String(r.nome));
        l->setGeometry(Twips::px(kListaSinistra), l->y(), Twips::px(kListaLarghezza), l->height());
        if (QWidget *p = findChild<QWidget *>(QStringLiteral("DuePunti(%1)").arg(r.duePunti)))
            p->move(Twips::px(kListaSinistra - 180), p->y());
        if (QLabel *e = findChild<QLabel *>(QStringLiteral("LabParametro(%1)").arg(r.etichetta)))
            e->resize(Twips::px(kListaSinistra - 240) - e->x(), e->height());
    }

    creoZonaLavoro(kZonaLavoro);
    azzero("TipoSondaLambda");
    azzero("LimiteTpsSuperiore");
    azzero("LimiteTpsInferiore");
    impostoLotto(TabellaLavoro());

    // However the page is unloaded (its exit buttons, the end of the exit
    // write, the link watchdog), the main menu comes back.
    connect(this, &Schermata::scaricata, this, [this] { this->app().schermate.apri(QStringLiteral("MainLambda")); });
}

// --- entry ------------------------------------------------------------------------

void MP_Lavoro::CampoPerso(Campo &c)
{
    if (c.bloccato)
        return;
    StileEditor::campo(c.w, StileEditor::Normale);
    if (!numerico(c.w->text()))
        return;
    // The change is the text as typed (0800 over 800 is one), before the
    // reformat.
    const bool cambiato = c.w->text().trimmed() != TestoPrecedente;
    if (cambiato)
        CambioEntrata();
    MostroValore(c, LeggoNumero(c.w->text()));
    // A field left as it was moves nothing; an edit moves the partner limits
    // its value sets. The partners' values follow only on APPLICA.
    if (cambiato)
        RegoleCampoPerso(c, LeggoNumero(c.w->text()));
}

void MP_Lavoro::ListaPresa(QComboBox *lista)
{
    if (lista->objectName() == QLatin1String("TipoCO"))
        TipoCOPrecedente = lista->currentIndex();
    else if (lista->objectName() == QLatin1String("TipoPC"))
        TipoPCPrecedente = lista->currentIndex();
}

void MP_Lavoro::SceltaCambiata(const QString &nome, int precedente)
{
    // Nothing until the load has set the list; a list read with no item
    // (a byte that none of its items names) has -1 as its previous choice.
    if (precedente == -1 && !listaLetta(nome))
        return;
    if (scelta(nome) != precedente)
        CambioEntrata();
}

bool MP_Lavoro::ControlloListe()
{
    // TipoCO first; TipoPC only when TipoCO has a choice (or holds, with no
    // item chosen, a byte read that none of its items names).
    for (const char *nome : {"TipoCO", "TipoPC"}) {
        QComboBox *l = lista(QLatin1String(nome));
        const int s = l->currentIndex();
        if ((s >= 0 && s < l->count()) || senzaVoceComeLetta(QLatin1String(nome)))
            continue;
        StileEditor::campo(l, StileEditor::NonValido);
        l->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// --- layout -----------------------------------------------------------------------

void MP_Lavoro::Form_Resize()
{
    // Live values and buttons as on every editor; the four frames two by
    // two, centred across the page with a narrow gap, at their design tops;
    // the zone frame under the idle and cut-off frames.
    EditorBase::Form_Resize();
    QWidget *box[4];
    for (int i = 0; i < 4; ++i)
        box[i] = findChild<QGroupBox *>(QLatin1String(kRiquadri[i]));
    QWidget *zona = findChild<QGroupBox *>(QStringLiteral("BoxZonaLavoro"));
    const double W = width();
    const double P = box[0]->width() + box[1]->width() + Twips::px(kSpazioRiquadri);
    const int sinistra = qRound(W / 2 - P / 2);
    const int destra = qRound(W / 2 + P / 2 - box[1]->width());
    box[0]->move(sinistra, box[0]->y());
    box[1]->move(destra, box[1]->y());
    box[2]->move(sinistra, box[2]->y());
    box[3]->move(destra, box[3]->y());
    if (zona) {
        zona->move(sinistra, zona->y());
        // The status text stands beside the zone frame, under the full-load
        // frame, where it hides nothing.
        Segnalazione()->setGeometry(destra, zona->y(), box[3]->width(), zona->height());
    }
}
