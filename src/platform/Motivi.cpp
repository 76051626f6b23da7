#include "platform/Motivi.h"

namespace Motivi {

namespace {
struct Installato {
    const void *proprietario = nullptr;
    Lettore lettore;
};

Installato &installato()
{
    static Installato i;
    return i;
}
} // namespace

void ImpostoLettore(const void *proprietario, Lettore lettore)
{
    installato() = {proprietario, std::move(lettore)};
}

void TolgoLettore(const void *proprietario)
{
    if (installato().proprietario == proprietario)
        installato() = {};
}

QString Testo(const char *chiave, const char *inglese)
{
    if (const Lettore &l = installato().lettore) {
        const QString t = l(QLatin1String(chiave));
        if (!t.trimmed().isEmpty())
            return t;
    }
    return QString::fromUtf8(inglese);
}

} // namespace Motivi
