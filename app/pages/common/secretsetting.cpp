/*
 * Keeps a 32-byte random key in a per-user file and uses it to seal and open setting values with
 * AES-256-GCM. readKeyFile checks the file's kind, owner, mode and size before reading it. loadKey
 * reads the key and, only when asked to create, makes a missing file and then reads it back
 * through the same checks. protectSecret and revealSecret each load the key, run one cipher pass
 * through an OpenSSL context and wipe the key buffer before returning a result. testKeyFile, set
 * only by setSecretKeyFileForTest, replaces the default path for every call.
 */
#include "secretsetting.h"

#include "debugoutput.h"
#include "ownfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// AES-256 takes a 32-byte key, and the key file must be exactly this long or it reads as
// WrongSize.
constexpr int kKeySize = 32;
// A fresh random nonce begins each sealed value; 12 bytes is GCM's default IV length, so no length
// is set on the context.
constexpr int kNonceSize = 12;
// The full GCM tag is stored last, so a sealed value is never shorter than 12 + 16 = 28 bytes.
constexpr int kTagSize = 16;
// sizeof counts the closing zero, so the prefix skipped in revealSecret is 6 - 1 = 5 characters.
const char kPrefix[] = "enc1:";

// Empty means the per-user default path.
QString testKeyFile;

QString keyFilePath()
{
    if (!testKeyFile.isEmpty())
        return testKeyFile;
    // Apart from the settings file, so a copied settings file carries no readable secret.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/org.tessellan/settings.key");
}

// Only a regular file of ours that nobody else can read or change holds the key.
SecretKeyState readKeyFile(const QByteArray& path, unsigned char* key)
{
    int fd = -1;
    struct stat st {};
    // Only Opened goes on to use fd and close it; every other result returns at once with the
    // state of the same name.
    switch (openOwnFile(path, &fd, &st)) {
    case OwnFile::Opened:
        break;
    case OwnFile::Missing:
        return SecretKeyState::Missing;
    case OwnFile::Link:
        return SecretKeyState::Link;
    case OwnFile::NotRegular:
        return SecretKeyState::NotRegular;
    case OwnFile::OtherOwner:
        return SecretKeyState::OtherOwner;
    case OwnFile::Unreadable:
        return SecretKeyState::Unreadable;
    }
    SecretKeyState state = SecretKeyState::Usable;
    // 077 masks the group and other permission bits, so a file of ours with any of them set is
    // refused before its size or content is looked at. The checks run in this order: a file that
    // is both open to others and short reports OpenToOthers.
    if ((st.st_mode & 077) != 0)
        state = SecretKeyState::OpenToOthers;
    else if (st.st_size != kKeySize)
        state = SecretKeyState::WrongSize;
    else if (::read(fd, key, kKeySize) != kKeySize)
        state = SecretKeyState::Unreadable;
    ::close(fd);
    return state;
}

bool createKeyFile(const QByteArray& path)
{
    // mkpath also returns true when the folder already exists.
    const QString dir = QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
    if (!QDir().mkpath(dir))
        return false;
    unsigned char key[kKeySize];
    // RAND_bytes returns 1 only on success, so no key from a failed generator is ever written.
    if (RAND_bytes(key, kKeySize) != 1)
        return false;
    // O_EXCL: two programs starting at once end up with the one key that was written first.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // EEXIST means another program made the file first, which counts as success because loadKey
    // then reads that file. Any other failure gives false, including a link at the path, which
    // O_NOFOLLOW refuses.
    if (fd < 0)
        return errno == EEXIST;
    // A short write or a failed fsync removes the file, so no partial key is left behind to read
    // as WrongSize later.
    const bool ok = ::write(fd, key, kKeySize) == kKeySize && ::fsync(fd) == 0;
    OPENSSL_cleanse(key, sizeof key);
    ::close(fd);
    if (!ok)
        ::unlink(path.constData());
    return ok;
}

// With create set, only a Missing file is made. The key is then read back rather than kept from
// RAND_bytes, so the key in use is always the one on disk.
bool loadKey(unsigned char* key, bool create)
{
    const QByteArray path = QFile::encodeName(keyFilePath());
    const SecretKeyState found = readKeyFile(path, key);
    if (found == SecretKeyState::Usable)
        return true;
    if (create && found == SecretKeyState::Missing && createKeyFile(path) &&
        readKeyFile(path, key) == SecretKeyState::Usable)
        return true;
    DebugOutput("settings: no usable key file for protected values");
    return false;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

// Reports the state only; the key that was read is wiped at once.
SecretKeyState secretKeyState()
{
    unsigned char key[kKeySize];
    const SecretKeyState state = readKeyFile(QFile::encodeName(keyFilePath()), key);
    OPENSSL_cleanse(key, sizeof key);
    return state;
}

QString secretKeyFilePath() { return keyFilePath(); }

std::optional<QString> protectSecret(const QString& plain)
{
    unsigned char key[kKeySize];
    if (!loadKey(key, true))
        return std::nullopt;
    const QByteArray text = plain.toUtf8();
    // For the plain text "ab" this is 12 + 2 + 16 = 30 bytes, which base64 turns into 40
    // characters after the prefix.
    QByteArray sealed(kNonceSize + text.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int tail = 0;
    // The nonce is written straight into the output and passed as the IV. GCM ciphertext is as
    // long as the text, so the tag lands right after it. Each step runs only when the one before
    // it returned 1.
    const bool ok = context && RAND_bytes(out, kNonceSize) == 1 &&
                    EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key, out) == 1 &&
                    EVP_EncryptUpdate(context.get(), out + kNonceSize, &length,
                                      reinterpret_cast<const unsigned char*>(text.constData()), text.size()) == 1 &&
                    EVP_EncryptFinal_ex(context.get(), out + kNonceSize + length, &tail) == 1 &&
                    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                                        out + kNonceSize + text.size()) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok)
        return std::nullopt;
    // Latin-1 is enough here because the prefix and base64 are both ASCII.
    return QString::fromLatin1(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> revealSecret(const QString& stored)
{
    // Text without the prefix is returned unchanged and needs no key.
    if (!stored.startsWith(QLatin1String(kPrefix)))
        return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(int(sizeof kPrefix) - 1).toLatin1());
    if (sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    unsigned char key[kKeySize];
    // create is false: opening a value never makes a key, since a new key could not open values
    // sealed under another.
    if (!loadKey(key, false))
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    const int textSize = sealed.size() - kNonceSize - kTagSize;
    QByteArray text(textSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(text.data());
    unsigned char tag[kTagSize];
    std::copy(in + kNonceSize + textSize, in + sealed.size(), tag);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int tail = 0;
    // The tag must be set before DecryptFinal, which checks it. A wrong key or any changed byte
    // makes the check fail, and the partly decrypted buffer is then dropped unused.
    const bool ok = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key, in) == 1 &&
                    EVP_DecryptUpdate(context.get(), out, &length, in + kNonceSize, textSize) == 1 &&
                    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
                    EVP_DecryptFinal_ex(context.get(), out + length, &tail) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok)
        return std::nullopt;
    return QString::fromUtf8(text);
}

void setSecretKeyFileForTest(const QString& path) { testKeyFile = path; }
