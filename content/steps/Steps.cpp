#include "content/steps/Steps.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace steps {
namespace {

std::vector<Step>& table() {
  static std::vector<Step> all;
  return all;
}

}  // namespace

// The runner checked every argument against its kind when the file was read, so a word that
// does not parse here is a step asking for the wrong kind: a programming error.
std::int64_t Args::integer(std::size_t i) const {
  const std::string& w = text(i);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
  if (ec != std::errc() || end != w.data() + w.size()) {
    throw std::logic_error("argument '" + w + "' is not a whole number");
  }
  return value;
}

double Args::number(std::size_t i) const {
  const std::string& w = text(i);
  double value = 0;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
  if (ec != std::errc() || end != w.data() + w.size()) {
    throw std::logic_error("argument '" + w + "' is not a number");
  }
  return value;
}

void Register(std::vector<Step> steps) {
  auto& all = table();
  for (Step& s : steps) {
    auto it = std::find_if(all.begin(), all.end(), [&](const Step& t) { return t.name == s.name; });
    if (it == all.end()) {
      all.push_back(std::move(s));
    } else {
      *it = std::move(s);
    }
  }
}

const std::vector<Step>& All() { return table(); }

const Step* Find(const std::string& name) {
  auto& all = table();
  auto it = std::find_if(all.begin(), all.end(), [&](const Step& s) { return s.name == name; });
  return it == all.end() ? nullptr : &*it;
}

}  // namespace steps
