/*
 * Starts a program with posix_spawnp, with its standard output on a pipe and its standard error on
 * /dev/null. It then reads the pipe to end of file and waits for the child.
 */
#include "programoutput.h"

#include <cerrno>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    if (argv.empty())
        return -1;
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the child still gets the stdout copy made
    // by dup2.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    int rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end at once; otherwise the read loop would never see end of
    // file.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return -1;
    }
    std::string collected;
    char buffer[4096];
    for (;;) {
        // Reads until end of file and retries on EINTR; any other error stops with what came so
        // far.
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            collected.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    // Waiting after the pipe closes reaps the child, and EINTR retries the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (output)
        *output = collected;
    // A child killed by a signal also gives -1, as a failed start does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
