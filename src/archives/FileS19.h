#pragma once
// ECU software files in Motorola S-record form (".S19"). Only S1 records
// (16-bit address) carry the software; every other line is passed over.
// Each S1 line is checked before anything is used: "S1", then hexadecimal
// digits only, an even number of them; the byte count equal to the bytes
// that follow it (address, data, checksum); the checksum equal to the ones'
// complement of the low byte of the sum of count, address and data. Lines may
// end in CR LF, CR or LF alone; trailing blanks are ignored.

#include <QByteArray>
#include <QList>
#include <QString>

struct RecordS1 {
    int riga = 0;          // line number in the file, from 1
    int indirizzo = 0;     // load address of the first data byte
    QByteArray dati;       // the data bytes
};

enum class ErroreS19 {
    Nessuno,
    FileIlleggibile,       // missing or unreadable
    FileTroppoGrande,      // far larger than any ECU software
    Sintassi,              // an S1 line that is not a well-formed record
    Conteggio,             // its byte count does not match the line
    Checksum,              // its checksum is wrong
    NessunDatoNellArea,    // no data byte falls inside the software area
};

struct LetturaS19 {
    ErroreS19 errore = ErroreS19::Nessuno;
    int riga = 0;              // the line at fault, for the line errors
    QList<RecordS1> record;    // the S1 records, in file order (when no error)
    bool ok() const { return errore == ErroreS19::Nessuno; }
};

// Largest file taken (an image of the whole software area is about 40 KB).
constexpr qint64 DimensioneMassimaS19 = 4 * 1024 * 1024;

// Reads and checks the S1 records of a file's contents. `primo`..`ultimo` is
// the memory area that must receive at least one data byte.
LetturaS19 LeggoS19(const QByteArray &contenuto, int primo, int ultimo);
LetturaS19 LeggoFileS19(const QString &percorso, int primo, int ultimo);
