#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int descriptor(const new_file* file)
{
    return static_cast<int>(file->handle);
}

// The directory part of `name`, "." when it has none.
bool directory_of(const char* name, char* directory, size_t size)
{
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr) {
        std::snprintf(directory, size, ".");
        return true;
    }
    const size_t length = slash == name ? 1 : static_cast<size_t>(slash - name);
    if (length >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(directory, name, length);
    directory[length] = '\0';
    return true;
}

// A name beside `name` that no other run takes: the process id and an
// attempt number.
bool temporary_name(const char* name, unsigned attempt, char* temporary, size_t size)
{
    const int length = std::snprintf(temporary, size, "%s.%ld-%u.tmp", name, static_cast<long>(getpid()), attempt);
    if (length < 0 || static_cast<size_t>(length) >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// Reads a decimal number as temporary_name writes one (digits, no sign, no
// leading zero) up to `limit`; gives the character after it, or nullptr.
const char* read_decimal(const char* text, unsigned long limit, unsigned long* value)
{
    if (*text < '0' || *text > '9' || (text[0] == '0' && text[1] >= '0' && text[1] <= '9'))
        return nullptr;
    unsigned long number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        number = number * 10 + static_cast<unsigned long>(*text - '0');
        if (number > limit)
            return nullptr;
    }
    *value = number;
    return text;
}

// The process that made `entry`, when `entry` is exactly a name that
// temporary_name gives for the file `base`; else 0.
pid_t temporary_owner(const char* entry, const char* base)
{
    const size_t base_length = std::strlen(base);
    if (std::strncmp(entry, base, base_length) != 0 || entry[base_length] != '.')
        return 0;
    unsigned long pid = 0;
    unsigned long attempt = 0;
    const char* rest = read_decimal(entry + base_length + 1, INT_MAX, &pid);
    if (rest == nullptr || *rest != '-')
        return 0;
    rest = read_decimal(rest + 1, UINT_MAX, &attempt);
    if (rest == nullptr || std::strcmp(rest, ".tmp") != 0)
        return 0;
    return static_cast<pid_t>(pid);
}

// Only a process that does not exist at all has gone: one that lives under
// another user (EPERM), or under a pid that has been reused since, keeps its
// temporaries.
bool process_gone(pid_t pid)
{
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// O_EXCL refuses any existing entry, a symbolic link included, so nothing is
// ever written through a link.
int create_named_temporary(const char* name, char* temporary, size_t size)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        if (!temporary_name(name, attempt, temporary, size))
            return -1;
        const int file = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST)
            return file;
    }
    return -1;
}

// Gives an unnamed file a name. Through /proc any user may; where /proc is
// missing, AT_EMPTY_PATH does it for a process allowed to.
bool link_unnamed(int file, const char* name)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
    if (linkat(AT_FDCWD, path, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0)
        return true;
    return errno == ENOENT && linkat(file, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0;
}

// Gives an unnamed file a temporary name beside `name`.
bool link_temporary(int file, const char* name, char* temporary, size_t size)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        if (!temporary_name(name, attempt, temporary, size))
            return false;
        if (link_unnamed(file, temporary))
            return true;
        if (errno != EEXIST)
            break;
    }
    temporary[0] = '\0';
    return false;
}

}  // namespace

bool may_write_over(const char* name)
{
    // What open for writing would decide, by the effective ids (root may);
    // a link is judged as itself, since it is replaced, not written through.
    if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    return errno != EACCES && errno != EPERM;
}

void remove_stale_temporaries(const char* name)
{
    // A kill can leave a named temporary on a file system without unnamed
    // files (a FUSE mount, for one), or between naming a new file and
    // renaming it over an earlier one. A writer never reuses a name that
    // exists, so a temporary whose process is gone is no one's.
    const int error = errno;
    char directory[4096];
    const char* slash = std::strrchr(name, '/');
    const char* base = slash == nullptr ? name : slash + 1;
    const int handle =
        directory_of(name, directory, sizeof directory) ? open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* entries = handle < 0 ? nullptr : fdopendir(handle);
    if (entries == nullptr) {
        if (handle >= 0)
            close(handle);
        errno = error;
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        struct stat status;
        if (process_gone(temporary_owner(entry->d_name, base)) &&
            fstatat(handle, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            unlinkat(handle, entry->d_name, 0);
    }
    closedir(entries);
    errno = error;
}

bool create_new_file(const char* name, new_file* file)
{
    // Past a file-size limit the write must fail and be reported, not end
    // the process with the temporary left behind.
    static const bool sigxfsz_ignored = (std::signal(SIGXFSZ, SIG_IGN), true);
    (void)sigxfsz_ignored;

    file->temporary[0] = '\0';
    char directory[sizeof file->temporary];
    if (!directory_of(name, directory, sizeof directory))
        return false;
    // An unnamed file: a process killed before it is linked leaves nothing.
    int handle = open(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // A file system without unnamed files, or a kernel older than them (it
    // reads O_TMPFILE as O_DIRECTORY), gets a named temporary.
    if (handle < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        handle = create_named_temporary(name, file->temporary, sizeof file->temporary);
    if (handle < 0)
        return false;
    file->handle = static_cast<uintptr_t>(handle);
    return true;
}

bool write_new_file(new_file* file, const uint8_t* data, uint32_t count)
{
    // A write to a file may take fewer bytes than asked, so go on until all are in.
    while (count > 0) {
        const ssize_t written = write(descriptor(file), data, count);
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

bool flush_new_file(new_file* file)
{
    return fsync(descriptor(file)) == 0;
}

bool put_new_file_in_place(new_file* file, const char* name)
{
    if (file->temporary[0] == '\0') {
        // Where nothing stands under the name, the link alone puts the file in place.
        if (link_unnamed(descriptor(file), name))
            return true;
        if (errno != EEXIST)
            return false;
        if (!link_temporary(descriptor(file), name, file->temporary, sizeof file->temporary))
            return false;
    }
    if (rename(file->temporary, name) != 0) {
        const int error = errno;
        unlink(file->temporary);
        file->temporary[0] = '\0';
        errno = error;
        return false;
    }
    file->temporary[0] = '\0';
    return true;
}

bool close_new_file(new_file* file)
{
    return close(descriptor(file)) == 0;
}

void discard_new_file(new_file* file)
{
    close(descriptor(file));
    if (file->temporary[0] != '\0')
        unlink(file->temporary);
}

bool sync_directory_of(const char* name)
{
    // The rename is durable only once the directory that holds the entry
    // is. A directory this process may not read cannot be opened to be
    // synced; the file is in place all the same.
    char directory[4096];
    if (!directory_of(name, directory, sizeof directory))
        return true;
    const int handle = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return true;
    const bool synced = fsync(handle) == 0;
    const int error = errno;
    close(handle);
    errno = error;
    return synced;
}

uint32_t last_file_error()
{
    return static_cast<uint32_t>(errno);
}

void describe_file_error(uint32_t error, char* text, uint32_t size)
{
    std::snprintf(text, size, "%s", std::strerror(static_cast<int>(error)));
}
