#pragma once

// The last look before a copy is trashed or deleted as a duplicate: it must
// still be the file that was hashed, and equal byte for byte to the copy that
// stays. Anything else keeps it where it is.

#include <string>

#include "duplicates/file_hash.h"

namespace vellora {

enum class RemovalCheck : uint8_t {
    Same = 0,        // safe to remove: the kept copy holds the same bytes
    Changed = 1,     // the copy changed (or went) since it was hashed
    Differs = 2,     // its bytes are not those of the copy that stays
    Unreadable = 3,  // either file could not be read to its end
    SameFile = 4,    // both names lead to one file: removing one frees nothing
};

// `copy_stamp` is the copy as the search read it (DuplicateCopy::stamp).
RemovalCheck check_before_removal(const std::string& copy_path, const FileStamp& copy_stamp,
                                  const std::string& kept_path);

// The same for a duplicate folder: every entry below `copy_dir` must be
// in `kept_dir` under the same name and of the same kind, files equal byte
// for byte and links pointing alike, so that removing the copy loses
// nothing the kept folder does not hold. Links are never followed.
RemovalCheck check_folder_before_removal(const std::string& copy_dir, const std::string& kept_dir);

}  // namespace vellora
