/*
 * Makes a copy of a program folder at every step that changes it, and starts the program over a
 * folder. The constructor hooks the walk's spy (Cammino::ImpostoSpia), so each changing step under
 * the folder calls copio(). copio() checks that every act's note present has its lock held, then
 * copies the folder with CopioComeSta into a numbered subfolder of a temporary directory. fine()
 * drops the hook and takes the end state. BloccoTenuto probes a lock, and AvvioSu runs the
 * program's start over a copy.
 */
#include "Arresti.h"
#include "CartellaProva.h"
#include "app/Avvio.h"
#include "core/Applicazione.h"
#include "platform/Cammino.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool BloccoTenuto(const QString &file)
{
    // O_NOFOLLOW keeps a link from being followed, and O_NONBLOCK keeps the open from hanging on a
    // pipe; a file that cannot be opened counts as not locked.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    // The zeroed l_len covers the whole file. An open-file-description query reports a conflicting
    // lock even when this same process holds it through another descriptor; l_type stays F_UNLCK
    // when nothing conflicts.
    const bool tenuto = ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return tenuto;
}

bool CopioComeSta(const QString &da, const QString &a)
{
    if (!QDir().mkpath(a))
        return false;
    bool ok = true;
    const auto voci = QDir(da).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &v : voci) {
        const QString qui = a + u'/' + v.fileName();
        struct stat st {};
        // lstat sees a link itself rather than its target; an entry gone since the listing is
        // skipped.
        if (::lstat(QFile::encodeName(v.filePath()).constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            char bersaglio[4096];
            const ssize_t n = ::readlink(QFile::encodeName(v.filePath()).constData(), bersaglio, sizeof bersaglio);
            // Each step is evaluated before `&& ok`, so one failure does not stop the entries
            // after it. Entries of any other kind are neither copied nor counted.
            ok = n > 0 && ::symlink(QByteArray(bersaglio, n).constData(), QFile::encodeName(qui).constData()) == 0 && ok;
        }
        else if (S_ISDIR(st.st_mode))
            ok = CopioComeSta(v.filePath(), qui) && ok;
        else if (S_ISFIFO(st.st_mode))
            ok = ::mkfifo(QFile::encodeName(qui).constData(), st.st_mode & 07777) == 0 && ok;
        else if (S_ISREG(st.st_mode))
            ok = QFile::copy(v.filePath(), qui) && ::chmod(QFile::encodeName(qui).constData(), st.st_mode & 07777) == 0
                 && ok;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(da).constData(), &st) == 0)
        ::chmod(QFile::encodeName(a).constData(), st.st_mode & 07777);
    return ok;
}

// cleanPath drops a trailing slash, so the prefix test below works: with "/a/b", "/a/b/x" matches
// but "/a/bc" does not.
Arresti::Arresti(const QString &cartella) : m_cartella(QDir::cleanPath(cartella))
{
    Cammino::ImpostoSpia([this](const QString &voce, bool cambia) {
        if (m_attivo && cambia && (voce == m_cartella || voce.startsWith(m_cartella + u'/')))
            copio();
    });
}

Arresti::~Arresti() { Cammino::ImpostoSpia({}); }

void Arresti::copio()
{
    // While an act's note is there, the act holds the lock beside it: no
    // start (of a program folder sharing the folder) takes the note then.
    for (const char *nota : {"MAPPATURE/.VORNTELLAN-MAPPE", "DATI/.VORNTELLAN-SCHEDA", "SOFTWARE/FILES19/.RIPRISTINO"}) {
        const QString file = m_cartella + u'/' + QLatin1String(nota);
        // Steps count from 1: before the third copy m_copie holds 2, so the message says "step 3".
        QVERIFY2(!QFileInfo(file).isFile() || BloccoTenuto(file + QStringLiteral(".lock")),
                 qPrintable(QStringLiteral("step %1: %2 without its lock held").arg(m_copie.size() + 1).arg(nota)));
    }
    // Copies are named 0, 1, 2… in step order, which is the order copie() returns.
    const QString copia = m_dir.path() + u'/' + QString::number(m_copie.size());
    CopioComeSta(m_cartella, copia);
    m_copie << copia;
}

void Arresti::fine()
{
    m_attivo = false;
    // The hook is dropped before the last copy, so the end state is copied exactly once.
    Cammino::ImpostoSpia({});
    copio();
}

bool AvvioSu(const QString &cartella)
{
    const QString impostazioni = cartella + QStringLiteral("/VORNTELLAN.INI");
    // The settings file is made writable before the port entry is written into it.
    QFile::setPermissions(impostazioni, QFile::permissions(impostazioni) | QFile::WriteOwner);
    PrivateProfile::writeString(impostazioni, "PORTE", "COM1", "/nonexistent/vorntellan-tty");
    // Only language files the folder lacks are added; existing ones stay as they are.
    for (const QString &lingua : QDir(CartellaLingue()).entryList({QStringLiteral("*.LNG")}, QDir::Files))
        if (!QFileInfo::exists(cartella + u'/' + lingua))
            QFile::copy(CartellaLingue() + u'/' + lingua, cartella + u'/' + lingua);
    const QString prima = QDir::currentPath();
    bool ok = false;
    {
        // The application lives in this scope only, so it is destroyed before the current folder
        // and the walk's root are set back.
        Applicazione app;
        // Every message box during the start is answered by pressing one of its buttons.
        RispondiModale([](QWidget *w) { PremiPulsanteMessaggio(w); });
        ok = Main(app, cartella);
    }
    QDir::setCurrent(prima);
    Cammino::ImpostoRadice(cartella);
    return ok;
}
