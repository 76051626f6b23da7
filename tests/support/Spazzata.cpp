/*
 * Sweeps a cut state's start-up recovery by failing each of its file calls in turn. For each N,
 * the cut state is copied into a new temporary folder, some of its folders are optionally shared
 * into a second program folder, and Ripresa runs with call N failing. Ripresa then runs again
 * cleanly, and the check confirms the notes are gone, no scratch files remain and the caller's
 * check holds. The sweep ends once a failing start never reaches call N, and `conto` accumulates
 * the totals.
 */
#include "Spazzata.h"
#include "Arresti.h"
#include "AvvioInAttesa.h"
#include "Guasti.h"
#include "app/Avvio.h"
#include "core/Applicazione.h"
#include "platform/Cammino.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The start's work on the files of the program folder `cartella`.
void Ripresa(const QString &cartella)
{
    Applicazione app;
    app.PercorsoProgramma = cartella;
    // Both the Applicazione field and Cammino's root point at the copy before RiprendoFile and
    // then AllineoArchivi run.
    Cammino::ImpostoRadice(cartella);
    QStringList rifiutati;
    RiprendoFile(app, &rifiutati);
    AllineoArchivi(app, &rifiutati);
}
} // namespace

bool SpazzoRipresa(const QString &stato, const QStringList &note,
                   const std::function<bool(const QString &, const QByteArray &)> &controllo, Spazzata *conto,
                   const QStringList &condivisi)
{
    // The error is chosen by n modulo 5, so call 1 fails with EIO, call 4 with ENOSPC and call 5
    // with EACCES.
    static const int errori[] = {EACCES, EIO, EMFILE, ENOENT, ENOSPC};
    const auto notaPresente = [&](const QString &cartella) {
        for (const QString &n : note)
            if (QFileInfo::exists(cartella + u'/' + n))
                return true;
        return false;
    };
    // Counted once per cut state, not once per N.
    ++conto->stati;
    // In memory where the system has such a folder: the starts flush their
    // writes, and a sweep makes thousands of them.
    const QString modello = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                ? QStringLiteral("/dev/shm/vorntellan-spazzata-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/vorntellan-spazzata-XXXXXX");
    // n is the call made to fail, and the loop ends only through a return.
    for (qint64 n = 1;; ++n) {
        // Each N starts from an untouched copy, and the temporary folder is removed at the end of
        // each pass.
        QTemporaryDir dir(modello);
        QString cartella = dir.path() + QStringLiteral("/copia");
        if (!QFileInfo(stato).isDir() || !CopioComeSta(stato, cartella)) {
            QTest::qFail("the cut state cannot be copied", __FILE__, __LINE__);
            return false;
        }
        for (const QString &c : condivisi) {
            const QString altra = dir.path() + QStringLiteral("/altra");
            const QString altrove = dir.path() + QStringLiteral("/comune-") + QString(c).replace(u'/', u'-');
            if (!QDir().mkpath(altrove) || Condivido(cartella, c, altrove, altra).isEmpty()) {
                QTest::qFail("the folder cannot be shared", __FILE__, __LINE__);
                return false;
            }
            // The settings and languages the other program folder starts with.
            for (const QString &f : QDir(cartella).entryList({QStringLiteral("*.INI"), QStringLiteral("*.LNG")}, QDir::Files))
                QFile::copy(cartella + u'/' + f, altra + u'/' + f);
        }
        // With shared folders, the second program folder is the one started and checked.
        if (!condivisi.isEmpty())
            cartella = dir.path() + QStringLiteral("/altra");
        const int errore = errori[n % std::size(errori)];
        bool raggiunto = false;
        QByteArray dove = QByteArrayLiteral("call ") + QByteArray::number(n);
        {
            // The failure is injected only while `g` lives, so the start at the next Ripresa call
            // runs with no call failing.
            Guasti g(n, errore);
            Ripresa(cartella);
            raggiunto = g.raggiunto();
            if (raggiunto) {
                ++conto->avvii;
                dove += QByteArrayLiteral(" (") + Guasti::Nome(*g.fallita()).toUtf8() + ' '
                        + Guasti::NomeErrore(errore).toUtf8() + ')';
            }
        }
        // A failing start that removed a note finished its act.
        if (!notaPresente(cartella) && !controllo(cartella, dove + ": after the failing start"))
            return false;
        Ripresa(cartella);
        if (notaPresente(cartella)) {
            QTest::qFail(dove + ": a note stays after the clean start", __FILE__, __LINE__);
            return false;
        }
        // No scratch file is left beside the notes' acts.
        for (const QString &n : note)
            if (const QStringList resti = ScrittureInterrotte(cartella + u'/' + QFileInfo(n).path(), 3);
                !resti.isEmpty()) {
                QTest::qFail(dove + ": scratch files stay after the clean start: " + resti.join(u' ').toUtf8(),
                             __FILE__, __LINE__);
                return false;
            }
        if (!controllo(cartella, dove + ": after the clean start"))
            return false;
        // If call n was never reached, the recovery made n−1 calls, all of them already swept. For
        // example, an unreached call 7 adds 6.
        if (!raggiunto) {
            conto->chiamate += n - 1;
            return true;
        }
    }
}
