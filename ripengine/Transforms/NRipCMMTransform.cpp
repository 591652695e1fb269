/*
 * Passes an image to the engine's external colour module step, with the settings file and flags
 * that _params reads from the refactored element. _params also loads the module, so it has to
 * succeed before _link converts anything.
 */
#include "NRipCMMTransform.h"

#include "NErrorHandler.h"
#include "NOutputRipNSCmm.h"
#include "NRipLinkGuard.h"

#include <vips/vips.h>

#include <cstdlib>
#include <memory>
#include <strings.h>

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipCMMTransform, NRipTransform, "RipCMM", nullptr)

int32_t NRipCMMTransform::_params(TRipCMMParams& params)
{
    if (!_getById(kRefactored))
        return -1;
    params.path.clear();
    params.flags = 0;
    params.data.fill(0);
    return riplink::Guarded<int32_t>(riplink::kDropMarker, -1, [&] {
        NString flags;
        // Text that does not start with a number reads as 0, the same as a missing attribute.
        if (AttributeForKey("flags", flags, kRefactored))
            params.flags = std::strtoull(flags.Data(NString::kEncodingUTF8).c_str(), nullptr, 10);
        NString file;
        if (!AttributeForKey("Filename", file, kRefactored))
            throw NRipCMMTransformException("Source file name not found");
        const std::string name = file.Data(NString::kEncodingUTF8);
        // The path was cleared above, so this asks whether the name is non-empty. An empty
        // "Filename" loads nothing and leaves the path empty.
        if (strcasecmp(name.c_str(), params.path.c_str()) != 0) {
            params.path = name;
            if (!NOutputRipNSCmm::_load()) {
                // Puts the text into the vips error buffer before the exception is thrown.
                vips_error("qel_nscmm", "%s", "Can't load qelRipCmmDll library");
                throw NRipCMMTransformException("Can't load RipCMM module");
            }
        }
        return int32_t(0);
    });
}

QelVImage NRipCMMTransform::_link(const QelVImage& input)
{
    _preLink(input);
    // On the heap, which keeps the 18082-byte data block off the stack.
    auto params = std::make_unique<TRipCMMParams>();
    if (_params(*params) != 0)
        throw -1;
    // Checked after _params, so even a pass-through needs a "Filename" and, when that is not
    // empty, a module that loads.
    if (params->flags == 1) {
        _postLink(input);
        return input;
    }
    const QelVImage result = riplink::Guarded(riplink::kPassMarker, [&] {
        QelVImage source(input);
        return source.qelRipEngineCMM(params->path.c_str(), (unsigned long)params->flags, params->data.data(),
                                      GetParentJob());
    });
    _postLink(result);
    return result;
}
