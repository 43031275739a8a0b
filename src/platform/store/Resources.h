#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"

namespace store {

// Base of settings assets: plain data objects loaded by name.
class ScriptableObject : public engine::Object {};

// Assets by name: settings assets (owned here) and object templates (owned by the engine).
class Resources {
 public:
  static void Add(std::string name, std::unique_ptr<engine::Object> asset);
  static void AddTemplate(std::string name, engine::GameObject* object);

  // Null when nothing of that name and type is there.
  template <class T>
  static T* Load(std::string_view name) {
    return dynamic_cast<T*>(find(name));
  }

  static void Clear();

 private:
  static engine::Object* find(std::string_view name);
};

}  // namespace store
