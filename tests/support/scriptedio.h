#pragma once
// A transport whose reads come from a queue and whose writes are recorded. Writes
// can be limited to fewer bytes than offered. A read that finds the queue empty
// "waits" its timeout on the fake clock when one is installed, else returns 0.
#include "vqio.h"

#include <deque>
#include <mutex>
#include <vector>

class ScriptedIO : public VQIO {
public:
    ScriptedIO();
    ~ScriptedIO() override;

    bool BaseOpen(const char* name) override;
    void BaseClose() override;
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;
    int BaseRead(unsigned char* buffer, int length, unsigned timeout) override;
    void ClearReadBuffer() override;

    void Feed(const std::vector<unsigned char>& bytes);
    std::vector<unsigned char> Written();
    std::vector<int> WriteSizes();
    // Each later BaseWrite accepts at most this many bytes (-1 = all, -2 = fail with -1).
    void LimitWrites(int maxBytes) { writeLimit = maxBytes; }
    // The next BaseWrites, one entry each: take at most that many bytes (-1 = fail
    // with -1); one that takes nothing waits its timeout on the fake clock, like a
    // stalled device. Afterwards LimitWrites applies again.
    void ScriptWrites(const std::vector<int>& results) { writeScript.assign(results.begin(), results.end()); }
    // Bytes a read may hand out at once (0 = as many as asked).
    void LimitReads(int maxBytes) { readLimit = maxBytes; }
    // A reply queued for after each write (e.g. a printer answering every command).
    void ReplyToEachWrite(const std::vector<unsigned char>& bytes) { autoReply = bytes; }
    int BaseCloseCount() const { return baseCloses; }
    int ClearReadBufferCount() const { return clears; }

private:
    std::mutex mutex;
    std::deque<unsigned char> input;
    std::vector<unsigned char> written;
    std::vector<int> sizes;
    std::vector<unsigned char> autoReply;
    std::deque<int> writeScript;
    int writeLimit = -1;
    int readLimit = 0;
    int baseCloses = 0;
    int clears = 0;
};
