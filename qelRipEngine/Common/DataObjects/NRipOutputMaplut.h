#pragma once

// The element "MapLut": the ordered look-up-table files ("Lut", text: a
// path absolute or relative to the element's folder) and ink limits
// ("InkLimit", attributes "totalLimit", "lockedChannelIndex" and any other)
// applied to the output image after its colour conversion. The refactored
// copy holds only those two kinds, in order: every "Lut" with the absolute
// path of an existing file, every "InkLimit" with all its attributes; other
// children are left out (a list of other children alone stays as loaded). A
// LUT that the resolution callback refuses or that does not exist fails the
// refactor with -1 after QelNotFoundFileException (text: the path).
//
// Export copies each resolved LUT beside the exported job. It pairs the
// refactored "Lut"/"InkLimit" children with the loaded ones of those two
// names, so that another loaded child does not shift the pairs; the loaded
// copy keeps its LUT paths as written.

#include "NRipBaseObject.h"
#include "NRipFileResolution.h"

#include <string>

class NRipOutputMaplut : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipOutputMaplut)
public:
    NRipOutputMaplut();
    NRipOutputMaplut(const NPath& folder, NBaseObject* parent);
    NRipOutputMaplut(NDataContainer* data, const NPath& folder, NBaseObject* parent);
    NRipOutputMaplut(const NRipOutputMaplut& other, NBaseObject* parent);
    ~NRipOutputMaplut() override;
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    virtual NRipOutputMaplut& operator=(const NRipOutputMaplut& other);

    void SetParentURL(const NPath& folder) { _resolver.parentURL = folder; }
    const NPath& ParentURL() const { return _resolver.parentURL; }

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    bool _checkSources(const std::string& key, NRipBasePtrArray* providers);
    bool _checkSource(const NString& path, NRipBasePtrArray* providers, NString& resolved);

    NRipFileResolver _resolver;
};
