#include "archives/ArchiviProgramma.h"
#include "core/FileCartelle.h"

namespace {

bool apri(const QString &cartella, const QString &nomeFile, Archivio &db, const SchemaTabella &schema,
          ModoApertura modo, bool creaCartella)
{
    if (modo == ModoApertura::Esclusivo)
        CreoCartelle(creaCartella ? cartella + u'/' : cartella);
    return db.apri(cartella + u'/' + nomeFile, {&schema}, modo);
}

} // namespace

const SchemaTabella &SchemaMappe()
{
    using namespace CampiMappe;
    static const SchemaTabella s{
        QStringLiteral("MAPPE"),
        {{TipoImpianto, 3}, {Marca, 50}, {Modello, 50}, {File, 20}, {Note, 0}},
        {{PerNome, {TipoImpianto, Marca, Modello, File}, true, true}},
    };
    return s;
}

const SchemaTabella &SchemaSoftware()
{
    using namespace CampiSoftware;
    static const SchemaTabella s{
        QStringLiteral("SOFTWARE"),
        {{NomeSW, 30}, {Versione, 20}, {Note, 0}},
        {{PerNome, {NomeSW}, true, true}},
    };
    return s;
}

const SchemaTabella &SchemaDati()
{
    using namespace CampiDati;
    static const SchemaTabella s{
        QStringLiteral("DATI"),
        {{Marca, 50}, {Modello, 50}, {File, 20}, {Note, 0}},
        {{PerMarcaMod, {Marca, Modello}, false, false}, {PerFile, {Marca, Modello, File}, true, true}},
    };
    return s;
}

bool AproArchivioMappe(const QString &cartella, const QString &nomeFile, Archivio &db, ModoApertura modo)
{
    return apri(cartella, nomeFile, db, SchemaMappe(), modo, true);
}

bool AproArchivioSoftware(const QString &cartella, const QString &nomeFile, Archivio &db, ModoApertura modo)
{
    return apri(cartella, nomeFile, db, SchemaSoftware(), modo, true);
}

bool AproArchivioDati(const QString &cartella, const QString &nomeFile, Archivio &db)
{
    return apri(cartella, nomeFile, db, SchemaDati(), ModoApertura::Esclusivo, false);
}
