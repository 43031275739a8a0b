#pragma once

#include "platform/vehicle/MOTX_Shared.h"

// A loose physical prop: on the package's prop layer, asleep until something hits it.
class MOTX_Prop : public vehicle::MOTX_GenericComponent {
 public:
  void OnEnable() override;
};
