/*
 * Helpers that the screens share: placing a screen's frame in the main window's work area, text
 * and list lookups, unloading a screen by its name, a blocking pause, palette colours and the
 * buttons at the foot of a screen. Placing goes through Piazzo. Piazzo sets the screen's own
 * geometry and then moves its QMdiSubWindow frame at once; when the screen has no frame yet, it
 * leaves a one-shot Piazzamento filter that moves the frame at the first Show after the frame
 * exists. The lookups for combo boxes and list widgets copy the item texts in order and share the
 * one QStringList search.
 */
#include "shell/AiutiSchermate.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "platform/Vb.h"

#include <QColor>
#include <QComboBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <chrono>
#include <cmath>
#include <thread>

namespace {
// Gives a screen's frame in the main window the place the screen was given,
// once the main window has put the screen in its frame (at its first show).
class Piazzamento : public QObject {
public:
    // Parented to the screen, so the filter is destroyed with the screen even when that screen
    // goes before it is ever shown in a frame.
    Piazzamento(QWidget *schermata, const QRect &posto) : QObject(schermata), m_schermata(schermata), m_posto(posto)
    {
        schermata->installEventFilter(this);
    }

    // Moves the frame, not the screen, because inside a QMdiSubWindow the frame's geometry decides
    // where the screen appears. A screen without such a parent is left as it is.
    static void applica(QWidget *schermata, const QRect &posto)
    {
        if (auto *cornice = qobject_cast<QMdiSubWindow *>(schermata->parentWidget()))
            cornice->setGeometry(posto);
    }

protected:
    // Acts on the first Show that finds the screen already inside a frame; an earlier Show leaves
    // the filter in place for the next one. Afterwards the filter removes itself and is deleted
    // later, not while the event is still being delivered. Returning false lets the screen handle
    // the Show as usual.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_schermata && e->type() == QEvent::Show
            && qobject_cast<QMdiSubWindow *>(m_schermata->parentWidget())) {
            applica(m_schermata, m_posto);
            m_schermata->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    // The screen being watched, and the rectangle its frame gets.
    QWidget *m_schermata;
    QRect m_posto;
};
}

namespace {
// Setting the screen's own geometry first already places a screen that has no frame; its frame is
// then moved now, or at its first show.
void Piazzo(Schermata &schermata, const QRect &posto)
{
    schermata.setGeometry(posto);
    if (qobject_cast<QMdiSubWindow *>(schermata.parentWidget()))
        Piazzamento::applica(&schermata, posto);
    else
        new Piazzamento(&schermata, posto);
}
}

void DimensionoFinestra(Schermata &schermata, int altezzaExtra)
{
    VORNTellan *finestra = schermata.app().finestraPrincipale;
    // With no main window there is nothing to measure against, and the screen keeps its size.
    if (!finestra)
        return;
    // Activating the central widget's layout settles the status box's size and place before they
    // are read below.
    if (QWidget *centro = finestra->centralWidget(); centro && centro->layout())
        centro->layout()->activate();
    const QFrame *box = finestra->BoxMessaggi();
    // qMax(1, ...) keeps the size positive when the box is narrower than 80 twips or sits too
    // high.
    const int larghezza = qMax(1, box->width() - Twips::px(80));
    // A negative altezzaExtra is subtracted, so it adds height: with -300 the screen grows 300
    // twips taller than with 0.
    const int altezza = qMax(1, box->y() - Twips::px(100) - Twips::px(altezzaExtra));
    Piazzo(schermata, QRect(0, 0, larghezza, altezza));
}

void PiazzoInAlto(Schermata &schermata)
{
    // Only with a main window. The size stays what it is and only the place changes.
    if (schermata.app().finestraPrincipale)
        Piazzo(schermata, QRect(QPoint(0, 0), schermata.size()));
}

QString TolgoAmpersand(const QString &testo)
{
    QString t = testo;
    // remove works on the copy t, so testo stays untouched.
    return t.remove(u'&');
}

QString TestoConNome(const QString &testo, const QString &nome)
{
    // The search ignores case, so "xxx" counts too. Only the first occurrence is replaced.
    const qsizetype p = testo.indexOf(QStringLiteral("XXX"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return testo;
    // "Delete  XXX ?" with nome "MAP1" gives "Delete MAP1 ?". A placeholder at the very start
    // still gets the blank before the name: "XXX deleted" gives " MAP1 deleted".
    return testo.left(p).trimmed() + u' ' + nome + u' ' + testo.mid(p + 3).trimmed();
}

int CercoInLista(const QString &testo, const QStringList &voci, int da, int predefinito)
{
    const QString cercato = testo.trimmed();
    // A negative da starts from 0. A da past the end finds nothing and yields predefinito.
    for (int i = qMax(0, da); i < voci.size(); ++i)
        if (voci[i].trimmed().compare(cercato, Qt::CaseInsensitive) == 0)
            return i;
    return predefinito;
}

int CercoInLista(const QString &testo, const QComboBox &lista, int da, int predefinito)
{
    QStringList voci;
    // The item texts are kept in order, so the index found is the combo box's own item index.
    for (int i = 0; i < lista.count(); ++i)
        voci << lista.itemText(i);
    return CercoInLista(testo, voci, da, predefinito);
}

int CercoInLista(const QString &testo, const QListWidget &lista, int da, int predefinito)
{
    QStringList voci;
    for (int i = 0; i < lista.count(); ++i)
        voci << lista.item(i)->text();
    return CercoInLista(testo, voci, da, predefinito);
}

void ScaricoFormPerNome(Applicazione &app, const QString &nome)
{
    // Returns right after the unload, so no further screen is looked at once scarica has run.
    for (Schermata *s : app.schermate.caricate()) {
        if (s->nome().trimmed().toUpper() == nome) {
            app.schermate.scarica(s);
            return;
        }
    }
}

void Attendo(double secondi)
{
    // The negated test also turns NaN away, which a plain secondi <= 0 would let through. Zero and
    // negative waits return at once.
    if (!(secondi > 0))
        return;
    // A monotonic clock: the pause lasts its length across midnight too.
    const auto durata = std::chrono::nanoseconds(qint64(std::min(secondi, 86400.0) * 1e9));
    // The length is capped at 86400 seconds before it becomes nanoseconds; for example, 1.5 gives
    // 1 500 000 000 ns.
    QElapsedTimer orologio;
    orologio.start();
    for (;;) {
        const auto trascorso = std::chrono::nanoseconds(orologio.nsecsElapsed());
        if (trascorso >= durata)
            return;
        // Sleeps at most 5 ms at a time and never past the end: with 3 ms left it sleeps 3 ms. No
        // events are processed in between.
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(durata - trascorso, std::chrono::milliseconds(5)));
    }
}

void ColoreSfondo(QWidget *w, const QColor &colore)
{
    // Without auto-fill the Window colour would not be painted behind a child widget.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colore);
    w->setPalette(p);
}

void ColoreTesto(QWidget *w, const QColor &colore)
{
    // Only WindowText changes; the background and the other roles keep their values.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colore);
    w->setPalette(p);
}

void DisponoTastiInBasso(QWidget *schermata, QPushButton *esci, QPushButton *secondo)
{
    // A screen 400 px high with a 30 px button gives top = round(400 - 36) = 364.
    const int top = qRound(schermata->height() - 1.2 * esci->height());
    esci->move((schermata->width() - esci->width()) / 2, top);
    // A 100 px exit button at x 150 puts the second button at 270, which leaves a 20 px gap
    // between them.
    secondo->move(qRound(esci->x() + 1.2 * esci->width()), top);
    for (QPushButton *b : {esci, secondo}) {
        b->setVisible(true);
        b->setEnabled(true);
    }
}
