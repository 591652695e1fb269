/*
 * Sends every alert through one basic suite, after reducing each kind of input to a plain C
 * string. The resource forms read their string into a local buffer and pass it to the text forms;
 * the code forms first join text and number, then end in AlertErrorStr. The suite pointer is
 * shared by all of them and not owned, so it must be reset to null before the suite it names is
 * destroyed.
 */
#include "UStdAlerts.h"

#include "qelADMBasic.h"

#include <array>
#include <cstring>

namespace {

constexpr int32 kResourceSize = 256;

qelADMBasicSuite4* sBasic = nullptr;

qelADMBasicSuite4& basic()
{
    // Built on the first call and kept until the program ends, even when a suite set later takes
    // its place.
    static qelADMBasicSuite4 own;
    return sBasic ? *sBasic : own;
}

std::array<char, kResourceSize> resourceText(SPPluginRef plugin, long stringID)
{
    std::array<char, kResourceSize> buffer{};
    qelADMBasicSuite4::GetIndexString(plugin, int32(stringID), 1, buffer.data(), kResourceSize);
    // Ends the text even if the read filled all 256 bytes.
    buffer.back() = 0;
    return buffer;
}

// The length of the text's longest prefix of at most limit bytes that ends
// at a character boundary.
size_t cutAtCharacter(const char* text, size_t limit)
{
    const size_t length = std::strlen(text);
    if (length <= limit)
        return length;
    size_t n = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx): with limit 260 inside a two-byte
    // character begun at 259, the cut is 259.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

} // namespace

namespace stdalerts {

void SetBasicSuite(qelADMBasicSuite4* suite)
{
    sBasic = suite;
}

std::string JoinCode(const char* text, const char* separator, long code)
{
    // Every digit of the code: a float would round the four-character
    // codes ('fbar' is 1717723506, not 1717723520) to other numbers.
    const std::string codeText = std::to_string(code);
    const size_t tail = std::strlen(separator) + codeText.size();
    // The test comes before the subtraction because size_t would wrap. For " 12345" the tail is 6
    // and the room 257.
    const size_t room = kMessageSize - 1 > tail ? kMessageSize - 1 - tail : 0;
    std::string message(text ? text : "", cutAtCharacter(text ? text : "", room));
    message += separator;
    message += codeText;
    return message;
}

} // namespace stdalerts

void AlertMessageStr(const char* text, wxWindow* parent)
{
    basic().MessageAlert(text ? text : "", parent);
}

void AlertMessageStrRes(SPPluginRef plugin, long stringID, wxWindow* parent)
{
    AlertMessageStr(resourceText(plugin, stringID).data(), parent);
}

int AlertQuestionStr(const char* text, wxWindow* parent)
{
    return int(basic().QuestionAlert(text ? text : "", parent));
}

int AlertQuestionStrRes(SPPluginRef plugin, long stringID, wxWindow* parent)
{
    return AlertQuestionStr(resourceText(plugin, stringID).data(), parent);
}

void AlertErrorStr(const char* text, wxWindow* parent)
{
    basic().ErrorAlert(text ? text : "", parent);
}

void AlertErrorStrRes(SPPluginRef plugin, long stringID, wxWindow* parent)
{
    AlertErrorStr(resourceText(plugin, stringID).data(), parent);
}

void AlertErrorStrCode(const char* text, long code, wxWindow* parent)
{
    AlertErrorStr(stdalerts::JoinCode(text, " ", code).c_str(), parent);
}

void AlertErrorStrResCode(SPPluginRef plugin, long stringID, long code, wxWindow* parent)
{
    AlertErrorStr(stdalerts::JoinCode(resourceText(plugin, stringID).data(), "", code).c_str(), parent);
}
