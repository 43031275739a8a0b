/*
 * Checks what Engine::Reset clears and what it keeps. Most of it is one table: each row dirties a
 * piece of global state, the engine is reset, and the row then tells whether that state reads as
 * new. The remaining tests cover a setting that must survive the reset, the physics world being
 * torn down after its colliders and built again, and services being constructed on first use, once
 * between resets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/ads/AdSdk.h"
#include "platform/ads/Nimbo.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/render/Quality.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/Resources.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"
#include "platform/web/Web.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ServicesTest : public testing_support::EngineFixture {};

// A subscriber that is no engine object, so nothing skips it once it is gone.
void calledAfterReset() { FAIL() << "a subscriber from before the reset was called"; }

// A service whose thread posts one last call as the service joins it.
struct PostsAsItStops {
  // Joining here makes sure the call is posted while the service is still being destroyed, not at
  // some later time. Reset therefore has to discard calls that arrive during its own teardown, or
  // the next Step would run this one.
  ~PostsAsItStops() {
    std::thread([] {
      Engine::get().post([] { ADD_FAILURE() << "a call posted before the reset ran after it"; });
    }).join();
  }
};

// The change function runs before the reset and fresh after it. Some fresh functions return true
// whatever happens: they only trigger the event, and an old callback that is still attached
// reports the failure itself.
struct ResetCase {
  const char* service;
  std::function<void()> change;
  std::function<bool()> fresh;
};

// Rows share one process and run in order, so each must be undone by Reset alone. The layer matrix
// row sets the pair as 3, 4 and reads it as 4, 3, so it also needs the matrix to be symmetric.
const ResetCase kResetCases[] = {
    {"gravity",
     [] {
       physics::Physics::setGravity({0, -1, 0});
     },
     [] { return physics::Physics::gravity().y == -9.81f; }},
    {"layer matrix", [] { physics::Physics::IgnoreLayerCollision(3, 4, true); },
     [] { return !physics::Physics::GetIgnoreLayerCollision(4, 3); }},
    {"queries hit triggers", [] { physics::Physics::setQueriesHitTriggers(false); },
     [] { return physics::Physics::queriesHitTriggers(); }},
    {"time scale", [] { Time::setTimeScale(0); }, [] { return Time::timeScale() == 1; }},
    {"log output", [] { Debug::setLogEnabled(false); }, [] { return Debug::logEnabled(); }},
    {"log history", [] { Debug::Log("old line"); }, [] { return !Debug::contains("old line"); }},
    {"log sink", [] { Debug::setSink([](const LogLine&) { FAIL() << "old sink called"; }); },
     [] { return Debug::Log("a line for the default output"), true; }},
    {"quit request", [] { Application::Quit(); }, [] { return !Application::isQuitting(); }},
    {"opened addresses", [] { Application::OpenURL("https://example.com"); },
     [] { return Application::openedURLs().empty(); }},
    {"web server and limits",
     [] {
       web::setServer("http://127.0.0.1:9");
       web::setLimits({1, 1, 0});
     },
     [] { return web::server().empty() && web::limits().timeoutMs == web::Limits{}.timeoutMs; }},
    {"remote configuration",
     [] {
       // Two things are dirtied, the reachability that comes with the profile and the fetch count,
       // and both are checked after the reset.
       remote_config::Profile offline;
       remote_config::Profile::Parse("offline", offline);
       remote_config::RemoteConfig::configure(offline);
       remote_config::RemoteConfig::get().FetchAsync(0);
     },
     [] {
       auto& config = remote_config::RemoteConfig::get();
       return config.internetReachable() && config.fetches() == 0;
     }},
    {"listener volume", [] { audio::AudioListener::setVolume(0.2f); },
     [] { return audio::AudioListener::volume() == 1; }},
    {"listener pause", [] { audio::AudioListener::setPause(true); },
     [] { return !audio::AudioListener::pause(); }},
    {"analytics events", [] { analytics::Analytics::LogEvent("old"); },
     [] { return analytics::Analytics::events().empty(); }},
    {"analytics observer",
     [] { analytics::Analytics::setObserver([](const auto&) { FAIL() << "old observer"; }); },
     [] { return analytics::Analytics::LogEvent("new"), true; }},
    {"stored values", [] { store::Prefs::SetInt("coins", 5); },
     [] { return !store::Prefs::HasKey("coins"); }},
    {"installed store",
     [] {
       // Install is given a bare pointer, so the store is static to stay alive beyond this lambda,
       // through the reset that must uninstall it.
       static auto spare = store::PreferenceStore::InMemory();
       store::Prefs::Install(spare.get());
     },
     [] { return store::Prefs::Installed() == nullptr; }},
    {"resources",
     [] { store::Resources::Add("Asset", std::make_unique<store::ScriptableObject>()); },
     [] { return store::Resources::Load<store::ScriptableObject>("Asset") == nullptr; }},
    {"quality level", [] { render::QualitySettings::SetQualityLevel(0); },
     [] { return render::QualitySettings::GetQualityLevel() == 3; }},
    {"vehicle settings", [] { vehicle::Settings::Instance()->mobileController = true; },
     [] { return !vehicle::Settings::Instance()->mobileController; }},
    {"ground materials", [] { vehicle::GroundMaterials::Instance()->frictions.clear(); },
     [] { return vehicle::GroundMaterials::Instance()->frictions.size() == 1; }},
    {"layer names",
     [] {
       // One name goes to layer 23 and the other replaces the built-in name of layer 4. Afterwards
       // both must be unknown, which reads as -1, and "Water" must be back on 4.
       LayerMask::SetLayerName(23, "VL_DriftAssister");
       LayerMask::SetLayerName(4, "Lake");
     },
     [] {
       return LayerMask::NameToLayer("VL_DriftAssister") == -1 &&
              LayerMask::NameToLayer("Lake") == -1 && LayerMask::NameToLayer("Water") == 4;
     }},
    {"static event subscribers",
     [] {
       SceneManager::sceneLoaded.add<&calledAfterReset>();
       vehicle::VehicleEvents::OnVehicleChanged.add<&calledAfterReset>();
     },
     [] {
       // Raising the events comes first, so a subscriber that survived would be called and fail
       // the test; the counts then show that the lists are really empty.
       SceneManager::sceneLoaded();
       vehicle::VehicleEvents::OnVehicleChanged();
       return SceneManager::sceneLoaded.subscriberCount() == 0 &&
              vehicle::VehicleEvents::OnVehicleChanged.subscriberCount() == 0;
     }},
    {"posted calls", [] { Engine::get().post([] { FAIL() << "posted before the reset"; }); },
     [] { return Engine::get().Step(), true; }},
    {"calls posted as a service stops", [] { Engine::get().service<PostsAsItStops>(); },
     [] { return Engine::get().Step(), true; }},
    {"second network's loaded placements",
     [] {
       // The placement is loaded before the reset and shown after it without another Load. One
       // failed-to-show entry means the loaded state did not carry over.
       ads_sdk::Profile p;
       ads_sdk::Profile::Parse("fill=1,latency=0", p);
       ads_sdk::Sdks::configure(p);
       ads_sdk::Nimbo::Load("Rewarded");
       ads_sdk::Sdks::get().release();
     },
     [] {
       ads_sdk::Nimbo::Show("Rewarded", nullptr);
       ads_sdk::Sdks::get().release();
       return ads_sdk::Sdks::get().count("nimbo failed-to-show Rewarded") == 1;
     }},
};

TEST_F(ServicesTest, ResetLeavesEachServiceFresh) {
  for (const ResetCase& c : kResetCases) {
    // Names the row in failures raised inside callbacks as well as in the check below. EXPECT lets
    // the other rows run after one fails.
    SCOPED_TRACE(c.service);
    c.change();
    Engine::get().Reset();
    EXPECT_TRUE(c.fresh());
  }
}

TEST_F(ServicesTest, DeviceMemoryIsASettingOfTheRunAndOutlivesReset) {
  Application::setSystemMemorySize(1024);
  Engine::get().Reset();
  EXPECT_EQ(Application::systemMemorySize(), 1024);
  // Reset does not undo this setting, so the test has to write a value back itself or later tests
  // in the same process would go on with 1024.
  Application::setSystemMemorySize(4096);
}

TEST_F(ServicesTest, ThePhysicsWorldOutlivesTheCollidersAndIsRebuiltAfterReset) {
  // The size is left at its default, one unit a side, so a box centred at x has its near face at x
  // - 0.5.
  auto box = [](float x) {
    auto* o = GameObject::Create("box");
    o->transform().setPosition({x, 0, 0});
    o->AddComponent<physics::BoxCollider>();
  };
  box(5);
  physics::RaycastHit hit;
  ASSERT_TRUE(physics::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  Engine::get().Reset();  // the box leaves the world before the world goes
  // The same ray now misses, so nothing of the old box was carried into the rebuilt world.
  EXPECT_FALSE(physics::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  box(3);
  ASSERT_TRUE(physics::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // Near face of the new box: 3 - 0.5 = 2.5. The old box would have given 4.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

struct Service {
  // Static counters outlive the instances and the engine reset, so the test using them must zero
  // them first.
  static inline int made = 0, destroyed = 0;
  Service() { ++made; }
  ~Service() { ++destroyed; }
  int value = 0;
};

TEST_F(ServicesTest, AServiceIsMadeOnceAndAfreshAfterReset) {
  Service::made = Service::destroyed = 0;
  // The first access constructs the service. The second must return the same object, seen by the 7
  // still being there and by made staying at 1.
  Engine::get().service<Service>().value = 7;
  EXPECT_EQ(Engine::get().service<Service>().value, 7);
  EXPECT_EQ(Service::made, 1);
  Engine::get().Reset();
  // Reset destroys the instance and makes no new one; the next access does, giving value 0 and a
  // made count of 2.
  EXPECT_EQ(Service::destroyed, 1);
  EXPECT_EQ(Engine::get().service<Service>().value, 0);
  EXPECT_EQ(Service::made, 2);
}

}  // namespace
