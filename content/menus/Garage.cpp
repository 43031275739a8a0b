/*
 * Builds the garage parts a car carries and the two menu scenes where cars and characters are
 * chosen. Offer tables at the top drive the buttons, and each part index in them has to line up
 * with the order in which EquipGarage creates the matching parts or names on the car.
 * BuildShowroom makes the scene objects first, then the canvas, then the garage menu, and
 * positions widgets by name once they exist. BuildCharacterSelection follows the same order:
 * stored unlocks, models, buttons, layout. Wheel templates live in a shared asset, which
 * SellWheels refills when needed.
 */
#include "content/menus/Garage.h"

#include <memory>
#include <string>

#include "content/Builders.h"
#include "content/menus/Customization.h"
#include "content/menus/Widgets.h"
#include "content/vehicles/VehicleContent.h"
#include "garage/Cosmetics.h"
#include "garage/Paint.h"
#include "garage/PlayerSelection.h"
#include "garage/Showroom.h"
#include "garage/Upgrades.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/Resources.h"
#include "platform/vehicle/CarParts.h"
#include "widgets/Panels.h"

using engine::GameObject;
using engine::Ref;

namespace content {
namespace {

using Class = VL_VehicleUpgrade_UpgradeManager::Class;

// One upgrade button. The name is also the stem for its child objects, so "UpgradeEngine" gives
// "UpgradeEnginePriceImage" and "UpgradeEnginePrice".
struct UpgradeOffer {
  const char* name;
  const char* caption;
  Class upgradeClass;
  int price;
};
// GarageMenu makes one button per row, so a new row needs no other change here as long as its
// class exists in the upgrade manager.
constexpr UpgradeOffer kUpgrades[] = {{"UpgradeEngine", "Engine", Class::Engine, 1000},
                                      {"UpgradeBrake", "Brakes", Class::Brake, 800},
                                      {"UpgradeHandling", "Handling", Class::Handling, 600}};

// One paint button. The colour is red, green, blue and alpha from 0 to 1, handed to the button
// unchanged.
struct PaintOffer {
  const char* name;
  const char* caption;
  math::Color color;
  int price;
};
constexpr PaintOffer kPaints[] = {{"PaintRed", "Red", {1, 0, 0, 1}, 500},
                                  {"PaintBlue", "Blue", {0, 0, 1, 1}, 500},
                                  {"PaintYellow", "Yellow", {1, 1, 0, 1}, 750}};

// Cosmetic parts by button name and item index; -1 takes the part off for free.
struct PartOffer {
  const char* name;
  const char* caption;
  // Position among the parts of this kind on the car, not the row in the table: the "Sport" wheel
  // is row 1 but index 0, because the stock row comes first with -1.
  int index;
  int price;
};
constexpr PartOffer kWheels[] = {{"WheelStock", "Stock", -1, 0},
                                 {"WheelSport", "Sport", 0, 1200},
                                 {"WheelChrome", "Chrome", 1, 1500}};
// SellWheels looks a model up here by offer index, so a wheel added to kWheels needs its model at
// the same position.
constexpr const char* kWheelModels[] = {"Wheel_Sport", "Wheel_Chrome"};  // by wheel index
// Blue is 2, not 1, because the index counts in kNeonLights, where green sits between red and blue
// and has no button.
constexpr PartOffer kNeons[] = {
    {"NeonOff", "Off", -1, 0}, {"NeonRed", "Red", 0, 800}, {"NeonBlue", "Blue", 2, 800}};
// Indexes count in kDecalMaterials: 0 is Flames and 1 is Stripes.
constexpr PartOffer kDecals[] = {{"DecalNone", "None", -1, 0},
                                 {"DecalFlames", "Flames", 0, 400},
                                 {"DecalStripes", "Stripes", 1, 400}};
// Index 0 is Spoiler_Low and 1 is Spoiler_Wing, the numbers EquipGarage gives them.
constexpr PartOffer kSpoilers[] = {{"SpoilerNone", "None", -1, 0},
                                   {"SpoilerLow", "Low", 0, 900},
                                   {"SpoilerWing", "Wing", 1, 1400}};
// Follows the order in which EquipGarage creates Siren_Red and Siren_Blue.
constexpr PartOffer kSirens[] = {
    {"SirenNone", "None", -1, 0}, {"SirenRed", "Red", 0, 600}, {"SirenBlue", "Blue", 1, 600}};
// EquipGarage creates the lights in this order. Inserting a name in the middle would shift the
// indexes used by kNeons, so new lights belong at the end.
constexpr const char* kNeonLights[] = {"Neon_Red",    "Neon_Green",  "Neon_Blue",
                                       "Neon_Yellow", "Neon_Orange", "Neon_White"};
// Used twice: as the names of the decal objects on the car and, with "Select" in front, as the
// menu's slot buttons. The position is the slot number, so DecalFront is 0 and DecalRight is 3.
constexpr const char* kDecalSlots[] = {"DecalFront", "DecalBack", "DecalLeft", "DecalRight"};
constexpr const char* kDecalMaterials[] = {"Flames", "Stripes"};

// The vehicle package's own customizer screen: spoilers by index, one neon material.
constexpr PartOffer kCustomizerSpoilers[] = {{"CustomizerSpoilerNone", "None", -1, 0},
                                             {"CustomizerSpoilerLow", "Low", 0, 0},
                                             {"CustomizerSpoilerWing", "Wing", 1, 0}};

// Counts from the start of kCharacters, so 2 covers Rico and Mae. Reordering that table changes
// who is a starter.
constexpr int kStarterCharacters = 2;

// Three popups on a canvas of their own, each an object plus a text that VL_InfoDisplayer holds
// references to. They start hidden.
VL_InfoDisplayer* InfoPanel() {
  GameObject* canvas = Canvas("InfoCanvas");
  auto* info = canvas->AddComponent<VL_InfoDisplayer>();
  // Takes the displayer's fields by reference and fills them in, so the same few lines serve the
  // three popups. "Reward" gets a text called "RewardText".
  auto panel = [&](const char* name, Ref<GameObject>& object, Ref<ui::Text>& text) {
    GameObject* o = Node(name, canvas);
    ModalPanel(o);
    text = AddLabel(o, std::string(name) + "Text", "");
    o->SetActive(false);
    object = o;
  };
  panel("NotEnoughMoney", info->notEnoughMoney, info->notEnoughMoneyDescText);
  panel("Reward", info->reward, info->rewardDescText);
  panel("Info", info->info, info->infoDescText);
  return info;
}

// A button whose click goes to a component on its own object.
template <class T, class Base = T>
T* ButtonWith(GameObject* parent, const std::string& name, const char* caption,
              void (Base::*click)()) {
  GameObject* o = Node(name, parent);
  auto* target = o->AddComponent<T>();
  auto* button = o->AddComponent<ui::Button>();
  // Base is the class that declares the handler, which may be a parent of T. For
  // &VL_UIBuyPart::Upgrade the member pointer belongs to VL_UIBuyPart, so the new component is
  // converted to that type before the two are bound together.
  button->AddListener(Call(static_cast<Base*>(target), click));
  button->caption = caption;
  return target;
}

audio::AudioClip* PurchaseSound() {
  return Asset<audio::AudioClip>("PurchaseSound", "PurchaseSound", 0.6f);
}

// The price label and the sound every buy button has.
void Priced(VL_UIBuyPart& button, const char* name, int price) {
  // The label starts empty and becomes a child of the button, named after the offer: "WheelSport"
  // gives "WheelSportPrice".
  button.price = price;
  button.priceLabel = AddLabel(&button.gameObject(), std::string(name) + "Price", "");
  button.purchaseSound = PurchaseSound();
}

// The array is taken by reference so that its length N is deduced, which lets tables of different
// sizes share this loop.
template <class Button, std::size_t N>
void PartButtons(GameObject* menu, const PartOffer (&offers)[N]) {
  for (const PartOffer& offer : offers) {
    auto* button =
        ButtonWith<Button, VL_UIBuyPart>(menu, offer.name, offer.caption, &VL_UIBuyPart::Upgrade);
    // Carries -1 through unchanged for the "take it off" rows, which get a price label and sound
    // like the others.
    button->index = offer.index;
    Priced(*button, offer.name, offer.price);
  }
}

// These buttons get an index or a material name but no price, label or sound, unlike the ones
// PartButtons makes. The screen is returned so that it can become a tab's panel.
GameObject* CustomizerScreen(GameObject* menu) {
  GameObject* screen = Node("Customizer", menu);
  for (const PartOffer& offer : kCustomizerSpoilers) {
    ButtonWith<MOTX_UI_Spoiler>(screen, offer.name, offer.caption, &MOTX_UI_Spoiler::OnClick)
        ->index = offer.index;
  }
  ButtonWith<MOTX_UI_Neon>(screen, "CustomizerNeonBlue", "Blue neon", &MOTX_UI_Neon::Upgrade)
      ->material.name = "Neon_Blue";
  return screen;
}

// The wheel models on sale, made again when an engine reset has taken them.
void SellWheels() {
  auto* sale = Asset<VL_SelectableWheels>("VL_SelectableWheels");
  // Checking the first entry is enough because the models are created together. A filled list
  // whose first model is gone counts as stale and is rebuilt.
  if (!sale->wheels.empty() && sale->wheels.front().wheel) return;
  // Without this the dead entries would stay in front and push the new models away from their
  // indexes.
  sale->wheels.clear();
  for (const PartOffer& offer : kWheels) {
    // The stock row has no model. Skipping it makes a list position equal the offer index: Sport
    // lands at 0 and Chrome at 1. This holds while kWheels lists its indexes upwards from 0
    // without gaps.
    if (offer.index < 0) continue;
    GameObject* model = GameObject::CreateTemplate(kWheelModels[offer.index]);
    sale->wheels.push_back({model, offer.price});
  }
}

// The menu's tabs: one button and one panel per kind.
void ModHandler(GameObject* menu, std::vector<GameObject*> panels) {
  auto* handler = menu->AddComponent<VL_ModHandler>();
  // Panels and kinds are paired by position, so the caller's list has to follow the order kinds()
  // returns and must not be longer than it.
  std::vector<VL_ModHandler::Kind*> kinds = handler->kinds();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    GameObject* panel = panels[i];
    VL_ModHandler::Kind* kind = kinds[i];
    // The handler, panel and kind pointers are copied into the click, which runs long after this
    // loop has ended. The tab is read through kind at click time, so it does not matter that
    // kind->button is assigned only further down.
    ui::Button* tab = AddButton(menu, panel->name + "Tab", [handler, panel, kind] {
      handler->ChooseClass(panel);
      handler->CheckButtonColors(kind->button.get());
    });
    tab->gameObject().AddComponent<ui::Image>();
    kind->panel = panel;
    kind->button = tab;
  }
  // The label named "EngineLevel" goes into the handler's speed field. GarageLayout finds these
  // labels by name.
  handler->speedUpgradeLevel = AddLabel(menu, "EngineLevel", "");
  handler->handlingUpgradeLevel = AddLabel(menu, "HandlingLevel", "");
  handler->brakeUpgradeLevel = AddLabel(menu, "BrakeLevel", "");
  int slot = 0;
  for (const char* name : kDecalSlots) {
    // The slot is captured by value, so each button keeps its own number from 0 to 3 while the
    // counter moves on.
    AddButton(menu, std::string("Select") + name,
              [handler, slot] { handler->SetDecalIndex(slot); });
    ++slot;
  }
}

// The garage down the left: its tabs in two rows, the levels and decal slots, then the chosen
// kind's buttons below.
void GarageLayout(GameObject& select) {
  // Looks the menu up by name, so GarageMenu must have run on the same parent. Without a menu
  // there is nothing to place.
  engine::Transform* found = select.transform().Find("GarageMenu");
  if (!found) return;
  GameObject& menu = found->gameObject();
  Place(&menu, Anchor::Left, {20, 0}, {620, 900})->background = kCardColour;
  // Names must match what ModHandler created, such as "PaintsTab" for the panel "Paints". Columns
  // are 140 wide with gaps of 10, at 10, 160, 310 and 460. The last is 150 wide and ends at 610,
  // leaving a margin of 10 in the 620 wide menu.
  static constexpr Spot kSpots[] = {
      {"PaintsTab", "Paint", Anchor::TopLeft, {10, -10}, {140, 70}},
      {"WheelsTab", "Wheels", Anchor::TopLeft, {160, -10}, {140, 70}},
      {"CustomizerTab", "Kit", Anchor::TopLeft, {310, -10}, {140, 70}},
      {"UpgradesTab", "Tuning", Anchor::TopLeft, {460, -10}, {150, 70}},
      {"DecalsTab", "Decals", Anchor::TopLeft, {10, -90}, {140, 70}},
      {"NeonsTab", "Neons", Anchor::TopLeft, {160, -90}, {140, 70}},
      {"SpoilersTab", "Spoilers", Anchor::TopLeft, {310, -90}, {140, 70}},
      {"SirensTab", "Sirens", Anchor::TopLeft, {460, -90}, {150, 70}},
      {"EngineLevel", "", Anchor::TopLeft, {10, -170}, {190, 50}},
      {"HandlingLevel", "", Anchor::TopLeft, {215, -170}, {190, 50}},
      {"BrakeLevel", "", Anchor::TopLeft, {420, -170}, {190, 50}},
      {"SelectDecalFront", "Front", Anchor::TopLeft, {10, -230}, {140, 60}},
      {"SelectDecalBack", "Back", Anchor::TopLeft, {160, -230}, {140, 60}},
      {"SelectDecalLeft", "Left", Anchor::TopLeft, {310, -230}, {140, 60}},
      {"SelectDecalRight", "Right", Anchor::TopLeft, {460, -230}, {150, 60}},
  };
  LayOut(menu, kSpots);
  for (const char* kind :
       {"Paints", "Wheels", "Customizer", "Upgrades", "Decals", "Neons", "Spoilers", "Sirens"}) {
    if (engine::Transform* panel = menu.transform().Find(kind)) {
      // The eight panels share one rectangle, since one kind is meant to be seen at a time. It
      // reaches 10 + 590 = 600 up from the bottom of the 900 high menu, so it starts 300 below the
      // top. The decal slot row ends at 230 + 60 = 290, which leaves a gap of 10.
      Place(&panel->gameObject(), Anchor::Bottom, {0, 10}, {600, 590});
    }
  }
}

// Creates the panels first, fills them from the offer tables, and connects the tabs last, because
// ModHandler needs finished panel pointers.
void GarageMenu(GameObject* canvas) {
  GameObject* menu = Node("GarageMenu", canvas);
  GameObject* paints = Node("Paints", menu);
  GameObject* wheels = Node("Wheels", menu);
  GameObject* upgrades = Node("Upgrades", menu);
  GameObject* decals = Node("Decals", menu);
  GameObject* neons = Node("Neons", menu);
  GameObject* spoilers = Node("Spoilers", menu);
  GameObject* sirens = Node("Sirens", menu);
  PartButtons<VL_UI_Wheel>(wheels, kWheels);
  PartButtons<VL_UI_SetDecal>(decals, kDecals);
  PartButtons<VL_UI_Neon>(neons, kNeons);
  PartButtons<VL_UI_Spoiler>(spoilers, kSpoilers);
  PartButtons<VL_UI_Siren>(sirens, kSirens);
  for (const UpgradeOffer& offer : kUpgrades) {
    auto* button = ButtonWith<VL_UIModificationUpgrade>(upgrades, offer.name, offer.caption,
                                                        &VL_UIModificationUpgrade::OnClick);
    button->upgradeClass = offer.upgradeClass;
    button->upgradePrice = offer.price;
    GameObject* image = Node(std::string(offer.name) + "PriceImage", &button->gameObject());
    // The image and the price label are siblings under the button, so hiding the image does not
    // hide the label.
    button->priceImage = image;
    button->priceLabel = AddLabel(&button->gameObject(), std::string(offer.name) + "Price", "");
  }
  for (const PaintOffer& offer : kPaints) {
    auto* button = ButtonWith<VL_UIModificationColor>(paints, offer.name, offer.caption,
                                                      &VL_UIBuyPart::Upgrade);
    button->color = offer.color;
    Priced(*button, offer.name, offer.price);
  }
  GameObject* customizer = CustomizerScreen(menu);
  // The order is significant: ModHandler matches it with the handler's kinds one by one.
  ModHandler(menu, {paints, wheels, customizer, upgrades, decals, neons, spoilers, sirens});
}

}  // namespace

// Each kind of part gets a manager object under the car with its parts as children. Run it once
// per template, before copies are made, since a second run would add a second set.
void EquipGarage(GameObject& car) {
  SellWheels();
  car.AddComponent<VL_ModApplier>();
  // A car without a customizer simply goes without this component.
  if (auto* customizer = car.GetComponentInChildren<vehicle::Customizer>(true))
    customizer->gameObject().AddComponent<MOTX_VehicleUpgrade_Neon>();
  GameObject* upgrades = Node("Upgrades", &car);
  upgrades->AddComponent<VL_VehicleUpgrade_UpgradeManager>();
  Node("Engine", upgrades)->AddComponent<VL_VehicleUpgrade_Engine>();
  Node("Brake", upgrades)->AddComponent<VL_VehicleUpgrade_Brake>();
  Node("Handling", upgrades)->AddComponent<VL_VehicleUpgrade_Handling>();
  Node("Speed", upgrades)->AddComponent<MOTX_VehicleUpgrade_Speed>();
  GameObject* paint = Node("PaintManager", &car);
  paint->AddComponent<VL_PaintManager>();
  Node("Paint_1", paint)->AddComponent<VL_VehicleUpgrade_Paint>();
  Node("WheelManager", &car)->AddComponent<VL_VehicleUpgrade_WheelManager>();
  GameObject* neons = Node("NeonManager", &car);
  neons->AddComponent<VL_VehicleUpgrade_NeonManager>();
  for (const char* name : kNeonLights) {
    GameObject* light = Node(name, neons);
    light->AddComponent<VL_VehicleUpgrade_Neon>();
    // Neon lights, spoilers and sirens start switched off, so a car with nothing bought shows none
    // of them.
    light->SetActive(false);
  }
  GameObject* spoilers = Node("SpoilerManager", &car);
  spoilers->AddComponent<VL_VehicleUpgrade_SpoilerManager>();
  int paintSlot = 0;
  for (const char* name : {"Spoiler_Low", "Spoiler_Wing"}) {
    GameObject* spoiler = Node(name, spoilers);
    // Numbers the spoilers by creation order, Spoiler_Low 0 and Spoiler_Wing 1, to agree with
    // kSpoilers.
    spoiler->AddComponent<VL_VehicleUpgrade_Spoiler>()->index = paintSlot++;
    spoiler->SetActive(false);
  }
  GameObject* sirens = Node("SirenManager", &car);
  sirens->AddComponent<VL_VehicleUpgrade_SirenManager>();
  for (const char* name : {"Siren_Red", "Siren_Blue"}) {
    GameObject* siren = Node(name, sirens);
    siren->AddComponent<VL_VehicleUpgrade_Siren>();
    siren->SetActive(false);
  }
  GameObject* decals = Node("DecalManager", &car);
  auto* decalManager = decals->AddComponent<VL_VehicleUpgrade_DecalManager>();
  // Pushed in table order, so a decal's index is its position in this list.
  for (const char* name : kDecalMaterials) decalManager->materials.emplace_back(name);
  for (const char* name : kDecalSlots) Node(name, decals)->AddComponent<VL_VehicleUpgrade_Decal>();
}

// Scene objects come before the canvas because the camera and the menu manager are given the spawn
// point. The layout runs last, when the widgets it names exist.
void BuildShowroom() {
  VehicleManagers();
  GameObject* floor = Node("ShowroomFloor");
  // The box is 1 high and centred at -0.5, which puts its top surface at y = 0.
  floor->transform().setPosition({0, -0.5f, 0});
  floor->AddComponent<physics::BoxCollider>()->setSize({40, 1, 40});
  GameObject* spot = Node("SpawnPoint");
  // The camera rig an intro animation would move: its own camera's field of view is the view's.
  GameObject* rig = Node("ShowroomCameraRig");
  rig->AddComponent<render::Camera>()->fieldOfView = 50;
  GameObject* view = Node("ShowroomCamera", rig);
  auto* camera = view->AddComponent<VL_ShowroomCamera>();
  camera->target = spot;
  MakeMainCamera(*view);
  // Comes after MakeMainCamera so that the view has its camera when it is looked up.
  rig->AddComponent<VL_SetFOVFromAnim>()->targetCamera = view->GetComponent<render::Camera>();
  InfoPanel();

  GameObject* canvas = Canvas("ShowroomCanvas");
  auto* showroom = canvas->AddComponent<VL_MainMenuManager>();
  showroom->spawnPoint = spot;
  AddLabel(canvas, "Title", "Showroom");
  showroom->currencyText = AddLabel(canvas, "ShowroomCoins", "");
  AnimateBalance(*showroom->currencyText);
  GameObject* select = Node("CarSelectMenu", canvas);
  showroom->carSelectMenu = select;
  AddButton(select, "PreviousCar", Call(showroom, &VL_MainMenuManager::SelectPrevious));
  AddButton(select, "NextCar", Call(showroom, &VL_MainMenuManager::SelectNext));
  // Buy and select are placed on the same rectangle below, so the manager gets their whole objects
  // and can switch one off while the other shows.
  showroom->buyCarButton =
      &AddButton(select, "BuyCar", Call(showroom, &VL_MainMenuManager::BuyCar))->gameObject();
  showroom->buyCar = &AddLabel(select, "CarPrice", "")->gameObject();
  showroom->selectCarButton =
      &AddButton(select, "SelectCar", Call(showroom, &VL_MainMenuManager::SelectCar))->gameObject();
  showroom->carNameText = AddLabel(select, "CarName", "");
  GarageMenu(select);
  GarageLayout(*select);
  Node("RewardedAd", canvas)->AddComponent<VL_UI_RewardedAd>();
  PaintBooth(canvas);
  GameObject* drag = Node("DragArea", canvas);
  drag->AddComponent<VL_UIMobileDrag>();
  AddButton(canvas, "Next", Call(showroom, &VL_MainMenuManager::NextScen));
  AddButton(canvas, "Back", "<", Call(showroom, &VL_MainMenuManager::back));
  // The car in the middle, arrows at its sides, its price and buy or select at the bottom.
  static constexpr Spot kSpots[] = {
      {"Title", "", Anchor::Top, {0, -30}, {600, 90}},
      {"ShowroomCoins", "", Anchor::TopRight, {-300, -30}, {360, 90}},
      {"Back", "Back", Anchor::TopLeft, {40, -30}, {220, 90}},
      {"Next", "Drive", Anchor::BottomRight, {-40, 40}, {320, 130}},
      {"CarSelectMenu/PreviousCar", "<", Anchor::Left, {680, 0}, {150, 220}},
      {"CarSelectMenu/NextCar", ">", Anchor::Right, {-60, 0}, {150, 220}},
      {"CarSelectMenu/CarName", "", Anchor::Top, {0, -140}, {700, 90}},
      {"CarSelectMenu/CarPrice", "", Anchor::Bottom, {0, 190}, {500, 80}},
      {"CarSelectMenu/BuyCar", "Buy", Anchor::Bottom, {0, 50}, {420, 130}},
      {"CarSelectMenu/SelectCar", "Select", Anchor::Bottom, {0, 50}, {420, 130}},
  };
  // Paths start at the canvas, so "CarSelectMenu/BuyCar" breaks if either object is renamed. The
  // left arrow starts at 680 because the garage menu covers 20 to 640.
  LayOut(*canvas, kSpots);
}

void BuildCharacterSelection() {
  // The starter characters are the player's from the first run.
  for (int i = 1; i < kStarterCharacters; ++i) {
    std::string key = HX_PlayerSelection::UnlockKey(kCharacters[i].playerID);
    // Writes only when the key is absent, so later runs leave a stored value alone. The loop
    // starts at 1, so with two starters just Mae's key is written.
    if (!store::Prefs::HasKey(key)) store::Prefs::SetString(key, HX_PlayerSelection::kPurchased);
  }
  GameObject* canvas = Canvas("CharacterCanvas");
  auto* picker = canvas->AddComponent<HX_PlayerSelection>();
  GameObject* models = Node("Characters");
  for (const Character& c : kCharacters) {
    GameObject* model = CharacterModel(c.name, c.playerID, models);
    // Entries follow the order of kCharacters, which is therefore the order of the picker's list.
    picker->Players.push_back({.playerID = c.playerID,
                               .PlayerObject = model,
                               .Locked = false,
                               .UnlockThroughWatchVideo = c.video,
                               .UnlockThroughCoins = c.coins,
                               .CoinsPrice = c.price,
                               .playerStats = c.name});
  }
  Selection_Elements& ui = picker->Selection_UI;
  ui.PrevBtn = AddButton(canvas, "PreviousCharacter", Call(picker, &HX_PlayerSelection::Previous));
  ui.NextBtn = AddButton(canvas, "NextCharacter", Call(picker, &HX_PlayerSelection::Next));
  ui.buywithWatchVideo =
      AddButton(canvas, "UnlockCharacter", Call(picker, &HX_PlayerSelection::buyPlayer));
  ui.PlayBtn = AddButton(canvas, "Next", Call(picker, &HX_PlayerSelection::NextScen));
  AddButton(canvas, "Back", "<", Call(picker, &HX_PlayerSelection::back));
  static constexpr Spot kSpots[] = {
      {"Back", "Back", Anchor::TopLeft, {40, -30}, {220, 90}},
      {"Next", "Next", Anchor::BottomRight, {-40, 40}, {320, 130}},
      {"PreviousCharacter", "<", Anchor::Left, {60, 0}, {150, 220}},
      {"NextCharacter", ">", Anchor::Right, {-60, 0}, {150, 220}},
      {"UnlockCharacter", "Unlock", Anchor::Bottom, {0, 50}, {420, 130}},
      {"Customize", "Customize", Anchor::BottomLeft, {40, 40}, {320, 130}},
  };
  // Has to come before LayOut, which places the "Customize" button that this call creates.
  CustomizationPanel(canvas);
  LayOut(*canvas, kSpots);
}

}  // namespace content
