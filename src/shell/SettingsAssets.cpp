#include "shell/SettingsAssets.h"

#include "platform/engine/Engine.h"

namespace {

template <class T>
T* loadOnce(engine::Ref<T>& cache, const char* resourceName) {
  if (!cache) cache = store::Resources::Load<T>(resourceName);
  return cache.get();
}

}  // namespace

VL_Settings* VL_Settings::Instance() {
  static engine::Ref<VL_Settings> cache;
  if (VL_Settings* loaded = loadOnce(cache, "VL_Settings")) return loaded;
  // The defaults live until the engine's next Reset; each play reports the missing asset once.
  static engine::Ref<VL_Settings> fallback;
  if (!fallback) {
    engine::Debug::LogError("the settings asset \"VL_Settings\" is missing; using its defaults");
    fallback = &engine::Engine::get().service<VL_Settings>();
  }
  return fallback.get();
}

VL_PlayerCars* VL_PlayerCars::instance() {
  static engine::Ref<VL_PlayerCars> cache;
  return loadOnce(cache, "VL_PlayerCars");
}
