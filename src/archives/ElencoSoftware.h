#pragma once
// What every software screen shares: the software files of a "FILES19"
// folder listed as a tree (one top-level node per ".S19" file, named after
// the file less its extension), and the version and note that a software
// database holds for the node chosen, shown in two boxes beside the tree.
//
// The archive's folder is always spelled "FILES19"; on an update disk the
// folder is found without regard to letter case.

#include "archives/Archivio.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QGridLayout;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// <cartella>/<nome> for a name from outside: unlike QDir::filePath, a name
// that starts with ":" stays a file of the folder.
QString PercorsoIn(const QString &cartella, const QString &nome);
// The archive's software folder of the program folder.
QString CartellaSoftwareArchivio(const QString &cartellaProgramma);
// The ".S19" file of a software in a FILES19 folder, as it is spelled there:
// <nome>.S19 in any letter case, else the first file of the listing whose
// name trimmed is the software's (as "sp .S19" is listed as "sp"); the path
// of a new <nome>.S19 when there is neither.
QString FileSoftware(const QString &files19, const QString &nome);
// The same for many software of one folder: the folder is listed once, the
// first time a name is not found as spelled, and kept for the others.
class FileSoftwareIn {
public:
    explicit FileSoftwareIn(const QString &files19) : m_files19(files19) {}
    QString file(const QString &nome);

private:
    QString m_files19;
    bool m_elencate = false;
    QHash<QString, QString> m_voci;        // the first entry of each name, letter case aside
    QHash<QString, QString> m_perSoftware; // the first "*.S19" file of each software
};

// The software of a FILES19 folder: every "*.S19" file (any letter case) less
// its extension, trimmed, in the order of their names; a name comes once
// (letter case aside), as the archive holds one record for it. With
// `collegati` (an update disk) a file that is a link is left out and named
// there.
QStringList SoftwareInCartella(const QString &files19, QStringList *collegati = nullptr);

// The software name a node stands for (its key), trimmed; empty without a node.
QString NomeSoftware(const QTreeWidgetItem *nodo);

// A software's record: Null version and note when there is none.
struct SchedaSoftware {
    bool trovata = false;
    QVariant versione;
    QVariant note;
};
// Reads the record of `nome` from <cartella>/<nomeFile>; nothing found when
// the database cannot be opened. Read-only leaves the file exactly as it is.
SchedaSoftware LeggoSchedaSoftware(const QString &cartella, const QString &nomeFile, const QString &nome,
                                   ModoApertura modo = ModoApertura::Esclusivo);

// The tree "LSoftware", the titles "LabSW(0)" and "LabSW(1)" and the boxes
// "Versione" and "Note" of a software screen, made in `box` and placed in its
// grid: the tree in column 0 over rows 0 to `righeAlbero` - 1, the titles and
// boxes in column 1, rows 0 to 3.
class RiquadriSoftware {
public:
    RiquadriSoftware(QWidget *box, QGridLayout *griglia, int righeAlbero);

    QTreeWidget *albero() const { return m_albero; }
    QLabel *versione() const { return m_versione; }
    QLabel *note() const { return m_note; }

    // Clears the tree and lists the software of a FILES19 folder.
    void ElencoSoftware(const QString &files19);
    // Clears the tree and lists these software.
    void Elenco(const QStringList &nomi);
    // A node chosen: the software it stands for (empty without a node), its
    // record of <cartella>/<nomeFile> shown in the boxes (emptied first).
    QString NodoCliccato(QTreeWidgetItem *nodo, const QString &cartella, const QString &nomeFile,
                         ModoApertura modo = ModoApertura::Esclusivo);
    // The boxes show the record (empty for a Null field, or without a record).
    void Mostro(const SchedaSoftware &scheda);
    void Svuoto();

private:
    QTreeWidget *m_albero;
    QLabel *m_versione;
    QLabel *m_note;
};
