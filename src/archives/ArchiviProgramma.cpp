#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/NomeCartella.h"
#include "core/FileCartelle.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

bool apri(const QString &cartella, const QString &nomeFile, Archivio &db, const SchemaTabella &schema,
          ModoApertura modo, bool creaCartella)
{
    if (modo == ModoApertura::Esclusivo)
        CreoCartelle(creaCartella ? cartella + u'/' : cartella);
    return db.apri(cartella + u'/' + nomeFile, {&schema}, modo);
}

// The sub-folders (or the *.LVT files) of a folder, hidden ones and links left out.
QFileInfoList voci(const QString &cartella, bool file)
{
    return QDir(cartella).entryInfoList(file ? QStringList{QStringLiteral("*.lvt")} : QStringList(),
                                        (file ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot)
                                            | QDir::NoSymLinks,
                                        QDir::Name | QDir::IgnoreCase);
}

// A record's four keys as one text in the archives' order.
QString chiaveMappa(const QStringList &parti)
{
    QStringList p;
    for (const QString &t : parti)
        p << Collazione::Piegato(t);
    return p.join(u'\t');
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

int AllineoArchivioMappe(const QString &cartellaProgramma)
{
    const QString mappature = cartellaProgramma + QStringLiteral("/MAPPATURE");
    const SchemaTabella &schema = SchemaMappe();
    const int lunghezze[4] = {schema.campo(CampiMappe::TipoImpianto)->dimensione,
                              schema.campo(CampiMappe::Marca)->dimensione,
                              schema.campo(CampiMappe::Modello)->dimensione,
                              schema.campo(CampiMappe::File)->dimensione};
    const auto adatto = [&lunghezze](const QString &nome, int campo) {
        return !nome.isEmpty() && nome == nome.trimmed() && nome.size() <= lunghezze[campo]
               && ControlloNomeNuovo(nome) == NomeRifiutato::Nessuno;
    };
    QList<QStringList> mappe;
    for (const QFileInfo &tipo : voci(mappature, false)) {
        const QString t = tipo.fileName();
        if (t.compare(u"LPG", Qt::CaseInsensitive) != 0 && t.compare(u"CNG", Qt::CaseInsensitive) != 0)
            continue;
        for (const QFileInfo &marca : voci(tipo.filePath(), false))
            for (const QFileInfo &modello : voci(marca.filePath(), false))
                for (const QFileInfo &file : voci(modello.filePath(), true)) {
                    // The type in capitals, as every record stores it.
                    const QStringList parti{t.toUpper(), marca.fileName(), modello.fileName(),
                                            file.fileName().chopped(4)};
                    bool ok = true;
                    for (int i = 0; i < 4; ++i)
                        ok = ok && adatto(parti[i], i);
                    if (ok)
                        mappe << parti;
                }
    }
    if (mappe.isEmpty())
        return 0;

    Archivio db;
    if (!AproArchivioMappe(mappature, QStringLiteral("ARCHMAPPE.MDB"), db))
        return -1;
    Tabella t = db.tabella(schema);
    t.Indice(QLatin1String(CampiMappe::PerNome));
    QSet<QString> presenti;
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        presenti.insert(chiaveMappa({t.Testo(CampiMappe::TipoImpianto), t.Testo(CampiMappe::Marca),
                                     t.Testo(CampiMappe::Modello), t.Testo(CampiMappe::File)}));
    int aggiunti = 0;
    for (const QStringList &m : std::as_const(mappe)) {
        const QString chiave = chiaveMappa(m);
        if (presenti.contains(chiave))
            continue;
        if (t.Nuovo() && t.Imposta(CampiMappe::TipoImpianto, m[0]) && t.Imposta(CampiMappe::Marca, m[1])
            && t.Imposta(CampiMappe::Modello, m[2]) && t.Imposta(CampiMappe::File, m[3])
            && t.Imposta(CampiMappe::Note, QVariant()) && t.Aggiorna()) {
            presenti.insert(chiave);
            ++aggiunti;
        }
    }
    return aggiunti;
}
