#pragma once

#include <filesystem>
#include <string>

#include "support/RunCommand.h"

namespace testing_support {

// Plays content/scenarios/<scenario> with the real binary on the save in `save`.
inline CommandResult PlayScenario(const std::string& scenario, const std::filesystem::path& save) {
  return RunCommand(std::string("'") + DRIVETOWN_BINARY + "' --script '" + DRIVETOWN_CONTENT_DIR +
                    "/scenarios/" + scenario + "' --save-dir '" + save.string() + "'");
}

}  // namespace testing_support
