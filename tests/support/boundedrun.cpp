/*
 * Forks. The child runs the work under an alarm and the parent waits for it; only a normal exit of
 * the child gives a result.
 */
#include "boundedrun.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

int RunBounded(unsigned seconds, const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // SIGALRM ends the child when the time is up.
        alarm(seconds);
        // _exit leaves without running the inherited exit handlers or flushing streams, and the
        // mask keeps the result within the 0-255 exit-code range.
        _exit(work() & 0xFF);
    }
    int status = 0;
    pid_t done;
    do {
        done = waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
