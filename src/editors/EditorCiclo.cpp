// The editor base: the check, APPLICA, the write batch, MEMORIZZA,
// RIPRISTINA, the change test and ESCI.

#include "editors/EditorBase.h"
#include "core/Applicazione.h"
#include "editors/ChiudoFinestra.h"
#include "editors/GrigliaCelle.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "core/ParametriCentralina.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"

#include "platform/Vb.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>

// --- the check ------------------------------------------------------------------

const RigaScrittura *EditorBase::rigaScrittura(const Elemento &e) const
{
    for (const RigaScrittura &r : m_righe)
        if (std::strcmp(r.membro, e.membro) == 0 && e.indice >= r.indice && e.indice < r.indice + r.elementi)
            return &r;
    return nullptr;
}

bool EditorBase::esenteComeLetto(const Campo &c) const
{
    if ((c.w->isVisibleTo(this) && !c.bloccato) || !letto(c.parametro.membro, c.parametro.indice))
        return false;
    const QString t = c.w->text();
    const RigaScrittura *r = rigaScrittura(c.parametro);
    if (!numerico(t) || !r
        || bytesLetti(c.parametro.membro, c.parametro.indice).size() != descr(c.parametro).NumByte)
        return false;
    const ValoreParametro &v = valore(c.parametro);
    return ValoreInvariato(*r, LeggoNumero(t), v.Letto, v.Formato);
}

bool EditorBase::campoControllato(const Campo &c) const
{
    return c.controllato ? c.controllato() : c.w->isEnabledTo(c.w->parentWidget());
}

bool EditorBase::ControlloCampi()
{
    Campo *primo = nullptr;
    QStringList nascosti;
    for (Campo &c : m_campi) {
        if (!campoControllato(c))
            continue;
        const QString t = c.w->text();
        const DescrParametro &d = descr(c.parametro);
        const double v = LeggoNumero(t);
        if (numerico(t) && v >= d.Minimo && v <= d.Massimo)
            continue;
        // Out of its limits but unseen (or locked) and untouched: it goes
        // back with the bytes read, and refusing it would leave the
        // technician no way to apply the rows that can be edited.
        if (esenteComeLetto(c))
            continue;
        StileEditor::campo(c.w, StileEditor::NonValido);
        // A field the technician cannot see can show neither its red mark
        // nor the focus: the status text names its row.
        if (!c.w->isVisibleTo(this)) {
            QString nomeRiga;
            if (QWidget *l = findChild<QLabel *>(Controlli::nome(QStringLiteral("LabParametro"), c.etichetta)))
                nomeRiga = Controlli::testo(*l).trimmed();
            nascosti << (nomeRiga.isEmpty() ? Controlli::nome(c.array, c.indice) : nomeRiga);
        }
        if (!primo)
            primo = &c; // fields are declared in index order
    }
    if (!nascosti.isEmpty()) {
        m_testoNascosti = TestoSegnalazioni(m_dich.testoControlloFallito ? m_dich.testoControlloFallito
                                                                          : "SEGNALAZIONE_59")
                          + QStringLiteral(" (") + nascosti.join(QStringLiteral(", ")) + QLatin1Char(')');
        Segnalo(m_testoNascosti);
    } else if (!m_testoNascosti.isEmpty() && m_segnalazione->text() == m_testoNascosti) {
        Segnalo(QString());
        m_testoNascosti.clear();
    }
    if (!primo)
        return true;
    primo->w->setFocus(Qt::OtherFocusReason);
    return false;
}

bool EditorBase::ControlloListe()
{
    QComboBox *prima = nullptr;
    for (Lista &l : m_liste) {
        const int s = l.w->currentIndex();
        if ((s >= 0 && s < l.w->count()) || senzaVoceComeLetta(l.nome))
            continue;
        StileEditor::campo(l.w, StileEditor::NonValido);
        if (!prima)
            prima = l.w;
    }
    if (!prima)
        return true;
    // Its GotFocus paints it white again, unless it held the focus already.
    prima->setFocus(Qt::OtherFocusReason);
    return false;
}

bool EditorBase::ControlloGriglia()
{
    return !m_griglia || !m_interfacciaGriglia.controllo || m_interfacciaGriglia.controllo();
}

bool EditorBase::ControlloLimiti()
{
    for (Verifica v : m_dich.ordineControllo) {
        const bool valido = v == Verifica::Campi   ? ControlloCampi()
                            : v == Verifica::Liste ? ControlloListe()
                                                   : ControlloGriglia();
        if (!valido)
            return false;
    }
    return true;
}

// --- APPLICA and the write batch --------------------------------------------------

void EditorBase::LeggoEntrate()
{
    // An entry that holds a value (a number, a choice) may be written even
    // when the load did not bring its row. A field the check left out keeps
    // the value in force: its text passed no check.
    for (Campo &c : m_campi) {
        if (!campoControllato(c))
            continue;
        valore(c.parametro).Modificato = LeggoNumero(c.w->text());
        if (numerico(c.w->text()))
            segnoDigitato(c.parametro);
    }
    for (Lista &l : m_liste) {
        valore(l.parametro).Modificato = l.w->currentIndex();
        if (l.w->currentIndex() >= 0)
            segnoDigitato(l.parametro);
    }
    if (m_griglia && m_interfacciaGriglia.leggo)
        m_interfacciaGriglia.leggo([this](const Elemento &e) { segnoDigitato(e); });
    DerivoTutti();
}

void EditorBase::rinnovoTestoPrecedente(bool applicato)
{
    // The field holding the focus while a key applied or restored the values:
    // its previous text becomes the value now in force, so that leaving it
    // counts as a change only if it is typed again.
    Campo *c = campoDi(QApplication::focusWidget());
    if (!c)
        c = campoDi(m_ultimoFuoco.data());
    if (!c || c->bloccato)
        return;
    const QString t = c->w->text().trimmed();
    TestoPrecedente = applicato && numerico(t) ? Vb::format(LeggoNumero(t), valore(c->parametro).Formato) : t;
}

void EditorBase::Applica_Click()
{
    // Values never read cannot be written back: after a load broken off,
    // nothing is applied.
    if (!applicabile()) {
        Segnalo(app().LeggoTestoLingua("EDITORI", "LETTURA_INCOMPLETA"));
        return;
    }
    if (!ControlloLimiti()) {
        if (m_dich.testoControlloFallito)
            Segnalo(TestoSegnalazioni(m_dich.testoControlloFallito));
        return;
    }
    m_memorizza->setEnabled(true);
    m_applica->setEnabled(false);
    LeggoEntrate();
    rinnovoTestoPrecedente(true);
    ApplicaValori(0, codiceApplica(), m_dich.applica.ram, m_dich.applica.eeprom);
    m_applica->setEnabled(false);
    m_memorizza->setEnabled(true);
}

QByteArray EditorBase::CodaScrittura(bool valoriLetti, bool ram, bool eeprom) const
{
    return ::CodaScrittura(
        m_righe, app().parametri, valoriLetti, ram, eeprom,
        [this, valoriLetti](const char *membro, int indice) { return scrivibile(membro, indice, valoriLetti); },
        &m_bytes, &m_inCoda);
}

QByteArray EditorBase::bytesComeLetto(const RigaScrittura &r, int indice) const
{
    const TabellaParametri &t = app().parametri;
    const DescrParametro *d = t.trova(QLatin1String(r.membro), indice);
    const ValoreParametro *v = t.trovaValore(QLatin1String(r.membro), indice);
    if (!d || !v || !letto(r.membro, indice))
        return {};
    const QByteArray tenuti = bytesLetti(r.membro, indice);
    return tenuti.size() == d->NumByte ? tenuti
                                       : ConvertoNumeroInBytes(CodificoScrittura(r, v->Letto, t), d->NumByte);
}

std::vector<StatoElemento> EditorBase::statoRiga(const RigaScrittura &r, const BytesScritti &scritti,
                                                             const BytesIncerti &incerti) const
{
    std::vector<StatoElemento> stato;
    for (int e = r.indice; e < r.indice + r.elementi; ++e) {
        const QString k = ChiaveElemento(r.membro, e);
        StatoElemento s;
        s.letti = bytesComeLetto(r, e);
        s.ram = scritti.ram.value(k, s.letti);
        s.eeprom = scritti.eeprom.value(k, s.letti);
        s.scrittoInRam = scritti.ram.contains(k);
        s.forseRam = incerti.ram.value(k);
        s.forseEeprom = incerti.eeprom.value(k);
        stato.push_back(std::move(s));
    }
    return stato;
}

namespace {

using StatoRiga = std::vector<StatoElemento>;

// A memory holds, or may hold, other bytes than `meta` for some element of
// the row; `certi`: what the acknowledged frames left there counts too
// (otherwise only where a frame with no whole answer went).
bool altriChe(const StatoRiga &riga, const QList<QByteArray> &meta, bool inRam, bool certi)
{
    for (size_t e = 0; e < riga.size(); ++e) {
        const QList<QByteArray> &forse = inRam ? riga[e].forseRam : riga[e].forseEeprom;
        const QByteArray &noto = inRam ? riga[e].ram : riga[e].eeprom;
        if ((certi || !forse.isEmpty()) && noto != meta[e])
            return true;
        for (const QByteArray &b : forse)
            if (b != meta[e])
                return true;
    }
    return false;
}

} // namespace

QByteArray EditorBase::CodaUscita(bool valoriLetti, BytesScritti &scritti, BytesIncerti &incerti,
                                  FrameScritti &frame) const
{
    const TabellaParametri &t = app().parametri;
    QByteArray coda;
    for (const RigaScrittura &r : m_righe) {
        const DescrParametro *d = t.trova(QLatin1String(r.membro), r.indice);
        if (!d)
            continue;
        const qint32 inRam = IndirizzoInRam(r, *d);
        // RAM first: a row with no RAM copy that the RAM pass writes at its
        // EEPROM address has its EEPROM settled by that frame.
        for (const bool eeprom : {false, true}) {
            const qint32 indirizzo = eeprom ? d->IndirizzoEEPROM : inRam;
            if (indirizzo == -1)
                continue;
            const StatoRiga riga = statoRiga(r, scritti, incerti);
            bool toccata = false;
            QList<QByteArray> meta;
            for (const StatoElemento &s : riga) {
                toccata = toccata || s.scrittoInRam || !s.forseRam.isEmpty() || !s.forseEeprom.isEmpty();
                // The RAM's bytes: the latest frame with no whole answer
                // counts as in RAM (a row with no RAM: the EEPROM's).
                const QList<QByteArray> &forse = inRam != -1 ? s.forseRam : s.forseEeprom;
                meta << (valoriLetti ? s.letti : !forse.isEmpty() ? forse.last() : inRam != -1 ? s.ram : s.eeprom);
            }
            if (!toccata || meta.contains(QByteArray()))
                continue;
            // Yes: the RAM gets it again only where it may hold another, the
            // EEPROM wherever it holds or may hold another. No: the RAM
            // wherever it holds or may hold other than read, the EEPROM only
            // where an EEPROM frame got no whole answer.
            const bool certi = eeprom != valoriLetti;
            if (!altriChe(riga, meta, !eeprom, certi))
                continue;
            coda += FrameRiga(r, t, indirizzo, meta.join(), indirizzo == inRam, indirizzo == d->IndirizzoEEPROM,
                              &frame);
            scritti.aggiungo(frame.back().bytes);
            incerti.tolgo(frame.back().bytes);
        }
    }
    return coda;
}

bool EditorBase::AltriCheLetti() const
{
    // Each memory as it stands, whatever addresses the row has: a row written
    // at its EEPROM address (no RAM copy) changed the EEPROM at once, and a
    // refused write of the value read leaves the screen showing that value
    // over the bytes of the write before.
    for (const RigaScrittura &r : m_righe) {
        const StatoRiga riga = statoRiga(r, m_scritti, m_incerti);
        QList<QByteArray> letti;
        for (const StatoElemento &s : riga)
            letti << s.letti;
        if (altriChe(riga, letti, true, true) || altriChe(riga, letti, false, true))
            return true;
    }
    return false;
}

void EditorBase::ApplicaValori(int CheValori, qint16 CodiceM, bool In_Ram, bool In_EEPROM)
{
    Applicazione &a = app();
    m_inCoda.clear();
    m_inVolo.clear();
    QByteArray coda = CodaScrittura(CheValori != 0, In_Ram, In_EEPROM);
    // The exit leaves no row of this visit in RAM that the EEPROM does not
    // hold (Yes), nor one other than read (No), nor a memory that may hold
    // what a frame with no whole answer carried: what the memories hold once
    // the batch's own frames are through.
    if (CodiceM == codiceUscita()) {
        BytesScritti dopo = m_scritti;
        BytesIncerti incerti = m_incerti;
        for (const FrameScritto &f : m_inCoda) {
            dopo.aggiungo(f.bytes);
            incerti.tolgo(f.bytes);
        }
        coda += CodaUscita(CheValori != 0, dopo, incerti, m_inCoda);
    }
    // Each frame counts as written once the ECU acknowledges it.
    m_inVolo.assign(m_inCoda.begin(), m_inCoda.end());
    m_inCoda.clear();
    a.link.CodaInvio = coda;
    if (coda.isEmpty()) {
        // Nothing to write: the batch is over before it starts.
        Segnalo(QString());
        if (CodiceM == codiceUscita())
            ChiudoFinestra(this, 0);
        return;
    }
    Segnalo(TestoSegnalazioni("SEGNALAZIONE_4"));
    Collegamento *c = Collegamento::di(a);
    if (c && c->AvvioRichiesta(CodiceM, coda, this, false))
        return;
    // The port closed meanwhile: nothing can be written, and the screen
    // reports it as a write that got no answer (none of it went out).
    m_inVolo.clear();
    setEnabled(false);
    if (c)
        c->PercorsoErrore(CodiceM);
}

void EditorBase::frameAccettato(qint16 codice, const QByteArray &frame)
{
    if ((codice != codiceApplica() && codice != codiceUscita()) || m_inVolo.empty()
        || m_inVolo.front().frame != frame)
        return;
    const BytesScritti bytes = m_inVolo.front().bytes;
    m_inVolo.pop_front();
    m_scritti.aggiungo(bytes);
    m_incerti.tolgo(bytes);
    FrameAccettato(bytes);
}

void EditorBase::scritturaInterrotta(qint16 codice, int stato)
{
    if ((codice != codiceApplica() && codice != codiceUscita()) || m_inVolo.empty())
        return;
    // The later frames never went out. A refused frame is not in the ECU's
    // memories, nor one held behind a probe that got no answer (it never went
    // out); one that got no whole answer (none in time, a damaged one, one
    // after the time-out) may be.
    if (stato == Collegamento::StatoSenzaRisposta) {
        const BytesScritti forse = m_inVolo.front().bytes;
        m_incerti.aggiungo(forse);
        FrameIncerto(forse);
    }
    m_inVolo.clear();
}

// --- MEMORIZZA and RIPRISTINA ---------------------------------------------------------

void EditorBase::perOgniValoreMemorizzato(const std::function<void(ValoreParametro &)> &passo)
{
    TabellaParametri &t = app().parametri;
    for (const RigaScrittura &r : m_righe) {
        if (!r.siMemorizza())
            continue;
        for (int e = 0; e < r.elementi; ++e)
            if (ValoreParametro *v = t.trovaValore(QLatin1String(r.membro), r.indice + e))
                passo(*v);
    }
}

void EditorBase::Memorizza_Click()
{
    perOgniValoreMemorizzato([](ValoreParametro &v) { v.Memorizzato = v.Modificato; });
    m_memorizza->setEnabled(false);
    m_ripristina->setEnabled(true);
}

void EditorBase::MostroRipristino()
{
    for (Campo &c : m_campi) {
        const double v = valore(c.parametro).Modificato;
        MostroValore(c, v);
        RegoleCampoPerso(c, v);
    }
    for (Lista &l : m_liste) {
        try {
            Controlli::impostoScelta(this, l.nome, int(valore(l.parametro).Modificato));
        } catch (const ErroreGestore &) {
            // A value that is no item of the list leaves the list as it is.
        }
    }
    if (m_griglia && m_interfacciaGriglia.mostro)
        m_interfacciaGriglia.mostro();
}

void EditorBase::Ripristina_Click()
{
    perOgniValoreMemorizzato([](ValoreParametro &v) { v.Modificato = v.Memorizzato; });
    MostroRipristino();
    rinnovoTestoPrecedente(false);
    m_memorizza->setEnabled(false);
    ApplicaValori(0, codiceApplica(), m_dich.applica.ram, m_dich.applica.eeprom);
}

// --- ESCI -----------------------------------------------------------------------------

bool EditorBase::ControlloCambiamenti()
{
    for (const RigaScrittura &r : m_righe)
        if (RigaCambiata(r, app().parametri))
            return true;
    return false;
}

void EditorBase::Esci_Click()
{
    if (!ControlloCambiamenti() && !AltriCheLetti()) {
        ChiudoFinestra(this, 0);
        return;
    }
    // The question waits in a nested event loop: the live data, the serial
    // link and the watchdog go on meanwhile, and the watchdog may close this
    // screen. Nothing of it is touched after the answer unless it is still
    // loaded.
    Applicazione &a = app();
    QPointer<EditorBase> io(this);
    m_domandaAperta = true;
    const int risposta = MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6"), 35,
                                         a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
    if (!io || !a.schermate.caricate().contains(io.data()))
        return;
    m_domandaAperta = false;
    if (risposta == MsgBox1::Si) {
        if (!ControlloScritturaUscita())
            return;
        ApplicaValori(0, codiceUscita(), m_dich.esciSi.ram, m_dich.esciSi.eeprom);
    } else if (risposta == MsgBox1::No) {
        ApplicaValori(1, codiceUscita(), m_dich.esciNo.ram, m_dich.esciNo.eeprom);
    }
}

void EditorBase::Esci_Out_Click()
{
    ChiudoFinestra(this, 0);
}
