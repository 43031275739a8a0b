/*
 * Applies the configured prop layer on enabling, then puts the rigid body, if there is one, to
 * sleep.
 */
#include "vehicles/MOTX_Prop.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Settings.h"

void MOTX_Prop::OnEnable() {
  vehicle::Settings* settings = MOTXSettings();
  if (settings->setLayers && !settings->propLayer.empty()) {
    int layer = engine::LayerMask::NameToLayer(settings->propLayer);
    // An unknown layer name is logged, and the object keeps its present layer.
    if (layer < 0) {
      engine::Debug::LogError("MOTX_Prop: no layer named \"" + settings->propLayer + "\"");
    } else {
      gameObject().layer = layer;
    }
  }
  if (auto* body = GetComponent<physics::Rigidbody>()) body->Sleep();
}
