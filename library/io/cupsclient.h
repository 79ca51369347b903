#pragma once
// The few CUPS requests behind the spooler transport and its queue list, on a
// connection of their own to the client's configured server (CUPS_SERVER or
// client.conf). Every wait on the server is bounded: a server that stops answering
// fails the request instead of freezing the caller.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

typedef struct _http_s http_t;

class CupsClient {
public:
    // Null when the server cannot be reached within the time limit.
    static std::unique_ptr<CupsClient> Connect();
    ~CupsClient();
    CupsClient(const CupsClient&) = delete;
    CupsClient& operator=(const CupsClient&) = delete;

    // The server knows a queue of that name.
    bool QueueExists(const std::string& queue);
    // The server's local queues in its order; false when the request failed.
    bool LocalQueues(std::vector<std::string>* names);
    // A new raw job with one open document; the job id, or 0 on failure (a job
    // that was created but whose document could not start is canceled again).
    int StartRawJob(const std::string& queue, const char* title);
    // Bytes of the open document; false when the server did not take them.
    bool WriteDocument(const void* data, size_t length);
    // Ends the open document and with it the job, which the server then prints.
    bool FinishDocument(const std::string& queue);

    // How long any single wait on the server may take.
    static unsigned TimeoutMs();
    // Test seam: 0 restores the default.
    static void SetTimeoutForTest(unsigned ms);

    static constexpr unsigned kDefaultTimeoutMs = 10000;

private:
    explicit CupsClient(http_t* http) : http(http) {}
    http_t* http;
};
