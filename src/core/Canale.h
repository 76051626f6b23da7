#pragma once
// One row of the live-data channel table that the application keeps (filled
// and used by the live-data screens): names and units from the language file,
// display ranges, chart-axis divisions and margins, format and the bytes the
// channel takes in the live-data payload.

#include <QString>
#include <QtGlobal>

struct Canale {
    QString Nome;               // always 20 characters: blank-filled or cut
    qint16 InGrafico = 0;       // -1 while drawn on a chart
    QString UM;
    qint32 MinimoPredefinito = 0;
    qint32 MassimoPredefinito = 0;
    qint32 MinimoScala = 0;
    qint32 MassimoScala = 0;
    qint32 MinimoApplicato = 0;
    qint32 MassimoApplicato = 0;
    double MinimoTrovato = 0;
    double MassimoTrovato = 0;
    qint16 DivisioniPrincipali = 0;
    qint16 DivisioniSecondarie = 0;
    qint16 Margine = 0;
    QString Formato;
    quint8 NumByte = 0;
};
