#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "shell/Hooks.h"

// Dates and numbers on the reward screens and in their saved keys use one pinned culture, the
// invariant one ("12/24/2026 08:00:00", "1,500"), so a save reads back the same whatever the
// device's language.
namespace rewards {

using Seconds = std::chrono::seconds;  // since the epoch, local or UTC as the caller keeps it

std::string FormatDate(Seconds sinceEpoch);
std::optional<Seconds> ParseDate(std::string_view text);

// "{0:n0}": whole number with thousands separators.
std::string FormatN0(long long value);
// HH:MM:SS of a span; hours are not wrapped at a day.
std::string FormatClock(Seconds span);

// A stored date; empty or missing reads as none (never claimed). A value that is not a readable
// date (text that does not parse, or a number) reads as `now` and `now` is written back: a broken
// save then waits one full period instead of paying again at once. The old value is kept under
// `key` + "Unreadable" for inspection, with one log line.
std::optional<Seconds> ReadStoredDate(const std::string& key, Seconds now);
void WriteStoredDate(const std::string& key, Seconds sinceEpoch);

// Asks for a rewarded advert whose reward reaches `target` only if it still exists when paid.
template <class T>
void ShowRewardedFor(T* target, void (T::*reward)()) {
  hooks::ShowRewarded({target, reward});
}

}  // namespace rewards
