#pragma once
// What a printer sends to a handle arrives here, on the transport's receive
// thread: status packets update the status block and fire the printer events,
// protocol packages join the handle's package list, everything that is not a
// status packet goes to the data ring, and each chunk fires the received event.
#include "protoexchange.h"

class PortHandle;

// The transport's received callback; user is the handle.
void OnPortReceived(const unsigned char* data, int count, void* user);
// The transport's written callback; user is the handle.
void OnPortWritten(const unsigned char* data, int count, void* user);

// The protocol layer's view of a handle (valid while a reference is held).
ProtoLink ProtoLinkOf(PortHandle& handle);
