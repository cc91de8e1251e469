#pragma once
#include <string>

// The path of the executable `name` on PATH, as a shell would find it, or
// "" when there is none.
std::string find_program(const std::string& name);

// The directory that holds this program's own executable, "" if unknown.
std::string own_directory();

// A program of the suite, beside this one: "/.../build/linux/bin/samplestream".
std::string suite_program(const std::string& name);

// The same as typed from the project's root, where this program was built
// under the project's build/PRESET/ ("build/linux/bin/samplestream"); else
// its whole path.
std::string suite_program_from_root(const std::string& name);

// The project's docs/ folder as a file: URL ending in '/', where this
// program runs from the project's build/PRESET/ and the folder is there;
// "" elsewhere (an installed program has no docs beside it).
std::string project_docs_url();
