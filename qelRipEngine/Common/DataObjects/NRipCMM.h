#pragma once

// The element "RipCMM" of a job's output, and the job elements' calls into the colour-management framework (qelCMM),
// with the conventions the framework expects of them: paths go as UTF-8 text
// with the byte-order mark, a name beginning with "@" names a built-in
// profile, texts come back from fixed buffers (256 bytes for a description,
// 1024 for a path), and every colour is converted one at a time into 8-bit
// RGB. Handles are plain framework handles; TProfile and TTransform close
// theirs when they go.
//
// The element: with "engine" "tarvena" (any case) and a "filename", its
// refactor opens that rip-CMM settings file through the output CMM
// interface (NOutputRipNSCmm), writes the output's resolution units, space,
// bits and the ink set's channel count (unless "flags" bit 0 is set), and
// keeps the transformations it asks for under "RipCMM.Transformations" of
// its refactored copy: the module's pre-output transformations, a "MapLut"
// of its "curve", the "scale" to the module's resolution and, unless the
// element flags' bit 0 is set, the module's output transformations.
// TransformManagerRefactor appends them to the output's transforms. Without
// a module a "tarvena" element cannot say what the output is: its refactor
// logs FATAL "RipCMM module not available" and fails (-1) rather than
// writing zero resolutions and bits. Any other engine leaves it inert.

#include "NPath.h"
#include "NRipBaseObject.h"
#include "NString.h"
#include "qelCMM.h"

#include <cstdint>

class NRipTransformManager;

class NRipCMM : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipCMM)
public:
    NRipCMM();
    NRipCMM(NDataContainer* container, NBaseObject* parent);
    NRipCMM(const NRipCMM& other, NBaseObject* parent);
    ~NRipCMM() override;
    using NRipBaseObject::operator=;

    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    virtual int32_t TransformManagerRefactor(NRipTransformManager* manager, uint64_t flags,
                                             NRipBasePtrArray* providers);
    // Whether the element hands the output to the rip-CMM engine: "engine"
    // "tarvena" with a "filename", and "flags" absent or other than 1.
    bool Active();

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

public:
    // Standard profiles of LoadStandardProfile.
    static constexpr int kStandardLab = 0;
    static constexpr int kStandardRGB = 2;
    static constexpr int kStandardGray = 3;
    static constexpr int kStandardCMYK = 7;
    // One-colour input formats of ConvertToRGB8.
    static constexpr int kGray16 = 3;
    static constexpr int kRGB16 = 9;
    static constexpr int kCMYK16 = 12;
    static constexpr int kLabFloat = 25;
    static constexpr int kHSB16 = 32;
    // Every installed profile, whatever its class and space.
    static constexpr uint32_t kAllInstalled = 0xfffff1;

    class TProfile {
    public:
        explicit TProfile(qelCMM_Profile handle = nullptr) : _handle(handle) {}
        TProfile(const TProfile&) = delete;
        TProfile& operator=(const TProfile&) = delete;
        ~TProfile() { qelCMM_CloseProfile(&_handle); }
        qelCMM_Profile get() const { return _handle; }
        explicit operator bool() const { return _handle != nullptr; }

    private:
        qelCMM_Profile _handle;
    };

    class TTransform {
    public:
        explicit TTransform(qelCMM_Transform handle = nullptr) : _handle(handle) {}
        TTransform(const TTransform&) = delete;
        TTransform& operator=(const TTransform&) = delete;
        ~TTransform() { qelCMM_CloseTransform(&_handle, nullptr); }
        qelCMM_Transform get() const { return _handle; }
        explicit operator bool() const { return _handle != nullptr; }

    private:
        qelCMM_Transform _handle;
    };

    // The profile `asker` (an element of a job) names by `path`: a built-in
    // one by its "@" name, a file through NRipTicketFile (judged and read by
    // descriptor). Null when none opens; why is logged.
    static qelCMM_Profile LoadProfile(const NBaseObject* asker, const NPath& path);
    // The same for no job: the file is still read by descriptor.
    static qelCMM_Profile LoadProfile(const NPath& path) { return LoadProfile(nullptr, path); }
    // -1 when the framework does not answer.
    static int32_t Channels(qelCMM_Profile profile);
    // 0 RGB, 1 gray, 2 Lab, 4 CMYK, 5 to 8 and 13 to 16 n-channel; -1 unknown.
    static int32_t Space(qelCMM_Profile profile);
    // The profile's bytes, valid while the handle is open; false when none.
    static bool Bytes(qelCMM_Profile profile, const void*& bytes, uint64_t& size);
    static NString Description(qelCMM_Profile profile);
    static NPath FilePath(qelCMM_Profile profile);
    // The full path of the installed profile whose file name equals
    // `fileName` without regard to case; an empty path when none.
    static NPath FindInstalledProfile(const NString& fileName);
    // Converts one colour in `format` into 8-bit RGB; false on failure.
    static bool ConvertToRGB8(qelCMM_Transform transform, const void* colour, int format, uint8_t rgb[3]);
    // From the profile to the other with one rendering intent (0 perceptual,
    // 1 saturation, 2 relative, 3 absolute colorimetric).
    static qelCMM_Transform ProfileTransform(qelCMM_Profile from, qelCMM_Profile to, int intent);
};
