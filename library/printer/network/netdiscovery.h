#pragma once
// Network printer search and configuration by UDP broadcast.
#include "netdatagrams.h"

#include <string>

using NetPrinterFoundCallback = void (*)(const char* localIp, const char* mac, const char* ip, const char* name,
                                         void* user);

// Where the search and the configuration broadcasts go. Tests aim them elsewhere.
struct NetDiscoveryTarget {
    std::string address = "255.255.255.255";
    int queryPortA = 3289;
    int queryPortB = 22222;
};
NetDiscoveryTarget GetNetDiscoveryTarget();
void SetNetDiscoveryTargetForTest(const NetDiscoveryTarget& target);

// Searches every local IPv4 network for timeoutMs (whole seconds, rounded up) or
// until *cancel is non-zero; each answer reaches the callback on a receive thread.
// Returns 0.
int DiscoverNetPrinters(unsigned timeoutMs, const int* cancel, NetPrinterFoundCallback callback, void* user);

// One configuration datagram sent again every intervalMs (at least 10 ms) until the
// printer with that MAC answers (1) or timeoutMs passed (0), whatever the interval. Bad MAC or address text,
// or a local address and port that cannot be bound: 0, nothing sent.
class UdpConfigExchange {
public:
    static int ConfirmConfiguration(const char* localIp, int localPort, const char* remoteHost, int remotePort,
                                    const char* mac, unsigned intervalMs, unsigned timeoutMs);
    static int ConfigIP(const char* localIp, int localPort, const char* remoteHost, int remotePort, const char* mac,
                        int flag, const char* ip, const char* mask, const char* gateway, unsigned intervalMs,
                        unsigned timeoutMs);
    static int ConfigName(const char* localIp, int localPort, const char* remoteHost, int remotePort, const char* mac,
                          const char* name, unsigned intervalMs, unsigned timeoutMs);

private:
    static int Run(ConfigKind kind, const Datagram& datagram, const char* localIp, int localPort,
                   const char* remoteHost, int remotePort, unsigned intervalMs, unsigned timeoutMs);
};
