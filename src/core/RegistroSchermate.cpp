#include "core/RegistroSchermate.h"
#include "core/MarcaFuoco.h"
#include "core/Schermata.h"
#include "core/TastiAltrove.h"
#include "core/TastoInvio.h"

#include <QApplication>

RegistroSchermate::RegistroSchermate(Applicazione &app) : m_app(app)
{
    // The focus left the active screen (a control of it disabled or hidden,
    // a box or another screen gone, the frame of its sub-window clicked).
    if (auto *qa = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(qa, &QApplication::focusChanged, this, [this](QWidget *prima, QWidget *ora) {
            // The control given the keys on purpose keeps them until the focus
            // moves on in its window (a box over the window leaves them there).
            if (TastiAltrove::tenuti(prima) && ora && ora->window() == prima->window())
                TastiAltrove::tengo(prima, false);
            Schermata *s = m_attiva.data();
            if (s && (!ora || (ora != s && !TastiAltrove::tenuti(ora) && !s->isAncestorOf(ora))))
                assicuroFuocoDopo();
        });
    // Enter presses the focused button, on every screen and box.
    new TastoInvio(this);
    // A focused list shows a focus mark, as a focused field does.
    new MarcaFuoco(this);
}

void RegistroSchermate::registra(const QString &nome, Fabbrica fabbrica)
{
    m_fabbriche.insert(nome.toUpper(), std::move(fabbrica));
}

bool RegistroSchermate::registrata(const QString &nome) const
{
    return m_fabbriche.contains(nome.toUpper());
}

Schermata *RegistroSchermate::trova(const QString &nome) const
{
    for (const auto &p : m_caricate)
        if (p && p->nome().compare(nome, Qt::CaseInsensitive) == 0)
            return p.data();
    return nullptr;
}

Schermata *RegistroSchermate::carica(const QString &nome)
{
    if (Schermata *s = trova(nome))
        return s;
    auto it = m_fabbriche.constFind(nome.toUpper());
    if (it == m_fabbriche.constEnd())
        return nullptr;
    return (*it)(m_app);
}

Schermata *RegistroSchermate::apri(const QString &nome)
{
    Schermata *s = carica(nome);
    if (s)
        s->mostra();
    return s;
}

void RegistroSchermate::scarica(const QString &nome)
{
    scarica(trova(nome));
}

void RegistroSchermate::scarica(Schermata *s)
{
    if (!s || !m_caricate.contains(s))
        return;
    const QString nome = s->nome();
    togli(s);
    s->hide();
    emit s->scaricata();
    // A screen hosted in a sub-window goes with its frame.
    QWidget *cornice = s->parentWidget();
    if (cornice && cornice->inherits("QMdiSubWindow")) {
        s->setParent(nullptr);
        cornice->deleteLater();
    }
    s->deleteLater();
    emit scaricataSchermata(nome);
    // The screen that is active now (a box or a sheet over it has gone).
    assicuroFuoco();
}

QList<Schermata *> RegistroSchermate::caricate() const
{
    QList<Schermata *> out;
    for (const auto &p : m_caricate)
        if (p)
            out << p.data();
    return out;
}

Schermata *RegistroSchermate::attiva() const
{
    return m_attiva.data();
}

QString RegistroSchermate::nomeAttiva() const
{
    return m_attiva ? m_attiva->nome() : QString();
}

void RegistroSchermate::rendiAttiva(Schermata *s)
{
    m_attiva = s;
    assicuroFuoco();
}

void RegistroSchermate::mostra(Schermata *s)
{
    if (!s)
        return;
    if (m_ospite)
        m_ospite(s);
    else
        s->show();
    m_attiva = s;
    assicuroFuoco();
}

void RegistroSchermate::assicuroFuoco()
{
    Schermata *s = m_attiva.data();
    if (!s || !m_caricate.contains(s) || !s->isVisible() || !s->isEnabled())
        return;
    // A box or another window over it keeps the keys; an inactive window
    // gives the focus back itself when it is activated again.
    if (!s->isActiveWindow() || QApplication::activePopupWidget())
        return;
    QWidget *f = QApplication::focusWidget();
    if (f && (f == s || TastiAltrove::tenuti(f) || s->isAncestorOf(f)))
        return;
    // Not the reason of a window's activation: the control's GotFocus runs,
    // as when the technician moves into it.
    QWidget *inizio = s->controlloIniziale();
    (inizio ? inizio : s)->setFocus(Qt::OtherFocusReason);
}

void RegistroSchermate::assicuroFuocoDopo()
{
    if (m_fuocoInAttesa)
        return;
    m_fuocoInAttesa = true;
    QMetaObject::invokeMethod(this, [this] {
        m_fuocoInAttesa = false;
        assicuroFuoco();
    }, Qt::QueuedConnection);
}

void RegistroSchermate::aggiungi(Schermata *s)
{
    if (!m_caricate.contains(s)) {
        m_caricate << s;
        emit caricataSchermata(s->nome());
    }
}

void RegistroSchermate::togli(Schermata *s)
{
    m_caricate.removeAll(s);
    m_caricate.removeAll(nullptr);
    if (m_attiva == s) {
        m_attiva = nullptr;
        // The most recently loaded screen still shown becomes the active child.
        for (auto it = m_caricate.crbegin(); it != m_caricate.crend(); ++it)
            if (*it && (*it)->isVisible()) { m_attiva = *it; break; }
    }
}
