#pragma once
// The road from a page's button to the printer worker: commands are built into a
// memory transport, then the collected bytes go out as one request with the port
// configuration of that moment. A request with a command that could not be built
// is never sent: a half-built request would still make the worker report success.
#include "framebuilder.h"
#include "pagewidgets.h"
#include "vqioportconfiguration.h"
#include "vqiosettingpackage.h"
#include "vqmemoryio.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// The worker requests a page can make (signals of WorkController of the same name).
enum class PageRequest {
    WriteData,
    StudyLabelSensorStrength,
    WritePrinterFontFileData,
    ReadPrinterFontFileList,
    ReadPrinterFontFamilies,
};

// What a field is called in a refusal: the text of its label, group box or check
// box as the page shows it, without a trailing colon.
QString fieldName(const QWidget* label);
// A field known by its group and its own label: "group - label".
QString fieldName(const QWidget* group, const QWidget* label);

// The page's text (its tr) for a text too long for its request, "%1" the field and
// "%2" the bytes a request of the default capacity holds.
QString tooLongRefusal(const QString& format, const QString& field);

// A typed number field as a refusal names it: its name and the page's own words
// (through its tr) for a number it cannot take, "%1" the name, "%2" and "%3" the
// least and the most it accepts. The same words refuse a text that is no number.
struct NumberField {
    NumberField(const QString& name, const QString& outOfRange) : name(name), outOfRange(outOfRange) {}
    NumberField(const QWidget* label, const QString& outOfRange) : NumberField(fieldName(label), outOfRange) {}

    // For a field whose empty text stands for "not set": it reads as 0.
    NumberField& emptyMeansZero()
    {
        empty = EmptyNumber::Zero;
        return *this;
    }

    // The refusal for a field of min..max; base 16 shows them in hexadecimal.
    QString refusal(qint64 min, qint64 max, int base = 10) const;

    QString name;
    QString outOfRange;
    EmptyNumber empty = EmptyNumber::Refused;
};

class CommandRequest {
public:
    static constexpr unsigned kDefaultCapacity = 4096;
    static constexpr unsigned kWriteTimeoutMs = 10000;

    explicit CommandRequest(unsigned capacity = kDefaultCapacity);
    CommandRequest(const CommandRequest&) = delete;
    CommandRequest& operator=(const CommandRequest&) = delete;

    // The settings encoder, bound to this request's memory.
    VQIOSettingPackage& package() { return settings; }
    // The memory itself, for other packet writers.
    VQIO* transport() { return &memory; }

    // Takes an encoder's result; false refuses the whole request, for the reason
    // given when the page knows what could not go in (a text too long).
    bool add(bool written, const QString& reason = QString());
    // Writes the bytes whole through the encoder's holder; false (refused) when they do not fit.
    bool add(const unsigned char* data, int length, const QString& reason = QString());
    bool add(const QByteArray& bytes, const QString& reason = QString());
    bool add(const CommandFrame& frame, const QString& reason = QString());
    // Refuses the request for input that no command can carry; the reason names
    // the field and what it accepts, in the page's words. The first reason is shown.
    void refuse(const QString& reason);
    // A typed number for a field that carries min..max (readNumber); one that does
    // not fit, a text that is no number and an empty field (unless the field takes
    // it as 0) refuse the request and read as 0.
    qint64 number(const QString& text, qint64 min, qint64 max, const NumberField& field, int base = 10);

    // True when every command went in whole and there is at least one byte.
    bool complete();
    QByteArray bytes();

    // Emits the request on the worker; a request that is not complete shows why
    // over the page instead (titled with the page's title) and returns false.
    bool send(QWidget* page, PageRequest kind = PageRequest::WriteData);

private:
    VQMemoryIO memory;
    VQIOSettingPackage settings;
    bool refused = false;
    QString reason;
};

// The requests that carry only the port configuration (font list and families).
void sendPortRequest(PageRequest kind);

// (request, port configuration, bytes); set, it receives every request instead of the worker.
using PageRequestSink = std::function<void(PageRequest, const VQIOPortConfiguration&, const QByteArray&)>;
// An empty function sends to the worker again.
void setPageRequestSinkForTest(PageRequestSink sink);
