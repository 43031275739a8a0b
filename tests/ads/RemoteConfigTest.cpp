/*
 * Checks that the update dialog opens only when a fetched live version is newer than the game's
 * own, and that each fetch outcome writes its log lines. In the fixture, start() turns a profile
 * text into the RemoteConfig settings and adds a VersionManager with a hidden dialog; settle()
 * then steps frames until the fetch is over and its values are read. Loops that reset the engine
 * must call start() again before using manager or dialog. Two tests without the fixture cover
 * profile parsing and repeatable timings.
 */
#include "ads/RemoteConfig.h"

#include <gtest/gtest.h>

#include "ads/AdmobEvents.h"
#include "platform/engine/Application.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/web/Web.h"
#include "support/EngineFixture.h"
#include "support/WebServer.h"

namespace {

using remote_config::Profile;
using remote_config::RemoteConfig;

// The log lines that contain `fragment`, in order.
std::vector<std::string> lines(const std::string& fragment) {
  std::vector<std::string> found;
  for (const auto& line : engine::Debug::history()) {
    if (line.text.find(fragment) != std::string::npos) found.push_back(line.text);
  }
  return found;
}

class VersionManagerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ads::Logs() = false;  // the advert manager's debug switch, off: the lines are written
    engine::Application::setVersion("1.5");
  }
  void TearDown() override {
    // The version is shared by the whole process, so a test that changed it must not pass its
    // value on.
    engine::Application::setVersion("1.5");
    EngineFixture::TearDown();
  }

  VersionManager* start(const std::string& profileText) {
    Profile profile;
    EXPECT_EQ(Profile::Parse(profileText, profile), "") << profileText;
    // Configured before the manager exists, so that its fetch already meets this profile.
    RemoteConfig::configure(profile);
    auto* object = engine::GameObject::Create("VersionManager");
    manager = object->AddComponent<VersionManager>();
    manager->versionCheckConfigKey = remote_config::kVersionCheckKey;
    manager->liveVersionKey = remote_config::kLiveVersionKey;
    manager->gameLink = "market://details?id=example.drivetown";
    dialog = engine::GameObject::Create("UpdateDialog");
    dialog->transform().SetParent(&object->transform());
    // Starts hidden, so an active dialog later can only have been opened during the test.
    dialog->SetActive(false);
    manager->updateDialogueBox = dialog;
    return manager;
  }

  // Until the fetch has ended and, when it brought values, they have been read (an empty
  // version text is read too, and said).
  void settle() {
    stepUntil(
        [&] {
          const RemoteConfig& config = RemoteConfig::get();
          // A settled fetch is not enough after a success, because the manager reads the values
          // afterwards; its version text turning non-empty shows that it has. Any other status
          // brings no values, so the wait ends there.
          return config.settledFetches() > 0 &&
                 (config.Info().lastFetchStatus != remote_config::LastFetchStatus::Success ||
                  !manager->currentVersionNumber.empty() ||
                  engine::Debug::contains("is not a decimal number"));
        },
        "the fetch chain");
  }

  VersionManager* manager = nullptr;
  engine::GameObject* dialog = nullptr;
};

TEST_F(VersionManagerTest, UpdateDialogOnlyForANewerLiveVersion) {
  struct Case {
    const char* profile;
    const char* appVersion;
    bool dialog;
    const char* line;  // the one line a value the game cannot use leaves, if any
  };
  // Versions are compared as numbers: 1.6 is above 1.5 and opens the dialog, while an equal 1.5 or
  // a -3 does not. 1e300 is still a valid number and counts as newer. Text that is no single
  // decimal number, such as 1.5.2 with its two points, leaves one line and keeps the dialog shut.
  const Case cases[] = {
      {"values,check=1,live=1.6", "1.5", true, nullptr},
      {"values,check=1,live=1.5", "1.5", false, nullptr},
      {"values,check=0,live=1.6", "1.5", false, nullptr},
      {"values,check=1,live=-3", "1.5", false, nullptr},
      {"values,check=1,live=1e300", "1.5", true, nullptr},
      {"values,check=1,live=soon", "1.5", false, "\"soon\" is not a number"},
      {"values,check=1,live=1.6", "1.5.2", false, "\"1.5.2\" is not a decimal number"},
      {"values,check=1,live=1.6", "", false, "\"\" is not a decimal number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " against " + c.appVersion);
    engine::Engine::get().Reset();
    ads::Logs() = false;
    engine::Application::setVersion(c.appVersion);
    start(c.profile);
    settle();
    EXPECT_EQ(dialog->activeSelf(), c.dialog);
    // The version text is kept as it stands, even when it cannot be read as a number.
    EXPECT_EQ(manager->currentVersionNumber, c.appVersion);
    if (c.line) {
      EXPECT_EQ(lines(c.line).size(), 1u);
    }
  }
}

TEST_F(VersionManagerTest, EachFetchOutcomeWritesItsLines) {
  struct Case {
    const char* profile;
    std::vector<std::string> lines;
  };
  // The entries are beginnings of lines. Those with a time stop after its first two digits, so the
  // test does not depend on the clock.
  const Case cases[] = {
      {"update",
       {"Fetching data...", "Fetch completed successfully!",
        "Remote data loaded and ready (last fetch time 20"}},
      {"update,fetch=fail",
       {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"}},
      {"update,fetch=throttled",
       {"Fetching data...", "Fetch encountered an error.", "Fetch throttled until 20"}},
      {"update,fetch=pending",
       {"Fetching data...", "Fetch completed successfully!", "Latest Fetch call still pending."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    engine::Engine::get().Reset();
    ads::Logs() = false;
    start(c.profile);
    settle();
    step(10);  // any line that would still follow
    std::vector<std::string> said;
    for (const auto& line : engine::Debug::history()) {
      for (const char* start : {"Fetch", "Remote data", "Latest"}) {
        // Searching backwards from position 0 can match only at the start of the line. No two of
        // the three words can begin the same line, so none is collected twice.
        if (line.text.rfind(start, 0) == 0) said.push_back(line.text);
      }
    }
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(said.size(), c.lines.size());
    for (std::size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i].rfind(c.lines[i], 0), 0u);
    // Only a fetch that brought values may open the dialog.
    EXPECT_EQ(dialog->activeSelf(), std::string(c.profile) == "update");
    EXPECT_EQ(RemoteConfig::get().fetches(), 1);
  }
}

TEST_F(VersionManagerTest, WaitsForTheNetworkInFiveSecondSteps) {
  start("update,offline=12");
  // Eleven seconds fall after the try at 10 and before the one at 15. The network is back at 12,
  // so that next try succeeds and no fourth waiting line appears.
  runFor(11);
  EXPECT_EQ(lines("No internet connection, waiting...").size(), 3u);  // at 0, 5 and 10 s
  EXPECT_EQ(RemoteConfig::get().fetches(), 0);
  settle();
  EXPECT_EQ(lines("No internet connection, waiting...").size(), 3u);
  EXPECT_EQ(lines("Internet connection available.").size(), 1u);
  EXPECT_TRUE(dialog->activeSelf());
}

TEST_F(VersionManagerTest, SilentWhileTheAdvertManagerKeepsDebugLinesOff) {
  // True switches the debug lines off. Only the lines go: the dialog must still open.
  ads::Logs() = true;
  start("update");
  settle();
  EXPECT_TRUE(lines("Fetch").empty());
  EXPECT_TRUE(dialog->activeSelf());
}

TEST_F(VersionManagerTest, ValuesFromTheWebServer) {
  using testing_support::Reply;
  struct Case {
    const char* name;
    Reply reply;
    bool dialog;
  };
  // Booleans and numbers count the same when sent as texts. An error status, a page that is not
  // JSON and a list instead of an object all leave the dialog shut.
  const Case cases[] = {
      {"values", Reply::Ok(R"({"version_check_enabled": true, "live_version": 1.6})"), true},
      {"texts", Reply::Ok(R"({"version_check_enabled": "true", "live_version": "1.6"})"), true},
      {"older", Reply::Ok(R"({"version_check_enabled": true, "live_version": 1.4})"), false},
      {"500", Reply::Status(500), false},
      {"not JSON", Reply::Ok("<html>maintenance</html>"), false},
      {"a list", Reply::Ok("[1.6]"), false},
  };
  testing_support::WebServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::get().Reset();
    web::setServer(server.url());
    server.serve("/remote-config", c.reply);
    start("values");
    settle();
    EXPECT_EQ(dialog->activeSelf(), c.dialog);
  }
}

TEST_F(VersionManagerTest, UpdateButtonOpensOnlyAStoreOrWebLink) {
  struct Case {
    const char* link;
    bool opened;
  };
  for (Case c : {Case{"market://details?id=example.drivetown", true},
                 Case{"https://play.example/store/apps/details?id=example.drivetown", true},
                 Case{"javascript:alert(1)", false}, Case{"file:///data/app.apk", false}}) {
    start("values")->gameLink = c.link;
    // Nothing resets the engine in this loop, so links opened by earlier rounds are still listed
    // and only the difference counts.
    const std::size_t before = engine::Application::openedURLs().size();
    manager->applicationLink();
    EXPECT_EQ(engine::Application::openedURLs().size() - before, c.opened ? 1u : 0u) << c.link;
  }
}

TEST(RemoteConfigProfileTest, ParsesPresetsAndRefusesNonsense) {
  Profile p;
  EXPECT_EQ(Profile::Parse("update,seed=7,latency=1-2", p), "");
  EXPECT_EQ(p.values.at(remote_config::kLiveVersionKey), "1.6");
  EXPECT_EQ(p.seed, 7u);
  EXPECT_EQ(Profile::Parse("offline", p), "");
  EXPECT_TRUE(std::isinf(p.offlineFor));
  // Parse returns an empty text on success and a message otherwise. Refused here are, among
  // others, two presets at once, a latency range that runs backwards, a negative offline time and
  // a seed with a fraction.
  for (const char* bad : {"", "bogus", "values,update", "latency=3-1", "fetch=offline", "check=yes",
                          "offline=-1", "seed=1.5"}) {
    Profile untouched;
    EXPECT_NE(Profile::Parse(bad, untouched), "") << bad;
  }
}

TEST(RemoteConfigProfileTest, SameSeedSameTimings) {
  auto endsAt = [](unsigned seed) {
    engine::Engine::get().Reset();
    Profile p;
    p.seed = seed;
    RemoteConfig::configure(p);
    auto task = RemoteConfig::get().FetchAsync(0);
    int frames = 0;
    while (!task->IsCompleted()) {
      engine::Engine::get().StepFrames(1);
      ++frames;
    }
    return frames;
  };
  EXPECT_EQ(endsAt(3), endsAt(3));
  // There is no fixture here to clean up, so the engine is reset by hand for the next test.
  engine::Engine::get().Reset();
}

}  // namespace
