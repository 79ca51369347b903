/*
 * Runs the stored-logo download on a memory transport and reports its result along with every byte
 * written, so a test can compare them as text.
 */
#include "pictureprints.h"

#include "vqmemoryio.h"
#include "vqposprinter.h"

std::string StoredLogoSent(const Bytes& file)
{
    VQMemoryIO io;
    io.Open(1 << 16);
    VQPosPrinter printer(&io, 1000);
    const unsigned char* pictures[] = {file.data()};
    const size_t lengths[] = {file.size()};
    const bool stored = printer.DownloadNVBitImagesFromImageData(1, pictures, lengths);
    // std::to_string of the bool gives 1 or 0.
    return std::to_string(stored) + ": " + ToHex(io.GetDataPointer(), io.GetDataLength());
}
