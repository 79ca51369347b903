/*
 * Turns the C exports into calls on the handle registry and the open, read and close helpers.
 * Every open runs inside Guarded, so an exception becomes a null handle rather than leaving
 * through the C interface. The ZK_Port_ opens of real transports pass their result through
 * Announce, which arms the open-event gate, installs the close watch and fires the opened or
 * open-failed event; the ZK_Proto_ opens and the memory and hex-command buffers return the bare
 * handle with no events. The remaining exports hold a HandleReference for the call and check the
 * port type before touching that transport's member.
 */
#include "handleregistry.h"
#include "portdata.h"
#include "porthandle.h"
#include "portopen.h"
#include "quillomat.h"

namespace {

// The ZK_Port_Open exports with events: the close watch on a live handle, then
// the opened or open-failed event with the export's first text argument.
void* Announce(void* handle, const char* name)
{
    // Stays empty when the open failed or the handle was no longer live, and the event is then
    // fired with that empty gate.
    std::shared_ptr<OpenEventGate> gate;
    if (handle) {
        // Armed before the watch is in place: the closed event waits for the opened one.
        if (HandleReference ref{handle}) {
            gate = ref->openEventGate;
            gate->Arm();
        }
        InstallCloseWatch(handle);
    }
    // Runs for a null handle too, so a failed open still reports its name.
    FirePortOpenEventAsync(handle, name, gate);
    return handle;
}

// Any exception from an open or its announcement is swallowed and reported as a null handle.
template <class Fn>
void* Guarded(Fn fn)
{
    try {
        return fn();
    } catch (...) {
        return nullptr;
    }
}

// Negative timeouts become 0 instead of wrapping: -1 gives 0u, not 4294967295.
unsigned Timeout(int ms) { return ms < 0 ? 0u : unsigned(ms); }

} // namespace

extern "C" ZK_API void* ZK_Port_OpenCom(const char* name, int baudrate, int databits, int parity, int stopbits,
                                        int flowcontrol)
{
    return Guarded([&] {
        return Announce(OpenComHandle(name, baudrate, databits, parity, stopbits, flowcontrol, 1), name);
    });
}

extern "C" ZK_API void* ZK_Proto_OpenCom(const char* name, int baudrate, int databits, int parity, int stopbits)
{
    // Unlike ZK_Port_OpenCom, flow control is fixed at 0, the final argument is 0, and no events
    // or close watch are set up.
    return Guarded([&] { return OpenComHandle(name, baudrate, databits, parity, stopbits, 0, 0); });
}

extern "C" ZK_API void* ZK_Port_OpenTcp(const char* local_address, const char* host, int port, int timeout_ms)
{
    // The event carries the remote host, not the local address.
    return Guarded([&] { return Announce(OpenTcpHandle(local_address, host, port, timeout_ms), host); });
}

extern "C" ZK_API void* ZK_Proto_OpenUdp(const char* local_address, int local_port, const char* remote_host,
                                         int remote_port)
{
    return Guarded([&] { return OpenUdpHandle(local_address, local_port, remote_host, remote_port); });
}

extern "C" ZK_API void* ZK_Port_OpenUsb(const char* name)
{
    return Guarded([&] { return Announce(OpenUsbHandle(name, 1), name); });
}

extern "C" ZK_API void* ZK_Proto_OpenUsb(const char* name)
{
    // Passes 0 where ZK_Port_OpenUsb passes 1, and skips Announce.
    return Guarded([&] { return OpenUsbHandle(name, 0); });
}

extern "C" ZK_API void* ZK_Port_OpenLpt(const char* name)
{
    return Guarded([&] { return Announce(OpenLptHandle(name), name); });
}

extern "C" ZK_API void* ZK_Port_OpenFile(const char* path)
{
    return Guarded([&] { return Announce(OpenFileHandle(path), path); });
}

extern "C" ZK_API void* ZK_Port_OpenMemoryBuffer(unsigned int capacity)
{
    // Buffer handles skip Announce: no open event and no close watch.
    return Guarded([&] { return OpenMemoryBufferHandle(capacity); });
}

extern "C" ZK_API void* ZK_Port_OpenHexCmdGenerator(unsigned int capacity)
{
    return Guarded([&] { return OpenHexCmdGeneratorHandle(capacity); });
}

extern "C" ZK_API void* ZK_Port_OpenBtSpp(const char* address)
{
    return Guarded([&] { return Announce(OpenBtSppHandle(address), address); });
}

extern "C" ZK_API void* ZK_Port_OpenBtBle(const char* address)
{
    // The BLE opens differ only in the port-type value given to OpenBtBleHandle.
    return Guarded([&] { return Announce(OpenBtBleHandle(address, PortTypeValue(PortType::BTBLE)), address); });
}

extern "C" ZK_API void* ZK_Port_OpenBtBleProtoV2(const char* address)
{
    return Guarded(
        [&] { return Announce(OpenBtBleHandle(address, PortTypeValue(PortType::BTBLE_PROTOV2)), address); });
}

extern "C" ZK_API void* ZK_Port_OpenBtBleProtoV3(const char* address)
{
    return Guarded(
        [&] { return Announce(OpenBtBleHandle(address, PortTypeValue(PortType::BTBLE_PROTOV3)), address); });
}

extern "C" ZK_API void* ZK_Port_OpenBtBleProtoV4(const char* address)
{
    return Guarded(
        [&] { return Announce(OpenBtBleHandle(address, PortTypeValue(PortType::BTBLE_PROTOV4)), address); });
}

extern "C" ZK_API void* ZK_Port_OpenBtBleProtoVA(const char* address)
{
    return Guarded(
        [&] { return Announce(OpenBtBleHandle(address, PortTypeValue(PortType::BTBLE_PROTOVA)), address); });
}

extern "C" ZK_API int ZK_Port_Close(void* handle)
{
    try {
        // 0 both for a token that is not live and for an exception; inside an event callback 1 can
        // come back before the close has finished.
        return ClosePortHandle(handle) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" ZK_API int ZK_Port_Available(void* handle) { return PortAvailable(handle); }

extern "C" ZK_API int ZK_Port_SkipAvailable(void* handle) { return PortSkipAvailable(handle) ? 1 : 0; }

extern "C" ZK_API int ZK_Port_Read(void* handle, unsigned char* buffer, int length, int timeout_ms)
{
    // An endByte of -1 disables the stop byte, since PortReadRing stops on a byte only when
    // endByte is non-negative.
    return PortReadRing(handle, buffer, length, Timeout(timeout_ms), -1);
}

extern "C" ZK_API int ZK_Port_ReadUntilByte(void* handle, unsigned char* buffer, int length, int timeout_ms,
                                            unsigned char end_byte)
{
    // An unsigned char end byte is always 0..255, so this read always stops at it.
    return PortReadRing(handle, buffer, length, Timeout(timeout_ms), end_byte);
}

extern "C" ZK_API int ZK_Port_Write(void* handle, const unsigned char* data, int length, int timeout_ms)
{
    HandleReference ref(handle);
    // A zero length passes these checks and reaches the transport's Write.
    if (!ref || !ref->currentIO || !data || length < 0)
        return -1;
    try {
        return ref->currentIO->Write(data, length, Timeout(timeout_ms));
    } catch (...) {
        return -1;
    }
}

extern "C" ZK_API int ZK_Port_IsOpened(void* handle)
{
    HandleReference ref(handle);
    return ref && ref->currentIO && ref->currentIO->IsOpened() ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_IsConnectionValid(void* handle) { return PortIsConnectionValid(handle); }

extern "C" ZK_API int ZK_Port_SetComBaudrate(void* handle, int baudrate)
{
    HandleReference ref(handle);
    // The handle holds every transport but only the opened one is live, so each type-specific
    // export checks portConfiguration first.
    if (!ref || !ref->portConfiguration.IsType(PortType::COM))
        return 0;
    return ref->comIO.SetBaudrate(baudrate) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_GetComFlowControlCTSSignal(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::COM))
        return -1;
    // -1 for a handle that is not live or not a COM port; otherwise comIO's value.
    return ref->comIO.GetFlowControlCTSSignal();
}

extern "C" ZK_API int ZK_Port_SetDefaultWriteTimeout(void* handle, int timeout_ms)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    // No port-type check: any live handle sets both writers, and timeout_ms goes through
    // unclamped, unlike Timeout.
    ref->posPrinter.SetWriteTimeout(timeout_ms);
    ref->labelPrinter.SetWriteTimeout(timeout_ms);
    return 1;
}

extern "C" ZK_API const unsigned char* ZK_Port_GetMemoryBufferDataPointer(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::MEMORYBUFFER))
        return nullptr;
    return ref->memoryIO.GetDataPointer();
}

extern "C" ZK_API unsigned int ZK_Port_GetMemoryBufferDataLength(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::MEMORYBUFFER))
        return 0;
    // 0 for a handle that is not live or of another type, the same as an empty buffer.
    return ref->memoryIO.GetDataLength();
}

extern "C" ZK_API int ZK_Port_ClearMemoryBufferData(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::MEMORYBUFFER))
        return 0;
    ref->memoryIO.ClearData();
    return 1;
}

extern "C" ZK_API const char* ZK_Port_GetHexCmdGeneratorDataPointer(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::HEXCMDGENERATOR))
        return nullptr;
    return reinterpret_cast<const char*>(ref->hexCmdGeneratorIO.GetDataPointer());
}

extern "C" ZK_API unsigned int ZK_Port_GetHexCmdGeneratorDataLength(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::HEXCMDGENERATOR))
        return 0;
    return ref->hexCmdGeneratorIO.GetDataLength();
}

extern "C" ZK_API int ZK_Port_ClearHexCmdGeneratorData(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::HEXCMDGENERATOR))
        return 0;
    ref->hexCmdGeneratorIO.ClearData();
    return 1;
}

extern "C" ZK_API int ZK_Port_WriteHexCmdGeneratorString(void* handle, const char* text)
{
    HandleReference ref(handle);
    // -1 for a null text as well as for a handle that is not live or not a hex-command generator;
    // otherwise WriteString's result.
    if (!ref || !text || !ref->portConfiguration.IsType(PortType::HEXCMDGENERATOR))
        return -1;
    return ref->hexCmdGeneratorIO.WriteString(text);
}

extern "C" ZK_API int ZK_Port_ClearBtBleProtoV2PacketSendTimesList(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::BTBLE_PROTOV2))
        return 0;
    ref->bleProtoV2IO.ClearPacketSendTimesList();
    return 1;
}

extern "C" ZK_API int ZK_Port_GetBtBleProtoV2PacketSendTimesListLength(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::BTBLE_PROTOV2))
        return 0;
    // 0 for the wrong port type is indistinguishable from an empty list.
    return ref->bleProtoV2IO.GetPacketSendTimesListLength();
}

extern "C" ZK_API int ZK_Port_GetBtBleProtoV2PacketSendTimesListValue(void* handle, int index, int field)
{
    HandleReference ref(handle);
    if (!ref || !ref->portConfiguration.IsType(PortType::BTBLE_PROTOV2))
        return 0;
    // index and field go straight to bleProtoV2IO; there is no range check here.
    return ref->bleProtoV2IO.GetPacketSendTimesListValue(index, field);
}
