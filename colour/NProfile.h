#pragma once

#include "NColorBaseXML.h"
#include "NDataContainer.h"
#include "NPath.h"
#include "NProfileResolver.h"
#include "NPromisedProfile.h"
#include "NString.h"
#include "NXML.h"

#include <cstdint>
#include <string>

// The colour-profile setting of a colour document: which ICC profile a
// coloration, its proofing or a set of working profiles uses, with rendering
// intent, black-point compensation and colour preservation.
//
// Stored as one element (main key "ProfileInfo" unless given another):
//   "ProfileName"    description name ("Name" in older files)
//   "Alias"          path or file name
//   "Space"          "RGB" (default), "GRAY", "LAB", "CMYK", "NCHA5".."NCHA12"
//   "Intent"         "Perceptual", "Saturation", "Relative", "Absolute",
//                    "Matching", "Default" (default), "NoConversion"
//   "BlackPoint"     "Y", "N" or "D" (default: the framework's choice)
//   "PreserveColors" "Y" or "N" (default)
//   "Checksum"       unsigned decimal checksum of the profile's bytes
//   element text     the profile bytes in Base64, as CDATA, when embedded
// Any other attribute stays as the element has it.
//
// Behind the element a promised profile holds the framework handle once the
// profile has been found: the element can be read on a machine that lacks
// the profile and still be written back unchanged. The parent (the coloration
// or collection that owns the profile, not owned) answers for working
// profiles and for profiles embedded in the document.
class NProfile : public NColorBaseXML {
    NDECLARE_DYNAMIC(NProfile)

public:
    // Rendering intents.
    enum : int {
        kIntentPerceptual = 0,
        kIntentSaturation = 1,
        kIntentRelative = 2,
        kIntentAbsolute = 3,
        kIntentMatching = 4,
        kIntentDefault = -1,
        kIntentNoConversion = -2
    };
    // Flags of Data and AppendToArray.
    enum : unsigned { kEmbedProfile = 0x08, kEmbedOrSkipInstalled = 0x10, kSkipStandard = 0x20 };
    // Export and Install: no handle, a file name that cannot be used, fewer
    // bytes written than the profile holds, anything else that failed.
    enum : int32_t { kErrNoProfile = -38, kErrBadFileName = -37, kErrShortWrite = -4, kErrException = -999 };
    static constexpr unsigned kInstalledMask = 0x80FFFFF1;

    explicit NProfile(NColorBaseXML* parent = nullptr);
    NProfile(int engine, NColorBaseXML* parent);
    NProfile(int engine, const std::string& key, NColorBaseXML* parent);
    // Writes "Space" for the code, then looks the profile up.
    NProfile(unsigned space, int engine, NColorBaseXML* parent);
    NProfile(unsigned space, int engine, const std::string& key, NColorBaseXML* parent);
    // The element built from the handle.
    NProfile(void* handle, int engine, NColorBaseXML* parent);
    NProfile(void* handle, int engine, const std::string& key, NColorBaseXML* parent);
    // The element parsed from text or copied, then the profile looked up.
    NProfile(const char* text, unsigned length, int engine, NColorBaseXML* parent);
    NProfile(const char* text, unsigned length, int engine, const std::string& key, NColorBaseXML* parent);
    NProfile(NXML& element, int engine, NColorBaseXML* parent);
    NProfile(NXML& element, int engine, const std::string& key, NColorBaseXML* parent);
    // The profile of a file, or of a description name ("Generic sRGB Profile",
    // "Generic CMYK Profile", "Generic Lab Profile" and "Generic Gray Profile"
    // name the built-in profiles).
    NProfile(const NPath& file, int engine, NColorBaseXML* parent);
    NProfile(const NString& name, int engine, NColorBaseXML* parent);
    NProfile(const NProfile& other, NColorBaseXML* parent);
    // A new element named key carrying the other's stored attributes.
    NProfile(const NProfile& other, const std::string& key, NColorBaseXML* parent);
    NProfile(const NProfile& other);
    ~NProfile() override;

    std::string MainKey() const override;
    // The parent's answer; null without a parent.
    void* WorkingProfileBySpace(unsigned space) override;
    void UpdateChecksum(NChecksum* checksum) override;
    // As the resolver form without resolver, with the profile's own engine.
    int32_t SetData(NXML& element) override;

    // --- Reading ---------------------------------------------------------------------

    // Refreshed from the handle first; then "ProfileName", else "Name".
    void ProfileName(NString& name);
    void ProfileAlias(NPath& alias);
    // With a handle its checksum (also written to "Checksum"); else 0.
    uint32_t ProfileChecksum();
    // The handle, resolving a promise; with retain a reference the caller closes.
    void* ProfileAddr(bool retain);
    // Native space code, 0xFFFFFFFF for a missing or unknown text.
    unsigned Space() const;
    int Intent() const;
    // 1 "Y", 0 "N", -1 "D", missing or anything else.
    int BPC() const;
    bool PreserveColors() const;
    unsigned Components() const;
    NColorBaseXML* Parent() const { return _parent; }
    void SetParent(NColorBaseXML* parent) { _parent = parent; }
    int Engine() const { return _engine; }
    const NPromisedProfile& Promised() const { return _profile; }

    // --- Writing ---------------------------------------------------------------------

    // Writes "Space" for 1, 2, 3, 4, 10 to 17 (another code leaves it) and
    // looks the profile up again.
    void SetSpace(unsigned space);
    // A code outside -2 to 4 writes an empty text.
    void SetIntent(int intent);
    // 1, 0 or -1; any other value writes nothing.
    void SetBPC(int value);
    void SetPreserveColors(bool preserve);
    // The element built from the handle; 0.
    int32_t SetProfile(void* handle);
    // "ProfileName" (generic names mapped) and "Alias" written, then looked up;
    // embedded bytes and "Checksum", which would win over the new names, are
    // dropped first. 0, or -1 when anything failed.
    int32_t SetProfile(const NString& name, const NPath& alias);
    int32_t SetProfile(const NString& name, const NPath& alias, TProfileResolverProc resolver, void* user);

    // The stored element becomes a copy of the element and the profile is
    // looked up with the resolver. 0, or -1 when anything failed.
    virtual int32_t SetData(NXML& element, TProfileResolverProc resolver, void* user, int engine);
    // Looks the profile up again from the stored element.
    virtual void UpdateFromXML();
    // The element with "Space", "ProfileName", "Alias" and "Checksum"
    // refreshed from the handle and the missing defaults added; kEmbedProfile
    // or kEmbedOrSkipInstalled also write the profile bytes.
    virtual NXML Data(unsigned flags);
    NXML Data() override;

    // Same name (either attribute), alias, "BlackPoint", "Intent" and "Space"
    // without regard to case, and "PreserveColors" as booleans.
    bool operator==(const NProfile& other) const;
    bool operator!=(const NProfile& other) const;
    // Both elements, main key, promised profile and engine; the parent stays.
    NProfile& operator=(const NProfile& other);

    // --- Files -----------------------------------------------------------------------

    // Writes the profile bytes into the folder, replacing a file of that name.
    // Without a file name, ProfileDefaultAlias gives it. Only the last
    // component of the name is used, made valid for a file name; "", "." and
    // ".." are refused. 0 or an error code (see the enum above; the
    // framework's or the stream's codes are passed on).
    int32_t Export(const NPath& folder, const NPath* fileName = nullptr);
    // The alias, else the description name made a valid file name as a whole
    // ("/" included), else the checksum, with the extension "icc" unless it is
    // "icm" or "icc" already.
    void ProfileDefaultAlias(NPath& alias);
    // The profiles folder of the platform domain with the file name added.
    static int32_t InstallProfileFullPath(const NPath& fileName, NPath& path, int domain);
    // Exports the profile into the domain's profiles folder unless a file of
    // that name is there; then 0 when the framework finds it installed.
    int32_t Install(const NPath& fileName, int domain);
    bool IsInstalled();
    bool IsInstalled(const NPath& fileName, int domain);
    // Appends the profile's element unless it has neither name nor alias, is a
    // standard profile (kSkipStandard), is installed (kEmbedOrSkipInstalled) or
    // the array holds an element with its "Checksum". Whether it was added.
    static bool AppendToArray(NProfile& profile, NDataContainerArray& array, unsigned flags);

    static int IntentFromString(const std::string& text);
    static std::string IntentToString(int intent);
    // -1 for "D", 1 for "Y", 0 otherwise, in either letter case.
    static int TriFromString(const std::string& text);
    static std::string TriToString(int value);

protected:
    void _init();
    // A "Y"/"N"/"D" attribute as 1, 0 or -1 (-1 also when it is missing or
    // holds anything else), and its setter (values other than -1..1 ignored).
    int _triAttribute(const char* name) const;
    void _setTriAttribute(const char* name, int value);
    // Closes the promised profile and builds the element from the handle.
    void _fromHandle(void* handle);
    // Looks the profile up from the stored element; whether one was found.
    // The promised profile is closed by the caller first.
    bool _loadProfile(TProfileResolverProc resolver, void* user, int engine);
    // Writes "Space" from the held handle.
    void _refreshSpace();
    void _refreshName();
    void _refreshAlias();
    void _refreshChecksum();
    // Closes the promised profile, looks the profile up and, when one is
    // found, refreshes "Space" from it. Whether one was found.
    bool _reload(TProfileResolverProc resolver, void* user, int engine);

    std::string _mainKey = "ProfileInfo";
    NPromisedProfile _profile;
    int _engine = 0;
    NColorBaseXML* _parent = nullptr;

private:
    // The handle held, resolving a promise; null when there is none.
    void* _handle();
    void _holdHandle(void*& found);
    void _fromText(const char* text, unsigned length, int engine);
    void _fromElement(NXML& element, int engine);
    // A file name from a name that came with a document: its last component,
    // made valid; false for "", "." and "..".
    static bool _safeFileName(const NPath& name, NPath& safe);
};
