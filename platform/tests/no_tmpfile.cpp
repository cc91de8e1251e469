// Preloaded, this stands for a file system that has no unnamed files: an
// open with O_TMPFILE fails as it fails there, every other open goes
// through. A run in which no such open came ends with 1, since it would
// not have tested the fallback it was meant for.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int refused = 0;

int open_unless_unnamed(const char* symbol, const char* path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        ++refused;
        errno = EOPNOTSUPP;
        return -1;
    }
    using open_function = int (*)(const char*, int, ...);
    const auto next = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, symbol));
    return next(path, flags, mode);
}

mode_t mode_argument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

__attribute__((destructor)) void check_that_the_fallback_was_taken()
{
    if (refused == 0) {
        static const char text[] = "no_tmpfile: no open asked for an unnamed file\n";
        write(STDERR_FILENO, text, sizeof text - 1);
        _exit(1);
    }
}

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_unless_unnamed("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_unless_unnamed("open64", path, flags, mode);
}
