#pragma once
// The printer worker: lives on the controller's thread and performs one request at
// a time. It owns one transport of each kind and opens the one a request names;
// no port stays open between requests.
#include "vqcomio_linux.h"
#include "vqfileio.h"
#include "vqfilter.h"
#include "vqioholder.h"
#include "vqioportconfiguration.h"
#include "vqlptio_linux.h"
#include "vqprnio_cups.h"
#include "vqtcpclientio_linux.h"
#include "vqusbbaseonvidpidio_linux.h"
#include "vqusbio_linux.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <mutex>

Q_DECLARE_METATYPE(VQIOPortConfiguration)

class VQIOProtoPackage;

class WorkObject : public QObject {
    Q_OBJECT
public:
    WorkObject();
    // Closes nothing: the controller closes the port once the thread has ended.
    ~WorkObject() override;

    // Closes the port of the current request (a serial port after 300 ms).
    void closePort();

    // From any thread: the running request stops at its next step (its transport's
    // reads and writes are canceled, without closing it) and later requests do nothing.
    void requestStop();
    bool isStopRequested() const { return stopRequested; }

    // Test seam: the communication test of a network printer goes to this host
    // (empty: the printer's own address) and UDP port instead of port 5100.
    void setCommunicationTestTargetForTest(const QString& host, int port);

    static constexpr unsigned kWriteTimeoutMs = 180000;
    // A serial port is given this long to drain before it is closed.
    static constexpr unsigned kSerialClosePauseMs = 300;
    static constexpr int kCommunicationTestPort = 5100;

signals:
    void onMessage(QString msg);
    void onAlertDialog(QString msg);
    void onReadedPrinterFontDirFreeSpace(int64_t free_space);
    void onReadedPrinterFontFileList(QStringList printerFontFileList);
    void onReadedPrinterFontFamilies(QStringList printerFontFamilies);

public slots:
    void doWriteData(VQIOPortConfiguration vqPort, QByteArray data);
    void doReadPrinterParameters(VQIOPortConfiguration vqPort);
    void doStudyLabelSensorStrength(VQIOPortConfiguration vqPort, QByteArray data);
    void doReadPrinterFontFileList(VQIOPortConfiguration vqPort);
    void doWritePrinterFontFileData(VQIOPortConfiguration vqPort, QByteArray data);
    void doReadPrinterFontFamilies(VQIOPortConfiguration vqPort);

private:
    bool openPort(VQIOPortConfiguration vqPort);
    bool openPortByType();
    bool writeAll(const unsigned char* data, int length);
    bool writeWithStatus(const QByteArray& data);
    bool checkPortReadable(const VQIOPortConfiguration& vqPort);
    QByteArray readReplyUntil(unsigned timeout, unsigned char terminator);
    bool writeReadUntilWithRetry(const unsigned char* request, int length, unsigned char* reply, int capacity,
                                 int* replyLength, unsigned timeout, unsigned char terminator, int tries);
    QString communicationTest(VQIOProtoPackage& package);
    QString queryDeviceInfo();
    // Asks the font directory's free space and reports it; -1 when the query failed.
    int64_t reportFreeSpace(unsigned timeout);

    template <class Body>
    void runGuarded(Body&& body);
    // An empty data array is refused before any port is opened.
    bool refuseEmpty(const QByteArray& data);
    // ReadUntilByte over the current transport in short slices, so a stop request
    // ends the wait; the same whole-second limit as one long read.
    int readUntilStopped(unsigned char* buffer, int capacity, unsigned timeout, unsigned char terminator);
    // Points the holder at a transport and marks it as the one a stop must cancel.
    void useTransport(VQIO* transport);
    // The transport whose operations a stop request cancels (the current one, or
    // the temporary UDP transport of a communication test).
    void setBusyTransport(VQIOBase* transport);
    bool isCurrent(const VQIOBase& transport) { return ioHolder.GetIO() == &transport; }
    QString description() const;

    VQPrnIO_cups prnIO;
    VQTcpClientIO_linux tcpIO;
    VQComIO_linux comIO;
    VQUsbIO_linux usbIO;
    VQUsbBaseOnVidPidIO_linux usbVidPidIO;
    VQLptIO_linux lptIO;
    VQFileIO fileIO;
    VQIOHolder ioHolder;
    VQIOPortConfiguration lastPort;
    VQFilter_ByteAlignment usbFilter{64, 0x00};

    std::atomic<bool> stopRequested{false};
    std::mutex busyMutex;
    VQIOBase* busyTransport = nullptr;
    QString testTargetHost;
    int testTargetPort = kCommunicationTestPort;
};
