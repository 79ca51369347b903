#pragma once
// Combo-box style and fill, and the number conversions every page uses. The
// conversions clamp instead of overflowing; values in range are unchanged.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QComboBox;
class QWidget;

// A fresh list view as the popup and rows of at least 30 pixels; the box takes
// the wheel only when it has focus (see guardWheel).
void applyComboItemStyle(QComboBox* box);
// Focus by click or tab only, and wheel events pass to the page unless the widget
// has focus: scrolling a page must never change a value the user did not choose.
void guardWheel(QWidget* widget);
// The same for every combo box on the page.
void applyComboItemStyleToAll(QWidget* page);
void fillComboBox(QComboBox* box, const QStringList& items);
// "first" to "last" as texts, for boxes whose position is the number.
QStringList numberItems(int first, int last);

// The text as a whole number in base 10; 0 when it is not one (or does not fit an int).
int numberFromText(const QString& text);

// What the user typed, read for a command field that carries min..max.
struct NumberReading {
    qint64 value = 0; // saturated at the 64-bit limits for longer numbers
    bool fits = false;
};
// What an empty field (nothing but blanks) means: refused like any text that is no
// number, or 0, for the few fields whose empty text stands for "not set".
enum class EmptyNumber { Refused, Zero };
// A whole number in the base (blanks around it, a sign and, in base 16, "0x" as
// QString::toInt takes them) fits when its exact value lies in min..max. Text that
// is no number in the base does not fit and reads as 0; so does the empty text,
// unless it is taken as 0, which fits when 0 lies in min..max.
NumberReading readNumber(const QString& text, qint64 min, qint64 max, int base = 10,
                         EmptyNumber empty = EmptyNumber::Refused);

// Decimal seconds as typed ("0.5", C locale) in milliseconds, cut toward zero;
// they fit when they lie in the signed 32-bit range (an infinite result does not).
// Text that is no number, "nan" and the empty text among them, reads as 0 and does not fit.
NumberReading readSecondsAsMilliseconds(const QString& text);

// The text as UTF-8, cut to at most maxBytes without splitting a character.
QByteArray utf8Prefix(const QString& text, int maxBytes);
// The printer's 8 dots per millimetre.
constexpr int kDotsPerMillimetre = 8;
int millimetresToDots(int millimetres);
int secondsToMilliseconds(int seconds);
// millimetres / 25.4 * dpi, rounded to the nearest whole number with halves going up.
int millimetresToDotsAtDpi(int millimetres, int dpi);
// A dot count raised to the next even number.
int evenDots(int dots);
