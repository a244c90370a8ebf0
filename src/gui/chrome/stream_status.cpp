/*
 * Builds the status texts of a streamed tab: who produced the tree and where, and the producer's
 * error after a short stream; each is empty when the tab lacks that state.
 */
#include "gui/chrome/stream_status.h"

#include "gui/base/ui_language.h"
#include "gui/tabs/tab.h"
#include "tree/utf8.h"

namespace vellora {

std::string stream_status_text(const Tab& tab) {
    if (!tab.stream) return {};
    const Translations& t = tr();
    const StreamSource& s = *tab.stream;
    const bool admin = s.kind == StreamSource::Kind::Administrator;
    // With no producer named yet, only the administrator text or the host is shown.
    if (s.producer.empty()) return admin ? std::string(t.admin_status) : fill(t.remote_status, lossy_utf8(s.host));
    return admin ? fill(t.admin_status_by, s.producer)
                 : fill(t.remote_status_by, lossy_utf8(s.host), s.producer);
}

std::string incomplete_text(const Tab& tab) {
    if (!tab.incomplete) return {};
    return fill(tr().stream_incomplete_status, lossy_utf8(*tab.incomplete));
}

}  // namespace vellora
