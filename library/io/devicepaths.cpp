/*
 * Holds the sysfs and /dev roots under one mutex, so tests can swap them while other threads build
 * paths. Each path is joined from a copy of the root taken under the lock.
 */
#include "devicepaths.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::string g_sysfs = "/sys";
std::string g_dev = "/dev";

// Puts exactly one slash between the parts: "/sys/" with "/class" and "/sys" with "class" both
// give "/sys/class", and an empty relative path gives the root itself.
std::string Join(const std::string& root, const std::string& relative)
{
    if (relative.empty())
        return root;
    if (!root.empty() && root.back() == '/')
        return root + (relative.front() == '/' ? relative.substr(1) : relative);
    return root + (relative.front() == '/' ? "" : "/") + relative;
}
} // namespace

std::string SysfsRoot()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_sysfs;
}

std::string DevRoot()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_dev;
}

std::string SysfsPath(const std::string& relative) { return Join(SysfsRoot(), relative); }
std::string DevPath(const std::string& relative) { return Join(DevRoot(), relative); }

void SetSysfsRootForTest(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sysfs = root.empty() ? "/sys" : root;
}

void SetDevRootForTest(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dev = root.empty() ? "/dev" : root;
}
