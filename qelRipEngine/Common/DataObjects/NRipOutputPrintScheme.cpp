/*
 * Reads, copies, refactors and clears one colour set-up element through five members held by
 * value. SetData first stores the whole element with _load, then passes each child it finds to the
 * member that reads it; the output profile gets one more step, which opens its file to choose an
 * intent. The members have this object as parent, and _adopt restores that link after construction
 * and after cloning. Refactoring runs the members in a fixed order, while Unrefactor drops this
 * element's own result and then tells the parent.
 */
#include "NRipOutputPrintScheme.h"

#include "NRipCMM.h"
#include "NRipErrorBoundary.h"
#include "NXML.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipOutputPrintScheme, NRipPlainElement)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
// Serves both as the element's name and as the prefix of the child paths that SetData looks up,
// such as "OutputPrintScheme.InkSet".
constexpr const char* kName = "OutputPrintScheme";

} // namespace

NRipOutputPrintScheme::NRipOutputPrintScheme() : NRipPlainElement(kName, nullptr)
{
    _adopt();
}

// _inkset and _chromund are default constructed here, without a parent, so they depend on _adopt
// for it.
NRipOutputPrintScheme::NRipOutputPrintScheme(const NPath& folder, NBaseObject* parent)
    : NRipPlainElement(kName, folder, parent), _outputProfile(folder, this, nullptr, nullptr),
      _chromundCMM(folder, this, nullptr, nullptr), _maplut(folder, this)
{
    _adopt();
}

// Delegating first means the members are built and linked before SetData fills them.
NRipOutputPrintScheme::NRipOutputPrintScheme(NDataContainer* data, const NPath& folder, NBaseObject* parent)
    : NRipOutputPrintScheme(folder, parent)
{
    SetData(data);
}

// The base starts with an empty path and takes its content from _copy; the members are copied
// directly, with this object as their parent.
NRipOutputPrintScheme::NRipOutputPrintScheme(const NRipOutputPrintScheme& other, NBaseObject* parent)
    : NRipPlainElement(kName, NPath(), parent), _outputProfile(other._outputProfile, this), _inkset(other._inkset, this),
      _chromund(other._chromund, this), _chromundCMM(other._chromundCMM, this), _maplut(other._maplut, this)
{
    _copy(other);
    _adopt();
}

NRipOutputPrintScheme::~NRipOutputPrintScheme() = default;

// The casts give the braced list a single element type; five different pointer types would not
// deduce one.
void NRipOutputPrintScheme::_adopt()
{
    for (NRipBaseObject* member : {static_cast<NRipBaseObject*>(&_outputProfile), static_cast<NRipBaseObject*>(&_inkset),
                                   static_cast<NRipBaseObject*>(&_chromund),
                                   static_cast<NRipBaseObject*>(&_chromundCMM), static_cast<NRipBaseObject*>(&_maplut)})
        member->SetParent(this);
}

void NRipOutputPrintScheme::Clone(NRipBaseObject& other)
{
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    // An element of another type hands over its base part alone, and the five members here stay as
    // they are.
    if (auto* scheme = dynamic_cast<NRipOutputPrintScheme*>(&other)) {
        _outputProfile.Clone(scheme->_outputProfile);
        _inkset.Clone(scheme->_inkset);
        _chromund.Clone(scheme->_chromund);
        _chromundCMM.Clone(scheme->_chromundCMM);
        _maplut.Clone(scheme->_maplut);
        // Whatever parent the members have after cloning, it must be this object and not the
        // source.
        _adopt();
    }
}

NRipOutputPrintScheme& NRipOutputPrintScheme::operator=(const NRipOutputPrintScheme& other)
{
    Clone(const_cast<NRipOutputPrintScheme&>(other));
    return *this;
}

// Returns -1 for null data, a failed _load or a CMM element that cannot be built. A missing child
// is no error: its member simply gets no SetData call.
int32_t NRipOutputPrintScheme::SetData(NDataContainer* data)
{
    if (!data || _load(data) != 0)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NXML found;
        if (data->GetObjectForKey(std::string(kName) + ".OutputProfile", found, -1)) {
            _outputProfile.SetData(&found);
            // Comes after SetData because _takeIntent reads the file name from the profile member.
            _takeIntent(found);
        }
        NXML inks;
        if (data->GetObjectForKey(std::string(kName) + ".InkSet", inks, -1))
            _inkset.SetData(&inks);
        NXML engine;
        if (data->GetObjectForKey(std::string(kName) + ".Chromund", engine, -1)) {
            std::string version;
            engine.GetMainAttributeByName("Version", version);
            // The whole string is compared, so "1" selects the colour engine while "1.0" or an
            // empty version goes to the CMM branch.
            if (strcasecmp(version.c_str(), "1") == 0) {
                _chromund.SetData(&engine);
            } else {
                std::string settings, variables;
                engine.GetMainAttributeByName("Configuration", settings);
                engine.GetMainAttributeByName("Variables", variables);
                // The CMM member reads an element of another shape, so one is built from the two
                // attributes. A failure here returns before the map LUT is read, with the earlier
                // members already filled.
                NXML cmm;
                if (cmm.Create("ChromundCMM") < 0 ||
                    !cmm.SetAttributeForKey("ChromundCMM", "ChromundCMMSettings", settings) ||
                    !cmm.SetAttributeForKey("ChromundCMM", "ChromundCMMVariables", variables))
                    return -1;
                _chromundCMM.SetData(&cmm);
            }
        }
        NXML lut;
        if (data->GetObjectForKey(std::string(kName) + ".MapLut", lut, -1))
            _maplut.SetData(&lut);
        return 0;
    });
}

// The profile's file as its refactor resolves it decides which intent of the
// element applies; a profile that does not open skips this step.
void NRipOutputPrintScheme::_takeIntent(NDataContainer& found)
{
    // Refactored without providers, just to obtain the file name; the Unrefactor at the end takes
    // this back so that loading leaves no refactored profile behind.
    _outputProfile.Refactor(0, nullptr);
    NString file;
    _outputProfile.AttributeForKey("Filename", file, kRefactored);
    qelCMM_Profile profile = file.Empty() ? nullptr : NRipCMM::LoadProfile(this, NPath(file));
    if (profile) {
        const bool lab = NRipCMM::Space(profile) == qelCMM_SpaceLab;
        std::string intent;
        // Goes into the profile member's loaded copy, because the refactored one is given up
        // below. Without the attribute, the profile keeps the intent it was loaded with.
        if (found.GetMainAttributeByName(lab ? "LabIntent" : "Intent", intent))
            _outputProfile.SetAttributeForKey("intent", NString(intent, kUTF8), kLoaded);
        qelCMM_CloseProfile(&profile);
    }
    _outputProfile.Unrefactor(0);
}

void NRipOutputPrintScheme::Clear()
{
    NRipBaseObject::Clear();
    _outputProfile.Clear();
    _inkset.Clear();
    _chromund.Clear();
    _chromundCMM.Clear();
    _maplut.Clear();
}

bool NRipOutputPrintScheme::Empty(int32_t index)
{
    return NRipBaseObject::Empty(index) && _outputProfile.Empty(index) && _inkset.Empty(index) &&
           _chromund.Empty(index) && _chromundCMM.Empty(index) && _maplut.Empty(index);
}

int32_t NRipOutputPrintScheme::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

// Stops at the first member that returns non-zero and passes that result on; members before it
// stay refactored and those after it are not reached.
int32_t NRipOutputPrintScheme::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    for (NRipBaseObject* member : {static_cast<NRipBaseObject*>(&_outputProfile), static_cast<NRipBaseObject*>(&_inkset),
                                   static_cast<NRipBaseObject*>(&_chromund),
                                   static_cast<NRipBaseObject*>(&_chromundCMM), static_cast<NRipBaseObject*>(&_maplut)})
        if (const int32_t result = member->Refactor(flags, providers))
            return result;
    return 0;
}

void NRipOutputPrintScheme::Unrefactor(uint64_t flags)
{
    // Without a refactored copy there is nothing to undo, and the parent is not told either, which
    // ends repeated calls early.
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(0);
    // The mask lets just the kUnrefactorMembers bit through to the parent; other flags stop here.
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags & kUnrefactorMembers);
}
