#include "prngreport/report/output_directory.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr const char* probe_prefix = ".prngreport-probe-";

// The pid that holds the kernel's flock on the file `status` is of, from
// /proc/locks ("1: FLOCK  ADVISORY  WRITE 8734 fe:00:10953106 0 EOF");
// 0 when none is listed (another machine's, over a network file system).
pid_t flock_holder(const struct stat& status)
{
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, advisory, mode, file;
        pid_t pid = 0;
        if (words >> number >> kind >> advisory >> mode >> pid >> file && kind == "FLOCK" && file == device)
            return pid;
    }
    return 0;
}

// "prngreport --out report crt_rand", as its command line stands.
std::string command_line_of(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string line, argument;
    while (std::getline(file, argument, '\0'))
        line += (line.empty() ? "" : " ") + argument;
    constexpr size_t most = 200;
    return line.size() > most ? line.substr(0, most) + "..." : line;
}

}  // namespace

bool prepare_output_directory(const std::string& directory, uint64_t bytes, std::string& reason)
{
    if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
        reason = std::string("cannot make it: ") + std::strerror(errno);
        return false;
    }
    struct stat status;
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        reason = "not a directory";
        return false;
    }
    // Permission bits say little to root: only a file actually made proves it.
    const std::string probe = directory + "/" + probe_prefix + std::to_string(getpid());
    const int file = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        reason = std::string("cannot make a file in it: ") + std::strerror(errno);
        return false;
    }
    // The room is taken for real and given back, so that a folder too small
    // for the files fails now rather than after hours of work.
    const int taken = bytes == 0 ? 0 : posix_fallocate(file, 0, static_cast<off_t>(bytes));
    close(file);
    unlink(probe.c_str());
    if (taken != 0) {
        reason = "no room for the report's " + std::to_string((bytes + 1023) / 1024) + " KiB: " + std::strerror(taken);
        return false;
    }
    return true;
}

bool directory_is_ours(const std::string& directory, std::string& reason)
{
    DIR* folder = opendir(directory.c_str());
    if (folder == nullptr)
        return true;  // missing, or no folder: said when it is made
    bool ours = true;
    std::string first;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "results" || name.rfind(probe_prefix, 0) == 0)
            continue;
        if (name == "plan.json") {
            ours = true;
            break;
        }
        if (ours)
            first = name;
        ours = false;
    }
    closedir(folder);
    if (!ours)
        reason = directory + " holds files and no plan of prngreport's (" + first +
                 ", no plan.json): give a new or an empty folder, or one that prngreport made";
    return ours;
}

bool hold_directory(const std::string& directory, std::string& reason)
{
    // Open while this process lives; never passed to a program it starts.
    // A folder that cannot be opened for reading, or a file system without
    // locks, goes unheld rather than unused.
    const int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || flock(folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        return true;
    struct stat status;
    const pid_t holder = fstat(folder, &status) == 0 ? flock_holder(status) : 0;
    close(folder);
    const std::string command = holder > 0 ? command_line_of(holder) : "";
    reason = directory + " is in use by another run" +
             (holder > 0 ? ", pid " + std::to_string(holder) + (command.empty() ? "" : " (" + command + ")") : "") +
             ": a folder holds one run at a time";
    return false;
}
