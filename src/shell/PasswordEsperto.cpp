/*
 * Hashes and checks the expert password with PBKDF2 over HMAC-SHA256, built by hand on
 * QMessageAuthenticationCode. CreoValore writes the settings text scheme:iterations:salt in
 * hex:hash in hex, and Verifico parses it back and recomputes the hash with the stored salt and
 * iteration count. Imposto and VerificoPasswordEsperto write and read that text under
 * IMPOSTAZIONI/PasswordEsperto through PrivateProfile.
 */
#include "shell/PasswordEsperto.h"
#include "core/Applicazione.h"
#include "platform/PrivateProfile.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <cctype>

namespace {
const QByteArray kSchema("PBKDF2-SHA256");
// Upper bound on the iteration count read from the settings, so a stored value cannot demand
// unbounded work.
constexpr int kMassimoIterazioni = 10000000;
constexpr int kLunghezzaSale = 16;

// One HMAC with the key already held by mac; reset drops the previous message so one object serves
// every round.
QByteArray Hmac(QMessageAuthenticationCode &mac, const QByteArray &dati)
{
    mac.reset();
    mac.addData(dati);
    return mac.result();
}
}

namespace PasswordEsperto {

bool ParolaValida(const QString &parola)
{
    const QString p = parola.toUpper();
    if (p.size() != 5)
        return false;
    for (QChar c : p)
        if (c < u'A' || c > u'Z')
            return false;
    return true;
}

QByteArray Pbkdf2Sha256(const QByteArray &parola, const QByteArray &sale, int iterazioni, int lunghezza)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, parola);
    QByteArray chiave;
    // Blocks of 32 bytes numbered from 1, the number appended big-endian to the salt. For
    // lunghezza 32 one block runs, with index 00 00 00 01; for 40, two blocks give 64 bytes, cut
    // to 40. With lunghezza 0 or less no block runs and the result is empty.
    for (quint32 blocco = 1; chiave.size() < lunghezza; ++blocco) {
        QByteArray indice(4, 0);
        indice[0] = char(blocco >> 24);
        indice[1] = char(blocco >> 16);
        indice[2] = char(blocco >> 8);
        indice[3] = char(blocco);
        QByteArray u = Hmac(mac, sale + indice);
        QByteArray t = u;
        // Each further round hashes the previous output and XORs it into the block; with
        // iterazioni 1 or less the block is the first HMAC alone.
        for (int i = 1; i < iterazioni; ++i) {
            u = Hmac(mac, u);
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        chiave += t;
    }
    return chiave.left(lunghezza);
}

QByteArray CreoValore(const QString &parola, const QByteArray &sale, int iterazioni)
{
    const QByteArray hash = Pbkdf2Sha256(parola.toUpper().toUtf8(), sale, iterazioni);
    return kSchema + ":" + QByteArray::number(iterazioni) + ":" + sale.toHex() + ":" + hash.toHex();
}

QByteArray CreoValore(const QString &parola, int iterazioni)
{
    // Sixteen random bytes from the system generator, filled as four 32-bit words.
    QByteArray sale(kLunghezzaSale, 0);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sale.data()), kLunghezzaSale / 4);
    return CreoValore(parola, sale, iterazioni);
}

bool Verifico(const QByteArray &valore, const QString &parola)
{
    const QList<QByteArray> parti = valore.trimmed().split(':');
    // Exactly four fields are needed; the scheme name is compared in capitals, so it may be stored
    // in lower case.
    if (parti.size() != 4 || parti[0].toUpper() != kSchema)
        return false;
    bool ok = false;
    const int iterazioni = parti[1].toInt(&ok);
    if (!ok || iterazioni < 1 || iterazioni > kMassimoIterazioni)
        return false;
    auto esadecimale = [](const QByteArray &t) {
        if (t.isEmpty() || t.size() % 2)
            return false;
        for (char c : t)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        return true;
    };
    if (!esadecimale(parti[2]) || !esadecimale(parti[3]))
        return false;
    const QByteArray sale = QByteArray::fromHex(parti[2]);
    const QByteArray atteso = QByteArray::fromHex(parti[3]);
    // Only a 32-byte hash, the SHA-256 size, is accepted; the salt may be any non-empty even run
    // of hex digits.
    if (atteso.size() != 32)
        return false;
    // The word is hashed as given, while CreoValore hashed it in capitals, so only the word in
    // capitals matches.
    const QByteArray calcolato = Pbkdf2Sha256(parola.toUtf8(), sale, iterazioni, int(atteso.size()));
    // Every byte is compared, whatever the first difference.
    int diverso = 0;
    for (qsizetype i = 0; i < atteso.size(); ++i)
        diverso |= atteso[i] ^ calcolato[i];
    return diverso == 0;
}

bool Imposto(const QString &fileImpostazioni, const QString &parola)
{
    // An empty word stores an empty value, which Verifico rejects, so no word matches afterwards.
    if (parola.isEmpty())
        return PrivateProfile::writeString(fileImpostazioni, "IMPOSTAZIONI", "PasswordEsperto", QByteArray());
    if (!ParolaValida(parola))
        return false;
    return PrivateProfile::writeString(fileImpostazioni, "IMPOSTAZIONI", "PasswordEsperto", CreoValore(parola));
}

} // namespace PasswordEsperto

bool VerificoPasswordEsperto(const Applicazione &app, const QString &parola)
{
    const QByteArray valore =
        PrivateProfile::getString(app.fileImpostazioni(), "IMPOSTAZIONI", "PasswordEsperto", QByteArray());
    return PasswordEsperto::Verifico(valore, parola);
}
