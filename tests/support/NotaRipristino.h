#pragma once
// The note a map disk restore writes (MAPPATURE/.VORNTELLAN-MAPPE) for
// `quante` maps whose names are as long as the archive's fields take (type
// 3, brand and model 50, file 20 characters), written with letters of two
// bytes each where they can be: the largest note such a restore writes. Its
// scratch files are not made. Written as text, a map at a time, so that
// making it holds little more than the note. Header-only: the benchmarks use
// it too.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

inline QByteArray NotaRipristinoDiProva(int quante, const QByteArray &segno = "0123")
{
    const auto nome = [](const char *inizio, int n, int lunghezza) {
        return (QString::fromLatin1(inizio) + QString::number(n)).leftJustified(lunghezza, QChar(0xE8)).toUtf8();
    };
    const auto lista = [](const QByteArrayList &l) { return "[\"" + l.join("\",\"") + "\"]"; };
    QByteArray r = "{\"atto\":\"ripristino\",\"segno\":\"" + segno + "\",\"mappe\":[";
    for (int i = 0; i < quante; ++i) {
        const QByteArray tipo = i % 2 ? "LPG" : "CNG";
        const QByteArray marca = nome("Marca", i / 1000, 50), modello = nome("Modello", i / 100 % 10, 50);
        const QByteArray file = nome("F", i % 100, 20);
        if (i > 0)
            r += ',';
        r += "{\"parti\":" + lista({tipo, marca, modello, file + ".LVT"}) + ",\"chiave\":"
             + lista({tipo, marca, modello, file}) + ",\"provvisorio\":\"." + file
             + ".LVT.vorntellan-nuovo-a1B2c3D4\"}";
    }
    return r + "]}";
}
