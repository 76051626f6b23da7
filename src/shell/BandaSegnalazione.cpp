#include "shell/BandaSegnalazione.h"
#include "core/MarcaFuoco.h"
#include "shell/AiutiSchermate.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

namespace {
// The status label: its height whole lines of its text, so that a band of
// whole lines that scrolls it line by line never shows a line cut.
class EtichettaSegnalazione : public QLabel {
public:
    int heightForWidth(int larghezza) const override
    {
        const int h = QLabel::heightForWidth(larghezza);
        const int riga = fontMetrics().lineSpacing();
        return riga > 0 ? (h + riga - 1) / riga * riga : h;
    }
};
} // namespace

BandaSegnalazione::BandaSegnalazione(QWidget *parent, const QString &nomeEtichetta)
    : QScrollArea(parent), m_etichetta(new EtichettaSegnalazione)
{
    m_etichetta->setObjectName(nomeEtichetta);
    m_etichetta->setAlignment(Qt::AlignCenter);
    m_etichetta->setWordWrap(true);
    ColoreTesto(m_etichetta, Qt::red);
    QFont f = m_etichetta->font();
    f.setBold(true);
    m_etichetta->setFont(f);

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    // A focused band shows the focus mark a focused list shows, in the
    // band's margin: the text's lines stay whole inside it.
    MarcaFuoco::segno(this);
    const int m = MarcaFuoco::kSpessore;
    setViewportMargins(m, m, m, m);
    setWidget(m_etichetta);
    viewport()->installEventFilter(this);
    QScrollBar *v = verticalScrollBar();
    connect(v, &QScrollBar::rangeChanged, this, [this](int, int massimo) { Scorrevole(massimo > 0); });
    // Dragged anywhere, the band comes to rest on a whole line.
    connect(v, &QScrollBar::valueChanged, this, [this, v](int valore) {
        const int r = riga();
        if (valore % r != 0 && valore != v->maximum())
            v->setValue(qMin(v->maximum(), (valore + r / 2) / r * r));
    });
}

int BandaSegnalazione::riga() const { return qMax(1, m_etichetta->fontMetrics().lineSpacing()); }

int BandaSegnalazione::altezza(int righe) const { return righe * riga() + 2 * MarcaFuoco::kSpessore; }

bool BandaSegnalazione::eventFilter(QObject *o, QEvent *e)
{
    // A new text posts a layout request to the viewport.
    if (o == viewport() && e->type() == QEvent::LayoutRequest && m_etichetta->text() != m_testo) {
        m_testo = m_etichetta->text();
        verticalScrollBar()->setValue(0);
    }
    return QScrollArea::eventFilter(o, e);
}

void BandaSegnalazione::keyPressEvent(QKeyEvent *e)
{
    QScrollBar *v = verticalScrollBar();
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
        v->setValue(e->key() == Qt::Key_Home ? v->minimum() : v->maximum());
        return;
    }
    QScrollArea::keyPressEvent(e);
}

void BandaSegnalazione::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    verticalScrollBar()->setSingleStep(riga());
}

void BandaSegnalazione::Scorrevole(bool scorre)
{
    setFocusPolicy(scorre ? Qt::StrongFocus : Qt::NoFocus);
    if (!scorre && hasFocus())
        focusNextChild();
}
