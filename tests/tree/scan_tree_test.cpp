#include <gtest/gtest.h>
#include "tree/scan_tree.h"
namespace vellora { TEST(Placeholder, Builds) { ScanTree t; EXPECT_TRUE(t.empty()); } }
