#include "workobject.h"

#include "clock.h"
#include "vqioprotopackage.h"
#include "vqiosettingpackage.h"
#include "vqudpclientio_linux.h"

#include <QThread>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// How long one slice of a read or write may block before the stop flag is looked at again.
constexpr unsigned kStopPollMs = 1000;
constexpr int kReplyBufferSize = 4096;
constexpr int kTcpConnectTimeoutMs = 5000;
// The communication test keeps at most this much of the printer's answer.
constexpr int kAnswerCapacity = 300;
constexpr const char* kFontDirectory = "customer_fonts:";
// A font download must leave the printer at least this much room.
constexpr int64_t kMinFreeAfterDownload = 1048576;

// Font list and family replies: one name per line, ended by a zero byte.
QStringList SplitNameList(const unsigned char* reply, int length)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(reply), length).trimmed();
    return text.split(QStringLiteral("\n"), Qt::SkipEmptyParts, Qt::CaseSensitive);
}

} // namespace

WorkObject::WorkObject()
{
    // Requests carry passwords, PINs and private keys: a file made for them is the user's alone.
    fileIO.SetCreationMode(0600);
}

WorkObject::~WorkObject()
{
    std::lock_guard<std::mutex> lock(busyMutex);
    busyTransport = nullptr;
    ioHolder.SetIO(nullptr);
}

void WorkObject::setCommunicationTestTargetForTest(const QString& host, int port)
{
    testTargetHost = host;
    testTargetPort = port;
}

QString WorkObject::description() const { return QString::fromUtf8(lastPort.description); }

void WorkObject::requestStop()
{
    stopRequested = true;
    std::lock_guard<std::mutex> lock(busyMutex);
    if (busyTransport) {
        busyTransport->SetWriteCanceled(true);
        busyTransport->SetReadCanceled(true);
    }
}

void WorkObject::setBusyTransport(VQIOBase* transport)
{
    std::lock_guard<std::mutex> lock(busyMutex);
    busyTransport = transport;
    // A stop that came while the transport was being opened (which clears its flags).
    if (transport && stopRequested) {
        transport->SetWriteCanceled(true);
        transport->SetReadCanceled(true);
    }
}

void WorkObject::useTransport(VQIO* transport)
{
    ioHolder.SetIO(transport);
    setBusyTransport(transport);
}

template <class Body>
void WorkObject::runGuarded(Body&& body)
{
    // Nothing may leave a slot; a request that threw still gives its port back.
    try {
        body();
    } catch (...) {
        closePort();
    }
}

bool WorkObject::openPort(VQIOPortConfiguration vqPort)
{
    if (vqPort != lastPort) {
        closePort();
        lastPort = vqPort;
    }
    // A network connection is never carried over to the next request.
    if (isCurrent(tcpIO))
        closePort();
    if (ioHolder.IsOpened())
        return true;
    emit onMessage(tr("Opening...") + description());
    openPortByType();
    if (ioHolder.IsOpened()) {
        setBusyTransport(ioHolder.GetIO());
        emit onMessage(tr("Open Success...") + description());
        return true;
    }
    emit onMessage(tr("Open Failed...") + description());
    return false;
}

bool WorkObject::openPortByType()
{
    switch (lastPort.portType) {
    case PortTypeValue(PortType::COM):
        // Serial printers run 8 data bits and one stop bit, whatever the record holds.
        comIO.Open(lastPort.comName, lastPort.comBaudrate, 8, lastPort.comParity, 0, lastPort.comFlowControl);
        useTransport(&comIO);
        break;
    case PortTypeValue(PortType::NET):
        // A number outside the TCP range is refused rather than cut to 16 bits,
        // which would reach some other service.
        if (lastPort.netTcpPort >= 1 && lastPort.netTcpPort <= 65535)
            tcpIO.Open(nullptr, lastPort.netAddress, lastPort.netTcpPort, kTcpConnectTimeoutMs);
        useTransport(&tcpIO);
        break;
    case PortTypeValue(PortType::USB):
        // A device path opens the first, a "VID:0x....,PID:0x...." name the second.
        for (VQIO* usb : {static_cast<VQIO*>(&usbIO), static_cast<VQIO*>(&usbVidPidIO)}) {
            if (ioHolder.IsOpened())
                break;
            if (usb->GetFilter() != &usbFilter)
                usb->SetFilter(&usbFilter);
            usb->BaseOpen(lastPort.usbName);
            useTransport(usb);
        }
        break;
    case PortTypeValue(PortType::LPT):
        lptIO.BaseOpen(lastPort.lptName);
        useTransport(&lptIO);
        break;
    case PortTypeValue(PortType::DRIVER):
        prnIO.BaseOpen(lastPort.driverPrinterName);
        useTransport(&prnIO);
        break;
    case PortTypeValue(PortType::FILE):
        fileIO.OpenAppend(lastPort.filePath);
        useTransport(&fileIO);
        break;
    default:
        break;
    }
    return ioHolder.IsOpened();
}

void WorkObject::closePort()
{
    if (!ioHolder.IsOpened())
        return;
    if (isCurrent(comIO))
        QThread::msleep(kSerialClosePauseMs);
    ioHolder.Close();
}

bool WorkObject::writeAll(const unsigned char* data, int length)
{
    // One deadline for the whole request. A piece that takes nothing within its short
    // timeout is a printer that pauses (erasing flash, busy), not an error: the write
    // goes on. The short timeout only keeps a stop request prompt; a real error
    // (reset, broken line, full disk) comes back as -1 and ends the write at once.
    SecondDeadline deadline(kWriteTimeoutMs);
    int done = 0;
    while (done < length && !stopRequested && !deadline.Expired()) {
        int piece = std::min(length - done, VQIO::kWritePiece);
        int written = ioHolder.Write(data + done, piece, kStopPollMs);
        if (written < 0)
            break;
        done += written;
        if (!ioHolder.IsOpened())
            break;
    }
    // The spooler ends its print job here, the file writes out its stream.
    if (isCurrent(prnIO) || isCurrent(fileIO))
        ioHolder.Flush();
    return done == length;
}

bool WorkObject::writeWithStatus(const QByteArray& data)
{
    emit onMessage(tr("Writting..."));
    bool ok = writeAll(reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    emit onMessage(ok ? tr("Write Success") : tr("Write Failed"));
    return ok;
}

bool WorkObject::refuseEmpty(const QByteArray& data)
{
    if (!data.isEmpty())
        return false;
    emit onMessage(tr("Write Failed"));
    return true;
}

void WorkObject::doWriteData(VQIOPortConfiguration vqPort, QByteArray data)
{
    runGuarded([&] {
        if (stopRequested || refuseEmpty(data))
            return;
        if (!openPort(vqPort))
            return;
        writeWithStatus(data);
        closePort();
    });
}

bool WorkObject::checkPortReadable(const VQIOPortConfiguration& vqPort)
{
    switch (vqPort.portType) {
    case PortTypeValue(PortType::LPT):
    case PortTypeValue(PortType::DRIVER):
    case PortTypeValue(PortType::FILE):
        emit onMessage(tr("Selected port not support reading data"));
        return false;
    default:
        return true;
    }
}

int WorkObject::readUntilStopped(unsigned char* buffer, int capacity, unsigned timeout, unsigned char terminator)
{
    SecondDeadline deadline(timeout);
    int count = 0;
    while (count < capacity && !stopRequested && !deadline.Expired()) {
        int n = ioHolder.ReadUntilByte(buffer + count, capacity - count, kStopPollMs, terminator);
        if (n < 0)
            return count > 0 ? count : n;
        count += n;
        if (count > 0 && buffer[count - 1] == terminator)
            break;
        if (!ioHolder.IsOpened())
            break;
    }
    return count;
}

QByteArray WorkObject::readReplyUntil(unsigned timeout, unsigned char terminator)
{
    if (ioHolder.IsReadEnd()) {
        emit onMessage(tr("Selected port not support reading data"));
        return QByteArray();
    }
    emit onMessage(tr("Reading..."));
    std::vector<unsigned char> buffer(kReplyBufferSize, 0);
    int n = readUntilStopped(buffer.data(), kReplyBufferSize - 1, timeout, terminator);
    if (n > 0 && buffer[size_t(n - 1)] == terminator) {
        emit onMessage(tr("Read success"));
        return QByteArray(reinterpret_cast<const char*>(buffer.data()), n);
    }
    emit onMessage(tr("Read failed"));
    return QByteArray();
}

bool WorkObject::writeReadUntilWithRetry(const unsigned char* request, int length, unsigned char* reply,
                                         int capacity, int* replyLength, unsigned timeout,
                                         unsigned char terminator, int tries)
{
    for (int attempt = 0; attempt < tries && !stopRequested; ++attempt) {
        ioHolder.ClearReadBuffer();
        if (!writeAll(request, length))
            return false;
        if (ioHolder.IsReadEnd())
            return false;
        // A late reply of an earlier try must not be mistaken for this one's.
        std::memset(reply, 0, size_t(capacity));
        int n = readUntilStopped(reply, capacity, timeout, terminator);
        if (replyLength)
            *replyLength = n;
        if (n > 0 && reply[n - 1] == terminator)
            return true;
        QThread::msleep(100);
    }
    return false;
}

QString WorkObject::communicationTest(VQIOProtoPackage& package)
{
    emit onMessage(tr("Communication testing..."));
    static const unsigned char kDeviceQuery[8] = {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'};
    unsigned char answer[kAnswerCapacity];
    uint16_t length = 0;
    bool ok = false;
    // One try per call so that a stop request is seen between the tries.
    for (int attempt = 0; attempt < 3 && !ok && !stopRequested; ++attempt) {
        std::memset(answer, 0, sizeof(answer));
        length = 0;
        ok = package.SendPackageAndRecvResponseWithRetry(0xFF, 0x20, 0, uint16_t(sizeof(kDeviceQuery)), kDeviceQuery,
                                                         0xFE, &length, answer, int(sizeof(answer)), 2000, 1);
    }
    if (!ok) {
        emit onMessage(tr("Communication failed"));
        return QString();
    }
    QString text = QString::fromLatin1(reinterpret_cast<const char*>(answer), std::min<int>(length, kAnswerCapacity));
    emit onMessage(tr("Communication success") + QStringLiteral("\n") + text);
    return text;
}

QString WorkObject::queryDeviceInfo()
{
    if (!isCurrent(tcpIO)) {
        VQIOProtoPackage package(ioHolder.GetIO());
        return communicationTest(package);
    }
    // A network printer answers the test by UDP; its TCP connection stays open meanwhile.
    QByteArray host = testTargetHost.isEmpty() ? QByteArray(lastPort.netAddress) : testTargetHost.toUtf8();
    VQUdpClientIO_linux udpIO;
    if (!udpIO.Open("0.0.0.0", 0, host.constData(), testTargetPort)) {
        emit onMessage(tr("Open Failed..."));
        return QString();
    }
    setBusyTransport(&udpIO);
    VQIOProtoPackage package(&udpIO);
    QString answer = communicationTest(package);
    setBusyTransport(ioHolder.GetIO());
    udpIO.Close();
    return answer;
}

void WorkObject::doReadPrinterParameters(VQIOPortConfiguration vqPort)
{
    runGuarded([&] {
        if (stopRequested || !checkPortReadable(vqPort))
            return;
        if (!openPort(vqPort))
            return;
        QString answer = queryDeviceInfo();
        if (!answer.isEmpty()) {
            if (answer.contains(QStringLiteral("Para_Readable"), Qt::CaseSensitive)) {
                emit onMessage(tr("Reading printer parameters..."));
                static const unsigned char request[] = {0x1F, 0x28, 0x70, 0x00, 0x00};
                std::vector<unsigned char> reply(kReplyBufferSize, 0);
                int length = 0;
                if (writeReadUntilWithRetry(request, int(sizeof(request)), reply.data(), kReplyBufferSize - 1, &length,
                                            2000, 0x00, 3)) {
                    emit onAlertDialog(QString::fromUtf8(reinterpret_cast<const char*>(reply.data()), length - 1));
                    emit onMessage(tr("Read printer parameters success"));
                } else {
                    emit onMessage(tr("Read printer parameters failed"));
                }
            } else {
                emit onMessage(tr("Printer not support read parameters") + QStringLiteral("\n") + answer);
            }
        }
        closePort();
    });
}

void WorkObject::doStudyLabelSensorStrength(VQIOPortConfiguration vqPort, QByteArray data)
{
    runGuarded([&] {
        if (stopRequested || refuseEmpty(data))
            return;
        if (!openPort(vqPort))
            return;
        ioHolder.ClearReadBuffer();
        if (writeWithStatus(data) && !ioHolder.IsReadEnd()) {
            QByteArray reply = readReplyUntil(20000, 0x0A);
            if (!reply.isEmpty())
                emit onAlertDialog(QString::fromLatin1(reply));
        }
        closePort();
    });
}

int64_t WorkObject::reportFreeSpace(unsigned timeout)
{
    emit onMessage(tr("Reading printer font dir free space..."));
    VQIOSettingPackage package(ioHolder.GetIO());
    int64_t space = package.QueryFontDirFreeSpace(kFontDirectory, timeout);
    if (space < 0) {
        emit onMessage(tr("Read printer font dir free space failed"));
        return -1;
    }
    emit onReadedPrinterFontDirFreeSpace(space);
    emit onMessage(tr("Read printer font dir free space success"));
    return space;
}

void WorkObject::doReadPrinterFontFileList(VQIOPortConfiguration vqPort)
{
    runGuarded([&] {
        if (stopRequested || !checkPortReadable(vqPort) || !openPort(vqPort))
            return;
        emit onMessage(tr("Reading printer font file list..."));
        std::vector<unsigned char> reply(kReplyBufferSize, 0);
        int length = 0;
        VQIOSettingPackage package(ioHolder.GetIO());
        bool ok = package.ReadFontFileList(kFontDirectory, reply.data(), kReplyBufferSize - 1, &length, 5000);
        // A reply cut off before its zero byte is incomplete, not a shorter list.
        if (ok && length > 0 && reply[size_t(length - 1)] == 0x00) {
            emit onReadedPrinterFontFileList(SplitNameList(reply.data(), length - 1));
            emit onMessage(tr("Read printer font file list success"));
            reportFreeSpace(5000);
        } else {
            emit onMessage(tr("Read printer font file list failed"));
        }
        closePort();
    });
}

void WorkObject::doWritePrinterFontFileData(VQIOPortConfiguration vqPort, QByteArray data)
{
    runGuarded([&] {
        if (stopRequested || refuseEmpty(data))
            return;
        if (!checkPortReadable(vqPort) || !openPort(vqPort))
            return;
        int64_t space = reportFreeSpace(5000);
        if (space >= 0) {
            if (space - int64_t(data.size()) < kMinFreeAfterDownload)
                emit onAlertDialog(tr("Download cancelled, less than 1M free space if download."));
            else if (writeWithStatus(data))
                reportFreeSpace(100000);
        }
        closePort();
    });
}

void WorkObject::doReadPrinterFontFamilies(VQIOPortConfiguration vqPort)
{
    runGuarded([&] {
        if (stopRequested || !checkPortReadable(vqPort) || !openPort(vqPort))
            return;
        emit onMessage(tr("Reading printer font file list..."));
        static const unsigned char request[] = {0x1F, 0x28, 0x10, 0x10, 0x01, 0x00, 0x00};
        std::vector<unsigned char> reply(kReplyBufferSize, 0);
        ioHolder.ClearReadBuffer();
        bool ok = ioHolder.Write(request, int(sizeof(request)), 10000) == int(sizeof(request));
        int n = ok ? readUntilStopped(reply.data(), kReplyBufferSize - 1, 5000, 0x00) : 0;
        // A reply cut off before its zero byte is incomplete, not a shorter list.
        if (n > 0 && reply[size_t(n - 1)] == 0x00) {
            emit onReadedPrinterFontFamilies(SplitNameList(reply.data(), n - 1));
            emit onMessage(tr("Read printer font file list success"));
        } else {
            emit onMessage(tr("Read printer font file list failed"));
        }
        closePort();
    });
}
