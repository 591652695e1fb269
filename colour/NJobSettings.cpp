/*
 * Splits a job settings element into two typed parts and a remainder: _load reads the processing
 * options and working paths into members and then takes them out of _data, and _save joins the
 * three again. Comparison, checksum and emptiness look at the two members alone, so attributes
 * kept in _data do not affect them.
 */
#include "NJobSettings.h"
#include "ULogFailure.h"

NIMPLEMENT_DYNAMIC(NJobSettings, NColorBaseXML)

namespace {

// Paths from the root element: the first component must stay equal to what MainKey returns, and
// the second to the child names that _load removes.
const char* const kProcessingOptionsKey = "JobSettings.ProcessingOptions";
const char* const kWorkingPathsKey = "JobSettings.WorkingPaths";

} // namespace

NJobSettings::NJobSettings()
{
    _init();
}

NJobSettings::NJobSettings(NXML& element) : NColorBaseXML(element)
{
    _init();
    // The base constructor cannot reach this class's _load, so the parts are filled here. The
    // argument is the member _data itself.
    _load(_data);
}

NJobSettings::NJobSettings(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
    _load(_data);
}

NJobSettings::NJobSettings(const NJobSettings& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NJobSettings::~NJobSettings()
{
    _dispose();
}

NJobSettings& NJobSettings::operator=(const NJobSettings& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NJobSettings::operator==(const NJobSettings& other) const
{
    return _comp(other);
}

bool NJobSettings::operator!=(const NJobSettings& other) const
{
    return !_comp(other);
}

std::string NJobSettings::MainKey() const
{
    return "JobSettings";
}

NXML NJobSettings::Data()
{
    // Built anew on each call, so changes made through ProcessingOptionsAddr or WorkingPathsAddr
    // appear in the next result.
    NXML output;
    _save(output);
    return output;
}

int32_t NJobSettings::SetData(NXML& element)
{
    return _load(element);
}

bool NJobSettings::Empty() const
{
    return _processingOptions.Empty() && _workingPaths.Empty();
}

void NJobSettings::UpdateChecksum(NChecksum* checksum)
{
    _processingOptions.UpdateChecksum(checksum);
    _workingPaths.UpdateChecksum(checksum);
}

bool NJobSettings::Valid() const
{
    try {
        NXML scratch;
        return _hasDocument(_data) && _data.GetObjectForKey(MainKey(), scratch, -1);
    } catch (...) {
        return false;
    }
}

void NJobSettings::_init()
{
    _defaults.Create(MainKey());
}

void NJobSettings::_dispose() {}

void NJobSettings::_copy(const NJobSettings& other)
{
    NColorBaseXML::_copy(other);
    // The parts must be copied along with the base, because after a load _data no longer contains
    // them.
    _processingOptions = other._processingOptions;
    _workingPaths = other._workingPaths;
}

bool NJobSettings::_comp(const NJobSettings& other) const
{
    return _processingOptions == other._processingOptions && _workingPaths == other._workingPaths;
}

int32_t NJobSettings::_load(NXML& element)
{
    try {
        // A failure here returns before the reset below, so the parts of an earlier load stay
        // held.
        int32_t result = NColorBaseXML::_load(element);
        if (result != 0)
            return result;
        // The parts are those of this element only: nothing of an earlier
        // load may stay behind (the working paths would otherwise append).
        _processingOptions = NProcessingOptions();
        _workingPaths = NWorkingPaths();
        NXML part;
        if (_hasDocument(_data) && _data.GetObjectForKey(kProcessingOptionsKey, part, -1)) {
            result = _processingOptions.SetData(part);
            if (result != 0)
                return result;
        }
        if (_hasDocument(_data) && _data.GetObjectForKey(kWorkingPathsKey, part, -1)) {
            result = _workingPaths.SetData(part);
            if (result != 0)
                return result;
        }
        // From here on the members are the only copy of the parts. If the children stayed in
        // _data, a part emptied later would still be written, since _save skips empty parts and
        // would leave the old child in place.
        if (_hasDocument(_data))
            _data.RemoveObjectForKey(MainKey(),
                                     std::vector<std::string>{"ProcessingOptions", "WorkingPaths"});
        return 0;
    } catch (...) {
        return -1;
    }
}

void NJobSettings::_save(NXML& output)
{
    try {
        _assign(output, _data);
        // Settings that never held an element still need a root for the parts to go under; with
        // both parts empty the result is a bare "JobSettings" element.
        if (!_hasDocument(output))
            output.Create(MainKey());
        if (!_processingOptions.Empty()) {
            NXML part = _processingOptions.Data();
            if (!output.SetObjectForKey(kProcessingOptionsKey, part))
                return;
        }
        if (!_workingPaths.Empty()) {
            NXML part = _workingPaths.Data();
            output.SetObjectForKey(kWorkingPathsKey, part);
        }
    } catch (const std::exception& e) {
        ULogFailure("job settings element saved in part", e);
    }
}
