#pragma once
// The records of a maps archive as the archive tests compare them; no
// screen is needed.

#include "archives/ArchiviProgramma.h"

#include <QStringList>

// The records of a MAPPE table as "type/brand/model/file/note", read only.
inline QStringList RecordIn(const QString &file)
{
    Archivio db;
    if (!db.apri(file, {&SchemaMappe()}, ModoApertura::SolaLettura))
        return {"<" + db.errore() + ">"};
    Tabella t = db.tabella(SchemaMappe());
    t.Indice("PER_NOME");
    QStringList r;
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        r << QStringList{t.Testo("TipoImpianto"), t.Testo("Marca"), t.Testo("Modello"), t.Testo("File"),
                         t.Valore("NOTE").isNull() ? "<null>" : t.Testo("NOTE")}
                 .join('/');
    return r;
}
