#include "editors/settings/MP_TPS.h"
#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "core/ParametriCentralina.h"

#include <QGroupBox>
#include <QLabel>

namespace {

constexpr QRect kRiquadro(0, 2040, 7095, 1695);
constexpr const char *kMembri[] = {"TipoSensoreTps", "AutoadattamentoTps"};

int rigaTop(int riga)
{
    return 480 + riga * 540;
}

EditorBase::Dichiarazione DichiarazioneSchermata()
{
    EditorBase::Dichiarazione d = EditorBase::Dichiarazione::perCodice(Codice::CaricoTps);
    d.anteprimaTasti = false;
    d.caricoIncompleto = EditorBase::CaricoIncompleto::EntrateDigitate;
    return d;
}

} // namespace

RigheEditore RigheTps()
{
    // Byte 0x00 is item 0; any other byte is item 1, which writes 0xFF when
    // chosen (an item left as read goes back as the byte read).
    const Codec mappa = Codec::lista({{0x00, 0}}, 1, 0xFF);
    RigheEditore r;
    r << RigaEditore::lista(kMembri[0], "TipoTps", "TIPOTPS", 2, 0).codec(mappa)
      << RigaEditore::lista(kMembri[1], "TpsAutoadattante", "TPSAUTO", 2, 1).codec(mappa);
    return r;
}

MP_TPS::MP_TPS(Applicazione &app) : EditorBase(app, QStringLiteral("MP_TPS"), DichiarazioneSchermata())
{
    QGroupBox *box = creoRiquadro(QStringLiteral("BoxSceltaTPS"), kRiquadro);
    ColonneRiga col;
    col.larghezzaEtichetta = 2900;
    col.duePunti = 3080;
    col.campo = 3260;
    dichiaroRighe(RigheTps(), box, rigaTop, col, 3600);
    // The first row's colon is DuePunti(5), the second's DuePunti(0).
    QLabel *primo = box->findChild<QLabel *>(Controlli::nome(QStringLiteral("DuePunti"), 0));
    QLabel *secondo = box->findChild<QLabel *>(Controlli::nome(QStringLiteral("DuePunti"), 1));
    primo->setObjectName(Controlli::nome(QStringLiteral("DuePunti"), 5));
    secondo->setObjectName(Controlli::nome(QStringLiteral("DuePunti"), 0));
    impostoLotto(TabellaTps());
    centro(box);

    if (Collegamento *c = Collegamento::di(app)) {
        connect(c, &Collegamento::scritturaConclusa, this, &MP_TPS::fineScrittura);
        connect(c, &Collegamento::richiestaAbbandonata, this, [this](qint16 codice, int) { fineScrittura(codice); });
    }
    connect(this, &Schermata::scaricata, this, &MP_TPS::lascioValoriInCentralina);
}

void MP_TPS::AzzeroValori()
{
    for (int i = 0; i < kRighe; ++i)
        m_primaDelCarico[i] = valore(El(kMembri[i])).Letto;
    m_inRam = {};
    m_inVolo = {};
    EditorBase::AzzeroValori();
}

QByteArray MP_TPS::CodaScrittura(bool valoriLetti, bool ram, bool eeprom) const
{
    const QByteArray coda = EditorBase::CodaScrittura(valoriLetti, ram, eeprom);
    // Mirrors which rows the base writes: read, or chosen (not for the values read).
    for (int i = 0; i < kRighe; ++i) {
        const ValoreParametro &v = valore(El(kMembri[i]));
        const bool scritta = letto(kMembri[i], 0) || (!valoriLetti && digitato(kMembri[i], 0));
        m_inVolo[i] = ram && scritta ? std::optional<double>(valoriLetti ? v.Letto : v.Modificato) : std::optional<double>();
    }
    return coda;
}

void MP_TPS::FrameAccettato(const BytesScritti &bytes)
{
    for (int i = 0; i < kRighe; ++i)
        if (m_inVolo[i] && bytes.ram.contains(ChiaveElemento(kMembri[i], 0)))
            m_inRam[i] = m_inVolo[i];
}

void MP_TPS::fineScrittura(qint16 codice)
{
    // A row whose frame was refused, or never went out, keeps the value the
    // ECU held before (FrameIncerto has counted a frame with no whole
    // answer).
    if (codice == codiceApplica() || codice == codiceUscita())
        m_inVolo = {};
}

void MP_TPS::lascioValoriInCentralina()
{
    for (int i = 0; i < kRighe; ++i) {
        ValoreParametro &v = valore(El(kMembri[i]));
        if (m_inRam[i])
            v.Letto = *m_inRam[i];
        else if (!letto(kMembri[i], 0))
            v.Letto = m_primaDelCarico[i];
    }
}
