/*
 * Works out which language file the program uses and reads its texts as Windows-style profile
 * entries from the program folder. LeggoLingua picks the language at start-up, and CambioLingua
 * switches it later. Both go through TraduzioniSistema, which keeps at most one toolkit translator
 * installed in a function-local pointer and replaces it on each call. FileNellaCartella finds
 * files without regard to letter case, and only a plain file, after following any link, counts as
 * found. LeggoTestoLingua reads one key from that file and records each key it cannot find.
 */
#include "core/Lingua.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "platform/Ansi.h"
#include "platform/Cammino.h"
#include "platform/PrivateProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <algorithm>
#include <iterator>

namespace {
// Passed as the default to the profile read, so a missing key can be told apart from a key that is
// present but empty.
const QByteArray kAssente("\x01\x02missing\x02\x01");

// The language files' names (upper case, without ".LNG") and the language each is written in.
struct LinguaFile {
    const char *nome;
    QLocale::Language lingua;
};
// Maps a file name to the toolkit locale whose qtbase translation is loaded.
constexpr LinguaFile kLingue[] = {
    {"ENGLISH", QLocale::English}, {"ITALIANO", QLocale::Italian},  {"FRANCAIS", QLocale::French}, // never shown
    {"DEUTSCH", QLocale::German},  {"ESPANOL", QLocale::Spanish},   {"PORTUGUES", QLocale::Portuguese}, // never shown
};

// Function-local static holding the translator installed last; the QPointer becomes null once that
// translator is deleted.
QPointer<QTranslator> &traduttoreSistema()
{
    static QPointer<QTranslator> t;
    return t;
}
} // namespace

bool TraduzioniSistema(const QString &nomeLingua)
{
    QCoreApplication *applicazione = QCoreApplication::instance();
    if (!applicazione)
        return false;
    QPointer<QTranslator> &attuale = traduttoreSistema();
    delete attuale.data(); // leaves the application's translators as it goes
    // Trimmed and upper-cased, so " italiano " matches ITALIANO.
    const QString nome = nomeLingua.trimmed().toUpper();
    const auto l = std::find_if(std::begin(kLingue), std::end(kLingue),
                                [&](const LinguaFile &x) { return nome == QLatin1String(x.nome); });
    // Unknown names and ENGLISH install nothing, which leaves the toolkit's built-in English; the
    // old translator is already gone by this point.
    if (l == std::end(kLingue) || l->lingua == QLocale::English)
        return false;
    // Parented to the application, so it is freed with it even if never replaced.
    auto *t = new QTranslator(applicazione);
    // For Italian this looks for qtbase_it.qm in the toolkit's translations folder; a failed load
    // frees the object, so no translator is left installed.
    if (!t->load(QLocale(l->lingua), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Remembered only once installed, so the next call removes exactly this one.
    attuale = t;
    return true;
}

void CambioLingua(Applicazione &app, const QString &nomeLingua)
{
    // Stored before the signal, so handlers that read NomeLingua see the new name; a missing
    // toolkit translation does not stop the change.
    app.NomeLingua = nomeLingua;
    TraduzioniSistema(nomeLingua);
    emit app.linguaCambiata();
}

bool NomeLinguaValido(const QString &nome)
{
    // Example: "../X" and "A\B" are rejected, as are blank and NUL-containing names.
    return !nome.trimmed().isEmpty() && !nome.contains('/') && !nome.contains('\\')
        && !nome.contains(QStringLiteral("..")) && !nome.contains(QChar(0));
}

QString FileNellaCartella(const QString &cartella, const QString &nome)
{
    // An empty name or one with a separator yields empty, so the lookup cannot leave the folder.
    if (nome.isEmpty() || nome.contains('/'))
        return {};
    QDir dir(cartella);
    const QString esatto = dir.filePath(nome);
    // The exact name is tried first; the case-insensitive scan below is needed only where the file
    // system distinguishes case, e.g. ITALIANO.LNG stored as Italiano.lng.
    if (QFileInfo(esatto).isFile())
        return esatto;
    // The listing of files also holds links that lead to something else (a
    // pipe, a device): only what is a plain file, once followed, is taken.
    const QStringList voci = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // The listing is sorted by name, so when several entries differ only in case, the first in
    // that order wins.
    for (const QString &v : voci)
        if (v.compare(nome, Qt::CaseInsensitive) == 0 && QFileInfo(dir.filePath(v)).isFile())
            return dir.filePath(v);
    return {};
}

namespace {
// The entries of the folder named `nome` (whatever the letter case) that are
// no plain file once followed, in the walk's words that name them.
QStringList NonFileDiNome(const QString &cartella, const QString &nome)
{
    QStringList r;
    const QDir dir(cartella);
    // System and Hidden are included so that pipes, devices and dangling links show up and can be
    // reported.
    const QStringList voci = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &v : voci)
        if (v.compare(nome, Qt::CaseInsensitive) == 0 && !QFileInfo(dir.filePath(v)).isFile()) {
            Cammino::Esito e;
            e.rifiuto = Cammino::Rifiuto::NonFile;
            e.atto = Cammino::Atto::Lettura;
            e.voce = dir.filePath(v);
            r << e.testo();
        }
    return r;
}
} // namespace

void LeggoLingua(Applicazione &app, QStringList *rifiutati)
{
    const QString cartella = app.PercorsoProgramma;
    const QString letto = Ansi::decode(PrivateProfile::getString(
        app.fileImpostazioni(), "IMPOSTAZIONI", "Lingua", "ENGLISH"));
    // The stored name is kept only if it is well formed and a plain file of that name exists.
    if (NomeLinguaValido(letto) && !FileNellaCartella(cartella, letto + ".LNG").isEmpty()) {
        app.NomeLingua = letto;
    } else {
        QString trovato = PrimoFileTrovato(cartella + "/ENGLISH.LNG", AttrNormale);
        if (trovato.isEmpty())
            trovato = PrimoFileTrovato(cartella + "/*.LNG", AttrNormale);
        // Drops the four-character extension: FRANCAIS.LNG gives FRANCAIS. With no .LNG file at
        // all, ITALIANO is chosen even though it has no file.
        app.NomeLingua = trovato.isEmpty() ? QStringLiteral("ITALIANO") : trovato.left(trovato.size() - 4);
        // Named in the language now chosen.
        if (rifiutati && NomeLinguaValido(letto))
            *rifiutati << NonFileDiNome(cartella, letto + ".LNG");
    }
    // The toolkit follows whichever name was settled on, fallback included.
    TraduzioniSistema(app.NomeLingua);
}

QString LeggoTestoLingua(const Applicazione &app, const QString &sezione, const QString &chiave,
                         const QString &estensione)
{
    // Checked on every read, because CambioLingua stores any name it is given.
    if (!NomeLinguaValido(app.NomeLingua))
        return {};
    const QString file = FileNellaCartella(app.PercorsoProgramma, app.NomeLingua + estensione);
    if (file.isEmpty())
        return {};
    // Section and key are encoded to the file's single-byte text before the lookup.
    const QByteArray v = PrivateProfile::getString(file, Ansi::encode(sezione), Ansi::encode(chiave), kAssente);
    if (v == kAssente) {
        // Recorded upper-cased as SECTION/KEY; e.g. "Menu" and "Apri" give "MENU/APRI".
        app.chiaviMancanti.insert(sezione.toUpper() + "/" + chiave.toUpper());
        return {};
    }
    return Ansi::decode(v);
}
