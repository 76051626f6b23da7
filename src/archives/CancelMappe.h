#pragma once
// The map deletion screen: the map sets of the map archive on the left, the
// ones chosen with the two-tree picker on the right; CANCELLA (F2) deletes,
// after one question, each chosen map set's file and then its record, and
// removes the model, brand and type folders that are left empty. The folder
// MAPPATURE itself always stays.
//
// A map-set file that cannot be removed keeps its record, so that archive and
// folders stay in step; such map sets are listed to the technician at the end.
// A record's file is found with letter case and blanks around the names
// aside, in every folder that matches (CercoMappa); a record whose names more
// than one file bears is not deleted either, and the list names its files.
// Every folder on the path made from a record's names stays inside
// MAPPATURE, and none of them is reached through a link: a map set whose
// type, brand or model folder is a link, or whose names find another folder
// through a link (`Fiat` -> `Opel`), is not deleted, and the list names the
// link, since what it reaches may be another map set's file and folders. A
// map-set file that is a link (to a file outside MAPPATURE, to another map
// set's file, to nothing) is removed as a link: what it leads to keeps its
// bytes and its mode. Links beside the map-set file that bear its name in
// another spelling and lead to it go with it; a folder that a link beside it
// leads to is not removed when it is left empty. No link is left leading
// nowhere.

#include "archives/AlberoMappe.h"
#include "core/Schermata.h"
#include "platform/Cammino.h"

#include <QStringList>
#include <QVariant>

#include <map>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SceltaMappe;
class Tabella;

class CancelMappe : public Schermata {
    Q_OBJECT
public:
    explicit CancelMappe(Applicazione &app);
    ~CancelMappe() override;

    SceltaMappe *scelta() const { return m_scelta; }
    QTreeWidget *ElencoMM() const;
    QTreeWidget *ElencoAll() const;
    QLabel *LabCD(int i) const { return (i == 0 || i == 1) ? m_labCD[i] : nullptr; }
    QPushButton *Cancella() const { return m_cancella; }
    QPushButton *Esci() const { return m_esci; }
    QLabel *Segnalazione() const { return m_segnalazione; }

    void Cancella_Click();
    void Esci_Click();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool RiempioAlbero(QString *perche = nullptr);
    struct Cancellazione {
        QString nome;               // the node's path below the root, as the tree shows it
        QString perche;             // why it stays (empty: it can go)
        QStringList parti, chiave;  // its file below MAPPATURE, its record's keys (none: nothing to delete)
        QVariant nota;              // its record's note
    };
    Cancellazione PreparoCancellazione(Tabella &t, const QTreeWidgetItem *nodo);
    QString CancelloMappa(Tabella &t, const Cancellazione &c);
    bool Form_KeyDown(QKeyEvent *e);
    void Form_Resize();

    ImmaginiAlbero m_immagini;
    SceltaMappe *m_scelta = nullptr;
    QLabel *m_labCD[2] = {};
    QPushButton *m_cancella = nullptr;
    QPushButton *m_esci = nullptr;
    QLabel *m_segnalazione = nullptr;
    // The folders that hold the files of the deletion under way, each
    // reached by the walk once for all the map sets it holds.
    std::map<QString, Cammino::Cartella> m_cartelle;
};
