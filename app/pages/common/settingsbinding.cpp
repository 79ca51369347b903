/*
 * Ties page widgets to settings keys through a table of bindings. boundWidget finds each named
 * child and accepts it only if it is the class its kind needs. restoreBindings writes stored
 * values or defaults into the widgets, and saveBindings reads them back under the same keys.
 * Secret fields pass through revealSecret and protectSecret, and two dynamic properties on each
 * field record whether its stored value failed to open and the text it was restored with. A field
 * that failed to open and was left untouched therefore keeps its stored value. Names of affected
 * fields collect in two file-wide lists until the take functions empty them.
 */
#include "settingsbinding.h"

#include "pagewidgets.h"

#include "pagedialogs.h"
#include "secretsetting.h"
#include "settingswarnings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>

namespace {

// Returns null when no child has the name or the child is of another class; restore and save then
// skip that row silently, and bindingProblems reports it.
QWidget* boundWidget(QWidget* page, const SettingBinding& binding)
{
    QWidget* widget = page->findChild<QWidget*>(QString::fromLatin1(binding.widget));
    switch (binding.kind) {
    case BindingKind::Text:
    case BindingKind::SecretText:
        return qobject_cast<QLineEdit*>(widget);
    case BindingKind::ComboText:
    case BindingKind::ComboIndex:
        return qobject_cast<QComboBox*>(widget);
    case BindingKind::Checked:
        // Both classes are QAbstractButton, which restore and save cast to.
        return qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ? widget : nullptr;
    case BindingKind::GroupChecked: {
        auto* group = qobject_cast<QGroupBox*>(widget);
        // Only a checkable group has a checked state, so any other group counts as the wrong kind.
        return group && group->isCheckable() ? group : nullptr;
    }
    case BindingKind::SpinValue:
        return qobject_cast<QSpinBox*>(widget);
    case BindingKind::DoubleValue:
        return qobject_cast<QDoubleSpinBox*>(widget);
    case BindingKind::TabIndex:
        return qobject_cast<QTabWidget*>(widget);
    }
    // Reached only for a kind outside the listed cases.
    return nullptr;
}

// A stored position outside the list would leave the box empty and send -1.
int restoredIndex(int count, const QVariant& stored, const QVariant& fallback)
{
    // With count 3, a stored 5 and a default 1 give 1; a stored 5 and a default 7 give 0; an empty
    // box gives -1. A stored value that is no number reads as 0.
    const int index = stored.toInt();
    if (index >= 0 && index < count)
        return index;
    const int preset = fallback.toInt();
    if (preset >= 0 && preset < count)
        return preset;
    return count > 0 ? 0 : -1;
}

// The stored value of a secret field did not open: it stays in the store as it is.
const char kUnopenedProperty[] = "secretUnopened";
// The text the field was restored with, to tell a typed value from an untouched one.
const char kRestoredProperty[] = "secretRestored";

// Filled by restore and save and emptied only by the take functions; note adds each name once.
QStringList unopenedFields;
QStringList unstoredFields;

void note(QStringList* list, const QString& name)
{
    if (!list->contains(name))
        list->append(name);
}

// Finds the field in each grid on the page and returns the nearest QLabel to its left in the same
// row. When no grid gives one, the field's object name is returned.
QString labelBefore(QWidget* page, const QLineEdit* edit)
{
    for (QGridLayout* grid : page->findChildren<QGridLayout*>()) {
        const int index = grid->indexOf(const_cast<QLineEdit*>(edit));
        if (index < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem* item = grid->itemAtPosition(row, c);
            if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
                return label->text();
        }
    }
    return edit->objectName();
}

// The page's title, the tabs and groups around the field and the label before it.
QString fieldName(QWidget* page, const QLineEdit* edit)
{
    QStringList parts{labelBefore(page, edit)};
    // Walks from the field up to the page, putting each group title and tab text in front, so the
    // outer ones come first. A tab's page sits inside the tab widget's QStackedWidget, hence the
    // two steps up to reach the QTabWidget.
    for (QWidget* widget = edit->parentWidget(); widget && widget != page; widget = widget->parentWidget()) {
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            parts.prepend(group->title());
        auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
            parts.prepend(tabs->tabText(tabs->indexOf(widget)));
    }
    parts.prepend(page->windowTitle());
    QStringList name;
    for (const QString& part : parts) {
        // Empty parts and a part equal to the one before it are dropped, so "Title", "APN", "APN"
        // becomes "Title / APN".
        if (!part.isEmpty() && (name.isEmpty() || name.last() != part))
            name << part;
    }
    return name.join(QStringLiteral(" / "));
}

bool typedAgain(const QLineEdit* edit)
{
    // isModified catches typing, even typing back to the same text. The text comparison catches
    // text set by code, since setText clears isModified.
    return edit->isModified() || edit->text() != edit->property(kRestoredProperty).toString();
}

// True while the field still stands for a stored value that did not open.
bool keptUnopened(const QLineEdit* edit) { return edit->property(kUnopenedProperty).toBool() && !typedAgain(edit); }

} // namespace

QStringList takeUnopenedSecretFields()
{
    QStringList taken;
    // The swap hands over the collected names and leaves the list empty.
    taken.swap(unopenedFields);
    return taken;
}

QStringList takeUnstoredSecretFields()
{
    QStringList taken;
    taken.swap(unstoredFields);
    return taken;
}

bool refuseUnopenedSecrets(QWidget* page, std::initializer_list<const QLineEdit*> fields)
{
    for (const QLineEdit* edit : fields) {
        // Only the first such field is named before returning.
        if (edit && keptUnopened(edit)) {
            showPageWarning(page, SettingsWarnings::title(), SettingsWarnings::secretNotOpened(fieldName(page, edit)));
            return true;
        }
    }
    return false;
}

void restoreBindings(QWidget* page, QSettings* settings, const SettingBindings& bindings)
{
    for (const SettingBinding& binding : bindings) {
        QWidget* widget = boundWidget(page, binding);
        if (!widget)
            continue;
        // A missing key gives the table's default.
        const QVariant value = settings->value(QString::fromLatin1(binding.key), binding.defaultValue);
        switch (binding.kind) {
        case BindingKind::Text:
            static_cast<QLineEdit*>(widget)->setText(value.toString());
            break;
        case BindingKind::SecretText: {
            auto* edit = static_cast<QLineEdit*>(widget);
            edit->setEchoMode(QLineEdit::Password);
            // A protected value that does not open (key file lost or refused) is no
            // value to show, and never the default: it stays stored until typed again.
            const std::optional<QString> plain = revealSecret(value.toString());
            edit->setText(plain.value_or(QString()));
            edit->setProperty(kUnopenedProperty, !plain);
            // Recorded after setText, which clears isModified, so typedAgain starts out false.
            edit->setProperty(kRestoredProperty, edit->text());
            if (!plain)
                note(&unopenedFields, fieldName(page, edit));
            break;
        }
        case BindingKind::ComboText:
            static_cast<QComboBox*>(widget)->setCurrentText(value.toString());
            break;
        case BindingKind::ComboIndex: {
            auto* box = static_cast<QComboBox*>(widget);
            // The stored position is checked against the box's current item count, so the items
            // must be filled before restore.
            box->setCurrentIndex(restoredIndex(box->count(), value, binding.defaultValue));
            break;
        }
        case BindingKind::Checked:
            static_cast<QAbstractButton*>(widget)->setChecked(value.toBool());
            break;
        case BindingKind::GroupChecked:
            static_cast<QGroupBox*>(widget)->setChecked(value.toBool());
            break;
        case BindingKind::SpinValue:
            guardWheel(widget);
            // setValue clamps the value to the box's range.
            static_cast<QSpinBox*>(widget)->setValue(value.toInt());
            break;
        case BindingKind::DoubleValue: {
            guardWheel(widget);
            // setValue clamps to the box's range; NaN would pass through it unclamped.
            bool ok = false;
            double number = value.toDouble(&ok);
            // A stored "abc" or "inf" falls back to the default.
            if (!ok || !std::isfinite(number))
                number = binding.defaultValue.toDouble();
            static_cast<QDoubleSpinBox*>(widget)->setValue(number);
            break;
        }
        case BindingKind::TabIndex: {
            auto* tabs = static_cast<QTabWidget*>(widget);
            tabs->setCurrentIndex(restoredIndex(tabs->count(), value, binding.defaultValue));
            break;
        }
        }
    }
}

void saveBindings(QWidget* page, QSettings* settings, const SettingBindings& bindings)
{
    for (const SettingBinding& binding : bindings) {
        QWidget* widget = boundWidget(page, binding);
        if (!widget)
            continue;
        QVariant value;
        switch (binding.kind) {
        case BindingKind::Text:
            value = static_cast<QLineEdit*>(widget)->text();
            break;
        case BindingKind::SecretText: {
            auto* edit = static_cast<QLineEdit*>(widget);
            // An unopened value that was not typed again is skipped, so the stored protected text
            // stays in place instead of being overwritten by the empty field.
            if (keptUnopened(edit))
                continue;
            // Without a key the secret is not written at all: never as plain text.
            const std::optional<QString> sealed = protectSecret(edit->text());
            if (!sealed) {
                // Only a typed value is reported as lost; an untouched one still has its earlier
                // stored value.
                if (typedAgain(edit))
                    note(&unstoredFields, fieldName(page, edit));
                continue;
            }
            value = *sealed;
            break;
        }
        case BindingKind::ComboText:
            value = static_cast<QComboBox*>(widget)->currentText();
            break;
        case BindingKind::ComboIndex:
            value = static_cast<QComboBox*>(widget)->currentIndex();
            break;
        case BindingKind::Checked:
            value = static_cast<QAbstractButton*>(widget)->isChecked();
            break;
        case BindingKind::GroupChecked:
            value = static_cast<QGroupBox*>(widget)->isChecked();
            break;
        case BindingKind::SpinValue:
            value = static_cast<QSpinBox*>(widget)->value();
            break;
        case BindingKind::DoubleValue:
            value = static_cast<QDoubleSpinBox*>(widget)->value();
            break;
        case BindingKind::TabIndex:
            value = static_cast<QTabWidget*>(widget)->currentIndex();
            break;
        }
        // A row skipped above leaves its stored value as it was.
        settings->setValue(QString::fromLatin1(binding.key), value);
    }
}

QStringList bindingProblems(QWidget* page, const SettingBindings& bindings)
{
    QStringList problems;
    QSet<QString> keys;
    for (const SettingBinding& binding : bindings) {
        const QString key = QString::fromLatin1(binding.key);
        // Each repeat is reported, and the repeated row is still checked against its widget.
        if (keys.contains(key))
            problems << key + ": key given twice";
        keys.insert(key);
        if (!page->findChild<QWidget*>(QString::fromLatin1(binding.widget)))
            problems << key + ": no widget " + binding.widget;
        else if (!boundWidget(page, binding))
            problems << key + ": " + binding.widget + " is not of the bound kind";
    }
    return problems;
}
