/*
 * OpenDevice ignores the address and reports opened after BeginOpen. The send-time list functions
 * keep no state at all.
 */
#include "vqbleprotov2io.h"

bool VQBleProtoV2IO::OpenDevice(const char*)
{
    BeginOpen();
    return opened;
}

void VQBleProtoV2IO::ClearPacketSendTimesList() {}
int VQBleProtoV2IO::GetPacketSendTimesListLength() { return 0; }
int VQBleProtoV2IO::GetPacketSendTimesListValue(int, int) { return 0; }
