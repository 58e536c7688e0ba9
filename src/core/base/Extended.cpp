/*
 * Throws on behalf of the inline storeDouble, so Extended.h needs no Errors.h.
 */
#include "Extended.h"

#include "Errors.h"

namespace borvel {

void throwOverflow() {
    throw EOverflow();
}

} // namespace borvel
