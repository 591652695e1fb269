#pragma once

#include "NChecksum.h"
#include "NColorBaseXML.h"
#include "NInkSetting.h"
#include "NProfile.h"
#include "NProfileResolver.h"
#include "NProofing.h"

#include <cstdint>
#include <string>

class NColoration;

// A named, reusable set of a coloration's options: the predominances, dark
// mode, maximum ink, support density, simulation type and location as
// attributes of a "ColorationSettings" element, with a colour profile, a
// proofing and an ink setting as its children "ProfileInfo", "ProofingInfo"
// and "InkSettings". A coloration takes them over and compares itself with
// them.
//
// Defaults, in this order: "Name" "Colorway", "ForePredominance" "255",
// "BackPredominance" "255", "DarkPredominance" "102", "DarkMode" "0",
// "MaxInk" "2295", "SupportDensity" "255", "SimulationType" "Methods",
// "Location" "Embeded". The values are texts the coloration interprets.
// Attributes and children the class does not interpret survive a load and
// a save.
//
// Older settings files (root "Data", one child a field named by its
// four-character code, the value in "Content"/"Value") are read field by
// field into the attributes and members; they are never written.
//
// Results: 0; -2 for a file that cannot be read as XML or written; -1 for
// an exception. The parent (the owner, not owned) is neither copied nor
// saved.
class NColorationSettings : public NColorBaseXML {
    NDECLARE_DYNAMIC(NColorationSettings)

public:
    enum : int32_t { kErrFile = -2, kErrException = -1 };

    explicit NColorationSettings(int engine = 0, void* parent = nullptr);
    // The element (current or older form) read as Load reads a file; a
    // failure keeps what was read up to it.
    NColorationSettings(NXML& element, TProfileResolverProc resolver, void* user, int engine, void* parent);
    // The bytes parsed as an XML document and read as above; text that does
    // not parse leaves the defaults.
    NColorationSettings(const char* text, unsigned length, TProfileResolverProc resolver, void* user,
                        int engine, void* parent);
    NColorationSettings(const NColorationSettings& other);
    NColorationSettings(const NColorationSettings& other, void* parent);
    // The coloration's options (see operator= from a coloration).
    NColorationSettings(NColoration& coloration, void* parent);
    ~NColorationSettings() override;
    NColorationSettings& operator=(const NColorationSettings& other);
    // The eight options the coloration has, then copies of its profile,
    // proofing and ink setting and its engine; "Name" and every other
    // attribute stay.
    NColorationSettings& operator=(NColoration& coloration);

    // "ColorationSettings".
    std::string MainKey() const override;
    // Makes `defaults` an element named `key` with the nine defaults above,
    // which a coloration shares.
    static void SetColorationDefaults(NXML& defaults, const std::string& key);

    // The stored element with the missing defaults, then the members that
    // hold an element.
    NXML Data() override;
    int32_t SetData(NXML& element) override;
    virtual int32_t SetData(NXML& element, TProfileResolverProc resolver, void* user, int engine);
    // 0, -2 for a missing file or one that is not XML (the object then
    // unchanged), -1 for an exception.
    virtual int32_t Load(const std::string& path, TProfileResolverProc resolver, void* user, int engine);
    // Replaces the file whole; 0, -2 when it cannot be written, -1 for an
    // exception.
    virtual int32_t Save(const std::string& path);

    // The effective "Name", "ForePredominance", "BackPredominance",
    // "DarkPredominance", "DarkMode", "MaxInk", "SupportDensity" and
    // "SimulationType" texts, the engine in decimal, then the profile's and
    // the proofing's own contributions. "Location" and the ink setting take
    // no part.
    void UpdateChecksum(NChecksum* checksum) override;
    // The CRC-32 of the above.
    uint32_t Checksum();

    int Engine() const { return _engine; }
    void SetEngine(int engine) { _engine = engine; }
    void* Parent() const { return _parent; }
    void SetParent(void* parent) { _parent = parent; }

    NProfile* ProfileAddr() { return &_profile; }
    NProofing* ProofingAddr() { return &_proofing; }
    NInkSetting* InkSettingAddr() { return &_inkSetting; }
    const NProfile& Profile() const { return _profile; }
    const NProofing& Proofing() const { return _proofing; }
    const NInkSetting& InkSetting() const { return _inkSetting; }
    void SetProfile(const NProfile& profile);
    void SetProofing(const NProofing& proofing);
    void SetInkSetting(const NInkSetting& inkSetting);

    // "Name" without regard to case, the predominances, support density,
    // maximum ink, simulation type and dark mode as exact texts, then the
    // profiles, proofings and ink settings. "Location", the engine and the
    // parent take no part; against a coloration "Name" takes none either.
    bool operator==(const NColorationSettings& other) const;
    bool operator!=(const NColorationSettings& other) const;
    // The comparison of both directions: a coloration equals the settings
    // exactly when the settings equal the coloration.
    bool operator==(const NColoration& coloration) const;
    bool operator!=(const NColoration& coloration) const;

protected:
    void _init();
    void _copy(const NColorationSettings& other);
    void _copy(NColoration& coloration);
    int32_t _load(NXML& element, TProfileResolverProc resolver, void* user, int engine);
    void _save(NXML& output);
    bool _compOptions(const NColorBaseXML& other) const;

private:
    // One field of an older file.
    void _loadOlderField(uint32_t code, const NString& value);

    int _engine = 0;
    NProfile _profile;
    NProofing _proofing;
    NInkSetting _inkSetting;
    void* _parent = nullptr;
};
