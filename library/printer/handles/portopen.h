#pragma once
// Opening a port by handle: one function per transport kind creates a PortHandle,
// opens the transport, records the port, registers the handle and lets the printer
// conversation decide. Each returns the live handle or null. The callers with
// events add the close watch and the open events.
#include <memory>

class OpenEventGate;

void* OpenComHandle(const char* name, int baudRate, int dataBits, int parity, int stopBits, int flowControl,
                    int statusPush);
void* OpenTcpHandle(const char* localAddress, const char* host, int port, int timeoutMs);
void* OpenUdpHandle(const char* localAddress, int localPort, const char* remoteHost, int remotePort);
void* OpenUsbHandle(const char* name, int statusPush);
void* OpenLptHandle(const char* name);
void* OpenFileHandle(const char* path);
void* OpenMemoryBufferHandle(unsigned capacity);
void* OpenHexCmdGeneratorHandle(unsigned capacity);
void* OpenBtSppHandle(const char* address);
// portType: one of the BLE PortType values.
void* OpenBtBleHandle(const char* address, int portType);

// Fires port-opened (handle) or port-open-failed (null) with the name on a thread
// of its own; on the calling thread when no thread can be started. The gate, when
// given, is released once the event was delivered.
void FirePortOpenEventAsync(void* handle, const char* name, std::shared_ptr<OpenEventGate> gate = nullptr);

// Installs OnPortClosed on the handle's transport. A transport that closed before
// the watch was in place goes through the close path at once.
void InstallCloseWatch(void* handle);
// The transport's closed callback (user = the PortHandle).
void OnPortClosed(void* user);

// The interface code of the handshake command for a port type: 0 Bluetooth,
// 1 USB, 2 TCP, 3 serial, 0 any other.
unsigned char HandshakeInterfaceCode(int portType);
