// drivetown_navbake OUT.cpp: builds the city as the game does and writes the navigation meshes
// that took into OUT.cpp, with everything each was made from. A game that then builds a mesh
// from the same copies it; any change to the city only means its mesh is built as before.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace {

// Hexadecimal floats, so every key reads back to the bit.
void WriteFloats(std::ostream& out, const std::vector<float>& values) {
  char text[48];
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::snprintf(text, sizeof text, "%af,", static_cast<double>(values[i]));
    out << text << (i % 8 == 7 ? "\n" : " ");
  }
}

void WriteBytes(std::ostream& out, const std::vector<unsigned char>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << static_cast<int>(bytes[i]) << (i % 24 == 23 ? ",\n" : ",");
  }
}

bool Finite(const std::vector<float>& values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: drivetown_navbake OUT.cpp\n";
    return 2;
  }
  content::RegisterGameContent();
  engine::SceneManager::LoadScene("Gameplay_1");
  engine::Engine::get().Step();

  std::ofstream out(argv[1]);
  out << "// Written by drivetown_navbake from the content.\n"
         "#include \"NavMeshes.h\"\n"
         "#include <iterator>\n\n#include \"platform/character/Navigation.h\"\n\n"
         "namespace {\n";
  int kept = 0;
  std::string keep;
  for (const character::BuiltMesh& mesh : character::BuiltMeshes()) {
    // A key that is not finite never equals itself, so it could never be used.
    if (!Finite(mesh.from)) continue;
    const std::string n = std::to_string(kept++);
    out << "const float kFrom" << n << "[] = {\n";
    WriteFloats(out, mesh.from);
    out << "};\nconst unsigned char kData" << n << "[] = {\n";
    WriteBytes(out, mesh.data);
    out << "};\n";
    keep += "  character::KeepBuiltMesh({{std::begin(kFrom" + n + "), std::end(kFrom" + n +
            ")}, {std::begin(kData" + n + "), std::end(kData" + n + ")}, " +
            std::to_string(mesh.polygons) + "});\n";
  }
  out << "}  // namespace\n\nvoid KeepBakedNavMeshes() {\n" << keep << "}\n";
  engine::Engine::get().Reset();
  if (!out.flush()) {
    std::cerr << "drivetown_navbake: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
