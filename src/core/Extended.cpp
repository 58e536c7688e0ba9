/*
 * Raises a default-made EOverflow from a single out-of-line function.
 */
#include "Extended.h"

#include "Errors.h"

namespace borvel {

void ThrowOverflow() {
    throw EOverflow();
}

} // namespace borvel
