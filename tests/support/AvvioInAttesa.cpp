/*
 * Runs another start in a worker thread and holds it at DiarioArchivi's hook for the note, while
 * the test thread runs the act. The mutex guards the flags both threads share, and the wait
 * condition wakes either side. The usual order is: construct, which starts the thread; call
 * fermo(); call seguoAtto() and run the act, whose steps reach passo(). passo() calls lascio()
 * once its condition is met. The destructor lets a start still held go and removes both hooks.
 */
#include "AvvioInAttesa.h"
#include "Arresti.h"
#include "archives/DiarioArchivi.h"
#include "platform/Cammino.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

AvvioInAttesa::AvvioInAttesa(const QString &nota, const QStringList &guardati, int passiConNota,
                             std::function<void(QStringList *)> avvio)
    : m_nota(nota), m_guardati(guardati), m_passiConNota(passiConNota)
{
    // The hook is set before the thread starts, so the start cannot pass the note unheld.
    DiarioArchivi::ImpostoSpiaRipresa([this](const QString &n) {
        // Only the worker thread, at this note, is held; the act crossing the same hook in the
        // test thread goes on.
        if (QThread::currentThread() == m_thread && n == m_nota)
            fermoQui(n);
    });
    m_thread = QThread::create([this, avvio] {
        QStringList rifiutati;
        avvio(&rifiutati);
        QMutexLocker l(&m_mutex);
        // Results are published under the mutex, so rifiutati() is complete once m_finito is seen.
        m_rifiutati = rifiutati;
        m_finito = true;
        m_cambio.wakeAll();
    });
    m_thread->start();
}

AvvioInAttesa::~AvvioInAttesa()
{
    {
        QMutexLocker l(&m_mutex);
        // A start still held is let go, so the bounded wait below can end.
        m_via = true;
        m_cambio.wakeAll();
    }
    m_thread->wait(30000);
    fineAtto();
    DiarioArchivi::ImpostoSpiaRipresa({});
    delete m_thread;
}

void AvvioInAttesa::seguoAtto()
{
    m_seguo = true;
    Cammino::ImpostoSpia([this](const QString &voce, bool cambia) { passo(voce, cambia); });
}

void AvvioInAttesa::fineAtto()
{
    if (m_seguo)
        Cammino::ImpostoSpia({});
    m_seguo = false;
}

void AvvioInAttesa::fermoQui(const QString &nota)
{
    // The lock is probed before the flags are published, so conBlocco() is settled by the time
    // fermo() returns true.
    const bool tenuto = BloccoTenuto(DiarioArchivi::FileBlocco(nota));
    QMutexLocker l(&m_mutex);
    m_conBlocco = tenuto;
    m_fermo = true;
    m_cambio.wakeAll();
    // After 30 s without a wake the start goes on by itself.
    while (!m_via)
        if (!m_cambio.wait(&m_mutex, 30000))
            break;
}

bool AvvioInAttesa::fermo(int entroMs)
{
    QMutexLocker l(&m_mutex);
    while (!m_fermo && !m_finito)
        if (!m_cambio.wait(&m_mutex, entroMs))
            break;
    // false when the start ended without reaching the note, or on timeout.
    return m_fermo;
}

void AvvioInAttesa::passo(const QString &voce, bool cambia)
{
    if (QThread::currentThread() == m_thread)
        return; // the start's own steps
    {
        QMutexLocker l(&m_mutex);
        // Steps before the start is held, or after it is let go, are ignored, so the start is let
        // go at most once from here.
        if (m_via || !m_fermo)
            return;
    }
    // The act names the lock through its own program folder.
    const bool alBlocco = m_conBlocco && QFileInfo(voce).fileName() == QFileInfo(DiarioArchivi::FileBlocco(m_nota)).fileName();
    // Short-circuiting counts only changing steps taken while the note exists: with passiConNota
    // 3, the third such step lets the start go.
    const bool aMeta = cambia && QFileInfo::exists(m_nota) && ++m_passi == m_passiConNota;
    if (!alBlocco && !aMeta)
        return;
    m_duranteAtto = true;
    lascio();
}

bool AvvioInAttesa::lascio(int entroMs)
{
    // Taken before m_via is set, so it shows the folders before the held start moves again.
    m_prima = Stato(m_guardati);
    QMutexLocker l(&m_mutex);
    m_via = true;
    m_cambio.wakeAll();
    while (!m_finito)
        if (!m_cambio.wait(&m_mutex, entroMs))
            break;
    l.unlock();
    // Taken after the wait, even on timeout; the return value tells whether the start ended.
    m_dopo = Stato(m_guardati);
    return m_finito;
}

QMap<QString, QByteArray> AvvioInAttesa::Stato(const QStringList &guardati)
{
    QMap<QString, QByteArray> stato;
    const auto leggo = [](const QString &file) {
        QFile f(file);
        // An unreadable file is recorded as a marker, so it still appears in the comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not read>");
    };
    for (const QString &g : guardati) {
        const QFileInfo i(g);
        if (i.isDir()) {
            for (const QFileInfo &v : QDir(g).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                            | QDir::NoDotAndDotDot))
                if (v.fileName().startsWith(u'.') && !v.fileName().endsWith(QStringLiteral(".lock")))
                    stato.insert(v.filePath(), v.isDir() ? QByteArray("<folder>") : leggo(v.filePath()));
        } else if (i.exists()) {
            stato.insert(g, leggo(g));
        }
    }
    return stato;
}

QString Condivido(const QString &programma, const QString &sotto, const QString &altrove,
                  const QString &altroProgramma)
{
    const QString comune = altrove + u'/' + QFileInfo(sotto).fileName();
    const QString qui = programma + u'/' + sotto, la = altroProgramma + u'/' + sotto;
    // The chain stops at the first failure. mkpath creates the folder if it is missing, so there
    // is something to move. After the move, both program folders get a link named `sotto`.
    const bool ok = QDir().mkpath(qui) && QDir().rename(qui, comune) && QDir().mkpath(QFileInfo(la).path())
                    && QFile::link(comune, qui) && QFile::link(comune, la);
    return ok ? comune : QString();
}
