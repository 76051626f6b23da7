#pragma once
// The shape of an archive table as the program defines it: its fields in
// order and its indexes. Table, field and index names come only from these
// definitions, never from outside input; they are the only names the
// database layer puts into SQL text.

#include <QList>
#include <QString>
#include <QStringList>

// A field: a text of at most `dimensione` characters, or a memo (dimensione 0).
struct CampoSchema {
    QString nome;
    int dimensione = 0;
    bool memo() const { return dimensione == 0; }
};

// An index over text fields, in key order. A primary index is unique, and its
// fields can never hold Null.
struct IndiceSchema {
    QString nome;
    QStringList campi;
    bool unico = false;
    bool primario = false;
};

struct SchemaTabella {
    QString nome;
    QList<CampoSchema> campi;
    QList<IndiceSchema> indici;

    // Field and index by name, compared without regard to case; null when absent.
    const CampoSchema *campo(const QString &n) const
    {
        for (const CampoSchema &c : campi)
            if (c.nome.compare(n, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    const IndiceSchema *indice(const QString &n) const
    {
        for (const IndiceSchema &i : indici)
            if (i.nome.compare(n, Qt::CaseInsensitive) == 0)
                return &i;
        return nullptr;
    }
    // True when the field belongs to the primary index (and so may not be Null).
    bool obbligatorio(const QString &n) const
    {
        for (const IndiceSchema &i : indici)
            if (i.primario && i.campi.contains(n, Qt::CaseInsensitive))
                return true;
        return false;
    }
};
