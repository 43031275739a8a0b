#pragma once

namespace store {

// While one lives, every write SQLite makes to a file fails with SQLITE_FULL, as on a full disk;
// reads and everything else go through. Works by putting a forwarding file system in front of
// SQLite's default one, once per process.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
};

}  // namespace store
