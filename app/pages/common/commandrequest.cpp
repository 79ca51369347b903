/*
 * Builds a page's command bytes in a memory buffer, keeps the first reason any piece failed, and
 * only then hands the whole buffer to the worker as one request. Each add overload ends in
 * add(bool, why), so a short write, a failed frame or a number out of range all mark the request
 * refused. send checks complete() and then either shows the refusal over the page or passes the
 * bytes to emitRequest. emitRequest picks the WorkController signal for the request kind, or the
 * test sink when one is set.
 */
#include "commandrequest.h"

#include "pagedialogs.h"
#include "pagewidgets.h"
#include "portform.h"
#include "workcontroller.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

namespace {

// When set, this takes every request in place of the worker; the port configuration is still read
// first.
PageRequestSink testSink;

// After the main window's destructor clears g_PortForm, requests carry a default-constructed
// configuration.
VQIOPortConfiguration currentPortConfiguration()
{
    return g_PortForm ? g_PortForm->portConfiguration() : VQIOPortConfiguration();
}

void emitRequest(PageRequest kind, const QByteArray& data)
{
    const VQIOPortConfiguration port = currentPortConfiguration();
    if (testSink) {
        testSink(kind, port, data);
        return;
    }
    WorkController* controller = g_WorkController;
    // With no controller the request is dropped without a message, and send still returns true.
    if (!controller)
        return;
    switch (kind) {
    case PageRequest::WriteData:
        emit controller->doWriteData(port, data);
        break;
    case PageRequest::StudyLabelSensorStrength:
        emit controller->doStudyLabelSensorStrength(port, data);
        break;
    case PageRequest::WritePrinterFontFileData:
        emit controller->doWritePrinterFontFileData(port, data);
        break;
    case PageRequest::ReadPrinterFontFileList:
        // The font list and family requests carry no bytes; data is not used for them.
        emit controller->doReadPrinterFontFileList(port);
        break;
    case PageRequest::ReadPrinterFontFamilies:
        emit controller->doReadPrinterFontFamilies(port);
        break;
    }
}

} // namespace

// settings is bound to memory, so memory must be constructed first; the member order in the class
// keeps it so.
CommandRequest::CommandRequest(unsigned capacity) : memory(capacity), settings(&memory)
{
    // A buffer that could not be had holds no command at all.
    if (!memory.IsOpened())
        refused = true;
}

bool CommandRequest::add(bool written, const QString& why)
{
    if (!written)
        refuse(why);
    return written;
}

bool CommandRequest::add(const unsigned char* data, int length, const QString& why)
{
    // A negative length refuses without writing. Otherwise the write must take every byte within
    // the timeout, or the request is refused.
    return add(length >= 0 && settings.Write(data, length, kWriteTimeoutMs) == length, why);
}

bool CommandRequest::add(const QByteArray& bytes, const QString& why)
{
    return add(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), why);
}

bool CommandRequest::add(const CommandFrame& frame, const QString& why)
{
    return add(SendFrame(settings, frame, kWriteTimeoutMs), why);
}

void CommandRequest::refuse(const QString& why)
{
    // Keeps the first non-empty reason. For example, add(false) with no reason followed by
    // refuse("too long") shows "too long", while a second refusal after that keeps "too long".
    if (!refused || reason.isEmpty())
        reason = why;
    refused = true;
}

// An empty buffer counts as incomplete, so a page that added nothing shows Write Failed instead of
// sending zero bytes.
bool CommandRequest::complete() { return !refused && memory.GetDataPointer() && memory.GetDataLength() > 0; }

QByteArray CommandRequest::bytes()
{
    const unsigned char* data = memory.GetDataPointer();
    if (!data)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(data), int(memory.GetDataLength()));
}

bool CommandRequest::send(QWidget* page, PageRequest kind)
{
    if (!complete()) {
        // A command the page could not foresee failing (no memory for the request):
        // nothing is written, in the worker's words.
        showPageRefusal(page, reason.isEmpty() ? QCoreApplication::translate("WorkObject", "Write Failed") : reason);
        return false;
    }
    emitRequest(kind, bytes());
    return true;
}

void sendPortRequest(PageRequest kind) { emitRequest(kind, QByteArray()); }

void setPageRequestSinkForTest(PageRequestSink sink) { testSink = std::move(sink); }

// Example: "300" with min 0 and max 255 refuses with the field's words and returns 0, so building
// goes on and the first reason still wins.
qint64 CommandRequest::number(const QString& text, qint64 min, qint64 max, const NumberField& field, int base)
{
    const NumberReading reading = readNumber(text, min, max, base, field.empty);
    if (!reading.fits) {
        refuse(field.refusal(min, max, base));
        return 0;
    }
    return reading.value;
}

QString fieldName(const QWidget* label)
{
    QString text;
    if (auto* shown = qobject_cast<const QLabel*>(label))
        text = shown->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(label))
        text = button->text();
    else if (auto* group = qobject_cast<const QGroupBox*>(label))
        text = group->title();
    // A label may end in a colon or in the prefix of the number after it ("Usb VID: 0x").
    text = text.trimmed();
    // Example: "Usb VID: 0x" loses the 0x, then its colon below, leaving "Usb VID".
    if (text.endsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text.chop(2);
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

QString fieldName(const QWidget* group, const QWidget* label)
{
    return fieldName(group) + QStringLiteral(" - ") + fieldName(label);
}

QString tooLongRefusal(const QString& format, const QString& field)
{
    // %2 is always the default capacity, even for a request made with another capacity.
    return format.arg(field).arg(CommandRequest::kDefaultCapacity);
}

QString NumberField::refusal(qint64 min, qint64 max, int base) const
{
    // Example: base 16 with min 0 and max 65535 shows "0" and "FFFF".
    auto shown = [base](qint64 value) { return QString::number(value, base).toUpper(); };
    return outOfRange.arg(name, shown(min), shown(max));
}
