/*
 * Provides the version data built into the program and the texts derived from it for display.
 */
#include "shell/VersioneProgramma.h"
#include "core/Applicazione.h"

#include "Versione.h"

DatiVersione DatiVersione::delProgramma()
{
    return {Versione::Major, Versione::Minor, QString::fromUtf8(Versione::FileDescription),
            QString::fromUtf8(Versione::LegalNotice)};
}

QString DescrizioneProgramma(const Applicazione &app, const DatiVersione &versione)
{
    const QString testo = app.LeggoTestoLingua(QStringLiteral("Infor"), QStringLiteral("DESCRIZIONE"));
    // A blank translated description falls back to the built-in one.
    return testo.trimmed().isEmpty() ? versione.Descrizione : testo;
}

// Example: major 3 with minor 5 gives "3.05"; with minor 12, "3.12".
QString NumeroVersione(int major, int minor)
{
    // The minor number written out, "00" in front, the last two characters kept.
    return QString::number(major) + "." + (QStringLiteral("00") + QString::number(minor)).right(2);
}
