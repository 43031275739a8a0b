#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sequence.h"
#include "platform/render/Material.h"
#include "platform/ui/UI.h"

// One promoted app: where its icon and store link are downloaded from, and what arrived.
struct Links {
  std::string name;
  std::string TextUrl, ImageUrl;
  std::optional<std::string> Link;  // none until downloaded
  std::shared_ptr<render::Texture> CpTexture;
};

// Downloads every promoted app's icon and link once per run, for all promotion buttons. Kept
// across scene loads; a later copy destroys itself.
class cpManager : public engine::Component {
 public:
  static cpManager* instance() { return engine::Find<cpManager>(); }

  std::vector<Links> _links;
  bool isAdBackendCall = false;
  std::string AdsStatusLink, bannerAdLink;
  std::string getAdsStatus, getBannerStatus;

  void Awake() override;
  void Start() override;

 private:
  engine::Sequence icons();
  engine::Sequence linkTexts();
  engine::Sequence statusTexts();
  engine::Sequence statusText(std::string url, std::string cpManager::*into);
};

// Download into the manager's entry `entry`, leaving it as it was when the download fails.
engine::Sequence DownloadIcon(std::size_t entry);
engine::Sequence DownloadLink(std::size_t entry);

// A promotion button: shows its app's icon once there is one and opens its link when tapped.
// Hidden for good once the player has removed adverts.
class LoadCp : public engine::Component {
 public:
  int CpID = 0;
  // Carries the button, and a first child (a frame) shown with the icon.
  engine::Ref<ui::RawImage> YourRawImage;

  void Start() override;
  void OpenLink();

 private:
  Links* entry() const;
  void show(const std::shared_ptr<render::Texture>& icon);
  engine::Sequence iconThenShow();
};
