// The names a software update disk brings: its ".S19" entries and the
// versions of its records. A name and version accepted for the archive make
// a record that the archive takes as it is, and a file that lies directly in
// the archive's FILES19 folder, under exactly that name (never through a link
// that leads elsewhere); the overwrite question names the software and
// version, each whole when accepted, and never longer than a message can show.
// An entry of that name on a disk, whatever its kind, is either listed as a
// software whose file the restore finds again, or named to the technician
// (as a link, or as an entry that cannot be used), never both and never
// neither; a plain file with a name that can be used is listed.
//
// Input: a flag byte (bit 0: the version is Null; bits 1 to 3: the kind of
// the disk entry, 0 a file, 1 a pipe, 2 a folder, 3 a link that leads
// nowhere, 4 a link to a folder, 5 a link to a file, others a file; bit 4:
// the disk entry's name is the name's bytes as they are, not necessarily
// UTF-8), the name (UTF-8) up to a zero byte, then the version (UTF-8).

#include "../Proprieta.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoSoftware.h"
#include "archives/ElencoSoftware.h"
#include "archives/SceltaCartella.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QTemporaryDir *cartella = nullptr;

QString files19() { return cartella->filePath(QStringLiteral("SOFTWARE/FILES19")); }

QString altrove(const char *nome) { return cartella->filePath(QStringLiteral("ALTROVE/") + QLatin1String(nome)); }

void prepara()
{
    cartella = new QTemporaryDir;
    QDir().mkpath(files19());
    QDir().mkpath(altrove("CARTELLA"));
    QFile reale(altrove("REALE.S19"));
    if (reale.open(QIODevice::WriteOnly))
        reale.write("S9030000FC\r\n");
    // A file of the folder that is a link to a file outside it.
    QFile::link(altrove("X.S19"), files19() + QStringLiteral("/LINK.S19"));
}

// Makes the entry `voce` (a path's bytes) of the kind `tipo`; false when the
// file system does not take the name.
bool faccioVoce(const QByteArray &voce, int tipo)
{
    switch (tipo) {
    case 1: return ::mkfifo(voce.constData(), 0644) == 0;
    case 2: return ::mkdir(voce.constData(), 0755) == 0;
    case 3: return ::symlink(QFile::encodeName(altrove("NESSUNO")).constData(), voce.constData()) == 0;
    case 4: return ::symlink(QFile::encodeName(altrove("CARTELLA")).constData(), voce.constData()) == 0;
    case 5: return ::symlink(QFile::encodeName(altrove("REALE.S19")).constData(), voce.constData()) == 0;
    default: {
        const int fd = ::open(voce.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return fd >= 0 && ::close(fd) == 0;
    }
    }
}

// The entry <nome>.S19 of the kind `tipo` in a disk's FILES19: the restore
// screen lists it, as a software whose file the restore finds again as a
// plain file of that folder, or names it; a plain file with a name that can
// be used is listed.
void elencoDisco(const QByteArray &nome, int tipo)
{
    const QString disco = cartella->filePath(QStringLiteral("DISCO"));
    const QString files19 = disco + QStringLiteral("/FILES19");
    const QByteArray file = nome + ".S19";
    if (nome.contains('/') || nome.contains('\0'))
        return;
    QDir().mkpath(files19);
    const QByteArray voce = QFile::encodeName(files19) + '/' + file;
    if (!faccioVoce(voce, tipo))
        return; // a name the file system does not take
    const ContenutoDiscoSW c = LeggoDiscoSW(disco);
    const QString nomeVoce = QFile::decodeName(file);
    bool elencato = false;
    for (const QString &n : c.software) {
        const QFileInfo trovato(FileSoftware(files19, n));
        VT_VERIFICA(trovato.isFile() && !trovato.isSymLink() && trovato.absolutePath() == files19, n);
        elencato = elencato || trovato.fileName() == nomeVoce;
    }
    const bool nominato = c.collegati.contains(nomeVoce) || c.nonUsati.contains(nomeVoce);
    VT_VERIFICA(elencato != nominato, nomeVoce);
    VT_VERIFICA((tipo >= 3 && tipo <= 5) == c.collegati.contains(nomeVoce), nomeVoce);
    const bool usabile = (tipo == 0 || tipo > 5) && QString::fromUtf8(file).toUtf8() == file && !file.startsWith('.')
                         && !QString::fromUtf8(nome).trimmed().isEmpty();
    VT_VERIFICA(!usabile || elencato, nomeVoce);
    if (tipo == 2)
        ::rmdir(voce.constData());
    else
        ::unlink(voce.constData());
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const std::uint8_t flag = in.byte();
    const bool nulla = flag & 1;
    const QByteArray resto = in.resto();
    const qsizetype zero = resto.indexOf('\0');
    const QByteArray grezzo = zero < 0 ? resto : resto.left(zero);
    const QString nome = QString::fromUtf8(grezzo);
    const QVariant versione =
        nulla ? QVariant() : QVariant(QString::fromUtf8(zero < 0 ? QByteArray() : resto.mid(zero + 1)));
    elencoDisco(flag & 0x10 ? grezzo : nome.toUtf8(), (flag >> 1) & 7);

    const SoftwareRifiutato r = ControlloSoftwareDisco(files19(), nome, versione);
    const QString domanda = TestoConSoftware(QStringLiteral("Replace xXx now?"), nome, versione.toString());
    const QString nominato = NomeInMessaggio(nome);
    VT_VERIFICA(domanda
                    == QStringLiteral("Replace ") + nominato + u'\\' + NomeInMessaggio(versione.toString())
                           + QStringLiteral(" now?"),
                domanda);
    VT_VERIFICA(nominato.size() <= kNomeInMessaggio, nominato);
    if (r != SoftwareRifiutato::Nessuno)
        return;
    VT_VERIFICA(nominato == nome, nominato);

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
