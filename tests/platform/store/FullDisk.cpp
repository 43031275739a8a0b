/*
 * Puts a file system in front of SQLite's default one that can be told to run out of space. SQLite
 * calls Open through the registered shim; Open lets the real file system open its file behind our
 * header and hands back kMethods, whose functions pass calls on to the real file. While g_full is
 * set, Write and a growing ShmMap answer SQLITE_FULL instead. A FullDisk object sets that flag for
 * its lifetime, and it applies to the whole process, not to one connection.
 */
#include "platform/store/FullDisk.h"

#include <sqlite3.h>

#include <cassert>

namespace store {
namespace {

bool g_full = false;
sqlite3_vfs* g_real = nullptr;

// Our file header followed by the real file's own storage.
struct File {
  // Must stay first: SQLite hands back a pointer to this member and the code casts it to File.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const sqlite3_io_methods& Methods(sqlite3_file* f) { return *Real(f)->pMethods; }

int Close(sqlite3_file* f) { return Methods(f).xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  return Methods(f).xRead(Real(f), buf, n, at);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  return g_full ? SQLITE_FULL : Methods(f).xWrite(Real(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Methods(f).xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Methods(f).xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Methods(f).xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Methods(f).xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Methods(f).xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Methods(f).xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Methods(f).xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Methods(f).xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Methods(f).xDeviceCharacteristics(Real(f)); }
// A non-zero extend may grow the shared memory file, which needs space. Mapping what already
// exists still works, so readers carry on.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return g_full && extend ? SQLITE_FULL : Methods(f).xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Methods(f).xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Methods(f).xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Methods(f).xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return Methods(f).xFetch(Real(f), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return Methods(f).xUnfetch(Real(f), at, p);
}

const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so it is set only if
  // the real file has something to close.
  file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
  return rc;
}

sqlite3_vfs& Shim() {
  static sqlite3_vfs shim = [] {
    // Has to run before the shim is registered as the default; later it would find the shim itself
    // and Open would call itself without end.
    g_real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v = *g_real;
    v.zName = "full-disk";
    // SQLite allocates this many bytes per file: the header, and the real file's own struct right
    // behind it.
    v.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    v.xOpen = Open;
    v.pNext = nullptr;
    return v;
  }();
  return shim;
}

// Registered before any test opens a database, so every connection goes through it.
[[maybe_unused]] const int g_registered = sqlite3_vfs_register(&Shim(), 1);

}  // namespace

FullDisk::FullDisk() {
  // Two at once are not allowed: the first to go would clear the flag under the other.
  assert(!g_full);
  g_full = true;
}

FullDisk::~FullDisk() { g_full = false; }

}  // namespace store
