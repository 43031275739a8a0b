#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace store {

using Json = nlohmann::json;

// Parses a stored or downloaded JSON record; a malformed one is logged with what it was and
// yields nothing, so callers keep their defaults.
std::optional<Json> ParseJson(std::string_view text, std::string_view what);

}  // namespace store
