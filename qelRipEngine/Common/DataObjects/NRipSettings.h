#pragma once

// The element "RipSettings" of the Output: its attribute "Foldername" names
// the RIP settings folder, a folder of ink-scheme files, absolute or relative
// to the element's folder, possibly holding "${...}" variables and
// working-path names. The refactor resolves it once (the refactored copy
// holds the absolute folder in directory form), fails with one FATAL log
// record and -39 when nothing exists there or its ink schemes do not load,
// and loads every ink scheme of the folder into the colour framework's
// process-wide list. A missing Foldername, or one that a variable set
// replaces by the empty text, resolves to no folder and touches nothing.

#include "NRipBaseObject.h"

class NRipSettings : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipSettings)
public:
    NRipSettings();
    NRipSettings(const NPath& folder, NBaseObject* parent);
    NRipSettings(NDataContainer* data, const NPath& folder, NBaseObject* parent);
    NRipSettings(const NRipSettings& other, NBaseObject* parent);
    ~NRipSettings() override;
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    virtual NRipSettings& operator=(const NRipSettings& other);
    virtual bool _checkFolder(NRipBasePtrArray* providers);

    void SetParentURL(const NPath& folder) { _folder = folder; }
    const NPath& ParentURL() const { return _folder; }

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    NPath _folder;
};
