#pragma once
// What the map update disk screens (creation and restore) share: the map
// picker (SceltaMappe) with its image list, the drive and folder choice
// (SceltaCartella), three bold blue captions, the red message in a status
// band of its own (BandaSegnalazione: a text taller than the band scrolls
// there and is read by keys) and the two buttons at the foot (Esci and the
// screen's action, each with its key). Each screen places the controls itself.

#include "archives/AlberoMappe.h"
#include "core/Schermata.h"

class BandaSegnalazione;
class QKeyEvent;
class QLabel;
class QPushButton;
class SceltaCartella;
class SceltaMappe;

class SchermataDiscoMappe : public Schermata {
    Q_OBJECT
public:
    SceltaMappe *Scelta() const { return m_scelta; }
    SceltaCartella *Cartelle() const { return m_cartelle; }
    QLabel *Segnalazione() const { return m_segnalazione; }
    // The band that holds the message.
    QWidget *AreaSegnalazione() const;
    QLabel *Etichetta(int i) const { return (i >= 0 && i < 3) ? m_etichette[i] : nullptr; }
    QPushButton *Esci() const { return m_esci; }
    const ImmaginiAlbero &Immagini() const { return m_immagini; }

    virtual void Esci_Click();

protected:
    // `etichette`: the captions' object names with "(i)"; `azione`: the action
    // button's name, tool tip and key.
    SchermataDiscoMappe(Applicazione &app, const QString &nome, bool conNome, const QString &nomeDisco,
                        const QString &nomeCartella, const QString &etichette, const QString &azione,
                        const QString &suggerimento, int tasto);

    // The action button.
    QPushButton *Azione() const { return m_azione; }
    virtual void Azione_Click() = 0;
    // Places the controls (Resize).
    virtual void Form_Resize() = 0;
    // The common part of the layout: the two trees side by side over the
    // screen's width, the picker buttons centred, the foot buttons and the
    // message band above them (three lines high, more when its text needs
    // them, up to eight: a longer text scrolls in it); the captions at their
    // design places.
    void DisponoComune();
    // The height the window has beyond the design's, between the design's
    // lowest control (its bottom edge `fondo`, in twips) and the message band:
    // each screen gives it to its lists.
    int AltezzaInPiu(int fondo) const;

    // Captions, picker and foot placed at design size (twips).
    void Posiziono(QWidget *w, int x, int y, int larghezza, int altezza);

    void resizeEvent(QResizeEvent *e) override;
    // A new message may need more lines, or fewer: the screen is laid out again.
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    ImmaginiAlbero m_immagini;
    SceltaMappe *m_scelta = nullptr;
    SceltaCartella *m_cartelle = nullptr;
    QLabel *m_etichette[3] = {};
    BandaSegnalazione *m_banda = nullptr;
    QLabel *m_segnalazione = nullptr; // in m_banda
    QPushButton *m_esci = nullptr;
    QPushButton *m_azione = nullptr;

private:
    bool Form_KeyDown(QKeyEvent *e);
    int m_tasto;
};
