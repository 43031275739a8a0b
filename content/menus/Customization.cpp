/*
 * Builds the customizable character model, the shop panel that sells its looks, and the paint
 * booth with its own car. Model and shop draw on the same colour and style lists, so a button's
 * number and a style's place in its list agree. Buttons pass that number to the shop, or their own
 * object to the paint tool. Their callbacks hold Refs and test them, so a press after the target
 * is destroyed does nothing. Both panels are built first and hidden last, with an opening button
 * on the canvas.
 */
#include "content/menus/Customization.h"

#include <memory>
#include <string>

#include "content/Builders.h"
#include "garage/Customization.h"
#include "garage/PaintTool.h"
#include "platform/store/Resources.h"

using engine::GameObject;
using engine::Ref;
using garage::Dress;

namespace content {
namespace {

// The body colours on sale; entry 0 stands for each character's own colour.
constexpr math::Color kPalette[] = {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1},
                                    {0, 1, 0, 1}, {1, 1, 0, 1}, {0.5f, 0, 0.5f, 1}};
// The position in each of these lists is the item number the shop buttons pass, so reordering
// changes what a number means. Button counts follow the list sizes.
constexpr const char* kTyres[] = {"TyresStreet", "TyresSport", "TyresChunky"};
constexpr const char* kTyrePositions[] = {"FrontTyres", "RearTyres"};
constexpr const char* kSpoilers[] = {"SpoilerDuck", "SpoilerWing", "SpoilerFin"};
constexpr const char* kDecals[] = {"DecalStar", "DecalBolt", "DecalSkull"};

// Materials and textures carry their asset's name: the menus and the city share one of each.
template <class T>
T* Named(const std::string& name) {
  return Asset<T>(name, name);
}

// A name outside the character list gets white.
math::Color ownColour(const std::string& name) {
  for (const Character& c : kCharacters) {
    if (name == c.name) return c.colour;
  }
  return math::Color::white();
}

// One node per name, in list order: two tyre positions with three styles make six nodes, and index
// 1 is TyresSport at both.
template <std::size_t N>
std::vector<Ref<GameObject>> Styles(GameObject* parent, const char* const (&names)[N]) {
  std::vector<Ref<GameObject>> styles;
  for (const char* name : names) styles.emplace_back(Node(name, parent));
  return styles;
}

// The body's paint in slot 0 and its detail in slot 1, the detailed one on roomy devices.
render::MeshRenderer* Body(GameObject* model, const std::string& name) {
  GameObject* body = Node(name + "Body", model);
  auto* mesh = body->AddComponent<render::MeshRenderer>();
  mesh->sharedMaterials = {Named<render::Material>(name + "Paint"),
                           Named<render::Material>("DetailLow")};
  auto* detail = body->AddComponent<MaterialManager>();
  detail->material1 = Named<render::Material>("DetailLow");
  detail->material2 = Named<render::Material>("DetailHigh");
  detail->targetRenderer = mesh;
  // Has to name the detail's slot filled above; slot 0 holds the paint that CharacterModel hands
  // to the customization.
  detail->materialIndex = 1;
  return mesh;
}

// A row of item buttons ("Colour 1", "Colour 2", ...), each with its price label as its first
// child.
std::vector<Ref<ui::Button>> ItemButtons(GameObject* bar, const std::string& prefix,
                                         const std::string& caption, int count,
                                         const std::function<void(int)>& choose) {
  std::vector<Ref<ui::Button>> buttons;
  for (int n = 0; n < count; ++n) {
    std::string name = prefix + std::to_string(n);
    // Object names count from 0 and match the item number, captions count from 1: PickColour0
    // reads "Colour 1" and chooses 0. The callback is copied into the button, so it outlives this
    // call.
    ui::Button* button =
        AddButton(bar, name, caption + " " + std::to_string(n + 1), [choose, n] { choose(n); });
    // Only the first item has a price text from the start; the others begin blank.
    AddLabel(&button->gameObject(), name + "Price", n == 0 ? "Free" : "");
    buttons.emplace_back(button);
  }
  return buttons;
}

// The text hangs on a node that starts hidden, so showing or hiding that node does the same to the
// message.
GameObject* Message(GameObject* panel, const std::string& name, const std::string& text) {
  GameObject* message = Node(name, panel);
  AddLabel(message, name + "Text", text);
  message->SetActive(false);
  return message;
}

}  // namespace

GameObject* CharacterModel(const std::string& name, int playerID, GameObject* parent) {
  GameObject* model = Node(name, parent);
  auto* dress = model->AddComponent<PlayerCustomization>();
  dress->playerID = playerID;
  dress->defaultColor = ownColour(name);
  dress->palette.assign(std::begin(kPalette), std::end(kPalette));
  // Must follow the assign, which would otherwise put the list's white back in entry 0.
  dress->palette[0] = dress->defaultColor;
  // Takes the paint in slot 0 only, so the detail material stays out of the recolouring list.
  dress->stats.playerMat = {Body(model, name)->sharedMaterials[0]};
  for (const char* position : kTyrePositions)
    dress->tyres.push_back({position, Styles(Node(position, model), kTyres)});
  dress->spoilers = Styles(Node("Spoilers", model), kSpoilers);
  dress->decals = Styles(Node("Decals", model), kDecals);
  return model;
}

void CustomizationPanel(GameObject* canvas) {
  GameObject* panel = Node("CustomizePanel", canvas);
  ModalPanel(panel);
  auto* shop = panel->AddComponent<HX_Customization>();
  Ref<HX_Customization> ref = shop;
  // Turns a shop method that takes an item number into a callback, so the four rows of the table
  // below can share one loop.
  auto call = [ref](void (HX_Customization::*method)(int)) {
    return [ref, method](int n) {
      if (ref) (ref.get()->*method)(n);
    };
  };
  // Unlike a character's palette, the shop's keeps the list's own entry 0, as no character is
  // known here.
  shop->allColors.assign(std::begin(kPalette), std::end(kPalette));
  shop->defaultColor = Node("DefaultColour", panel)->AddComponent<ui::Image>();
  shop->coinsText = AddLabel(panel, "CustomizeCoins", "");

  // One row per kind of item: its bar, its buttons, and the shop methods for choosing an item,
  // opening the tab and buying.
  struct Bar {
    const char* name;
    const char* items;
    int count;
    void (HX_Customization::*choose)(int);
    void (HX_Customization::*tab)();
    void (HX_Customization::*buy)();
    const char* buyName;
    const char* caption;
  };
  const Bar bars[] = {
      {"ColourBar", "PickColour", int(std::size(kPalette)), &HX_Customization::updateColor,
       &HX_Customization::colors, &HX_Customization::buyColor, "BuyColour", "Colour"},
      {"TyreBar", "PickTyres", int(std::size(kTyres)), &HX_Customization::updateTyres,
       &HX_Customization::tyres, &HX_Customization::buyTyres, "BuyTyres", "Tyres"},
      {"SpoilerBar", "PickSpoiler", int(std::size(kSpoilers)), &HX_Customization::updateSpoiler,
       &HX_Customization::Spoilers, &HX_Customization::buySpoiler, "BuySpoiler", "Spoiler"},
      {"DecalBar", "PickDecal", int(std::size(kDecals)), &HX_Customization::updateDecals,
       &HX_Customization::Decals, &HX_Customization::buyDecals, "BuyDecal", "Decal"}};
  // These two arrays run parallel to bars: colours, tyres, spoilers, decals. A row moved in one
  // must move in all three, and the fixed indexes 0 and 1 given to colorBar and tyreBar below must
  // follow.
  std::vector<Ref<ui::Button>>* items[] = {&shop->UI_ColorsObj, &shop->UI_TyresObj,
                                           &shop->UI_SpoilersObj, &shop->UI_DecalsObj};
  Ref<ui::Button>* buys[] = {&shop->buyColorsBtn, &shop->buyTyresBtn, &shop->buySpoilerBtn,
                             &shop->buyDecalsBtn};
  std::vector<Ref<GameObject>> barObjects;
  // All bars are made before showBar, which copies the list; a bar added afterwards would be
  // missing from that copy and never be switched.
  for (const Bar& bar : bars) barObjects.emplace_back(Node(bar.name, panel));
  // A tab shows its own bar only; the panel opens on the colours.
  auto showBar = [barObjects](std::size_t shown) {
    for (std::size_t i = 0; i < barObjects.size(); ++i) {
      if (barObjects[i]) barObjects[i]->SetActive(i == shown);
    }
  };
  for (std::size_t i = 0; i < std::size(bars); ++i) {
    const Bar& bar = bars[i];
    *items[i] =
        ItemButtons(barObjects[i].get(), bar.items, bar.caption, bar.count, call(bar.choose));
    AddButton(panel, std::string(bar.name) + "Tab", bar.caption, [ref, showBar, i, tab = bar.tab] {
      if (!ref) return;
      (ref.get()->*tab)();
      // Comes after the shop's own tab method, so the final say on which bar is visible lies here.
      showBar(i);
    });
    *buys[i] = AddButton(panel, bar.buyName, "Buy", Call(shop, bar.buy));
    (*buys[i])->gameObject().SetActive(false);
  }
  showBar(0);
  shop->colorBar = barObjects[0];
  shop->tyreBar = barObjects[1];
  shop->insufficentCash = Message(panel, "InsufficientCoins", "Not enough coins");
  shop->successfullyPurchased = Message(panel, "PurchaseDone", "Successfully purchased");
  // Goes back to the colour bar before hiding, so the panel opens on the colours again whichever
  // tab was last used.
  AddButton(panel, "CloseCustomize", "X", [ref, showBar, panel = Ref<GameObject>(panel)] {
    if (ref) ref->backBtn();
    showBar(0);
    if (panel) panel->SetActive(false);
  });
  panel->SetActive(false);
  // Sits on the canvas and not in the panel, so it can still be pressed while the panel is hidden.
  AddButton(canvas, "Customize", [panel = Ref<GameObject>(panel)] {
    if (panel) panel->SetActive(true);
  });
}

namespace {

constexpr const char* kFinishes[] = {"Gloss", "Matte", "Metallic"};
constexpr const char* kDecalTextures[] = {"Flames", "Stripes", "Stars", "Camo", "Wood"};

// Buttons named by their index, as the paint tool reads them, saying what they pick.
void IndexButtons(GameObject* parent, std::span<const char* const> captions, ChangeColor* tool,
                  void (ChangeColor::*pick)(GameObject*)) {
  // The name is the index into the list the tool was filled from: button "1" under Finishes is
  // Matte, as is bodyMaterials[1]. The picked method receives the button's object and can read the
  // name from it, so these nodes must not be renamed.
  for (std::size_t i = 0; i < captions.size(); ++i) {
    GameObject* o = Node(std::to_string(i), parent);
    auto* button = o->AddComponent<ui::Button>();
    button->caption = captions[i];
    button->AddListener([tool = Ref<ChangeColor>(tool), o = Ref<GameObject>(o), pick] {
      if (tool) (tool.get()->*pick)(o.get());
    });
  }
}

}  // namespace

void PaintBooth(GameObject* canvas) {
  GameObject* car = Node("BoothCar");
  car->transform().setPosition({8, 0, 0});
  car->AddComponent<wheelCustomizationManager>();
  auto* tool = car->AddComponent<ChangeColor>();
  // Finishes are loaded before the meshes are made, because each mesh starts with
  // bodyMaterials[0], the Gloss one.
  for (const char* finish : kFinishes)
    tool->bodyMaterials.emplace_back(Named<render::Material>(finish));
  for (const char* texture : kDecalTextures)
    tool->decalTextures.emplace_back(Named<render::Texture>(texture));
  for (const char* part : {"BoothBody", "BoothDoors"}) {
    auto* mesh = Node(part, car)->AddComponent<render::MeshRenderer>();
    mesh->sharedMaterials = {tool->bodyMaterials[0]};
    tool->paintableMeshes.emplace_back(mesh);
  }

  GameObject* booth = Node("PaintBooth", canvas);
  ModalPanel(booth);
  GameObject* bodyTab = Node("BodyPaint", booth);
  GameObject* decalTab = Node("DecalPaint", booth);
  tool->CarColorPickerToUse = Node("BodyColourPicker", bodyTab)->AddComponent<ui::ColorPicker>();
  IndexButtons(Node("Finishes", bodyTab), kFinishes, tool, &ChangeColor::SetBodyMaterial);
  AddButton(bodyTab, "Pearl", "Pearl", Call(tool, &ChangeColor::IsPearl));
  AddButton(bodyTab, "NoPearl", "No pearl", Call(tool, &ChangeColor::IsNotPearl));
  AddButton(bodyTab, "SaveBodyColour", "Save", Call(tool, &ChangeColor::SaveColor));
  tool->DecalColorPickerToUse =
      Node("DecalColourPicker", decalTab)->AddComponent<ui::ColorPicker>();
  IndexButtons(Node("DecalTextures", decalTab), kDecalTextures, tool, &ChangeColor::SetDecal);
  AddButton(decalTab, "Wood", "Wood", Call(tool, &ChangeColor::IsWood));
  AddButton(decalTab, "SaveDecalColour", "Save", Call(tool, &ChangeColor::SaveDecalColor));
  auto* size = Node("DecalSize", decalTab)->AddComponent<ui::Slider>();
  // The limits go in before the starting value, so 1 falls inside 0.5 to 30 when it is set. It is
  // set without notifying, and the listener is attached only once the tool knows the slider.
  size->minValue = 0.5f;
  size->maxValue = 30;
  size->SetValueWithoutNotify(1);
  tool->decalSizeSlider = size;
  size->AddListener([tool = Ref<ChangeColor>(tool)](float) {
    if (tool) tool->SliderValueChange();
  });
  decalTab->SetActive(false);

  // Makes the handler for either tab. It tells the tool which colour is being edited, then shows
  // one page and hides the other, so the two are never both visible after a press. If the tool or
  // a page is gone, nothing changes.
  auto tab = [tool = Ref<ChangeColor>(tool), body = Ref<GameObject>(bodyTab),
              decal = Ref<GameObject>(decalTab)](bool decals) {
    return [=] {
      if (!tool || !body || !decal) return;
      decals ? tool->IsDecalColor() : tool->IsCarColor();
      body->SetActive(!decals);
      decal->SetActive(decals);
    };
  };
  AddButton(booth, "BodyColourTab", "Body", tab(false));
  AddButton(booth, "DecalColourTab", "Decal", tab(true));
  // Only hides the booth; the tab stays as it was, so the booth reopens on the page last used.
  AddButton(booth, "ClosePaintBooth", "X", [booth = Ref<GameObject>(booth)] {
    if (booth) booth->SetActive(false);
  });
  booth->SetActive(false);
  ui::Button* open = AddButton(canvas, "OpenPaintBooth", [booth = Ref<GameObject>(booth)] {
    if (booth) booth->SetActive(true);
  });
  Place(open, Anchor::TopLeft, {280, -30}, {300, 90});
  open->caption = "Paint booth";
}

}  // namespace content
