/*
 * Finds network printers by sending two query forms from every local IPv4 interface and passing
 * each parsed answer to a callback. It also runs the send-until-answered loop behind the UDP
 * configuration calls. Discovery opens one handler per interface and query form, each with its own
 * receiver. It then resends both queries about every 250 ms until the timeout, a cancel, or all
 * handlers closing. The target address and ports come from a shared setting guarded by
 * g_targetMutex that tests can replace.
 */
#include "netdiscovery.h"

#include "clock.h"
#include "hostinterfaces.h"
#include "vqioudpbroadcasthandler.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::mutex g_targetMutex;
NetDiscoveryTarget g_target;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Run raises any smaller interval to this value.
constexpr unsigned kMinConfigIntervalMs = 10;
} // namespace

NetDiscoveryTarget GetNetDiscoveryTarget()
{
    std::lock_guard<std::mutex> lock(g_targetMutex);
    return g_target;
}

void SetNetDiscoveryTargetForTest(const NetDiscoveryTarget& target)
{
    std::lock_guard<std::mutex> lock(g_targetMutex);
    g_target = target;
}

int DiscoverNetPrinters(unsigned timeoutMs, const int* cancel, NetPrinterFoundCallback callback, void* user)
{
    // The target is copied once, so a change made during discovery takes effect only on the next
    // call.
    const NetDiscoveryTarget target = GetNetDiscoveryTarget();
    std::vector<LocalInterface> interfaces = LocalIPv4Interfaces();
    if (interfaces.empty())
        interfaces.push_back({std::string(), "0.0.0.0", 0});

    const Datagram queryA = BuildDiscoveryQueryA();
    const Datagram queryB = BuildDiscoveryQueryB();
    struct Pair {
        std::string localIp;
        std::unique_ptr<VQIOUdpBroadcastHandler> a, b;
    };
    std::vector<Pair> handlers;
    handlers.reserve(interfaces.size());
    for (const LocalInterface& li : interfaces) {
        Pair p;
        p.localIp = li.address;
        // Each interface's lambda keeps its own address, so the callback reports which local
        // interface heard the answer. It always returns true, so reception continues after every
        // datagram, parsed or not.
        auto onReply = [callback, user, localIp = li.address](const unsigned char* data, int n, uint32_t sender,
                                                              uint16_t) {
            DiscoveryAnswer answer;
            if (callback && ParseDiscoveryAnswer(data, n, sender, &answer))
                callback(localIp.c_str(), answer.mac.c_str(), FormatIPv4(sender).c_str(), answer.name.c_str(), user);
            return true;
        };
        for (int k = 0; k < 2; ++k) {
            auto h = std::make_unique<VQIOUdpBroadcastHandler>();
            int port = k == 0 ? target.queryPortA : target.queryPortB;
            // A handler that fails to open or start stays null, and its query form is skipped on
            // that interface while the others still run.
            if (h->Open(li.address.c_str(), 0, target.address.c_str(), port, 50, int(timeoutMs), li.name) &&
                h->StartReceiver(4096, onReply, nullptr, cancel))
                (k == 0 ? p.a : p.b) = std::move(h);
        }
        handlers.push_back(std::move(p));
    }

    auto anyOpen = [&] {
        for (Pair& p : handlers)
            if ((p.a && p.a->IsOpened()) || (p.b && p.b->IsOpened()))
                return true;
        return false;
    };
    SecondDeadline deadline(timeoutMs);
    // The loop stops once no handler is open, which also ends the call at once when every open
    // failed.
    while (anyOpen() && !CancelRequested(cancel)) {
        if (deadline.Expired())
            break;
        for (Pair& p : handlers) {
            if (CancelRequested(cancel))
                break;
            if (p.a && p.a->IsOpened())
                p.a->Send(queryA.data(), int(queryA.size()), timeoutMs);
            if (p.b && p.b->IsOpened())
                p.b->Send(queryB.data(), int(queryB.size()), timeoutMs);
        }
        // 50 pauses of 5 ms give about 250 ms between rounds, while a cancel is still noticed
        // within 5 ms.
        for (int i = 0; i < 50 && !CancelRequested(cancel); ++i)
            SleepMs(5);
    }
    for (Pair& p : handlers) {
        if (p.a)
            p.a->Close();
        if (p.b)
            p.b->Close();
    }
    // Always 0: results reach the caller only through the callback.
    return 0;
}

int UdpConfigExchange::Run(ConfigKind kind, const Datagram& datagram, const char* localIp, int localPort,
                           const char* remoteHost, int remotePort, unsigned intervalMs, unsigned timeoutMs)
{
    // An empty datagram means the MAC or an address did not parse, so nothing is sent.
    if (datagram.empty())
        return 0;
    // A zero interval would flood the network with datagrams for the whole timeout.
    if (intervalMs < kMinConfigIntervalMs)
        intervalMs = kMinConfigIntervalMs;
    VQIOUdpBroadcastHandler exchange;
    if (!exchange.Open(localIp, localPort, remoteHost, remotePort, int(intervalMs), int(timeoutMs)))
        return 0;
    std::atomic<bool> success{false};
    // The receiver stops itself at the first matching answer and ignores every other datagram.
    if (!exchange.StartReceiver(256, [&](const unsigned char* data, int n, uint32_t, uint16_t) {
            if (MatchesConfigAnswer(kind, datagram, data, n)) {
                success = true;
                return false;
            }
            return true;
        }))
        return 0;

    // The call ends at its timeout, however long the interval.
    const MsDeadline end(timeoutMs);
    while (!success && !end.Expired()) {
        if (!exchange.IsOpened())
            break;
        // A failed or short send ends the exchange with 0 unless an answer has already arrived.
        if (exchange.Send(datagram.data(), int(datagram.size()), timeoutMs) != int(datagram.size()))
            break;
        // Each wait is the interval or the remaining time, whichever is shorter. For example,
        // interval 500 and timeout 1200 send at about 0, 500 and 1000 ms, then wait 200 ms after
        // the last send.
        MsDeadline wait(intervalMs < end.Remaining() ? intervalMs : end.Remaining());
        while (!success && !wait.Expired() && exchange.IsOpened())
            SleepMs(1);
    }
    exchange.Close();
    return success ? 1 : 0;
}

int UdpConfigExchange::ConfirmConfiguration(const char* localIp, int localPort, const char* remoteHost,
                                            int remotePort, const char* mac, unsigned intervalMs, unsigned timeoutMs)
{
    // Each wrapper only builds its datagram, and Run returns 0 for an empty one.
    return Run(ConfigKind::Confirm, BuildConfirmDatagram(mac), localIp, localPort, remoteHost, remotePort,
               intervalMs, timeoutMs);
}

int UdpConfigExchange::ConfigIP(const char* localIp, int localPort, const char* remoteHost, int remotePort,
                                const char* mac, int flag, const char* ip, const char* mask, const char* gateway,
                                unsigned intervalMs, unsigned timeoutMs)
{
    return Run(ConfigKind::IPSettings, BuildConfigIPDatagram(mac, flag, ip, mask, gateway), localIp, localPort,
               remoteHost, remotePort, intervalMs, timeoutMs);
}

int UdpConfigExchange::ConfigName(const char* localIp, int localPort, const char* remoteHost, int remotePort,
                                  const char* mac, const char* name, unsigned intervalMs, unsigned timeoutMs)
{
    return Run(ConfigKind::Name, BuildConfigNameDatagram(mac, name), localIp, localPort, remoteHost, remotePort,
               intervalMs, timeoutMs);
}
