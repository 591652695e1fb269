/*
 * Runs one play of a hidden filter, from the host's selector call to the reply descriptor.
 * RunHiddenFilter stores the record and the basic suite in globals, builds the plug-in and calls
 * Start, which reads the command, runs it if the reply is still 'OK  ' and writes the reply. The
 * descriptor suite must have been acquired through a suite table before Start, since reading and
 * replying both go through it. Failures travel as exceptions up to RunHiddenFilter, which turns
 * them into the selector's result.
 */
#include "HiddenFilterFrame.h"

#include "ULiveObjects.h"

#include "qelsdk/PIAbout.h"
#include "qelsdk/PIProperties.h"
#include "qelsdk/SPBasic.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace hiddenfilter {

FilterRecord* gFilterRecord = nullptr;
// Filled through the slot of a bundle's suite row and null again once that row is released.
const PSActionDescriptorProcs* gActionDescriptor = nullptr;

namespace {

SPBasicSuite* gBasic = nullptr;

const PSActionDescriptorProcs& descriptorSuite()
{
    // A row may have stayed null after a failed acquire, so the failure shows up here as a host
    // error instead of a null dereference.
    if (!gActionDescriptor)
        throw THostFailure{kSPSuiteNotFoundError};
    return *gActionDescriptor;
}

// Frees a descriptor obtained from the host when it goes.
struct TOwnedDescriptor {
    PIActionDescriptor d = nullptr;
    ~TOwnedDescriptor()
    {
        if (d && gActionDescriptor)
            gActionDescriptor->Free(d);
    }
};

} // namespace

int32_t AcquireCustomSuites(TSuiteRow* rows, size_t count)
{
    if (!gBasic)
        return int32_t(Code4("Parm"));
    for (size_t i = 0; i < count; ++i) {
        // A row already set is skipped, so it holds one acquire for its one release. After a
        // failure the earlier rows stay set, and a second call goes on with those still null.
        if (*rows[i].slot)
            continue;
        const void* suite = nullptr;
        if (const SPErr err = gBasic->AcquireSuite(rows[i].name, rows[i].version, &suite))
            return err;
        *rows[i].slot = suite;
    }
    return 0;
}

void ReleaseCustomSuites(TSuiteRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (*rows[i].slot) {
            if (gBasic)
                gBasic->ReleaseSuite(rows[i].name, rows[i].version);
            *rows[i].slot = nullptr;
        }
}

TScriptParameters::TScriptParameters(PIDescriptorHandle handle)
{
    Check(descriptorSuite().HandleToDescriptor(handle, &_descriptor));
    // Null without an error code is refused too, so the readers can rely on a descriptor being
    // there.
    if (!_descriptor)
        throw THostFailure{kParamError};
}

TScriptParameters::~TScriptParameters()
{
    if (_descriptor && gActionDescriptor)
        gActionDescriptor->Free(_descriptor);
}

bool TScriptParameters::Has(uint32_t key) const
{
    ::Boolean has = 0;
    Check(descriptorSuite().HasKey(_descriptor, key, &has));
    return has != 0;
}

uint32_t TScriptParameters::Enumerated(uint32_t key) const
{
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID value = 0;
    Check(descriptorSuite().GetEnumerated(_descriptor, key, &type, &value));
    return value;
}

void* TScriptParameters::Pointer(uint32_t key) const
{
    double value = 0;
    Check(descriptorSuite().GetFloat(_descriptor, key, &value));
    uint64_t bits = 0;
    // The bits are copied, not the number converted: address 0x10000 arrives as a tiny fraction
    // with exactly those bits, and a numeric cast would turn it into 0.
    std::memcpy(&bits, &value, sizeof bits);
    return reinterpret_cast<void*>(uintptr_t(bits));
}

int32_t TScriptParameters::Integer(uint32_t key) const
{
    int32 value = 0;
    Check(descriptorSuite().GetInteger(_descriptor, key, &value));
    return value;
}

uint64_t TScriptParameters::Integer64(uint32_t key) const
{
    int64 value = 0;
    Check(descriptorSuite().GetInteger64(_descriptor, key, &value));
    return uint64_t(value);
}

bool TScriptParameters::Boolean(uint32_t key) const
{
    ::Boolean value = 0;
    Check(descriptorSuite().GetBoolean(_descriptor, key, &value));
    return value != 0;
}

std::string TScriptParameters::String(uint32_t key) const
{
    uint32 length = 0;
    Check(descriptorSuite().GetStringLength(_descriptor, key, &length));
    // One byte more than the length holds the terminator: length 5 gives a buffer of 6. The result
    // ends at the first zero byte.
    std::vector<char> text(size_t(length) + 1, '\0');
    Check(descriptorSuite().GetString(_descriptor, key, text.data(), length + 1));
    return std::string(text.data());
}

int32_t TScriptParameters::objectInteger(PIActionDescriptor object, uint32_t key) const
{
    int32 value = 0;
    Check(descriptorSuite().GetInteger(object, key, &value));
    return value;
}

TRect32 TScriptParameters::Rect(uint32_t key) const
{
    // Owned here because any of the four reads below may throw, and the object must still be
    // freed.
    TOwnedDescriptor object;
    DescriptorClassID cls = 0;
    Check(descriptorSuite().GetObject(_descriptor, key, &cls, &object.d));
    return TRect32{objectInteger(object.d, Code4("Top ")), objectInteger(object.d, Code4("Left")),
                   objectInteger(object.d, Code4("Btom")), objectInteger(object.d, Code4("Rght"))};
}

TPoint32 TScriptParameters::Point(uint32_t key) const
{
    TOwnedDescriptor object;
    DescriptorClassID cls = 0;
    Check(descriptorSuite().GetObject(_descriptor, key, &cls, &object.d));
    return TPoint32{objectInteger(object.d, Code4("Vrtc")), objectInteger(object.d, Code4("Hrzn"))};
}

void* LiveAddress(void* address, uint32_t kind, size_t size)
{
    if (address && !ULiveObjects::Holds(kind, address, size))
        throw THostFailure{kParamError};
    return address;
}

CHiddenFilterPlugin::CHiddenFilterPlugin() = default;
CHiddenFilterPlugin::~CHiddenFilterPlugin() = default;

void CHiddenFilterPlugin::Start()
{
    ReadScriptParameters();
    if (_reply == Code4("OK  "))
        DoCommand();
    WriteScriptParameters();
}

void CHiddenFilterPlugin::ReadScriptParameters()
{
    if (!gFilterRecord || !gFilterRecord->descriptorParameters)
        throw THostFailure{kParamError};
    // Freed when this method returns, before DoCommand runs, so a command must keep copies of the
    // values it needs.
    const TScriptParameters p(gFilterRecord->descriptorParameters->descriptor);
    if (!p.Has(Code4("Cmd "))) {
        _reply = Code4("NoCd");
        return;
    }
    _command = p.Enumerated(Code4("Cmd "));
    if (!IsCommand(_command)) {
        _reply = Code4("Unkn");
        return;
    }
    // The returned bool is not looked at. Start decides by the reply alone, so an override that
    // refuses must also set the reply, as Missing does.
    ReadCommandParameters(p);
}

void CHiddenFilterPlugin::WriteScriptParameters()
{
    const PSActionDescriptorProcs& d = descriptorSuite();
    TOwnedDescriptor reply;
    Check(d.Make(&reply.d));
    Check(d.PutEnumerated(reply.d, Code4("Rslt"), Code4("TRsl"), _reply));
    PIDescriptorHandle handle = nullptr;
    // The play's descriptor is replaced only after every call has succeeded; a failure before that
    // leaves it in place.
    Check(d.AsHandle(reply.d, &handle));
    // The reply takes the place of the play's descriptor, which is the host's to free.
    gFilterRecord->descriptorParameters->descriptor = handle;
}

int64_t CHiddenFilterPlugin::ReadHostVersion()
{
    if (!gFilterRecord || !gFilterRecord->propertyProcs || !gFilterRecord->propertyProcs->getPropertyProc)
        return 0;
    intptr_t value = 0;
    // An error gives 0, which a caller comparing versions takes for an old host.
    if (gFilterRecord->propertyProcs->getPropertyProc(kPhotoshopSignature, propVersion, 0, &value, nullptr))
        return 0;
    return int64_t(value);
}

void RunHiddenFilter(int16 selector, void* record, int16* result, CHiddenFilterPlugin* (*make)())
{
    // Must come before the cast below, because this selector passes an AboutRecord, not a
    // FilterRecord.
    if (selector == filterSelectorAbout) {
        gBasic = static_cast<AboutRecord*>(record)->sSPBasic;
        return;
    }
    auto* f = static_cast<FilterRecord*>(record);
    gFilterRecord = f;
    gBasic = f->sSPBasic;
    if (f->bigDocumentData)
        f->bigDocumentData->PluginUsing32BitCoordinates = 1;
    if (selector != filterSelectorStart)
        return;
    try {
        // Lives inside the try, so the plug-in is destroyed before a handler runs and while
        // gFilterRecord is still set. A caught code of 0 becomes -50, as a zero result would read
        // as success.
        std::unique_ptr<CHiddenFilterPlugin> plugin(make());
        plugin->Start();
    } catch (const THostFailure& e) {
        *result = int16(e.code ? e.code : kParamError);
    } catch (const std::bad_alloc&) {
        *result = kMemoryError;
    } catch (int16 code) {
        *result = code ? code : int16(kParamError);
    } catch (int32 code) {
        *result = int16(code ? code : kParamError);
    }
    gFilterRecord = nullptr;
}

} // namespace hiddenfilter
