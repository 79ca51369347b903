/*
 * C entry points for network discovery, UDP configuration and AirKiss provisioning. Each forwards
 * to its implementation and turns any exception into a failure value, so no exception crosses the
 * C boundary.
 */
#include "quillomat.h"

#include "airkiss.h"
#include "netdiscovery.h"

extern "C" ZK_API int ZK_Port_EnumNetPrinter(unsigned timeout_ms, int* cancel, ZK_NetPrinterCallback callback,
                                             void* user)
{
    try {
        // Discovery reports an exception as -1. The configuration calls below report one as 0, the
        // same value as an ordinary failure.
        return DiscoverNetPrinters(timeout_ms, cancel, callback, user);
    } catch (...) {
        return -1;
    }
}

extern "C" ZK_API int ZK_UDPBroadcast_ConfirmConfiguration(const char* local_ip, int local_port,
                                                          const char* remote_host, int remote_port, const char* mac,
                                                          unsigned interval_ms, unsigned timeout_ms)
{
    try {
        // The MAC text and addresses are parsed inside. Text that does not parse gives an empty
        // datagram and a return of 0 without sending.
        return UdpConfigExchange::ConfirmConfiguration(local_ip, local_port, remote_host, remote_port, mac,
                                                       interval_ms, timeout_ms);
    } catch (...) {
        return 0;
    }
}

extern "C" ZK_API int ZK_UDPBroadcast_ConfigIP(const char* local_ip, int local_port, const char* remote_host,
                                              int remote_port, const char* mac, int flag, const char* ip,
                                              const char* mask, const char* gateway, unsigned interval_ms,
                                              unsigned timeout_ms)
{
    try {
        return UdpConfigExchange::ConfigIP(local_ip, local_port, remote_host, remote_port, mac, flag, ip, mask,
                                           gateway, interval_ms, timeout_ms);
    } catch (...) {
        return 0;
    }
}

extern "C" ZK_API int ZK_UDPBroadcast_ConfigName(const char* local_ip, int local_port, const char* remote_host,
                                                int remote_port, const char* mac, const char* name,
                                                unsigned interval_ms, unsigned timeout_ms)
{
    try {
        return UdpConfigExchange::ConfigName(local_ip, local_port, remote_host, remote_port, mac, name, interval_ms,
                                             timeout_ms);
    } catch (...) {
        return 0;
    }
}

extern "C" ZK_API int ZK_Airkiss_ConfigWireless(const char* ssid, const char* password, unsigned timeout_ms)
{
    try {
        // Every call goes to one process-wide sender, so concurrent calls run one after another.
        return AirkissSender::Instance().ConfigWireless(ssid, password, timeout_ms);
    } catch (...) {
        return 0;
    }
}

// Sets the shared sender's cancel flag. The next ConfigWireless clears it when it starts, so a
// cancel issued before a call does not affect that call.
extern "C" ZK_API void ZK_Airkiss_CancelConfig(void) { AirkissSender::Instance().Cancel(); }
