#include "Transcript.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace {

using TranscriptTest = testing_support::EngineFixture;

int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    ++n;
  }
  return n;
}

// A gauge topped up every physics step dips by a trace on frames without one: still full. A
// gauge that really drained and filled again is reported again.
TEST_F(TranscriptTest, ABarIsReportedFullOnlyWhenItFillsUpAgainAfterVisiblyDraining) {
  std::ostringstream out;
  Transcript transcript(out, false);
  auto* gauge = engine::GameObject::Create("FuelGauge")->AddComponent<ui::Image>();
  for (float fill : {0.5f, 1.0f, 0.99998f, 1.0f, 0.995f, 1.0f}) {
    gauge->fillAmount = fill;
    transcript.observe();
  }
  EXPECT_EQ(count(out.str(), "bar FuelGauge is full"), 1) << out.str();
  for (float fill : {0.5f, 1.0f}) {
    gauge->fillAmount = fill;
    transcript.observe();
  }
  EXPECT_EQ(count(out.str(), "bar FuelGauge is full"), 2) << out.str();
}

}  // namespace
