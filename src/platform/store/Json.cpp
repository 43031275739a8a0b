/*
 * Wraps the JSON library's non-throwing parse so that bad text becomes an empty optional.
 */
#include "platform/store/Json.h"

#include "platform/engine/Log.h"

namespace store {

std::optional<Json> ParseJson(std::string_view text, std::string_view what) {
  Json parsed = Json::parse(text, nullptr, false);
  // The text null is valid JSON and passes; empty text is discarded.
  if (parsed.is_discarded()) {
    engine::Debug::LogError("malformed JSON in " + std::string(what) + "; it is ignored");
    return std::nullopt;
  }
  return parsed;
}

}  // namespace store
