#pragma once
// A small file system of the tests' own: a tmpfs of a few pages mounted on a fresh
// folder, which the test can fill up or turn read-only. Permissions do not stop
// root, but a full or read-only file system stops everyone.
//
// Mounting needs Linux and the right to mount. The first mount moves the test
// process into a mount namespace of its own, so that no mount outlives the process
// or shows outside it; where that is refused, Available() is false and the tests
// that need a mount skip.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#include <sys/mount.h>
#endif

namespace k482::test {

class SmallMount {
 public:
  // Mounts a tmpfs of `bytes` (whole pages) on `folder`, which is created.
  SmallMount(const std::filesystem::path& folder, size_t bytes) : folder_(folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
#if defined(__linux__)
    if (!PrivateNamespace()) return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ =
        mount("k482-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
#else
    (void)bytes;
#endif
  }
  ~SmallMount() {
#if defined(__linux__)
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
#endif
  }
  SmallMount(const SmallMount&) = delete;
  SmallMount& operator=(const SmallMount&) = delete;

  bool Mounted() const {
    return mounted_;
  }
  const std::filesystem::path& Folder() const {
    return folder_;
  }

  // Turns the mounted file system read-only; what it holds stays readable.
  bool MakeReadOnly() {
#if defined(__linux__)
    return mounted_ && mount(nullptr, folder_.c_str(), nullptr,
                             MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
#else
    return false;
#endif
  }

  // Fills the free space with one file; true when the file system is then full.
  bool Fill() const {
    const auto path = folder_ / "filler";
    const std::string chunk(4096, 'f');
    {
      std::ofstream out(path, std::ios::binary | std::ios::app);
      if (!out) return false;
      while (out.write(chunk.data(), static_cast<std::streamsize>(chunk.size())) && out.flush()) {
      }
    }
    // The bytes that still fit in the last page, one at a time.
    for (int i = 0; i < 4096; ++i) {
      std::ofstream out(path, std::ios::binary | std::ios::app);
      if (!(out.put('f') && out.flush())) return true;
    }
    return false;
  }

  // Whether tests can mount here at all.
  static bool Available() {
#if defined(__linux__)
    return PrivateNamespace();
#else
    return false;
#endif
  }

 private:
#if defined(__linux__)
  static bool PrivateNamespace() {
    static const bool ok = [] {
      if (unshare(CLONE_NEWNS) != 0) return false;
      // Mounts made from here on stay in this process's namespace.
      return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return ok;
  }
#endif

  std::filesystem::path folder_;
  bool mounted_ = false;
};

}  // namespace k482::test
