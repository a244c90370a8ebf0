/*
 * Keeps the ContextStore pointer in the toolkit IO's UserData slot, and context_store reads it
 * back. Without a context or an attached store, one process-wide static store is used.
 */
#include "gui/base/context_store.h"

#include <imgui.h>

namespace vellora {

void attach_store(ContextStore* store) {
    ImGui::GetIO().UserData = store;
}

ContextStore& context_store() {
    if (ImGui::GetCurrentContext() != nullptr) {
        if (auto* store = static_cast<ContextStore*>(ImGui::GetIO().UserData)) return *store;
    }
    static ContextStore fallback;
    return fallback;
}

}  // namespace vellora
