/*
 * Small helpers the settings pages share. They style combo boxes and install one process-wide
 * wheel filter, so an unfocused widget does not change when the page is scrolled. They also read
 * typed numbers with range checks and convert units into dots or milliseconds clamped to int.
 * readNumber parses digits one by one, saturates past 2^63, and reports whether a value fits
 * separately from the value it read.
 */
#include "pagewidgets.h"

#include <QAbstractSpinBox>
#include <QAbstractSlider>
#include <QComboBox>
#include <QEvent>
#include <QListView>
#include <QObject>

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

int clampToInt(double value)
{
    // NaN is the only value unequal to itself; it reads as 0.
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

// Swallows the wheel for an unfocused widget; the event is then ignored, so Qt
// hands it on to the parent (the page's scroll area).
class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) {
            auto* widget = static_cast<QWidget*>(watched);
            if (!widget->hasFocus()) {
                event->ignore();
                return true;
            }
        }
        return false;
    }
};

WheelGuard* wheelGuard()
{
    // One filter object serves every guarded widget and is never deleted.
    static WheelGuard* guard = new WheelGuard();
    return guard;
}

int digitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    // Any other character gets 99, larger than every base up to 36, so readNumber rejects it.
    return 99;
}

} // namespace

void guardWheel(QWidget* widget)
{
    // StrongFocus keeps the wheel from giving focus, so the guard's hasFocus test stays false
    // until the user clicks or tabs in.
    widget->setFocusPolicy(Qt::StrongFocus);
    // Removed first so that repeated calls leave one installation.
    widget->removeEventFilter(wheelGuard());
    widget->installEventFilter(wheelGuard());
}

void applyComboItemStyle(QComboBox* box)
{
    box->setView(new QListView());
    box->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: 30px; } "));
    guardWheel(box);
}

void applyComboItemStyleToAll(QWidget* page)
{
    for (QComboBox* box : page->findChildren<QComboBox*>())
        applyComboItemStyle(box);
}

void fillComboBox(QComboBox* box, const QStringList& items) { box->addItems(items); }

QStringList numberItems(int first, int last)
{
    QStringList items;
    for (int n = first; n <= last; ++n)
        items << QString::number(n);
    return items;
}

int numberFromText(const QString& text) { return text.toInt(nullptr, 10); }

NumberReading readNumber(const QString& text, qint64 min, qint64 max, int base, EmptyNumber empty)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        NumberReading reading;
        // Empty text fits only when the field takes empty as 0 and 0 lies in min..max; the value
        // stays at its default.
        reading.fits = empty == EmptyNumber::Zero && min <= 0 && max >= 0;
        return reading;
    }
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    // In base 16 a 0x or 0X prefix is skipped after the sign, so "-0x1F" reads as -31.
    if (base == 16 && i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X'))
        i += 2;
    // A sign or prefix with no digits after it is no number.
    if (i >= t.size())
        return {};
    // Magnitudes past 2^63 saturate; they fit no range a field can have.
    quint64 magnitude = 0;
    bool huge = false;
    for (; i < t.size(); ++i) {
        const int d = digitValue(t[i]);
        if (d >= base)
            return {};
        // Checked before multiplying so the product cannot wrap; once the magnitude passes
        // 2^63/base, further digits only mark it huge.
        if (magnitude > (quint64(1) << 63) / quint64(base))
            huge = true;
        else
            magnitude = magnitude * quint64(base) + quint64(d);
        if (magnitude > (quint64(1) << 63))
            huge = true;
    }
    NumberReading reading;
    if (huge)
        reading.value = negative ? INT64_MIN : INT64_MAX;
    else if (negative)
        reading.value = magnitude == (quint64(1) << 63) ? INT64_MIN : -qint64(magnitude);
    else
        reading.value = magnitude > quint64(INT64_MAX) ? INT64_MAX : qint64(magnitude);
    // A positive 2^63 is saturated to INT64_MAX but never fits, even when max is INT64_MAX.
    reading.fits = !huge && !(magnitude > quint64(INT64_MAX) && !negative) && reading.value >= min &&
                   reading.value <= max;
    return reading;
}

NumberReading readSecondsAsMilliseconds(const QString& text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || std::isnan(seconds))
        return {};
    // Example: "1.2345" gives 1234.5, truncated to 1234 ms. fits needs the int32 range, while the
    // value itself is saturated only to the int64 range.
    const double milliseconds = std::trunc(seconds * 1000.0);
    NumberReading reading;
    reading.fits = milliseconds >= double(INT32_MIN) && milliseconds <= double(INT32_MAX);
    if (milliseconds >= 9223372036854775807.0)
        reading.value = INT64_MAX;
    else if (milliseconds <= -9223372036854775808.0)
        reading.value = INT64_MIN;
    else
        reading.value = qint64(milliseconds);
    return reading;
}

QByteArray utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (maxBytes < 0)
        maxBytes = 0;
    if (bytes.size() <= maxBytes)
        return bytes;
    int cut = maxBytes;
    // Step back over continuation bytes to the start of the character at the cut.
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

// Multiplied in 64 bits and clamped, so a large millimetre count gives INT_MAX instead of
// wrapping.
int millimetresToDots(int millimetres) { return clampToInt(int64_t(millimetres) * kDotsPerMillimetre); }

int secondsToMilliseconds(int seconds) { return clampToInt(int64_t(seconds) * 1000); }

int millimetresToDotsAtDpi(int millimetres, int dpi)
{
    // Rounded half up: 10 mm at 203 dpi is 79.92 dots, giving 80.
    return clampToInt(std::floor(double(millimetres) / 25.4 * double(dpi) + 0.5));
}

// Odd positive counts round up, so 7 becomes 8 and 8 stays 8. The sum is formed in 64 bits, so
// INT_MAX becomes 2^31 and is clamped back to INT_MAX.
int evenDots(int dots) { return clampToInt((int64_t(dots) + 1) / 2 * 2); }
