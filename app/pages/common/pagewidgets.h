#pragma once
// Combo-box style and fill, and the number conversions every page uses. The
// conversions clamp instead of overflowing; values in range are unchanged.
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

// A fresh list view as the popup and rows of at least 30 pixels.
void applyComboItemStyle(QComboBox* box);
// The same for every combo box on the page.
void applyComboItemStyleToAll(QWidget* page);
void fillComboBox(QComboBox* box, const QStringList& items);

// The text as a whole number in base 10; 0 when it is not one (or does not fit an int).
int numberFromText(const QString& text);
// The printer's 8 dots per millimetre.
int millimetresToDots(int millimetres);
int secondsToMilliseconds(int seconds);
// millimetres / 25.4 * dpi, rounded to the nearest whole number with halves going up.
int millimetresToDotsAtDpi(int millimetres, int dpi);
// A dot count raised to the next even number.
int evenDots(int dots);
