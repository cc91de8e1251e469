#include "platform/whole_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool fail(char* reason, uint32_t reason_size, const char* step, int error)
{
    std::snprintf(reason, reason_size, "%s: %s", step, std::strerror(error));
    return false;
}

// Opens a new file beside `name`. O_EXCL refuses any existing entry, a
// symbolic link included, so nothing is ever written through a link.
int create_temporary(const char* name, char* temporary, size_t size)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const int length = std::snprintf(temporary, size, "%s.%ld-%u.tmp", name,
                                         static_cast<long>(getpid()), attempt);
        if (length < 0 || static_cast<size_t>(length) >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int file = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST)
            return file;
    }
    return -1;
}

// A write to a file may take fewer bytes than asked, so go on until all are in.
bool write_all(int file, const uint8_t* data, uint32_t count)
{
    while (count > 0) {
        const ssize_t written = write(file, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        count -= static_cast<uint32_t>(written);
    }
    return true;
}

// The rename is durable only once the directory that holds the entry is.
bool sync_directory_of(const char* name)
{
    char directory[PATH_MAX] = ".";
    if (const char* slash = std::strrchr(name, '/')) {
        const size_t length = slash == name ? 1 : static_cast<size_t>(slash - name);
        if (length >= sizeof directory) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(directory, name, length);
        directory[length] = '\0';
    }
    const int handle = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = fsync(handle) == 0;
    const int error = errno;
    close(handle);
    errno = error;
    return synced;
}

}  // namespace

bool write_whole_file(const char* name, const uint8_t* data, uint32_t count,
                      char* reason, uint32_t reason_size)
{
    // Past a file-size limit the write must fail and be reported, not end
    // the process with the temporary left behind.
    static const bool sigxfsz_ignored = (std::signal(SIGXFSZ, SIG_IGN), true);
    (void)sigxfsz_ignored;

    char temporary[PATH_MAX];
    const int file = create_temporary(name, temporary, sizeof temporary);
    if (file < 0)
        return fail(reason, reason_size, "cannot create a temporary file", errno);

    const char* step = nullptr;
    int error = 0;
    if (!write_all(file, data, count))
        step = "cannot write";
    else if (fsync(file) != 0)
        step = "cannot flush to the device";
    if (step)
        error = errno;
    if (close(file) != 0 && !step) {
        step = "cannot close";
        error = errno;
    }
    if (!step && rename(temporary, name) != 0) {
        step = "cannot replace";
        error = errno;
    }
    if (step) {
        unlink(temporary);
        return fail(reason, reason_size, step, error);
    }
    if (!sync_directory_of(name))
        return fail(reason, reason_size, "replaced, but cannot sync its directory", errno);
    return true;
}
