#pragma once
// Runs one network printer search on its own thread; every printer that answers
// is reported with netPrinterDiscovered (emitted on the library's receive threads,
// so receivers in the GUI thread get it queued).
#include <QString>
#include <QThread>

#include <functional>

// The library's search: runs for timeout_ms or until *cancel becomes non-zero and
// calls back once per answer, possibly from several threads at once; the texts
// live only during the call.
using NetPrinterDiscoveredCallback = void (*)(const char* local_ip, const char* discovered_mac,
                                              const char* discovered_ip, const char* discovered_name,
                                              void* user);
using NetPrinterSearch =
    std::function<int(unsigned timeout_ms, int* cancel, NetPrinterDiscoveredCallback callback, void* user)>;

class NetPrinterDiscoverThread : public QThread {
    Q_OBJECT
public:
    explicit NetPrinterDiscoverThread(QObject* parent = nullptr);
    ~NetPrinterDiscoverThread() override;

    // Polled by the search while it runs; written only through setCancelFlag.
    int cancelFlag = 0;
    void setCancelFlag(int value);
    int cancelFlagValue() const;

    // Searches started later by any new thread object use this function; an
    // empty function restores the library's search. Tests use it so nothing is broadcast.
    static void setDefaultSearchForTest(NetPrinterSearch search);

signals:
    void netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                              QString discovered_name);

protected:
    void run() override;

private:
    NetPrinterSearch search;
};

void netPrinterDiscoveredCallback(const char* local_ip, const char* discovered_mac, const char* discovered_ip,
                                  const char* discovered_name, void* user);
