// A probe automation plug-in that works on the target document's pixels the
// way the system's image plug-ins do: it links the layer ports' library and
// the callers of the hidden services, and with 'Cmd ' (type 'TCmd') 'Invr'
// it asks the channel-pixels service for the document's channel map
// ('Info'), reads the composite channels of the target layer into a layer
// port of its own ('Read'), inverts every sample and writes the port back
// ('Writ'). 'Wdth' and 'Hght' give the document's size. The reply holds
// 'Info', 'Read' and 'Writ' (each call's result), 'Mode' (the map's image
// mode) and 'Chns' (the channels inverted).

#include "ChannelPixelsHelperCaller.h"
#include "CPILayerPort.h"
#include "qelTypes.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/SPMessages.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

int32 integer(PIActionDescriptor in, uint32_t key)
{
    int32 v = 0;
    Boolean has = 0;
    if (sPSActionDescriptor->HasKey(in, key, &has) == 0 && has)
        sPSActionDescriptor->GetInteger(in, key, &v);
    return v;
}

// Inverts the samples of one 8-bit channel inside `r`; false when the host refused.
bool invert(PSChannelPortsSuite1* ports, CPIChannelPort* channel, const VRect& r)
{
    const int32 w = r.right - r.left, h = r.bottom - r.top;
    std::vector<uint8_t> data(size_t(w) * size_t(h));
    VRect rect = r;
    PixelMemoryDesc m{data.data(), w * 8, 8, 0, 8};
    if (ports->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &rect, &m) != 0)
        return false;
    for (uint8_t& v : data)
        v = uint8_t(255 - v);
    rect = r;
    return ports->WritePixelsToBaseLevel(channel->GetPIChannelPort(), &rect, &m) == 0;
}

void invertDocument(PIActionDescriptor in, PIActionDescriptor out)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    const VRect whole{0, 0, integer(in, K("Hght")), integer(in, K("Wdth"))};
    qelTypes::TChannelMap map{};
    const int16 info = ChannelPixelsHelperCaller::CallInfoChannelPixels(K("Info"), &map);
    d->PutInteger(out, K("Info"), info);
    d->PutInteger(out, K("Mode"), map.mode);
    if (info != 0)
        return;
    PSChannelPortsSuite1* ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
    CPILayerPort port(ports, map.mode, "probe", 8);
    qelTypes::TChannelMap composite{};
    composite.mode = map.mode;
    composite.composite = map.composite;
    if (port.SetChannelMap(composite) != 0 ||
        port.SetBounds(qelTypes::VRect{whole.top, whole.left, whole.bottom, whole.right}) != 0) {
        d->PutInteger(out, K("Read"), -108);
        return;
    }
    const ChannelPixelsHelperCaller::TChannelSets sets{map.composite, 0, 0, 0, 0, 0, 0};
    const int16 read = ChannelPixelsHelperCaller::CallRdWrChannelPixels(K("Read"), &port, nullptr, nullptr, whole,
                                                                        whole, false, sets, false, nullptr);
    d->PutInteger(out, K("Read"), read);
    if (read != 0)
        return;
    int32 channels = 0;
    for (CPIChannelPort* c = port.GetCompositeChannel(); c; c = static_cast<CPIChannelPort*>(c->GetNextItem()))
        if (invert(ports, c, whole))
            ++channels;
    d->PutInteger(out, K("Chns"), channels);
    d->PutInteger(out, K("Writ"),
                  ChannelPixelsHelperCaller::CallRdWrChannelPixels(K("Writ"), &port, nullptr, nullptr, whole, whole,
                                                                   false, sets, false, nullptr));
}

SPErr doIt(PSActionsPlugInMessage* m)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor in = m->actionParameters->descriptor;
    if (!in)
        return 0; // a menu run: nothing to do
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID cmd = 0;
    if (d->GetEnumerated(in, K("Cmd "), &type, &cmd) != 0 || cmd != K("Invr"))
        return int32(K("PARM"));
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    invertDocument(in, out);
    // What is left in the field is the reply; the copy the host gave is ours to free.
    d->Free(in);
    m->actionParameters->descriptor = out;
    return 0;
}

} // namespace

extern "C" SPAPI SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    auto* m = static_cast<SPMessageData*>(message);
    sSPBasic = m->basic;
    SPErr result = 0;
    try {
        if (sSPBasic->IsEqual(caller, kPSPhotoshopCaller) && sSPBasic->IsEqual(selector, kPSDoIt))
            result = doIt(static_cast<PSActionsPlugInMessage*>(message));
        else if (!sSPBasic->IsEqual(caller, kSPAccessCaller) && !sSPBasic->IsEqual(caller, kSPInterfaceCaller))
            result = int32(K("!MSG"));
    } catch (int32 code) {
        result = code;
    }
    PIUSuitesRelease();
    return result;
}
