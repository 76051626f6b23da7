#pragma once
// The frame log "MESSAGGI.TXT": one line per frame sent or accepted, two
// upper-case hexadecimal digits per byte, no separators, CR LF; an empty line
// when a pop of the send queue finds nothing (so every batch ends with one).
// The file is opened, appended to and closed for every line. Nothing reads
// the log while the program runs, so a line that cannot be written (disk
// full, file locked) is left out and the link goes on.

#include <QByteArray>
#include <QString>

class RegistroMessaggi {
public:
    // percorsoFile: the log's full path; an empty path logs nothing.
    explicit RegistroMessaggi(const QString &percorsoFile = QString());

    void impostoFile(const QString &percorsoFile);
    QString file() const { return m_percorso; }

    // ScrivoMessaggi: one line for the frame (an empty line for an empty frame).
    // Answers whether the line was written.
    bool scrivo(const QByteArray &messaggio) const;

    // The line as it is written, CR LF included.
    static QByteArray riga(const QByteArray &messaggio);

private:
    QString m_percorso;
    QByteArray m_percorsoLocale; // the path as the file system wants it
};
