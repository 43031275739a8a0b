#include "platform/store/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/store/PreferenceStore.h"

namespace store {
namespace {

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

// The holder's process id as it wrote it, or empty when it is not known.
std::string Holder(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string text(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.find_first_not_of("0123456789") == std::string::npos ? text : "";
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& file) {
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    throw StoreError("preference store: cannot open the lock file '" + file.string() +
                     "': " + ErrnoText());
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    const std::string why = busy ? "" : ErrnoText();
    const std::string holder = busy ? Holder(fd_) : "";
    ::close(fd_);
    fd_ = -1;
    if (!busy) {
      throw StoreError("preference store: cannot lock '" + file.string() + "': " + why);
    }
    throw StoreError("the save folder '" + file.parent_path().string() +
                     "' is in use by another game" +
                     (holder.empty() ? "" : " (process " + holder + ")"));
  }
  // Best effort: the id only makes a refusal clearer, so a full disk here is no reason to stop.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the only descriptor releases the flock
  }
}

}  // namespace store
