#pragma once
// A folder's name or a user's command need not be UTF-8, which is all a JSON
// string holds; the plan keeps them so that they come back byte for byte.
#include <nlohmann/json.hpp>
#include <string>

// The bytes as a JSON string when they are UTF-8, else as {"hex": "..."}.
nlohmann::ordered_json json_of_bytes(const std::string& bytes);

// What json_of_bytes made, read back; false for anything else.
bool bytes_of_json(const nlohmann::ordered_json& value, std::string& bytes);
