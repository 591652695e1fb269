/*
 * Ties an XML element that describes a colour profile to a handle of the qelCMM framework, and
 * keeps the two in step. Loading from the element goes through `_loadProfile`, which tries
 * embedded bytes, a checksum known to the parent, and then either the names or the working profile
 * of the space. When a handle is there, the name, alias and checksum readers first write its
 * current values into the element, so reading can change `_data`. Replacing the profile closes the
 * held handle before the new one is looked for. Export and installation write the handle's bytes
 * to a file, and `AppendToArray` gathers profile elements without repeating a checksum.
 */
#include "NProfile.h"

#include "NColor.h"
#include "NFile.h"
#include "NFileStream.h"
#include "QelSafeSave.h"
#include "UProfileRef.h"
#include "qelCMM.h"
#include "ULogFailure.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

NIMPLEMENT_DYNAMIC(NProfile, NColorBaseXML)

namespace {

// The "Space" text of a framework space code; empty for spaces the element
// does not name.
std::string spaceTextOfFramework(int space)
{
    switch (space) {
    case qelCMM_SpaceRGB:
        return "RGB";
    case qelCMM_SpaceGray:
        return "GRAY";
    case qelCMM_SpaceLab:
        return "LAB";
    case qelCMM_SpaceCMYK:
        return "CMYK";
    default:
        // A code in this range is written as it stands, and one in the next range less 4, so that
        // a code of 13 there would give "NCHA9".
        if (space >= qelCMM_SpaceNCHA5 && space <= qelCMM_SpaceNCHA8)
            return "NCHA" + std::to_string(space);
        if (space >= qelCMM_SpaceNCHA9 && space <= qelCMM_SpaceNCHA12)
            return "NCHA" + std::to_string(space - 4);
        return {};
    }
}

// The "Space" text of a native space code that a profile can be set to.
std::string spaceTextOfNative(unsigned space)
{
    if (space == NColor::kSpaceRGB || space == NColor::kSpaceGray || space == NColor::kSpaceLab ||
        space == NColor::kSpaceCMYK || (space >= NColor::kSpaceNCHA5 && space <= NColor::kSpaceNCHA12))
        return NColor::SpaceToString(space);
    // Callers take the empty text as a sign to leave the Space attribute alone, and `Space()` uses
    // it to refuse codes outside this set.
    return {};
}

bool infoText(void* handle, int selector, size_t size, std::string& text)
{
    std::vector<char> buffer(size, '\0');
    // On failure `text` keeps its earlier content. On success it ends at the first zero in the
    // buffer, which is why the buffer starts out filled with zeros.
    if (qelCMM_GetProfileInformation(handle, selector, buffer.data(), buffer.size()) != 0)
        return false;
    text = buffer.data();
    return true;
}

bool infoSpace(void* handle, int32_t& space)
{
    return qelCMM_GetProfileInformation(handle, qelCMM_InfoSpace, &space, sizeof space) == 0;
}

// An attribute read as text in Mac Roman (UTF-8 when it has no Mac Roman form).
NString macRoman(const NColorBaseXML& object, const std::string& name)
{
    NString text;
    if (object.AttributeForKey(name, text))
        text.Convert(NString::kEncodingMacRoman);
    return text;
}

// The stored attribute text, or empty.
std::string attributeText(const NColorBaseXML& object, const std::string& name)
{
    NString text;
    return object.AttributeForKey(name, text) ? text.Data() : std::string();
}

// Swaps four generic names, compared without regard to case, for "@" names: "generic cmyk profile"
// becomes "@EuroscaleCoated". Other names come back unchanged.
NString genericName(const NString& name)
{
    static const char* const kGeneric[][2] = {{"Generic sRGB Profile", "@sRGB"},
                                              {"Generic CMYK Profile", "@EuroscaleCoated"},
                                              {"Generic Lab Profile", "@CIELAB"},
                                              {"Generic Gray Profile", "@GRAY"}};
    for (const auto& pair : kGeneric)
        if (name.CompareNoCase(pair[0]) == 0)
            return NString(pair[1]);
    return name;
}

} // namespace

// --- Construction -------------------------------------------------------------------------

void NProfile::_init()
{
    // `_mainKey` must have its final value by now, because the defaults are stored under it. The
    // constructors that take a key therefore set it in their initialiser list, before their body
    // calls `_init`.
    _defaults.Create(_mainKey);
    _defaults.SetAttributeForKey(_mainKey, "Space", "RGB");
    _defaults.SetAttributeForKey(_mainKey, "Intent", "Default");
    _defaults.SetAttributeForKey(_mainKey, "BlackPoint", "D");
    _defaults.SetAttributeForKey(_mainKey, "PreserveColors", "N");
    _profile.SetSpace(NColor::kSpaceRGB);
}

NProfile::NProfile(NColorBaseXML* parent) : _profile(this), _parent(parent)
{
    _init();
}

NProfile::NProfile(int engine, NColorBaseXML* parent) : _profile(this), _engine(engine), _parent(parent)
{
    _init();
}

NProfile::NProfile(int engine, const std::string& key, NColorBaseXML* parent)
    : _mainKey(key), _profile(this), _engine(engine), _parent(parent)
{
    _init();
}

NProfile::NProfile(unsigned space, int engine, NColorBaseXML* parent)
    : NProfile(space, engine, "ProfileInfo", parent)
{
}

NProfile::NProfile(unsigned space, int engine, const std::string& key, NColorBaseXML* parent)
    : NProfile(engine, key, parent)
{
    const std::string text = spaceTextOfNative(space);
    if (!text.empty())
        SetAttributeForKey("Space", text.c_str());
    // `_loadProfile` is called directly, as a new object has no earlier handle to close. Unlike
    // `_reload` it does not rewrite Space from the profile found, so the attribute set above
    // stays.
    _loadProfile(nullptr, nullptr, _engine);
}

NProfile::NProfile(void* handle, int engine, NColorBaseXML* parent)
    : NProfile(handle, engine, "ProfileInfo", parent)
{
}

NProfile::NProfile(void* handle, int engine, const std::string& key, NColorBaseXML* parent)
    : NProfile(engine, key, parent)
{
    _fromHandle(handle);
}

NProfile::NProfile(const char* text, unsigned length, int engine, NColorBaseXML* parent)
    : NProfile(text, length, engine, "ProfileInfo", parent)
{
}

NProfile::NProfile(const char* text, unsigned length, int engine, const std::string& key,
                   NColorBaseXML* parent)
    : NProfile(engine, key, parent)
{
    _fromText(text, length, engine);
}

NProfile::NProfile(NXML& element, int engine, NColorBaseXML* parent)
    : NProfile(element, engine, "ProfileInfo", parent)
{
}

NProfile::NProfile(NXML& element, int engine, const std::string& key, NColorBaseXML* parent)
    : NProfile(engine, key, parent)
{
    _fromElement(element, engine);
}

NProfile::NProfile(const NPath& file, int engine, NColorBaseXML* parent) : NProfile(engine, parent)
{
    void* handle = nullptr;
    if (!file.Empty())
        handle = qelCMM_LoadProfileFromFile(file.DataBOM(NString::kEncodingUTF8).c_str());
    // `_fromHandle` retains a reference for itself, so the one from the load is closed right
    // after. An empty path or a failed load passes null, which empties ProfileName and Alias.
    _fromHandle(handle);
    qelCMM_CloseProfile(&handle);
}

NProfile::NProfile(const NString& name, int engine, NColorBaseXML* parent) : NProfile(engine, parent)
{
    // The mapping comes before the lookup, so the generic names are opened by their "@" form.
    const NString mapped = genericName(name);
    void* handle = nullptr;
    if (!mapped.Empty())
        handle = qelCMM_LoadProfileFromName(mapped.DataBOM().c_str(), 0);
    _fromHandle(handle);
    qelCMM_CloseProfile(&handle);
}

// `_profile` is built around this object and then receives the other's state by assignment.
// Copy-constructing it from `other._profile` would skip the tie to `this`.
NProfile::NProfile(const NProfile& other, NColorBaseXML* parent)
    : _mainKey(other._mainKey), _profile(this), _engine(other._engine), _parent(parent)
{
    _init();
    *this = other;
}

// The copy points to the same parent as the original; neither of them deletes it.
NProfile::NProfile(const NProfile& other) : NProfile(other, other._parent) {}

// Copies a profile under a different element name. Plain assignment will not do, since it also
// takes over the other's main key. Only the attributes of the element are carried across, not its
// text, so embedded bytes stay behind; the profile itself comes through `_profile`.
NProfile::NProfile(const NProfile& other, const std::string& key, NColorBaseXML* parent)
    : NProfile(other._engine, key, parent)
{
    _data.Create(_mainKey);
    NDataContainerAttributesList attributes;
    if (other._hasDocument(other._data))
        if (const NDataContainerAttributesList* list = other._data.GetMainAttributesPtr())
            attributes = *list;
    if (!attributes.empty())
        _data.SetAttributesForKey(_mainKey, attributes);
    _profile = other._profile;
}

NProfile::~NProfile()
{
    _profile.CloseProfile();
}

void NProfile::_fromText(const char* text, unsigned length, int engine)
{
    try {
        NXML parsed;
        // A null or unreadable text leaves `_data` as it is, and the reload below still runs. The
        // explicit length means that `text` needs no terminating zero.
        if (text && parsed.SetAsString(std::string(text, length)))
            _assign(_data, parsed);
        _reload(nullptr, nullptr, engine);
    } catch (const std::exception& e) {
        // Logged and not passed on, so the constructor that called this still completes.
        ULogFailure("profile text not loaded", e);
    }
}

void NProfile::_fromElement(NXML& element, int engine)
{
    try {
        _assign(_data, element);
        _reload(nullptr, nullptr, engine);
    } catch (const std::exception& e) {
        ULogFailure("profile element not loaded", e);
    }
}

NProfile& NProfile::operator=(const NProfile& other)
{
    if (this == &other)
        return *this;
    // `_parent` is deliberately absent from these assignments: the object keeps its place in its
    // own document.
    _copy(other);
    _mainKey = other._mainKey;
    _profile = other._profile;
    _engine = other._engine;
    return *this;
}

std::string NProfile::MainKey() const
{
    return _mainKey;
}

// Hands the request up the chain of parents; null when there is none. `_loadProfile` closes the
// handle it gets this way, so whoever answers must give out a reference that belongs to the
// caller.
void* NProfile::WorkingProfileBySpace(unsigned space)
{
    return _parent ? _parent->WorkingProfileBySpace(space) : nullptr;
}

// --- The handle and the element ------------------------------------------------------------

void* NProfile::_handle()
{
    // Borrowed, not retained: callers must check it for null and must not close it.
    return _profile.ProfileAddr(false);
}

// Takes over the caller's reference. The handle is given to `_profile` first and the reference
// closed second, which relies on `SetProfile` keeping one of its own. `found` must not be used
// afterwards.
void NProfile::_holdHandle(void*& found)
{
    _profile.SetProfile(found);
    qelCMM_CloseProfile(&found);
}

void NProfile::_refreshSpace()
{
    void* handle = _handle();
    int32_t space = -1;
    if (!handle || !infoSpace(handle, space))
        return;
    const std::string text = spaceTextOfFramework(space);
    // A space the element has no text for leaves the stored Space as it was.
    if (!text.empty())
        SetAttributeForKey("Space", text.c_str());
}

void NProfile::_refreshName()
{
    void* handle = _handle();
    std::string name;
    if (!handle || !infoText(handle, qelCMM_InfoDescription, 512, name) || name.empty())
        return;
    // "Name" is read as a fallback for "ProfileName". It is dropped here, once a real description
    // is known, so that the two cannot disagree.
    RemoveAttributeForKey("Name");
    SetAttributeForKey("ProfileName", NString(name, NString::kEncodingUTF8));
}

void NProfile::_refreshAlias()
{
    void* handle = _handle();
    std::string alias;
    if (handle && infoText(handle, qelCMM_InfoPath, 512, alias) && !alias.empty())
        SetAttributeForKey("Alias", NString(alias, NString::kEncodingUTF8));
}

void NProfile::_refreshChecksum()
{
    if (void* handle = _handle()) {
        NString text;
        // Stored as an unsigned decimal number, the form that `_loadProfile` reads back with
        // `UIntValue`.
        text.InitWithUInt(qelCMM_ChecksumProfile(handle));
        SetAttributeForKey("Checksum", text);
    }
}

// Rebuilds the element from an open handle. The caller keeps its own reference and still has to
// close it. A null handle empties ProfileName and Alias and leaves the other attributes alone.
void NProfile::_fromHandle(void* handle)
{
    // Retained before the promised profile is closed: the handle given may be
    // the one this profile holds.
    UProfileRef held(handle ? qelCMM_RetainProfile(handle) : nullptr);
    _profile.CloseProfile();
    if (!held.get()) {
        SetAttributeForKey("ProfileName", "");
        SetAttributeForKey("Alias", "");
        return;
    }
    int32_t space = -1;
    std::string name, alias;
    if (!infoSpace(held.get(), space) || !infoText(held.get(), qelCMM_InfoDescription, 256, name))
        return;
    // A profile without a path is still accepted; its Alias is then empty.
    if (!infoText(held.get(), qelCMM_InfoPath, 512, alias))
        alias.clear();
    // The element is named by the main key, so that the setters and the
    // readers of the owning document find it.
    NXML element;
    element.Create(_mainKey);
    element.SetAttributeForKey(_mainKey, "ProfileName", name);
    element.SetAttributeForKey(_mainKey, "Alias", alias);
    const std::string spaceText = spaceTextOfFramework(space);
    if (!spaceText.empty())
        element.SetAttributeForKey(_mainKey, "Space", spaceText);
    // The element is replaced whole: an Intent or BlackPoint set earlier, and any embedded bytes,
    // are gone after this.
    _data = element;
    _profile.SetProfile(held.get());
    _refreshSpace();
}

// Tries the sources in a fixed order and stops at the first that gives a handle. True means that a
// handle is now held. False can also mean that `_profile` was left with a name and alias to look
// for later. The first try block stands apart so that undecodable bytes do not end the search.
bool NProfile::_loadProfile(TProfileResolverProc resolver, void* user, int engine)
{
    try {
        // 1. Bytes embedded in the element.
        if (_hasDocument(_data)) {
            const NString text(_data.GetMainValue(), NString::kEncodingUTF8);
            if (!text.Empty()) {
                size_t size = 0;
                // Called without a buffer this only yields the size; the second call fills the
                // buffer.
                text.Base64Decode(nullptr, size);
                if (size > 0) {
                    std::vector<unsigned char> bytes(size);
                    text.Base64Decode(bytes.data(), size);
                    NString alias;
                    void* found = nullptr;
                    if (AttributeForKey("Alias", alias) && !alias.Empty())
                        found =
                            qelCMM_LoadProfileFromBufferWithName(bytes.data(), size, alias.DataBOM().c_str());
                    else
                        found = qelCMM_LoadProfileFromBuffer(bytes.data(), size);
                    // Bytes that decode but do not open as a profile fall through to the checksum
                    // and the names.
                    if (found) {
                        _holdHandle(found);
                        return true;
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        // Bytes that do not decode: the profile is looked for by its names.
        ULogFailure("embedded profile bytes not decoded", e);
    }
    try {
        // 2. Embedded elsewhere in the document, by checksum.
        NString checksum;
        // Without a parent there is no document to search, so the checksum is passed over.
        if (_parent && AttributeForKey("Checksum", checksum)) {
            if (void* found = _parent->EmbeddedProfile(checksum.UIntValue())) {
                _holdHandle(found);
                return true;
            }
        }

        // 3. By name and alias.
        NString name = macRoman(*this, "ProfileName");
        if (name.Empty())
            name = macRoman(*this, "Name");
        const NPath alias(macRoman(*this, "Alias"));

        if (name.Empty() && alias.Empty()) {
            // 4. Neither: the working profile of the space.
            const unsigned space = Space();
            void* found = _parent ? _parent->WorkingProfileBySpace(space) : nullptr;
            if (!found)
                found = qelCMM_GetWorkingProfile(int(NColor::SpaceNative2CMM(space)));
            // Written even when no profile was found. As long as both stay empty, a later load by
            // name comes back to this step; a refresh from the handle fills them in again.
            SetAttributeForKey("ProfileName", "");
            SetAttributeForKey("Alias", "");
            RemoveAttributeForKey("Name");
            if (!found) {
                _profile.CloseProfile();
                return false;
            }
            _holdHandle(found);
            return true;
        }

        // 5. The profile resolution, quietly: a profile missing here stays a promise.
        void* found = NPromisedProfile::_resolveColorProfile(alias, name, resolver, user, engine, true);
        if (!found) {
            // The names are kept in `_profile` so that the profile can still be found later, which
            // is why the element is not changed here.
            _profile.SetProfile(name, alias);
            return false;
        }
        // The resolver may have found the profile by only one of the two names. Description and
        // path of the actual profile replace the stored ones, and an empty answer leaves the
        // stored text.
        std::string text;
        if (infoText(found, qelCMM_InfoDescription, 512, text) && !text.empty())
            SetAttributeForKey("ProfileName", NString(text, NString::kEncodingUTF8));
        if (infoText(found, qelCMM_InfoPath, 512, text) && !text.empty())
            SetAttributeForKey("Alias", NString(text, NString::kEncodingUTF8));
        RemoveAttributeForKey("Name");
        _holdHandle(found);
        return true;
    } catch (...) {
        return false;
    }
}

// --- Reading -------------------------------------------------------------------------------------

void NProfile::ProfileName(NString& name)
{
    // Writes to the element before reading from it. Without a handle the stored name is what the
    // caller gets.
    _refreshName();
    if (!AttributeForKey("ProfileName", name) && !AttributeForKey("Name", name))
        name = NString(NString::kEncodingUTF8);
}

void NProfile::ProfileAlias(NPath& alias)
{
    _refreshAlias();
    NString text;
    alias = AttributeForKey("Alias", text) ? NPath(text) : NPath(NString::kEncodingUTF8);
}

uint32_t NProfile::ProfileChecksum()
{
    void* handle = _handle();
    // 0 stands for no profile. The stored Checksum attribute is not consulted, even when it has a
    // value.
    if (!handle)
        return 0;
    _refreshChecksum();
    return qelCMM_ChecksumProfile(handle);
}

void* NProfile::ProfileAddr(bool retain)
{
    return _profile.ProfileAddr(retain);
}

unsigned NProfile::Space() const
{
    NString text;
    if (!AttributeForKey("Space", text))
        return 0xFFFFFFFFu;
    text.Uppercase();
    // Answered before the check below, which would refuse it: `spaceTextOfNative` has no text for
    // XYZ.
    if (text == "XYZ")
        return NColor::kSpaceXYZ;
    const unsigned space = NColor::SpaceFromString(text.Data());
    // The code counts only if it turns back into the same text, so a text that `SpaceFromString`
    // maps to a differently named space is refused. "cmyk" passes because it was put in upper case
    // first.
    return spaceTextOfNative(space) == text.Data() ? space : 0xFFFFFFFFu;
}

// A missing or unknown text both end as kIntentNoConversion, while the text "Default" gives -1.
int NProfile::Intent() const
{
    return IntentFromString(attributeText(*this, "Intent"));
}

// 1 for "Y", 0 for "N", and -1 for "D", a missing attribute or other text. `TriFromString`
// differs: there an unknown text gives 0.
int NProfile::_triAttribute(const char* name) const
{
    NString text;
    if (!AttributeForKey(name, text))
        return -1;
    if (text.CompareNoCase("Y") == 0)
        return 1;
    if (text.CompareNoCase("N") == 0)
        return 0;
    return -1;
}

void NProfile::_setTriAttribute(const char* name, int value)
{
    // Other values are ignored, because `TriToString` would turn them into an empty text that
    // overwrites the attribute.
    if (value >= -1 && value <= 1)
        SetAttributeForKey(name, TriToString(value).c_str());
}

int NProfile::BPC() const
{
    return _triAttribute("BlackPoint");
}

bool NProfile::PreserveColors() const
{
    NString text;
    return AttributeForKey("PreserveColors", text) && text.CompareNoCase("Y") == 0;
}

unsigned NProfile::Components() const
{
    return NColor::ComponentsBySpace(Space());
}

// --- Writing -------------------------------------------------------------------------------------

void NProfile::SetSpace(unsigned space)
{
    _profile.CloseProfile();
    const std::string text = spaceTextOfNative(space);
    if (!text.empty())
        SetAttributeForKey("Space", text.c_str());
    _loadProfile(nullptr, nullptr, _engine);
}

void NProfile::SetIntent(int intent)
{
    SetAttributeForKey("Intent", IntentToString(intent).c_str());
}

void NProfile::SetBPC(int value)
{
    _setTriAttribute("BlackPoint", value);
}

void NProfile::SetPreserveColors(bool preserve)
{
    SetAttributeForKey("PreserveColors", preserve ? "Y" : "N");
}

// The result is 0 in each case, also for a null handle, so callers cannot tell from it whether a
// profile is held.
int32_t NProfile::SetProfile(void* handle)
{
    _fromHandle(handle);
    return 0;
}

int32_t NProfile::SetProfile(const NString& name, const NPath& alias)
{
    return SetProfile(name, alias, nullptr, nullptr);
}

int32_t NProfile::SetProfile(const NString& name, const NPath& alias, TProfileResolverProc resolver,
                             void* user)
{
    try {
        // Loading prefers embedded bytes and a checksum to the names: both
        // stand for the profile being replaced.
        std::string root;
        if (_data.GetDocumentName(root) && !_data.GetMainValue().empty())
            _setTextForKey(_data, root, std::string(), false);
        RemoveAttributeForKey("Checksum");
        SetAttributeForKey("ProfileName", genericName(name));
        SetAttributeForKey("Alias", alias);
        // The outcome is not reported: 0 is returned even when the profile was not found and only
        // its names are kept. -1 stands for an exception.
        _reload(resolver, user, _engine);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t NProfile::SetData(NXML& element, TProfileResolverProc resolver, void* user, int engine)
{
    try {
        // A failed load returns before `_reload`, so the profile held until now is not closed.
        if (const int32_t result = _load(element); result != 0)
            return result;
        // `engine` serves this load only; `_engine` keeps its value for later ones.
        _reload(resolver, user, engine);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t NProfile::SetData(NXML& element)
{
    return SetData(element, nullptr, nullptr, _engine);
}

// To be called after attributes were changed directly in the element, so that the handle follows
// them.
void NProfile::UpdateFromXML()
{
    _reload(nullptr, nullptr, _engine);
}

// The old handle is closed first, so it is gone even when nothing new is found. After a successful
// load the Space attribute follows the real profile, whatever the element said before.
bool NProfile::_reload(TProfileResolverProc resolver, void* user, int engine)
{
    _profile.CloseProfile();
    const bool found = _loadProfile(resolver, user, engine);
    if (found)
        _refreshSpace();
    return found;
}

NXML NProfile::Data(unsigned flags)
{
    NXML output;
    try {
        void* handle = _handle();
        if (handle) {
            // The refreshes must come before `_save`, so that the element goes out with the values
            // of the open profile.
            _refreshSpace();
            _refreshName();
            _refreshAlias();
            _refreshChecksum();
        }
        _save(output);
        // Both flags embed here; the skipping that the second one asks for is done by
        // `AppendToArray`. The bytes go into `output` only, so `_data` does not grow by saving.
        if ((flags & (kEmbedProfile | kEmbedOrSkipInstalled)) && handle) {
            uint64_t size = 0;
            const void* bytes = nullptr;
            if (qelCMM_GetProfileInformation(handle, qelCMM_InfoDataSize, &size, sizeof size) == 0 &&
                qelCMM_GetProfileInformation(handle, qelCMM_InfoDataAddress, &bytes, sizeof bytes) == 0 &&
                bytes) {
                NString text;
                text.Base64Encode(static_cast<const unsigned char*>(bytes), size_t(size));
                _setTextForKey(output, _mainKey, text.Data(), true);
            }
        }
    } catch (const std::exception& e) {
        ULogFailure("profile element saved in part", e);
    }
    return output;
}

NXML NProfile::Data()
{
    return Data(0);
}

void NProfile::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    // Name and alias are left out: two profiles of equal content and settings give the same
    // checksum under different names, although `operator==` tells them apart. A missing attribute
    // adds nothing.
    for (const char* name : {"BlackPoint", "Intent", "PreserveColors", "Space"}) {
        NString text;
        if (AttributeForKey(name, text))
            checksum->Update(text.Data());
    }
    checksum->Update(NString::StringWithInt(_engine));
    if (void* handle = _handle())
        checksum->Update(NString::StringWithInt(int32_t(qelCMM_ChecksumProfile(handle))));
}

// --- Comparison ------------------------------------------------------------------------------------

bool NProfile::operator==(const NProfile& other) const
{
    NString mine, theirs;
    const bool haveMine = AttributeForKey("ProfileName", mine) || AttributeForKey("Name", mine);
    const bool haveTheirs =
        other.AttributeForKey("ProfileName", theirs) || other.AttributeForKey("Name", theirs);
    // Two profiles without a name agree on this point; a name on one side only makes them unequal.
    if (haveMine != haveTheirs || (haveMine && mine.CompareNoCase(theirs) != 0))
        return false;
    return CompareNoCaseAttributeForKey("Alias", other) &&
           CompareNoCaseAttributeForKey("BlackPoint", other) &&
           CompareNoCaseAttributeForKey("Intent", other) && CompareNoCaseAttributeForKey("Space", other) &&
           CompareBoolAttributeForKey("PreserveColors", other);
}

bool NProfile::operator!=(const NProfile& other) const
{
    return !(*this == other);
}

// --- Codes ---------------------------------------------------------------------------------------------

namespace {

// Serves both directions, so a new intent needs just one row. Text is compared without regard to
// case: "relative" gives 2.
const struct {
    int code;
    const char* text;
} kIntents[] = {{0, "Perceptual"}, {1, "Saturation"}, {2, "Relative"},     {3, "Absolute"},
                {4, "Matching"},   {-1, "Default"},   {-2, "NoConversion"}};

} // namespace

int NProfile::IntentFromString(const std::string& text)
{
    const NString value(text);
    for (const auto& intent : kIntents)
        if (value.CompareNoCase(intent.text) == 0)
            return intent.code;
    return kIntentNoConversion;
}

std::string NProfile::IntentToString(int intent)
{
    for (const auto& i : kIntents)
        if (i.code == intent)
            return i.text;
    return {};
}

// "D" gives -1 and "Y" gives 1; the rest, the empty text included, gives 0.
int NProfile::TriFromString(const std::string& text)
{
    const NString value(text);
    if (value.CompareNoCase("D") == 0)
        return -1;
    return value.CompareNoCase("Y") == 0 ? 1 : 0;
}

std::string NProfile::TriToString(int value)
{
    switch (value) {
    case 1:
        return "Y";
    case 0:
        return "N";
    case -1:
        return "D";
    default:
        return {};
    }
}

// --- Files -----------------------------------------------------------------------------------------------

bool NProfile::_safeFileName(const NPath& name, NPath& safe)
{
    try {
        NPath file(name.GetFileName());
        file.ValidateFileName();
        if (file.Empty() || file == "." || file == "..")
            return false;
        safe = file;
        return true;
    } catch (...) {
        return false;
    }
}

// Falls back from the profile's path to its description and then to its checksum, so there is a
// name in the end even without a profile: the checksum is then 0 and the name starts as "0". The
// result may still contain folders, which `Export` removes.
void NProfile::ProfileDefaultAlias(NPath& alias)
{
    ProfileAlias(alias);
    if (alias.Empty()) {
        // A description is no path: "Press 1/2 Coated" names one file.
        NString name;
        ProfileName(name);
        alias = NPath::FileNameFromText(name);
    }
    if (alias.Empty()) {
        NString checksum;
        checksum.InitWithUInt(ProfileChecksum());
        alias = NPath(checksum);
    }
    const NString extension = alias.GetExtension();
    if (extension.CompareNoCase("icm") != 0 && extension.CompareNoCase("icc") != 0)
        alias.SetExtension("icc");
}

int32_t NProfile::Export(const NPath& folder, const NPath* fileName)
{
    try {
        void* handle = _handle();
        if (!handle)
            return kErrNoProfile;
        uint64_t size = 0;
        const void* bytes = nullptr;
        // Errors of the framework are returned as they come, next to this class's own codes.
        if (const int result = qelCMM_GetProfileInformation(handle, qelCMM_InfoDataSize, &size, sizeof size))
            return result;
        if (const int result =
                qelCMM_GetProfileInformation(handle, qelCMM_InfoDataAddress, &bytes, sizeof bytes))
            return result;

        NPath name;
        if (fileName && !fileName->Empty())
            name = *fileName;
        else
            ProfileDefaultAlias(name);
        NPath safe;
        if (!_safeFileName(name, safe))
            return kErrBadFileName;

        const NPath path(folder, safe);
        // Saved through a temporary file: a failed write keeps the file that was there.
        const int error = qelfolders::SaveFile(path.Data(NString::kEncodingUTF8), bytes, size);
        // These three mean that the folder is missing, is no folder or does not permit the write.
        // Other failures are reported as kErrShortWrite.
        if (error == ENOENT || error == EACCES || error == ENOTDIR)
            return -1;
        return error ? kErrShortWrite : 0;
    } catch (...) {
        return kErrException;
    }
}

// Only works out where the file would go; nothing is created or looked up on disk. `path` is left
// alone on failure.
int32_t NProfile::InstallProfileFullPath(const NPath& fileName, NPath& path, int domain)
{
    char folder[512] = {};
    if (const int result = qelCMM_GetSystemProfilesFolder(folder, sizeof folder, domain))
        return result;
    NPath safe;
    if (!_safeFileName(fileName, safe))
        return kErrBadFileName;
    path = NPath(NPath(folder, NString::kEncodingUTF8), safe);
    return 0;
}

int32_t NProfile::Install(const NPath& fileName, int domain)
{
    try {
        NPath path;
        if (const int32_t result = InstallProfileFullPath(fileName, path, domain))
            return result;
        // A file of that name counts as installed, and its content is not compared with this
        // profile.
        if (NFile(path).Exists())
            return 0;
        NFile folder(path.Parent());
        if (!folder.Exists()) {
            try {
                folder.CreateFolders();
            } catch (...) {
                return -1;
            }
        }
        // Taken from the finished path, so that `Export` writes to the very file that was checked
        // above.
        const NPath name(path.GetFileName());
        if (const int32_t result = Export(path.Parent(), &name))
            return result;
        // The platform takes a moment to see a newly installed profile.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Asks by checksum, not by file name: a file that was written but that the framework does
        // not find gives -1.
        return IsInstalled() ? 0 : -1;
    } catch (...) {
        return kErrException;
    }
}

// Opens the profile only to learn whether it is there, then closes it again. The overload with a
// file name checks the disk instead and needs no open profile.
bool NProfile::IsInstalled()
{
    void* found = qelCMM_LoadProfileFromChecksum(ProfileChecksum(), kInstalledMask);
    const bool installed = found != nullptr;
    qelCMM_CloseProfile(&found);
    return installed;
}

bool NProfile::IsInstalled(const NPath& fileName, int domain)
{
    NPath path;
    return InstallProfileFullPath(fileName, path, domain) == 0 && NFile(path).Exists();
}

bool NProfile::AppendToArray(NProfile& profile, NDataContainerArray& array, unsigned flags)
{
    NString name;
    NPath alias;
    profile.ProfileName(name);
    profile.ProfileAlias(alias);
    if (name.Empty() && alias.Empty())
        return false;
    // An index of -1 means that the profile is not a standard one.
    if ((flags & kSkipStandard) && qelCMM_GetStandardProfileIndex(profile.ProfileAddr(false)) != -1)
        return false;
    if ((flags & kEmbedOrSkipInstalled) && profile.IsInstalled())
        return false;
    // Belongs to this method until it is put into the array; a duplicate is deleted here.
    auto* data = new NXML(profile.Data(flags));
    std::string checksum;
    // Duplicates are found by the text of the Checksum attribute. `Data` has just refreshed it if
    // a handle is open; an element without one is added without this check.
    if (data->GetMainAttributeByName("Checksum", checksum)) {
        for (NDataContainer* entry : array) {
            std::string other;
            if (entry && entry->GetMainAttributeByName("Checksum", other) && other == checksum) {
                delete data;
                return false;
            }
        }
    }
    array.push_back(data);
    return true;
}
