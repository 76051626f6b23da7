// The editor base: entry fields, lists, function keys and the focus.

#include "editors/EditorBase.h"
#include "core/Applicazione.h"
#include "editors/GrigliaCelle.h"
#include "link/Controlli.h"
#include "core/ParametriCentralina.h"
#include "core/TastoInvio.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

bool EditorBase::numerico(const QString &testo)
{
    return Vb::isNumeric(testo);
}

QString EditorBase::TestoLimiti(const Elemento &e) const
{
    const DescrParametro &d = descr(e);
    const ValoreParametro &v = valore(e);
    return Vb::format(d.Minimo, v.Formato) + QStringLiteral(" - ") + Vb::format(d.Massimo, v.Formato);
}

void EditorBase::RinnovoSuggerimento(const QString &array, int indice)
{
    if (Campo *c = campoDi(array, indice))
        c->w->setToolTip(TestoLimiti(c->parametro));
}

void EditorBase::MostroValore(Campo &c, double v)
{
    const int larghezza = c.w->maxLength() > 0 && c.w->maxLength() < 32767 ? c.w->maxLength() : 8;
    const QString testo = QString(larghezza, u' ') + Vb::format(v, valore(c.parametro).Formato);
    c.w->setText(testo.right(larghezza));
}

void EditorBase::CambioEntrata()
{
    // After a load broken off, a screen that writes only rows read has
    // nothing it could apply: APPLICA stays off, as the failed load left it.
    if (!applicabile())
        return;
    m_applica->setEnabled(true);
    m_memorizza->setEnabled(false);
}

void EditorBase::bloccoCampo(Campo &c, bool bloccato)
{
    c.bloccato = bloccato;
    c.w->setReadOnly(bloccato);
    StileEditor::campo(c.w, bloccato ? StileEditor::Bloccato : StileEditor::Normale);
}

void EditorBase::nascondoRiga(int etichetta, bool nascosta)
{
    // The row's own colon and unit, where its table numbers them apart from
    // its caption.
    int duePunti = etichetta, misura = etichetta;
    for (const RigaEditore &r : m_righeEditore.righe())
        if (r.tipo != RigaEditore::Nessuno && r.etichetta == etichetta) {
            duePunti = r.indiceDuePunti();
            misura = r.misura;
        }
    const std::pair<const char *, int> etichette[] = {
        {"LabParametro", etichetta}, {"DuePunti", duePunti}, {"Misura", misura}};
    for (const auto &[nome, indice] : etichette)
        if (QWidget *w = indice < 0 ? nullptr : findChild<QWidget *>(Controlli::nome(QLatin1String(nome), indice)))
            w->setVisible(!nascosta);
    for (Campo &c : m_campi)
        if (c.etichetta == etichetta)
            c.w->setVisible(!nascosta);
}

void EditorBase::LimitiInCatena(const char *membro, int elementi)
{
    std::vector<Elemento> catena;
    for (int i = 0; i < elementi; ++i)
        catena.push_back(El(membro, i));
    LimitiInCatena(catena);
}

void EditorBase::LimitiInCatena(const std::vector<Elemento> &catena)
{
    const std::size_t n = catena.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double v = valore(catena[i]).Modificato;
        if (i + 1 < n)
            descr(catena[i + 1]).Minimo = v;
        if (i > 0)
            descr(catena[i - 1]).Massimo = v;
    }
}

PassoLettura EditorBase::BloccoTps(const char *array, int indice)
{
    return [array, indice](ContestoLettura &ctx) {
        if (ctx.app.parametri.ValoriParametri.AutoadattamentoTps.Letto != 0)
            return;
        auto *e = qobject_cast<EditorBase *>(ctx.schermata);
        Campo *c = e ? e->campoDi(QLatin1String(array), indice) : nullptr;
        if (!c)
            throw ErroreGestore("the waiting screen has no throttle field to lock");
        e->bloccoCampo(*c, true);
    };
}

PassoLettura EditorBase::PresenzaTps(std::vector<int> etichette)
{
    return [etichette = std::move(etichette)](ContestoLettura &ctx) {
        const double superiore = ctx.app.parametri.ValoriParametri.LimiteTpsSuperiore.Letto;
        ctx.app.ecu.TpsPresente = superiore != 255 || ctx.valore != 255;
        if (ctx.app.ecu.TpsPresente)
            return;
        auto *e = qobject_cast<EditorBase *>(ctx.schermata);
        if (!e)
            throw ErroreGestore("no editor waits for the throttle limits");
        for (int i : etichette)
            e->nascondoRiga(i);
    };
}

// --- fields ---------------------------------------------------------------------

void EditorBase::CampoPreso(Campo &c)
{
    if (c.bloccato)
        return;
    StileEditor::campo(c.w, StileEditor::Fuoco);
    c.w->setText(c.w->text().trimmed());
    c.w->deselect();
    TestoPrecedente = c.w->text();
}

void EditorBase::CampoPerso(Campo &c)
{
    if (c.bloccato)
        return;
    StileEditor::campo(c.w, StileEditor::Normale);
    if (numerico(c.w->text())) {
        MostroValore(c, LeggoNumero(c.w->text()));
        RegoleCampoPerso(c, LeggoNumero(c.w->text()));
    }
    if (c.w->text().trimmed() != TestoPrecedente)
        CambioEntrata();
}

void EditorBase::RegoleCampoPerso(Campo &c, double v)
{
    for (const Partner &p : c.partner) {
        DescrParametro &d = descr(p.bersaglio);
        (p.massimo ? d.Massimo : d.Minimo) = v;
        if (!p.campo.isEmpty())
            RinnovoSuggerimento(p.campo, p.indice);
    }
}

double EditorBase::valoreDerivato(const Derivato &d, double v) const
{
    double x = d.da(v);
    // -1 in the table is a limit set at run time by a partner, not a bound.
    if (const DescrParametro *proprio = parametriIniziali().trova(QLatin1String(d.membro))) {
        if (proprio->Minimo != -1)
            x = std::max(x, proprio->Minimo);
        if (proprio->Massimo != -1)
            x = std::min(x, proprio->Massimo);
        if (proprio->NumByte > 0 && proprio->NumByte < 4)
            x = std::min(x, std::ldexp(1.0, 8 * proprio->NumByte) - 1);
    }
    return x;
}

void EditorBase::DerivoTutti()
{
    for (Campo &c : m_campi) {
        if (!campoControllato(c))
            continue; // its value in force, its partners as they are
        const double v = valore(c.parametro).Modificato;
        for (const Derivato &d : c.derivati) {
            valore(El(d.membro)).Modificato = valoreDerivato(d, v);
            if (numerico(c.w->text()))
                segnoDigitato(El(d.membro));
        }
    }
}

bool EditorBase::tastoCampo(Campo &c, QKeyEvent *e)
{
    const QString t = e->text();
    // Keys that type nothing (arrows, Home, Delete, Tab) are the field's own.
    if (t.isEmpty() || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return false;
    const QChar ch = t.at(0);
    if (ch == u'\r' || ch == u'\n') {
        // Enter held down moves on one field, as one press: its repeats
        // would walk the focus through every entry, each field left losing
        // the red mark of a refused APPLICA.
        if (!TastoInvio::Ripetuto(e))
            inviaTab(c.w);
        return true;
    }
    if (c.bloccato)
        return true;
    if (ch == u' ') {
        c.w->clear();
        return true;
    }
    if (ch == u'\b' || (ch >= u'0' && ch <= u'9'))
        return false;
    if (ch == u'-' && c.meno && c.w->text().trimmed().isEmpty())
        return false;
    return true;
}

void EditorBase::inviaTab(QWidget *w)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(w, &tab);
}

// --- lists ------------------------------------------------------------------------

int EditorBase::scelta(const QString &nome) const
{
    const QComboBox *c = lista(nome);
    return c ? c->currentIndex() : -1;
}

bool EditorBase::listaLetta(const QString &nome) const
{
    for (const Lista &l : m_liste)
        if (l.nome == nome)
            return letto(l.parametro.membro, l.parametro.indice);
    return false;
}

bool EditorBase::senzaVoceComeLetta(const QString &nome) const
{
    for (const Lista &l : m_liste)
        if (l.nome == nome)
            return l.w->currentIndex() < 0 && letto(l.parametro.membro, l.parametro.indice)
                   && valore(l.parametro).Letto == -1;
    return false;
}

void EditorBase::RegolaScelta(const QString &nome)
{
    for (const Lista &l : m_liste) {
        if (l.nome != nome)
            continue;
        const int s = l.w->currentIndex();
        if (s < 0)
            return;
        // Compared with the choice last applied (the one read until then):
        // a choice back to the value read after another was applied is a
        // change, or the screen would show one type while the ECU runs the
        // other with APPLICA off.
        if (s != valore(l.parametro).Modificato)
            CambioEntrata();
        return;
    }
}

// --- events -----------------------------------------------------------------------

bool EditorBase::eventFilter(QObject *o, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
        return Schermata::eventFilter(o, e);
    if (Campo *c = campoDi(w)) {
        switch (e->type()) {
        case QEvent::FocusIn:
            if (StileEditor::fuocoDaIgnorare(e))
                break;
            // The field takes the focus as it would (no text is selected
            // by it), then GotFocus trims its text; not when the base gives
            // it back after a batch (no control got or lost it meanwhile).
            c->w->event(e);
            if (!m_restituiscoFuoco)
                CampoPreso(*c);
            return true;
        case QEvent::FocusOut:
            // A field left because its screen is being disabled (a batch
            // starts) runs no LostFocus: keys act on the texts as they stand.
            if (!StileEditor::fuocoDaIgnorare(e) && c->w->isEnabled())
                CampoPerso(*c);
            break;
        case QEvent::KeyPress:
            return tastoCampo(*c, static_cast<QKeyEvent *>(e));
        default:
            break;
        }
        return false;
    }
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (!StileEditor::fuocoDaIgnorare(e)) {
                StileEditor::campo(cb, StileEditor::Normale);
                if (e->type() == QEvent::FocusIn && !m_restituiscoFuoco)
                    ListaPresa(cb);
            }
            break;
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (!TastoInvio::Ripetuto(k)) // held: one list, as in a field
                    inviaTab(cb);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return Schermata::eventFilter(o, e);
}

bool EditorBase::Form_KeyDown(QKeyEvent *e)
{
    if (AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
        return false;
    // A screen already closed (the watchdog) and not yet deleted takes no key:
    // a question opened now would have no one left to take it away.
    if (!app().schermate.caricate().contains(this))
        return true;
    QPushButton *pulsante = nullptr;
    void (EditorBase::*gestore)() = nullptr;
    switch (e->key()) {
    case Qt::Key_F2: pulsante = m_applica; gestore = &EditorBase::Applica_Click; break;
    case Qt::Key_F5: pulsante = m_memorizza; gestore = &EditorBase::Memorizza_Click; break;
    case Qt::Key_F8: pulsante = m_ripristina; gestore = &EditorBase::Ripristina_Click; break;
    case Qt::Key_Escape: pulsante = m_esci; gestore = &EditorBase::Esci_Click; break;
    default: return false;
    }
    if (!pulsante->isEnabled())
        return false;
    (this->*gestore)();
    // A key that acted is spent: the controls it would pass through next
    // (the field, its frame, the screen) must not run it again.
    return true;
}

void EditorBase::keyPressEvent(QKeyEvent *e)
{
    // Without key preview the keys act only while no control of the screen
    // holds the focus (a key a control leaves alone does not count).
    if (!m_dich.anteprimaTasti) {
        QWidget *f = QApplication::focusWidget();
        if ((!f || f == this || !isAncestorOf(f)) && Form_KeyDown(e))
            return; // this screen may be gone now
    }
    Schermata::keyPressEvent(e);
}

void EditorBase::changeEvent(QEvent *e)
{
    Schermata::changeEvent(e);
    if (e->type() != QEvent::EnabledChange || !isEnabled() || !isVisible())
        return;
    // A batch has ended: the control that had the focus gets it back, so
    // that the keys reach the screen again. Its GotFocus does not run: a
    // field keeps its previous text. Without such a control (the load) the
    // screen itself takes it at once when that is where the technician
    // starts; else the screen base gives the focus to the start control once
    // the batch's end has enabled the entries.
    QWidget *f = QApplication::focusWidget();
    if (f && (f == this || isAncestorOf(f)))
        return;
    if (!m_ultimoFuoco || !m_ultimoFuoco->isVisible() || !m_ultimoFuoco->isEnabled()
        || m_ultimoFuoco->focusPolicy() == Qt::NoFocus) {
        if (controlloIniziale() == this)
            setFocus(Qt::OtherFocusReason);
        return;
    }
    m_restituiscoFuoco = true;
    m_ultimoFuoco->setFocus(Qt::OtherFocusReason);
    m_restituiscoFuoco = false;
}

QWidget *EditorBase::controlloIniziale() const
{
    // Without key preview the keys act only while no control holds the
    // focus: the screen itself keeps it until the technician moves on.
    if (!m_dich.anteprimaTasti)
        return const_cast<EditorBase *>(this);
    // The entries come first in the tab order, the buttons after them.
    for (QWidget *w : m_ordineTab)
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return w;
    return Schermata::controlloIniziale();
}
