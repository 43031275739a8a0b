/*
 * Keeps one name-to-object table for the process, emptied by Clear and by the engine's reset hook.
 * Adding under a taken name replaces the entry and destroys an asset it owned.
 */
#include "platform/store/Resources.h"

#include <map>

#include "platform/engine/Engine.h"

namespace store {
namespace {

struct Entry {
  // Null for templates; lookups go through ref for both kinds.
  std::unique_ptr<engine::Object> owned;
  engine::Ref<engine::Object> ref;
};

std::map<std::string, Entry, std::less<>>& entries() {
  static std::map<std::string, Entry, std::less<>> e;
  return e;
}

const engine::ResetHook reset([] { entries().clear(); });

}  // namespace

void Resources::Add(std::string name, std::unique_ptr<engine::Object> asset) {
  Entry entry;
  // Taken before the move, which leaves asset null.
  entry.ref = asset.get();
  entry.owned = std::move(asset);
  entries()[std::move(name)] = std::move(entry);
}

void Resources::AddTemplate(std::string name, engine::GameObject* object) {
  entries()[std::move(name)] = Entry{nullptr, engine::Ref<engine::Object>(object)};
}

engine::Object* Resources::find(std::string_view name) {
  auto it = entries().find(name);
  return it == entries().end() ? nullptr : it->second.ref.get();
}

void Resources::Clear() { entries().clear(); }

}  // namespace store
