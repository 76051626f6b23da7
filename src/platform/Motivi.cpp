#include "platform/Motivi.h"

#include <algorithm>
#include <vector>

namespace Motivi {

namespace {
struct Installato {
    const void *proprietario;
    Lettore lettore;
};

// The readers installed, the latest last: when it goes, the one before it
// (a program state that still lives) speaks again.
std::vector<Installato> &installati()
{
    static std::vector<Installato> v;
    return v;
}
} // namespace

void ImpostoLettore(const void *proprietario, Lettore lettore)
{
    TolgoLettore(proprietario);
    installati().push_back({proprietario, std::move(lettore)});
}

void TolgoLettore(const void *proprietario)
{
    auto &v = installati();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Installato &i) { return i.proprietario == proprietario; }),
            v.end());
}

QString Testo(const char *chiave, const char *inglese)
{
    const auto &v = installati();
    if (!v.empty() && v.back().lettore) {
        const QString t = v.back().lettore(QLatin1String(chiave));
        if (!t.trimmed().isEmpty())
            return t;
    }
    return QString::fromUtf8(inglese);
}

} // namespace Motivi
