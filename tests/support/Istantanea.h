#pragma once
// Saves a picture of a widget into <build>/screenshots/, at normal and at
// double pixel density, so that anyone can look at the screens.

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Answers false when a picture cannot be saved or shows one colour only.
inline bool SalvoIstantanea(QWidget *w, const QString &nome)
{
    const QString cartella = QStringLiteral(VT_BINARY_DIR "/screenshots");
    QDir().mkpath(cartella);
    bool ok = true;
    for (int scala : {1, 2}) {
        QPixmap pm(w->size() * scala);
        pm.setDevicePixelRatio(scala);
        pm.fill(Qt::magenta);
        w->render(&pm);
        const QImage img = pm.toImage();
        ok = ok && img.save(QStringLiteral("%1/%2%3.png").arg(cartella, nome, scala == 1 ? "" : "@2x"));
        const QRgb primo = img.pixel(0, 0);
        bool vario = false;
        for (int y = 0; y < img.height() && !vario; y += 7)
            for (int x = 0; x < img.width() && !vario; x += 7)
                vario = img.pixel(x, y) != primo;
        ok = ok && vario;
    }
    return ok;
}
