// The archive databases. Whatever a database file holds, opening it never
// crashes; a read-only open never changes its bytes, nor can anything be
// written through it; an exclusive open that is refused leaves the file as it
// was; one that is accepted leaves an archive that opens read-only.
//
// Input: which archive (maps, software, recordings), then the file.

#include "../Proprieta.h"
#include "archives/ArchiviProgramma.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Proprieta::esa;
using Proprieta::leggoFile;

QTemporaryDir *cartella = nullptr;

void prepara()
{
    cartella = new QTemporaryDir;
}

// Every record in the order of every index, every field read.
void percorro(Archivio &db, const SchemaTabella &schema)
{
    Tabella t = db.tabella(schema);
    VT_VERIFICA(t.valida(), db.errore());
    QStringList indici{QString()};
    for (const IndiceSchema &i : schema.indici)
        indici << i.nome;
    for (const QString &indice : indici) {
        VT_VERIFICA(indice.isEmpty() || t.Indice(indice), indice);
        int n = 0;
        for (bool ok = t.Primo(); ok && n < 100; ok = t.Successivo(), ++n)
            for (const CampoSchema &c : schema.campi)
                t.Valore(c.nome);
    }
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const int quale = in.byte() % 3;
    const QByteArray contenuto = in.resto();
    const SchemaTabella &schema = quale == 0 ? SchemaMappe() : quale == 1 ? SchemaSoftware() : SchemaDati();

    // A clean folder each time: no journal or copy of an earlier input.
    QDir d(cartella->path());
    d.removeRecursively();
    VT_VERIFICA(QDir().mkpath(cartella->path()), cartella->path());
    const QString file = d.filePath(QStringLiteral("ARCHIVIO.MDB"));
    {
        QFile f(file);
        VT_VERIFICA(f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size(), file);
    }

    Archivio db;
    if (db.apri(file, {&schema}, ModoApertura::SolaLettura)) {
        percorro(db, schema);
        Tabella t = db.tabella(schema);
        VT_VERIFICA(!(t.Nuovo() && t.Imposta(schema.campi[0].nome, QStringLiteral("X")) && t.Aggiorna()),
                    QStringLiteral("a record written through a read-only open"));
    }
    db.chiudi();
    VT_VERIFICA(leggoFile(file) == contenuto, QStringLiteral("a read-only open changed the file: ") + db.errore());

    const bool aperto = db.apri(file, {&schema}, ModoApertura::Esclusivo);
    if (aperto)
        percorro(db, schema);
    const QString perche = db.errore();
    db.chiudi();
    if (!aperto) {
        VT_VERIFICA(!perche.isEmpty(), QString());
        VT_VERIFICA(leggoFile(file) == contenuto, QStringLiteral("a refused open changed the file: ") + perche);
        return;
    }
    const QByteArray preparato = leggoFile(file);
    VT_VERIFICA(db.apri(file, {&schema}, ModoApertura::SolaLettura), db.errore());
    percorro(db, schema);
    db.chiudi();
    VT_VERIFICA(leggoFile(file) == preparato, QStringLiteral("a read-only open changed the file"));
}

} // namespace

VT_BERSAGLIO(archivio, prepara, prova);
