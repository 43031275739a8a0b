/*
 * Checks that promotion buttons show downloaded icons and open downloaded links, and that answers
 * the game cannot use only leave a log line. A test web server supplies the replies, a cpManager
 * holds entries that point at it, and LoadCp buttons pick an entry by index. Frames are stepped
 * until a request count, ready() or arrived() says the downloads are far enough. A reply that
 * differs from the SetUp ones is served before the manager is added.
 */
#include "ads/CrossPromotion.h"

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Background.h"
#include "platform/store/PreferenceStore.h"
#include "platform/web/Web.h"
#include "support/EngineFixture.h"
#include "support/WebServer.h"

namespace {

using testing_support::Reply;

// The length is given because the bytes contain zeros: built from the pointer alone, the string
// would end at the first one. It has to match the literal.
const std::string kPng(
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00"
    "\x90\x77\x53\xde\x00\x00\x00\x0cIDAT\x08\xd7\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\x18"
    "\xdd\x8d\xb0\x00\x00\x00\x00IEND\xae\x42\x60\x82",
    69);

class CrossPromotionTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The 50 MB icon runs into this 64 KB cap. The endless link, at 5,021 characters, stays under
    // it and must be refused for not being a link.
    web::setLimits({/*timeoutMs=*/5000, /*maxBytes=*/64 << 10, /*maxRedirects=*/2});
    for (const char* app : {"a", "b"}) {
      server.serve(path(app, "icon.png"), Reply::Ok(kPng, "image/png"));
      server.serve(path(app, "link.txt"), Reply::Ok(std::string("https://play.example/") + app));
    }
  }

  static std::string path(const std::string& app, const std::string& file) {
    return "/cp/" + app + "/" + file;
  }

  // Entry 0 is app a and entry 1 is app b, the order a button's CpID counts in. Each entry starts
  // without icon and link.
  cpManager* addManager() {
    auto* m = engine::GameObject::Create("CrossPromotion")->AddComponent<cpManager>();
    for (const char* app : {"a", "b"}) {
      m->_links.push_back(
          {app, server.url(path(app, "link.txt")), server.url(path(app, "icon.png")), {}, {}});
    }
    return m;
  }

  // A promotion button as the menus make it: unusable until its icon arrives.
  LoadCp* addButton(int id) {
    auto* object = engine::GameObject::Create("Promo" + std::to_string(id));
    auto* image = object->AddComponent<ui::RawImage>();
    auto* tap = object->AddComponent<ui::Button>();
    tap->interactable = false;
    // ready() looks up this frame as child 0 of the button, so it must stay the first child.
    // Hidden at the start, it shows by being active that the icon came.
    engine::GameObject::Create("Frame")->transform().SetParent(&object->transform());
    object->transform().GetChild(0)->gameObject().SetActive(false);
    auto* button = object->AddComponent<LoadCp>();
    button->CpID = id;
    button->YourRawImage = image;
    tap->AddListener([button = engine::Ref(button)] { button->OpenLink(); });
    return button;
  }

  // The link is left out on purpose: a button can be ready while a tap still has nothing to open,
  // which the slow link test relies on.
  static bool ready(const LoadCp& button) {
    auto& image = *button.YourRawImage;
    return image.enabled() && image.texture && image.GetComponent<ui::Button>()->interactable &&
           image.transform().GetChild(0)->gameObject().activeSelf();
  }

  static bool arrived(const cpManager& m) {
    for (const Links& app : m._links) {
      if (!app.CpTexture || !app.Link) return false;
    }
    return true;
  }

  testing_support::WebServer server;
};

TEST_F(CrossPromotionTest, EntriesDownloadOneAfterTheOther) {
  server.serve(path("a", "icon.png"), Reply::Slow(kPng, 300));
  cpManager* m = addManager();
  // The count rises when the request comes in, before the slow reply is complete, so app b must
  // still be unasked here.
  stepUntil([&] { return server.hits(path("a", "icon.png")) == 1; }, "the first icon asked for");
  EXPECT_EQ(server.hits(path("b", "icon.png")), 0);  // waits for the first answer
  stepUntil([&] { return arrived(*m); }, "every icon and link");
  EXPECT_EQ(*m->_links[0].Link, "https://play.example/a");
  EXPECT_EQ(*m->_links[1].Link, "https://play.example/b");
  EXPECT_EQ(server.hits(path("b", "icon.png")), 1);
}

TEST_F(CrossPromotionTest, ButtonShowsItsIconAndOpensItsLink) {
  addManager();
  LoadCp* button = addButton(1);
  step();
  EXPECT_FALSE(button->YourRawImage->enabled());
  // The icon alone makes the button ready, so the link is waited for too; otherwise the tap could
  // come too early.
  stepUntil([&] { return ready(*button) && cpManager::instance()->_links[1].Link; }, "app b");
  ASSERT_TRUE(button->YourRawImage->GetComponent<ui::Button>()->Click());
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://play.example/b"});
}

TEST_F(CrossPromotionTest, TapBeforeTheLinkArrivesOpensNothing) {
  server.serve(path("a", "link.txt"), Reply::Slow("https://play.example/a", 600));
  addManager();
  LoadCp* button = addButton(0);
  stepUntil([&] { return ready(*button); }, "the icon");
  ASSERT_FALSE(cpManager::instance()->_links[0].Link);
  // Cleared so that the checks below see only what the tap writes. A link that is missing and a
  // link that is refused leave different lines.
  engine::Debug::clearHistory();
  ASSERT_TRUE(button->YourRawImage->GetComponent<ui::Button>()->Click());
  EXPECT_TRUE(engine::Debug::contains("link is "));
  EXPECT_FALSE(engine::Debug::contains("refusing"));
  EXPECT_TRUE(engine::Application::openedURLs().empty());
}

TEST_F(CrossPromotionTest, RemovedAdvertsHideEveryButton) {
  store::Prefs::SetInt("removeads", 1);
  addManager();
  LoadCp* first = addButton(0);
  LoadCp* second = addButton(1);
  step();
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_FALSE(second->gameObject().activeSelf());
}

TEST_F(CrossPromotionTest, ALaterButtonUsesWhatArrivedWithoutAskingAgain) {
  cpManager* m = addManager();
  stepUntil([&] { return arrived(*m); }, "every icon and link");
  LoadCp* later = addButton(0);
  step();
  EXPECT_TRUE(ready(*later));
  EXPECT_EQ(server.hits(path("a", "icon.png")), 1);
  EXPECT_EQ(server.hits(path("a", "link.txt")), 1);
}

TEST_F(CrossPromotionTest, DownloadsTheGameCannotUseLeaveALineAndNothingElse) {
  struct Case {
    const char* name;
    Reply icon, link;
    bool iconShown;
    const char* opened;  // what a tap opens once the link has had its chance
    const char* line;
  };
  const std::string longLink = "https://play.example/" + std::string(5000, 'x');
  const Case cases[] = {
      {"icon missing", Reply::Status(404), Reply::Ok("https://play.example/a"), false,
       "https://play.example/a", "promotion icon"},
      {"50 MB icon", Reply::Huge(50u << 20), Reply::Ok("https://play.example/a"), false,
       "https://play.example/a", "larger than"},
      {"icon not a picture", Reply::Ok("GIF89a", "image/png"), Reply::Ok("https://play.example/a"),
       false, "https://play.example/a", "not a PNG or JPEG"},
      {"script link", Reply::Ok(kPng, "image/png"), Reply::Ok("javascript:alert(1)"), true, "",
       "refusing to open"},
      {"file link", Reply::Ok(kPng, "image/png"), Reply::Ok("file:///sdcard/x.apk\n"), true, "",
       "refusing to open"},
      {"empty link", Reply::Ok(kPng, "image/png"), Reply::Ok("  \n"), true, "", "link is "},
      {"endless link", Reply::Ok(kPng, "image/png"), Reply::Ok(longLink), true, "", "not a link"},
      {"link truncated", Reply::Ok(kPng, "image/png"), Reply::Truncated("https://play.ex"), true,
       "", "promotion link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::get().Reset();
    web::setLimits({5000, 64 << 10, 2});
    server.serve(path("a", "icon.png"), c.icon);
    server.serve(path("a", "link.txt"), c.link);
    // The server and its counts outlive the engine reset, so new requests are counted from here
    // and not from zero.
    const int asked = server.hits(path("a", "link.txt")) + server.hits(path("a", "icon.png"));
    // Without app b the manager makes two requests and the button two, the four waited for below.
    addManager()->_links.resize(1);
    LoadCp* button = addButton(0);
    // The manager and the button each ask once for the icon and for the link.
    stepUntil(
        [&] {
          return server.hits(path("a", "link.txt")) + server.hits(path("a", "icon.png")) ==
                 asked + 4;
        },
        "every request");
    // A request is counted before its answer has been dealt with; this and two more frames let the
    // result reach the button.
    engine::FinishBackgroundWork();
    step(2);
    EXPECT_EQ(ready(*button), c.iconShown);
    // Called directly and not through a click, since a button without its icon stays switched off
    // while its link must still open.
    button->OpenLink();
    const auto& opened = engine::Application::openedURLs();
    // The reset has to empty this list: the script link case expects nothing opened, right after a
    // case that opened a link.
    EXPECT_EQ(opened.empty() ? "" : opened.back(), c.opened);
    EXPECT_TRUE(engine::Debug::contains(c.line));
  }
}

TEST_F(CrossPromotionTest, StatusTextsOnlyWhenTheBackendIsCalled) {
  server.serve("/status/ads", Reply::Ok("on"));
  server.serve("/status/banner", Reply::Ok("off"));
  for (bool call : {false, true}) {
    engine::Engine::get().Reset();
    cpManager* m = addManager();
    m->isAdBackendCall = call;
    m->AdsStatusLink = server.url("/status/ads");
    m->bannerAdLink = server.url("/status/banner");
    stepUntil([&] { return arrived(*m) && (!call || !m->getBannerStatus.empty()); }, "downloads");
    EXPECT_EQ(m->getAdsStatus, call ? "on" : "");
    EXPECT_EQ(m->getBannerStatus, call ? "off" : "");
  }
  // One hit over both rounds shows that the round with the call off asked for nothing.
  EXPECT_EQ(server.hits("/status/ads"), 1);
}

TEST_F(CrossPromotionTest, ASecondManagerGivesWay) {
  cpManager* first = addManager();
  // The Ref tests false once its object is destroyed, where a plain pointer would be left
  // dangling.
  engine::Ref<cpManager> second(addManager());
  step();
  EXPECT_EQ(cpManager::instance(), first);
  EXPECT_FALSE(second);
}

}  // namespace
