/*
 * Checks who hears a message broadcast from a game object: active receivers on the object itself
 * and at any depth below it. Receivers on inactive children or elsewhere in the scene stay silent.
 */
#include "platform/engine/Messages.h"

#include <gtest/gtest.h>

#include <string>

#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class MessagesTest : public testing_support::EngineFixture {};

class Recorder : public engine::Component, public engine::MessageReceiver {
 public:
  std::string heard;
  // The separator keeps names apart, so the text shows order and repeats as well as content.
  void OnMessage(std::string_view name) override { heard += std::string(name) + ";"; }
};

TEST_F(MessagesTest, AMessageReachesEveryActiveReceiverUnderTheObject) {
  GameObject* panel = GameObject::Create("Panel");
  auto* own = panel->AddComponent<Recorder>();
  GameObject* child = GameObject::Create("Label", panel);
  // Two levels below the panel, with no receiver on the child between them, so the broadcast must
  // search the whole subtree.
  auto* deep = GameObject::Create("Counter", child)->AddComponent<Recorder>();
  GameObject* hidden = GameObject::Create("Hidden", panel);
  auto* off = hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  auto* outside = GameObject::Create("Elsewhere")->AddComponent<Recorder>();
  engine::BroadcastMessage(*panel, "Animate");
  engine::BroadcastMessage(*panel, "GetNumber");
  EXPECT_EQ(own->heard, "Animate;GetNumber;");
  EXPECT_EQ(deep->heard, "Animate;GetNumber;");
  EXPECT_EQ(off->heard, "");
  EXPECT_EQ(outside->heard, "");
}

}  // namespace
