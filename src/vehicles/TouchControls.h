#pragma once

#include "gameplay/Collaborators.h"
#include "platform/engine/GameObject.h"
#include "platform/input/MobileInputs.h"
#include "platform/math/Color.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/MOTX_Shared.h"

class MOTX_UIManager;

// A touch pedal or button: its value rises while pressed and falls when released. The boost
// button instead runs a boost from one press until the tank is nearly empty, each boost taking
// one of its charges; an empty stock is refilled by a rewarded advert.
class MOTX_UIController : public vehicle::MOTX_UIComponent,
                          public input::TouchControl,
                          public ui::PointerHandler,
                          public DashboardButton {
 public:
  static constexpr float MIN_NOS_FILL_AMOUNT = 0.15f;

  float input = 0;
  float sensitivity = 5;  // rise per second
  float gravity = 5;      // fall per second
  bool isPressing = false;
  bool isNos = false;
  bool nosEnd = false;  // no advert refill for this button
  engine::Ref<MOTX_UIManager> nosFiller;
  int count = 0;
  engine::Ref<ui::Text> Counter;
  float ACTIVE_FOV = 80;
  float INACTIVE_FOV = 50;

  // The reward of the boost advert: two fresh charges.
  void ShowAd();

  float Value() const override { return input; }
  void setPressing(bool pressing) override { isPressing = pressing; }
  void OnPointerDown(const ui::PointerEventData&) override;
  void OnPointerUp(const ui::PointerEventData&) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void updateBoost();
  void updateInput();
  float nosGauge() const;
  void boostOn();
  void boostOff();

  engine::Ref<ui::Button> button;
  bool NosCheck = false;
  bool countDecreased = true;
};

// Fades a button's label to a highlight colour while the pointer is over it.
class MOTX_UI_ButtonTextHighlighter : public vehicle::MOTX_UIComponent, public ui::PointerHandler {
 public:
  engine::Ref<ui::Text> text;
  engine::Ref<ui::Animator> animator;
  math::Color defaultTextColor = math::Color::white();
  math::Color targetTextColor = math::Color::black();
  bool hovering = false;
  float speed = 10;

  void OnPointerEnter() override;
  void OnPointerExit() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void restore();
};
