/*
 * Carries out request-reply exchanges over a ProtoLink. Each request is framed by
 * BuildProtoPackage and written through the link's transport. Replies are matched by sub-command
 * and parameter in the link's received-package list, which the receive side fills. Single packages
 * go through SendAndWaitPackage. Bulk data goes through a ReceivedPackageList::Window, which
 * records the parameter of each package sent and then waits for the replies to all of them. The
 * retry variants clear the list once and repeat the whole attempt. The two progress functions cut
 * a transfer into such windows inside RunWindows, which reports progress and watches the cancel
 * flag, and each loop rechecks IsProtoWorkable on every pass.
 */
#include "protoexchange.h"

#include "vqiobase.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <thread>

namespace {

// Bytes covered by one read request: RecvWindow steps the parameter by this much, and
// ReadDataWindows sizes a window as requests times this.
constexpr unsigned kRecvPackageBytes = 256;
// Largest payload that SendProtoPackage frames in its stack buffer; a bigger payload takes a heap
// frame of kProtoHeaderSize + n bytes.
constexpr unsigned kSmallFrameData = 1024;
constexpr auto kRetryPause = std::chrono::milliseconds(100);

// A chunk is one package payload: above kProtoMaxData it would not fit the 16-bit length
// SendProtoPackage takes, and zero would leave SendWindow's offset where it is forever.
bool ChunkValid(unsigned chunk) { return chunk >= 1 && chunk <= kProtoMaxData; }

// A null pointer means the transfer cannot be canceled; the flag is read atomically because it may
// be set from another thread while a transfer runs.
bool Canceled(const int* cancel) { return cancel && __atomic_load_n(cancel, __ATOMIC_RELAXED) != 0; }

// Formats done/total with two decimals, e.g. 2048 of 5000 gives "40.96%". Clamping done keeps a
// reply larger than asked at "100.00%". total must not be zero; both callers return early on an
// empty transfer.
void Report(ProtoProgressCallback progress, void* user, const char* tag, uint64_t done, uint64_t total)
{
    if (!progress)
        return;
    if (done > total)
        done = total;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", double(done) * 100.0 / double(total));
    progress(tag, text, user);
}

// The retry rule of every WithRetry exchange: the list is cleared once (so a reply
// left over from an earlier exchange cannot answer), then attempts 100 ms apart.
template <class Attempt>
bool Retry(const ProtoLink& link, int tries, Attempt attempt)
{
    ClearReceivedPackages(link);
    // Tries of zero or less make no attempt and return false, though the list has still been
    // cleared.
    for (int i = 0; i < tries && IsProtoWorkable(link); ++i) {
        if (attempt())
            return true;
        std::this_thread::sleep_for(kRetryPause);
    }
    return false;
}

// The progress loop of both bulk transfers: a report before each window and one at
// the end, a set cancel flag stops it with "Canceled". `step` moves the window at
// `done` of at most `window` bytes and returns the bytes moved (0 ends the loop).
template <class Step>
uint64_t RunWindows(const ProtoLink& link, const char* tag, uint64_t total, uint64_t windowBytes,
                    const int* cancel, ProtoProgressCallback progress, void* user, Step step)
{
    // done can pass total when a step moves more than asked, as a read reply larger than its
    // request does; the >= test and Report's clamp both cover that.
    uint64_t done = 0;
    for (;;) {
        if (done >= total) {
            Report(progress, user, tag, done, total);
            break;
        }
        // Cancellation is only seen between windows, so a window already started always finishes
        // first.
        if (Canceled(cancel)) {
            if (progress)
                progress(tag, "Canceled", user);
            break;
        }
        Report(progress, user, tag, done, total);
        // The last window is cut to what is left: total 5000 with windowBytes 2048 gives steps of
        // 2048, 2048 and 904. The minimum is below 2^32, so the cast cannot cut a 64-bit
        // windowBytes.
        uint64_t moved = step(done, uint32_t(windowBytes < total - done ? windowBytes : total - done));
        // A failed step ends the loop without a final report, and the caller then sees done short
        // of total.
        if (moved == 0)
            break;
        done += moved;
        if (!IsProtoWorkable(link))
            break;
    }
    return done;
}

// The rounds of one transfer share one window, so its storage is taken once.
bool SendWindow(ReceivedPackageList::Window& window, const ProtoLink& link, uint8_t command, uint16_t subCommand,
                uint32_t start, uint32_t length, const unsigned char* data, unsigned chunk, unsigned writeMs,
                unsigned replyMs, std::vector<ReceivedPackage>* acks)
{
    // Checked before Restart, so a bad chunk or missing data sends nothing and leaves the window
    // as it was.
    if (!ChunkValid(chunk) || (length && !data))
        return false;
    // Restarted before the first package goes out: acknowledgements are kept for
    // the window as they arrive, however many packages it holds.
    window.Restart();
    uint32_t offset = 0;
    while (offset < length && IsProtoWorkable(link)) {
        // The last package carries the remainder: length 2500 with chunk 1024 gives payloads 1024,
        // 1024 and 452 at parameters start, start + 1024 and start + 2048.
        uint32_t n = length - offset < chunk ? length - offset : chunk;
        uint32_t parameter = start + offset;
        // The parameter is registered before its package is written, so the window already expects
        // it when its reply can first arrive.
        window.Expect(parameter);
        // A failed write abandons the window at once, without waiting for the acknowledgements of
        // packages already sent.
        if (!SendProtoPackage(link, command, subCommand, parameter, uint16_t(n), data + offset, writeMs))
            return false;
        offset += n;
    }
    // Reached only when the loop stopped because the link was no longer workable.
    if (offset < length)
        return false;
    // Cleared before each Wait, so nothing from an earlier attempt or call is left in the vector.
    if (acks)
        acks->clear();
    return window.Wait(replyMs, [&link] { return IsProtoWorkable(link); }, acks);
}

// Every attempt resends the whole window, not only the packages whose acknowledgements are
// missing.
bool SendWindowWithRetry(ReceivedPackageList::Window& window, const ProtoLink& link, uint8_t command,
                         uint16_t subCommand, uint32_t start, uint32_t length, const unsigned char* data,
                         unsigned chunk, unsigned writeMs, unsigned replyMs, std::vector<ReceivedPackage>* acks,
                         int tries)
{
    return Retry(link, tries, [&] {
        return SendWindow(window, link, command, subCommand, start, length, data, chunk, writeMs, replyMs, acks);
    });
}

// No chunk check is needed here because the requests carry no payload; the printer chooses each
// reply's size.
bool RecvWindow(ReceivedPackageList::Window& window, const ProtoLink& link, uint8_t command, uint16_t subCommand,
                uint32_t start, uint32_t length, unsigned writeMs, unsigned replyMs,
                std::vector<ReceivedPackage>* replies)
{
    window.Restart();
    uint32_t offset = 0;
    while (offset < length && IsProtoWorkable(link)) {
        uint32_t parameter = start + offset;
        window.Expect(parameter);
        if (!SendProtoPackage(link, command, subCommand, parameter, 0, nullptr, writeMs))
            return false;
        // Steps 256 bytes or jumps straight to length for the remainder: length 600 sends requests
        // at start, start + 256 and start + 512, three in all.
        offset = length - offset < kRecvPackageBytes ? length : offset + kRecvPackageBytes;
    }
    if (offset < length)
        return false;
    if (replies)
        replies->clear();
    return window.Wait(replyMs, [&link] { return IsProtoWorkable(link); }, replies);
}

bool RecvWindowWithRetry(ReceivedPackageList::Window& window, const ProtoLink& link, uint8_t command,
                         uint16_t subCommand, uint32_t start, uint32_t length, unsigned writeMs, unsigned replyMs,
                         std::vector<ReceivedPackage>* replies, int tries)
{
    return Retry(link, tries, [&] {
        return RecvWindow(window, link, command, subCommand, start, length, writeMs, replyMs, replies);
    });
}

} // namespace

bool IsProtoWorkable(const ProtoLink& link)
{
    // The pointer tests come first, so a partly filled link gives false instead of being
    // dereferenced; the transport and the flag are read anew on every call.
    return link.io && link.workEnabled && link.packages && link.io->IsOpened() && link.workEnabled->load();
}

bool SendProtoPackage(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                      const unsigned char* data, unsigned writeMs)
{
    // Only the transport is needed: unlike the exchanges, a bare send does not require the work
    // flag or the package list.
    if (!link.io || (n && !data))
        return false;
    // The frames of bulk transfers fit on the stack; only larger ones take the heap.
    unsigned char small[kProtoHeaderSize + kSmallFrameData];
    std::unique_ptr<unsigned char[]> large;
    unsigned char* frame = small;
    if (n > kSmallFrameData) {
        large.reset(new (std::nothrow) unsigned char[kProtoHeaderSize + size_t(n)]);
        if (!large)
            return false; // nothing written
        frame = large.get();
    }
    // BuildProtoPackage returns kProtoHeaderSize + n, which is what Write must report; a short or
    // failed write gives false.
    int length = BuildProtoPackage(command, subCommand, parameter, n, data, frame);
    return link.io->Write(frame, length, writeMs) == length;
}

void ClearReceivedPackages(const ProtoLink& link)
{
    if (link.parserResync)
        link.parserResync->store(true);
    if (link.packages)
        link.packages->Clear();
}

bool TakeReceivedPackage(const ProtoLink& link, uint16_t subCommand, uint32_t parameter, ReceivedPackage* out)
{
    // False both when the link has no list and when no held package matches this sub-command and
    // parameter.
    return link.packages && link.packages->Take(subCommand, parameter, out);
}

bool SendAndWaitPackage(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                        const unsigned char* data, unsigned writeMs, unsigned replyMs, ReceivedPackage* out)
{
    // Checked first because it also guarantees that link.packages is non-null for WaitTake below.
    if (!IsProtoWorkable(link))
        return false;
    if (!SendProtoPackage(link, command, subCommand, parameter, n, data, writeMs))
        return false;
    return link.packages->WaitTake(subCommand, parameter, out, replyMs, [&link] { return IsProtoWorkable(link); });
}

bool SendPackageWithRetry(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t parameter,
                          uint16_t n, const unsigned char* data, unsigned writeMs, unsigned replyMs,
                          ReceivedPackage* out, int tries)
{
    return Retry(link, tries, [&] {
        return SendAndWaitPackage(link, command, subCommand, parameter, n, data, writeMs, replyMs, out);
    });
}

bool SendDataWindow(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                    const unsigned char* data, unsigned chunk, unsigned writeMs, unsigned replyMs,
                    std::vector<ReceivedPackage>* acks)
{
    // The Window needs a list to bind to; without one nothing is sent.
    if (!link.packages)
        return false;
    ReceivedPackageList::Window window(*link.packages, subCommand);
    return SendWindow(window, link, command, subCommand, start, length, data, chunk, writeMs, replyMs, acks);
}

bool SendDataWindowWithRetry(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start,
                             uint32_t length, const unsigned char* data, unsigned chunk, unsigned writeMs,
                             unsigned replyMs, std::vector<ReceivedPackage>* acks, int tries)
{
    // A bad chunk is refused here. Otherwise Retry would clear the list and pause 100 ms between
    // attempts that SendWindow refuses each time.
    if (!ChunkValid(chunk) || !link.packages)
        return false;
    ReceivedPackageList::Window window(*link.packages, subCommand);
    return SendWindowWithRetry(window, link, command, subCommand, start, length, data, chunk, writeMs, replyMs, acks,
                               tries);
}

bool RecvDataWindow(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                    unsigned writeMs, unsigned replyMs, std::vector<ReceivedPackage>* replies)
{
    if (!link.packages)
        return false;
    ReceivedPackageList::Window window(*link.packages, subCommand);
    return RecvWindow(window, link, command, subCommand, start, length, writeMs, replyMs, replies);
}

bool RecvDataWindowWithRetry(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start,
                             uint32_t length, unsigned writeMs, unsigned replyMs,
                             std::vector<ReceivedPackage>* replies, int tries)
{
    if (!link.packages)
        return false;
    ReceivedPackageList::Window window(*link.packages, subCommand);
    return RecvWindowWithRetry(window, link, command, subCommand, start, length, writeMs, replyMs, replies, tries);
}

bool WritePackagesWithProgress(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start,
                               uint32_t total, const unsigned char* data, unsigned chunk, unsigned packagesPerWindow,
                               unsigned writeMs, unsigned replyMs, int tries, const int* cancel,
                               ProtoProgressCallback progress, void* user)
{
    // An empty transfer succeeds without touching the link and without any progress report.
    if (total == 0)
        return true;
    // A zero window would never advance; chunks past 16 bits would be cut short.
    if (!ChunkValid(chunk) || packagesPerWindow == 0 || !data)
        return false;
    // Besides the transport, this guarantees link.packages is non-null for the Window below.
    if (!IsProtoWorkable(link))
        return false;
    // Taken as 64 bits so the product cannot overflow: chunk 1024 with 16 packages per window
    // gives 16384 bytes.
    const uint64_t windowBytes = uint64_t(chunk) * packagesPerWindow;
    ReceivedPackageList::Window window(*link.packages, subCommand);
    // Each window starts at parameter start + at and sends data from data + at, so parameters
    // track byte offsets across windows.
    uint64_t done = RunWindows(link, "WriteData", total, windowBytes, cancel, progress, user,
                               [&](uint64_t at, uint32_t bytes) -> uint64_t {
                                   bool sent = SendWindowWithRetry(window, link, command, subCommand,
                                                                   uint32_t(start + at), bytes, data + at, chunk,
                                                                   writeMs, replyMs, nullptr, tries);
                                   // A window counts in full or not at all; any failure after the
                                   // retries ends the transfer.
                                   return sent ? bytes : 0;
                               });
    return done == total;
}

ReceivedPackage ReadDataWindows(const ProtoLink& link, uint8_t command, uint16_t subCommand, uint32_t start,
                                uint32_t total, unsigned packagesPerWindow, unsigned writeMs, unsigned replyMs,
                                int tries, const int* cancel, ProtoProgressCallback progress, void* user)
{
    ReceivedPackage result;
    result.subCommand = subCommand;
    result.parameter = start;
    // A zero total or window, or an unworkable link, returns the package with no data and no
    // progress report.
    if (total == 0 || packagesPerWindow == 0 || !IsProtoWorkable(link))
        return result;
    // Each request covers 256 bytes, so 16 requests per window ask for 4096 bytes.
    const uint64_t windowBytes = uint64_t(packagesPerWindow) * kRecvPackageBytes;
    ReceivedPackageList::Window window(*link.packages, subCommand);
    std::vector<ReceivedPackage> replies;
    // A printer may send more than asked: the loop ends once done reaches total.
    RunWindows(link, "ReadData", total, windowBytes, cancel, progress, user,
               [&](uint64_t at, uint32_t bytes) -> uint64_t {
                   replies.clear();
                   RecvWindowWithRetry(window, link, command, subCommand, uint32_t(start + at), bytes, writeMs,
                                       replyMs, &replies, tries);
                   // Progress advances by bytes received, not bytes requested, so a window that
                   // brings no data returns 0 and ends the read.
                   uint64_t got = 0;
                   for (const ReceivedPackage& r : replies) {
                       // Replies come in request order, so appending them keeps the data in
                       // address order.
                       result.data.insert(result.data.end(), r.data.begin(), r.data.end());
                       got += r.data.size();
                   }
                   return got;
               });
    // The result may be shorter or longer than total; the caller judges it by its data size.
    return result;
}
