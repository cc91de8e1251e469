#include "platform/file_system.h"

#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <windows.h>

namespace {

HANDLE handle_of(const new_file* file)
{
    return reinterpret_cast<HANDLE>(file->handle);
}

// A file marked for deletion goes when its last handle is closed, which the
// system does for a process that is killed as well.
bool mark_for_deletion(HANDLE file, bool marked)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Renames the open file to `name`, over an earlier entry. The system takes
// the new name as a full path in its own form, \??\C:\...
bool rename_by_handle(HANDLE file, const char* name)
{
    wchar_t wide[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH) == 0)
        return false;
    union {
        FILE_RENAME_INFO info;
        char bytes[sizeof(FILE_RENAME_INFO) + 2 * MAX_PATH * sizeof(wchar_t)];
    } rename{};
    wchar_t* const path = rename.info.FileName;
    const DWORD room = (sizeof rename - offsetof(FILE_RENAME_INFO, FileName)) / sizeof(wchar_t) - 4;
    std::wcscpy(path, L"\\??\\");
    const DWORD length = GetFullPathNameW(wide, room, path + 4, nullptr);
    if (length == 0)
        return false;
    if (length >= room) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    rename.info.ReplaceIfExists = TRUE;
    rename.info.RootDirectory = nullptr;
    rename.info.FileNameLength = (4 + length) * sizeof(wchar_t);
    return SetFileInformationByHandle(file, FileRenameInfo, &rename, sizeof rename);
}

}  // namespace

bool may_write_over(const char* name)
{
    // Windows refuses to open a read-only file for writing. Wine run as root
    // opens it all the same, so the attribute is read here.
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !(attributes & FILE_ATTRIBUTE_READONLY))
        return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

bool create_new_file(const char* name, new_file* file)
{
    // CREATE_NEW refuses any existing entry, and with
    // FILE_FLAG_OPEN_REPARSE_POINT a link there is not followed either.
    // DELETE access lets the handle mark, rename and unmark the file.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const int length = std::snprintf(file->temporary, sizeof file->temporary, "%s.%lu-%u.tmp", name,
                                         static_cast<unsigned long>(GetCurrentProcessId()), attempt);
        if (length < 0 || static_cast<size_t>(length) >= sizeof file->temporary) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        const HANDLE handle = CreateFileA(file->temporary, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            if (!mark_for_deletion(handle, true)) {
                const DWORD error = GetLastError();
                CloseHandle(handle);
                DeleteFileA(file->temporary);
                SetLastError(error);
                return false;
            }
            file->handle = reinterpret_cast<uintptr_t>(handle);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

bool write_new_file(new_file* file, const uint8_t* data, uint32_t count)
{
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(handle_of(file), data, count, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        count -= written;
    }
    return true;
}

bool flush_new_file(new_file* file)
{
    return FlushFileBuffers(handle_of(file));
}

bool put_new_file_in_place(new_file* file, const char* name)
{
    // Still marked while it is renamed, so that it never stands unmarked
    // under its temporary name. Should the unmarking fail, the file goes when
    // it is discarded, under its new name.
    if (!rename_by_handle(handle_of(file), name))
        return false;
    file->temporary[0] = '\0';
    return mark_for_deletion(handle_of(file), false);
}

bool close_new_file(new_file* file)
{
    return CloseHandle(handle_of(file));
}

void discard_new_file(new_file* file)
{
    CloseHandle(handle_of(file));
}

bool sync_directory_of(const char*)
{
    // The file system records a rename in its own journal; Win32 offers no
    // directory flush to a plain process.
    return true;
}

uint32_t last_file_error()
{
    return GetLastError();
}

void describe_file_error(uint32_t error, char* text, uint32_t size)
{
    char message[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, message, sizeof message, nullptr);
    while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n' ||
                          message[length - 1] == ' ' || message[length - 1] == '.'))
        --length;
    message[length] = '\0';
    std::snprintf(text, size, "%s (error %lu)", length > 0 ? message : "unknown error",
                  static_cast<unsigned long>(error));
}
