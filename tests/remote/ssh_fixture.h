#pragma once
// An sshd on 127.0.0.1, started by the test with a throwaway host key and user
// key in a temporary folder, and an ssh configuration naming it "testhost".
#include <string>

#include "support/test_support.h"

namespace vellora::test {

class SshServer {
  public:
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // Empty when the server answers; otherwise why it could not start.
    const std::string& failure() const { return failure_; }
    // The ssh configuration file for VELLORA_SSH_CONFIG.
    std::string config() const { return dir_.path() + "/ssh_config"; }
    // A folder first on the remote PATH, for stand-in scanners.
    std::string bin() const { return dir_.path() + "/bin"; }

  private:
    TempDir dir_;
    int pid_ = -1;
    std::string failure_;
};

}  // namespace vellora::test
