/*
 * A scripted transport for tests. Writes are recorded along with their requested sizes, can be cut
 * short or failed by writeScript or writeLimit, and each one queues autoReply as input for reads
 * to drain. When a scripted entry of 0 writes nothing, or a read finds no input, an installed
 * FakeClock gets AdvanceMs with the timeout (1 when the timeout is 0).
 */
#include "scriptedio.h"

#include "fakeclock.h"

ScriptedIO::ScriptedIO() = default;
ScriptedIO::~ScriptedIO() = default;

bool ScriptedIO::BaseOpen(const char* name)
{
    // BeginOpen runs even when name is null and the open fails.
    BeginOpen();
    if (!name)
        return false;
    opened = true;
    return true;
}

void ScriptedIO::BaseClose() { ++baseCloses; }

int ScriptedIO::BaseWrite(const unsigned char* data, int length, unsigned timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    int limit = writeLimit;
    if (!writeScript.empty()) {
        // Each script entry serves one write: a negative entry fails it with -1, 0 writes nothing,
        // and a positive entry caps it. writeLimit applies once the script is used up.
        limit = writeScript.front() < 0 ? -2 : writeScript.front();
        writeScript.pop_front();
        if (limit == 0 && FakeClock::Installed()) {
            lock.unlock();
            FakeClock::AdvanceMs(timeout ? timeout : 1);
            lock.lock();
        }
    }
    if (limit == -2)
        return -1;
    // With limit 3 and length 10, 3 bytes are recorded and returned, while sizes records 10.
    int n = (limit >= 0 && limit < length) ? limit : length;
    written.insert(written.end(), data, data + n);
    sizes.push_back(length);
    input.insert(input.end(), autoReply.begin(), autoReply.end());
    return n;
}

int ScriptedIO::BaseRead(unsigned char* buffer, int length, unsigned timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (input.empty()) {
        lock.unlock();
        if (FakeClock::Installed())
            FakeClock::AdvanceMs(timeout ? timeout : 1);
        return 0;
    }
    int n = 0;
    // A readLimit above 0 caps each read: readLimit 2 with 5 bytes queued returns 2.
    int most = readLimit > 0 && readLimit < length ? readLimit : length;
    while (n < most && !input.empty()) {
        buffer[n++] = input.front();
        input.pop_front();
    }
    return n;
}

void ScriptedIO::ClearReadBuffer()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only counts the call; queued input stays where it is.
    ++clears;
}

void ScriptedIO::Feed(const std::vector<unsigned char>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    input.insert(input.end(), bytes.begin(), bytes.end());
}

std::vector<unsigned char> ScriptedIO::Written()
{
    std::lock_guard<std::mutex> lock(mutex);
    return written;
}

std::vector<int> ScriptedIO::WriteSizes()
{
    std::lock_guard<std::mutex> lock(mutex);
    return sizes;
}
