#pragma once

// NRipVlrsTransform ("Vlrs"): the mask separation of an object's RGB image
// into one 8-bit channel per listed colour, by the image engine's qelVlrs.
// The element's attributes are the operation's settings and its "color"
// children (without case) the colours, in band order.
//
// States: 0 not prepared; 1 prepared, the operation runs at the next link;
// otherwise the code that run returned: 2 an information run or CGATS export
// (every later link gives a 1 x 1 white RGB image), 4 a device-link profile
// (every later link converts the input through it).
//
// Rules:
// - Refactoring substitutes no variables: the options are read as written.
//   A failed preparation leaves the state at 0 and keeps no refactored copy,
//   so a link reports "error" and a later Refactor prepares afresh.
// - "enabledMixIDs" numbers must lie from 0 to 55 ("EnabledMixID value
//   exceeds maximum range."), never written past the 56 flags.
// - The input goes to 8 bits first, must be RGB or sRGB ("Invalid color
//   space") and loses every band after the third.
// - In a job that reads under a source handler (a hot-folder job), a file
//   the element names for writing (exportICCFilePath in ICC mode,
//   exportCGATSPathPrefix, exportCombinationImagesPathPrefix) fails the
//   preparation with "Refused: <attribute> names a file to write (...)":
//   nothing is written where the ticket says.
// - The device-link profile belongs to the transform and is closed once,
//   when it is destroyed or re-prepared. Copies (Clone, assignment) take the
//   element's data only: no options, state or profile.

#include "NRipTransformClass.h"
#include "QelVlrs.h"

class NRipVlrsTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipVlrsTransform)
public:
    static const char* const kElementName;
    static constexpr int32_t kStateNone = 0;
    static constexpr int32_t kStatePrepared = 1;
    static constexpr int32_t kStateInformation = 2;
    static constexpr int32_t kStateDeviceLink = 4;

    NRipVlrsTransform();
    NRipVlrsTransform(const std::string& name, NBaseObject* parent);
    NRipVlrsTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipVlrsTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipVlrsTransform& operator=(const NRipVlrsTransform& other);

    const VLRSOptions& Options() const { return _options; }
    int32_t State() const { return _state; }

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;

private:
    // The options of the refactored element; throws on a value that cannot
    // be read, the bare marker without refactored data.
    VLRSOptions _readOptions();
    void _closeProfile();
    QelVImage _deviceLink(const QelVImage& working);

    VLRSOptions _options;
    int32_t _state = kStateNone;
    qelCMM_Profile _profile = nullptr;
};
