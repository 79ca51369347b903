#pragma once
// The road from a page's button to the printer worker: commands are built into a
// memory transport, then the collected bytes go out as one request with the port
// configuration of that moment. A request with a command that could not be built
// is never sent: a half-built request would still make the worker report success.
#include "framebuilder.h"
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

    // Takes an encoder's result; false refuses the whole request.
    bool add(bool written);
    // Writes the bytes whole through the encoder's holder; false (refused) when they do not fit.
    bool add(const unsigned char* data, int length);
    bool add(const QByteArray& bytes);
    bool add(const CommandFrame& frame);
    // Marks the request as refused, for input that no command can carry.
    void refuse() { refused = true; }
    // A typed number for a field that carries min..max (readNumber); one that
    // does not fit refuses the request and reads as 0.
    qint64 number(const QString& text, qint64 min, qint64 max, int base = 10);
    // A value the page computed from typed numbers (in 64 bits) for a field of
    // min..max; outside it, the request is refused and 0 returned.
    qint64 fit(qint64 value, qint64 min, qint64 max);

    // True when every command went in whole and there is at least one byte.
    bool complete();
    QByteArray bytes();

    // Emits the request on the worker; a request that is not complete shows the
    // warning "Write failed" over the page instead and returns false.
    bool send(QWidget* page, PageRequest kind = PageRequest::WriteData);

private:
    VQMemoryIO memory;
    VQIOSettingPackage settings;
    bool refused = false;
};

// The requests that carry only the port configuration (font list and families).
void sendPortRequest(PageRequest kind);

// (request, port configuration, bytes); set, it receives every request instead of the worker.
using PageRequestSink = std::function<void(PageRequest, const VQIOPortConfiguration&, const QByteArray&)>;
// An empty function sends to the worker again.
void setPageRequestSinkForTest(PageRequestSink sink);
