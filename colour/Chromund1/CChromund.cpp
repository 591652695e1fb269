#include "CChromund.h"

#include "ChromundText.h"
#include "ULogFailure.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>
#include <vector>

CChromund::CChromund()
{
    Init();
}

CChromund::~CChromund()
{
    Dispose();
}

void CChromund::Init()
{
    _channels = 0;
    _colorMethod = 0;
    _blackChannel = 0;
    SetOpacity(300);
    SetColorMethod(2);
    SetRound(0, 0, 0);
    _variablesRead = false;
    _vars = std::make_unique<CChromundVarContainer>();
    _secondColors = std::make_unique<CChromundSecondColorsContainer>();
    _lightMasks = std::make_unique<CChromundMasksLightContainer>();
    _hueMasks = std::make_unique<CChromundMasksContainer>();
    _substitutions = std::make_unique<CChromundColorSubstContainer>();
    _additions = std::make_unique<CChromundColorAdditionContainer>();
    _contacts = std::make_unique<CChromundChannelsContactContainer>();
    _secondColors->SetVarContainer(_vars.get());
    _lightMasks->SetVarContainer(_vars.get());
    _hueMasks->SetVarContainer(_vars.get());
    _substitutions->SetVarContainer(_vars.get());
    _additions->SetVarContainer(_vars.get());
    _contacts->SetVarContainer(_vars.get());
    hueMasksEmpty = secondColorsEmpty = lightMasksEmpty = substitutionsEmpty = additionsEmpty = contactsEmpty =
        true;
}

void CChromund::Dispose()
{
    // The substitutions' parsers are bound to the numeric variables: they go first.
    _secondColors.reset();
    _lightMasks.reset();
    _hueMasks.reset();
    _substitutions.reset();
    _additions.reset();
    _contacts.reset();
    _vars.reset();
}

void CChromund::Reset()
{
    _secondColors->Reset();
    _lightMasks->Reset();
    _substitutions->Reset();
    _additions->Reset();
    _contacts->Reset();
    _hueMasks->Reset();
}

void CChromund::SetOpacity(long m)
{
    m = std::clamp<long>(m, 200, 300);
    _opacity = ((300 - m) >> 1) * 65535 / 100;
}

void CChromund::SetRound(long r, long g, long b)
{
    _round[0] = r;
    _round[1] = g;
    _round[2] = b;
}

long CChromund::GetRound(long index) const
{
    return index >= 0 && index < 3 ? _round[index] : 0;
}

bool CChromund::IsParamActive(const char* text, unsigned long length, const std::string& key) const
{
    return ::IsParamActive(text, length, key);
}

namespace {

// The value of an enabled entry, or false when it is missing or disabled.
bool enabledValue(const char* text, unsigned long length, const std::string& key, std::string& value)
{
    return SearchTextFieldStr(text, static_cast<long>(length), key, value) && IsParamActive(text, length, key);
}

// A container's entries, and whether it holds none after them.
template <typename Container>
long readContainer(Container& container, const char* text, unsigned long length, bool& empty)
{
    const long result = container.LoadFromStream(text, length);
    empty = container.IsEmpty();
    return result;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

long CChromund::ReadVariables(const char* text, unsigned long length)
{
    try {
        _vars->ReadVariables(text, length);
    } catch (const std::exception& e) {
        ULogFailure("separation variables not read", e);
    } catch (int32_t code) {
        ULogFailure("separation variables not read", code);
    }
    return 0;
}

long CChromund::ReadRoundMethod(const char* text, unsigned long length)
{
    std::string value;
    if (!enabledValue(text, length, "ROUND=", value))
        return 0;
    const auto tokens = CChromundParser::Split(value);
    if (tokens.size() < 3)
        return -1;
    SetRound(SettingsInt(tokens[0]), SettingsInt(tokens[1]), SettingsInt(tokens[2]));
    return 0;
}

long CChromund::ReadOutputChannels(const char* text, unsigned long length)
{
    std::string value;
    if (enabledValue(text, length, "CHANNELS=", value))
        SetChannels(SettingsInt(value));
    return 0;
}

long CChromund::ReadColorMethod(const char* text, unsigned long length)
{
    std::string value;
    if (!enabledValue(text, length, "COLORWITHBLACK=", value))
        return 0;
    const auto tokens = CChromundParser::Split(value);
    if (tokens.empty())
        return -1;
    SetColorMethod(_vars->Resolve(tokens[0]) == "Y" ? 2 : 1);
    return 0;
}

long CChromund::ReadMaxInk(const char* text, unsigned long length)
{
    std::string value;
    if (!enabledValue(text, length, "MAXINK=", value))
        return 0;
    const auto tokens = CChromundParser::Split(value);
    if (tokens.empty())
        return -1;
    SetOpacity(SettingsInt(_vars->Resolve(tokens[0])));
    return 0;
}

long CChromund::ReadBlackChannel(const char* text, unsigned long length)
{
    std::string value;
    if (!enabledValue(text, length, "BLACKMASK=", value))
        return 0;
    const long channel = SettingsInt(value);
    SetBlackChannel(channel);
    if (!_hueMasks->GetItemPtr(channel)) {
        auto* item = new CChromundMaskItem;
        item->channel = channel;
        item->SetType(0);
        _hueMasks->AddItemsAt(channel, item);
    }
    hueMasksEmpty = _hueMasks->IsEmpty();
    return 0;
}

long CChromund::ReadChannelContact(const char* text, unsigned long length)
{
    return readContainer(*_contacts, text, length, contactsEmpty);
}

long CChromund::ReadProcessColors(const char* text, unsigned long length)
{
    return readContainer(*_hueMasks, text, length, hueMasksEmpty);
}

long CChromund::ReadHueMaskLight(const char* text, unsigned long length)
{
    return readContainer(*_lightMasks, text, length, lightMasksEmpty);
}

long CChromund::ReadSecondColor(const char* text, unsigned long length)
{
    return readContainer(*_secondColors, text, length, secondColorsEmpty);
}

long CChromund::ReadColorSubstitution(const char* text, unsigned long length)
{
    return readContainer(*_substitutions, text, length, substitutionsEmpty);
}

long CChromund::ReadColorAddition(const char* text, unsigned long length)
{
    return readContainer(*_additions, text, length, additionsEmpty);
}

long CChromund::LoadFromStream(const char* text, unsigned long length, const std::string*)
{
    if (!text)
        return -1;
    if (!_variablesRead) {
        ReadVariables(text, length);
        _variablesRead = true;
    }
    hueMasksEmpty = secondColorsEmpty = lightMasksEmpty = substitutionsEmpty = additionsEmpty = contactsEmpty =
        true;
    using TReader = long (CChromund::*)(const char*, unsigned long);
    static constexpr TReader kReaders[] = {
        &CChromund::ReadRoundMethod,   &CChromund::ReadOutputChannels, &CChromund::ReadColorMethod,
        &CChromund::ReadChannelContact, &CChromund::ReadMaxInk,        &CChromund::ReadBlackChannel,
        &CChromund::ReadProcessColors, &CChromund::ReadHueMaskLight,   &CChromund::ReadSecondColor,
        &CChromund::ReadColorSubstitution, &CChromund::ReadColorAddition};
    try {
        for (TReader reader : kReaders)
            if (long result = (this->*reader)(text, length))
                return result;
    } catch (const std::bad_alloc&) {
        return -108;
    } catch (...) {
        return -1;
    }
    return 0;
}

long CChromund::LoadFromFile(const std::string& path)
{
    try {
        const size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = name.find_last_of('.');
        const std::string extension = dot == std::string::npos ? std::string() : upper(name.substr(dot + 1));
        if (extension == "XML") {
            fileKind = 1;
            return 0;
        }
        if (extension == "CFG") {
            fileKind = 2;
            return LoadParamFromCFG(path);
        }
        return -1;
    } catch (...) {
        return -1;
    }
}

long CChromund::LoadParamFromCFG(const std::string& path)
{
    try {
        long size = 0;
        if (long result = ReadFromFile(path, &size, nullptr))
            return result;
        std::vector<char> buffer(static_cast<size_t>(size));
        if (long result = ReadFromFile(path, &size, buffer.data()))
            return result;
        return LoadFromStream(buffer.data(), static_cast<unsigned long>(size));
    } catch (...) {
        return -108;
    }
}

long CChromund::ReadFromFile(const std::string& path, long* size, char* buffer)
{
    if (!size)
        return -1;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return -1;
    const std::streamoff length = in.tellg();
    // Settings texts are small; a file of 16 MiB or more is no settings file.
    if (length < 0 || length >= (16 << 20))
        return -1;
    if (!buffer) {
        *size = static_cast<long>(length) + 1;
        return 0;
    }
    if (*size < length + 1)
        return -1;
    in.seekg(0);
    if (!in.read(buffer, length))
        return -1;
    buffer[length] = 0;
    return 0;
}

long CChromund::CheckChannels() const
{
    const long n = _channels;
    if (n < 0 || n > kMaxChannels)
        return -1;
    const auto inside = [n](long channel) { return channel >= 0 && channel < n; };
    if (n == 0)
        return 0; // no channels: nothing is separated (callers answer "no engine")
    if (!inside(_blackChannel))
        return -1;
    for (const auto& [key, item] : _hueMasks->GetItemList())
        if (!inside(static_cast<const CChromundMaskItem*>(item.get())->channel))
            return -1;
    for (CChromundItem* item : _contacts->GetItemList()) {
        auto* contact = static_cast<CChromundChannelContactItem*>(item);
        if (!inside(contact->GetSrcChannel()) || !inside(contact->GetLeftContactChannel()) ||
            !inside(contact->GetRightContactchannel()))
            return -1;
    }
    if (!_substitutions->IsEmpty() && n < 3)
        return -1;
    for (CChromundItem* item : _substitutions->GetItemList()) {
        auto* s = static_cast<CChromundColorSubstItem*>(item);
        if (s->GetType() != 1 && !inside(s->GetSrcChannel()))
            return -1;
    }
    for (CChromundItem* item : _additions->GetItemList()) {
        auto* a = static_cast<CChromundColorAdditionItem*>(item);
        if (a->GetType() != 0 && !inside(a->GetSrcChannel()))
            return -1;
    }
    for (CChromundItem* item : _secondColors->GetItemList()) {
        auto* s = static_cast<CChromundSecondColorItem*>(item);
        if (!inside(s->GetSrcChannel()) || !inside(s->GetDstChannel()))
            return -1;
    }
    for (CChromundItem* item : _lightMasks->GetItemList()) {
        auto* l = static_cast<CChromundMaskLightItem*>(item);
        if (!inside(l->GetSrcChannel()) || !inside(l->GetDstChannel()))
            return -1;
    }
    return 0;
}
