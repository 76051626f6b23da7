#include "archives/NomeCartella.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

NomeRifiutato ControlloNome(const QString &nome)
{
    const QString n = nome.trimmed();
    if (n.contains(u'/') || n.contains(u'\\'))
        return NomeRifiutato::Separatore;
    for (const QChar c : nome)
        if (c.category() == QChar::Other_Control || c.unicode() == 0x7F)
            return NomeRifiutato::Controllo;
    if (n == u"." || n == u"..")
        return NomeRifiutato::Punti;
    if (Ansi::decode(Ansi::encode(nome)) != nome)
        return NomeRifiutato::CodePage;
    return NomeRifiutato::Nessuno;
}

NomeRifiutato ControlloNomeNuovo(const QString &nome)
{
    const NomeRifiutato r = ControlloNome(nome);
    if (r != NomeRifiutato::Nessuno)
        return r;
    for (const QChar c : nome)
        if (QStringView(u"*?:\"<>|").contains(c))
            return NomeRifiutato::Vietato;
    return NomeRifiutato::Nessuno;
}

NomeRifiutato ControlloPercorso(const QString &cartella, const QStringList &parti)
{
    QString percorso = cartella;
    for (const QString &p : parti) {
        const NomeRifiutato r = ControlloNome(p);
        if (r != NomeRifiutato::Nessuno)
            return r;
        percorso += u'/' + p.trimmed();
    }
    // Names alone (no separator, no dots) keep a path inside its folder:
    // only a link on it, where it exists, has its real place looked at.
    bool collegamento = false;
    QString parziale = cartella;
    for (const QString &p : parti) {
        parziale += u'/' + p.trimmed();
        struct stat st {};
        if (::lstat(QFile::encodeName(parziale).constData(), &st) != 0)
            break;
        if (S_ISLNK(st.st_mode)) {
            collegamento = true;
            break;
        }
    }
    if (!collegamento)
        return NomeRifiutato::Nessuno;
    // The deepest part that exists must resolve inside the folder.
    const QString base = QFileInfo(cartella).canonicalFilePath();
    QString esistente = percorso;
    while (!QFileInfo::exists(esistente) && esistente.size() > cartella.size())
        esistente = esistente.left(esistente.lastIndexOf(u'/'));
    const QString reale = QFileInfo(esistente).canonicalFilePath();
    if (base.isEmpty() || reale.isEmpty())
        return NomeRifiutato::Nessuno; // nothing there yet: the names decide
    if (reale != base && !reale.startsWith(base + u'/'))
        return NomeRifiutato::FuoriCartella;
    return NomeRifiutato::Nessuno;
}

QString NomeInCartella(const QString &cartella, const QString &nome)
{
    // Not QDir::filePath, which takes a name that starts with ":" for a path of its own.
    const QString uguale = cartella.endsWith(u'/') ? cartella + nome : cartella + u'/' + nome;
    if (QFileInfo::exists(uguale))
        return nome;
    const auto voci = QDir(cartella).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                                   QDir::DirsFirst | QDir::Name);
    for (const QFileInfo &v : voci)
        if (v.fileName().compare(nome, Qt::CaseInsensitive) == 0)
            return v.fileName();
    return nome;
}
