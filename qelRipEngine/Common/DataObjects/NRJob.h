#pragma once

// NRJob: a nested job, the resource of a source whose file is another job
// ticket ("XML", "TJB"). The inner job is loaded on first use with the outer
// job's source handler and colour substitution, takes the outer job's
// output (unless the argument flags keep its own) and flags, and is
// refactored with the argument providers followed by the caller's. Its
// image is the inner job's pages stacked from top to bottom at their left
// edges, made once and kept until Close (which keeps the inner job).
//
// The arguments are copies: a variables set becomes a copy of itself for
// the set identifier (its top-level variables followed by those of that
// set), any other provider a pointer to what the given one points to.
//
// Cycles: a job that names itself or an enclosing job as a source would
// load without end. Load walks the chain of jobs above the resource and
// refuses a file already on it, or a chain deeper than kMaxDepth; the
// refusal answers -1 with a report and an ERROR log record.
//
// The checksum is that of the resource's own address, so two nested-job
// resources never count as equal and each source gets its own.

#include "NRImage.h"
#include "NRipBasePtr.h"

#include <cstdint>
#include <memory>

class NDataContainer;
class NRipJob;

class NRJob : public NRImage {
    NDECLARE_DYNAMIC(NRJob)
public:
    // Argument flag: the inner job keeps its own output settings.
    static constexpr unsigned long kKeepOutput = 0x1000000;
    // The most jobs nested inside one another.
    static constexpr size_t kMaxDepth = 16;

    NRJob();
    NRJob(const NRJob& other);
    ~NRJob() override;
    using NRImage::Clone;
    using NRImage::operator=;

    void UpdateChecksum() override;
    // Resizes every page of the inner job (loaded and refactored first);
    // failures go to the error handler. The stacked image is dropped.
    void Resize(const NString& width, const NString& height, unsigned long flags) override;
    // Exports the inner job (loaded first when no page has shown it yet);
    // the variables sets among `providers` receive back, under the set
    // identifier, what the export changed. 0 or -1.
    int32_t Export(NPath& folder, NString& name, unsigned long flags, NRipBasePtrArray* providers) override;
    // Loads and refactors the inner job: 0 or -1 (reported).
    int32_t Load(NRipBasePtrArray* providers) override;
    // The pages stacked; null when none could be made.
    QelVImage* GetImage(NRipBasePtrArray* providers) override;

    // A copy of the inner job's refactored XML, owned by the caller; null
    // before a load.
    virtual NDataContainer* GetData();
    virtual NRipJob* GetJob() const { return _job.get(); }
    virtual void SetArguments(NString& setId, unsigned long flags, NRipBasePtrArray* arguments);
    // A nested-job resource copies nothing.
    virtual NRJob& operator=(NRJob& other);
    virtual void Clone(NRJob& other);

    unsigned long ArgumentFlags() const { return _argumentFlags; }
    const NString& SetId() const { return _setId; }
    const NRipBasePtrArray& Arguments() const { return *_arguments; }

private:
    NRipJob* _outerJob() const;
    // Raises when the file is already on the chain of jobs above, or the
    // chain is too deep.
    void _checkChain() const;
    void _releaseJob();

    std::unique_ptr<NRipJob> _job;
    unsigned long _argumentFlags = 0;
    std::unique_ptr<NRipBasePtrArray> _arguments;
    NString _setId;
};
