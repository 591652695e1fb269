#include "ColorationsLockQuestions.h"

#include "ColorationsListAttributes.h"

#include "NColoration.h"
#include "qelADMBasic.h"

namespace colorationslist {

TBinaryAnswer AskBinaryQuestion(const std::string& question, const std::string& convert,
                                const std::string& duplicate)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertButtonText(convert.c_str(), duplicate.c_str(), nullptr);
    switch (basic.QuestionAlert(question.c_str())) {
    case 1:
        return TBinaryAnswer::kConvert;
    case 0:
        return TBinaryAnswer::kDuplicate;
    default:
        return TBinaryAnswer::kCancel;
    }
}

bool AskYesNo(const std::string& question)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertButtonText(nullptr, nullptr, "");
    return basic.QuestionAlert(question.c_str()) == 1;
}

bool OfferUnlock(NColoration* coloration, const std::string& question,
                 const std::function<long(const NString&)>& unlockDialog)
{
    const NString password = attribute(coloration, "Password");
    const bool unlock = password.Data().empty() ? AskYesNo(question) : unlockDialog(password) == 1;
    if (!unlock)
        return false;
    coloration->SetAttributeForKey("LockEdit", "N");
    coloration->SetAttributeForKey("Password", "");
    return true;
}

} // namespace colorationslist
