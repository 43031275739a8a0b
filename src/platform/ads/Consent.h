#pragma once

#include <functional>
#include <optional>
#include <string>

// The consent service stand-in: asks whether the player must answer, and shows its form.
// Completions arrive on the primary network's thread.
namespace ads_sdk {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct FormError {
  std::string message;
};

using ConsentDone = std::function<void(std::optional<FormError>)>;

class ConsentInformation {
 public:
  // Debug geography inside the EEA; the flag tags a child-directed request.
  static void Update(bool underAgeOfConsent, ConsentDone done);
  // What the player said, or whether they must still be asked. Read after a completion.
  static ConsentStatus Status();
  static bool CanRequestAds();
  static bool PersonalisedAds();
  static bool FormAvailable() { return true; }

  // Loads a form; then Show() shows it and completes when the player dismisses it.
  static void LoadForm(ConsentDone done);
  static void ShowForm(ConsentDone dismissed);
};

}  // namespace ads_sdk
