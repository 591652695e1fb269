// A probe hidden filter that tests the host's filter runs. On start it reads
// its descriptor's 'Cmd ' (type 'TCmd'):
//   'Info'  answer the document description: 'Md  ', 'Dpth', 'Wdth', 'Hght',
//           'NmbC' target composite channels, 'NmbA' alpha channels, 'Trns'
//           whether the target has transparency, 'Clls' the calls counted in
//           its globals;
//   'Copy'  copy channel 'From' to channel 'T   ' through the ports (both
//           0-based over the composite channels, then the alpha channels,
//           then the target transparency, layer mask, merged composite
//           channels, merged transparency and selection);
//   'Seq '  the steps of the list 'Stps' in order, each an object: a copy
//           {'From'; 'T   '} as 'Copy', or a play {'Evnt' text; 'Args'
//           object}; stops at the first failure, whose result is the call's;
//   'Bad '  leave a descriptor handle that holds no descriptor.
// With a 'Pntr' item (a float holding an address) it writes the number of
// channels it sees as a 64-bit count there. It answers 'Rslt' enum
// ('TRsl', 'OK  ').

#include "qelsdk/PIAbout.h"
#include "qelsdk/PIFilter.h"
#include "qelsdk/PIUGlobals.h"
#include "qelsdk/PIUSuites.h"

#include "ProbeEvents.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using probe::K;

struct Globals {
    int32_t calls;
};

int32_t count(const ReadChannelDesc* c)
{
    int32_t n = 0;
    for (; c; c = c->next)
        ++n;
    return n;
}

const ReadChannelDesc* channel(const ReadImageDocumentDesc* doc, int32_t index)
{
    for (const ReadChannelDesc* list : {doc->targetCompositeChannels, doc->alphaChannels, doc->targetTransparency,
                                        doc->targetLayerMask, doc->mergedCompositeChannels, doc->mergedTransparency,
                                        doc->selection})
        for (const ReadChannelDesc* c = list; c; c = c->next)
            if (index-- == 0)
                return c;
    return nullptr;
}

int16 copyChannel(const ReadImageDocumentDesc* doc, int32_t from, int32_t to)
{
    const ReadChannelDesc* a = channel(doc, from);
    const ReadChannelDesc* b = channel(doc, to);
    if (!a || !b || !b->writePort || a->depth != 8 || b->depth != 8)
        return -50;
    VRect r = a->bounds;
    const int32 w = r.right - r.left, h = r.bottom - r.top;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    PixelMemoryDesc m{pixels.data(), w * 8, 8, 0, 8};
    const PSChannelPortsSuite1* ports = sPSChannelPorts.get();
    if (SPErr e = ports->ReadPixelsFromLevel(a->port, 0, &r, &m))
        return int16(e);
    return int16(ports->WritePixelsToBaseLevel(b->writePort, &r, &m));
}


// One step of 'Seq ': a copy between channels, or a play.
int16 step(const ReadImageDocumentDesc* doc, PIActionDescriptor s)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    Boolean play = 0;
    d->HasKey(s, K("Evnt"), &play);
    if (!play) {
        int32 from = 0, to = 0;
        d->GetInteger(s, K("From"), &from);
        d->GetInteger(s, K("T   "), &to);
        return copyChannel(doc, from, to);
    }
    char text[256] = {0};
    d->GetString(s, K("Evnt"), text, sizeof text);
    PIActionDescriptor args = nullptr;
    DescriptorClassID cls = 0;
    Boolean has = 0;
    d->HasKey(s, K("Args"), &has);
    if (has)
        d->GetObject(s, K("Args"), &cls, &args);
    else
        d->Make(&args);
    PIActionDescriptor reply = nullptr;
    const OSErr err = sPSActionControl->Play(&reply, probe::EventOf(text), args, 2);
    if (reply)
        d->Free(reply);
    d->Free(args);
    return int16(err);
}

int16 sequence(const ReadImageDocumentDesc* doc, PIActionDescriptor in)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    const PSActionListProcs* l = sPSActionList.get();
    PIActionList steps = nullptr;
    int16 result = int16(d->GetList(in, K("Stps"), &steps));
    uint32 count = 0;
    if (result == 0)
        l->GetCount(steps, &count);
    for (uint32 i = 0; result == 0 && i < count; ++i) {
        DescriptorClassID cls = 0;
        PIActionDescriptor s = nullptr;
        if ((result = int16(l->GetObject(steps, i, &cls, &s))) != 0)
            break;
        result = step(doc, s);
        d->Free(s);
    }
    if (steps)
        l->Free(steps);
    return result;
}

int16 start(FilterRecord* f, Globals* g)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor in = nullptr;
    if (SPErr e = d->HandleToDescriptor(f->descriptorParameters->descriptor, &in))
        return int16(e);
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID cmd = 0;
    d->GetEnumerated(in, K("Cmd "), &type, &cmd);
    const ReadImageDocumentDesc* doc = f->documentInfo;
    const int32_t composite = count(doc->targetCompositeChannels), alphas = count(doc->alphaChannels);
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    int16 result = 0;
    if (cmd == K("Info")) {
        d->PutInteger(out, K("Md  "), doc->imageMode);
        d->PutInteger(out, K("Dpth"), doc->depth);
        d->PutInteger(out, K("Wdth"), doc->bounds.right - doc->bounds.left);
        d->PutInteger(out, K("Hght"), doc->bounds.bottom - doc->bounds.top);
        d->PutInteger(out, K("NmbC"), composite);
        d->PutInteger(out, K("NmbA"), alphas);
        d->PutBoolean(out, K("Trns"), doc->targetTransparency != nullptr);
        d->PutInteger(out, K("Clls"), g->calls);
    } else if (cmd == K("Copy")) {
        int32 from = 0, to = 0;
        d->GetInteger(in, K("From"), &from);
        d->GetInteger(in, K("T   "), &to);
        result = copyChannel(doc, from, to);
    } else if (cmd == K("Seq ")) {
        result = sequence(doc, in);
    }
    Boolean has = 0;
    d->HasKey(in, K("Pntr"), &has);
    if (has) {
        double f64 = 0;
        d->GetFloat(in, K("Pntr"), &f64);
        uint64_t bits;
        std::memcpy(&bits, &f64, sizeof bits);
        *reinterpret_cast<uint64_t*>(uintptr_t(bits)) = uint64_t(composite + alphas);
    }
    if (cmd == K("Bad ")) {
        Handle h = sPSHandle->New(7);
        std::memcpy(sPSHandle->Lock(h, 0), "garbage", 7);
        sPSHandle->Unlock(h);
        sPSHandle->Dispose(f->descriptorParameters->descriptor);
        f->descriptorParameters->descriptor = h;
        d->Free(out);
        d->Free(in);
        return 0;
    }
    d->PutEnumerated(out, K("Rslt"), K("TRsl"), result == 0 ? K("OK  ") : K("Unkn"));
    // The reply replaces the descriptor handle.
    sPSHandle->Dispose(f->descriptorParameters->descriptor);
    f->descriptorParameters->descriptor = nullptr;
    d->AsHandle(out, &f->descriptorParameters->descriptor);
    d->Free(out);
    d->Free(in);
    return result;
}

} // namespace

extern "C" SPAPI void PluginMain(int16 selector, void* record, intptr_t* data, int16* result)
{
    *result = 0;
    if (selector == filterSelectorAbout) {
        sSPBasic = static_cast<AboutRecord*>(record)->sSPBasic;
        PIUSuitesRelease();
        return;
    }
    auto* f = static_cast<FilterRecord*>(record);
    sSPBasic = f->sSPBasic;
    try {
        auto* g = static_cast<Globals*>(PIUAllocateGlobals(data, sizeof(Globals), nullptr));
        if (!g) {
            *result = -108;
        } else {
            ++g->calls;
            if (selector == filterSelectorStart)
                *result = start(f, g);
            PIUUnlockGlobals(data);
        }
    } catch (int32 code) {
        *result = int16(code);
    }
    PIUSuitesRelease();
}
