/*
 * Scenario steps that steer the advert SDK and check what was asked of it. One table pairs each
 * step's name, argument kinds and help text with a lambda that returns true on success, or fills
 * `failure` and returns false. Some checks count entries in the SDK's call record and others
 * question the advert manager found in the scene, while the steps that set the watch outcome or
 * the profile change how the SDK behaves afterwards.
 */
#include "content/ads/AdsSteps.h"

#include <string>

#include "ads/AdmobAdsManager.h"
#include "content/steps/Steps.h"
#include "platform/ads/AdSdk.h"

namespace content {

namespace {

using ads_sdk::Sdks;
using steps::Kind;

// With a count the figure must match; without one, at least one must have happened.
bool expectCount(const std::string& what, int found, const steps::Args& args, std::size_t at,
                 std::string& failure) {
  // A given count is exact, not a minimum: with COUNT 2, three calls fail. COUNT 0 is the way to
  // assert that nothing happened, since leaving it out needs at least one.
  const bool ok = args.has(at) ? found == args.integer(at) : found > 0;
  if (!ok) {
    failure = "expected " + (args.has(at) ? args.text(at) : std::string("some")) + " " + what +
              ", found " + std::to_string(found);
  }
  return ok;
}

// Looked up again for each step that needs it, so no pointer is kept between steps. On null,
// `failure` is already filled and the caller only has to return false.
AdmobAdsManager* manager(std::string& failure) {
  auto* m = engine::Find<AdmobAdsManager>();
  if (!m) failure = "no advert manager is running";
  return m;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<steps::Step>& Table() {
  static const std::vector<steps::Step> table = {
      {"expect-advert",
       {{"CALL", Kind::Text}, {"COUNT", Kind::Integer, true}},
       "check the advert networks were asked for CALL (e.g. admob:load:interstitial), COUNT times",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         std::string call = args.text(0);
         // Scenarios write the call with colons, but the record is searched with spaces between
         // words: admob:load:interstitial becomes "admob load interstitial".
         for (char& c : call) c = c == ':' ? ' ' : c;
         return expectCount("'" + call + "' calls", Sdks::get().count(call), args, 1, failure);
       }},
      {"expect-shown-advert",
       {{"KIND", Kind::Text}, {"COUNT", Kind::Integer, true}},
       "check how many KIND adverts (interstitial, rewarded, rewarded-interstitial) were shown",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         const std::string& kind = args.text(0);
         // The space after the kind ends the word, so the search text for "rewarded" does not
         // occur in an entry for "rewarded-interstitial".
         int shown = Sdks::get().count("admob opened " + kind + " ");
         // The second network's entries use capitalised kinds and are added on top. It has no line
         // for rewarded-interstitial, so that figure comes from the first network alone.
         if (kind == "interstitial") shown += Sdks::get().count("nimbo opened Interstitial");
         if (kind == "rewarded") shown += Sdks::get().count("nimbo opened Rewarded");
         return expectCount(kind + " adverts shown", shown, args, 1, failure);
       }},
      {"watch-advert",
       {{"complete|skip|fail", Kind::Text}},
       "how the player watches the next full-screen advert",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         const std::string& how = args.text(0);
         if (how != "complete" && how != "skip" && how != "fail") {
           failure = "watch-advert takes complete, skip or fail, not '" + how + "'";
           return false;
         }
         Sdks::get().setNextWatch(how == "complete" ? ads_sdk::Watch::Complete
                                  : how == "skip"   ? ads_sdk::Watch::Skip
                                                    : ads_sdk::Watch::Fail);
         return true;
       }},
      {"expect-reward",
       {{"COUNT", Kind::Integer}},
       "check how many advert rewards have been paid",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         AdmobAdsManager* m = manager(failure);
         return m && expectCount("rewards paid", m->rewardsPaid(), args, 0, failure);
       }},
      {"expect-banner",
       {{"SLOT", Kind::Text}, {"shown|hidden", Kind::Text}},
       "check a banner slot (small1, small2, medium) is on screen or not",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         AdmobAdsManager* m = manager(failure);
         if (!m) return false;
         const std::string& name = args.text(0);
         // An unknown name lands on Medium here, but the check that follows returns before `slot`
         // is used.
         const BannerSlot slot = name == "small1"   ? BannerSlot::Small1
                                 : name == "small2" ? BannerSlot::Small2
                                                    : BannerSlot::Medium;
         if (name != "small1" && name != "small2" && name != "medium") {
           failure = "no banner slot '" + name + "' (small1, small2, medium)";
           return false;
         }
         const bool want = args.text(1) == "shown";
         if (m->bannerShown(slot) == want) return true;
         // This is reached only when the state differs from `want`, so the actual state is the
         // opposite: wanting "shown" reports "hidden".
         failure = "banner " + name + " is " + (want ? "hidden" : "shown");
         return false;
       }},
      {"set-ads",
       {{"PROFILE", Kind::Text}},
       "start the advert networks afresh with PROFILE (see --help under --ads)",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         ads_sdk::Profile profile;
         // Parse returns its error text, empty on success. The networks are configured only after
         // that, so a bad PROFILE leaves the running ones untouched.
         failure = ads_sdk::Profile::Parse(args.text(0), profile);
         if (!failure.empty()) return false;
         Sdks::configure(profile);
         return true;
       }},
  };
  return table;
}

}  // namespace

void RegisterAdsSteps() { steps::Register(Table()); }

}  // namespace content
