#include "CmmLcmsPlan.h"

#include <lcms2_plugin.h>

// Little CMS's optimiser, exported by the library for the transforms it
// builds though not declared by its headers: the probe below runs it on a
// copy of the chain to see what Little CMS itself would make of it.
extern "C" cmsBool CMSEXPORT _cmsOptimizePipeline(cmsContext context, cmsPipeline** lut,
                                                  cmsUInt32Number intent, cmsUInt32Number* inFormat,
                                                  cmsUInt32Number* outFormat, cmsUInt32Number* flags);

namespace qelcmm {

namespace {

// The probe under way on this thread.
struct TProbe {
    uint32_t intent = 0;
    bool offered = false; // Little CMS offered the chain for optimisation
    bool table = false;   // and its optimisation keeps a lookup table
};
thread_local TProbe* tProbe = nullptr;

void neverRuns(struct _cmstransform_struct*, const void*, void*, cmsUInt32Number, cmsUInt32Number,
               const cmsStride*)
{
}

// Little CMS offers the linked chain to transform plug-ins before it
// optimises it, and only when it means to optimise it.
cmsBool probeFactory(_cmsTransform2Fn* xform, void** userData, _cmsFreeUserDataFn* freeUserData,
                     cmsPipeline** lut, cmsUInt32Number* inFormat, cmsUInt32Number* outFormat,
                     cmsUInt32Number* flags)
{
    TProbe* probe = tProbe;
    if (!probe || !lut || !*lut)
        return FALSE;
    probe->offered = true;
    cmsPipeline* copy = cmsPipelineDup(*lut);
    if (!copy) {
        probe->table = true; // as Little CMS would most often do
    } else {
        cmsUInt32Number in = *inFormat, out = *outFormat, f = *flags;
        _cmsOptimizePipeline(cmsGetPipelineContextID(copy), &copy, probe->intent, &in, &out, &f);
        for (cmsStage* s = cmsPipelineGetPtrToFirstStage(copy); s; s = cmsStageNext(s))
            if (cmsStageType(s) == cmsSigCLutElemType)
                probe->table = true;
        cmsPipelineFree(copy);
    }
    // Taking the transform over spares Little CMS optimising the chain once
    // more; the probe's transform is deleted unused.
    *xform = neverRuns;
    *userData = nullptr;
    *freeUserData = nullptr;
    return TRUE;
}

cmsContext probeContext()
{
    static cmsPluginTransform plugin = [] {
        cmsPluginTransform p = {};
        p.base.Magic = cmsPluginMagicNumber;
        p.base.ExpectedVersion = 2080; // the first with this factory
        p.base.Type = cmsPluginTransformSig;
        p.factories.xform = probeFactory;
        return p;
    }();
    // Kept for the process, as the contexts of the gamut colours are.
    static const cmsContext context = cmsCreateContext(&plugin, nullptr);
    return context;
}

} // namespace

UCmmLcmsPlan::EPlan UCmmLcmsPlan::Of(const std::function<cmsHTRANSFORM(cmsContext)>& make, uint32_t intent)
{
    const cmsContext context = probeContext();
    if (!context)
        return EPlan::Unknown;
    TProbe probe;
    probe.intent = intent;
    tProbe = &probe;
    const cmsHTRANSFORM x = make(context);
    tProbe = nullptr;
    if (!x)
        return EPlan::Unknown;
    cmsDeleteTransform(x);
    return probe.offered && probe.table ? EPlan::Table : EPlan::WithoutTable;
}

} // namespace qelcmm
