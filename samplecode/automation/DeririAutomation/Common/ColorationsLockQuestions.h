#pragma once

// The questions both coloration lists ask before editing: the older
// "Binary" form's choice between converting and duplicating, and the offer
// to unlock a locked coloration (a plain yes or no without a password, else
// the unlock dialog over the stored password form). Texts are the plug-in's
// strings as the dialog manager takes them.

#include "NString.h"

#include <functional>
#include <string>

class NColoration;

namespace colorationslist {

enum class TBinaryAnswer { kConvert, kDuplicate, kCancel };

TBinaryAnswer AskBinaryQuestion(const std::string& question, const std::string& convert,
                                const std::string& duplicate);

// The dialog manager's yes (true) or no.
bool AskYesNo(const std::string& question);

// Unlocks the coloration ("LockEdit" "N", "Password" empty) when the user
// agrees: asked with the question when it has no password, else through the
// unlock dialog, whose end code 1 agrees. True when it was unlocked.
bool OfferUnlock(NColoration* coloration, const std::string& question,
                 const std::function<long(const NString& storedPassword)>& unlockDialog);

} // namespace colorationslist
