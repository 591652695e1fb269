#pragma once

// The folder of this user's own below a temporary folder that other users
// may share (/tmp): "<base>/qel-<uid>", made 0700 when missing. It is taken
// only when it is the user's private folder: a real folder (no link), owned
// by the effective user, with no access for anybody else, in which this
// process can make files (a folder of the same owner number that it cannot
// write to, as one of another user seen from a user namespace, is not
// its own); one that somebody else prepared in its place is never used.
// The user's folder of the session's runtime folder
// ("$XDG_RUNTIME_DIR/qel-<uid>", made 0700, taken when it and the runtime
// folder are private), where no other user can place anything and which
// goes with the session, is taken instead; without one (cron), a fresh
// folder of a name nobody can predict ("<base>/qel-<uid>.XXXXXX"): the first
// such folder that is private, as above, made by an earlier start, else a
// new one. The base has no
// trailing "/" (one is taken off); the answers have none either.

#include <string>

namespace qelfolders {

// Whether `folder` is a private folder of the effective user, as above.
bool IsPrivateFolder(const std::string& folder);

// The user's private folder below `base`; empty with the reason in `why`
// when none can be had.
std::string UserTemporaryFolder(std::string base, std::string& why);

} // namespace qelfolders
