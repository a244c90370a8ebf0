#pragma once

// What the status bar and the tab strip say of a tab fed by another process.

#include <string>

namespace vellora {

struct Tab;

// "On web1, read by ncdu" or "As administrator, read by vellora" (the
// scanner left out until it is known); empty for other tabs, and for a
// server's scan reopened from the history, which says where it came from
// as every imported tree does.
std::string stream_status_text(const Tab& tab);

// "Incomplete: …" with the producer's error, while the tab shows a tree
// whose stream fell short; empty otherwise.
std::string incomplete_text(const Tab& tab);

}  // namespace vellora
