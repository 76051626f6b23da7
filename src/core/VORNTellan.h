#pragma once
// The main window: the frame of the whole application. Work screens are
// children shown in its client area, above the status strip.

#include <QMainWindow>

class Applicazione;
class QAbstractScrollArea;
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
    // The desktop session is ending: the close that follows is let through and
    // the samples a recording still holds in memory go to its file.
    void fineSessione();

    // Shows a text in a status label cut to the label's width as `modo` says
    // (the whole text in its tool tip, and the detail under it); it is cut
    // again when the label changes size, until another text is written into it.
    static void MostroAdattato(QLabel *etichetta, const QString &testo, Qt::TextElideMode modo,
                               const QString &dettaglio = QString());
    // Shows a text whole in a status label: its lines one under another, each
    // wrapped to the field's width. The strip grows to hold it, up to
    // `RigheIntere` lines; a longer text scrolls by whole lines in its field,
    // which F6 then gives the keys (F6 or Esc give them back; the active
    // screen leaves them there meanwhile) and the arrow and Page keys and
    // Home/End scroll. The next text written into the label gives the strip
    // its single line back.
    static void MostroIntero(QLabel *etichetta, const QString &testo);
    static constexpr int RigheIntere = 6;
    // The field that holds a status label and scrolls it (the label's parent's parent).
    static QAbstractScrollArea *Campo(const QLabel *etichetta);
    // The whole text a status label shows, cut to fit or not.
    static QString TestoIntero(const QLabel *etichetta);
    // The tool tip a status label offers now.
    static QString Suggerimento(const QLabel *etichetta);
    // The serial port is open again: the report of its loss and what to do
    // about it go.
    void PortaRiaperta();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void MDIForm_Load();
    void ospita(Schermata *s);
    // The serial device vanished: said once in the status strip, with what to do.
    void PortaPersa(const QString &motivo);
    // The strip as high as its fields want to be.
    void AdattoStriscia();

    Applicazione &m_app;
    QMdiArea *m_area = nullptr;
    QFrame *m_box = nullptr;
    QLabel *m_segnalazione = nullptr;
    QLabel *m_segnalazione1 = nullptr;
    bool m_chiusuraConsentita = false;
};
