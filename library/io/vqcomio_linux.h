#pragma once
// Serial ports through termios: "/dev/" + name (a name starting with "/" is used as
// is), opened exclusively, raw, with the line settings checked after they were set.
#include "asyncfileiobase_linux.h"
#include "vqcomio.h"

#include <termios.h>

class VQComIO_linux : public AsyncFileIOBase_linux, public VQComIO {
public:
    VQComIO_linux() = default;
    ~VQComIO_linux() override;

    using VQComIO::BaseOpen;
    using VQComIO::Open;
    using VQComIO::OpenW;

    // Three tries 500 ms apart; false when the port cannot be opened or its line
    // settings (data bits, parity, stop bits, flow; the speed within 2 %) did not
    // take effect.
    bool BaseOpen(const char* name, int baudRate, int dataBits, int parity, int stopBits,
                  int flowControl) override;
    // True only when the port is open (not closing) and reads back the new speed
    // (within 2 %).
    bool SetBaudrate(int baudRate) override;
    // Gives up the exclusive mode, then closes.
    void BaseClose() override;
    // Reads what is queued; a port that no longer answers sets error.
    int BaseRead(unsigned char* buffer, int length, unsigned timeout) override;
    // Raw mode with the given character size, parity, stop bits and flow control
    // (out-of-range values keep 8 data bits, no parity, one stop bit, no flow).
    static void MakeLineSettings(termios* t, int dataBits, int parity, int stopBits, int flowControl);
    // Test seam: the pause after each failed try (500 ms).
    static void SetOpenRetryDelayForTest(unsigned ms);

    static constexpr int kOpenTries = 3;

private:
    bool ConfigureLine(int fd, int baudRate, int dataBits, int parity, int stopBits, int flowControl);
};
