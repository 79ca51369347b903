// The per-user temp folder, the ini file and its locked rewrite.
#include "inifile.h"
#include "tempdir.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Points the temp-folder lookup at dir for as long as the object lives, and calls the seam again
// with an empty string when it is destroyed, so a test's setting ends with its scope and does not
// reach the next test.
struct TempSeam {
    explicit TempSeam(const std::string& dir) { SetTempDirectoryForTest(dir); }
    ~TempSeam() { SetTempDirectoryForTest(""); }
};

// Uses lstat, so a symbolic link reports its own mode rather than its target's. The mask keeps
// only the permission, setuid, setgid and sticky bits. A path that does not exist leaves st zeroed
// and yields 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::string Read(const std::string& ini, const char* section, const char* key, size_t size = 300)
{
    std::vector<char> out(size);
    if (!IniReadString(ini.c_str(), section, key, "<none>", out.data(), out.size()))
        return "<none>";
    return out.data();
}

TEST(TempFolder, CreatedPrivateAndReturned)
{
    TempDir dir;
    // The seam is given with a trailing slash, and the result must still equal dir / "quillomat",
    // so the slash is not doubled in the returned path.
    TempSeam seam(dir.Path() + "/");
    char out[260];
    ASSERT_TRUE(GetTempFolderPath("quillomat", out, sizeof out));
    EXPECT_EQ(std::string(out), dir / "quillomat");
    EXPECT_EQ(ModeOf(out), 0700u);
    // Found again as it is.
    ASSERT_TRUE(GetTempFolderPath("quillomat", out, sizeof out));
    // A buffer that cannot hold the path gets nothing rather than a prefix.
    char small[8] = "keep";
    // The returned path is longer than 7 characters, so the 8-byte buffer cannot hold it with its
    // NUL.
    EXPECT_FALSE(GetTempFolderPath("quillomat", small, sizeof small));
}

// A folder that make leaves in place of ours is refused, and no ini file is made in it.
void ExpectTempFolderRefused(const char* name, void (*make)(const std::string& path))
{
    // SCOPED_TRACE tags each failure with the row's name, since every row runs through these same
    // expectations.
    SCOPED_TRACE(name);
    TempDir dir;
    TempSeam seam(dir.Path());
    make(dir / "quillomat");
    char out[260] = "";
    EXPECT_FALSE(GetTempFolderPath("quillomat", out, sizeof out));
    std::string ini;
    // GetLibraryIniPath builds on the same folder, so the refusal reaches it too and no ini path
    // comes back.
    EXPECT_FALSE(GetLibraryIniPath(&ini));
    EXPECT_NE(ModeOf(dir / "quillomat/quillomat.ini") & S_IFMT, S_IFREG);
}

TEST(TempFolder, UnsafeFolderIsRefused)
{
    struct Row {
        const char* name;
        void (*make)(const std::string& path);
    };
    // Each row turns the path into something the lookup must refuse. The writable rows chmod after
    // mkdir, so the process umask cannot strip the group and other write bits the row asks for.
    const Row rows[] = {
        {"world writable", [](const std::string& p) { mkdir(p.c_str(), 0700); chmod(p.c_str(), 0777); }},
        {"group writable", [](const std::string& p) { mkdir(p.c_str(), 0700); chmod(p.c_str(), 0770); }},
        {"a link", [](const std::string& p) { mkdir((p + "-real").c_str(), 0700); symlink((p + "-real").c_str(), p.c_str()); }},
        {"a file", [](const std::string& p) { close(open(p.c_str(), O_CREAT | O_WRONLY, 0600)); }},
    };
    for (const Row& row : rows)
        ExpectTempFolderRefused(row.name, row.make);
    // A private folder made beforehand with 0755 is ours and not writable by others.
    TempDir dir;
    TempSeam seam(dir.Path());
    mkdir((dir / "quillomat").c_str(), 0755);
    char out[260];
    EXPECT_TRUE(GetTempFolderPath("quillomat", out, sizeof out));
}

TEST(TempFolder, FolderOfAnotherUserIsRefused)
{
    // Handing a folder to another owner with chown needs root, so ordinary runs skip this test.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    ExpectTempFolderRefused("foreign owner", [](const std::string& p) {
        mkdir(p.c_str(), 0700);
        // Gives the folder uid and gid 65534, which differ from root's, so its owner is not the
        // effective user running the test.
        chown(p.c_str(), 65534, 65534);
    });
}

TEST(TempFolder, TempDirectoryComesFromTheEnvironmentInOrder)
{
    TempDir runtime, tmp;
    // The old values are copied into std::string, since a later setenv may replace the storage the
    // getenv pointers refer to; both are put back at the end.
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const char* oldTmp = std::getenv("TMPDIR");
    std::string savedRuntime = oldRuntime ? oldRuntime : "", savedTmp = oldTmp ? oldTmp : "";
    char out[260];
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    setenv("TMPDIR", tmp.Path().c_str(), 1);
    // With both variables set, XDG_RUNTIME_DIR wins over TMPDIR.
    ASSERT_TRUE(GetTempFolderPath("q", out, sizeof out));
    EXPECT_EQ(std::string(out), runtime / "q");
    unsetenv("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR unset, the lookup falls back to TMPDIR.
    ASSERT_TRUE(GetTempFolderPath("q", out, sizeof out));
    EXPECT_EQ(std::string(out), tmp / "q");
    oldRuntime ? setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    oldTmp ? setenv("TMPDIR", savedTmp.c_str(), 1) : unsetenv("TMPDIR");
}

TEST(TempFolder, EnsureFileExistsCreatesPrivateFileWithoutFollowingLinks)
{
    TempDir dir;
    // A new file is created with mode 0600, and calling again on the existing file also succeeds.
    ASSERT_TRUE(EnsureFileExists((dir / "a.ini").c_str()));
    EXPECT_EQ(ModeOf(dir / "a.ini"), 0600u);
    EXPECT_TRUE(EnsureFileExists((dir / "a.ini").c_str()));

    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link.ini").c_str()), 0);
    // A dangling link is refused rather than followed, so nothing is made at its target; ModeOf
    // returns 0 there because the path does not exist.
    EXPECT_FALSE(EnsureFileExists((dir / "link.ini").c_str()));
    EXPECT_EQ(ModeOf(dir / "target"), 0u);  // not created through the link
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    // A FIFO and a directory are refused as well; of the kinds tried, only a regular file passes.
    EXPECT_FALSE(EnsureFileExists((dir / "fifo.ini").c_str()));
    EXPECT_FALSE(EnsureFileExists(dir.Path().c_str()));
}

TEST(IniFile, RoundTripWithCaseInsensitiveNames)
{
    TempDir dir;
    TempSeam seam(dir.Path());
    std::string ini;
    ASSERT_TRUE(GetLibraryIniPath(&ini));
    // The library's ini file lives in the private quillomat folder under the seam directory and is
    // created with mode 0600.
    EXPECT_EQ(ini, dir / "quillomat/quillomat.ini");
    EXPECT_EQ(ModeOf(ini), 0600u);

    EXPECT_EQ(Read(ini, "Port", "USB001"), "<none>");
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "USB001", "/dev/usb/lp0"));
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Other", "usb001", "elsewhere"));
    // Section names match case-insensitively, so this write lands in the existing [Port] section.
    // Keys match the same way, so "usb001" in Other stays apart from Port's "USB001" only because
    // the sections differ.
    ASSERT_TRUE(IniWriteString(ini.c_str(), "PORT", "VID:0x1A2B,PID:0x3C4D", "/dev/usb/lp1"));
    EXPECT_EQ(Read(ini, "port", "usb001"), "/dev/usb/lp0");
    EXPECT_EQ(Read(ini, "Port", "vid:0x1a2b,pid:0x3c4d"), "/dev/usb/lp1");
    EXPECT_EQ(Read(ini, "Other", "USB001"), "elsewhere");

    // Replacing keeps one entry; removing takes it out; the rest stays.
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "usb001", "/dev/usb/lp3"));
    EXPECT_EQ(Read(ini, "Port", "USB001"), "/dev/usb/lp3");
    // The replaced line takes the caller's new spelling, usb001, and keeps its place at the top of
    // the section. The VID key keeps its first spelling, and the header stays [Port], since
    // neither was rewritten.
    EXPECT_EQ(ReadFileText(ini), "[Port]\nusb001=/dev/usb/lp3\nVID:0x1A2B,PID:0x3C4D=/dev/usb/lp1\n"
                                 "[Other]\nusb001=elsewhere\n");
    // A null value removes the key.
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "USB001", nullptr));
    EXPECT_EQ(Read(ini, "Port", "USB001"), "<none>");
    EXPECT_EQ(Read(ini, "Other", "USB001"), "elsewhere");
    // The rewrites leave the file's mode at 0600.
    EXPECT_EQ(ModeOf(ini), 0600u);
}

// A rewrite keeps every other line byte for byte, line endings included, so no other
// value reads differently afterwards.
TEST(IniFile, RewriteKeepsOtherLinesAsTheyWere)
{
    TempDir dir;
    const std::string ini = dir / "kept.ini";
    // The file mixes CRLF, a doubled CR, a comment line, a bare LF and an unterminated last line,
    // so the expected text below shows exactly which bytes a rewrite may touch.
    const std::string before = "[Port]\r\nusb0=/dev/usb/lp0\r\r\n; a note\r\n[Other]\nkey = spaced \r\r";
    {
        std::ofstream(ini, std::ios::binary) << before;
    }
    // One CR before the line break is dropped from a value and a second one stays. In "key =
    // spaced \r\r" the spaces around = are dropped, but the space before the kept CR stays because
    // it is no longer trailing.
    EXPECT_EQ(Read(ini, "Port", "usb0"), "/dev/usb/lp0\r");
    EXPECT_EQ(Read(ini, "Other", "key"), "spaced \r");
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "usb1", "/dev/usb/lp1"));
    // The new key goes after the section's last line, the comment included, and ends with a bare
    // LF. The unterminated last line of the file gains an LF, the only change to an existing line.
    EXPECT_EQ(ReadFileText(ini), "[Port]\r\nusb0=/dev/usb/lp0\r\r\n; a note\r\nusb1=/dev/usb/lp1\n"
                                 "[Other]\nkey = spaced \r\r\n");
    EXPECT_EQ(Read(ini, "Port", "usb0"), "/dev/usb/lp0\r");
    EXPECT_EQ(Read(ini, "Other", "key"), "spaced \r");
}

// A value holding a NUL reads as far as a C string goes, trimmed there, so that it
// reads the same once written back.
TEST(IniFile, ValueEndsAtANul)
{
    TempDir dir;
    const std::string ini = dir / "nul.ini";
    // The value holds "ab", a space, a tab, a NUL and "cd".
    const std::string content = std::string("[S]\nk=ab \t") + '\0' + "cd\n";
    {
        std::ofstream(ini, std::ios::binary) << content;
    }
    // Reading stops at the NUL and trims the trailing space and tab, giving "ab"; writing that
    // back reads the same.
    EXPECT_EQ(Read(ini, "S", "k"), "ab");
    ASSERT_TRUE(IniWriteString(ini.c_str(), "S", "k", Read(ini, "S", "k").c_str()));
    EXPECT_EQ(Read(ini, "S", "k"), "ab");
}

TEST(IniFile, ValueThatDoesNotFitGivesTheDefault)
{
    TempDir dir;
    std::string ini = dir / "q.ini";
    // 299 characters plus the NUL fill the helper's 300-byte buffer exactly; 300 characters do not
    // fit.
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "a", std::string(299, 'p').c_str()));
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "b", std::string(300, 'p').c_str()));
    EXPECT_EQ(Read(ini, "Port", "a"), std::string(299, 'p'));
    EXPECT_EQ(Read(ini, "Port", "b"), "<none>");
    char out[300];
    // A value too long for the buffer makes IniReadString return false and copy the default
    // instead of a truncated value. A missing file does the same.
    EXPECT_FALSE(IniReadString(ini.c_str(), "Port", "b", "fallback", out, sizeof out));
    EXPECT_STREQ(out, "fallback");
    EXPECT_FALSE(IniReadString((dir / "missing.ini").c_str(), "Port", "a", "name", out, sizeof out));
    EXPECT_STREQ(out, "name");
}

TEST(IniFile, NamesAndValuesThatWouldInjectAreRefused)
{
    TempDir dir;
    std::string ini = dir / "q.ini";
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "k", "v"));
    const std::string before = ReadFileText(ini);
    struct Row {
        const char* section;
        const char* key;
        const char* value;
    };
    // In keys, the rows cover CR, LF, '=', a leading '[' or ';', a leading space and an empty
    // string. In values they cover CR or LF, and in sections ']', LF or an empty string. Each
    // would change how the file parses.
    const Row rows[] = {
        {"Port", "a\rb", "v"}, {"Port", "a\nb", "v"},  {"Port", "a=b", "v"},      {"Port", "[Evil]", "v"},
        {"Port", ";c", "v"},   {"Port", "", "v"},      {"Port", "k", "x\n[Evil]"}, {"Port", "k", "x\ry"},
        {"Po]rt", "k", "v"},   {"Po\nrt", "k", "v"},   {"", "k", "v"},            {"Port", " k", "v"},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(IniWriteString(ini.c_str(), row.section, row.key, row.value)) << row.key;
        // A refused write leaves the file byte for byte as it was.
        EXPECT_EQ(ReadFileText(ini), before) << row.key;
    }
}

TEST(IniFile, ConcurrentWritersLoseNoUpdate)
{
    TempDir dir;
    std::string ini = dir / "q.ini";
    // Eight writers, six threads and two processes, each write 25 distinct keys, 200 in all, so a
    // lost update shows as a missing key.
    const int threads = 6, processes = 2, each = 25;
    pid_t children[processes];
    for (int c = 0; c < processes; ++c) {
        // Both children are forked before any thread starts, so each child is a copy of a process
        // with a single thread.
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // The alarm ends a child that hangs, so the waitpid below cannot wait forever.
            alarm(30);
            bool ok = true;
            for (int i = 0; i < each; ++i) {
                std::string key = "p" + std::to_string(c) + "-" + std::to_string(i);
                ok = IniWriteString(ini.c_str(), "Port", key.c_str(), key.c_str()) && ok;
            }
            // The child reports through its exit status, since an EXPECT in the forked copy would
            // not reach the parent's results. _exit skips the atexit handlers and stdio flushing
            // inherited from the parent.
            _exit(ok ? 0 : 1);
        }
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
                EXPECT_TRUE(IniWriteString(ini.c_str(), "Port", key.c_str(), key.c_str()));
            }
        });
    for (std::thread& th : pool)
        th.join();
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < each; ++i) {
            std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
            EXPECT_EQ(Read(ini, "Port", key.c_str()), key);
        }
    for (int c = 0; c < processes; ++c)
        for (int i = 0; i < each; ++i) {
            std::string key = "p" + std::to_string(c) + "-" + std::to_string(i);
            EXPECT_EQ(Read(ini, "Port", key.c_str()), key);
        }
    // No temporary file is left behind.
    std::vector<std::string> names;
    // Names starting with '.' are skipped, which drops "." and "..".
    if (DIR* d = opendir(dir.Path().c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    // The lock file stays after the writers finish; any other name would be a temporary file left
    // from a rewrite.
    EXPECT_EQ(names, (std::vector<std::string>{"q.ini", "q.ini.lock"}));
}

} // namespace
