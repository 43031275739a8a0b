/*
 * Runs the game executable from scripts and judges each run by its exit code, the lines it prints
 * and, where a web server takes part, the requests the server counted. The first two tests expect
 * the same road of lines, once from the built-in catalogue and once from downloads. The other two
 * feed the game bad answers, which must leave it playable, and bad options, which must end in exit
 * code 2.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "content/ads/Promotion.h"
#include "support/ScriptRun.h"
#include "support/WebServer.h"

namespace {

using testing_support::FreshSave;
using testing_support::InOrder;
using testing_support::Reply;

// Shared by two tests, one of which takes a line out of a copy, so an entry added here has to hold
// with and without a server.
const std::vector<const char*> kRoad = {
    "update dialog shown",
    "press UpdateNow",
    "open market://details?id=example.drivetown",
    "scene MainMenu opens",
    "press PromoParking",
    "open https://play.example/store/apps/details?id=example.parking",
    "open market://details?id=example.rally",
    "press RemoveAds",
    "done"};

// The road on the built-in catalogue, with a profile that asks for the update dialog.
TEST(RemoteConfigRunTest, TheUpdateDialogAndThePromotionsPlay) {
  FreshSave save("remote-config");
  auto run = testing_support::PlayScenario("remote-config.txt", save.path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(InOrder(run.output, kRoad));
}

// The same road with every download and the remote values from a real server.
TEST(RemoteConfigRunTest, TheSameRoadFromAWebServer) {
  testing_support::WebServer server;
  for (const auto& [path, body] : content::PromotionCatalogue()) {
    server.serve(path, Reply::Ok(body, path.ends_with(".png") ? "image/png" : "text/plain"));
  }
  server.serve("/remote-config",
               Reply::Ok(R"({"version_check_enabled": true, "live_version": "1.6"})"));
  FreshSave save("remote-config-web");
  auto run = testing_support::RunCommand(
      std::string("'") + DRIVETOWN_BINARY + "' --web " + server.url() +
      " --remote-config values --script '" + DRIVETOWN_CONTENT_DIR +
      "/scenarios/remote-config.txt' --save-dir '" + save.path().string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // A real answer may come after the splash has made way for the menu.
  std::vector<const char*> road = kRoad;
  // The string_view makes the comparison go by text; a bare literal would be compared with the
  // stored pointers by address.
  std::erase(road, std::string_view("scene MainMenu opens"));
  EXPECT_TRUE(InOrder(run.output, road));
  EXPECT_EQ(server.hits("/remote-config"), 1);
  EXPECT_GE(server.hits("/cp/parking/icon.png"), 1);
}

// A server that answers nothing usable: no dialog, buttons that wait, a game that goes on.
TEST(RemoteConfigRunTest, AServerThatFailsLeavesTheGamePlaying) {
  testing_support::WebServer server;
  server.serve("/remote-config", Reply::Status(500));
  // 50u << 20 is 50 × 1,048,576 = 52,428,800. The script below expects the promotion to be still
  // waiting and its press to be refused.
  server.serve("/cp/parking/icon.png", Reply::Huge(50u << 20));
  server.serve("/cp/parking/link.txt", Reply::Ok("javascript:alert(1)"));
  FreshSave save("remote-config-faults");
  // An ofstream makes no folders, so this one has to exist before the script is written; the
  // game's own save goes into a subfolder beside the script.
  std::filesystem::create_directories(save.path());
  const auto script = save.path() / "faults.txt";
  // The temporary stream closes at the end of this statement, so the whole script is written out
  // before the game starts.
  std::ofstream(script) << "wait-until-remote-fetched 10\n"
                           "expect-remote-fetch failure\n"
                           "wait-until-scene MainMenu 15\n"
                           "wait 3\n"
                           "expect-promotion PromoParking waiting\n"
                           "expect-refused PromoParking\n"
                           "expect-hidden UpdateDialog\n"
                           "press Play\n"
                           "wait-until-scene PlayerSelection 15\n";
  auto run =
      testing_support::RunCommand(std::string("'") + DRIVETOWN_BINARY + "' --web " + server.url() +
                                  " --remote-config update --script '" + script.string() +
                                  "' --save-dir '" + (save.path() / "save").string() + "'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("update dialog shown"), std::string::npos) << run.output;
}

TEST(RemoteConfigRunTest, BadOptionsAreUsageErrors) {
  FreshSave save("remote-config-usage");
  for (const char* bad :
       {"--remote-config sometimes", "--remote-config", "--web file:///etc", "--web"}) {
    // The option stays outside the quotes so that the shell splits it from its value; where the
    // value is missing, --save-dir is the next word.
    auto run = testing_support::RunCommand(std::string("'") + DRIVETOWN_BINARY + "' " + bad +
                                           " --save-dir '" + save.path().string() + "'");
    EXPECT_EQ(run.exitCode, 2) << bad;
  }
}

}  // namespace
