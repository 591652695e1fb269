#pragma once

// The lock that older binary colorations receive when they are read from a
// document: one installation setting, kept only in the one-way form of
// UPasswordHash ("pbkdf2-sha256$<iterations>$<salt>$<key>"), in the file
// "TvexColorationsLock.prf" of the vendor's shared documents folder. The
// plug-in copies that form into the coloration's "Password"; the unlock
// dialogs verify what the user types against it. No password text is ever
// held here.

#include <optional>
#include <string>

namespace colorationslock {

constexpr const char* kLockFileName = "TvexColorationsLock.prf";

// The stored form, or nothing when the setting is absent or not in the
// one-way form (which is logged).
std::optional<std::string> LegacyLockForm(const std::string& vendorFolder);

} // namespace colorationslock
