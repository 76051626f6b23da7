#pragma once
// The program's own message box. Its buttons speak the user's language
// (captions from the [TASTI] section). Shown modally by MostroMessaggio.

#include "core/Schermata.h"

#include <QList>

class QLabel;
class QPushButton;

class MsgBox1 : public Schermata {
    Q_OBJECT
public:
    // Answer codes of the buttons; Chiusa when the box was closed by other code.
    enum Risposta { OK = 1, Annulla = 2, Interrompi = 3, Riprova = 4, Ignora = 5, Si = 6, No = 7, Chiusa = 99 };

    MsgBox1(Applicazione &app, const QString &messaggio, int stile, const QString &titolo, int tastoPredefinito);

    QLabel *Segnalazione() const { return m_segnalazione; }
    // The buttons of the chosen set, in index order.
    const QList<QPushButton *> &Tasti() const { return m_tasti; }
    int insieme() const { return m_insieme; }
    QPushButton *tastoPredefinito() const { return m_predefinito; }

signals:
    void risposta(int codice);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QLabel *m_segnalazione = nullptr;
    QList<QPushButton *> m_tasti;
    QPushButton *m_predefinito = nullptr;
    int m_insieme = 0;
};

// Shows the message modally and answers the code of the pressed button (1 OK,
// 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No), or 99 when the box was
// closed by other code (unloaded as "MsgBox1"). Style: its low four bits choose
// the button set (0 OK, 1 OK Cancel, 2 Abort Retry Ignore, 3 Yes No Cancel,
// 4 Yes No, 5 Retry Cancel; any other shows OK); icon bits are ignored. The
// default button is an index in the set.
//
// Window, timer and serial events go on being handled while the box waits, so
// anything may have happened when it returns: a caller that goes on using its
// screen holds it in a QPointer and checks it first.
int MostroMessaggio(Applicazione &app, const QString &messaggio, int stile, const QString &titolo,
                    int tastoPredefinito = 0);

// After a modal box is gone (the program's own or the system's): the window
// under it has the keys again, as under a dialog of the toolkit. Answered by
// the technician (`risposto`), the box hands them back (where no window
// manager does, no window would be active otherwise); closed by the program,
// only when no window of the program is active. Another of the program's
// boxes still open keeps them.
void RestituiscoTastiera(Applicazione &app, bool risposto);

// The settings file could not be written: says so, with why (naming the
// file), and that the choice holds until the program ends.
void AvvisoImpostazioniNonSalvate(Applicazione &app, const QString &perche);

// Unloads every message box that is waiting; each answers 99.
void ScaricoMessaggi(Applicazione &app);
