/*
 * BaseOpen connects to CUPS and checks that the queue exists. BaseWrite starts a raw job on the
 * first data and appends to it. EndJob, reached from both Flush and BaseClose, finishes the job
 * and resets job to 0, so the next write starts a new job.
 */
#include "vqprnio_cups.h"

#include "cupsclient.h"
#include "debugoutput.h"

VQPrnIO_cups::VQPrnIO_cups() = default;

VQPrnIO_cups::~VQPrnIO_cups() { CloseSilently(); }

bool VQPrnIO_cups::BaseOpen(const char* name)
{
    BeginOpen();
    // Write only from the start: a failed open leaves nothing to read either.
    readEnd = true;
    readCanceled = true;
    if (!name || !*name)
        return false;
    // Any exception from the client becomes a failed open, and printer is assigned only after
    // every check passed.
    try {
        std::unique_ptr<CupsClient> client = CupsClient::Connect();
        if (!client)
            return false;
        if (!client->QueueExists(name)) {
            DebugOutputFormat("CUPS: no such queue\n");
            return false;
        }
        queue = name;
        printer = std::move(client);
    } catch (...) {
        return false;
    }
    job = 0;
    SetWriteOnlyOpened();
    return true;
}

void VQPrnIO_cups::EndJob()
{
    if (!printer || job == 0)
        return;
    // A failed finish is only logged; job still returns to 0, so the next write starts a fresh
    // job.
    if (!printer->FinishDocument(queue))
        DebugOutputFormat("CUPS: ending job %d failed\n", job);
    job = 0;
}

void VQPrnIO_cups::BaseClose()
{
    EndJob();
    printer.reset();
}

void VQPrnIO_cups::Flush() { EndJob(); }

int VQPrnIO_cups::BaseWrite(const unsigned char* data, int length, unsigned)
{
    if (!printer || length < 0 || (!data && length > 0))
        return -1;
    // Zero bytes start no job, which is why an open, Flush, Close sequence leaves no empty job.
    if (length == 0)
        return 0;
    if (job == 0) {
        job = printer->StartRawJob(queue, kJobTitle);
        if (job == 0)
            return -1;
    }
    return printer->WriteDocument(data, size_t(length)) ? length : -1;
}

int VQPrnIO_cups::BaseRead(unsigned char*, int, unsigned) { return -1; }
