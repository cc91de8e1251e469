/*
 * Finds programs and the project's docs by path. One search walks PATH; the others start from the
 * link /proc/self/exe, cut to its directory, and two of them look for a "/build/" part in it to
 * tell a run from the build tree from any other. Nothing is cached: each call reads the
 * environment or the file system again.
 */
#include "prngreport/process/find_program.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string percent_byte(unsigned char c)
{
    const char digits[] = "0123456789ABCDEF";
    return {'%', digits[c >> 4], digits[c & 15]};
}

}  // namespace

std::string find_program(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // A name with a slash is already a path, which a shell would not look up on PATH either.
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos)
        return "";
    const std::string directories = path;
    size_t start = 0;
    // The <= lets a trailing colon count as a last empty entry: "/bin:" gives "/bin", then ".".
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos)
            end = directories.size();
        // An empty entry means the working directory, as for the shell.
        const std::string directory = end == start ? "." : directories.substr(start, end - start);
        const std::string candidate = directory + "/" + name;
        struct stat status;
        // Directories usually have their execute bit set too, so access alone would accept a
        // folder of that name.
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

std::string own_directory()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    // readlink writes no terminating zero, so the length bounds the text.
    const std::string whole(path, static_cast<size_t>(length));
    return whole.substr(0, whole.rfind('/'));
}

std::string suite_program(const std::string& name)
{
    return own_directory() + "/" + name;
}

std::string suite_program_from_root(const std::string& name)
{
    const std::string directory = own_directory();
    const size_t build = directory.rfind("/build/");
    if (build != std::string::npos) {
        const size_t preset_end = directory.find('/', build + 7);
        // For /p/build/linux/bin, build is 2, preset_end is 14 and the preset is "linux"; 7 is the
        // length of "/build/".
        const std::string preset = directory.substr(build + 7, preset_end - build - 7);
        if (!preset.empty())
            return "build/" + preset + "/bin/" + name;
    }
    return suite_program(name);
}

std::string project_docs_url()
{
    const std::string directory = own_directory();
    const size_t build = directory.rfind("/build/");
    if (build == std::string::npos)
        return "";
    const std::string docs = directory.substr(0, build) + "/docs/";
    struct stat status;
    if (stat((docs + "findings.md").c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return "";
    // Every byte of the path but the unreserved ones and '/' escaped, so
    // that a blank or a '#' in it stays part of the path.
    std::string url = "file://";
    for (const unsigned char c : docs) {
        // The unsigned byte keeps isalnum's argument in range for bytes above 127. A blank becomes
        // %20.
        if (std::isalnum(c) || std::string_view("-._~/").find(static_cast<char>(c)) != std::string_view::npos)
            url += static_cast<char>(c);
        else
            url += percent_byte(c);
    }
    return url;
}
