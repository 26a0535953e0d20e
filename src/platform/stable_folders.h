#pragma once
// While one lives, the folders change only through the program: the native disk lists
// each folder it needs once, finds every name in it from that listing (a name it does
// not hold is missing without asking the disk again) and keeps the listing true through
// the program's own creations and deletions. Outside, every lookup checks the folder
// first. A conversion holds one for a board, whose source and target folders nothing
// else changes meanwhile.
namespace platform {

class StableFolders {
 public:
  StableFolders();
  ~StableFolders();
  StableFolders(const StableFolders&) = delete;
  StableFolders& operator=(const StableFolders&) = delete;
};

}  // namespace platform
