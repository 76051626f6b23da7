#pragma once
// Maps as the archive tests write and compare them: a map's path below
// MAPPATURE (or a disk), its note and its bytes, written with its record.

#include "BancoArchivi.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// A map: its path below MAPPATURE (or a disk) without ".LVT", its note, its bytes.
struct Mappa {
    QString nome;
    QVariant nota;
    QByteArray byte;
};

// Each map's file and record in the archive `database` of `cartella`.
inline void Scrivo(const QString &cartella, const QString &database, const QList<Mappa> &mappe)
{
    for (const Mappa &m : mappe) {
        const QStringList p = m.nome.split('/');
        ScrivoFile(cartella + '/' + m.nome + ".LVT", m.byte);
        ScrivoRecord(cartella, database, {{p[0], p[1], p[2], p[3], m.nota}});
    }
}

// The map's record as RecordIn gives it.
inline QString Record(const Mappa &m)
{
    return m.nome + '/' + (m.nota.isNull() ? QString("<null>") : m.nota.toString());
}
