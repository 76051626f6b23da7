#pragma once
// Hex block files: ECU memory kept on disk as fixed-length text records, one
// per 64-byte block. A record is 128 hexadecimal digits (two per byte, high
// digit first, in address order) followed by CR LF: 130 bytes. Record n
// (from 1) holds the bytes from base + 64 (n - 1); the base address is not in
// the file, it is fixed by the kind of file:
//   the software image "FILESW.TXT": base 0xC000, 220 records (0xC000..0xF6FF)
//   a map-set file (".LVT"):          base 0xC100, 8 records (0xC100..0xC2FF)
// The program writes upper-case digits; readers take either case.

#include <QByteArray>
#include <QString>
#include <optional>

namespace BlocchiEsadecimali {
constexpr int ByteBlocco = 64;
constexpr int CifreRecord = 2 * ByteBlocco;      // 128
constexpr int LunghezzaRecord = CifreRecord + 2; // 130, CR LF included

constexpr int BaseSoftware = 0xC000;
constexpr int BlocchiSoftware = 220;             // 0xC000..0xF6FF
constexpr int FineSoftware = BaseSoftware + BlocchiSoftware * ByteBlocco - 1;

constexpr int BaseMappa = 0xC100;
constexpr int BlocchiMappa = 8;                  // 0xC100..0xC2FF, the ECU's map area
constexpr int FineMappa = BaseMappa + BlocchiMappa * ByteBlocco - 1;
}

class ImmagineEsadecimale {
public:
    // An image of `blocchi` blocks from `base`, every byte 0xFF (erased memory).
    ImmagineEsadecimale(int base, int blocchi);

    int base() const { return m_base; }
    int blocchi() const { return int(m_memoria.size()) / BlocchiEsadecimali::ByteBlocco; }
    // First and last address covered.
    int fine() const { return m_base + int(m_memoria.size()) - 1; }
    bool contiene(int indirizzo) const { return indirizzo >= m_base && indirizzo <= fine(); }

    // All the bytes, in address order.
    const QByteArray &memoria() const { return m_memoria; }
    // The 64 bytes of block n (from 1); empty outside the image.
    QByteArray blocco(int n) const;
    // ECU address of block n (from 1).
    int indirizzoBlocco(int n) const { return m_base + (n - 1) * BlocchiEsadecimali::ByteBlocco; }

    quint8 byte(int indirizzo) const;
    // Addresses outside the image are ignored.
    void impostoByte(int indirizzo, quint8 valore);
    // Block n (from 1) replaced by 64 bytes; false when n or the size is wrong.
    bool impostoBlocco(int n, const QByteArray &byte64);

    // The file's contents: one record per block, upper-case digits, CR LF.
    QByteArray testo() const;

    // Reads a hex block file of exactly `blocchi` records: every record 128
    // hexadecimal digits (either case) and CR LF, nothing before, between or
    // after. Anything else answers nothing, with the reason in *errore
    // (the record it found wrong, counted from 1).
    static std::optional<ImmagineEsadecimale> daTesto(const QByteArray &testo, int base, int blocchi,
                                                      QString *errore = nullptr);

    // Reads such a file from disk (refused without reading when its size is
    // not blocchi * 130 bytes).
    static std::optional<ImmagineEsadecimale> daFile(const QString &percorso, int base, int blocchi,
                                                     QString *errore = nullptr);

    // Writes the file so that it is replaced whole or not at all: a scratch
    // file of the program's own in the same folder, renamed over the old one
    // once complete (ScritturaIntera). A file that is a link is not written.
    bool scrivoFile(const QString &percorso, QString *errore = nullptr) const;

    bool operator==(const ImmagineEsadecimale &o) const = default;

private:
    int m_base;
    QByteArray m_memoria;
};

// The value of a hexadecimal digit of either case; -1 for any other character.
int ValoreCifraEsadecimale(char c);

// One record (128 upper-case digits and CR LF) of up to 64 bytes.
QByteArray RecordEsadecimale(const QByteArray &byte64);
