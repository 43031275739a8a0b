// Any text as a scenario: parsed, and when it parses, played for a few frames on the test ground
// from a fresh engine and an empty save.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Scenario.h"
#include "Transcript.h"
#include "content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace {
constexpr long long kFrames = 120;  // two seconds of game time a run
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto store = [] {
    auto s = store::PreferenceStore::InMemory();
    store::Prefs::Install(s.get());
    return s;
  }();
  content::RegisterGameContent();
  Scenario scenario;
  std::string error;
  if (!scenario.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz", error)) {
    return 0;
  }
  std::ostringstream sink;
  Transcript transcript(sink, false);
  engine::SceneManager::LoadScene("TestGround");
  scenario.Run(transcript, false, kFrames);
  engine::Engine::get().Reset();
  store::Prefs::DeleteAll();
  return 0;
}
