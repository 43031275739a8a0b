/*
 * Runs web requests for text and pictures against a local test server and checks both good answers
 * and failures. A request is started, frames are stepped through finished until it is done, and
 * only then are its result, error and body read. The limits set in SetUp keep the slow and
 * oversized cases short. The last test answers from the built-in catalogue and then turns its
 * addresses to the server.
 */
#include "platform/web/Web.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/WebServer.h"

namespace {

using testing_support::Reply;

// A real 1 by 1 PNG, and the start of a JPEG that stops before its size.
const std::string kPng(
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00"
    "\x90\x77\x53\xde\x00\x00\x00\x0cIDAT\x08\xd7\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\x18"
    "\xdd\x8d\xb0\x00\x00\x00\x00IEND\xae\x42\x60\x82",
    69);

class WebTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // These numbers return in the expected errors, so change both together: 64 << 10 is the 65536
    // bytes named there, and the slow reply of 3000 ms is well past 500.
    web::setLimits({/*timeoutMs=*/500, /*maxBytes=*/64 << 10, /*maxRedirects=*/2});
  }

  // Hands back the request it was given, so a call can wrap the one that starts it.
  std::shared_ptr<web::WebRequest> finished(std::shared_ptr<web::WebRequest> request) {
    stepUntil([&] { return request->isDone(); }, "the answer from " + request->url());
    return request;
  }

  testing_support::WebServer server;
};

TEST_F(WebTest, TextAndPictureArriveInALaterFrame) {
  server.serve("/link.txt", Reply::Ok("market://details?id=example"));
  server.serve("/icon.png", Reply::Ok(kPng, "image/png"));
  // Both requests are under way before either is waited for, so neither depends on the other being
  // done.
  auto text = web::WebRequest::Get(server.url("/link.txt"));
  auto picture = web::WebRequest::GetTexture(server.url("/icon.png"));
  EXPECT_FALSE(text->isDone());  // never answered within the call
  finished(text);
  finished(picture);
  ASSERT_TRUE(text->succeeded()) << text->error();
  EXPECT_EQ(text->text(), "market://details?id=example");
  ASSERT_TRUE(picture->succeeded()) << picture->error();
  ASSERT_TRUE(picture->texture());
  EXPECT_EQ(picture->texture()->width, 1);
  EXPECT_EQ(picture->texture()->height, 1);
}

TEST_F(WebTest, EveryFaultIsAFailureWithoutABody) {
  struct Case {
    const char* name;
    Reply reply;
    web::Kind kind;
    const char* error;
  };
  // The damaged picture keeps 12 bytes, which are the 8-byte PNG signature and a chunk length, and
  // so ends before the width and height. An empty error text marks a case whose wording is left
  // open.
  const Case cases[] = {
      {"404", Reply::Status(404), web::Kind::Text, "HTTP status 404"},
      {"500", Reply::Status(500), web::Kind::Text, "HTTP status 500"},
      {"slow", Reply::Slow("late", 3000), web::Kind::Text, "no answer within 500 ms"},
      {"truncated", Reply::Truncated("half of it"), web::Kind::Text, ""},
      {"huge", Reply::Huge(50u << 20), web::Kind::Picture, "larger than 65536 bytes"},
      {"not a picture", Reply::Ok("<html>hello</html>", "image/png"), web::Kind::Picture,
       "not a PNG or JPEG picture"},
      {"damaged picture", Reply::Ok(kPng.substr(0, 12), "image/png"), web::Kind::Picture,
       "not a PNG or JPEG picture"},
      {"redirect loop", Reply::Redirect("/loop"), web::Kind::Text, "more than 2 redirects"},
      {"redirect to a file", Reply::Redirect("file:///etc/hostname"), web::Kind::Text, ""},
  };
  for (const Case& c : cases) {
    // The loop must be served at the very path it redirects to, so each hop meets the same reply
    // until the limit of 2 is passed.
    const std::string path = c.reply.redirect == "/loop" ? "/loop" : "/fault";
    server.serve(path, c.reply);
    const std::string url = server.url(path);
    auto request = finished(c.kind == web::Kind::Text ? web::WebRequest::Get(url)
                                                      : web::WebRequest::GetTexture(url));
    EXPECT_FALSE(request->succeeded()) << c.name;
    EXPECT_NE(request->error().find(c.error), std::string::npos)
        << c.name << ": " << request->error();
    // The search above succeeds at once for an empty expected text, so for those cases this line
    // makes sure a reason was given.
    EXPECT_FALSE(request->error().empty()) << c.name;
    EXPECT_TRUE(request->text().empty()) << c.name;
    EXPECT_FALSE(request->texture()) << c.name;
  }
}

TEST_F(WebTest, RefusedConnectionIsAFailure) {
  std::string url;
  {
    // Lives just long enough to give an address; after the block nothing is listening there.
    testing_support::WebServer gone;
    url = gone.url("/link.txt");
  }
  auto request = finished(web::WebRequest::Get(url));
  EXPECT_FALSE(request->succeeded());
  EXPECT_FALSE(request->error().empty());
}

TEST_F(WebTest, CatalogueAnswersItsOwnAddressesWithoutTheNetwork) {
  const std::string icon = std::string(web::kCatalogueHost) + "/icon.png";
  web::Serve(icon, kPng);
  EXPECT_EQ(web::Address("/icon.png"), icon);
  auto picture = finished(web::WebRequest::GetTexture(icon));
  EXPECT_TRUE(picture->succeeded()) << picture->error();
  // An address on the catalogue's host that was not served fails like a page a server does not
  // have.
  auto missing = finished(web::WebRequest::Get(std::string(web::kCatalogueHost) + "/nothing"));
  EXPECT_EQ(missing->error(), "HTTP status 404");

  // The slash at the end checks the joining: the path brings its own, and the result must have
  // just one.
  web::setServer(server.url() + "/");
  EXPECT_EQ(web::Address("/icon.png"), server.url("/icon.png"));
}

}  // namespace
