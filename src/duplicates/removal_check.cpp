#include "duplicates/removal_check.h"

namespace vellora {

RemovalCheck check_before_removal(const std::string& copy_path, const FileStamp& copy_stamp,
                                  const std::string& kept_path) {
    const auto before = stamp_file(copy_path);
    if (!before || *before != copy_stamp) return RemovalCheck::Changed;
    const auto kept = stamp_file(kept_path);
    if (!kept) return RemovalCheck::Unreadable;
    if (kept->dev == before->dev && kept->ino == before->ino) return RemovalCheck::SameFile;
    bool equal = false;
    if (!files_equal(copy_path, kept_path, equal)) return RemovalCheck::Unreadable;
    if (!equal) return RemovalCheck::Differs;
    // Written to while it was compared: what was compared is not what is there.
    const auto after = stamp_file(copy_path);
    if (!after || *after != copy_stamp) return RemovalCheck::Changed;
    return RemovalCheck::Same;
}

}  // namespace vellora
