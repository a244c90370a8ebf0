#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellora {

// The first bytes of a valid CACHEDIR.TAG (the Cache Directory Tagging
// convention): a folder holding a file that starts with them says that it
// holds only data its program can make again.
inline constexpr std::string_view kCachedirSignature =
    "Signature: 8a477f597d28d172789f06886806bc55";

// Whether the text starts with the signature.
bool is_cachedir_tag_text(std::string_view text);

// Whether the folder `name` of the open folder `dirfd` holds a valid
// CACHEDIR.TAG. Reads that one file (no listing); links are not followed.
bool has_cachedir_tag(int dirfd, const char* name);

// The name of a kernel filesystem (proc, sysfs, cgroup2, ...) mounted at the
// folder `name` of `dirfd`, or nullopt for any other filesystem.
std::optional<std::string> kernel_filesystem_at(int dirfd, const char* name);

}  // namespace vellora
