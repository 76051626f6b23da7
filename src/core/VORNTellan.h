#pragma once
// The main window: the frame of the whole application. Work screens are
// children shown in its client area, above the status strip.

#include <QMainWindow>

class Applicazione;
class QLabel;
class QMdiArea;
class QFrame;
class Schermata;

class VORNTellan : public QMainWindow {
    Q_OBJECT
public:
    explicit VORNTellan(Applicazione &app, QWidget *parent = nullptr);
    ~VORNTellan() override;

    QLabel *Segnalazione() const { return m_segnalazione; }
    QLabel *Segnalazione1() const { return m_segnalazione1; }
    QFrame *BoxMessaggi() const { return m_box; }
    QMdiArea *area() const { return m_area; }

    // Closing by the program's own code (the main menu's exit) is let through.
    void chiudiDalProgramma();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void MDIForm_Load();
    void ospita(Schermata *s);

    Applicazione &m_app;
    QMdiArea *m_area = nullptr;
    QFrame *m_box = nullptr;
    QLabel *m_segnalazione = nullptr;
    QLabel *m_segnalazione1 = nullptr;
    bool m_chiusuraConsentita = false;
};
