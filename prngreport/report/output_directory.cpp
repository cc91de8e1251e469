#include "prngreport/report/output_directory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const std::string probe = directory + "/.prngreport-probe-" + std::to_string(getpid());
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
