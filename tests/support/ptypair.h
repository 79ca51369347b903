#pragma once
// A pseudo-terminal for serial and device tests: the transport opens SlavePath(),
// the test plays the device on the master. The test keeps a slave descriptor open
// (else the master reads EIO) until it calls CloseSlave().
#include "hexbytes.h"

#include <string>

class PtyPair {
public:
    // raw: the slave is switched to raw mode (for transports that do not set the
    // line up themselves), so nothing is echoed or translated.
    explicit PtyPair(bool raw = true);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath; }
    int Master() const { return master; }
    int Slave() const { return slave; }

    // Reads from the master until count bytes came or timeoutMs passed.
    Bytes ReadMaster(size_t count, int timeoutMs = 2000);
    void WriteMaster(const Bytes& bytes);
    void CloseSlave();
    // Closing the master hangs the line up for whoever has the slave open.
    void CloseMaster();

private:
    int master = -1;
    int slave = -1;
    std::string slavePath;
};
