/*
 * Turns a car's damage record into JSON text in the preference store and back. Saving fills the
 * component's record, serialises it and stores it under the save name's key. Loading parses the
 * text, checks its shape and its light count against the car, stages a complete new state and only
 * then puts it on the component, so a refused record changes nothing on the car. The raw variants
 * run these steps in one call, while the others move serialising or staging to a background task
 * and return to the main thread for the store or the car.
 */
#include "vehicles/DamageData.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Background.h"
#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"

using nlohmann::ordered_json;
using vehicle::DamageRecord;
using vehicle::MeshVertices;
using vehicle::WheelPose;

namespace {

// ---- writing ----

ordered_json position(math::Vector3 v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

ordered_json rotation(math::Quaternion q) {
  return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
}

ordered_json meshes(const std::vector<MeshVertices>& all) {
  // Starting from an explicit array makes an empty list come out as [] and not null, which array()
  // would refuse on loading. Two meshes give two objects, each holding one \"meshVerts\" list.
  ordered_json out = ordered_json::array();
  for (const MeshVertices& mesh : all) {
    ordered_json verts = ordered_json::array();
    for (math::Vector3 v : mesh.meshVerts) verts.push_back(position(v));
    out.push_back({{"meshVerts", verts}});
  }
  return out;
}

ordered_json wheels(const std::vector<WheelPose>& all) {
  ordered_json out = ordered_json::array();
  for (const WheelPose& w : all) {
    out.push_back({{"wheelPosition", position(w.wheelPosition)},
                   {"wheelRotation", rotation(w.wheelRotation)}});
  }
  return out;
}

// ---- reading: each throws `Shape` naming the first part that is not as stored ----

struct Shape {
  // The text ends up in the caller's `why`. A third damaged mesh with a vertex lacking z gives:
  // damagedMeshData[2] vertex has no \"z\".
  std::string what;
};

const ordered_json& member(const ordered_json& object, const char* key, const std::string& where) {
  // Tested before at(), because the JSON library would throw its own exception type there and
  // FromJson catches only Shape.
  if (!object.is_object() || !object.contains(key)) throw Shape{where + " has no \"" + key + "\""};
  return object.at(key);
}

// The result refers into the parsed document, so it is valid only while that document lives.
// FromJson keeps the document until all lists have been copied out.
const ordered_json& array(const ordered_json& object, const char* key, const std::string& where) {
  const ordered_json& a = member(object, key, where);
  if (!a.is_array()) throw Shape{where + "'s \"" + key + "\" is not an array"};
  return a;
}

float number(const ordered_json& object, const char* key, const std::string& where) {
  const ordered_json& n = member(object, key, where);
  // Integers pass as well as decimals. The library writes a NaN or infinite float as null, so a
  // record holding one is refused here.
  if (!n.is_number()) throw Shape{where + "'s \"" + key + "\" is not a number"};
  return n.get<float>();
}

math::Vector3 readPosition(const ordered_json& j, const std::string& where) {
  // Braced initialisers are evaluated left to right, so with several bad components the error
  // names the first in x, y, z order.
  return {number(j, "x", where), number(j, "y", where), number(j, "z", where)};
}

math::Quaternion readRotation(const ordered_json& j, const std::string& where) {
  return {number(j, "x", where), number(j, "y", where), number(j, "z", where),
          number(j, "w", where)};
}

std::vector<MeshVertices> readMeshes(const ordered_json& record, const char* key) {
  std::vector<MeshVertices> out;
  for (const ordered_json& mesh : array(record, key, "the record")) {
    // The size is read before the new element is added, so it equals the zero-based index of the
    // mesh being read.
    std::string where = std::string(key) + "[" + std::to_string(out.size()) + "]";
    MeshVertices& m = out.emplace_back();
    for (const ordered_json& v : array(mesh, "meshVerts", where)) {
      m.meshVerts.push_back(readPosition(v, where + " vertex"));
    }
  }
  return out;
}

std::vector<WheelPose> readWheels(const ordered_json& record, const char* key) {
  std::vector<WheelPose> out;
  for (const ordered_json& wheel : array(record, key, "the record")) {
    std::string where = std::string(key) + "[" + std::to_string(out.size()) + "]";
    out.push_back({readPosition(member(wheel, "wheelPosition", where), where + " position"),
                   readRotation(member(wheel, "wheelRotation", where), where + " rotation")});
  }
  return out;
}

std::vector<bool> readLights(const ordered_json& record) {
  std::vector<bool> out;
  for (const ordered_json& broken : array(record, "lightData", "the record")) {
    // Only JSON true and false pass; 0 or 1 is refused and not converted.
    if (!broken.is_boolean()) throw Shape{"a \"lightData\" entry is not true or false"};
    out.push_back(broken.get<bool>());
  }
  return out;
}

// ---- the car's side ----

vehicle::Damage* damageOf(vehicle::CarController& car) {
  // Both saving and loading come through here, so a car without the component is logged and the
  // caller returns without touching the store.
  vehicle::Damage* damage = car.Damage();
  if (!damage) {
    engine::Debug::LogError(
        "Damage component couldn't found on the vehicle named: " + car.gameObject().name + "!");
  }
  return damage;
}

const DamageRecord& filledRecord(vehicle::Damage& damage) {
  // Must come first: the dereference below needs damageData to be filled. The returned reference
  // belongs to the component, so a caller that outlasts this moment has to copy it.
  damage.InitializeRecord();
  return *damage.damageData;
}

void storeJson(vehicle::CarController& car, const std::string& saveName, const std::string& json) {
  store::Prefs::SetString(MOTX_DamageData::Key(saveName), json);
  engine::Debug::Log("Damage Saved For " + car.transform().root().gameObject().name);
}

// The stored record, checked against the car before anything is applied; a bad one is logged once
// and left in the store for inspection.
std::optional<DamageRecord> storedRecord(vehicle::CarController& car, const vehicle::Damage& damage,
                                         const std::string& saveName) {
  const std::string& name = car.gameObject().name;
  std::string text = store::Prefs::GetString(MOTX_DamageData::Key(saveName));
  if (text.empty()) {
    engine::Debug::LogError("Damage data couldn't found on the vehicle named: " + name + "!");
    return std::nullopt;
  }
  std::string why;
  std::optional<DamageRecord> record = MOTX_DamageData::FromJson(text, why);
  // stage() indexes the car's lights by the record's entries without a bounds check, so a longer
  // list must be stopped here. With 6 lights on the car, 4 stored entries are accepted and 7 are
  // refused.
  if (record && record->lightData.size() > damage.lights.size()) {
    why = "it lists " + std::to_string(record->lightData.size()) + " lights, the car has " +
          std::to_string(damage.lights.size());
    // Emptying the record sends this case through the same log and return as a parse failure.
    record.reset();
  }
  if (!record) {
    engine::Debug::LogError("Damage data of the vehicle named " + name + " is not applied (" + why +
                            "); the stored record is kept");
  }
  return record;
}

// What a loaded record makes of the component: built off the main thread by the background load.
struct DamageState {
  DamageRecord record;
  std::vector<vehicle::DamageLight> lights;
};

// Works purely on the values it is given, which is why it can run off the main thread. The record
// must not list more lights than `lights` holds; storedRecord has checked that.
DamageState stage(DamageRecord record, std::vector<vehicle::DamageLight> lights) {
  // A shorter list leaves the lights it does not name as they are.
  for (std::size_t i = 0; i < record.lightData.size(); ++i) lights[i].broken = record.lightData[i];
  return {std::move(record), std::move(lights)};
}

void put(vehicle::Damage& damage, DamageState state) {
  // Only an empty damageData is replaced, by a default record. The loaded lists go into the
  // component's own fields and not into it.
  if (!damage.damageData) damage.damageData = DamageRecord{};
  damage.originalMeshData = std::move(state.record.originalMeshData);
  damage.damagedMeshData = std::move(state.record.damagedMeshData);
  damage.originalWheelData = std::move(state.record.originalWheelData);
  damage.damagedWheelData = std::move(state.record.damagedWheelData);
  damage.lights = std::move(state.lights);
  // The flags cancel a repair and mark a deformation as under way but not finished. Both loading
  // paths call CheckDamage straight after this.
  damage.repairNow = false;
  damage.repaired = false;
  damage.deformingNow = true;
  damage.deformed = false;
}

void loaded(vehicle::CarController& car) {
  engine::Debug::Log("Damage data loaded on vehicle named: " + car.gameObject().name);
}

}  // namespace

std::string MOTX_DamageData::ToJson(const DamageRecord& record) {
  ordered_json lights = ordered_json::array();
  for (bool broken : record.lightData) lights.push_back(broken);
  // ordered_json keeps insertion order, so the order of these assignments is the key order in the
  // stored text.
  ordered_json j;
  j["originalMeshData"] = meshes(record.originalMeshData);
  j["damagedMeshData"] = meshes(record.damagedMeshData);
  j["originalWheelData"] = wheels(record.originalWheelData);
  j["damagedWheelData"] = wheels(record.damagedWheelData);
  j["lightData"] = lights;
  return j.dump();
}

std::optional<DamageRecord> MOTX_DamageData::FromJson(const std::string& text, std::string& why) {
  // The last argument turns off parse exceptions, so bad text yields a discarded value that is
  // tested next. Text after a complete JSON value also counts as an error.
  ordered_json j = ordered_json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    why = "malformed or truncated JSON";
    return std::nullopt;
  }
  try {
    // The lists are read in the order of the record's fields and the first fault ends the reading,
    // so no partly filled record gets out. Unknown extra keys are ignored.
    return DamageRecord{readMeshes(j, "originalMeshData"), readMeshes(j, "damagedMeshData"),
                        readWheels(j, "originalWheelData"), readWheels(j, "damagedWheelData"),
                        readLights(j)};
  } catch (const Shape& shape) {
    why = shape.what;
    return std::nullopt;
  }
}

void MOTX_DamageData::SaveDamageRaw(vehicle::CarController& car, const std::string& saveName) {
  vehicle::Damage* damage = damageOf(car);
  if (!damage) return;
  storeJson(car, saveName, ToJson(filledRecord(*damage)));
}

void MOTX_DamageData::LoadDamageRaw(vehicle::CarController& car, const std::string& saveName) {
  vehicle::Damage* damage = damageOf(car);
  if (!damage) return;
  std::optional<DamageRecord> record = storedRecord(car, *damage, saveName);
  if (!record) return;
  // The lights are passed as a copy, so the component keeps its old ones until put() replaces
  // them.
  put(*damage, stage(std::move(*record), damage->lights));
  damage->CheckDamage();
  loaded(car);
}

// The component's state is copied on the main thread; the background task turns the copy into
// text, and the store is written on the main thread.
void MOTX_DamageData::SaveDamage(vehicle::CarController& car, const std::string& saveName) {
  vehicle::Damage* damage = damageOf(car);
  if (!damage) return;
  // Both callbacks share ownership of this string, which keeps it alive from the background write
  // to the main-thread read after this function has returned.
  auto json = std::make_shared<std::string>();
  engine::RunInBackground([record = filledRecord(*damage), json] { *json = ToJson(record); },
                          [carRef = engine::Ref<vehicle::CarController>(&car), saveName, json] {
                            // The car may have been destroyed while the text was built; the save
                            // is then dropped.
                            if (carRef) storeJson(*carRef, saveName, *json);
                          });
}

// The record is read and checked here; the background task builds the component's new state and
// the main thread puts it on the car, if the car is still there.
void MOTX_DamageData::LoadDamage(vehicle::CarController& car, const std::string& saveName) {
  vehicle::Damage* damage = damageOf(car);
  if (!damage) return;
  std::optional<DamageRecord> record = storedRecord(car, *damage, saveName);
  if (!record) return;
  auto staged = std::make_shared<DamageState>();
  engine::RunInBackground(
      [staged, record = std::move(*record), lights = damage->lights]() mutable {
        *staged = stage(std::move(record), std::move(lights));
      },
      [carRef = engine::Ref<vehicle::CarController>(&car), staged] {
        // The component is looked up again through the reference, since a pointer taken before the
        // background task could be stale by now.
        vehicle::Damage* target = carRef ? carRef->Damage() : nullptr;
        if (!target) return;
        put(*target, std::move(*staged));
        target->CheckDamage();
        loaded(*carRef);
      });
}
