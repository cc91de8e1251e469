// Starts cyclebench at below-normal priority with its standard input and
// output on pipes, and reads its priority class at the begin prompt and
// after each of the first two rows: the inherited class, then normal.
//
//   priority_probe CYCLEBENCH.EXE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE to_child = nullptr;
HANDLE from_child = nullptr;
std::string seen;

// Reads the child's output until it holds `count` copies of `text`.
bool read_until(const char* text, int count)
{
    for (;;) {
        int found = 0;
        for (size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + 1))
            ++found;
        if (found >= count)
            return true;
        char chunk[512];
        DWORD got = 0;
        if (!ReadFile(from_child, chunk, sizeof chunk, &got, nullptr) || got == 0)
            return false;
        seen.append(chunk, got);
    }
}

const char* class_name(DWORD priority_class)
{
    switch (priority_class) {
    case IDLE_PRIORITY_CLASS: return "idle";
    case BELOW_NORMAL_PRIORITY_CLASS: return "below normal";
    case NORMAL_PRIORITY_CLASS: return "normal";
    case ABOVE_NORMAL_PRIORITY_CLASS: return "above normal";
    case HIGH_PRIORITY_CLASS: return "high";
    case REALTIME_PRIORITY_CLASS: return "real time";
    default: return "unknown";
    }
}

bool expect_class(HANDLE child, DWORD want, const char* when)
{
    const DWORD got = GetPriorityClass(child);
    std::printf("%s: %s\n", when, class_name(got));
    if (got == want)
        return true;
    std::printf("FAIL: expected %s\n", class_name(want));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: priority_probe CYCLEBENCH.EXE\n");
        return 2;
    }
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE child_in, child_out;
    if (!CreatePipe(&child_in, &to_child, &inherited, 0) || !CreatePipe(&from_child, &child_out, &inherited, 0))
        return 2;
    SetHandleInformation(to_child, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(from_child, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_in;
    startup.hStdOutput = child_out;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    std::string command = std::string("\"") + argv[1] + "\"";
    if (!CreateProcessA(argv[1], command.data(), nullptr, nullptr, TRUE, BELOW_NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &child)) {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 2;
    }
    CloseHandle(child_in);
    CloseHandle(child_out);
    // Wine does not apply a class given at creation; setting it from here
    // starts the child at another class all the same.
    if (GetPriorityClass(child.hProcess) != BELOW_NORMAL_PRIORITY_CLASS)
        SetPriorityClass(child.hProcess, BELOW_NORMAL_PRIORITY_CLASS);

    bool passed = read_until("Press enter to begin...\r\n", 1) &&
                  expect_class(child.hProcess, BELOW_NORMAL_PRIORITY_CLASS, "at the begin prompt");
    for (int row = 1; passed && row <= 2; ++row) {
        DWORD written;
        WriteFile(to_child, "\r\n", 2, &written, nullptr);
        const std::string when = "after row " + std::to_string(row);
        passed = read_until("Press enter to continue...\r\n", row) &&
                 expect_class(child.hProcess, NORMAL_PRIORITY_CLASS, when.c_str());
    }
    CloseHandle(to_child);  // the rest runs through at the end of its input
    read_until("Press enter to exit...\r\n", 1);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    std::printf("exit code %lu\n", status);
    return passed && status == 0 ? 0 : 1;
}
