#pragma once

// Settings of NURL for its own tests, present only in the tests' build of
// the library (qel_psutils_testing, compiled with QEL_NURL_TESTING); the
// library the deliverables link has neither the settings nor their effect.
//
// SetTrustedAuthority: the one certificate authority HTTPS peers are
// verified against (a PEM file, such as a test server's own certificate);
// empty restores the system's. FailInitialisation: every request finds
// libcurl not initialised (result 100) while set.

#include <string>

namespace nurltesting {

void SetTrustedAuthority(const std::string& pemFile);
void FailInitialisation(bool fail);

} // namespace nurltesting
