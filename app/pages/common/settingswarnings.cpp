/*
 * Builds the translated warning texts about the settings file and the secret key file. The two
 * reason overloads turn a refused state into a clause, and atStart, notSaved and secretsNotStored
 * put those clauses into full sentences. Paths are shown with the platform's separators, and field
 * names are quoted and joined with commas. Each function except title and secretNotOpened returns
 * empty text when it has nothing to report.
 */
#include "settingswarnings.h"

#include <QDir>

namespace {

// For the fields A and B this gives "A", "B", each name in quotes.
QString listed(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << QLatin1Char('"') + field + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

// On Windows the forward slashes of a Qt path become backslashes.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace

QString SettingsWarnings::title() { return tr("Warning"); }

QString SettingsWarnings::reason(SettingsFileState state)
{
    // FileUnreadable and Usable break out to the closing text, as does any value outside the
    // cases.
    switch (state) {
    case SettingsFileState::FolderLink:
        return tr("its folder is a symbolic link");
    case SettingsFileState::FolderNotFolder:
        return tr("its folder is not a folder");
    case SettingsFileState::FolderOtherOwner:
        return tr("its folder belongs to another user");
    case SettingsFileState::FolderOpenToOthers:
        return tr("other users can write to its folder");
    case SettingsFileState::FolderNotMade:
        return tr("its folder cannot be made");
    case SettingsFileState::FileLink:
        return tr("it is a symbolic link");
    case SettingsFileState::FileNotRegular:
        return tr("it is not a regular file");
    case SettingsFileState::FileOtherOwner:
        return tr("it belongs to another user");
    case SettingsFileState::FileUnreadable:
    case SettingsFileState::Usable:
        break;
    }
    return tr("it cannot be read");
}

QString SettingsWarnings::reason(SecretKeyState state)
{
    switch (state) {
    case SecretKeyState::Missing:
        return tr("it is missing and cannot be made");
    case SecretKeyState::Link:
        return tr("it is a symbolic link");
    case SecretKeyState::NotRegular:
        return tr("it is not a regular file");
    case SecretKeyState::OtherOwner:
        return tr("it belongs to another user");
    case SecretKeyState::OpenToOthers:
        return tr("other users can read or change it");
    case SecretKeyState::WrongSize:
        // 32 matches the key size that readKeyFile requires.
        return tr("it does not hold a key of 32 bytes");
    case SecretKeyState::Unreadable:
    case SecretKeyState::Usable:
        break;
    }
    return tr("it cannot be read");
}

QString SettingsWarnings::atStart(const QString& settingsPath, SettingsFileState settings, SecretKeyState key,
                                  const QStringList& unopenedFields)
{
    QStringList parts;
    if (settings != SettingsFileState::Usable)
        parts << tr("The settings file %1 is not used: %2. The tool starts with its default settings and does "
                    "not save them.")
                     .arg(shown(settingsPath), reason(settings));
    const QString keyPath = shown(secretKeyFilePath());
    // At most one key sentence is chosen. A missing key matters only when stored values failed to
    // open. A usable key with failed values means another key or changed data. Any other refused
    // state is reported even with nothing unopened, since new secrets cannot be stored. A missing
    // key with nothing to open adds nothing.
    if (key == SecretKeyState::Missing && !unopenedFields.isEmpty())
        parts << tr("The key file %1 is missing.").arg(keyPath);
    else if (key == SecretKeyState::Usable && !unopenedFields.isEmpty())
        parts << tr("Saved secrets do not open with the key file %1: it holds another key, or the values were "
                    "changed.")
                     .arg(keyPath);
    else if (key != SecretKeyState::Usable && key != SecretKeyState::Missing)
        parts << tr("The key file %1 is not used: %2. Secrets typed now cannot be stored.").arg(keyPath, reason(key));
    // This sentence follows whichever key sentence was chosen whenever a field failed to open.
    if (!unopenedFields.isEmpty())
        parts << tr("These fields stay empty, and their saved values are kept until new values are typed: %1.")
                     .arg(listed(unopenedFields));
    // The parts are separated by blank lines; the result is empty when no part applies.
    return parts.join(QStringLiteral("\n\n"));
}

QString SettingsWarnings::notSaved(const QString& settingsPath, SettingsFileState settings)
{
    if (settings == SettingsFileState::Usable)
        return QString();
    return tr("The settings file %1 is not used: %2. The settings were not saved.")
        .arg(shown(settingsPath), reason(settings));
}

QString SettingsWarnings::secretsNotStored(SecretKeyState key, const QStringList& fields)
{
    // No fields means nothing was lost, so there is nothing to say.
    if (fields.isEmpty())
        return QString();
    return tr("The key file %1 cannot be used (%2), so these typed secrets were not stored: %3. Nothing was "
              "written in the clear.")
        .arg(shown(secretKeyFilePath()), reason(key), listed(fields));
}

QString SettingsWarnings::secretNotOpened(const QString& field)
{
    return tr("The saved value of \"%1\" could not be opened. Type it again.").arg(field);
}
