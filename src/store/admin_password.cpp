/*
 * Hashes and checks the admin password. A hash is stored as "pbkdf2-sha256$iterations$salt$key",
 * with the salt and key in base64. verifyAdminPassword accepts three stored forms. An empty value
 * is compared with the default password from the program settings, a value not in hash form is
 * compared as plain text, and a hash is derived again from its own iteration count and salt and
 * then compared.
 */
#include "admin_password.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace talvo {

namespace {

// Qt's PBKDF2 is not fast: this count keeps one check near 60 ms. The count is
// stored with each hash, so it can be raised later without breaking old ones.
constexpr int kPbkdf2Iterations = 30000;
const QString kHashPrefix = QStringLiteral("pbkdf2-sha256");

} // namespace

// Each call returns a new settings object owned by the caller.
std::unique_ptr<QSettings> programSettings()
{
    // Organisation "talvo-edg" without an application name: <config>/talvo-edg.conf.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("talvo-edg"), QString());
}

QString defaultAdminPassword()
{
    return programSettings()->value(QStringLiteral("admin/DefaultPassword"), QStringLiteral("Kel7o")).toString();
}

QString hashAdminPassword(const QString& plain)
{
    // Sixteen salt bytes are filled as four 32-bit words, which is salt.size() / 4.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt,
                                                              kPbkdf2Iterations, 32);
    // The result has the form "pbkdf2-sha256$30000$" followed by 24 base64 characters for the
    // 16-byte salt, "$", and 44 for the 32-byte key.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashPrefix)
        .arg(kPbkdf2Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool isAdminPasswordHash(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 never contains '$', so a well-formed hash splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != kHashPrefix) return false;
    bool ok = false;
    const int it = parts[1].toInt(&ok);
    // Only the form is checked here. Whether the salt and key are valid base64 is left to
    // verifyAdminPassword.
    return ok && it > 0 && !parts[2].isEmpty() && !parts[3].isEmpty();
}

namespace {
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Every byte is compared instead of stopping at the first difference.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

bool verifyAdminPassword(const QString& typed, const QString& stored)
{
    if (stored.isEmpty()) return sameBytes(typed.toUtf8(), defaultAdminPassword().toUtf8());
    if (!isAdminPasswordHash(stored)) return sameBytes(typed.toUtf8(), stored.toUtf8());  // an older file
    const QStringList parts = stored.split(QLatin1Char('$'));
    const int iterations = parts[1].toInt();
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // A key whose base64 decodes to nothing is refused instead of deriving a zero-length key.
    if (expected.isEmpty()) return false;
    // The key is derived at the stored key's length, so a hash with another key length still
    // compares correctly.
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt,
                                                              iterations, quint64(expected.size()));
    return sameBytes(key, expected);
}

} // namespace talvo
