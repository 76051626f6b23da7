// Sets the expert password in a settings file, kept only as a salted hash.
//
//   vorntellan-expert-password <settings file>          reads the word from standard input
//   vorntellan-expert-password --clear <settings file>  removes the password (no word matches)
//
// The word is five letters A to Z (either case). The rest of the file is kept.

#include "shell/PasswordEsperto.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList argomenti = app.arguments().mid(1);
    const bool cancella = argomenti.removeAll(QStringLiteral("--clear")) > 0;
    if (argomenti.size() != 1 || argomenti.first().startsWith('-')) {
        std::fprintf(stderr, "usage: vorntellan-expert-password [--clear] <settings file>\n"
                             "       (the word is read from standard input)\n");
        return 2;
    }
    const QString file = argomenti.first();

    QString parola;
    if (!cancella) {
        QTextStream ingresso(stdin);
        parola = ingresso.readLine().trimmed();
        if (!PasswordEsperto::ParolaValida(parola)) {
            std::fprintf(stderr, "The expert password must be five letters A to Z.\n");
            return 1;
        }
    }
    if (!PasswordEsperto::Imposto(file, parola)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf(cancella ? "Expert password removed from %s\n" : "Expert password set in %s\n", qPrintable(file));
    return 0;
}
