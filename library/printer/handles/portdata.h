#pragma once
// Raw access to a handle's received plain data (the data ring the receive
// dispatcher fills) and the liveness test of its connection. Each function takes
// a registry reference for its duration.

// Bytes waiting in the data ring; -1 for a handle that is not live.
int PortAvailable(void* handle);
// Drops everything unread and every byte received so far that is still held back;
// false for a handle that is not live.
bool PortSkipAvailable(void* handle);
// Copies bytes from the ring until the buffer is full, endByte came (when endByte
// is 0..255; it is stored), timeoutMs passed or the port closed. The count copied;
// -1 for a handle that is not live, a null buffer or a negative length.
int PortReadRing(void* handle, unsigned char* buffer, int length, unsigned timeoutMs, int endByte);
// 1 when the port is open and, for a port whose printer reports by itself, the last
// status report is recent enough; 0 otherwise.
int PortIsConnectionValid(void* handle);
