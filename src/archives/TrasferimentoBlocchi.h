#pragma once
// What the three block transfers with the ECU share (software download, map
// writing, map reading): one frame in flight at a time under a pending code,
// guarded by the request time-out; progress and end told to the screen
// through signals, so that a screen only shows them.
//
// While a transfer runs the link's acknowledgement and read-reply handlers
// call it through the continuations it registers for its codes. The link's
// own refusal and time-out reports (status text on the waiting screen, screen
// enabled) still run; the transfer hears of them and reports its end too.
// With the serial port closed, or lost during the transfer, nothing is left
// pending: the time-out is stopped, the code cleared, the screen enabled and
// the end reported at once.

#include "archives/ImmagineEsadecimale.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

class Applicazione;
class Collegamento;
class QWidget;

enum class FineTrasferimento {
    Completato,     // every frame accepted
    Rifiutato,      // the ECU refused a frame (stato holds its status)
    TimeOut,        // no reply in time (or a reply that could not be handled)
    NonConfermato,  // the end came, but the ECU's answers ran behind the frames: the
                    // transfer must be repeated (stato: a refusal that came, or 0)
    PortaChiusa,    // the serial port is closed, or was lost meanwhile
    FileNonValido,  // the file to send is not sound: nothing was sent
    ErroreFile,     // a file of the transfer could not be written or removed
};

struct EsitoTrasferimento {
    FineTrasferimento fine = FineTrasferimento::Completato;
    quint8 stato = 0;   // the ECU's status, for Rifiutato (and NonConfermato)
    QString testo;      // the text for the screen's status label (may be empty)
};
Q_DECLARE_METATYPE(EsitoTrasferimento)

class TrasferimentoBlocchi : public QObject {
    Q_OBJECT
public:
    ~TrasferimentoBlocchi() override;

    // A transfer of this object is under way (its code is pending).
    bool inCorso() const;

signals:
    // Progress: the bar's value and maximum (blocks), and the status text
    // (empty: leave the label as it is).
    void avanzamento(int valore, int massimo, const QString &testo);
    // The transfer is over (also when it could not start).
    void terminato(const EsitoTrasferimento &esito);

protected:
    TrasferimentoBlocchi(Collegamento &collegamento, QList<qint16> codici, QObject *parent);

    Collegamento &collegamento() const { return m_collegamento; }
    Applicazione &app() const;
    // "Block n": the progress text of a block.
    QString testoBlocco(int n) const;

    // Checks the port and takes over the transfer's codes; false (and the end
    // reported with `testoPortaChiusa`) when the port is closed.
    bool preparo(QWidget *schermata, const QString &testoPortaChiusa);
    // One frame under a code: the queue becomes its frame, the code is set,
    // the time-out gets the code's interval, the frame goes out (behind a
    // probe while an earlier answer may still come, see
    // Collegamento::InvioRichiesta) and the time-out starts. False when the port would not take it: the transfer
    // has then ended (PortaChiusa).
    bool invio(qint16 codice, const QByteArray &payload);
    // Block n of the image as a 64-byte 'W' frame at its address under the
    // code, then its progress ("Block n").
    bool invioBlocco(qint16 codice, const ImmagineEsadecimale &immagine, int n);
    // The end: time-out stopped, normal pointer, code cleared, the screen
    // enabled, `terminato` emitted.
    void termino(FineTrasferimento fine, const QString &testo, quint8 stato = 0);
    // The end of a transfer that could not start (nothing pending was set).
    void rifiutoAvvio(FineTrasferimento fine, const QString &testo);

    QPointer<QWidget> m_schermata;
    QString m_testoPortaChiusa;

private:
    // Once the screen is enabled again, the control that held the focus
    // before the transfer gets it back (so Esc and F2 reach the screen).
    void RiprendoFuoco();
    void abbandonata(qint16 codice, int stato);
    void portaPersa();
    bool mioCodice(qint16 codice) const { return m_codici.contains(codice); }

    Collegamento &m_collegamento;
    QList<qint16> m_codici;
    bool m_attivo = false;
    QPointer<QWidget> m_fuoco;
    mutable QString m_testoBlocco; // "Block", read once a transfer
};
