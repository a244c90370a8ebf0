/*
 * Stores the primary button's press instants in the current context's store, creating an empty
 * record on first read or write.
 */
#include "gui/base/press_time.h"

#include "gui/base/context_store.h"

namespace vellora {

PrimaryPresses primary_presses() {
    return context_store().get_or_create<PrimaryPresses>();
}

void set_primary_presses(const PrimaryPresses& presses) {
    context_store().get_or_create<PrimaryPresses>() = presses;
}

}  // namespace vellora
