#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vellora {

// Where the scan of a tab fed by another process runs: on a server over ssh,
// or here as the administrator through pkexec. The tab is badged with it.
struct StreamSource {
    enum class Kind : uint8_t { Remote, Administrator };
    Kind kind = Kind::Remote;
    // Remote: "[user@]host:/path" as asked for; Administrator: the folder.
    std::string request;
    // Remote: the host as ssh takes it.
    std::string host;
    // The scanner that answered (vellora, ncdu, gdu, find), once it said.
    std::string producer;
    bool operator==(const StreamSource&) const = default;
};

struct Tab;

// The host of a tab whose tree lies on a server: scanned over ssh now, or
// such a scan reopened from the history. Nothing for any other tab.
std::optional<std::string> remote_host(const Tab& tab);

// Whether the tab's scan ran as the administrator (its file actions still
// run as the user).
bool scanned_as_admin(const Tab& tab);

// The badge of the tab: the host (or "administrator") and the scanner that
// answered, as far as they are known; empty for a tab of neither kind.
std::string stream_badge(const Tab& tab);

// Where an entry of a remote tab lies, as scp and rsync take it:
// "host:/path/to/entry"; empty for a node that is gone.
std::string remote_entry_path(const Tab& tab, uint64_t node);

}  // namespace vellora
