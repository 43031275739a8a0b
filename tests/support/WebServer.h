#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// How the server answers one path.
struct Reply {
  enum class Fault { None, Slow, Truncated, Huge };
  int status = 200;
  std::string body;
  std::string type = "text/plain";
  Fault fault = Fault::None;
  int slowMs = 0;             // Slow: waits this long before answering
  std::size_t hugeBytes = 0;  // Huge: streams this many bytes
  std::string redirect;       // answers 302 to this address when set

  static Reply Ok(std::string body, std::string type = "text/plain") {
    Reply r;
    r.body = std::move(body);
    r.type = std::move(type);
    return r;
  }
  static Reply Status(int status) {
    Reply r = Ok("error page");
    r.status = status;
    return r;
  }
  static Reply Slow(std::string body, int ms) {
    Reply r = Ok(std::move(body));
    r.fault = Fault::Slow;
    r.slowMs = ms;
    return r;
  }
  static Reply Truncated(std::string body) {
    Reply r = Ok(std::move(body));
    r.fault = Fault::Truncated;
    return r;
  }
  static Reply Huge(std::size_t bytes, std::string type = "image/png") {
    Reply r = Ok("", std::move(type));
    r.fault = Fault::Huge;
    r.hugeBytes = bytes;
    return r;
  }
  static Reply Redirect(std::string to) {
    Reply r;
    r.redirect = std::move(to);
    return r;
  }
};

// A real HTTP server on 127.0.0.1 and a free port, on threads of its own, for the web client,
// the cross-promotion and the remote values. A path it was not told about answers 404.
class WebServer {
 public:
  WebServer() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      answer(request.path, response);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound and listening already: a request made now waits in the backlog. A stop before the
    // accept loop runs would be lost, so the loop is awaited.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~WebServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
  }
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  std::string url(const std::string& path = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  int hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }

 private:
  void answer(const std::string& path, httplib::Response& response) {
    Reply reply;
    {
      std::unique_lock lock(mutex_);
      ++hits_[path];
      auto it = replies_.find(path);
      if (it == replies_.end()) {
        response.status = 404;
        return;
      }
      reply = it->second;
      if (reply.fault == Reply::Fault::Slow) {
        wake_.wait_for(lock, std::chrono::milliseconds(reply.slowMs), [this] { return stopping_; });
      }
    }
    if (!reply.redirect.empty()) {
      response.set_redirect(reply.redirect);
      return;
    }
    response.status = reply.status;
    switch (reply.fault) {
      case Reply::Fault::Truncated:
        // Promises twice the body, sends it once and drops the connection.
        response.set_content_provider(
            reply.body.size() * 2, reply.type,
            [body = reply.body](std::size_t, std::size_t, httplib::DataSink& sink) {
              sink.write(body.data(), body.size());
              return false;
            });
        break;
      case Reply::Fault::Huge:
        response.set_content_provider(reply.hugeBytes, reply.type,
                                      [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                        const std::string chunk(
                                            std::min<std::size_t>(length, 64 << 10), 'x');
                                        return sink.write(chunk.data(), chunk.size());
                                      });
        break;
      default:
        response.set_content(reply.body, reply.type);
    }
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> hits_;
};

}  // namespace testing_support
