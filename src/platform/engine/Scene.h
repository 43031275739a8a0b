#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  friend class SceneManager;
  friend GameObject* Instantiate(const GameObject&, Transform*);

  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// An asynchronous scene load. Progress stops at 0.9 while activation is held back.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  friend class Engine;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
};

using SceneBuilder = std::function<void()>;

class SceneManager {
 public:
  // Scenes in build order: the build index is the position of registration.
  static void Register(std::string name, SceneBuilder build);
  static bool IsRegistered(std::string_view name);
  static int sceneCountInBuildSettings();
  static std::string NameOfBuildIndex(int index);

  // Takes effect at the start of the next frame. An unknown scene is refused with a log line
  // and the current scene stays.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

  static Scene& GetActiveScene();
  static Scene& persistentScene();

  // Raised after a scene has been built and its objects woken.
  static inline StaticEvent sceneLoaded;
};

}  // namespace engine
