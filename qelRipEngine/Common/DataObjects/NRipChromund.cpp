/*
 * Resolves, exports and resets the two files that a colour engine element names, while the plain
 * text element leans wholly on its base class. Both file keys go through one resolver, which holds
 * the parent URL, the callback and its data, set at construction or taken over with a copy.
 * Settings come before variables in refactoring and in export, and a failure of the first ends the
 * work. Dropping the refactored state also passes upwards to the parent.
 */
#include "NRipChromund.h"

#include "NLog.h"

NIMPLEMENT_DYNAMIC(NRipChromund, NRipBaseObject)
NIMPLEMENT_DYNAMIC(NRipChromundCMM, NRipBaseObject)

namespace {
constexpr int32_t kUTF8 = NString::kEncodingUTF8;
const char* const kSettings = "ChromundCMMSettings";
const char* const kVariables = "ChromundCMMVariables";
} // namespace

NRipChromund::NRipChromund() : NRipBaseObject("Chromund", nullptr) {}

NRipChromund::NRipChromund(NDataContainer* container, NBaseObject* parent)
    : NRipBaseObject("Chromund", container, parent)
{
}

NRipChromund::NRipChromund(const NRipChromund& other, NBaseObject* parent)
    : NRipBaseObject("Chromund", other, parent)
{
}

NRipChromund::~NRipChromund() = default;

NRipChromundCMM::NRipChromundCMM() : NRipBaseObject("ChromundCMM", nullptr) {}

NRipChromundCMM::NRipChromundCMM(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback,
                                 void* data)
    : NRipBaseObject("ChromundCMM", parent)
{
    _init(parentURL, callback, data);
}

NRipChromundCMM::NRipChromundCMM(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                                 NRipSourceHandler callback, void* data)
    : NRipBaseObject("ChromundCMM", container, parent)
{
    _init(parentURL, callback, data);
}

NRipChromundCMM::NRipChromundCMM(const NRipChromundCMM& other, NBaseObject* parent)
    : NRipBaseObject("ChromundCMM", other, parent)
{
    // The base constructor copies only base state; without this line the copy would resolve with a
    // default resolver.
    _resolver = other._resolver;
}

NRipChromundCMM::~NRipChromundCMM() = default;

void NRipChromundCMM::_init(const NPath& parentURL, NRipSourceHandler callback, void* data)
{
    _resolver.parentURL = parentURL;
    _resolver.callback = callback;
    _resolver.callbackData = data;
}

void NRipChromundCMM::Clone(NRipBaseObject& other)
{
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    // A source of another class gives its base state only, and the resolver here stays as it was.
    if (const auto* cmm = dynamic_cast<const NRipChromundCMM*>(&other))
        _resolver = cmm->_resolver;
}

NRipChromundCMM& NRipChromundCMM::operator=(const NRipChromundCMM& other)
{
    Clone(const_cast<NRipChromundCMM&>(other));
    return *this;
}

int32_t NRipChromundCMM::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipChromundCMM::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    if (_checkSource(kSettings, providers) && _checkSource(kVariables, providers))
        return 0;
    // Gives the log the refactored name, or the loaded one when that is absent or empty:
    // refactored "" and loaded "a.cfg" show "a.cfg".
    auto shown = [&](const char* key) {
        NString value;
        if (!AttributeForKey(key, value, kRefactored) || value.Empty())
            AttributeForKey(key, value, kLoaded);
        return value.Data(kUTF8);
    };
    const std::string settings = shown(kSettings);
    const std::string variables = shown(kVariables);
    NLogMessage log(__FILE__, __LINE__, "Refactor", "FATAL");
    log.messageSave("Config files '%s (%s)' not found.", settings.c_str(), variables.c_str());
    return -39;
}

bool NRipChromundCMM::_checkSource(const std::string& key, NRipBasePtrArray* providers)
{
    return _resolver.Resolve(*this, key, providers, false);
}

void NRipChromundCMM::Unrefactor(uint64_t flags)
{
    // An element without a refactored copy also stops the climb: its parent is not told.
    if (!_getById(kRefactored))
        return;
    // The caller's flags do not reach the base, which gets 0; the parent gets at most the
    // kUnrefactorMembers bit.
    NRipBaseObject::Unrefactor(0);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags & kUnrefactorMembers);
}

int32_t NRipChromundCMM::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    // Folder and name go by reference to both calls, so a change made by the first is seen by the
    // second.
    if (const int32_t result = _exportSource(kSettings, folder, name, flags, providers))
        return result;
    return _exportSource(kVariables, folder, name, flags, providers);
}

int32_t NRipChromundCMM::_exportSource(const std::string& key, NPath& folder, NString& name, uint64_t flags,
                                       NRipBasePtrArray* providers)
{
    return NRipFileResolver::Export(*this, key, folder, name, flags, providers);
}
