/*
 * Installs on a drop-down list an event filter, owned by the list, that drops wheel events while
 * the list lacks the focus.
 */
#include "shell/RotellaListe.h"

#include <QComboBox>
#include <QEvent>

namespace {

// One filter per list, owned by it.
class FiltroRotella : public QObject {
public:
    explicit FiltroRotella(QComboBox *lista) : QObject(lista), m_lista(lista)
    {
        setObjectName(QLatin1String(kNome));
    }
    static constexpr const char *kNome = "FiltroRotella";

protected:
    // Any other event, and the wheel while the list has the focus, goes on to the list as usual.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Swallowed: the list would otherwise change its choice.
        if (o == m_lista && e->type() == QEvent::Wheel && !m_lista->hasFocus()) {
            e->ignore();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QComboBox *m_lista;
};

} // namespace

void ListaSenzaRotella(QComboBox *lista)
{
    // The filter's object name marks a list already set up, so a second call installs nothing; a
    // null list is ignored.
    if (!lista || lista->findChild<QObject *>(QLatin1String(FiltroRotella::kNome), Qt::FindDirectChildrenOnly))
        return;
    // StrongFocus does not include wheel focus, so turning the wheel over the list never gives it
    // the focus.
    lista->setFocusPolicy(Qt::StrongFocus);
    lista->installEventFilter(new FiltroRotella(lista));
}
