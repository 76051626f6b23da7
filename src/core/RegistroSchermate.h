#pragma once
// The registry of loaded screens: which screens exist now, in load order, which
// one is the active child, and how to create a screen by its name. Handlers
// reach screens only through it, so a reply or a timer never touches a closed
// screen and never re-opens one: a closed screen is simply "not loaded".

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Applicazione;
class Schermata;

class RegistroSchermate : public QObject {
    Q_OBJECT
public:
    using Fabbrica = std::function<Schermata *(Applicazione &)>;
    // Places a shown screen (the main window sets this); without it a screen shows alone.
    using Ospite = std::function<void(Schermata *)>;

    explicit RegistroSchermate(Applicazione &app);

    // Names compare case-insensitively, like the toolkit's form names.
    void registra(const QString &nome, Fabbrica fabbrica);
    bool registrata(const QString &nome) const;

    // The loaded screen of that name, or null when it is not loaded.
    Schermata *trova(const QString &nome) const;
    bool caricata(const QString &nome) const { return trova(nome) != nullptr; }
    // The loaded screen, created when it is not loaded; null when no screen has that name.
    Schermata *carica(const QString &nome);
    // Loads and shows; answers the screen or null.
    Schermata *apri(const QString &nome);
    void scarica(const QString &nome);
    void scarica(Schermata *s);

    QList<Schermata *> caricate() const;
    Schermata *attiva() const;
    QString nomeAttiva() const;
    void rendiAttiva(Schermata *s);

    void impostaOspite(Ospite o) { m_ospite = std::move(o); }
    void mostra(Schermata *s);

    // Enter presses the button that has the focus, wherever it is (see
    // TastoInvio): the registry installs that filter when it is made, before
    // any screen's key preview, which therefore sees Enter first. It also
    // makes the focus mark of the lists (MarcaFuoco).
    //
    // The keys reach the active screen: while it is shown and enabled in the
    // active window, no pop-up is open and the focus is not inside it, the
    // focus goes to its start control (Schermata::controlloIniziale), or to
    // the screen itself when it has none. Called when a screen is shown, made
    // active, enabled again or unloaded; the same check follows, once the
    // events of the moment are over, every focus change that leaves the
    // active screen without the focus and every activation of its window.
    void assicuroFuoco();
    void assicuroFuocoDopo();

    // Called by the screen base only.
    void aggiungi(Schermata *s);
    void togli(Schermata *s);

signals:
    void caricataSchermata(const QString &nome);
    void scaricataSchermata(const QString &nome);

private:
    Applicazione &m_app;
    QMap<QString, Fabbrica> m_fabbriche; // key: upper-case name
    QList<QPointer<Schermata>> m_caricate;
    QPointer<Schermata> m_attiva;
    Ospite m_ospite;
    bool m_fuocoInAttesa = false;
};
