/*
 * Gives each test a fresh temporary program folder seeded with the language files, reads and
 * writes files in it, and answers modal boxes by polling for them. The folder's constructor and
 * RispondiModale both arm the box guard first, so a box that nobody answers still fails the test.
 */
#include "CartellaProva.h"

#include "GuardiaBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

QString CartellaLingue()
{
    return QStringLiteral(VT_SOURCE_DIR "/lang");
}

CartellaProva::CartellaProva(bool conLingue)
{
    ArmoGuardiaBox();
    if (conLingue) {
        QDir lang(CartellaLingue());
        // Only files matching *.LNG are copied, and only into the new folder; a missing language
        // folder lists nothing and copies nothing.
        for (const QString &f : lang.entryList({"*.LNG"}, QDir::Files))
            QFile::copy(lang.filePath(f), m_dir.filePath(f));
    }
}

void CartellaProva::scrivi(const QString &nome, const QByteArray &contenuto) const
{
    QFile f(m_dir.filePath(nome));
    // Truncate makes a write replace the whole file rather than overwrite its start.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contenuto);
}

QByteArray CartellaProva::leggi(const QString &nome) const
{
    QFile f(m_dir.filePath(nome));
    // A missing or unreadable file reads as empty, the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void RispondiModale(std::function<void(QWidget *)> azione, int entroMs)
{
    ArmoGuardiaBox();
    auto *timer = new QTimer(qApp);
    // The clock lives on the heap so that every copy of the lambda shares one clock; each path
    // that stops the timer deletes it.
    auto *orologio = new QElapsedTimer;
    orologio->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, orologio, azione, entroMs] {
        QWidget *w = QApplication::activeModalWidget();
        const bool scaduto = orologio->elapsed() > entroMs;
        // The box is answered once it is the active window, so that keys
        // sent to the focus reach it and not the window under it; a box that
        // never becomes active is answered at the bound all the same.
        if (w && w->isVisible() && (w->isActiveWindow() || scaduto)) {
            // The timer is stopped and released before azione runs, so a nested event loop opened
            // by azione cannot fire it again.
            timer->stop();
            timer->deleteLater();
            delete orologio;
            azione(w);
            return;
        }
        // The bound passed with no visible modal widget: polling ends and azione is never called.
        if (scaduto) {
            timer->stop();
            timer->deleteLater();
            delete orologio;
        }
    });
    timer->start();
}

void PremiPulsanteMessaggio(QWidget *box, const QString &testoPulsante)
{
    auto *mb = qobject_cast<QMessageBox *>(box);
    if (!mb)
        return;
    QAbstractButton *scelto = nullptr;
    // Texts are compared with mnemonic ampersands removed, so "&Yes" matches "Yes"; with several
    // matches the last one wins, and an empty text matches none.
    for (QAbstractButton *b : mb->buttons())
        if (!testoPulsante.isEmpty() && b->text().remove('&') == testoPulsante)
            scelto = b;
    if (!scelto)
        scelto = mb->defaultButton() ? static_cast<QAbstractButton *>(mb->defaultButton()) : mb->buttons().value(0);
    if (scelto)
        scelto->click();
}
