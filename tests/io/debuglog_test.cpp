// Debug log lines and files: format, cap, directory chain, concurrent appenders.
#include "debugcapture.h"
#include "debuglog.h"
#include "debugoutput.h"
#include "quillomat.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Checks the debug log writer. WriteLogLine appends one line made of a 24-byte local-time stamp,
// the prefix, the formatted text and the suffix to a file in a directory it creates; it caps the
// line at 1 023 bytes and refuses paths that are too long. WriteLogLine and AppendToLogFile refuse
// links, files and directories owned by another user, and directories others may write to; a
// refused directory is reported once through the debug output. Further tests hammer one file from
// threads and from two processes, switch the shared log directory while writers run, and check the
// library setters for it.
const std::regex kStamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \d{3} )");

std::vector<std::string> Lines(const std::string& text)
{
    // Splits on CRLF only; text after the last CRLF becomes a final line, and a trailing CRLF adds
    // no empty line.
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

TEST(DebugLog, LineIsStampPrefixTextSuffix)
{
    TempDir dir;
    ASSERT_TRUE(WriteLogLine(dir.Path().c_str(), "a.txt", "<", ">\r\n", "Write failed on error %d", 5));
    ASSERT_TRUE(WriteLogLine(dir.Path().c_str(), "a.txt", "", "", "%s", "Closed\r\n"));
    std::string text = ReadFileText(dir / "a.txt");
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u) << text;
    std::smatch m;
    // match_continuous anchors the stamp at the start of the line, so the suffix is exactly what
    // follows it.
    ASSERT_TRUE(std::regex_search(lines[0], m, kStamp, std::regex_constants::match_continuous)) << lines[0];
    EXPECT_EQ(m.suffix().str(), "<Write failed on error 5>");
    ASSERT_TRUE(std::regex_search(lines[1], m, kStamp, std::regex_constants::match_continuous)) << lines[1];
    // The second line carried its own CRLF in the text and had an empty suffix, so it still ends
    // cleanly.
    EXPECT_EQ(m.suffix().str(), "Closed");

    // The stamp is local time: its date is today's (or, at midnight, yesterday's).
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char today[16];
    strftime(today, sizeof today, "%Y-%m-%d", &local);
    EXPECT_EQ(lines[1].substr(0, 10), today);
}

TEST(DebugLog, LineIsCutAt1023Bytes)
{
    TempDir dir;
    const size_t stamp = 24;  // "YYYY-MM-DD hh:mm:ss mmm "
    struct Row {
        size_t textLength;
        size_t expected;
    };
    // The line length is stamp plus text, capped at 1 023: 998 text bytes give 1 022, 999 give
    // exactly 1 023, and 1 000 or 5 000 are cut to 1 023, still all 'x' after the stamp.
    const Row rows[] = {{1022 - stamp, 1022}, {1023 - stamp, 1023}, {1024 - stamp, 1023}, {5000, 1023}};
    int i = 0;
    for (const Row& row : rows) {
        std::string name = "cap" + std::to_string(i++) + ".txt";
        std::string text(row.textLength, 'x');
        WriteLogLine(dir.Path().c_str(), name.c_str(), "", "", "%s", text.c_str());
        std::string written = ReadFileText(dir / name);
        EXPECT_EQ(written.size(), row.expected) << row.textLength;
        EXPECT_EQ(written.substr(stamp), std::string(row.expected - stamp, 'x'));
    }
}

TEST(DebugLog, DirectoryChainIsCreatedAsGiven)
{
    TempDir dir;
    // Dotted names and a trailing slash must not confuse the chain: each directory is made as
    // written and the file lands inside.
    for (const char* relative : {"logs.old", ".qlogs", "a/b.c/d", "x/y/"}) {
        std::string target = dir / relative;
        ASSERT_TRUE(WriteLogLine(target.c_str(), "log.txt", "", "", "%s", "Opening... x\r\n")) << relative;
        // A trailing slash on the target is not doubled when forming the file's path.
        std::string file = target + (target.back() == '/' ? "" : "/") + "log.txt";
        EXPECT_NE(ReadFileText(file).find("Opening... x\r\n"), std::string::npos) << relative;
    }
}

TEST(DebugLog, TooLongDirectoryOrPathIsIgnoredNotCut)
{
    TempDir dir;
    // Directory over the limit: nothing is created, not even its prefix.
    std::string longDir = dir / std::string(300 - dir.Path().size() - 1, 'd');
    // The name is padded so the whole path is 300 characters; a cut to 259 characters would still
    // be a usable path, so its absence shows the writer did not shorten the path.
    EXPECT_FALSE(WriteLogLine(longDir.c_str(), "log.txt", "", "", "%s", "x"));
    std::string cut = longDir.substr(0, 259);
    EXPECT_FALSE(Exists(cut));
    EXPECT_FALSE(Exists(longDir));

    // Directory fits, directory + file name does not.
    std::string dirOk = dir / std::string(250 - dir.Path().size() - 1, 'e');
    // A 250-character directory plus the 27-character file name is over the limit, and the
    // directory is not made either, so the length is checked before any directory is created.
    EXPECT_FALSE(WriteLogLine(dirOk.c_str(), "log-20240101-000000000.txt", "", "", "%s", "x"));
    EXPECT_FALSE(Exists(dirOk));

    // CreateDirectoryChain on its own also creates nothing for an overlong path.
    CreateDirectoryChain(longDir.c_str());
    EXPECT_FALSE(Exists(cut));
}

TEST(DebugLog, AppendRefusesWhatItCannotWrite)
{
    TempDir dir;
    EXPECT_FALSE(AppendToLogFile((dir / "f.txt").c_str(), ""));
    EXPECT_FALSE(AppendToLogFile("", "x"));
    // AppendToLogFile does not create missing directories.
    EXPECT_FALSE(AppendToLogFile((dir / "missing/f.txt").c_str(), "x"));
    // A FIFO nobody reads must not hang the writer.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(AppendToLogFile((dir / "fifo").c_str(), "x"));
    // Each call appends with no separator, so two calls give "abcd".
    EXPECT_TRUE(AppendToLogFile((dir / "f.txt").c_str(), "ab"));
    EXPECT_TRUE(AppendToLogFile((dir / "f.txt").c_str(), "cd"));
    EXPECT_EQ(ReadFileText(dir / "f.txt"), "abcd");
}

// A file only its owner reads, where a followed link would lead.
std::string PlantSecret(const TempDir& dir)
{
    const std::string secret = dir / "secret";
    FILE* f = std::fopen(secret.c_str(), "w");
    std::fputs("owner only\n", f);
    std::fclose(f);
    // 0600 leaves the file readable only by its owner; the later checks that its text is unchanged
    // would fail had a link been followed for writing.
    chmod(secret.c_str(), 0600);
    return secret;
}

// A directory that is not ours alone gets no log file; the refusal names it once.
void ExpectDirectoryRefused(const std::string& d)
{
    SCOPED_TRACE(d);
    DebugCapture debug;
    EXPECT_FALSE(WriteLogLine(d.c_str(), "fresh.txt", "", "", "%s", "one\r\n"));
    EXPECT_FALSE(WriteLogLine(d.c_str(), "fresh.txt", "", "", "%s", "two\r\n"));
    EXPECT_FALSE(Exists(d + "/fresh.txt"));
    const std::string text = debug.Text();
    EXPECT_NE(text.find(d), std::string::npos) << text;
    // The first and last positions of the directory name in the captured text match only when the
    // name appears once.
    EXPECT_EQ(text.find(d), text.rfind(d)) << "reported once: " << text;
}

// A shared log directory: links planted by whoever owns it are never followed, and
// a directory that others may write to, or a link to one, gets nothing.
TEST(DebugLog, LinksAndSharedDirectoriesAreRefused)
{
    TempDir dir;
    const std::string secret = PlantSecret(dir);

    // Our own directory with a planted link in place of the log file.
    const std::string own = dir / "own";
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    // The link named log.txt points at the secret, so a writer that followed links would append to
    // it.
    ASSERT_EQ(symlink(secret.c_str(), (own + "/log.txt").c_str()), 0);
    {
        DebugCapture debug;
        EXPECT_FALSE(WriteLogLine(own.c_str(), "log.txt", "", "", "%s", "line\r\n"));
        EXPECT_FALSE(AppendToLogFile((own + "/log.txt").c_str(), "x"));
        // A link inside our own directory is refused with no report; only refused directories
        // appear in the debug output.
        EXPECT_EQ(debug.Text(), "") << "our own directory is not refused";
    }
    EXPECT_EQ(ReadFileText(secret), "owner only\n");

    const std::string shared = dir / "shared", linked = dir / "linked";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    // 0770 lets the group write; the chmod after mkdir is needed because mkdir's mode is masked by
    // the umask and could lose the group bits.
    ASSERT_EQ(chmod(shared.c_str(), 0770), 0);
    // linked is a symlink to own, which is accepted on its own, so this refusal comes from the
    // link.
    ASSERT_EQ(symlink(own.c_str(), linked.c_str()), 0);
    for (const std::string& d : {shared, linked})
        ExpectDirectoryRefused(d);
    EXPECT_EQ(ReadFileText(secret), "owner only\n");

    // Our own directory still logs, to a file made by us.
    EXPECT_TRUE(WriteLogLine(own.c_str(), "new.txt", "", "", "%s", "ok\r\n"));
    struct stat st {};
    ASSERT_EQ(lstat((own + "/new.txt").c_str(), &st), 0);
    // S_ISREG on lstat shows that a plain file, not a link, was made.
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// A file planted under a new name by another user, and a directory of another user.
TEST(DebugLog, FilesAndDirectoriesOfAnotherUserAreRefused)
{
    // chown to another user needs root, so the test skips for anyone else.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file and a directory to another user";
    const uid_t other = 65534;
    TempDir dir;
    const std::string own = dir / "own";
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    const std::string planted = own + "/planted.txt";
    // The file is made by us and then given away, so only its owner sets it apart; its text must
    // stay empty.
    close(open(planted.c_str(), O_WRONLY | O_CREAT, 0666));
    ASSERT_EQ(chown(planted.c_str(), other, other), 0);
    {
        DebugCapture debug;
        EXPECT_FALSE(AppendToLogFile(planted.c_str(), "x"));
        EXPECT_EQ(debug.Text(), "") << "our own directory is not refused";
    }
    EXPECT_EQ(ReadFileText(planted), "");

    const std::string foreign = dir / "foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0755), 0);
    ASSERT_EQ(chown(foreign.c_str(), other, other), 0);
    // Others cannot write to this directory, yet it belongs to another user and must be refused
    // and reported all the same.
    ExpectDirectoryRefused(foreign);
}

// "YYYYMMDDhhmmssmmm" of the local time now: ordered as the time is, within a day's
// clock that does not go back.
std::string LocalTimeDigits()
{
    // The milliseconds come from the same clock reading as the seconds, so all 17 digits describe
    // one instant.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t seconds = ts.tv_sec;
    tm t{};
    localtime_r(&seconds, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, int(ts.tv_nsec / 1000000));
    return text;
}

TEST(DebugLog, FileNameFollowsLocalTime)
{
    // Not UTC: a zone far from it makes the two differ by hours.
    const char* saved = getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    setenv("TZ", "CST-8", 1);  // eight hours east; needs no zone files
    tzset();
    // The name is taken between two readings; digit strings of equal length compare in the same
    // order as the times they encode.
    const std::string before = LocalTimeDigits();
    const std::string name = MakeLogFileName();
    const std::string after = LocalTimeDigits();
    // TZ is restored, or removed if it was unset, and tzset runs again so later tests see the
    // original zone.
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(log-(\d{8})-(\d{9})\.txt)"))) << name;
    // The date and time groups joined give the same 17-digit form as LocalTimeDigits.
    const std::string digits = m[1].str() + m[2].str();
    EXPECT_LE(before, digits) << name;
    EXPECT_LE(digits, after) << name;
}

// Writers tag each line "w<writer> <n>"; every line must come back whole, once.
void CheckTaggedLines(const std::string& text, int writers, int perWriter)
{
    std::set<std::string> seen;
    // The whole line must match, so a line split, or merged with another writer's text, fails
    // here.
    const std::regex line(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \d{3} (w\d+ \d+) -{40})");
    for (const std::string& l : Lines(text)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        // insert returns false for a tag already seen, which catches a line written twice.
        EXPECT_TRUE(seen.insert(m[1].str()).second) << l;
    }
    // The count catches lost lines: for the thread test, 8 × 150 = 1 200.
    EXPECT_EQ(seen.size(), size_t(writers * perWriter));
}

TEST(DebugLog, ManyThreadsAppendWholeLines)
{
    TempDir dir;
    // 8 threads write 150 lines each into one file, with no lock taken in the test.
    const int threads = 8, each = 150;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (int i = 0; i < each; ++i)
                WriteLogLine(dir.Path().c_str(), "shared.txt", "", "\r\n", "w%d %d %s", t, i,
                             "----------------------------------------");
        });
    for (std::thread& th : pool)
        th.join();
    CheckTaggedLines(ReadFileText(dir / "shared.txt"), threads, each);
}

TEST(DebugLog, DirectoryChangedWhileOthersWriteIsNeverHalfChanged)
{
    TempDir dir;
    // Lengths apart, so that a directory read half-way through a change would be
    // neither of them.
    const std::string first = dir / "first-directory-of-the-library-log";
    const std::string second = dir / "second";
    SetDebugLogDirectory(first.c_str());
    std::atomic<bool> stop{false};
    std::vector<std::thread> setters;
    // Two setters flip the directory in opposite phase until the writers finish, so changes keep
    // arriving throughout the writes.
    for (int t = 0; t < 2; ++t)
        setters.emplace_back([&, t] {
            for (int i = 0; !stop; ++i)
                SetDebugLogDirectory(((i + t) % 2 ? first : second).c_str());
        });
    const int writers = 4, each = 200;
    std::vector<std::thread> pool;
    for (int w = 0; w < writers; ++w)
        pool.emplace_back([&, w] {
            for (int i = 0; i < each; ++i) {
                std::string directory;
                // Each writer reads the directory once per line and writes to what it got, so a
                // torn read would name a third directory.
                EXPECT_TRUE(GetDebugLogDirectory(&directory));
                WriteLogLine(directory.c_str(), "library.txt", "", "\r\n", "w%d %d %s", w, i,
                             "----------------------------------------");
            }
        });
    for (std::thread& th : pool)
        th.join();
    stop = true;
    for (std::thread& th : setters)
        th.join();
    // Clearing the setting keeps this test's directory from carrying over into later tests.
    SetDebugLogDirectory(nullptr);

    std::set<std::string> made;
    if (DIR* d = opendir(dir.Path().c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                made.insert(e->d_name);
        closedir(d);
    }
    // Only the two real directories may exist; any other name would be a half-changed path.
    EXPECT_EQ(made, (std::set<std::string>{"first-directory-of-the-library-log", "second"}));
    // The two files together must hold all 800 lines, each once.
    CheckTaggedLines(ReadFileText(first + "/library.txt") + ReadFileText(second + "/library.txt"), writers, each);
}

TEST(DebugLog, TwoProcessesAppendWholeLines)
{
    TempDir dir;
    const int each = 300;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // alarm(20) kills a child that hangs, so waitpid still returns and the status check
            // fails instead of the test stalling.
            alarm(20);
            for (int i = 0; i < each; ++i)
                WriteLogLine(dir.Path().c_str(), "shared.txt", "", "\r\n", "w%d %d %s", c, i,
                             "----------------------------------------");
            // _exit leaves without running the gtest and atexit teardown copied from the parent.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 600 lines from two processes, each whole and present once, show that appends do not
    // interleave across processes.
    CheckTaggedLines(ReadFileText(dir / "shared.txt"), 2, each);
}

TEST(DebugLog, LibraryDirectorySetting)
{
    std::string dir;
    // Null clears the directory, after which GetDebugLogDirectory reports none.
    ZK_Logger_SetDebugLogToDir(nullptr);
    EXPECT_FALSE(GetDebugLogDirectory(&dir));
    ZK_Logger_SetDebugLogToDir("/tmp/some logs");
    ASSERT_TRUE(GetDebugLogDirectory(&dir));
    EXPECT_EQ(dir, "/tmp/some logs");
    // The two other switches change nothing.
    ZK_Logger_SetDebugEnabled(0);
    ZK_Logger_SetLogToFile(0);
    EXPECT_TRUE(GetDebugLogDirectory(&dir));
    // A 4 096-character directory is ignored and the previous one kept.
    std::string tooLong(4096, 'd');
    ZK_Logger_SetDebugLogToDir(tooLong.c_str());
    ASSERT_TRUE(GetDebugLogDirectory(&dir));
    EXPECT_EQ(dir, "/tmp/some logs");
    ZK_Logger_SetDebugLogToDir(nullptr);
    EXPECT_FALSE(GetDebugLogDirectory(&dir));
    // Enabling debug does not bring back a cleared directory.
    ZK_Logger_SetDebugEnabled(1);
    EXPECT_FALSE(GetDebugLogDirectory(&dir));
}

} // namespace
