#pragma once
// What the three software utility screens share (update disk creation and
// restore, software deletion): a frame with the software tree and the boxes of
// the chosen software's version and note, on the disk screens a second frame
// with the folder chooser, the action button (F2), the exit button (Esc) at
// the foot with the status label above it.

#include "archives/SchermataProgrammazione.h"

#include <QPointer>
#include <memory>

class RiquadriSoftware;
class SceltaCartella;

// The frame, the buttons, the keys and the status label are those of the
// programming screens; the progress bar is never shown.
class SchermataSoftware : public SchermataProgrammazione {
    Q_OBJECT
public:
    ~SchermataSoftware() override;

    QGroupBox *BoxSoftware() const { return m_box; }
    QGroupBox *BoxCartella() const { return m_boxCartella; } // null on the deletion screen
    SceltaCartella *Scelta() const { return m_scelta; }       // null on the deletion screen
    QTreeWidget *LSoftware() const;
    QLabel *Versione() const;
    QLabel *Note() const;
    QString SoftwareScelto() const { return m_scelto; }

    void Esci_Click() override;
    // The highlighted node (null for none) is the chosen software: its version
    // and note shown (from the archive here); runs whenever the highlight moves.
    virtual void LSoftware_NodeClick(QTreeWidgetItem *nodo);
    // Lists the software (of the archive here).
    virtual void ElencoSoftware();

protected:
    struct Forma {
        QString box;          // name of the software frame
        QString azione;       // name of the action button
        QString tastoAzione;  // its caption's key in [TASTI]
        QString boxCartella;  // name of the chooser's frame; none when empty
        bool cartellaSopra;   // the chooser's frame above the software frame
    };
    SchermataSoftware(Applicazione &app, const QString &nome, const Forma &forma);

    // Captions of the main window, the frames and the buttons; the caption of
    // the software frame and of the chooser's frame from these keys of the
    // screen's section (the chooser's caption kept when the key is empty).
    void DidascalieSoftware(const QString &chiaveBox, const QString &chiaveBoxCartella = {});
    // Hourglass pointer and the screen disabled, or back to normal.
    void Occupato(bool occupato);

    std::unique_ptr<RiquadriSoftware> m_riquadri;
    QString m_scelto;
    QGroupBox *m_boxCartella = nullptr;
    SceltaCartella *m_scelta = nullptr;

    void Form_Resize() override;

private:
    bool m_cartellaSopra = false;
    bool m_occupato = false;
    QPointer<QWidget> m_fuoco; // who held the focus before the screen was busy
};
