#pragma once

// Renaming one entry on disk, in place, without ever replacing another.

#include <cstdint>
#include <string>
#include <string_view>

namespace vellora {

struct Tab;

// Whether `name` can be the new last component of a path in its folder: not
// empty, not "." or "..", and without "/" or NUL bytes (which would move the
// entry elsewhere or cut the name short).
bool is_plain_entry_name(std::string_view name);

enum class RenameOutcome : uint8_t { Renamed, Taken, Failed };

// The kernel call with renameat2's signature, replaceable to exercise the
// path for filesystems that do not support it.
using Renameat2Call = int (*)(int, const char*, int, const char*, unsigned int);

// Renames `from` to `to` in one rename operation that never replaces an
// existing entry. Where the filesystem cannot refuse a replacement itself, a
// `to` that exists already (even as a dangling link) is refused.
RenameOutcome rename_no_replace(const std::string& from, const std::string& to,
                                Renameat2Call call = nullptr);

// Renames a node of the tab on disk to `name` and then in the tree. Nothing
// happens (and false is returned) for an unusable or unchanged name, a node
// outside the tree, a tab without a folder, or a failed rename; `reason`
// then tells why, in the interface's language (empty for an unchanged name).
bool rename_node(Tab& tab, uint64_t node, const std::string& name, Renameat2Call call = nullptr,
                 std::string* reason = nullptr);

}  // namespace vellora
