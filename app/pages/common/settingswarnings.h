#pragma once
// What the user is told when the settings file or the key of the stored secrets
// cannot be used, in the tool's language.
#include "secretsetting.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class SettingsWarnings {
    Q_DECLARE_TR_FUNCTIONS(SettingsWarnings)

public:
    static QString title();
    // The one warning at start: the settings file refused, the key file refused or
    // missing, and the secret fields whose stored values did not open. Empty when all is well.
    static QString atStart(const QString& settingsPath, SettingsFileState settings, SecretKeyState key,
                           const QStringList& unopenedFields);
    // At close: the settings file that became unusable (nothing saved), or the typed
    // secrets that could not be stored. Empty when all was saved.
    static QString notSaved(const QString& settingsPath, SettingsFileState settings);
    static QString secretsNotStored(SecretKeyState key, const QStringList& fields);
    // A Set whose secret field still waits for its stored value to be typed again.
    static QString secretNotOpened(const QString& field);

private:
    static QString reason(SettingsFileState state);
    static QString reason(SecretKeyState state);
};
