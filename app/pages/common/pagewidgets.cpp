#include "pagewidgets.h"

#include <QComboBox>
#include <QListView>

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

int clampToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

int clampToInt(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

} // namespace

void applyComboItemStyle(QComboBox* box)
{
    box->setView(new QListView());
    box->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: 30px; } "));
}

void applyComboItemStyleToAll(QWidget* page)
{
    for (QComboBox* box : page->findChildren<QComboBox*>())
        applyComboItemStyle(box);
}

void fillComboBox(QComboBox* box, const QStringList& items) { box->addItems(items); }

int numberFromText(const QString& text) { return text.toInt(nullptr, 10); }

int millimetresToDots(int millimetres) { return clampToInt(int64_t(millimetres) * 8); }

int secondsToMilliseconds(int seconds) { return clampToInt(int64_t(seconds) * 1000); }

int millimetresToDotsAtDpi(int millimetres, int dpi)
{
    return clampToInt(std::floor(double(millimetres) / 25.4 * double(dpi) + 0.5));
}

int evenDots(int dots) { return clampToInt((int64_t(dots) + 1) / 2 * 2); }
