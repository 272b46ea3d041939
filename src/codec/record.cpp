#include "codec/record.h"

namespace sonvira::codec::detail {

// Reached only during constant evaluation of a faulty table, where calling them stops the build; the
// definitions exist so that a table built at run time still links.
void table_error_none_needs_std_optional() {}
void table_error_key_declared_twice() {}
void table_error_too_many_fields() {}

}  // namespace sonvira::codec::detail
