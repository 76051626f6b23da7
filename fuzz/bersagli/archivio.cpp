// The archive databases. Whatever a database file holds, opening it never
// crashes; a read-only open never changes its bytes, nor can anything be
// written through it; an exclusive open that is refused leaves the file byte
// for byte as it was; one that is accepted (a repaired copy put in the file's
// place included) leaves an archive that passes its check on a read-only
// open, and that the next exclusive open takes as it is. No open leaves a
// file of its own (a copy, a journal) beside the archive.
//
// The archive may also be opened through a link to a file in another folder
// (as a technician may set one up): then every open leaves the link a link to
// that file, and whatever is made or repaired is made there, never in the
// link's folder.
//
// Input: which archive (maps, software, recordings; plus 3: through a link),
// then the file.

#include "../Proprieta.h"
#include "archives/ArchiviProgramma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    const std::uint8_t scelta = in.byte();
    const int quale = scelta % 3;
    const bool collegato = scelta / 3 % 2 == 1;
    const QByteArray contenuto = in.resto();
    const SchemaTabella &schema = quale == 0 ? SchemaMappe() : quale == 1 ? SchemaSoftware() : SchemaDati();

    // A clean folder each time: no journal or copy of an earlier input.
    QDir casa(cartella->path());
    casa.removeRecursively();
    QDir d(casa.filePath(QStringLiteral("altrove")));
    VT_VERIFICA(QDir().mkpath(d.path()), d.path());
    const QString reale = d.filePath(QStringLiteral("ARCHIVIO.MDB"));
    {
        QFile f(reale);
        VT_VERIFICA(f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size(), reale);
    }
    const QString file = collegato ? casa.filePath(QStringLiteral("ARCHIVIO.MDB")) : reale;
    VT_VERIFICA(!collegato || QFile::link(reale, file), file);
    // The link stays a link to the file, alone in its folder.
    const auto collegamentoIntatto = [&] {
        return !collegato
               || (QFileInfo(file).isSymLink() && QFileInfo(file).symLinkTarget() == reale
                   && casa.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name | QDir::IgnoreCase)
                          == QStringList({QStringLiteral("altrove"), QStringLiteral("ARCHIVIO.MDB")}));
    };

    Archivio db;
    if (db.apri(file, {&schema}, ModoApertura::SolaLettura)) {
        percorro(db, schema);
        Tabella t = db.tabella(schema);
        VT_VERIFICA(!(t.Nuovo() && t.Imposta(schema.campi[0].nome, QStringLiteral("X")) && t.Aggiorna()),
                    QStringLiteral("a record written through a read-only open"));
    }
    db.chiudi();
    VT_VERIFICA(leggoFile(reale) == contenuto, QStringLiteral("a read-only open changed the file: ") + db.errore());
    VT_VERIFICA(collegamentoIntatto(), QStringLiteral("a read-only open changed the link"));

    const auto soloArchivio = [&d] {
        return d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               == QStringList{QStringLiteral("ARCHIVIO.MDB")};
    };
    const bool aperto = db.apri(file, {&schema}, ModoApertura::Esclusivo);
    if (aperto)
        percorro(db, schema);
    const QString perche = db.errore();
    db.chiudi();
    VT_VERIFICA(soloArchivio(), QStringLiteral("an exclusive open left files beside the archive (%1): %2")
                                    .arg(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot)
                                             .join(QStringLiteral(", ")),
                                         perche));
    VT_VERIFICA(collegamentoIntatto(), QStringLiteral("an exclusive open changed the link: ") + perche);
    if (!aperto) {
        VT_VERIFICA(!perche.isEmpty(), QString());
        VT_VERIFICA(leggoFile(reale) == contenuto, QStringLiteral("a refused open changed the file: ") + perche);
        return;
    }
    // The file as the open left it (prepared, or a repaired copy in its
    // place) is a sound archive...
    const QByteArray preparato = leggoFile(reale);
    VT_VERIFICA(db.apri(file, {&schema}, ModoApertura::SolaLettura),
                QStringLiteral("an accepted open left an archive that fails its check: ") + db.errore());
    percorro(db, schema);
    db.chiudi();
    VT_VERIFICA(leggoFile(reale) == preparato, QStringLiteral("a read-only open changed the file"));
    // ...which the next start opens as it is.
    VT_VERIFICA(db.apri(file, {&schema}, ModoApertura::Esclusivo),
                QStringLiteral("an accepted open left an archive that the next open refuses: ") + db.errore());
    db.chiudi();
    VT_VERIFICA(leggoFile(reale) == preparato, QStringLiteral("a second exclusive open changed the file"));
    VT_VERIFICA(soloArchivio(), QStringLiteral("a second exclusive open left files beside the archive"));
    VT_VERIFICA(collegamentoIntatto(), QStringLiteral("a second exclusive open changed the link"));
}

} // namespace

VT_BERSAGLIO(archivio, prepara, prova);
