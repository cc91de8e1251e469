#include "platform/file_system.h"

#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <windows.h>
#include <winternl.h>

#include "platform/win32/system_error.h"

namespace {

HANDLE handle_of(const new_file* file)
{
    return reinterpret_cast<HANDLE>(file->handle);
}

// The system takes a new name given by handle as a full path in its own
// form, \??\C:\...; gives its length in characters, or 0.
DWORD system_path(const char* name, wchar_t* path, DWORD room)
{
    wchar_t wide[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH) == 0)
        return 0;
    std::wcscpy(path, L"\\??\\");
    const DWORD length = GetFullPathNameW(wide, room - 4, path + 4, nullptr);
    if (length == 0)
        return 0;
    if (length >= room - 4) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    return 4 + length;
}

// Gives the open file the name `name` as well, over an earlier entry of that
// name, as CreateHardLink does but by handle.
bool link_by_handle(HANDLE file, const char* name)
{
    union {
        FILE_LINK_INFORMATION info;
        char bytes[sizeof(FILE_LINK_INFORMATION) + 2 * MAX_PATH * sizeof(wchar_t)];
    } link{};
    const DWORD room = (sizeof link - offsetof(FILE_LINK_INFORMATION, FileName)) / sizeof(wchar_t);
    const DWORD length = system_path(name, link.info.FileName, room);
    if (length == 0)
        return false;
    link.info.ReplaceIfExists = TRUE;
    link.info.RootDirectory = nullptr;
    link.info.FileNameLength = length * sizeof(wchar_t);
    IO_STATUS_BLOCK status{};
    const NTSTATUS result = NtSetInformationFile(file, &status, &link, sizeof link, FileLinkInformation);
    if (result < 0) {
        SetLastError(RtlNtStatusToDosError(result));
        return false;
    }
    return true;
}

// Renames the open file to `name`, over an earlier entry of that name.
bool rename_by_handle(HANDLE file, const char* name)
{
    union {
        FILE_RENAME_INFO info;
        char bytes[sizeof(FILE_RENAME_INFO) + 2 * MAX_PATH * sizeof(wchar_t)];
    } rename{};
    const DWORD room = (sizeof rename - offsetof(FILE_RENAME_INFO, FileName)) / sizeof(wchar_t);
    const DWORD length = system_path(name, rename.info.FileName, room);
    if (length == 0)
        return false;
    rename.info.ReplaceIfExists = TRUE;
    rename.info.RootDirectory = nullptr;
    rename.info.FileNameLength = length * sizeof(wchar_t);
    return SetFileInformationByHandle(file, FileRenameInfo, &rename, sizeof rename);
}

bool has_hard_links(HANDLE file)
{
    // Wine's NTFS drives can link but do not say so in their flags.
    DWORD flags = 0;
    wchar_t file_system[32];
    if (!GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, file_system, 32))
        return false;
    return (flags & FILE_SUPPORTS_HARD_LINKS) || std::wcscmp(file_system, L"NTFS") == 0;
}

// CREATE_NEW refuses any existing entry, and with
// FILE_FLAG_OPEN_REPARSE_POINT a link there is not followed either.
HANDLE create_beside(const char* name, DWORD flags, char* temporary, size_t size)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const int length = std::snprintf(temporary, size, "%s.%lu-%u.tmp", name,
                                         static_cast<unsigned long>(GetCurrentProcessId()), attempt);
        if (length < 0 || static_cast<size_t>(length) >= size) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE file = CreateFileA(temporary, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE || (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS))
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool put_in_place_once(new_file* file, const char* name)
{
    if (file->temporary[0] == '\0')
        return link_by_handle(handle_of(file), name);
    if (!rename_by_handle(handle_of(file), name))
        return false;
    file->temporary[0] = '\0';
    return true;
}

// True when the replace failed as it fails while another process holds a
// plain file of that name; a directory in the way, or a read-only file,
// stays as it is however long one waits. Keeps the last error.
bool may_be_let_go(const char* name, DWORD error)
{
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
        return false;
    const DWORD attributes = GetFileAttributesA(name);
    SetLastError(error);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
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

void remove_stale_temporaries(const char*)
{
    // A temporary is deleted on close by the system, however its process
    // ends; only a volume without hard links gets a named one, and that is
    // left to the user.
}

bool create_new_file(const char* name, new_file* file)
{
    // Deleted on close from the start, so that a process killed at any point
    // leaves nothing of it: the file is put in place as a second name, the
    // one that stays when the temporary's goes.
    HANDLE handle = create_beside(name, FILE_FLAG_DELETE_ON_CLOSE, file->temporary, sizeof file->temporary);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    file->temporary[0] = '\0';
    if (!has_hard_links(handle)) {
        // A volume without hard links (FAT) gets a named temporary that is
        // renamed into place.
        CloseHandle(handle);
        handle = create_beside(name, 0, file->temporary, sizeof file->temporary);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
    }
    file->handle = reinterpret_cast<uintptr_t>(handle);
    return true;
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
    // While another process holds the earlier file open (a second run at
    // the same time, a reader that shares it for reading and writing), the
    // system refuses to replace it, most often for a moment only. As the
    // system's own tools do, wait a little and try again, about a second in
    // all; a file still held after that is reported.
    static const DWORD pauses_ms[] = {10, 20, 40, 80, 160, 320, 370};
    for (const DWORD pause_ms : pauses_ms) {
        if (put_in_place_once(file, name))
            return true;
        if (!may_be_let_go(name, GetLastError()))
            return false;
        Sleep(pause_ms);
    }
    return put_in_place_once(file, name);
}

bool close_new_file(new_file* file)
{
    return CloseHandle(handle_of(file));
}

void discard_new_file(new_file* file)
{
    CloseHandle(handle_of(file));
    if (file->temporary[0] != '\0')
        DeleteFileA(file->temporary);
}

bool sync_directory_of(const char*)
{
    // The file system records a new name in its own journal; Win32 offers
    // no directory flush to a plain process.
    return true;
}

uint32_t last_file_error()
{
    return GetLastError();
}

void describe_file_error(uint32_t error, char* text, uint32_t size)
{
    describe_system_error(error, text, size);
}
