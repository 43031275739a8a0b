/*
 * Builds the splash, main menu, mode selection and loading scenes, and registers them together
 * with the gameplay scenes and the assets they share. A builder makes a canvas, adds its
 * controller component, creates the widgets and stores them in the controller's fields. Button
 * callbacks hold engine::Ref handles and test them, so a press after the screen is gone does
 * nothing. RegisterShellAssets has to run before the splash is built, since the splash loads the
 * click sound by name. AddCoinLabel and AddCountdown also serve scenes built elsewhere.
 */
#include "content/ShellScenes.h"

#include "content/Builders.h"
#include "content/ads/AdsContent.h"
#include "content/ads/Promotion.h"
#include "content/audio/AudioContent.h"
#include "content/menus/Garage.h"
#include "content/menus/Options.h"
#include "content/menus/Rewards.h"
#include "content/menus/Widgets.h"
#include "content/vehicles/VehicleContent.h"
#include "platform/audio/Audio.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/Resources.h"
#include "shell/Currency.h"
#include "shell/GameplayStart.h"
#include "shell/Hooks.h"
#include "shell/Menus.h"
#include "shell/SceneFlow.h"
#include "shell/SettingsAssets.h"

using engine::GameObject;
using engine::Ref;
using store::Prefs;

namespace content {
namespace {

void BuildPlayerSelection() { BuildShowroom(); }

void BuildSplash() {
  GameObject* sound = Node("SoundManager");
  auto* source = sound->AddComponent<audio::AudioSource>();
  auto* click = sound->AddComponent<soundManager>();
  click->btnSound = source;
  // Found by the name RegisterShellAssets adds it under; the two strings must stay the same.
  click->buttonClip = store::Resources::Load<audio::AudioClip>("ButtonClick");
  SoundManagers();

  GameObject* canvas = Canvas("SplashCanvas");
  AddLabel(canvas, "Title", "Drivetown");
  auto* splash = canvas->AddComponent<SplashPanel>();
  splash->NextScene = Scenes::MainMenu;
  splash->fillBar = AddBar(canvas, "SplashBar");
  BuildAdvertManager();
  BuildOnlineServices();
}

// Play large in the middle, the balance at the top, the rest around the edges.
void MainMenuLayout(GameObject& root) {
  // Paths are the names the children were created with, so renaming a button without its row here
  // leaves it unplaced. Offsets start at the anchor, with y up, so elements on the right or top
  // edge need negative values to move inwards: Settings sits 40 in from the right and 30 below the
  // top. SoundOn spans x 40 to 260, which leaves a gap of 20 before SoundOff at 280.
  static constexpr Spot kSpots[] = {
      {"Play", "PLAY", Anchor::Centre, {0, -40}, {560, 200}},
      {"CoinsLabel", "", Anchor::Top, {0, -30}, {480, 90}},
      {"SoundOn", "SOUND ON", Anchor::TopLeft, {40, -30}, {220, 90}},
      {"SoundOff", "SOUND OFF", Anchor::TopLeft, {280, -30}, {220, 90}},
      {"Settings", "SETTINGS", Anchor::TopRight, {-40, -30}, {240, 90}},
      {"SpinAndWin", "SPIN & WIN", Anchor::Left, {60, 40}, {320, 130}},
      {"DailyReward", "DAILY REWARD", Anchor::Left, {60, -120}, {320, 130}},
      {"GetCoins", "FREE COINS", Anchor::Right, {-60, 40}, {320, 130}},
      {"UnlockEverything", "UNLOCK ALL", Anchor::Right, {-60, -120}, {320, 130}},
      {"RemoveAds", "NO ADS", Anchor::BottomLeft, {40, 30}, {260, 90}},
      {"Privacy", "PRIVACY", Anchor::Bottom, {0, 30}, {260, 90}},
      {"Exit", "EXIT", Anchor::BottomRight, {-40, 30}, {260, 90}},
  };
  LayOut(root, kSpots);
}

// Two controllers share the canvas: menu handles play, sound, dialogs and exit, while actions
// handles coins and the spin wheel. The buttons hang under MenuRoot and the dialogs directly under
// the canvas, so hiding the root leaves the dialogs unaffected.
void BuildMainMenu() {
  GameObject* camera = Node("MenuCamera");
  GameObject* canvas = Canvas("MenuUI");
  auto* menu = canvas->AddComponent<HX_MainMenu>();
  auto* actions = canvas->AddComponent<mainMenu>();
  GameObject* root = Node("MenuRoot", canvas);
  menu->totalCoins = AddCoinLabel(root);
  DrivingInputs();  // before the panel, so its key rows show the rebound keys
  menu->SettingDialogue = OptionsPanel(canvas, "SettingsDialog");
  SettingsApplier();
  menu->ExitDialogue = Node("ExitDialog", canvas);
  menu->ExitDialogue->SetActive(false);

  AddButton(root, "Play", Call(menu, &HX_MainMenu::PlayBtn));
  AddButton(root, "SoundOn", Call(menu, &HX_MainMenu::soundOn));
  AddButton(root, "SoundOff", Call(menu, &HX_MainMenu::soundOff));
  // Both controllers are told of the press, and each handle is tested separately, so losing one
  // does not stop the other.
  AddButton(root, "RemoveAds", [menu = Ref(menu), actions = Ref(actions)] {
    if (menu) menu->RemoveAds();
    if (actions) actions->removeADs();
  });
  AddButton(root, "UnlockEverything", [menu = Ref(menu), actions = Ref(actions)] {
    if (menu) menu->UnlockEverything();
    if (actions) actions->unlockAll();
  });
  AddButton(root, "GetCoins", [actions = Ref(actions)] {
    if (actions) actions->getCoins(500);
  });
  // The dialog handle is copied when the button is made, so SettingDialogue must be assigned
  // before this point; a later change to the field would not reach the button.
  AddButton(root, "Settings", [menu = Ref(menu), dialog = menu->SettingDialogue] {
    if (menu) menu->DialogueOpen(dialog.get());
  });
  AddButton(root, "Privacy", [menu = Ref(menu)] {
    if (menu) menu->openLink("https://drivetown.example/privacy");
  });
  AddButton(root, "Exit", Call(menu, &HX_MainMenu::Exit));
  AddButton(root, "SpinAndWin", Call(actions, &mainMenu::SpinAndWinEnable));
  BuildPromotionButtons(root);

  // The wheel has a canvas of its own outside MenuRoot, so the menu and the wheel can be shown or
  // hidden independently.
  GameObject* wheel = Canvas("SpinAndWinPanel");
  Fill(wheel)->modal = true;
  AddButton(wheel, "CloseSpin", "X", Call(actions, &mainMenu::SpinAndWinDisable));
  AddButton(wheel, "DoubleReward", "x2", Call(actions, &mainMenu::doubleRewardBtn));
  wheel->SetActive(false);
  BuildRewardMenus(root, wheel);
  // The layout looks children up by name and skips those it cannot find, so it comes after the
  // calls that are given root to add buttons to.
  MainMenuLayout(*root);

  // The callbacks above captured only the controller, so these fields need to be set before the
  // first press, not before the buttons are made.
  actions->ui = root;
  actions->Camera = camera;
  actions->Spin_AndWin = wheel;
  BuildMenuAdverts();
  MenuWidgets(camera, canvas);
  MenuMusic();
}

void BuildFakeLoading() {
  GameObject* canvas = Canvas("LoadingCanvas");
  auto* screen = canvas->AddComponent<fakeLoadingScreen>();
  screen->fillBar = AddBar(canvas, "LoadingBar");
  // AddLabel returns the text component, but the field takes the object that carries it, which is
  // what gets hidden and shown.
  screen->adIsLoading = &AddLabel(canvas, "AdIsLoading", "Ad is loading...")->gameObject();
  screen->adIsLoading->SetActive(false);
}

// Two sibling panels share the canvas: the mode buttons, visible at first, and the loading panel,
// hidden with its LoadScene component. As siblings, one can disappear while the other is showing.
void BuildModeSelection() {
  GameObject* canvas = Canvas("ModeCanvas");
  auto* select = canvas->AddComponent<HX_LevelSelection>();
  select->NextScene = Scenes::Gameplay_2;
  GameObject* panel = Node("ModePanel", canvas);
  select->ModeSelection = panel;
  AddCoinLabel(panel);

  GameObject* loadingPanel = Node("LevelLoadingPanel", canvas);
  auto* loader = loadingPanel->AddComponent<LoadScene>();
  loader->loadingslider = AddBar(loadingPanel, "LoadingSlider");
  loader->Loadingtext = &AddLabel(loadingPanel, "LoadingText", "Loading...")->gameObject();
  loader->ContinueButton =
      &AddButton(loadingPanel, "Continue", "Continue", Call(loader, &LoadScene::ContinueLoadScene))
           ->gameObject();
  loader->ContinueButton->SetActive(false);
  loadingPanel->SetActive(false);

  // Makes one listener per mode. The inner lambda copies the three handles and the mode number, so
  // the listeners stay valid after this builder returns and its locals are gone.
  auto play = [select = Ref(select), loadingPanel = Ref(loadingPanel),
               panel = Ref(panel)](int mode) {
    return [=] {
      if (!select) return;
      // This must come before the test below, which reads whether the call hid the mode panel.
      // When the panel is still showing, the loading panel stays hidden.
      select->playMode(mode);
      // Modes 3 and 4 hide the mode panel when they start; the level's loading panel takes over.
      if (panel && !panel->activeSelf() && loadingPanel) loadingPanel->SetActive(true);
    };
  };
  // Creates Mode1 to Mode4, captioned MODE 1 to MODE 4.
  for (int mode = 1; mode <= 4; ++mode)
    AddButton(panel, "Mode" + std::to_string(mode), "MODE " + std::to_string(mode), play(mode));
  select->mode3Locked = &AddLabel(panel, "Mode3Locked", "Locked")->gameObject();
  AddButton(panel, "UnlockMode3", "Unlock", [select = Ref(select)] {
    if (select) select->unlockMode(3);
  });
  AddButton(panel, "Back", "<", Call(select, &HX_LevelSelection::BackBtn));
}

// Runs the countdown as the level opens; the mission flow calls it once it exists.
class LevelStart : public engine::Component {
 public:
  // Goes through the static instance, so a level that has no countdown view simply does nothing
  // here.
  void Start() override {
    if (StartView::instance) StartView::instance->call();
  }
};

}  // namespace

// The text starts empty and is left to HX_CashUpdate, which gets the label it writes to. The
// object's name is also the path the main menu layout uses to place it.
ui::Text* AddCoinLabel(GameObject* parent) {
  ui::Text* label = AddLabel(parent, "CoinsLabel", "");
  auto* balance = label->gameObject().AddComponent<HX_CashUpdate>();
  balance->CashText = label;
  balance->ext = true;
  AnimateBalance(*label);
  return label;
}

StartView* AddCountdown(GameObject* hud, GameObject* player) {
  GameObject* countdown = Canvas("CountdownCanvas");
  auto* view = countdown->AddComponent<StartView>();
  // The labels are stored in the order they are to be counted, 3, 2, 1, GO!, and all start hidden.
  // Their names follow the text, so the first is Count3.
  for (const char* text : {"3", "2", "1", "GO!"}) {
    ui::Text* label = AddLabel(countdown, std::string("Count") + text, text);
    label->gameObject().SetActive(false);
    view->countText.emplace_back(&label->gameObject());
  }
  view->playerCam = Node("PlayerCamera");
  view->canvas = hud;
  view->player = player;
  // Added last, once the view has its labels, camera, canvas and player, so the countdown cannot
  // begin on a half-filled view.
  Node("LevelStart")->AddComponent<LevelStart>();
  return view;
}

void RegisterShellAssets() {
  auto settings = std::make_unique<VL_Settings>();
  for (const char* crash : {"CarCrash1", "CarCrash2"}) {
    auto clip = std::make_unique<audio::AudioClip>(crash, 0.8f);
    // The settings keep only a pointer, while Resources takes ownership on the next line. The
    // pointer has to be taken first, because moving the unique_ptr leaves it null.
    settings->crashedAudioClips.emplace_back(clip.get());
    store::Resources::Add(crash, std::move(clip));
  }
  store::Resources::Add("VL_Settings", std::move(settings));
  // Added empty here; FillCarCatalogue puts the cars in later.
  store::Resources::Add("VL_PlayerCars", std::make_unique<VL_PlayerCars>());
  store::Resources::Add("ButtonClick", std::make_unique<audio::AudioClip>("ButtonClick", 0.2f));
}

// The position of each call matters as well as its name: a scene inserted among the first seven
// would shift those after it away from their enumeration values, so a new one belongs after them.
void RegisterShellScenes(const engine::SceneBuilder& gameplay) {
  using engine::SceneManager;
  // Build order: the first seven match the scene enumeration's values.
  SceneManager::Register("Splash", BuildSplash);
  SceneManager::Register("MainMenu", BuildMainMenu);
  SceneManager::Register("PlayerSelection", BuildPlayerSelection);
  SceneManager::Register("ModeSelection", BuildModeSelection);
  // Five names in this list share the gameplay builder, so it is not told through its registration
  // which of them is being opened.
  SceneManager::Register("Gameplay_1", gameplay);
  SceneManager::Register("Gameplay_2", gameplay);
  SceneManager::Register("Gameplay_3", gameplay);
  SceneManager::Register("FakeLoading", BuildFakeLoading);
  SceneManager::Register("CharacterSelection", BuildCharacterSelection);
  SceneManager::Register("Gameplay_1 1", gameplay);
  SceneManager::Register("GamePlay", gameplay);
}

}  // namespace content
