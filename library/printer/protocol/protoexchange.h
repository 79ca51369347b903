#pragma once
// Sending protocol packages and waiting for their replies: one package with
// retries, windows of packages for bulk transfers, and the progress loops of
// flash reads and firmware downloads. Everything works on a ProtoLink: the
// transport, the work flag and the received-package list of one handle.
#include "protopackage.h"
#include "receivedpackagelist.h"

#include <atomic>
#include <cstdint>
#include <vector>

class VQIOBase;

// (tag "WriteData" or "ReadData", "%.2f%%" or "Canceled", user)
using ProtoProgressCallback = void (*)(const char* tag, const char* text, void* user);

struct ProtoLink {
    VQIOBase* io = nullptr;
    std::atomic<bool>* workEnabled = nullptr;
    ReceivedPackageList* packages = nullptr;
    // Set when an exchange starts: the receive side then drops a half-read package
    // (noise that looked like a header) before it parses the next bytes.
    std::atomic<bool>* parserResync = nullptr;
};

// The transport is open and the work flag is set.
bool IsProtoWorkable(const ProtoLink& link);

// True when all 12 + n bytes were written.
bool SendProtoPackage(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                      const unsigned char* data, unsigned writeMs);

// Empties the list and asks the receive side to drop a half-read package: the
// start of every exchange.
void ClearReceivedPackages(const ProtoLink& link);
bool TakeReceivedPackage(const ProtoLink& link, uint16_t subCommand, uint32_t parameter, ReceivedPackage* out);

// Sends one package and waits up to replyMs for the reply with the same
// sub-command and parameter (its command byte is not compared).
bool SendAndWaitPackage(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                        const unsigned char* data, unsigned writeMs, unsigned replyMs, ReceivedPackage* out);

// Clears the list once, then up to `tries` attempts 100 ms apart while workable.
bool SendPackageWithRetry(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t parameter,
                          uint16_t n, const unsigned char* data, unsigned writeMs, unsigned replyMs,
                          ReceivedPackage* out, int tries);

// Sends `length` bytes as packages of `chunk` bytes (parameter = start + offset),
// then collects one acknowledgement per package, in the order sent. A chunk
// outside 1..65535 is refused without sending.
bool SendDataWindow(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                    const unsigned char* data, unsigned chunk, unsigned writeMs, unsigned replyMs,
                    std::vector<ReceivedPackage>* acks);
bool SendDataWindowWithRetry(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start,
                             uint32_t length, const unsigned char* data, unsigned chunk, unsigned writeMs,
                             unsigned replyMs, std::vector<ReceivedPackage>* acks, int tries);

// One empty request per 256 bytes of `length`, then one reply per request in
// request order; the printer decides how much each reply carries.
bool RecvDataWindow(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                    unsigned writeMs, unsigned replyMs, std::vector<ReceivedPackage>* replies);
bool RecvDataWindowWithRetry(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start,
                             uint32_t length, unsigned writeMs, unsigned replyMs,
                             std::vector<ReceivedPackage>* replies, int tries);

// Sends `total` bytes in windows of chunk x packagesPerWindow bytes, reporting
// progress before each window and at the end; a set cancel flag stops it with
// one "Canceled" report. True when everything was acknowledged.
bool WritePackagesWithProgress(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start,
                               uint32_t total, const unsigned char* data, unsigned chunk, unsigned packagesPerWindow,
                               unsigned writeMs, unsigned replyMs, int tries, const int* cancel,
                               ProtoProgressCallback progress, void* user);

// Reads `total` bytes in windows of packagesPerWindow requests; the result holds
// the sub-command, `start` as parameter and everything received (more or less
// than asked), empty when nothing came.
ReceivedPackage ReadDataWindows(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start,
                                uint32_t total, unsigned packagesPerWindow, unsigned writeMs, unsigned replyMs,
                                int tries, const int* cancel, ProtoProgressCallback progress, void* user);
