#pragma once
// The program's version texts as the about box and the main menu show them.
// They come from the build (Versione.h); a test may pass others.

#include <QString>

class Applicazione;

struct DatiVersione {
    int Major = 0;
    int Minor = 0;
    QString Descrizione; // file description
    QString Avviso;      // maker's notice; "#" separates its lines

    // The version of this build.
    static DatiVersione delProgramma();
};

// The program's description as shown: the language file's, in the chosen
// language; the build's (English) where the language file has none.
QString DescrizioneProgramma(const Applicazione &app, const DatiVersione &versione);

// "major.minor" with the minor number as two digits: 1.00, 1.05, 2.12.
QString NumeroVersione(int major, int minor);
