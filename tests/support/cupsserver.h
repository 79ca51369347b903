#pragma once
// A private CUPS scheduler in a temporary directory, listening only on a socket
// there. While it runs, CUPS_SERVER points at it for this process, so libcups and
// the lp tools started from here talk to nothing else. Stop() (or the destructor)
// ends the daemon by its pid, restores CUPS_SERVER and removes the directory.
#include "tempdir.h"

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

class CupsServer {
public:
    // cupsd and lpadmin are installed.
    static bool Installed();

    CupsServer() = default;
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Starts the daemon and waits (bounded) until its socket answers.
    bool Start(std::string* error);
    void Stop();
    bool Running() const { return pid > 0; }
    const std::string& SocketPath() const { return socketPath; }

    // A raw queue without a driver that accepts jobs; accepting = false makes it
    // refuse them.
    bool AddRawQueue(const std::string& name, std::string* error, bool accepting = true);

    struct Job {
        int id;
        std::string title;
    };
    // Every job of the queue, oldest first.
    std::vector<Job> Jobs(const std::string& queue);
    // The bytes the scheduler keeps for the job's first document.
    std::string Document(int jobId);

private:
    bool RunTool(const std::string& tool, const std::vector<std::string>& args, std::string* error);

    std::unique_ptr<TempDir> dir;
    std::string socketPath;
    pid_t pid = -1;
    bool hadServerVariable = false;
    std::string oldServerVariable;
};

// Points CUPS_SERVER at a path for as long as it lives (libcups' per-thread cache
// included) and restores the old value.
class CupsServerVariable {
public:
    explicit CupsServerVariable(const std::string& server);
    ~CupsServerVariable();

private:
    bool had = false;
    std::string old;
};
