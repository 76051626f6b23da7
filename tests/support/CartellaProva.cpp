#include "CartellaProva.h"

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
    if (conLingue) {
        QDir lang(CartellaLingue());
        for (const QString &f : lang.entryList({"*.LNG"}, QDir::Files))
            QFile::copy(lang.filePath(f), m_dir.filePath(f));
    }
}

void CartellaProva::scrivi(const QString &nome, const QByteArray &contenuto) const
{
    QFile f(m_dir.filePath(nome));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contenuto);
}

QByteArray CartellaProva::leggi(const QString &nome) const
{
    QFile f(m_dir.filePath(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void RispondiModale(std::function<void(QWidget *)> azione, int entroMs)
{
    auto *timer = new QTimer(qApp);
    auto *orologio = new QElapsedTimer;
    orologio->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, orologio, azione, entroMs] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete orologio;
            azione(w);
            return;
        }
        if (orologio->elapsed() > entroMs) {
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
    for (QAbstractButton *b : mb->buttons())
        if (!testoPulsante.isEmpty() && b->text().remove('&') == testoPulsante)
            scelto = b;
    if (!scelto)
        scelto = mb->defaultButton() ? static_cast<QAbstractButton *>(mb->defaultButton()) : mb->buttons().value(0);
    if (scelto)
        scelto->click();
}
