#pragma once
// Base of every screen: a widget with the screen's name, registered in the
// registry of loaded screens while it lives.

#include <QString>
#include <QWidget>

class Applicazione;

class Schermata : public QWidget {
    Q_OBJECT
public:
    Schermata(Applicazione &app, const QString &nome, QWidget *parent = nullptr);
    ~Schermata() override;

    const QString &nome() const { return m_nome; }
    Applicazione &app() const { return m_app; }

    // Shows the screen as a child of the main window (or alone when there is none)
    // and makes it the active child.
    void mostra();
    // Unloads the screen: gone from the registry at once, deleted later.
    void scarica();

    // Where the technician starts: the first control of the tab order that
    // is shown, enabled and takes the focus by Tab; null when there is none.
    virtual QWidget *controlloIniziale() const;

signals:
    void scaricata();

protected:
    // Shown, enabled again (after a batch, a transfer, a box over it) or in
    // a window made active: the keys must reach the screen, see
    // RegistroSchermate::assicuroFuoco.
    bool event(QEvent *e) override;

private:
    Applicazione &m_app;
    QString m_nome;
};
