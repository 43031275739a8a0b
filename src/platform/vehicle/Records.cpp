/*
 * Keeps recorded drives in memory and as text files, one per clip. The first call to Clips loads
 * the folder through Read, and Find, NameTaken and Add go through Clips, so they work on a loaded
 * library. Add appends in memory first and then calls Write, which means a failed write costs only
 * the stored copy. Write and Read must agree on the order of lines and of numbers within a line,
 * because the values carry no labels.
 */
#include "platform/vehicle/Records.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/ResetHook.h"
#include "platform/store/PreferenceStore.h"

// A clip file is text, one record per line:
//
//   drivetown-clip 1                 format and version
//   name NAME                        the clip's name (letters, digits and _-.() and space)
//   model MODEL                      the car template it was driven with
//   inputs N                         then N lines of: throttle brake steer handbrake clutch nos
//                                    direction gear gearState NGear lowBeam highBeam left right all
//   transforms N                     then N lines of: px py pz rx ry rz rw
//   velocities N                     then N lines of: vx vy vz ax ay az
//   end
//
// Numbers are written so they read back exactly. A file that breaks any of this is refused whole.

namespace vehicle {
namespace {

constexpr const char* kMagic = "drivetown-clip";
// Compared as exact text when reading, so raising it makes Read refuse files written before.
constexpr int kVersion = 1;
// Includes the dot because path::extension() returns it too.
constexpr const char* kExtension = ".clip";

// `loaded` is separate from `clips` because a folder without clips is also a finished load.
struct Library {
  bool loaded = false;
  std::vector<RecordedClip> clips;
};

Library& library() {
  static Library l;
  return l;
}

// Also clears `loaded`, so the next Clips() reads the folder again. References and pointers into
// the old clips end here.
const engine::ResetHook reset([] { library() = Library{}; });

}  // namespace

// Without slashes or a leading dot a name can't lead out of the clips folder, and without line
// breaks it fits on its one line in the file. The ranges are spelled out so the answer doesn't
// depend on the locale.
bool RecordLibrary::ValidName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name[0] == '.' || name[0] == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ' ' || c == '.' || c == '(' || c == ')';
  });
}

namespace {

std::string number(float v) {
  // Nine significant digits identify a float: 0.1f is written as 0.100000001 and reads back as the
  // same value.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Reads exactly `count` numbers from a line; anything else on it is an error.
bool numbers(const std::string& line, float* out, int count) {
  const char* at = line.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    // strtof sets errno but doesn't clear it, so an earlier error would otherwise count against
    // this number.
    errno = 0;
    out[i] = std::strtof(at, &end);
    // `end == at` means no number was found, as on a line that is too short. ERANGE catches one
    // too large for a float, such as 1e50.
    if (end == at || errno == ERANGE) return false;
    at = end;
  }
  while (*at == ' ') ++at;
  // Only trailing spaces may be left. With a count of 7, an eighth number fails here, and so does
  // a carriage return.
  return *at == '\0';
}

// Reads the file line by line and keeps the line number for messages. Its checks report through
// fail, which returns false, so callers can chain them with && and || and stop at the first
// problem.
class Reader {
 public:
  explicit Reader(std::istream& in) : in_(in) {}

  bool keyed(const std::string& key, std::string& value) {
    std::string line;
    // The key must start the line and be followed by a space. The value is the rest of the line,
    // so it may contain spaces or be empty, as for a clip without a model.
    if (!next(line) || line.rfind(key + " ", 0) != 0) return fail("expected '" + key + "'");
    value = line.substr(key.size() + 1);
    return true;
  }
  bool count(const std::string& key, std::size_t& n) {
    std::string value;
    if (!keyed(key, value)) return false;
    char* end = nullptr;
    long long parsed = std::strtoll(value.c_str(), &end, 10);
    // strtoll accepts an empty text as 0, hence the separate test, and `*end` catches leftovers as
    // in "12x". The upper limit stops a damaged count from demanding a huge resize; a number
    // beyond long long is clamped and fails it too.
    if (value.empty() || *end != '\0' || parsed < 0 || parsed > 10'000'000) {
      return fail("bad count of " + key);
    }
    n = static_cast<std::size_t>(parsed);
    return true;
  }
  bool row(float* out, int n, const std::string& what) {
    std::string line;
    if (!next(line)) return fail("the file ends inside the " + what);
    if (!numbers(line, out, n)) return fail("a bad line in the " + what);
    return true;
  }
  bool fail(const std::string& why) {
    error = "line " + std::to_string(line_) + ": " + why;
    return false;
  }
  std::string error;

 private:
  bool next(std::string& line) {
    ++line_;  // a missing line is named by the number it would have had
    return static_cast<bool>(std::getline(in_, line));
  }
  std::istream& in_;
  int line_ = 0;
};

bool flag(float v) { return v != 0; }

bool readInputs(Reader& r, std::vector<VehicleInput>& inputs) {
  std::size_t n = 0;
  if (!r.count("inputs", n)) return false;
  inputs.resize(n);
  for (VehicleInput& i : inputs) {
    float v[15];
    if (!r.row(v, 15, "inputs")) return false;
    // Checked before the cast, so that GearState gets one of its four values.
    if (v[8] < 0 || v[8] > 3) return r.fail("a gear state outside 0 to 3");
    // Filled by position: the order has to match the members of VehicleInput and the line built in
    // Write. A change to one needs the other two changed with it.
    i = {v[0],        v[1],        v[2],
         v[3],        v[4],        v[5],
         int(v[6]),   int(v[7]),   GearState(int(v[8])),
         flag(v[9]),  flag(v[10]), flag(v[11]),
         flag(v[12]), flag(v[13]), flag(v[14])};
  }
  return true;
}

bool readTransforms(Reader& r, std::vector<VehicleTransform>& transforms) {
  std::size_t n = 0;
  if (!r.count("transforms", n)) return false;
  transforms.resize(n);
  for (VehicleTransform& t : transforms) {
    float v[7];
    if (!r.row(v, 7, "transforms")) return false;
    t = {{v[0], v[1], v[2]}, {v[3], v[4], v[5], v[6]}};
  }
  return true;
}

bool readVelocities(Reader& r, std::vector<VehicleVelocity>& rigids) {
  std::size_t n = 0;
  if (!r.count("velocities", n)) return false;
  rigids.resize(n);
  for (VehicleVelocity& s : rigids) {
    float v[6];
    if (!r.row(v, 6, "velocities")) return false;
    s = {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
  }
  return true;
}

// Loads every clip file of the folder in name order; a refused file is left where it is, so
// nothing is lost, and its name stays taken.
void load(Library& l) {
  // Set before the folder is looked at, so a missing or empty folder isn't searched again on each
  // call.
  l.loaded = true;
  std::filesystem::path folder = RecordLibrary::Folder();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // A leftover "x.clip.part" has the extension ".part" and is passed over.
    if (entry.path().extension() == kExtension) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting gives the same clip order on each run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    RecordedClip clip;
    std::string error;
    if (!RecordLibrary::Read(file, clip, error)) {
      engine::Debug::LogWarning("Record library: refused clip file " + file.string() + " (" +
                                error + ")");
    } else if (clip.recordName + kExtension != file.filename().string()) {
      // A copy of a.clip renamed to b.clip still holds the name "a". Taking it would put two clips
      // of that name in the library.
      engine::Debug::LogWarning("Record library: refused clip file " + file.string() +
                                " (it holds the clip '" + clip.recordName + "')");
    } else {
      l.clips.push_back(std::move(clip));
    }
  }
}

}  // namespace

std::filesystem::path RecordLibrary::Folder() {
  const store::PreferenceStore* prefs = store::Prefs::Installed();
  // The empty path is what the callers test to stay in memory only.
  return prefs ? prefs->file().parent_path() / "clips" : std::filesystem::path();
}

const std::vector<RecordedClip>& RecordLibrary::Clips() {
  Library& l = library();
  if (!l.loaded) load(l);
  return l.clips;
}

const RecordedClip* RecordLibrary::Find(const std::string& name) {
  // The first match wins. The pointer leads into the library's vector, so it holds only until the
  // next Add, which may move the clips.
  for (const RecordedClip& clip : Clips()) {
    if (clip.recordName == name) return &clip;
  }
  return nullptr;
}

bool RecordLibrary::NameTaken(const std::string& name) {
  if (Find(name)) return true;
  std::filesystem::path folder = Folder();
  std::error_code ec;
  // The disk is asked as well because a refused file has no clip in memory, and a new clip of its
  // name would replace it. ValidName comes before the path is built, so a name such as "../x"
  // isn't looked up.
  return !folder.empty() && ValidName(name) &&
         std::filesystem::exists(folder / (name + kExtension), ec);
}

void RecordLibrary::Add(const RecordedClip& clip) {
  // Loads the stored clips before appending. Otherwise a later load would read the file written
  // below and list this clip twice.
  Clips();
  library().clips.push_back(clip);
  std::filesystem::path folder = Folder();
  if (folder.empty()) return;
  std::string error;
  if (!ValidName(clip.recordName)) {
    error = "its name cannot be a file name";
  } else {
    std::error_code ec;
    // A failure here isn't reported on its own; Write then can't open its file and supplies the
    // message.
    std::filesystem::create_directories(folder, ec);
    Write(clip, folder / (clip.recordName + kExtension), error);
  }
  if (!error.empty()) {
    engine::Debug::LogError("Record library: the clip '" + clip.recordName +
                            "' is kept for this run only: " + error);
  }
}

bool RecordLibrary::Write(const RecordedClip& clip, const std::filesystem::path& file,
                          std::string& error) {
  std::ostringstream out;
  out << kMagic << ' ' << kVersion << "\nname " << clip.recordName << "\nmodel " << clip.model
      << "\ninputs " << clip.inputs.size() << '\n';
  for (const VehicleInput& i : clip.inputs) {
    out << number(i.throttleInput) << ' ' << number(i.brakeInput) << ' ' << number(i.steerInput)
        << ' ' << number(i.handbrakeInput) << ' ' << number(i.clutchInput) << ' '
        << number(i.nosInput) << ' ' << i.direction << ' ' << i.currentGear << ' '
        << int(i.gearState) << ' ' << i.NGear << ' ' << i.lowBeamHeadLightsOn << ' '
        << i.highBeamHeadLightsOn << ' ' << i.indicatorsLeft << ' ' << i.indicatorsRight << ' '
        << i.indicatorsAll << '\n';
  }
  out << "transforms " << clip.transforms.size() << '\n';
  for (const VehicleTransform& t : clip.transforms) {
    out << number(t.position.x) << ' ' << number(t.position.y) << ' ' << number(t.position.z) << ' '
        << number(t.rotation.x) << ' ' << number(t.rotation.y) << ' ' << number(t.rotation.z) << ' '
        << number(t.rotation.w) << '\n';
  }
  out << "velocities " << clip.rigids.size() << '\n';
  for (const VehicleVelocity& v : clip.rigids) {
    out << number(v.velocity.x) << ' ' << number(v.velocity.y) << ' ' << number(v.velocity.z) << ' '
        << number(v.angularVelocity.x) << ' ' << number(v.angularVelocity.y) << ' '
        << number(v.angularVelocity.z) << '\n';
  }
  // Lets Read tell a complete file from one cut off after a full line.
  out << "end\n";
  // Written beside and renamed over, so a crash mid-write never leaves half a clip.
  std::filesystem::path part = file;
  part += ".part";
  {
    // The inner block closes the file before it is renamed. The flush comes before the test so
    // that a write error held back by buffering, such as a full disk, still shows.
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f << out.str();
    f.flush();
    if (!f) {
      error = "cannot write " + part.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  if (ec) {
    error = "cannot write " + file.string() + ": " + ec.message();
    // This call overwrites `ec`, which is why the message is built first.
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

bool RecordLibrary::Read(const std::filesystem::path& file, RecordedClip& clip,
                         std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  Reader r(in);
  std::string version;
  // Each step runs only if the ones before it succeeded, so the first failure supplies the message
  // and the clip keeps what was read up to there.
  bool ok =
      r.keyed(kMagic, version) &&
      (version == std::to_string(kVersion) ||
       r.fail("version " + version + ", this game reads version " + std::to_string(kVersion))) &&
      r.keyed("name", clip.recordName) &&
      (ValidName(clip.recordName) || r.fail("a bad clip name")) && r.keyed("model", clip.model) &&
      readInputs(r, clip.inputs) && readTransforms(r, clip.transforms) &&
      readVelocities(r, clip.rigids);
  if (ok) {
    std::string line, rest;
    // The second getline has to fail: the line break after "end" is fine, but one more line, even
    // an empty one, refuses the file.
    ok = (std::getline(in, line) && line == "end" && !std::getline(in, rest)) ||
         r.fail("expected 'end' as the last line");
  }
  if (!ok) error = r.error;
  return ok;
}

}  // namespace vehicle
