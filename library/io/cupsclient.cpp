/*
 * Wraps one libcups http connection per CupsClient: Connect opens it with the shared time limit
 * and installs a timeout callback that ends every long wait, and the request methods send IPP
 * operations over it. A raw print job goes through StartRawJob, any number of WriteDocument calls
 * and FinishDocument on the same queue, in that order; failures are reported through the debug
 * output.
 */
#include "cupsclient.h"

#include "debugoutput.h"

#include <cups/cups.h>

#include <atomic>

namespace {
// Zero means no test override, and TimeoutMs then falls back to kDefaultTimeoutMs.
std::atomic<unsigned> g_timeoutMs{0};

// Called by libcups each time a wait has run the full limit: give up.
int StopWaiting(http_t*, void*) { return 0; }

// Gives an empty string instead of a null pointer from cupsLastErrorString.
const char* LastError() { return cupsLastErrorString() ? cupsLastErrorString() : ""; }
} // namespace

unsigned CupsClient::TimeoutMs()
{
    unsigned ms = g_timeoutMs;
    return ms ? ms : kDefaultTimeoutMs;
}

void CupsClient::SetTimeoutForTest(unsigned ms) { g_timeoutMs = ms; }

std::unique_ptr<CupsClient> CupsClient::Connect()
{
    const unsigned ms = TimeoutMs();
    // Blocking connection, with the limit in milliseconds as its connect timeout, to the server,
    // port and encryption that libcups is configured with.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, int(ms), nullptr);
    if (!http) {
        DebugOutputFormat("CUPS: cannot reach the server\n");
        return nullptr;
    }
    // The same limit in seconds applies to each later wait; StopWaiting returning 0 makes libcups
    // give up instead of waiting another round.
    httpSetTimeout(http, ms / 1000.0, &StopWaiting, nullptr);
    return std::unique_ptr<CupsClient>(new CupsClient(http));
}

CupsClient::~CupsClient() { httpClose(http); }

bool CupsClient::QueueExists(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    // The queue name is percent-encoded into an ipp URI on localhost under /printers/; a URI that
    // cannot be assembled counts as not found.
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         queue.c_str()) != HTTP_URI_STATUS_OK)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = cupsDoRequest(http, request, "/");
    // Success needs a status in the successful range up to IPP_STATUS_OK_CONFLICTING and a
    // printer-name attribute of name type in the reply.
    bool found = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING &&
                 ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
    ippDelete(response);
    return found;
}

bool CupsClient::LocalQueues(std::vector<std::string>* names)
{
    static const char* const wanted[] = {"printer-name", "printer-type"};
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response) {
        DebugOutputFormat("CUPS: listing the queues failed\n");
        return false;
    }
    // IPP_STATUS_ERROR_NOT_FOUND is the answer of a server without queues.
    bool ok = ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING ||
              ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND;
    // Each printer is a group of attributes; its name and type end up together.
    std::string name;
    int type = 0;
    // Adds the collected printer unless it has no name or carries the CUPS_PRINTER_REMOTE bit,
    // then resets for the next group; names is only appended to, never cleared.
    auto flush = [&]() {
        if (!name.empty() && !(type & CUPS_PRINTER_REMOTE))
            names->push_back(name);
        name.clear();
        type = 0;
    };
    // When the status is a failure the loop does not run and nothing is added.
    for (ipp_attribute_t* a = ippFirstAttribute(response); ok && a; a = ippNextAttribute(response)) {
        // An attribute without a name is the separator between two printers' groups.
        if (!ippGetName(a)) {
            flush();
            continue;
        }
        if (ippGetGroupTag(a) != IPP_TAG_PRINTER)
            continue;
        std::string attr = ippGetName(a);
        if (attr == "printer-name" && ippGetValueTag(a) == IPP_TAG_NAME && ippGetString(a, 0, nullptr))
            name = ippGetString(a, 0, nullptr);
        else if (attr == "printer-type" && ippGetValueTag(a) == IPP_TAG_ENUM)
            type = ippGetInteger(a, 0);
    }
    // The last printer has no separator after it.
    flush();
    ippDelete(response);
    return ok;
}

int CupsClient::StartRawJob(const std::string& queue, const char* title)
{
    int job = cupsCreateJob(http, queue.c_str(), title, 0, nullptr);
    if (job <= 0) {
        DebugOutputFormat("CUPS: creating a job failed\n");
        DebugOutput(LastError());
        return 0;
    }
    // Last-document flag 1: this single document ends the job.
    if (cupsStartDocument(http, queue.c_str(), job, title, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        DebugOutputFormat("CUPS: starting the document of job %d failed\n", job);
        cupsCancelJob2(http, queue.c_str(), job, 0);
        return 0;
    }
    return job;
}

bool CupsClient::WriteDocument(const void* data, size_t length)
{
    return cupsWriteRequestData(http, static_cast<const char*>(data), length) == HTTP_STATUS_CONTINUE;
}

bool CupsClient::FinishDocument(const std::string& queue)
{
    // cupsFinishDocument returns an IPP status; anything up to IPP_STATUS_OK_CONFLICTING counts as
    // accepted.
    return cupsFinishDocument(http, queue.c_str()) <= IPP_STATUS_OK_CONFLICTING;
}
