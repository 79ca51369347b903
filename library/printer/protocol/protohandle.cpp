/*
 * Exposes each ProtoLink exchange under a void* handle. Every function looks the handle up through
 * a HandleReference, gets its link with ProtoLinkOf and passes all other arguments unchanged to
 * the link overload. The reference lives in WithLink for the whole call, so the handle stays
 * referenced through long transfers with retries and progress reports. No state is kept here
 * between calls.
 */
#include "protohandle.h"

#include "handleregistry.h"
#include "porthandle.h"
#include "receivedispatcher.h"

namespace {

// Runs fn on the handle's link with a reference held; `failed` when not live.
template <class Result, class Fn>
Result WithLink(void* handle, Result failed, Fn fn)
{
    // Holds the reference until fn returns; a handle that fails the reference check converts to
    // false and fn is never run.
    HandleReference ref(handle);
    if (!ref)
        return failed;
    return fn(ProtoLinkOf(*ref.get()));
}

} // namespace

bool IsProtoWorkable(void* handle)
{
    // The ProtoLink argument makes overload resolution pick the link version, so these calls do
    // not recurse into themselves.
    return WithLink(handle, false, [](const ProtoLink& l) { return IsProtoWorkable(l); });
}

bool SendProtoPackage(void* handle, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                      const unsigned char* data, unsigned writeMs)
{
    // Capturing by reference is enough because WithLink runs the lambda before it returns.
    return WithLink(handle, false, [&](const ProtoLink& l) {
        return SendProtoPackage(l, command, subCommand, parameter, n, data, writeMs);
    });
}

void ClearReceivedPackages(void* handle)
{
    // The lambda returns true only to give WithLink a result type; on a handle that is not live
    // the clear does nothing and reports nothing.
    WithLink(handle, false, [](const ProtoLink& l) {
        ClearReceivedPackages(l);
        return true;
    });
}

bool TakeReceivedPackage(void* handle, uint16_t subCommand, uint32_t parameter, ReceivedPackage* out)
{
    return WithLink(handle, false,
                    [&](const ProtoLink& l) { return TakeReceivedPackage(l, subCommand, parameter, out); });
}

bool SendAndWaitPackage(void* handle, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                        const unsigned char* data, unsigned writeMs, unsigned replyMs, ReceivedPackage* out)
{
    return WithLink(handle, false, [&](const ProtoLink& l) {
        return SendAndWaitPackage(l, command, subCommand, parameter, n, data, writeMs, replyMs, out);
    });
}

bool SendPackageWithRetry(void* handle, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                          const unsigned char* data, unsigned writeMs, unsigned replyMs, ReceivedPackage* out,
                          int tries)
{
    return WithLink(handle, false, [&](const ProtoLink& l) {
        return SendPackageWithRetry(l, command, subCommand, parameter, n, data, writeMs, replyMs, out, tries);
    });
}

bool SendDataWindow(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                    const unsigned char* data, unsigned chunk, unsigned writeMs, unsigned replyMs,
                    std::vector<ReceivedPackage>* acks)
{
    return WithLink(handle, false, [&](const ProtoLink& l) {
        return SendDataWindow(l, command, subCommand, start, length, data, chunk, writeMs, replyMs, acks);
    });
}

bool SendDataWindowWithRetry(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                             const unsigned char* data, unsigned chunk, unsigned writeMs, unsigned replyMs,
                             std::vector<ReceivedPackage>* acks, int tries)
{
    return WithLink(handle, false, [&](const ProtoLink& l) {
        return SendDataWindowWithRetry(l, command, subCommand, start, length, data, chunk, writeMs, replyMs, acks,
                                       tries);
    });
}

bool RecvDataWindow(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                    unsigned writeMs, unsigned replyMs, std::vector<ReceivedPackage>* replies)
{
    return WithLink(handle, false, [&](const ProtoLink& l) {
        return RecvDataWindow(l, command, subCommand, start, length, writeMs, replyMs, replies);
    });
}

bool RecvDataWindowWithRetry(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                             unsigned writeMs, unsigned replyMs, std::vector<ReceivedPackage>* replies, int tries)
{
    return WithLink(handle, false, [&](const ProtoLink& l) {
        return RecvDataWindowWithRetry(l, command, subCommand, start, length, writeMs, replyMs, replies, tries);
    });
}

bool WritePackagesWithProgress(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t total,
                               const unsigned char* data, unsigned chunk, unsigned packagesPerWindow,
                               unsigned writeMs, unsigned replyMs, int tries, const int* cancel,
                               ProtoProgressCallback progress, void* user)
{
    // The cancel flag and callback are used while the reference is held, across every window and
    // retry of the transfer.
    return WithLink(handle, false, [&](const ProtoLink& l) {
        return WritePackagesWithProgress(l, command, subCommand, start, total, data, chunk, packagesPerWindow,
                                         writeMs, replyMs, tries, cancel, progress, user);
    });
}

ReceivedPackage ReadDataWindows(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t total,
                                unsigned packagesPerWindow, unsigned writeMs, unsigned replyMs, int tries,
                                const int* cancel, ProtoProgressCallback progress, void* user)
{
    // A handle that is not live yields a default-constructed package, while the link version fills
    // in subCommand and parameter even when it reads nothing.
    return WithLink(handle, ReceivedPackage{}, [&](const ProtoLink& l) {
        return ReadDataWindows(l, command, subCommand, start, total, packagesPerWindow, writeMs, replyMs, tries,
                               cancel, progress, user);
    });
}
