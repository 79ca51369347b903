#pragma once
// A page's stored values as one table of (key, widget object name, kind, default),
// restored and saved in table order, so restore and save can never read and write
// different key sets.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <vector>

class QLineEdit;
class QSettings;
class QWidget;

enum class BindingKind {
    Text,         // QLineEdit text
    SecretText,   // QLineEdit text shown masked and stored protected; one that does not open shows empty and is kept
    ComboText,    // QComboBox current text; a text that matches no item keeps the current one
    ComboIndex,   // QComboBox current position; one outside the list restores the default
    Checked,      // QCheckBox or QRadioButton
    GroupChecked, // checkable QGroupBox
    SpinValue,    // QSpinBox value
    DoubleValue,  // QDoubleSpinBox value, stored as a double; one that is not finite restores the default
    TabIndex,     // QTabWidget current index; one naming no tab restores the default
};

struct SettingBinding {
    const char* key; // full key, group and name ("FrameBasic/Language")
    const char* widget;
    BindingKind kind;
    QVariant defaultValue; // invalid: read as empty text, 0 or false
};

using SettingBindings = std::vector<SettingBinding>;

void restoreBindings(QWidget* page, QSettings* settings, const SettingBindings& bindings);
void saveBindings(QWidget* page, QSettings* settings, const SettingBindings& bindings);

// The secret fields restored without their stored value (it did not open), and the
// typed secrets a save could not seal, each named as the user sees it
// ("GPRS / APN / APN Password"), since the last call.
QStringList takeUnopenedSecretFields();
QStringList takeUnstoredSecretFields();

// True when one of the fields is a secret whose stored value did not open and that
// was not typed again: the page is warned, naming it, and must send nothing, since
// the empty field is not the secret.
bool refuseUnopenedSecrets(QWidget* page, std::initializer_list<const QLineEdit*> fields);

// What is wrong with a table on a page: widgets missing or of another class,
// keys given twice. Empty when the table fits the page.
QStringList bindingProblems(QWidget* page, const SettingBindings& bindings);
