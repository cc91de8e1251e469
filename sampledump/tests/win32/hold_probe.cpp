// Holds an earlier sample file open while sampledump runs beside it, as a
// reader does that shares it for reading and writing but not for deletion,
// and lets it go either a few hundred milliseconds after sampledump's new
// file for it has appeared (release) or only once sampledump has ended
// (keep). sampledump gets the probe's standard output and error, and
// standard input at its end; the probe ends with its exit code, or with 2
// when it cannot do its part.
//
//   hold_probe SAMPLEDUMP.EXE FILE release|keep
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool new_file_seen(const std::string& file)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((file + ".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[3], "release") != 0 && std::strcmp(argv[3], "keep") != 0)) {
        std::fprintf(stderr, "usage: hold_probe SAMPLEDUMP.EXE FILE release|keep\n");
        return 2;
    }
    const std::string file = argv[2];
    const bool release = std::strcmp(argv[3], "release") == 0;
    const HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_probe: cannot open %s (error %lu)\n", file.c_str(), GetLastError());
        return 2;
    }

    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const HANDLE nothing =
        CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    std::string command = std::string("\"") + argv[1] + "\"";
    if (!CreateProcessA(argv[1], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        std::fprintf(stderr, "hold_probe: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 2;
    }

    if (release) {
        // The new file appears just before sampledump tries to put it in
        // place; the pause makes sure that it meets the file still held.
        while (!new_file_seen(file) && WaitForSingleObject(child.hProcess, 1) == WAIT_TIMEOUT) {
        }
        Sleep(300);
        CloseHandle(held);
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    if (!release)
        CloseHandle(held);
    DWORD status = 2;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
