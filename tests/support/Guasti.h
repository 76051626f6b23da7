#pragma once
// The failure point of the file calls (platform/ChiamateFile.h) while a
// test's scope lasts: the calls are counted (all of them, or only those of
// some kinds) and the N-th counted one fails with a chosen error number, as
// the system would fail it; the others are made. One at a time; removed at
// the end of its scope.
//
//   Guasti g(5, EACCES);                          // the 5th file call fails
//   Guasti g(1, EIO, {Cammino::Chiamata::Lettura}); // the first read fails
//   Guasti conto;                                 // counts only (N = 0)
//   ... g.raggiunto(), g.chiamate(), g.fallita()
//   g.armo(1, EACCES, {Cammino::Chiamata::Apertura}); // from the walk's spy:
//                                                 // the next open fails

#include "platform/ChiamateFile.h"

#include <QList>
#include <QString>

#include <optional>

class Guasti {
public:
    explicit Guasti(qint64 n = 0, int errore = EIO, QList<Cammino::Chiamata> tipi = {});
    ~Guasti();
    Guasti(const Guasti &) = delete;
    Guasti &operator=(const Guasti &) = delete;

    // Counts again from here: the N-th call from now on (of those kinds)
    // fails, once.
    void armo(qint64 n, int errore, QList<Cammino::Chiamata> tipi = {});

    // The calls counted so far.
    qint64 chiamate() const { return m_chiamate; }
    // Whether the N-th call was reached (and failed).
    bool raggiunto() const { return m_fallita.has_value(); }
    // The kind of the call that failed.
    std::optional<Cammino::Chiamata> fallita() const { return m_fallita; }
    // The calls of each kind counted so far.
    qint64 chiamate(Cammino::Chiamata tipo) const { return m_perTipo[int(tipo)]; }

    // The name of a kind and of an error number, for a test's messages.
    static QString Nome(Cammino::Chiamata tipo);
    static QString NomeErrore(int errore);

private:
    static int Chiamata(Cammino::Chiamata tipo);

    qint64 m_n;
    int m_errore;
    QList<Cammino::Chiamata> m_tipi;
    qint64 m_chiamate = 0;
    qint64 m_perTipo[Cammino::kChiamate] = {};
    std::optional<Cammino::Chiamata> m_fallita;
};
