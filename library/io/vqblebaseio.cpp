/*
 * OpenDevice ignores the address and returns whatever opened holds after BeginOpen.
 */
#include "vqblebaseio.h"

bool VQBleBaseIO::OpenDevice(const char*)
{
    BeginOpen();
    return opened;
}

void VQBleBaseIO::Reserved(void*, void*, void*, void*) {}
