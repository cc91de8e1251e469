#pragma once
// What --version prints for the suite's own tools: one text for all of them,
// made from the project's version and the tree each build comes from.
#include <string>

// "NAME VERSION (commit C)", C as `git describe` names the tree built;
// "NAME VERSION (built YYYY-MM-DD)" for a tree outside git.
std::string version_line(const char* program);
