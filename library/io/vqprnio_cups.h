#pragma once
// The spooler transport on CUPS. The open checks that the queue exists; the first
// write after the open or after a Flush starts a raw job titled "PrinterIO", later
// writes add to it; Flush ends the job (the server prints it), Close ends it and
// disconnects. An open followed by Flush and Close leaves no empty job behind.
#include "vqprnio.h"

#include <memory>
#include <string>

class CupsClient;

class VQPrnIO_cups : public VQPrnIO {
public:
    VQPrnIO_cups();
    ~VQPrnIO_cups() override;

    // name: the queue's name. False when the server cannot be reached or does not
    // know the queue.
    bool BaseOpen(const char* name) override;
    void BaseClose() override;
    // The whole length once the server took it, -1 when it did not (the job stays
    // open). The timeout is not used: the server's own wait limit bounds the write.
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;
    // Nothing can be read from a queue: -1.
    int BaseRead(unsigned char* buffer, int length, unsigned timeout) override;
    void Flush() override;

    static constexpr const char* kJobTitle = "PrinterIO";

private:
    void EndJob();

    std::unique_ptr<CupsClient> printer; // null while closed
    std::string queue;
    int job = 0; // the job being written, 0 when none
};
