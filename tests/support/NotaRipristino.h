#pragma once
// The note a map disk restore writes (MAPPATURE/.VORNTELLAN-MAPPE) for
// `quante` maps whose names are as long as the archive's fields take (type
// 3, brand and model 50, file 20 characters), written with letters of two
// bytes each where they can be: the largest note such a restore writes. Its
// scratch files are not made. Header-only: the benchmarks use it too.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

inline QByteArray NotaRipristinoDiProva(int quante, const QString &segno = QStringLiteral("0123"))
{
    const auto nome = [](const QString &inizio, int n, int lunghezza) {
        return (inizio + QString::number(n)).leftJustified(lunghezza, QChar(0xE8));
    };
    QJsonArray mappe;
    for (int i = 0; i < quante; ++i) {
        const QString tipo = i % 2 ? QStringLiteral("LPG") : QStringLiteral("CNG");
        const QString marca = nome(QStringLiteral("Marca"), i / 1000, 50);
        const QString modello = nome(QStringLiteral("Modello"), i / 100 % 10, 50);
        const QString file = nome(QStringLiteral("F"), i % 100, 20);
        mappe << QJsonObject{
            {QStringLiteral("parti"), QJsonArray{tipo, marca, modello, file + QStringLiteral(".LVT")}},
            {QStringLiteral("chiave"), QJsonArray{tipo, marca, modello, file}},
            {QStringLiteral("provvisorio"), u'.' + file + QStringLiteral(".LVT.vorntellan-nuovo-a1B2c3D4")}};
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("atto"), QStringLiteral("ripristino")},
                                     {QStringLiteral("segno"), segno},
                                     {QStringLiteral("mappe"), mappe}})
        .toJson(QJsonDocument::Compact);
}
