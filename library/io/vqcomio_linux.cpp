#include "vqcomio_linux.h"

#include "debugoutput.h"
#include "devicepaths.h"
#include "termiosspeed.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<unsigned> g_retryDelayMs{500};

struct LineSettings {
    tcflag_t cflagMask;
    tcflag_t cflag;
    tcflag_t iflagMask;
    tcflag_t iflag;
};

} // namespace

VQComIO_linux::~VQComIO_linux() { Shutdown(); }

void VQComIO_linux::SetOpenRetryDelayForTest(unsigned ms) { g_retryDelayMs = ms; }

void VQComIO_linux::MakeLineSettings(termios* t, int dataBits, int parity, int stopBits, int flowControl)
{
    cfmakeraw(t);
    t->c_cflag |= CLOCAL | CREAD;
    t->c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t->c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);

    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // termios has no 4-bit characters; out-of-range values keep 8.
    t->c_cflag |= dataBits >= 5 && dataBits <= 8 ? sizes[dataBits - 5] : CS8;

    switch (parity) {
    case 1: t->c_cflag |= PARENB | PARODD; break;
    case 2: t->c_cflag |= PARENB; break;
    case 3: t->c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: t->c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (t->c_cflag & PARENB)
        t->c_iflag |= INPCK;
    // One and a half stop bits has no termios form: two is the nearest.
    if (stopBits == 1 || stopBits == 2)
        t->c_cflag |= CSTOPB;

    switch (flowControl) {
    case 1:
        t->c_iflag |= IXON | IXOFF;
        t->c_cc[VSTART] = 0x11;
        t->c_cc[VSTOP] = 0x13;
        break;
    case 2: t->c_cflag |= CRTSCTS; break;
    default: break;
    }
    // A read returns at once with what is queued.
    t->c_cc[VMIN] = 0;
    t->c_cc[VTIME] = 0;
}

bool VQComIO_linux::ConfigureLine(int fd, int baudRate, int dataBits, int parity, int stopBits, int flowControl)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    MakeLineSettings(&t, dataBits, parity, stopBits, flowControl);
    if (flowControl == 3) {
        DebugOutput("Serial: DSR flow control has no termios form, opened without flow control\r\n");
        Log("DSR flow control has no termios form, opened without flow control\r\n");
    }

    if (tcsetattr(fd, TCSANOW, &t) != 0 || !SetLineSpeed(fd, baudRate))
        return false;

    // tcsetattr succeeds when any part applied: read back and compare what matters.
    termios now{};
    if (tcgetattr(fd, &now) != 0)
        return false;
    const tcflag_t cmask = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    const tcflag_t imask = IXON | IXOFF | INPCK;
    if ((now.c_cflag & cmask) != (t.c_cflag & cmask) || (now.c_iflag & imask) != (t.c_iflag & imask) ||
        now.c_cc[VMIN] != 0 || now.c_cc[VTIME] != 0 || (now.c_lflag & (ICANON | ECHO)) != 0)
        return false;
    // Only the speed may differ a little: converters round it to what they achieve.
    if (!LineSpeedFits(baudRate, GetLineSpeed(fd)))
        return false;

    tcflush(fd, TCIOFLUSH);
    // DTR and RTS are not driven by the transport; a pty has no modem lines.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (!(t.c_cflag & CRTSCTS))
        ioctl(fd, TIOCMBIC, &lines);
    return true;
}

bool VQComIO_linux::BaseOpen(const char* name, int baudRate, int dataBits, int parity, int stopBits,
                             int flowControl)
{
    BeginOpen();
    tolerateReadErrors = true;
    if (!name || !*name || baudRate <= 0)
        return false;
    const std::string path = name[0] == '/' ? std::string(name) : DevPath(name);
    // Names that do not fit the device-name field are refused, not cut.
    if (path.size() >= 200)
        return false;

    int fd = -1;
    for (int attempt = 0; attempt < kOpenTries && fd < 0; ++attempt) {
        fd = OpenDevice(path.c_str());
        if (fd >= 0) {
            // A second opener is refused by the kernel as well (not for root).
            ioctl(fd, TIOCEXCL);
            if (!ConfigureLine(fd, baudRate, dataBits, parity, stopBits, flowControl)) {
                DebugOutputFormat("Serial: line settings did not apply on %s\r\n", path.c_str());
                ioctl(fd, TIOCNXCL);
                close(fd);
                fd = -1;
                errno = EINVAL;
            }
        }
        if (fd < 0) {
            DebugOutputFormat("Serial: open %s failed: %s\r\n", path.c_str(), OpenErrorReason(errno));
            std::this_thread::sleep_for(std::chrono::milliseconds(g_retryDelayMs.load()));
        }
    }
    if (fd < 0)
        return false;
    AttachDevice(fd);
    opened = true;
    if (!StartReceiveThread(1024)) {
        BaseClose();
        opened = false;
    }
    return opened;
}

void VQComIO_linux::BaseClose()
{
    // The exclusive mode lasts as long as anyone holds the tty (a pty's other side,
    // another program): it ends with our open, or after us only root could open it.
    {
        DeviceUse use(*this);
        if (use.fd >= 0)
            ioctl(use.fd, TIOCNXCL);
    }
    AsyncFileIOBase_linux::BaseClose();
}

bool VQComIO_linux::SetBaudrate(int baudRate)
{
    // The writers' guard: an error close cannot release the descriptor (and the
    // system hand its number to another file) under the ioctls.
    DeviceUse use(*this);
    if (use.fd < 0 || baudRate <= 0)
        return false;
    return SetLineSpeed(use.fd, baudRate) && LineSpeedFits(baudRate, GetLineSpeed(use.fd));
}

int VQComIO_linux::BaseRead(unsigned char* buffer, int length, unsigned timeout)
{
    int fd = handle;
    if (fd < 0)
        return AsyncFileIOBase_linux::BaseRead(buffer, length, timeout);
    int queued = 0;
    if (ioctl(fd, FIONREAD, &queued) != 0) {
        // A port that was unplugged or hung up no longer answers.
        error = true;
        return 0;
    }
    if (queued == 0) {
        // Waits for data (or the close) instead of spinning; a hang-up wakes it too.
        unsigned ms = timeout < 100 ? timeout : 100;
        if (WaitFor(fd, POLLIN, int(ms)) <= 0)
            return 0;
        if (ioctl(fd, FIONREAD, &queued) != 0) {
            error = true;
            return 0;
        }
        if (queued == 0)
            return 0;
    }
    return AsyncFileIOBase_linux::BaseRead(buffer, queued < length ? queued : length, timeout);
}
