// Stored and downloaded JSON records.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/store/Json.h"

// Parses arbitrary bytes as JSON and writes out whatever parses; logging is off and the log
// history is cleared after each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Debug::setLogEnabled(false);
  auto parsed =
      store::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (parsed) (void)parsed->dump();
  engine::Debug::clearHistory();
  return 0;
}
