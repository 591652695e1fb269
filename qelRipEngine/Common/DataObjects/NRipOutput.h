#pragma once

// The element "Output": what the rendered page becomes. It holds
// - a table of simple values per copy (0 loaded, 1 refactored): the text of
//   every child element of "Output" that is not one of the ten members nor
//   "Transformations", under the element's name ("OutputFileName", "Space",
//   "ResolutionX", ...), and "collate", the attribute of that name of a
//   "Copies" child. Keys compare without regard to case, first spelling and
//   insertion order kept. Values are never searched for variables;
// - ten member elements, in this order: working profiles ("WorkingProfile"),
//   encoding options, output profile, ink set, colour engine ("Chromund"),
//   colour-engine CMM, RIP settings, PDF render settings, RipCMM, map LUT.
//   A member is found by "Output." and its name without regard to case, but
//   only a child spelled exactly as the member is taken out of the copy: a
//   child in other letter case also stays a value;
// - the transform list of its "Transformations", appended (as refactored
//   copies) to every page's transforms, followed by the RipCMM's.
//
// The loaded copy keeps only the "Output" root and its attributes. A save
// writes "Transformations" (copy 0 only), the members, then the values.
// Loading and refactoring end by validating the loaded values (the
// refactored table may hold what the RipCMM wrote there, which is not
// checked): "Space" one of the sixteen space words, "ResolutionUnits"
// "dpi" or "pixel/cm", "BitsPerComponent" 1, 2, 8 or 16, "ResolutionX" and
// "ResolutionY" 0 to 99999999.99; a value holding a variable is checked as
// written. A failure answers non-zero, its report gone to the error handler,
// and the values stay loaded.
//
// The engine's changes while a job is open (SetOutputProfile,
// SetOutputRipCMM, SetOutputBPC) write the loaded copies and unrefactor the
// Output and, through its parents, the job.

#include "NDictionary.h"
#include "NRipBaseObject.h"
#include "NRipCMM.h"
#include "NRipChildRead.h"
#include "NRipChromund.h"
#include "NRipEncodingOptions.h"
#include "NRipInkset.h"
#include "NRipOutputMaplut.h"
#include "NRipPlainElement.h"
#include "NRipProfile.h"
#include "NRipRenderPdfSettings.h"
#include "NRipSettings.h"
#include "NRipWorkingProfiles.h"

#include <cstdint>
#include <memory>
#include <string>

class NRipTransformManager;
class NXML;

class NRipOutput : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipOutput)
public:
    // The member element names in member order.
    static const char* const kSettingElements[];
    // The words of "Space" and "OutputFormat" (the formats as the output's
    // extension is written), each list ending in a null.
    static const char* const kSpaceWords[];
    static const char* const kFormatWords[];
    // The words of "ResolutionUnits" and of "BitsPerComponent", each list
    // ending in a null.
    static const char* const kUnitWords[];
    static const char* const kBitsWords[];
    // The simple values the output queries read (NRipBaseObject's and the
    // job's take their names from here); any other child of "Output" is kept
    // as a value no query reads.
    struct Value {
        static constexpr const char* kOutputPath = "OutputPath";
        static constexpr const char* kOutputFileName = "OutputFileName";
        static constexpr const char* kOutputFormat = "OutputFormat";
        static constexpr const char* kSpace = "Space";
        static constexpr const char* kBitsPerComponent = "BitsPerComponent";
        static constexpr const char* kResolutionX = "ResolutionX";
        static constexpr const char* kResolutionY = "ResolutionY";
        static constexpr const char* kResolutionUnits = "ResolutionUnits";
        static constexpr const char* kCopies = "Copies";
        static constexpr const char* kCollate = "collate";
        static constexpr const char* kSplit = "Split";
        static constexpr const char* kAntialiasing = "Antialiasing";
    };
    // "Output.<value>": a value's key from any element of the job.
    static std::string ValueKey(const char* value) { return std::string("Output.") + value; }
    // How the Output reads a child named `name`, without regard to case: the
    // first of a member or of the transform list (a later one is dropped),
    // each of the values above (a later one overrides); any other child is
    // a value no query reads.
    static NRipChildRead ReadsElement(const std::string& name);

    NRipOutput();
    NRipOutput(const NPath& folder, NBaseObject* parent, NRipSourceHandler callback = nullptr,
               void* userData = nullptr);
    NRipOutput(NDataContainer* data, const NPath& folder, NBaseObject* parent,
               NRipSourceHandler callback = nullptr, void* userData = nullptr);
    NRipOutput(const NRipOutput& other, NBaseObject* parent);
    ~NRipOutput() override;
    using NRipBaseObject::ChildAttributeForKey;
    using NRipBaseObject::SetValueForKey;
    using NRipBaseObject::ValueForKey;

    void Clone(NRipBaseObject& other) override;
    int32_t SetData(NDataContainer* data) override;
    NDataContainer* GetData(int32_t index) override;
    bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index) override;
    // The value table of `index`.
    bool ValueForKey(const std::string& key, NString& value, int32_t index) override;
    bool SetValueForKey(const std::string& key, const NString& value, int32_t index) override;
    // Clears the members, the value tables and the transform list too.
    void Clear() override;
    // Empty when the base, the ten members and the value table of `index`
    // are empty (and, for copy 0, there are no transforms): an Output of
    // values alone is still written with its job.
    bool Empty(int32_t index) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    NRipBaseObject& operator=(const NRipBaseObject& other) override;
    virtual NRipOutput& operator=(const NRipOutput& other);
    // Appends refactored copies of the Output's transforms to `manager`, then
    // the RipCMM's; the first non-zero code of a transform or the RipCMM.
    virtual int32_t TransformManagerRefactor(NRipTransformManager* manager, uint64_t flags,
                                             NRipBasePtrArray* providers);
    // The loaded values laid under the copy `index` and run through the
    // validators: the first non-zero result, 0 when all pass.
    virtual int32_t Validate(int32_t index);

    // --- Members ---------------------------------------------------------------
    // Copies without a parent.
    std::unique_ptr<NRipWorkingProfiles> WorkingProfiles() const;
    std::unique_ptr<NRipEncodingOptions> EncodingOptions() const;
    std::unique_ptr<NRipOutputProfile> OutputProfile() const;
    std::unique_ptr<NRipInkset> Inkset() const;
    std::unique_ptr<NRipChromund> Chromund() const;
    std::unique_ptr<NRipChromundCMM> ChromundCMM() const;
    std::unique_ptr<NRipSettings> RipSettings() const;
    std::unique_ptr<NRipRenderPdfSettings> PdfSettings() const;
    std::unique_ptr<NRipCMM> RipCMM() const;
    std::unique_ptr<NRipOutputMaplut> OutputMaplut() const;
    NRipWorkingProfiles* WorkingProfilesAddr() { return &_workingProfiles; }
    NRipEncodingOptions* EncodingOptionsAddr() { return &_encodingOptions; }
    NRipOutputProfile* OutputProfileAddr() { return &_outputProfile; }
    NRipInkset* InksetAddr() { return &_inkset; }
    NRipChromund* ChromundAddr() { return &_chromund; }
    NRipChromundCMM* ChromundCMMAddr() { return &_chromundCMM; }
    NRipSettings* RipSettingsAddr() { return &_ripSettings; }
    NRipRenderPdfSettings* PdfSettingsAddr() { return &_pdfSettings; }
    NRipCMM* RipCMMAddr() { return &_ripCMM; }
    NRipOutputMaplut* OutputMaplutAddr() { return &_maplut; }
    // The member becomes a copy of `other`, with the Output as its parent.
    void SetWorkingProfiles(NRipWorkingProfiles& other) { _assign(_workingProfiles, other); }
    void SetEncodingOptions(NRipEncodingOptions& other) { _assign(_encodingOptions, other); }
    void SetOutputProfile(NRipOutputProfile& other) { _assign(_outputProfile, other); }
    void SetInkset(NRipInkset& other) { _assign(_inkset, other); }
    void SetChromund(NRipChromund& other) { _assign(_chromund, other); }
    void SetChromundCMM(NRipChromundCMM& other) { _assign(_chromundCMM, other); }
    void SetRipSettings(NRipSettings& other) { _assign(_ripSettings, other); }
    void SetPdfSettings(NRipRenderPdfSettings& other) { _assign(_pdfSettings, other); }
    void SetRipCMM(NRipCMM& other) { _assign(_ripCMM, other); }
    void SetOutputMaplut(NRipOutputMaplut& other) { _assign(_maplut, other); }

    // The folder; handed to the working profiles, the output profile, the
    // colour-engine CMM, the RIP settings and the map LUT.
    void SetParentURL(const NPath& folder);
    // The resolution callback (and its data) through which the output's
    // profile files are found; the job hands it the one it was loaded with.
    void SetProvider(NRipSourceHandler callback, void* userData)
    {
        _callback = callback;
        _callbackData = userData;
    }
    const NPath& ParentURL() const { return _folder; }
    // Entries of the loaded value table.
    size_t Size() const { return _values[kLoaded].Count(); }
    NRipTransformManager* TransformManager() const { return _transforms.get(); }

    // --- The engine's changes ------------------------------------------------------
    // Sets the output profile's options; with an empty `space` takes it from
    // the profile's colour space (an n-channel profile also resets the ink
    // set when its size differs from the channels). False when a write fails
    // or no space is known; QelNotFoundFileException when the resolution
    // callback refuses the profile's path.
    bool SetOutputProfile(const NString& filename, const NString& cmm, NString& space, const NString& intent,
                          bool blackPoint, bool whiteProof, bool blackProof, bool hiResPreCalc,
                          bool loResPreCalc, const NString& quality, bool gamutCheck);
    // Only for the engine "tarvena" (any case); false with nothing changed
    // otherwise.
    bool SetOutputRipCMM(const NString& engine, const NString& filename, const NString& curve,
                         unsigned long flags);
    // Whether the loaded "BitsPerComponent" was written.
    int32_t SetOutputBPC(int32_t bitsPerComponent);
    // A new "PrintScheme" document with the refactored output profile, ink
    // set, colour engine, colour-engine CMM and map LUT that are not empty;
    // owned by the caller.
    NXML* OutputScheme();
    // `other`'s encoding options, output profile and ink set replace these
    // when not empty; its loaded values are set over these.
    void Merge(NRipOutput& other);

    // --- What the job reads ------------------------------------------------------
    // Copies of the ink elements of the ink set in copy `index`, in order.
    void Inks(int32_t index, NDataContainerArray& inks);
    // The "Filename" of the first working profile whose "Space" is `space`
    // (without regard to case); false when there is none.
    bool WorkingProfileFile(const std::string& space, int32_t index, NString& file);

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    void _init(const NPath& folder, NRipSourceHandler callback, void* userData);
    int32_t _load(NDataContainer* data);
    NDataContainer* _save(int32_t index);
    void _copy(const NRipOutput& other);
    // The ten members in member order; without the map LUT when `withMaplut`
    // is false.
    std::vector<NRipBaseObject*> _members(bool withMaplut);
    void _assign(NRipBaseObject& member, NRipBaseObject& other);
    NDictionary<NString>* _table(int32_t index);
    // The space named by the profile `filename`: "" when none is known.
    std::string _profileSpace(const NString& filename);

    NPath _folder;
    NDictionary<NString> _values[2];
    NRipWorkingProfiles _workingProfiles;
    NRipEncodingOptions _encodingOptions;
    NRipOutputProfile _outputProfile;
    NRipInkset _inkset;
    NRipChromund _chromund;
    NRipChromundCMM _chromundCMM;
    NRipSettings _ripSettings;
    NRipRenderPdfSettings _pdfSettings;
    NRipCMM _ripCMM;
    NRipOutputMaplut _maplut;
    NRipSourceHandler _callback = nullptr;
    void* _callbackData = nullptr;
    std::unique_ptr<NRipTransformManager> _transforms;
};
