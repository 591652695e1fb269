#pragma once

#include "NColorBaseXML.h"
#include "NProcessingOptions.h"
#include "NWorkingPaths.h"

#include <string>

// The job settings of an ink scheme, stored as a "JobSettings" element whose
// "ProcessingOptions" and "WorkingPaths" children are held as objects of
// their own. Attributes and other children of the element are kept and
// written back.
class NJobSettings : public NColorBaseXML {
    NDECLARE_DYNAMIC(NJobSettings)

public:
    NJobSettings();
    explicit NJobSettings(NXML& element);
    NJobSettings(const char* text, unsigned length);
    NJobSettings(const NJobSettings& other);
    ~NJobSettings() override;

    NJobSettings& operator=(const NJobSettings& other);
    // Equal processing options and equal working paths.
    bool operator==(const NJobSettings& other) const;
    bool operator!=(const NJobSettings& other) const;

    std::string MainKey() const override;
    // The kept element with the processing options and the working paths
    // that are not empty.
    NXML Data() override;
    // Keeps a copy of the element and reads its processing options and
    // working paths, which replace the ones held. 0, the first non-zero
    // result of a part's load, or -1 when an exception arose.
    int32_t SetData(NXML& element) override;
    // True when both the processing options and the working paths are empty;
    // attributes do not count.
    bool Empty() const override;
    // The processing options' checksum, then the working paths'.
    void UpdateChecksum(NChecksum* checksum) override;
    // Whether the kept element is a "JobSettings" element.
    virtual bool Valid() const;

    NProcessingOptions ProcessingOptions() const { return _processingOptions; }
    NWorkingPaths WorkingPaths() const { return _workingPaths; }
    // The members themselves, owned by the job settings.
    NProcessingOptions* ProcessingOptionsAddr() { return &_processingOptions; }
    NWorkingPaths* WorkingPathsAddr() { return &_workingPaths; }

protected:
    void _init();
    void _dispose();
    void _copy(const NJobSettings& other);
    bool _comp(const NJobSettings& other) const;
    int32_t _load(NXML& element);
    void _save(NXML& output);

private:
    NProcessingOptions _processingOptions;
    NWorkingPaths _workingPaths;
};
