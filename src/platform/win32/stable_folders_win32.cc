// Windows finds names without regard to case itself: there is no listing to keep.
#include "platform/stable_folders.h"

namespace platform {

StableFolders::StableFolders() = default;
StableFolders::~StableFolders() = default;

}  // namespace platform
