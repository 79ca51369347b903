/*
 * Runs a private cupsd for tests. Start writes cupsd.conf and cups-files.conf into a fresh
 * temporary directory, spawns the daemon in the foreground on a Unix socket there, and polls until
 * the socket accepts a connection. It then saves CUPS_SERVER and points it at the socket, so the
 * lpadmin and cupsreject runs and the cupsGetJobs2 call reach that daemon. Stop sends SIGTERM,
 * kills the daemon after ten seconds, restores the variable and deletes the directory; the
 * destructor calls Stop. CupsServerVariable does the same save and restore of CUPS_SERVER for its
 * own lifetime.
 */
#include "cupsserver.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Returns the first executable match in a fixed list of system directories, or an empty string
// when there is none; PATH is not searched.
std::string FindTool(const char* name)
{
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin", "/usr/local/bin"}) {
        std::string path = std::string(dir) + "/" + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::string();
}

// Success means the stream is still good after the write, so a file that cannot be opened or
// written gives false.
bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return bool(out);
}

// The argv pointers borrow from tool and args, which outlive the posix_spawn call. The child
// inherits this process's environment, CUPS_SERVER included, and the function gives -1 when the
// spawn fails.
pid_t Spawn(const std::string& tool, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's and tools' own chatter stays out of the test output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    int rc = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? child : -1;
}

// Waits at most timeoutMs for the child; its exit status, or -1 (then it is killed).
int WaitFor(pid_t child, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Polls every 10 ms without blocking; a child ended by a signal also gives -1.
        pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child is killed and reaped, so it leaves no zombie behind.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

// A successful connect shows that the daemon is listening; the probe socket is closed at once.
bool SocketAnswers(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

void SetServerVariable(bool set, const std::string& value)
{
    if (set)
        setenv("CUPS_SERVER", value.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr); // libcups caches the server per thread
}

} // namespace

// Records whether CUPS_SERVER was set and what it held, so the destructor can either unset it or
// put the old value back.
CupsServerVariable::CupsServerVariable(const std::string& server)
{
    const char* v = getenv("CUPS_SERVER");
    had = v != nullptr;
    old = v ? v : "";
    SetServerVariable(true, server);
}

CupsServerVariable::~CupsServerVariable() { SetServerVariable(had, old); }

bool CupsServer::Installed() { return !FindTool("cupsd").empty() && !FindTool("lpadmin").empty(); }

CupsServer::~CupsServer() { Stop(); }

bool CupsServer::Start(std::string* error)
{
    // Calling Start again first stops the earlier daemon and removes its directory.
    Stop();
    dir.reset(new TempDir);
    const std::string& d = dir->Path();
    // The daemon runs jobs as lp, which must reach the directory.
    chmod(d.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log", "tmp"})
        mkdir((*dir / sub).c_str(), 0755);
    socketPath = *dir / "cups.sock";
    std::ostringstream conf;
    // The only Listen line names the socket. PreserveJobFiles keeps spooled documents so that
    // Document can read them after a job ends.
    conf << "Listen " << socketPath << "\n"
         << "LogLevel warn\n"
         << "PreserveJobFiles Yes\n"
         << "Browsing Off\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
    // Adding queues needs a member of the system group: the user who runs the tests
    // (root as root; the daemon runs its jobs as lp only when started as root).
    const group* own = getgrgid(getegid());
    std::ostringstream files;
    files << "ServerRoot " << d << "\n"
          << "RequestRoot " << d << "/spool\n"
          << "CacheDir " << d << "/cache\n"
          << "StateDir " << d << "/state\n"
          << "TempDir " << d << "/tmp\n"
          << "ErrorLog " << d << "/log/error_log\n"
          << "AccessLog " << d << "/log/access_log\n"
          << "PageLog " << d << "/log/page_log\n"
          << "FileDevice Yes\n"
          << "User lp\nGroup lp\nSystemGroup " << (own ? own->gr_name : "root") << "\n";
    if (!WriteText(*dir / "cupsd.conf", conf.str()) || !WriteText(*dir / "cups-files.conf", files.str())) {
        *error = "cannot write the configuration";
        return false;
    }
    // -f keeps cupsd in the foreground, so pid is the daemon itself, which Stop signals and waits
    // for.
    pid = Spawn(FindTool("cupsd"), {"-f", "-c", *dir / "cupsd.conf", "-s", *dir / "cups-files.conf"});
    if (pid <= 0) {
        *error = "cannot start cupsd";
        pid = -1;
        return false;
    }
    // Polls every 20 ms for at most 15 seconds. A daemon that exits meanwhile is reaped, and its
    // error log goes into the message.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!SocketAnswers(socketPath)) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            *error = "cupsd exited at start: " + ReadFileText(*dir / "log/error_log");
            return false;
        }
        if (std::chrono::steady_clock::now() > end) {
            Stop();
            *error = "cupsd did not open its socket";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The previous value is saved here so that Stop can restore it.
    const char* v = getenv("CUPS_SERVER");
    hadServerVariable = v != nullptr;
    oldServerVariable = v ? v : "";
    SetServerVariable(true, socketPath);
    return true;
}

void CupsServer::Stop()
{
    // Only a running daemon is signalled and has the variable restored; the directory is removed
    // in either case.
    if (pid > 0) {
        kill(pid, SIGTERM);
        // The daemon gets SIGTERM and up to 10 seconds to exit.
        if (WaitFor(pid, 10000) < 0) {
            // WaitFor has killed it.
        }
        pid = -1;
        SetServerVariable(hadServerVariable, oldServerVariable);
    }
    dir.reset();
}

// Runs the tool that FindTool locates, with its output discarded. Success needs exit code 0 within
// 20 seconds; a timeout or a crash shows as -1 in the error.
bool CupsServer::RunTool(const std::string& tool, const std::vector<std::string>& args, std::string* error)
{
    std::string path = FindTool(tool.c_str());
    pid_t child = path.empty() ? -1 : Spawn(path, args);
    if (child <= 0) {
        *error = "cannot run " + tool;
        return false;
    }
    int rc = WaitFor(child, 20000);
    if (rc != 0) {
        *error = tool + " failed (" + std::to_string(rc) + ")";
        return false;
    }
    return true;
}

bool CupsServer::AddRawQueue(const std::string& name, std::string* error, bool accepting)
{
    // -E enables the queue and lets it accept jobs, and the device writes to /dev/null. When
    // accepting is false, cupsreject then turns acceptance off.
    if (!RunTool("lpadmin", {"-p", name, "-E", "-v", "file:///dev/null"}, error))
        return false;
    return accepting || RunTool("cupsreject", {name}, error);
}

std::vector<CupsServer::Job> CupsServer::Jobs(const std::string& queue)
{
    std::vector<Job> result;
    cups_job_t* jobs = nullptr;
    // CUPS_HTTP_DEFAULT connects through the server that CUPS_SERVER names, so this asks the
    // private daemon; a count of zero or less leaves the list empty.
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
        result.push_back({jobs[i].id, jobs[i].title ? jobs[i].title : ""});
    cupsFreeJobs(n, jobs);
    // Sorting by id gives the oldest job first, because the scheduler numbers jobs in increasing
    // order.
    std::sort(result.begin(), result.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return result;
}

std::string CupsServer::Document(int jobId)
{
    if (!dir)
        return std::string();
    char name[32];
    // Spool file names are d, then the job id in five digits, then the document number: job 7
    // gives spool/d00007-001. With no server directory the result is empty.
    std::snprintf(name, sizeof name, "spool/d%05d-001", jobId);
    return ReadFileText(*dir / name);
}
