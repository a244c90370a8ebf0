#include <gtest/gtest.h>
#include "scanner/scanner.h"
namespace vellora { TEST(ScannerPlaceholder, Builds) { EXPECT_EQ(config_for(DriveType::HDD).dir_workers, 2u); } }
