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

void EditorBase::perOgniRigaInRam(
    const BytesScritti &scritti,
    const std::function<void(const RigaScrittura &, const QByteArray &, const QByteArray &, const QByteArray &)>
        &passo) const
{
    for (const RigaScrittura &r : m_righe) {
        QByteArray ram, eeprom, letti;
        bool inRam = false, completa = true;
        for (int e = r.indice; e < r.indice + r.elementi; ++e) {
            const QString k = ChiaveElemento(r.membro, e);
            const QByteArray comeLetto = bytesComeLetto(r, e);
            const QByteArray b = scritti.ram.value(k, comeLetto);
            inRam = inRam || scritti.ram.contains(k);
            completa = completa && !b.isEmpty();
            ram += b;
            eeprom += scritti.eeprom.value(k, comeLetto);
            letti += comeLetto;
        }
        if (inRam && completa)
            passo(r, ram, eeprom, letti);
    }
}

QByteArray EditorBase::CodaUscita(bool valoriLetti, BytesScritti &scritti, FrameScritti &frame) const
{
    const TabellaParametri &t = app().parametri;
    QByteArray coda;
    perOgniRigaInRam(scritti, [&](const RigaScrittura &r, const QByteArray &ram, const QByteArray &eeprom,
                                  const QByteArray &letti) {
        const DescrParametro *d = t.trova(QLatin1String(r.membro), r.indice);
        if (!d)
            return;
        const QByteArray dati = valoriLetti ? letti : ram;
        const qint32 indirizzo = valoriLetti ? IndirizzoInRam(r, *d) : d->IndirizzoEEPROM;
        if (indirizzo == -1 || dati.size() != ram.size() || dati == (valoriLetti ? ram : eeprom))
            return;
        coda += FrameRiga(r, t, indirizzo, dati, valoriLetti, indirizzo == d->IndirizzoEEPROM, &frame);
        scritti.aggiungo(frame.back().bytes);
    });
    return coda;
}

bool EditorBase::RamDiversaDaEeprom() const
{
    const TabellaParametri &t = app().parametri;
    bool diversa = false;
    perOgniRigaInRam(m_scritti, [&](const RigaScrittura &r, const QByteArray &ram, const QByteArray &eeprom,
                                    const QByteArray &) {
        const DescrParametro *d = t.trova(QLatin1String(r.membro), r.indice);
        diversa = diversa || (d && d->IndirizzoEEPROM != -1 && ram != eeprom);
    });
    return diversa;
}

void EditorBase::ApplicaValori(int CheValori, qint16 CodiceM, bool In_Ram, bool In_EEPROM)
{
    Applicazione &a = app();
    m_inCoda.clear();
    m_inVolo.clear();
    QByteArray coda = CodaScrittura(CheValori != 0, In_Ram, In_EEPROM);
    // The exit leaves no row of this visit in RAM that the EEPROM does not
    // hold (Yes), nor one other than read (No): what the memories hold once
    // the batch's own frames are through.
    if (CodiceM == codiceUscita() && (CheValori != 0 ? In_Ram : In_EEPROM)) {
        BytesScritti dopo = m_scritti;
        for (const FrameScritto &f : m_inCoda)
            dopo.aggiungo(f.bytes);
        coda += CodaUscita(CheValori != 0, dopo, m_inCoda);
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
    // reports it as a write that got no answer.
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
    FrameAccettato(bytes);
}

void EditorBase::scritturaInterrotta(qint16 codice)
{
    // The frame refused or unanswered, and every later one, never reached
    // the ECU's memories.
    if (codice == codiceApplica() || codice == codiceUscita())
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
    if (!ControlloCambiamenti() && !RamDiversaDaEeprom()) {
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
