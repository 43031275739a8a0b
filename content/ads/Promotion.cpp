/*
 * Sets up what the game reads from the web: the served catalogue, the version check with its
 * update dialog, and the promoted apps with their menu buttons. kApps ties these together, since
 * an app's position in it is both its place in the promotion manager's links and the id its button
 * carries. Addresses are made by the same path helpers that key the catalogue, so the two agree.
 * The managers are built by the splash, the buttons by each menu that wants them.
 */
#include "content/ads/Promotion.h"

#include "ads/CrossPromotion.h"
#include "ads/RemoteConfig.h"
#include "content/Builders.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/web/Web.h"

namespace content {
namespace {

struct PromotedApp {
  const char* name;
  const char* button;
  const char* caption;
};
// The order is the id that LoadCp receives, so links and buttons must both follow it.
// PromotionCatalogue names entries 0 and 1 one by one, so a third app also needs its icon and link
// added there.
constexpr PromotedApp kApps[] = {{"parking", "PromoParking", "Parking"},
                                 {"rally", "PromoRally", "Rally"}};

// A 4 by 4 orange square: the built-in icon of every promoted app.
const std::string kIcon(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00"
    "\x00\x04\x08\x02\x00\x00\x00\x26\x93\x09\x29\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63"
    "\x78\x56\x21\x07\x47\x0c\xc4\x71\x00\x76\x52\x17\xc1\x52\x6b\x1c\xee\x00\x00\x00\x00\x49"
    "\x45\x4e\x44\xae\x42\x60\x82",
    73);

std::string iconPath(const PromotedApp& app) {
  return std::string("/cp/") + app.name + "/icon.png";
}
std::string linkPath(const PromotedApp& app) {
  return std::string("/cp/") + app.name + "/link.txt";
}

// The dialog is moved under the manager so that it lasts as long as the manager does, and it stays
// hidden until something activates it.
void UpdateDialog(VersionManager& manager) {
  engine::GameObject* dialog = Canvas("UpdateDialog");
  dialog->transform().SetParent(&manager.transform());
  AddLabel(dialog, "UpdateText", "A new version of Drivetown is available");
  AddButton(dialog, "UpdateNow", "Update", Call(&manager, &VersionManager::applicationLink));
  AddButton(dialog, "UpdateLater", "Later", [dialog = engine::Ref(dialog)] {
    if (dialog) dialog->SetActive(false);
  });
  dialog->SetActive(false);
  manager.updateDialogueBox = dialog;
}

}  // namespace

// The map is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::map<std::string, std::string>& PromotionCatalogue() {
  static const std::map<std::string, std::string> catalogue = {
      {iconPath(kApps[0]), kIcon},
      {linkPath(kApps[0]), "https://play.example/store/apps/details?id=example.parking\n"},
      {iconPath(kApps[1]), kIcon},
      {linkPath(kApps[1]), "market://details?id=example.rally\n"},
      {"/status/ads.txt", "on"},
      {"/status/banner.txt", "on"},
  };
  return catalogue;
}

void BuildOnlineServices() {
  // The answers are in place before the managers below exist, so an early request already finds
  // its page.
  for (const auto& [path, body] : PromotionCatalogue()) {
    web::Serve(web::kCatalogueHost + path, body);
  }
  engine::GameObject* version = Node("VersionManager");
  auto* manager = version->AddComponent<VersionManager>();
  manager->versionCheckConfigKey = remote_config::kVersionCheckKey;
  manager->liveVersionKey = remote_config::kLiveVersionKey;
  manager->gameLink = "market://details?id=example.drivetown";
  UpdateDialog(*manager);

  auto* promotion = Node("CrossPromotion")->AddComponent<cpManager>();
  for (const PromotedApp& app : kApps) {
    // The last two fields start empty; only the name and the two addresses are known at this
    // point.
    promotion->_links.push_back(
        {app.name, web::Address(linkPath(app)), web::Address(iconPath(app)), {}, {}});
  }
  promotion->isAdBackendCall = true;
  promotion->AdsStatusLink = web::Address("/status/ads.txt");
  promotion->bannerAdLink = web::Address("/status/banner.txt");
}

void BuildPromotionButtons(engine::GameObject* parent) {
  for (int id = 0; id < static_cast<int>(std::size(kApps)); ++id) {
    // Built by hand instead of with AddButton, because the icon image and the button have to share
    // one object.
    engine::GameObject* object = Node(kApps[id].button, parent);
    auto* image = object->AddComponent<ui::RawImage>();
    auto* button = object->AddComponent<ui::Button>();
    button->caption = kApps[id].caption;
    button->interactable = false;  // until its icon arrives
    Node(std::string(kApps[id].button) + "Frame", object)->SetActive(false);
    auto* loader = object->AddComponent<LoadCp>();
    loader->CpID = id;
    loader->YourRawImage = image;
    button->AddListener(Call(loader, &LoadCp::OpenLink));
  }
}

}  // namespace content
