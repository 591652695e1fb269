#pragma once

// NRColorations: the resource of one coloration collection of the colour
// framework for a job source, read from XCM text embedded in the ticket
// (SetData), from the colorations stored in an image file's resources, or
// from an "XCM" or "XCL" file, in that order of precedence. It hands out
// colorations, prepares and caches one colour filter per coloration index
// (remade when the coloration's checksum changes), answers colorations
// variables, exports the profile files its colorations name, and reloads
// itself on the job's "UpdateColorations". Every image resource is one too.
//
// Older-model colour-sampler sets (LoadColorsampler) are kept one per path.
//
// Results: 0, the colour framework's code, -2 when no collection could be
// loaded, -1 for an unexpected failure; nothing is thrown out of the
// loading calls.

#include "NRUrl.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CColoration;
class NRipJob;
class WColorations;

class NRColorations : public NRUrl {
    NDECLARE_DYNAMIC(NRColorations)
public:
    // The record of the job's "UpdateColorations" notification.
    struct TUpdateColorations {
        int32_t sourceId;
        const char* text;
    };

    // A colorations file larger than a ticket may be is refused unread.
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;

    NRColorations();
    NRColorations(const NRColorations& other);
    ~NRColorations() override;
    using NRUrl::Clone;
    using NRUrl::Load;
    using NRUrl::operator=;

    void UpdateChecksum() override;
    int32_t Export(NPath& folder, NString& name, unsigned long flags, NRipBasePtrArray* providers) override;
    int32_t DataProvider(const char* key, char* buffer, unsigned long* size) override;
    void Notifications(const std::string& name, void* data, NBaseObject* sender) override;
    int32_t Close() override;
    bool IsOpen() const override;
    int32_t Load() override;

    virtual NRColorations& operator=(const NRColorations& other);
    virtual void Clone(const NRColorations& other);
    virtual int32_t Load(NRipBasePtrArray* providers);
    virtual int32_t LoadColorations();

    // Embeds XCM text (null removes it); see the source for the fallback.
    void SetData(const char* text);
    bool IsEmbed() const { return _embedded; }
    void* GetColorations() const { return _colorations; }
    // Owned by the collection; null when absent or not loaded.
    void* GetColoration(int index);
    // A prepared filter owned by the resource, or null.
    void* GetColorFilter(int index, void* inkScheme, unsigned space, unsigned short depth, int channels,
                         unsigned options);
    int32_t LoadColorsampler(const NPath& path);
    CColoration* GetColoration(const NPath& path, int index);
    bool _isLoaded(const NPath& path) const;
    void _clear();

protected:
    // The job above the resource's parent; null without one.
    NRipJob* _job() const;

private:
    struct TColorFilter {
        int32_t index;
        uint32_t checksum;
        void* filter;
        void* inkScheme;
        uint32_t space;
        uint16_t depth;
        int32_t channels;
        uint32_t options;
    };

    void _copyColorations(const NRColorations& other);
    int32_t _exportProfiles(NPath& folder, NString& name, unsigned long flags, NRipBasePtrArray* providers);

    void* _colorations = nullptr;
    std::vector<TColorFilter> _filters;
    bool _embedded = false;
    std::string _embeddedText;
    NPath _colorSamplerPath;
    std::vector<std::pair<WColorations*, NPath>> _samplers;
};
