#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace testing_support {

// Plays content/scenarios/<scenario> with the real binary on the save in `save`.
inline CommandResult PlayScenario(const std::string& scenario, const std::filesystem::path& save) {
  return RunCommand(std::string("'") + DRIVETOWN_BINARY + "' --script '" + DRIVETOWN_CONTENT_DIR +
                    "/scenarios/" + scenario + "' --save-dir '" + save.string() + "'");
}

// A save folder of one test's own, empty when made and removed afterwards.
class FreshSave {
 public:
  explicit FreshSave(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("drivetown-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
  }
  ~FreshSave() { std::filesystem::remove_all(path_); }
  FreshSave(const FreshSave&) = delete;
  FreshSave& operator=(const FreshSave&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Whether every one of `lines` is in `out`, each after the one before it.
inline ::testing::AssertionResult InOrder(const std::string& out,
                                          const std::vector<const char*>& lines) {
  std::size_t last = 0;
  for (const char* line : lines) {
    const std::size_t found = out.find(line, last);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << line << " is missing or out of order\n" << out;
    }
    last = found;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
