/*
 * Downloads icons and store links for promoted apps and feeds them to the promotion buttons. The
 * shared state is the manager's _links: its coroutines fill the entries one after another, while
 * each button reads the entry at its CpID and downloads for itself what has not arrived yet.
 * Downloads name their entry by index and look it up again after every wait, since a pointer kept
 * across the wait could dangle.
 */
#include "ads/CrossPromotion.h"

#include "platform/engine/Application.h"
#include "platform/store/PreferenceStore.h"
#include "platform/web/Web.h"

namespace {

constexpr std::size_t kLongestLink = 2048;  // what browsers and stores take

// The lambda holds its own shared pointer, so the request stays alive for as long as it is polled.
engine::WaitUntil done(const std::shared_ptr<web::WebRequest>& request) {
  return engine::WaitUntil{[request] { return request->isDone(); }};
}

// The entry after a wait: the manager may have gone meanwhile.
Links* entryAt(std::size_t index) {
  cpManager* manager = cpManager::instance();
  return manager && index < manager->_links.size() ? &manager->_links[index] : nullptr;
}

void failed(const std::string& what, const web::WebRequest& request) {
  engine::Debug::LogWarning(what + " " + request.url() + " failed: " + request.error());
}

// A downloaded text as a debug line: what a person can read of it.
void logText(const std::string& text) {
  constexpr std::size_t kShown = 200;
  engine::Debug::Log(text.size() <= kShown ? text : text.substr(0, kShown) + "...");
}

// A link text usually ends with a line break; the link is what is inside the white space.
std::string trimmed(const std::string& text) {
  // Example: " ab\n" has its first other character at 1 and its last at 2, so 2 - 1 + 1 = 2
  // characters are kept.
  const char* space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

// The index is checked before the request, so a bad one costs no download, and again after it,
// because the list may have changed during the wait.
engine::Sequence DownloadIcon(std::size_t index) {
  Links* entry = entryAt(index);
  if (!entry) co_return;
  auto request = web::WebRequest::GetTexture(entry->ImageUrl);
  co_await done(request);
  if (!request->succeeded()) {
    failed("promotion icon", *request);
  } else if ((entry = entryAt(index))) {
    entry->CpTexture = request->texture();
  }
}

engine::Sequence DownloadLink(std::size_t index) {
  Links* entry = entryAt(index);
  if (!entry) co_return;
  auto request = web::WebRequest::Get(entry->TextUrl);
  co_await done(request);
  // The tests run in this order so that a failed request's text is never read and an overlong one
  // is never stored: 2048 characters after trimming still pass, 2049 do not.
  if (!request->succeeded()) {
    failed("promotion link", *request);
  } else if (std::string link = trimmed(request->text()); link.size() > kLongestLink) {
    engine::Debug::LogWarning("promotion link " + request->url() + " is " +
                              std::to_string(link.size()) + " characters long; not a link");
  } else if ((entry = entryAt(index))) {
    logText(link);
    entry->Link = link;
  }
}

void cpManager::Awake() {
  if (cpManager* first = instance(); first && first != this) {
    engine::Destroy(&gameObject());
    return;
  }
  engine::DontDestroyOnLoad(&gameObject());
}

void cpManager::Start() {
  // The coroutines run side by side, so a slow icon does not hold up the links.
  StartCoroutine(icons());
  StartCoroutine(linkTexts());
  if (isAdBackendCall) StartCoroutine(statusTexts());
}

engine::Sequence cpManager::icons() {
  // A failed download only logs and returns, so the loop carries on with the next entry.
  for (std::size_t i = 0; i < _links.size(); ++i) co_await DownloadIcon(i);
}

engine::Sequence cpManager::linkTexts() {
  for (std::size_t i = 0; i < _links.size(); ++i) co_await DownloadLink(i);
}

engine::Sequence cpManager::statusTexts() {
  co_await statusText(AdsStatusLink, &cpManager::getAdsStatus);
  co_await statusText(bannerAdLink, &cpManager::getBannerStatus);
}

// The url is taken by value because the coroutine outlives the call's arguments while it waits.
// `into` selects the field to fill, which keeps its old text when the request fails.
engine::Sequence cpManager::statusText(std::string url, std::string cpManager::*into) {
  auto request = web::WebRequest::Get(url);
  co_await done(request);
  if (!request->succeeded()) {
    failed("advert status", *request);
    co_return;
  }
  logText(request->text());
  this->*into = request->text();
}

// Null for a CpID outside the list. The pointer holds only until the list changes, so fetch it
// anew after a wait.
Links* LoadCp::entry() const {
  cpManager* manager = cpManager::instance();
  if (!manager || CpID < 0 || static_cast<std::size_t>(CpID) >= manager->_links.size()) {
    return nullptr;
  }
  return &manager->_links[static_cast<std::size_t>(CpID)];
}

void LoadCp::Start() {
  if (store::Prefs::GetInt("removeads", 0) == 1) {
    gameObject().SetActive(false);
    return;
  }
  if (!YourRawImage) return;
  // Stays off until show() has a texture to put in it, so no empty image appears.
  YourRawImage->setEnabled(false);
  Links* app = entry();
  if (!app) {
    engine::Debug::LogWarning("promotion button " + gameObject().name + " has no app " +
                              std::to_string(CpID));
    return;
  }
  if (app->CpTexture) {
    show(app->CpTexture);
  } else {
    // The manager's loop reaches an entry only after those before it, so the button fetches its
    // own icon instead of waiting its turn.
    StartCoroutine(iconThenShow());
  }
  if (!app->Link) StartCoroutine(DownloadLink(static_cast<std::size_t>(CpID)));
}

engine::Sequence LoadCp::iconThenShow() {
  co_await DownloadIcon(static_cast<std::size_t>(CpID));
  // The entry is read again whether or not this download succeeded: the manager's own download may
  // have supplied the texture meanwhile.
  if (Links* app = entry(); app && app->CpTexture) show(app->CpTexture);
}

void LoadCp::show(const std::shared_ptr<render::Texture>& icon) {
  if (!YourRawImage) return;
  YourRawImage->texture = icon;
  YourRawImage->setEnabled(true);
  if (auto* button = YourRawImage->GetComponent<ui::Button>()) button->interactable = true;
  engine::Transform& image = YourRawImage->transform();
  if (image.childCount() > 0) image.GetChild(0)->gameObject().SetActive(true);
}

void LoadCp::OpenLink() {
  Links* app = entry();
  const std::string link = app && app->Link ? *app->Link : "";
  engine::Debug::Log("link is " + link);
  engine::Application::OpenURL(link);
}
