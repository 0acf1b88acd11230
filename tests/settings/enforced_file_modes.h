// File modes that hold for the calling thread even when the tests run as root, so a read-only
// file or folder is read-only to the code under test whoever runs it.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace tavix_test {

// While it lives, the capabilities that let root read, write and change files past their
// modes are lowered from this thread's effective set; they are raised again afterwards (they
// stay in the permitted set). For a user without them nothing changes. Capabilities belong to
// a thread, so the code under test must run on the thread that made the object.
class EnforcedFileModes {
 public:
  EnforcedFileModes() {
    if (!Get(m_saved)) return;
    __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
    lowered[0].effective &= ~kOverrides;
    m_active = Set(lowered);
  }
  ~EnforcedFileModes() {
    if (m_active) Set(m_saved);
  }
  EnforcedFileModes(const EnforcedFileModes&) = delete;
  EnforcedFileModes& operator=(const EnforcedFileModes&) = delete;

  // False when the capabilities could not be read or lowered; modes may then not hold.
  bool Active() const { return m_active; }

 private:
  static constexpr uint32_t kOverrides =
      (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

  static bool Get(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
  }
  static bool Set(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
  }

  __user_cap_data_struct m_saved[2] = {};
  bool m_active = false;
};

}  // namespace tavix_test
