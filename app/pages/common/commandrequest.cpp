#include "commandrequest.h"

#include "pagedialogs.h"
#include "pagewidgets.h"
#include "portform.h"
#include "workcontroller.h"

namespace {

PageRequestSink testSink;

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
        emit controller->doReadPrinterFontFileList(port);
        break;
    case PageRequest::ReadPrinterFontFamilies:
        emit controller->doReadPrinterFontFamilies(port);
        break;
    }
}

} // namespace

CommandRequest::CommandRequest(unsigned capacity) : memory(capacity), settings(&memory)
{
    // A buffer that could not be had holds no command at all.
    if (!memory.IsOpened())
        refused = true;
}

bool CommandRequest::add(bool written)
{
    if (!written)
        refused = true;
    return written;
}

bool CommandRequest::add(const unsigned char* data, int length)
{
    return add(length >= 0 && settings.Write(data, length, kWriteTimeoutMs) == length);
}

bool CommandRequest::add(const QByteArray& bytes)
{
    return add(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

bool CommandRequest::add(const CommandFrame& frame) { return add(SendFrame(settings, frame, kWriteTimeoutMs)); }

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
        showPageWarning(page, QStringLiteral("Warning"), QStringLiteral("Write failed"));
        return false;
    }
    emitRequest(kind, bytes());
    return true;
}

void sendPortRequest(PageRequest kind) { emitRequest(kind, QByteArray()); }

void setPageRequestSinkForTest(PageRequestSink sink) { testSink = std::move(sink); }

qint64 CommandRequest::number(const QString& text, qint64 min, qint64 max, int base)
{
    const NumberReading reading = readNumber(text, min, max, base);
    if (!reading.fits) {
        refused = true;
        return 0;
    }
    return reading.value;
}

qint64 CommandRequest::fit(qint64 value, qint64 min, qint64 max)
{
    if (value < min || value > max) {
        refused = true;
        return 0;
    }
    return value;
}
