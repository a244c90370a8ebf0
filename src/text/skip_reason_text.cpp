/*
 * Gives the reader-facing text for why a folder was skipped, and finds a skipped entry by its
 * path.
 */
#include "text/skip_reason_text.h"

namespace vellora {

std::string skip_reason_text(const Translations& t, const SkipReason& reason) {
    switch (reason.kind) {
        case SkipReason::Kind::ExcludedPattern: return fill(t.excluded_by_pattern, reason.detail);
        case SkipReason::Kind::ExcludedCache: return t.excluded_as_cache;
        default: return reason.text();
    }
}

const SkippedEntry* skipped_entry_at(const std::vector<SkippedEntry>& skipped,
                                     std::string_view path) {
    // First match by exact, byte-for-byte path equality wins; later entries with the same path are
    // never returned.
    for (const SkippedEntry& e : skipped)
        if (e.path == path) return &e;
    return nullptr;
}

}  // namespace vellora
