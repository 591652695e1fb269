#include "ColorationsMessageInfo.h"

#include "CStPrefFileXML.h"
#include "NString.h"
#include "qelADMBasic.h"

ColorationsMessageInfo::ColorationsMessageInfo(SPPluginRef plugin, int16_t dialogID, int16_t firstText,
                                               int16_t secondText, const char* key)
    : mPlugin(plugin), mDialogID(dialogID), mFirst(firstText), mSecond(secondText), mKey(key ? key : "")
{
}

std::string ColorationsMessageInfo::_text(int16_t id) const
{
    // A string id of 0 stands for no text.
    char buffer[512] = {};
    if (mPlugin && id != 0)
        qelADMBasicSuite4::GetIndexString(mPlugin, id, 1, buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

int ColorationsMessageInfo::Run()
{
    bool asked = false;
    if (!mKey.empty() && CStPrefFileXML::GetBool(mKey.c_str(), &asked) && asked)
        return 1;
    bool ticked = false;
    const int answer = Show(_text(mFirst), _text(mSecond), ticked) == 1 ? 1 : 2;
    if (answer == 1 && ticked && !mKey.empty())
        CStPrefFileXML::SetBool(mKey.c_str(), true);
    return answer;
}

int ColorationsMessageInfo::Show(const std::string& first, const std::string& second, bool& ticked)
{
    ticked = false;
    qelADMBasicSuite4 basic;
    basic.SetAlertButtonText(nullptr, nullptr, "");
    const int32 answer = basic.QuestionAlert(("\xEF\xBB\xBF" + first + "\n" + second).c_str());
    basic.SetAlertButtonText(nullptr, nullptr, nullptr);
    return answer == 1 ? 1 : 2;
}
