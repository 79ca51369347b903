/*
 * Entries connects to the CUPS server on every call and returns its local queue names. It returns
 * an empty list when connecting or listing fails. Enumerate passes Entries to FillListFrom.
 */
#include "vqprnioenumerator_cups.h"

#include "cupsclient.h"
#include "listbuilder.h"

std::vector<std::string> VQPrnIOEnumerator_cups::Entries()
{
    std::vector<std::string> names;
    std::unique_ptr<CupsClient> client = CupsClient::Connect();
    // A list that was partly filled before the failure is dropped.
    if (!client || !client->LocalQueues(&names))
        names.clear();
    return names;
}

int VQPrnIOEnumerator_cups::Enumerate(char* buffer, unsigned size, unsigned* needed)
{
    return FillListFrom([this] { return Entries(); }, buffer, size, needed);
}
