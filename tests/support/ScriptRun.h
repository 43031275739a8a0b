#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace testing_support {

// Plays content/scenarios/<scenario> with the real binary on the save in `save`; returns the
// transcript and sets `exitCode`.
inline std::string PlayScenario(const std::string& scenario, const std::filesystem::path& save,
                                int& exitCode) {
  std::string command = std::string("'") + DRIVETOWN_BINARY + "' --script '" +
                        DRIVETOWN_CONTENT_DIR + "/scenarios/" + scenario + "' --save-dir '" +
                        save.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer;
  while (std::size_t n = pipe ? std::fread(buffer.data(), 1, buffer.size(), pipe) : 0) {
    output.append(buffer.data(), n);
  }
  int status = pipe ? ::pclose(pipe) : -1;
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

}  // namespace testing_support
