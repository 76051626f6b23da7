#include "core/Lingua.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "platform/Ansi.h"
#include "platform/PrivateProfile.h"

#include <QDir>

namespace {
const QByteArray kAssente("\x01\x02missing\x02\x01");
}

bool NomeLinguaValido(const QString &nome)
{
    return !nome.trimmed().isEmpty() && !nome.contains('/') && !nome.contains('\\')
        && !nome.contains(QStringLiteral("..")) && !nome.contains(QChar(0));
}

QString FileNellaCartella(const QString &cartella, const QString &nome)
{
    if (nome.isEmpty() || nome.contains('/'))
        return {};
    QDir dir(cartella);
    const QString esatto = dir.filePath(nome);
    if (QFileInfo(esatto).isFile())
        return esatto;
    const QStringList voci = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &v : voci)
        if (v.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(v);
    return {};
}

void LeggoLingua(Applicazione &app)
{
    const QString cartella = app.PercorsoProgramma;
    const QString letto = Ansi::decode(PrivateProfile::getString(
        app.fileImpostazioni(), "IMPOSTAZIONI", "Lingua", "ENGLISH"));
    if (NomeLinguaValido(letto) && !FileNellaCartella(cartella, letto + ".LNG").isEmpty()) {
        app.NomeLingua = letto;
        return;
    }
    QString trovato = PrimoFileTrovato(cartella + "/ENGLISH.LNG", AttrNormale);
    if (trovato.isEmpty())
        trovato = PrimoFileTrovato(cartella + "/*.LNG", AttrNormale);
    app.NomeLingua = trovato.isEmpty() ? QStringLiteral("ITALIANO") : trovato.left(trovato.size() - 4);
}

QString LeggoTestoLingua(const Applicazione &app, const QString &sezione, const QString &chiave,
                         const QString &estensione)
{
    if (!NomeLinguaValido(app.NomeLingua))
        return {};
    const QString file = FileNellaCartella(app.PercorsoProgramma, app.NomeLingua + estensione);
    if (file.isEmpty())
        return {};
    const QByteArray v = PrivateProfile::getString(file, Ansi::encode(sezione), Ansi::encode(chiave), kAssente);
    if (v == kAssente) {
        app.chiaviMancanti.insert(sezione.toUpper() + "/" + chiave.toUpper());
        return {};
    }
    return Ansi::decode(v);
}
