/*
 * Joins the four channels, alpha last, into one string, each formatted with 3 decimals.
 */
#include "platform/math/Color.h"

#include "platform/engine/Format.h"

namespace math {

std::string Color::ToString() const {
  using engine::FormatFixed;
  return "RGBA(" + FormatFixed(r, 3) + ", " + FormatFixed(g, 3) + ", " + FormatFixed(b, 3) + ", " +
         FormatFixed(a, 3) + ")";
}

}  // namespace math
