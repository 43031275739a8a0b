#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/Material.h"

// Web requests for text and pictures. Each request runs on a background thread over real HTTP
// (libcurl) and finishes on the main thread in a later frame. Addresses under the built-in
// catalogue's host are answered from the catalogue, so the default game needs no network.
namespace web {

struct Limits {
  long timeoutMs = 10000;
  std::size_t maxBytes = 4u << 20;
  long maxRedirects = 3;
};

// Main thread. The limits of the requests started from now on (tests shorten them).
void setLimits(const Limits& limits);
const Limits& limits();

// The catalogue: fixed answers for addresses that begin with kCatalogueHost.
inline constexpr const char* kCatalogueHost = "https://cdn.drivetown.example";
void Serve(const std::string& url, std::string body);

// Main thread. The server the game's own addresses point at ("http://127.0.0.1:8080"); empty,
// the default, for the catalogue.
void setServer(std::string base);
const std::string& server();
// The game's address for `path` ("/cp/icon.png") on the server, else in the catalogue.
std::string Address(const std::string& path);

// Main thread: requests started and not yet finished.
int InFlight();

// What came back, or why nothing usable did. Plain data, so the background thread can fill it.
struct Answer {
  long status = 0;            // the HTTP status, 0 when no answer arrived
  std::string error;          // empty when the request succeeded
  std::string body;           // only when it succeeded
  int width = 0, height = 0;  // pictures only
};

enum class Kind { Text, Picture };

// The blocking request itself, for any thread. A picture must be a PNG or JPEG image.
Answer Fetch(const std::string& url, Kind kind, const Limits& limits);

// A request as a scene sees it: start it, then wait until isDone().
class WebRequest {
 public:
  static std::shared_ptr<WebRequest> Get(const std::string& url);
  static std::shared_ptr<WebRequest> GetTexture(const std::string& url);

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  bool succeeded() const { return done_ && answer_.error.empty(); }
  // "" while running or after a success.
  const std::string& error() const { return answer_.error; }
  const std::string& text() const { return answer_.body; }
  // The picture once a texture request has succeeded, else null.
  std::shared_ptr<render::Texture> texture() const { return texture_; }

 private:
  static std::shared_ptr<WebRequest> Start(const std::string& url, Kind kind);
  void finish(Answer answer, Kind kind);

  std::string url_;
  bool done_ = false;
  Answer answer_;
  std::shared_ptr<render::Texture> texture_;
};

}  // namespace web
