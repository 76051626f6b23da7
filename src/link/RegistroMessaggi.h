#pragma once
// The frame log "MESSAGGI.TXT": one line per frame sent or accepted, two
// upper-case hexadecimal digits per byte, no separators, CR LF; an empty line
// when a pop of the send queue finds nothing (so every batch ends with one).
// The file is opened once and kept open for the lines that follow, until
// chiudo(); before each line one look at its name makes sure it is still the
// file held open (else it is opened again, or refused as below). Nothing reads
// the log while the program runs, so a line that cannot be written (disk
// full, file locked) is left out and the link goes on. The log is written
// only into a plain file of its name whose owner may write it: never through
// a link, never into a read-only file. When lines start being left out, the
// warning hook hears why (naming the file) once, and again only after a line
// went in.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class ScritturaInCoda;

class RegistroMessaggi {
public:
    // percorsoFile: the log's full path; an empty path logs nothing.
    explicit RegistroMessaggi(const QString &percorsoFile = QString());

    ~RegistroMessaggi();

    void impostoFile(const QString &percorsoFile);
    // Closes the file held open; the next line opens it again.
    void chiudo();
    QString file() const { return m_percorso; }
    // Who hears that lines are being left out, and why; it answers whether
    // it could tell anyone (else it hears of the next line left out too).
    void impostoAvviso(std::function<bool(const QString &perche)> avviso) { m_avviso = std::move(avviso); }

    // ScrivoMessaggi: one line for the frame (an empty line for an empty frame).
    // Answers whether the line was written.
    bool scrivo(const QByteArray &messaggio) const;

    // The line as it is written, CR LF included.
    static QByteArray riga(const QByteArray &messaggio);

private:
    QString m_percorso;
    mutable std::unique_ptr<ScritturaInCoda> m_file;
    std::function<bool(const QString &)> m_avviso;
    mutable bool m_avvisato = false; // lines are being left out, and that was told
};
