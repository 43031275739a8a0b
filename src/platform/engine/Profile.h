#pragma once

#include <sstream>
#include <string>

namespace engine {

// A simulated service's profile for a run: a preset name first, then key=value pairs, all
// separated by commas. `preset(name)` applies a preset (false: no such preset); `setKey(key,
// value)` applies a pair and returns an error text, empty when it took. Returns the first error,
// naming `what` the profile is for; empty when the whole text took.
template <class Preset, class SetKey>
std::string ParseProfile(const std::string& text, const std::string& what, Preset preset,
                         SetKey setKey) {
  std::stringstream in(text);
  bool first = true;
  for (std::string item; std::getline(in, item, ',');) {
    const auto eq = item.find('=');
    if (eq == std::string::npos) {
      if (!first || !preset(item)) return "unknown " + what + " profile '" + item + "'";
    } else if (std::string error = setKey(item.substr(0, eq), item.substr(eq + 1));
               !error.empty()) {
      return error;
    }
    first = false;
  }
  return first ? "empty " + what + " profile" : "";
}

}  // namespace engine
