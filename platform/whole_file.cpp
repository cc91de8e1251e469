#include "platform/whole_file.h"

#include <cstdio>

#include "platform/file_system.h"

namespace {

bool fail(char* reason, uint32_t reason_size, const char* step, uint32_t error)
{
    char text[256];
    describe_file_error(error, text, sizeof text);
    std::snprintf(reason, reason_size, "%s: %s", step, text);
    return false;
}

}  // namespace

bool write_whole_file(const char* name, const uint8_t* data, uint32_t count, char* reason, uint32_t reason_size)
{
    // Replacing a file is not writing it, so the system would let a file
    // that its owner made read-only go; it is refused as opening it for
    // writing would refuse it.
    if (!may_write_over(name))
        return fail(reason, reason_size, "cannot replace a file that may not be written", last_file_error());

    remove_stale_temporaries(name);
    new_file file;
    if (!create_new_file(name, &file))
        return fail(reason, reason_size, "cannot create a temporary file", last_file_error());

    const char* step = nullptr;
    if (!write_new_file(&file, data, count))
        step = "cannot write";
    else if (!flush_new_file(&file))
        step = "cannot flush to the device";
    else if (!put_new_file_in_place(&file, name))
        step = "cannot replace";
    if (step) {
        const uint32_t error = last_file_error();
        discard_new_file(&file);
        return fail(reason, reason_size, step, error);
    }
    // From here on the complete file stands under its name.
    if (!close_new_file(&file))
        return fail(reason, reason_size, "replaced, but cannot close", last_file_error());
    if (!sync_directory_of(name))
        return fail(reason, reason_size, "replaced, but cannot sync its directory", last_file_error());
    return true;
}
