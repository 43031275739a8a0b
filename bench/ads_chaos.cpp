// The advert chaos run: N random sessions on random fault profiles (see tests/support/
// AdvertChaos.h), their faults and what they showed.
//
//   ads_chaos [SESSIONS] [SEED] [PROFILE-KEYS]
//
// PROFILE-KEYS are added to every session's drawn profile: ",latency=0" answers every request in
// the frame after it.

#include <cstdio>
#include <cstdlib>

#include "support/AdvertChaos.h"

int main(int argc, char** argv) {
  const int sessions = argc > 1 ? std::atoi(argv[1]) : 10000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 13;
  testing_support::AdvertChaos chaos(seed, argc > 3 ? argv[3] : "");
  testing_support::ChaosFigures all;
  for (int i = 0; i < sessions; ++i) {
    all.add(chaos.session(i));
    if ((i + 1) % 500 == 0) std::fprintf(stderr, "%d sessions\n", i + 1);
  }
  const double minutes = all.playSeconds / 60;
  auto rate = [](int part, int whole) { return whole ? 100.0 * part / whole : 0.0; };
  std::printf("sessions %d, play %.0f min\n", all.sessions, minutes);
  std::printf(
      "crashes %d, double rewards %d, rewards to destroyed receivers %d, stuck loading %d\n",
      all.crashes, all.doubleRewards, all.rewardsToDestroyed, all.stuckLoading);
  std::printf("interstitials %.2f/min, rewards %.2f/min\n", all.interstitials / minutes,
              all.rewards / minutes);
  std::printf("fill %.1f%% of %d loads, show failures %.1f%% of %d shows\n",
              rate(all.fills, all.loads), all.loads, rate(all.showFailures, all.shows), all.shows);
  for (const auto& fault : all.faults) std::printf("fault: %s\n", fault.c_str());
  return all.faultCount() == 0 ? 0 : 1;
}
