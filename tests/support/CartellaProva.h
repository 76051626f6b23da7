#pragma once
// Test fixtures: a fresh program folder, and answering modal boxes.

#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

// A temporary program folder holding copies of the shipped language files.
class CartellaProva {
public:
    explicit CartellaProva(bool conLingue = true);
    QString percorso() const { return m_dir.path(); }
    QString file(const QString &nome) const { return m_dir.filePath(nome); }
    void scrivi(const QString &nome, const QByteArray &contenuto) const;
    QByteArray leggi(const QString &nome) const;

private:
    QTemporaryDir m_dir;
};

// The folder holding the built language files.
QString CartellaLingue();

// Calls 'azione' with the next modal widget that appears (polled) once it is
// the active window, within the bound in milliseconds; nothing is called when
// no modal widget appeared by then. A box nobody answers fails the test (see
// GuardiaBox.h).
// Typical use: RispondiModale([](QWidget *w){ clicca il pulsante OK; });
void RispondiModale(std::function<void(QWidget *)> azione, int entroMs = 5000);
// Presses the button of a QMessageBox whose text matches, or the default one.
void PremiPulsanteMessaggio(QWidget *box, const QString &testoPulsante = QString());
