#pragma once
// Fixture of the shell's tests: a program in a fresh folder with the shipped
// language files, its main window shown and the shell's screens registered.

#include "CartellaProva.h"
#include "RisponditoreBox.h"
#include "core/Applicazione.h"
#include "core/Lingua.h"
#include "core/Schermata.h"
#include "core/VORNTellan.h"
#include "shell/MainLambda.h"
#include "shell/RegistroShell.h"

#include "shell/MsgBox1.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// A screen of a later part of the program, standing in for it in the tests.
class SchermataFinta : public Schermata {
public:
    SchermataFinta(Applicazione &app, const QString &nome) : Schermata(app, nome) { resize(300, 200); }
};

inline void RegistroFinte(Applicazione &app, const QStringList &nomi)
{
    for (const QString &n : nomi)
        app.schermate.registra(n, [n](Applicazione &a) { return new SchermataFinta(a, n); });
}

// The shell's tests answer the program's message boxes with the shared answerer.
using RisponditoreMessaggi = RisponditoreBox;

// Settings that send COM1 to a device that does not exist.
inline QByteArray IniSenzaPorta()
{
    return "[PORTE]\r\nCOM1=/nonexistent/vorntellan-tty\r\n";
}

class ProvaShell {
public:
    explicit ProvaShell(const QByteArray &ini = IniSenzaPorta(),
                        const DatiVersione &versione = DatiVersione::delProgramma(), bool conLingue = true)
        : dir(conLingue)
    {
        dir.scrivi("VORNTELLAN.INI", ini);
        app.PercorsoProgramma = dir.percorso();
        LeggoLingua(app);
        RegistroSchermateShell(app, versione);
        finestra = new VORNTellan(app);
        finestra->resize(1024, 768);
        finestra->show();
        finestra->activateWindow();
        (void)QTest::qWaitForWindowExposed(finestra);
    }

    ~ProvaShell()
    {
        // Screens unloaded during the test go before the state they point at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MainLambda *menu() const { return qobject_cast<MainLambda *>(app.schermate.trova("MainLambda")); }

    template <class T> T *schermata(const QString &nome) const { return qobject_cast<T *>(app.schermate.trova(nome)); }

    // A key as the user types it: to the control that has the focus when it is
    // on the screen, else to the screen itself.
    static void tasto(QWidget *schermata, int tasto, Qt::KeyboardModifiers maiuscole = Qt::NoModifier)
    {
        QWidget *f = QApplication::focusWidget();
        QWidget *bersaglio = (f && (f == schermata || schermata->isAncestorOf(f))) ? f : schermata;
        QTest::keyClick(bersaglio, Qt::Key(tasto), maiuscole);
    }

    QString testo(const QString &sezione, const QString &chiave) const { return app.LeggoTestoLingua(sezione, chiave); }

    CartellaProva dir;
    Applicazione app;
    VORNTellan *finestra = nullptr;
};
