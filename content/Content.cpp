#include "content/Content.h"

#include "content/ShellScenes.h"

namespace content {

void RegisterGameContent() {
  RegisterShellAssets();
  RegisterShellScenes();
}

}  // namespace content
