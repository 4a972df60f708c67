#include "toolkit/dialog/fieldtype.h"

// The toolkit's CMakeLists.txt compiles this unit into the builds that
// register the user type only.
static_assert(!build::kUserTypeFromEntry);

TORVA_TOOLKIT_BEGIN

namespace {

UserFieldFunction registered_field_type = nullptr;

}  // namespace

UserFieldFunction RegisterFieldType(UserFieldFunction fn) {
  registered_field_type = fn;
  return fn;
}

UserFieldFunction RegisteredFieldType() { return registered_field_type; }

TORVA_TOOLKIT_END
