#pragma once

#include "NChecksum.h"
#include "NColorBaseXML.h"
#include "NColorCurve.h"
#include "NColorationItem.h"
#include "NDataContainer.h"
#include "NGradientCache.h"
#include "NInformation.h"
#include "NInkSetting.h"
#include "NPath.h"
#include "NProfile.h"
#include "NProfileResolver.h"
#include "NProofing.h"
#include "NString.h"
#include "NXML.h"

#include <cstdint>
#include <string>
#include <vector>

class NColorationSettings;
class NGradient;
class NInkScheme;

// The free information of a coloration, stored as "IData".
inline constexpr char kIDataElement[] = "IData";
using NIData = NNamedInformation<kIDataElement>;

// One coloration (colourway) of a multichannel design: the ordered items,
// one an ink channel, with the coloration's information, colour profile,
// proofing, ink setting, tone curve and the attributes other parts read.
//
// Stored as one "Coloration" element:
//   attributes (defaults written after the element's own, in this order)
//     "Name" "Colorway", "ForePredominance" "255", "BackPredominance" "255",
//     "DarkPredominance" "102", "DarkMode" "0", "MaxInk" "2295",
//     "SupportDensity" "255", "SimulationType" "Methods", "Location"
//     "Embeded"; "Comments", "LockEdit" and "Password" have none.
//   children "ColorationItem" (one an item, in list order), then "IData",
//     "ProfileInfo", "ProofingInfo", "InkSettings" and "Curve" when not empty.
// Any other attribute or child is kept and written back.
//
// "Password" is kept, saved and compared like any other attribute, but it is
// a secret: it is never logged, and the readers that hand attributes out of
// the library refuse it (IsSecretAttribute).
//
// Positions: when the parent collection hides the background, the positions
// given to GetAt, operator[], Erase (position), Next and Previous (cursor)
// count only the items that are not the background; otherwise, and always
// for Move, GetPosition and Erase (item), they are list positions.
//
// The coloration owns its items, its gradient cache and the colour
// transforms it retains. The parent (the collection, not owned) answers for
// working and embedded profiles and says whether the background is hidden. A
// colour-substitution callback registered by ColorSubstitution is asked
// again by SetProfile (code 100) and told when Clear forgets it (code 104).
// One thread at a time.
class NColoration : public NColorBaseXML {
    NDECLARE_DYNAMIC(NColoration)

public:
    using TItems = std::vector<NBaseObject*>;
    // (code, record, user data) -> int; see ColorSubstitution.
    using TSubstitutionProc = int (*)(int code, void* record, void* user);

    enum : int { kLocationEmbeded = 0, kLocationLocal = 1, kLocationRemote = 2, kLocationBinary = 4 };
    enum : int { kSimulationMethods = 0, kSimulationProduction = 1, kSimulationPigment = 2 };
    // Kinds of Size.
    enum : int {
        kSizeVisible = 0,
        kSizeEnabled = 1,
        kSizeChannels = 2,
        kSizeEnabledChannels = 3,
        kSizeChannelCount = 4,
        kSizeAll = 5
    };
    // Codes of the substitution callback and its record.
    struct TSubstitution {
        static constexpr int kProfile = 100; // the callback may answer a profile and a format
        static constexpr int kItem = 103;    // one item's colour-library name
        static constexpr int kForget = 104;  // the coloration forgets the callback (null record)
        static constexpr size_t kSize = 19120;
        // Code 100, filled by the callback (32-bit integers):
        static constexpr size_t kModel = 0;    // 2 gray, 3 RGB, 4 CMYK, 5 LAB, 6 n channels
        static constexpr size_t kChannels = 4; // 5 to 12 for model 6
        static constexpr size_t kDepth = 8;    // 16, 32, another value 8; 0 keeps the format
        static constexpr size_t kPath = 17549; // the profile path, zero-terminated
        static constexpr size_t kPathSize = 512;
        // Code 103:
        static constexpr size_t kName = 0; // the name, zero-terminated
        static constexpr size_t kNameSize = 256;
        static constexpr size_t kWeight = 774;   // float 1.0
        static constexpr size_t kOptions = 1034; // set by the callback: option bit 0
    };
    // Results besides 0 and the gradients' and the framework's codes.
    enum : int32_t {
        kErrNoFormat = -100,      // the profile's space has no 8-bit format
        kErrNoProfile = -106,     // no profile and no working profile of its space
        kErrNoSubstitution = -307 // no callback
    };

    explicit NColoration(int engine = 0, NColorBaseXML* parent = nullptr);
    NColoration(NXML& element, TProfileResolverProc resolver, void* user, int engine, NColorBaseXML* parent);
    NColoration(const char* text, unsigned length, TProfileResolverProc resolver, void* user, int engine,
                NColorBaseXML* parent);
    // An empty name only gives the profile its space; else the profile is
    // set by that name.
    NColoration(int space, const NString& profileName, int engine, NColorBaseXML* parent);
    // A deep copy with the given parent.
    NColoration(const NColoration& other, NColorBaseXML* parent = nullptr);
    ~NColoration() override;

    // Told of every coloration as its destructor starts (the one observer of
    // the process, null for none): state kept by a coloration's address,
    // such as an undo history, goes with the coloration.
    using TDestroyObserver = void (*)(const NColoration* coloration);
    static void SetDestroyObserver(TDestroyObserver observer) { _destroyObserver = observer; }
    static TDestroyObserver DestroyObserver() { return _destroyObserver; }

    NColoration& operator=(const NColoration& other);
    // Takes the settings' attributes (their defaults included), profile,
    // proofing, ink setting and engine code; items, name and information stay.
    NColoration& operator=(const NColorationSettings& settings);

    // --- XML --------------------------------------------------------------------------

    // "Coloration".
    std::string MainKey() const override;
    NXML Data() override;
    int32_t SetData(NXML& element) override;
    // Reads "IData", "ProfileInfo", "ProofingInfo", "InkSettings", "Curve",
    // then every "ColorationItem" (appended, numbered after the items held).
    // The first non-zero result is returned; what was read before stays.
    virtual int32_t SetData(NXML& element, TProfileResolverProc resolver, void* user, int engine);

    // The parent's answers; null without a parent.
    void* WorkingProfileBySpace(unsigned space) override;
    void* EmbeddedProfile(unsigned checksum) override;
    // "Name", "ForePredominance", "BackPredominance", "DarkPredominance",
    // "DarkMode", "MaxInk", "SupportDensity", "SimulationType", the engine
    // code, every item, the profile, the proofing and the curve. "Location",
    // "Comments", "Password", the information and the ink setting take no part.
    void UpdateChecksum(NChecksum* checksum) override;
    uint32_t Checksum();

    // Whether the attribute is one that must not leave the library through
    // its attribute readers nor reach a log ("Password", any case).
    static bool IsSecretAttribute(const std::string& name);

    // --- Parts and settings ---------------------------------------------------------------

    NIData Information() const { return _information; }
    NIData* InformationAddr() { return &_information; }
    void SetInformation(const NInformation& information) { _information = information; }
    // Copies without parent.
    NProfile Profile() const;
    NProofing Proofing() const;
    NProfile* ProfileAddr() { return &_profile; }
    NProofing* ProofingAddr() { return &_proofing; }
    // With a registered callback that answers code 100 with a path, the
    // profile of that path; otherwise a copy of the profile.
    void SetProfile(const NProfile& profile);
    void SetProofing(const NProofing& proofing);
    NInkSetting InkSetting() const { return _inkSetting; }
    NInkSetting* InkSettingAddr() { return &_inkSetting; }
    void SetInkSetting(const NInkSetting& setting) { _inkSetting = setting; }
    NColorCurve Curve() const { return _curve; }
    NColorCurve* CurveAddr() { return &_curve; }
    void SetCurve(const NColorCurve& curve) { _curve = curve; }
    // Passes the handle to every item.
    void SetMonitorProfile(void* profile);

    // The coloration's own gradient cache, at opacity 255.
    NGradient* GradientProfileAddr(NGradient* gradient, NProfile* target, int engine, void** transform);
    NGradient* GradientInkSchemeAddr(NGradient* gradient, NInkScheme* scheme);
    NGradientCache* GradientCacheAddr() { return &_cache; }
    // Appends the profiles of every item's gradient, then the coloration's
    // profile and proofing (duplicates by checksum left out).
    void Profiles(NDataContainerArray& array, unsigned long flags);

    int Engine() const { return _engine; }
    void SetEngine(int engine) { _engine = engine; }
    const NPath& LoadPath() const { return _loadPath; }
    void SetLoadPath(const NPath& path) { _loadPath = path; }
    NColorBaseXML* Parent() const { return _parent; }
    void SetParent(NColorBaseXML* parent) { _parent = parent; }
    void* UserData() const { return _userData; }
    void SetUserData(void* data) { _userData = data; }
    int UserMark() const { return _userMark; }
    void SetUserMark(int mark) { _userMark = mark; }
    TSubstitutionProc SubstitutionCallback() const { return _callback; }
    void* SubstitutionData() const { return _callbackData; }

    // --- Items -------------------------------------------------------------------------------

    // Kinds: 0 the visible items, 1 those not disabled (both without the
    // hidden background items), 2 the items that are no background, 3 those
    // not disabled either, 4 one more than the highest channel number (0 when
    // none is 0 or more), 5 every item; 0 for another kind.
    int Size(int kind = kSizeVisible) const;
    // The first item of channel -2, or null.
    NColorationItem* Background() const;
    // With copy a deep copy numbered after the items held is appended and the
    // caller keeps the item; without, the item itself (now owned). Either way
    // the appended item's parent is this coloration.
    void PushBack(NColorationItem* item, bool copy);
    // The position must be valid (a visible position).
    void Erase(unsigned position);
    void Erase(NColorationItem* item);
    // Moves the item at from so that it stands before the item that was at
    // to (at to when to is below from). List positions; from beyond the items
    // or to beyond the count throw std::out_of_range.
    void Move(unsigned from, unsigned to);
    NColorationItem* GetAt(unsigned position) const;
    // A copy, or an empty item.
    NColorationItem operator[](unsigned position) const;
    int GetPosition(const NColorationItem* item) const;
    NColorationItem* GetChannelNo(int channel) const;
    TItems::const_iterator Begin() const { return _items.begin(); }
    TItems::const_iterator End() const { return _items.end(); }
    TItems::const_reverse_iterator RBegin() const { return _items.rbegin(); }
    TItems::const_reverse_iterator REnd() const { return _items.rend(); }
    TItems* VectorAddr() { return &_items; }
    // Cursor steps over visible positions: the item at the cursor, which
    // moves one on (back); null at the end.
    NColorationItem* Next(int* position) const;
    NColorationItem* Previous(int* position) const;
    // The item after (before) the item in the list, skipping a hidden
    // background; null at the end or for an item not in the list.
    NColorationItem* Next(const NColorationItem* item) const;
    NColorationItem* Previous(const NColorationItem* item) const;
    // Deletes every item and empties the gradient cache; a registered
    // callback is told (code 104) and forgotten.
    void Clear();
    // "ID" 0, 1, 2 in list order.
    void UpdateIDs();
    // By the integer "ID", ascending.
    void SortByID();
    // Whether the parent collection hides the background.
    bool HidesBackground() const;

    // --- Comparison -----------------------------------------------------------------------------

    // "Name" (any case), the shared attributes (see _compAttributes), the
    // information, profile, proofing, curve and ink setting, and the items
    // pairwise. "Location" and "ID" take no part.
    bool operator==(const NColoration& other) const;
    bool operator!=(const NColoration& other) const;
    // As the settings compare themselves with the coloration (the same
    // answer with the operands swapped): their attributes, profile, proofing
    // and ink setting.
    bool operator==(const NColorationSettings& settings) const;
    bool operator!=(const NColorationSettings& settings) const;

    static int LocationFromString(const std::string& text);
    static std::string LocationToString(int location);
    static int SimulationFromString(const std::string& text);
    static std::string SimulationToString(int simulation);

    // --- Colour conversion (NColorationConvert.cpp) -------------------------------------------

    // Every item converted (see NColorationItem::ConvertColoration) and its
    // ink levels cleared; the profile becomes the target; the ink setting is
    // switched off. The first non-zero item result, once every item was done.
    int32_t ConvertColoration(NProfile* target, bool assign, int engine, void** transform, bool force);
    int32_t AssignProfile(NProfile* target, int engine, void** transform);
    // Separation into the scheme: items with ink levels take the gradient the
    // scheme mixes from them, then everything is converted to the scheme's
    // output profile and the ink setting names the scheme. Without a scheme
    // only the ink setting is switched off.
    int32_t ConvertColoration(NInkScheme* scheme, bool assign, int engine);
    // Every item takes its sRGB gradient as it stands; the profile becomes sRGB.
    int32_t UseEnmbededSRGB();
    int32_t ResetUseColorProfile(NInkScheme* scheme);
    void SetHSB2LCH(bool mix);
    // The gradient edit on every item, stopping at the first non-zero result.
    int32_t ChangeHSL(double hue, double saturation, double lightness);
    int32_t ChangeHue(double hue);
    int32_t ChangeSaturation(double saturation);
    int32_t ChangeLightness(int lightness);
    // Items that use their own profile but whose gradient names none take
    // the RGB or CMYK profile of their space.
    int32_t PropagateWorkingProfiles(NProfile& rgb, NProfile& cmyk);
    // Keeps the transform open with the coloration, one per transform
    // checksum (an equal one is closed at once). Nothing for null.
    void RetainTransform(void* transform);
    size_t RetainedTransforms() const { return _transforms.size(); }
    // Substitutes the colours of the visible, enabled items through the
    // callback (codes 100 and 103, see TSubstitution) and remembers it.
    int32_t ColorSubstitution(TSubstitutionProc callback, void* user);

private:
    static inline TDestroyObserver _destroyObserver = nullptr;

protected:
    void _init();
    void _dispose();
    void _copy(const NColoration& other);
    void _copy(const NColorationSettings& settings);
    bool _comp(const NColoration& other) const;
    bool _comp(const NColorationSettings& settings) const;
    bool _compAttributes(const NColorBaseXML& other) const;
    void _clear();
    int32_t _load(NXML& element, TProfileResolverProc resolver, void* user, int engine);
    void _save(NXML& output);
    // The list position of a visible position; the item count when there is
    // no such item.
    size_t _index(unsigned position) const;

private:
    static NColorationItem* _item(NBaseObject* entry);
    // Whether the entry is an item that the positions skip.
    bool _skipped(NBaseObject* entry) const;
    // The profile becomes a copy of the other under the element "ProfileInfo".
    void _takeProfile(const NProfile& profile);
    NColorationItem* _step(const NColorationItem* item, int direction) const;
    NColorationItem* _cursor(int* position, int direction) const;
    template <typename Edit> int32_t _editItems(Edit edit);

    int _engine = 0;
    TItems _items;
    NIData _information;
    NProfile _profile;
    NProofing _proofing;
    NInkSetting _inkSetting;
    NColorCurve _curve;
    NColorBaseXML* _parent = nullptr;
    void* _userData = nullptr;
    int _userMark = 0;
    NPath _loadPath;
    TSubstitutionProc _callback = nullptr;
    void* _callbackData = nullptr;
    NGradientCache _cache;
    std::vector<void*> _transforms;
};
