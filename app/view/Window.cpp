/*
 * Opens the SDL and OpenGL window, feeds its input to the game and draws the world with the screen
 * elements over it. Each call to frame() takes one of three paths: filming writes every so many
 * frames to a folder, a live window handles events and shows the picture, and otherwise a single
 * screenshot is taken at its time. All three go through draw(), and pictures are read back from
 * the buffer it has just filled. Choose the mode with Film() or ShootAt() before the frames run,
 * and call Finish() at the end to take a shot still due and collect any error.
 */
#include "Window.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "Ui.h"
#include "platform/character/Character.h"
#include "platform/engine/Engine.h"
#include "platform/input/Buttons.h"
#include "platform/input/InputManager.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/SceneRegistry.h"

namespace view {
namespace {

// A key as the input actions name it: "<Keyboard>/w", "<Keyboard>/leftShift".
std::string keyPath(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE:
      return "<Keyboard>/space";
    case SDLK_LSHIFT:
      return "<Keyboard>/leftShift";
    case SDLK_RSHIFT:
      return "<Keyboard>/rightShift";
    case SDLK_LCTRL:
      return "<Keyboard>/leftCtrl";
    case SDLK_RCTRL:
      return "<Keyboard>/rightCtrl";
    case SDLK_UP:
      return "<Keyboard>/upArrow";
    case SDLK_DOWN:
      return "<Keyboard>/downArrow";
    case SDLK_LEFT:
      return "<Keyboard>/leftArrow";
    case SDLK_RIGHT:
      return "<Keyboard>/rightArrow";
    case SDLK_RETURN:
      return "<Keyboard>/enter";
    case SDLK_ESCAPE:
      return "<Keyboard>/escape";
    case SDLK_TAB:
      return "<Keyboard>/tab";
    default:
      break;
  }
  // SDL's key codes for letters and digits are their ASCII characters, lower case for letters, so
  // the code itself completes the path. Other keys give an empty path, which callers skip.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) {
    return std::string("<Keyboard>/") + static_cast<char>(key);
  }
  return "";
}

// Named by position, not by the letter printed on the pad: A is the south button. Null means the
// button is not mapped.
const char* padButtonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "buttonSouth";
    case SDL_CONTROLLER_BUTTON_B:
      return "buttonEast";
    case SDL_CONTROLLER_BUTTON_X:
      return "buttonWest";
    case SDL_CONTROLLER_BUTTON_Y:
      return "buttonNorth";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "dpadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "dpadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "dpadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "dpadRight";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "leftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "rightShoulder";
    case SDL_CONTROLLER_BUTTON_START:
      return "start";
    default:
      return nullptr;
  }
}

// The triggers are analogue; past half way they count as held.
void padTrigger(Uint8 axis, Sint16 value) {
  const char* name = axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT  ? "<Gamepad>/rightTrigger"
                     : axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "<Gamepad>/leftTrigger"
                                                               : nullptr;
  // Sent on each movement of the axis, so dropping back to 16383 or below also releases the
  // trigger.
  if (name) input::Buttons::Hold(name, value > SDL_JOYSTICK_AXIS_MAX / 2);
}

// The first of the buttons that is shown gets the click.
void clickFirstShown(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // Stops at the first click that is accepted, so one key press does not go on to the next name,
    // such as ExitCar straight after EnterCar.
    if (ui::Button* b = ui::FindButton(name); b && b->Click()) return;
  }
}

}  // namespace

Window::Window(int width, int height, bool live) : live_(live) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("Drivetown", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (window_) context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    // Copied before the clean-up, whose own SDL calls could replace the message.
    const std::string why = SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error("cannot open an OpenGL 3.3 window: " + why);
  }
  // The game paces itself against the real clock; waiting for the screen would slow it twice.
  SDL_GL_SetSwapInterval(0);
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  // The labels' font: Debian's DejaVu when installed, else ImGui's own small one.
  ImGui::GetIO().Fonts->AddFontDefault();
  const char* face = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Lands at index 1, after the default font, which is where font() in Ui.cpp looks for it.
  if (std::filesystem::exists(face)) ImGui::GetIO().Fonts->AddFontFromFileTTF(face, 48);
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  world_ = std::make_unique<WorldRenderer>();
  fpsSince_ = SDL_GetTicks64();
}

Window::~Window() {
  // Goes first, while the GL context still exists, so that what it holds on the graphics side can
  // be released.
  world_.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// Without a time the shot is left to Finish(), which takes it from the last state of the game.
void Window::ShootAt(std::filesystem::path file, std::optional<double> seconds) {
  shooting_ = true;
  shotFile_ = std::move(file);
  shotAt_ = seconds;
}

// Counts are in game frames, not pictures: 300 frames with every 5th kept gives 60 files. Counting
// starts once the game's clock reaches `from`, and `every` must be above 0 for filming to be on.
void Window::Film(std::filesystem::path dir, int frames, int every, double from) {
  filmDir_ = std::move(dir);
  filmFrom_ = from;
  filmFrames_ = frames;
  filmEvery_ = every;
}

void Window::frame() {
  // Comes before the early returns below, so frames that are not drawn are tracked too.
  world_->Track();
  if (filmEvery_ > 0) {
    // The small allowance lets a clock that falls just short through rounding still count as
    // having arrived: 1.99995 passes for 2.
    if (engine::Time::realtimeSinceStartup() + 1e-4 < filmFrom_) return;
    ++filmed_;
    if (filmed_ % filmEvery_ == 0) {
      draw();
      char name[32];
      // Numbered by picture from 1: with every 5th frame kept, frame 10 becomes frame-0002.png.
      std::snprintf(name, sizeof name, "frame-%04d.png", filmed_ / filmEvery_);
      if (!writePng(filmDir_ / name, shotError_)) {
        std::cerr << "drivetown-view: " << shotError_ << '\n';
        engine::Application::Quit();
      }
    }
    if (filmed_ >= filmFrames_) engine::Application::Quit();
    return;
  }
  if (live_) {
    handleEvents();
    draw();
    SDL_GL_SwapWindow(window_);
    return;
  }
  // A shot is tried once: shoot() marks it as taken even when writing fails, so the error is not
  // repeated each frame.
  if (shot_ || !shotAt_ || engine::Time::realtimeSinceStartup() + 1e-4 < *shotAt_) return;
  draw();
  if (!shoot(shotError_)) std::cerr << "drivetown-view: " << shotError_ << '\n';
  engine::Application::Quit();
}

// Takes the shot if frame() has not, which covers a shot without a time, a run that ended early
// and a live window. A failed film picture is reported here too, as both share the same error.
bool Window::Finish(std::string& error) {
  if (shooting_ && !shot_) {
    draw();
    shoot(shotError_);
  }
  error = shotError_;
  return error.empty();
}

double Window::averageDrawMilliseconds() const {
  return frames_ ? drawSeconds_ * 1000 / static_cast<double>(frames_) : 0;
}

void Window::handleEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    switch (e.type) {
      case SDL_QUIT:
        engine::Application::Quit();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Repeats from a key held down are dropped, or holding E would keep entering and leaving
        // the car.
        if (!e.key.repeat) handleKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // SDL sends button and axis events only for opened controllers. It also reports those
        // already plugged in at the start this way.
        SDL_GameControllerOpen(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (const char* name = padButtonName(e.cbutton.button)) {
          input::Buttons::Hold(std::string("<Gamepad>/") + name,
                               e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        padTrigger(e.caxis.axis, e.caxis.value);
        break;
      // SDL also turns the first finger into the mouse; that copy is skipped.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID) {
          // Laid out afresh for each press, because an earlier event in the same loop may have
          // changed what is shown.
          Press(LayOut(static_cast<float>(w), static_cast<float>(h)),
                static_cast<float>(e.button.x), static_cast<float>(e.button.y), 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID) Release(0);
        break;
      case SDL_FINGERDOWN:
        // Touch positions run from 0 to 1, so 0.5 on a window 1280 wide is 640. Finger ids move up
        // by one to keep 0 for the mouse.
        Press(LayOut(static_cast<float>(w), static_cast<float>(h)), e.tfinger.x * w,
              e.tfinger.y * h, e.tfinger.fingerId + 1);
        break;
      case SDL_FINGERUP:
        Release(e.tfinger.fingerId + 1);
        break;
      default:
        break;
    }
  }
  // On foot the driving controls walk: Drive moves, Boost runs.
  auto* manager = input::InputManager::Instance();
  auto* walker = engine::Find<character::CharacterInput>();
  if (walker && manager && manager->actions) {
    const input::InputAction* drive = manager->actions->FindAction("Drive");
    const input::InputAction* boost = manager->actions->FindAction("Boost");
    // Written each frame after the events are handled, so the walker follows the latest input and
    // stops when the controls are let go.
    walker->move = drive ? drive->ReadVector() : math::Vector2{};
    walker->run = boost && boost->ReadValue() > 0;
  }
}

// Keys work the input actions (the car, walking, rebinding); E and Escape are the enter/exit and
// pause buttons.
void Window::handleKey(SDL_Keycode key, bool down) {
  // Both press and release must reach the actions, or a key would stay held; the shortcuts below
  // act on the press alone.
  if (const std::string path = keyPath(key); !path.empty()) input::Buttons::Hold(path, down);
  if (!down) return;
  if (key == SDLK_e) clickFirstShown({"EnterCar", "ExitCar"});
  if (key == SDLK_ESCAPE) clickFirstShown({"Pause", "Resume"});
  if (key == SDLK_c) {
    if (auto* camera = engine::Find<vehicle::VehicleCamera>()) {
      camera->cameraMode = camera->cameraMode == vehicle::VehicleCamera::kFirstPerson
                               ? vehicle::VehicleCamera::kThirdPerson
                               : vehicle::VehicleCamera::kFirstPerson;
    }
  }
}

void Window::draw() {
  const auto start = std::chrono::steady_clock::now();
  int w = 1, h = 1;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  world_->Draw(w, h);
  // The two backends have to start their frame before ImGui::NewFrame(), which relies on the sizes
  // and times they set.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  DrawUi(LayOut(static_cast<float>(w), static_cast<float>(h)));
  if (live_) {
    const std::string fps = std::to_string(static_cast<int>(fps_ + 0.5f)) + " fps";
    ImGui::GetForegroundDrawList()->AddText(ImVec2(static_cast<float>(w) - 70, 8), 0xFF00FFFF,
                                            fps.c_str());
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // Waits for the graphics card, so the time measured covers the drawing itself and not just the
  // queuing of commands.
  glFinish();
  drawSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++frames_;
  ++fpsFrames_;
  const Uint64 now = SDL_GetTicks64();
  if (now - fpsSince_ >= 1000) {
    // Divides by the time that really passed, as the window is seldom exactly a second: 90 frames
    // in 1500 ms give 60.
    fps_ = static_cast<float>(fpsFrames_) * 1000.0f / static_cast<float>(now - fpsSince_);
    fpsSince_ = now;
    fpsFrames_ = 0;
  }
}

// The frame just drawn, top row first, and the rect of every element on it.
bool Window::shoot(std::string& error) {
  shot_ = true;
  if (!writePng(shotFile_, error)) return false;
  int w = 1, h = 1;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  std::cout << "screenshot " << shotFile_.string() << " at " << engine::Time::realtimeSinceStartup()
            << " s, " << w << "x" << h << '\n';
  for (const Placed& p : LayOut(static_cast<float>(w), static_cast<float>(h))) {
    // "image" is also the answer for a placed element that is neither button nor label, such as a
    // bare panel.
    const char* kind = p.object->GetComponent<ui::Button>() ? "button"
                       : p.object->GetComponent<ui::Text>() ? "label"
                                                            : "image";
    const std::string text = p.object->GetComponent<ui::Button>() ? CaptionOf(*p.object)
                             : p.object->GetComponent<ui::Text>()
                                 ? p.object->GetComponent<ui::Text>()->text
                                 : "";
    std::cout << "screenshot " << kind << ' ' << p.object->name << " at " << p.area.x << ' '
              << p.area.y << ' ' << p.area.width << ' ' << p.area.height << " says \"" << text
              << "\"\n";
  }
  return true;
}

bool Window::writePng(const std::filesystem::path& file, std::string& error) {
  int w = 1, h = 1;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  // Rows are read without padding. By default GL pads each to a multiple of 4, so a width of 101
  // would need 304 bytes where the buffer has 303.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::vector<unsigned char> flipped(rgb.size());
  const std::size_t row = static_cast<std::size_t>(w) * 3;
  for (int y = 0; y < h; ++y) {
    // GL's first row is the bottom one and a PNG's is the top, so at a height of 720 row 0 comes
    // from row 719.
    std::copy_n(&rgb[(h - 1 - y) * row], row, &flipped[y * row]);
  }
  if (!stbi_write_png(file.c_str(), w, h, 3, flipped.data(), static_cast<int>(row))) {
    error = "cannot write the screenshot " + file.string();
    return false;
  }
  return true;
}

}  // namespace view
