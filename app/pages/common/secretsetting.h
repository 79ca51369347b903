#pragma once
// Passwords, PINs, keys and tokens are never kept in the settings file as plain
// text: they are stored as "enc1:" + base64(nonce | ciphertext | tag), AES-256-GCM
// under a random key in a per-user file of its own (mode 0600). Values stored
// plain by earlier versions are still read.
#include <QString>

#include <optional>

// What the key file is like. Only a missing one is ever made anew: a file that is
// there but refused may hold the key of values stored earlier.
enum class SecretKeyState {
    Usable,
    Missing,
    Link,
    NotRegular,
    OtherOwner,
    OpenToOthers, // group or others may read or change it
    WrongSize,
    Unreadable,
};
SecretKeyState secretKeyState();
QString secretKeyFilePath();

// The stored form of a secret, made with a new key when none exists yet; nothing
// when no key can be had (the value is then not written).
std::optional<QString> protectSecret(const QString& plain);
// The plain text of a stored value; nothing when a protected value does not open.
std::optional<QString> revealSecret(const QString& stored);

// Where the key lives; an empty path puts the per-user default back.
void setSecretKeyFileForTest(const QString& path);
