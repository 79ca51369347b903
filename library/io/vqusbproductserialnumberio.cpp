/*
 * Splits a printer name into product, serial and interface number and forwards them to the virtual
 * Open, which in this class opens nothing.
 */
#include "vqusbproductserialnumberio.h"

#include <cstdlib>
#include <string>

bool VQUsbProductSerialNumberIO::Open(const char*, const char*, int)
{
    BeginOpen();
    return false;
}

bool VQUsbProductSerialNumberIO::BaseOpen(const char* name)
{
    BeginOpen();
    if (!name)
        return false;
    std::string text(name);
    int interfaceNumber = 0;
    // The interface comes from the digits after ",MI:", for example ",MI:02" gives 2; without the
    // suffix it is 0.
    size_t mi = text.find(",MI:");
    if (mi != std::string::npos) {
        interfaceNumber = int(std::atol(text.c_str() + mi + 4));
        // The suffix is removed before the product and serial are split, so it never ends up in
        // the serial.
        text.resize(mi);
    }
    size_t slash = text.find('/');
    std::string product = slash == std::string::npos ? text : text.substr(0, slash);
    std::string serial = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    return Open(product.c_str(), serial.c_str(), interfaceNumber);
}
