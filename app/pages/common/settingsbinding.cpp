#include "settingsbinding.h"

#include "pagewidgets.h"

#include "secretsetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

namespace {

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
        return qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ? widget : nullptr;
    case BindingKind::GroupChecked: {
        auto* group = qobject_cast<QGroupBox*>(widget);
        return group && group->isCheckable() ? group : nullptr;
    }
    case BindingKind::SpinValue:
        return qobject_cast<QSpinBox*>(widget);
    case BindingKind::DoubleValue:
        return qobject_cast<QDoubleSpinBox*>(widget);
    case BindingKind::TabIndex:
        return qobject_cast<QTabWidget*>(widget);
    }
    return nullptr;
}

// A stored position outside the list would leave the box empty and send -1.
int restoredIndex(int count, const QVariant& stored, const QVariant& fallback)
{
    const int index = stored.toInt();
    if (index >= 0 && index < count)
        return index;
    const int preset = fallback.toInt();
    if (preset >= 0 && preset < count)
        return preset;
    return count > 0 ? 0 : -1;
}

} // namespace

void restoreBindings(QWidget* page, QSettings* settings, const SettingBindings& bindings)
{
    for (const SettingBinding& binding : bindings) {
        QWidget* widget = boundWidget(page, binding);
        if (!widget)
            continue;
        const QVariant value = settings->value(QString::fromLatin1(binding.key), binding.defaultValue);
        switch (binding.kind) {
        case BindingKind::Text:
            static_cast<QLineEdit*>(widget)->setText(value.toString());
            break;
        case BindingKind::SecretText: {
            auto* edit = static_cast<QLineEdit*>(widget);
            edit->setEchoMode(QLineEdit::Password);
            // A protected value that no longer opens (key file lost) gives the default.
            edit->setText(revealSecret(value.toString()).value_or(binding.defaultValue.toString()));
            break;
        }
        case BindingKind::ComboText:
            static_cast<QComboBox*>(widget)->setCurrentText(value.toString());
            break;
        case BindingKind::ComboIndex: {
            auto* box = static_cast<QComboBox*>(widget);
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
            static_cast<QSpinBox*>(widget)->setValue(value.toInt());
            break;
        case BindingKind::DoubleValue: {
            guardWheel(widget);
            // setValue clamps to the box's range; NaN would pass through it unclamped.
            bool ok = false;
            double number = value.toDouble(&ok);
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
            // Without a key the secret is not written at all: never as plain text.
            const std::optional<QString> sealed = protectSecret(static_cast<QLineEdit*>(widget)->text());
            if (!sealed)
                continue;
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
        settings->setValue(QString::fromLatin1(binding.key), value);
    }
}

QStringList bindingProblems(QWidget* page, const SettingBindings& bindings)
{
    QStringList problems;
    QSet<QString> keys;
    for (const SettingBinding& binding : bindings) {
        const QString key = QString::fromLatin1(binding.key);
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
