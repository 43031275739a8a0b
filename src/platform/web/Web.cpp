/*
 * Runs web requests and settles them on the main thread. Start sends an address under the
 * catalogue's host to an in-memory map and any other to a blocking libcurl transfer in the
 * background. Both paths raise the in-flight count at the start and meet in finish, which lowers
 * it and stores the answer. A failure travels as text in the answer's error, with the body left
 * empty. Limits, catalogue, server and count share one state, replaced on each engine Reset.
 */
#include "platform/web/Web.h"

#include <curl/curl.h>
#include <stb_image.h>

#include <map>
#include <mutex>

#include "platform/engine/Background.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ResetHook.h"

namespace web {
namespace {

struct State {
  Limits limits;
  std::map<std::string, std::string> catalogue;
  std::string server;
  int inFlight = 0;
};

// Built on first use, so code running during static initialisation can reach it in whatever order
// the files start.
State& state() {
  static State s;
  return s;
}

const engine::ResetHook reset([] { state() = State{}; });

// compare() clamps the range to the text's end, so a text shorter than the prefix is simply
// unequal.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

struct Download {
  std::string body;
  std::size_t maxBytes;
  bool tooBig = false;
};

// libcurl calls this for each chunk; returning fewer bytes than it was handed aborts the transfer.
// With 10 bytes allowed and 8 held, a chunk of 2 fits and one of 3 stops it.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* target) {
  auto* download = static_cast<Download*>(target);
  const std::size_t bytes = size * count;
  if (download->body.size() + bytes > download->maxBytes) {
    download->tooBig = true;
    return 0;  // stops the transfer
  }
  download->body.append(data, bytes);
  return bytes;
}

// Takes its limits as an argument because it may run on a background thread, where the shared
// state must not be read.
Answer fetchHttp(const std::string& url, const Limits& limits) {
  static std::once_flag curlReady;
  // libcurl's global set-up has to be complete before any handle exists; call_once makes
  // simultaneous first requests wait for it.
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Answer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.error = "the web client could not start";
    return answer;
  }
  Download download{{}, limits.maxBytes};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // A redirect may not lead to a local file or another protocol.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
  // Keeps libcurl from using signals for its timeouts, which do not mix with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // This catches only a size the server announces; receive() enforces the limit on the bytes that
  // really come.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Drivetown");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_easy_cleanup(curl);

  // Tested first: a transfer stopped by receive() ends as a plain write error, whose text would
  // hide the real reason.
  if (download.tooBig || result == CURLE_FILESIZE_EXCEEDED) {
    answer.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
  } else if (result == CURLE_OPERATION_TIMEDOUT) {
    answer.error = "no answer within " + std::to_string(limits.timeoutMs) + " ms";
  } else if (result == CURLE_TOO_MANY_REDIRECTS) {
    answer.error = "more than " + std::to_string(limits.maxRedirects) + " redirects";
  } else if (result != CURLE_OK) {
    answer.error = curl_easy_strerror(result);
  } else if (answer.status < 200 || answer.status > 299) {
    // For libcurl a 404 is still a completed transfer, so the status needs its own test.
    answer.error = "HTTP status " + std::to_string(answer.status);
  } else {
    answer.body = std::move(download.body);
  }
  return answer;
}

// Matches the whole address exactly, and words a miss as fetchHttp would.
Answer fetchCatalogue(const std::string& url) {
  Answer answer;
  auto it = state().catalogue.find(url);
  if (it == state().catalogue.end()) {
    answer.status = 404;
    answer.error = "HTTP status 404";
  } else {
    answer.status = 200;
    answer.body = it->second;
  }
  return answer;
}

// Only PNG and JPEG pictures are taken, whatever the server calls them.
void checkPicture(Answer& answer) {
  const std::string& b = answer.body;
  const bool png = startsWith(b, "\x89PNG\r\n\x1a\n");
  const bool jpeg = startsWith(b, "\xFF\xD8\xFF");
  int channels = 0;
  // stb_image knows more formats than these two, hence the signature test before it. It reads just
  // the header here, which gives the size without decoding pixels.
  if ((!png && !jpeg) ||
      !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(b.data()), static_cast<int>(b.size()),
                             &answer.width, &answer.height, &channels)) {
    answer.error = "the answer is not a PNG or JPEG picture";
    answer.body.clear();
  }
}

}  // namespace

void setLimits(const Limits& limits) { state().limits = limits; }
const Limits& limits() { return state().limits; }

void Serve(const std::string& url, std::string body) { state().catalogue[url] = std::move(body); }

// Paths bring their own leading slash, so a base ending in one would double it. A base of nothing
// but slashes becomes empty and selects the catalogue.
void setServer(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  state().server = std::move(base);
}
const std::string& server() { return state().server; }
int InFlight() { return state().inFlight; }

std::string Address(const std::string& path) {
  return (state().server.empty() ? std::string(kCatalogueHost) : state().server) + path;
}

// The picture check is skipped after a failure, since it would replace the real error with its
// own.
Answer Fetch(const std::string& url, Kind kind, const Limits& limits) {
  Answer answer = fetchHttp(url, limits);
  if (kind == Kind::Picture && answer.error.empty()) checkPicture(answer);
  return answer;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  return Start(url, Kind::Text);
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(const std::string& url) {
  return Start(url, Kind::Picture);
}

// The catalogue is main-thread state: its answer is made here and handed over in the next frame,
// never a thread's timing away, so a game on the catalogue plays the same every time.
std::shared_ptr<WebRequest> WebRequest::Start(const std::string& url, Kind kind) {
  auto request = std::shared_ptr<WebRequest>(new WebRequest);
  request->url_ = url;
  ++state().inFlight;
  // The added slash keeps a longer host name that merely begins the same way out of the catalogue.
  if (startsWith(url, std::string(kCatalogueHost) + "/")) {
    Answer answer = fetchCatalogue(url);
    if (kind == Kind::Picture && answer.error.empty()) checkPicture(answer);
    engine::Engine::get().post([request, answer = std::move(answer), kind]() mutable {
      request->finish(std::move(answer), kind);
    });
    return request;
  }
  // The background step writes only this shared answer; the request is touched on the main thread
  // alone. The limits are copied now, so a later setLimits leaves this request as it was.
  auto answer = std::make_shared<Answer>();
  engine::RunInBackground(
      [answer, url, kind, limits = state().limits] { *answer = Fetch(url, kind, limits); },
      [request, answer, kind] { request->finish(std::move(*answer), kind); });
  return request;
}

void WebRequest::finish(Answer answer, Kind kind) {
  --state().inFlight;
  answer_ = std::move(answer);
  if (kind == Kind::Picture && answer_.error.empty()) {
    texture_ = std::make_shared<render::Texture>(url_);
    texture_->width = answer_.width;
    texture_->height = answer_.height;
    answer_.body.clear();  // the picture keeps its size; its bytes are not drawn headless
  }
  done_ = true;
}

}  // namespace web
