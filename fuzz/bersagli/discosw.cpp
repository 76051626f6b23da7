// The names a software update disk brings: its ".S19" file names and the
// versions of its records. A name and version accepted for the archive make
// a record that the archive takes as it is, and a file that lies directly in
// the archive's FILES19 folder, under exactly that name (never through a link
// that leads elsewhere); the overwrite question names the software and version.
// A file of that name on a disk is listed as a software whose file the
// restore finds again.
//
// Input: a flag byte (bit 0: the version is Null), the name (UTF-8) up to a
// zero byte, then the version (UTF-8).

#include "../Proprieta.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoSoftware.h"
#include "archives/ElencoSoftware.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QTemporaryDir *cartella = nullptr;

QString files19() { return cartella->filePath(QStringLiteral("SOFTWARE/FILES19")); }

void prepara()
{
    cartella = new QTemporaryDir;
    QDir().mkpath(files19());
    QDir().mkpath(cartella->filePath(QStringLiteral("ALTROVE")));
    // A file of the folder that is a link to a file outside it.
    QFile::link(cartella->filePath(QStringLiteral("ALTROVE/X.S19")), files19() + QStringLiteral("/LINK.S19"));
}

// The file <nome>.S19 on a disk: every software listed there is found again
// by the restore, as a file of that folder.
void elencoDisco(const QString &nome)
{
    const QString disco = cartella->filePath(QStringLiteral("DISCO/FILES19"));
    const QString file = disco + u'/' + nome + QStringLiteral(".S19");
    if (nome.contains(u'/') || nome.contains(QChar(0)) || nome == u"." || nome == u".." || nome.startsWith(u'.')
        || QFileInfo(file).absolutePath() != disco)
        return;
    QDir().mkpath(disco);
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return; // a name the file system does not take
    }
    QStringList collegati;
    for (const QString &n : SoftwareInCartella(disco, &collegati)) {
        const QFileInfo trovato(FileSoftware(disco, n));
        VT_VERIFICA(trovato.isFile() && trovato.absolutePath() == disco, n);
    }
    VT_VERIFICA(collegati.isEmpty(), nome);
    QFile::remove(file);
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const bool nulla = in.byte() & 1;
    const QByteArray resto = in.resto();
    const qsizetype zero = resto.indexOf('\0');
    const QString nome = QString::fromUtf8(zero < 0 ? resto : resto.left(zero));
    const QVariant versione =
        nulla ? QVariant() : QVariant(QString::fromUtf8(zero < 0 ? QByteArray() : resto.mid(zero + 1)));
    elencoDisco(nome);

    const SoftwareRifiutato r = ControlloSoftwareDisco(files19(), nome, versione);
    const QString domanda = TestoConSoftware(QStringLiteral("Replace xXx now?"), nome, versione.toString());
    VT_VERIFICA(domanda == QStringLiteral("Replace ") + nome + u'\\' + versione.toString() + QStringLiteral(" now?"),
                domanda);
    if (r != SoftwareRifiutato::Nessuno)
        return;

    VT_VERIFICA(!nome.isEmpty() && nome == nome.trimmed() && nome.size() <= 30, nome);
    VT_VERIFICA(versione.toString().trimmed().size() <= 20, versione.toString());

    // The file: directly in FILES19, under that name.
    const QString file = files19() + u'/' + nome + QStringLiteral(".S19");
    const QFileInfo info(file);
    VT_VERIFICA(info.absolutePath() == files19() && info.fileName() == nome + QStringLiteral(".S19"), file);
    VT_VERIFICA(!info.isSymLink(), file);
    {
        QFile f(file);
        VT_VERIFICA(f.open(QIODevice::WriteOnly) && f.write("S9030000FC\r\n") == 12, file);
    }
    VT_VERIFICA(QDir(files19()).entryList(QDir::Files | QDir::Hidden).contains(nome + QStringLiteral(".S19")), nome);
    VT_VERIFICA(QFileInfo(FileSoftware(files19(), nome)).canonicalFilePath().startsWith(
                    QFileInfo(files19()).canonicalFilePath() + u'/'),
                nome);
    QFile::remove(file);

    // The record, read back as it was written.
    const QString db = cartella->filePath(QStringLiteral("SOFTWARE/SOFTWARE.MDB"));
    QFile::remove(db);
    Archivio a;
    VT_VERIFICA(AproArchivioSoftware(cartella->filePath(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE.MDB"), a),
                a.errore());
    Tabella t = a.tabella(SchemaSoftware());
    VT_VERIFICA(t.Nuovo() && t.Imposta(CampiSoftware::NomeSW, nome)
                    && t.Imposta(CampiSoftware::Versione, TestoONull(versione.toString())) && t.Aggiorna(),
                nome + QStringLiteral(": ") + t.errore());
    t.Indice(QLatin1String(CampiSoftware::PerNome));
    VT_VERIFICA(t.Cerca(Ricerca::Uguale, {nome}) && t.Testo(CampiSoftware::NomeSW) == nome, nome);
    a.chiudi();
}

} // namespace

VT_BERSAGLIO(discosw, prepara, prova);
