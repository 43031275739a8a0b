#pragma once

#include <filesystem>

namespace store {

// An exclusive flock on a lock file, held for the object's lifetime, so that one game at a time
// uses a save folder. Two locks on one file conflict even inside one process. The file keeps the
// holder's process id so a refused game can say who holds it; it is never deleted, since
// removing a lock file lets two games lock two different files.
class FolderLock {
 public:
  // Throws StoreError if another holder has the lock or the file cannot be opened.
  explicit FolderLock(const std::filesystem::path& file);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace store
