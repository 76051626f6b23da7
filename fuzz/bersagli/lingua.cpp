// The language file: choosing it from the settings and reading its texts.
// The language chosen always names a file inside the program folder; a text
// is at most 254 characters on one line and is the file's own bytes decoded;
// a language name that could leave the folder never yields a text.
//
// Input: length bytes and the language name, section and key as the
// settings and the program would give them, then the language file.

#include "../Proprieta.h"
#include "core/Applicazione.h"
#include "core/Lingua.h"
#include "platform/Ansi.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>

namespace {

using Proprieta::esa;

QTemporaryDir *cartella = nullptr;

void prepara()
{
    cartella = new QTemporaryDir;
    QDir(cartella->path()).mkdir(QStringLiteral("ALTRA"));
    // A language file outside the program folder that no name may reach.
    QFile fuori(cartella->filePath(QStringLiteral("ALTRA/FUORI.LNG")));
    if (fuori.open(QIODevice::WriteOnly))
        fuori.write("[S]\r\nK=outside\r\n");
}

void scrivo(const QString &nome, const QByteArray &dati)
{
    QFile f(nome);
    VT_VERIFICA(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size(), nome);
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const std::size_t ln = in.byte() % 40, ls = in.byte() % 24, lk = in.byte() % 24;
    const QByteArray nome = in.bytes(ln), sezione = in.bytes(ls), chiave = in.bytes(lk);
    const QByteArray testoFile = in.resto();

    const QString base = cartella->path();
    scrivo(base + QStringLiteral("/VORNTELLAN.INI"), "[IMPOSTAZIONI]\r\nLingua=" + nome + "\r\n");
    const QString lng = base + QStringLiteral("/ENGLISH.LNG");
    scrivo(lng, testoFile);

    Applicazione app;
    app.PercorsoProgramma = base;
    LeggoLingua(app);
    VT_VERIFICA(NomeLinguaValido(app.NomeLingua), app.NomeLingua);
    const QString scelto = FileNellaCartella(base, app.NomeLingua + QStringLiteral(".LNG"));
    VT_VERIFICA(!scelto.isEmpty() && QFileInfo(scelto).absolutePath() == QFileInfo(base).absoluteFilePath(),
                app.NomeLingua + " -> " + scelto);

    const QString s = Ansi::decode(sezione), k = Ansi::decode(chiave);
    app.NomeLingua = QStringLiteral("ENGLISH");
    const QString testo = LeggoTestoLingua(app, s, k);
    VT_VERIFICA(testo.size() <= 254, QString::number(testo.size()));
    VT_VERIFICA(!testo.contains(u'\r') && !testo.contains(u'\n'), testo);
    const QByteArray grezzo = PrivateProfile::getString(lng, Ansi::encode(s), Ansi::encode(k), {});
    VT_VERIFICA(Ansi::encode(testo) == grezzo, esa(Ansi::encode(testo)) + " instead of " + esa(grezzo));

    // The name as the settings gave it, used as it stands: a text comes only
    // from a language file of the program folder.
    app.NomeLingua = Ansi::decode(nome);
    for (const auto &[sz, ch] : {std::pair{QStringLiteral("S"), QStringLiteral("K")}, std::pair{s, k}}) {
        if (LeggoTestoLingua(app, sz, ch).isEmpty())
            continue;
        VT_VERIFICA(NomeLinguaValido(app.NomeLingua)
                        && !FileNellaCartella(base, app.NomeLingua + QStringLiteral(".LNG")).isEmpty(),
                    app.NomeLingua);
    }
}

} // namespace

VT_BERSAGLIO(lingua, prepara, prova);
