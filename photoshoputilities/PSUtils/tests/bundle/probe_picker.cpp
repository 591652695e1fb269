// A test bundle that picks one 8-bit colour through the picker's entry
// point, as the plug-ins' colour items do. "Do It": 'Rd  ', 'Grn ', 'Bl  '
// (and 'Blck' for CMYK) give the colour, 'Spce' its host space, 'Pref' the
// preferences file whose picker type chooses the picker (written first as
// 'Type' asks). The reply holds 'Rslt' (the entry's answer), the colour in
// the same keys and 'Spce' the space it came back in.

#include "CStConvertColor.h"
#include "CStPrefFileXML.h"
#include "NPath.h"
#include "UPSColorPickerDialog.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"

#include <string>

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
    if (in && sPSActionDescriptor->HasKey(in, key, &has) == 0 && has)
        sPSActionDescriptor->GetInteger(in, key, &v);
    return v;
}

std::string text(PIActionDescriptor in, uint32_t key)
{
    char buffer[1024] = {};
    Boolean has = 0;
    if (in && sPSActionDescriptor->HasKey(in, key, &has) == 0 && has)
        sPSActionDescriptor->GetString(in, key, buffer, int32(sizeof buffer));
    return buffer;
}

SPErr doIt(PSActionsPlugInMessage* m)
{
    PIActionDescriptor in = m->actionParameters->descriptor;
    const std::string prefsPath = text(in, K("Pref"));
    if (prefsPath.empty())
        return int32(K("PARM"));
    // The plug-in's own converter and preferences, as its start-up makes them.
    CStConvertColor converter;
    CStPrefFileXML prefs{NPath(prefsPath)};
    CStPrefFileXML::SetInt32(UPSColorPickerDialog::kPickerTypeKey, integer(in, K("Type")));

    unsigned char colour[4] = {uint8_t(integer(in, K("Rd  "))), uint8_t(integer(in, K("Grn "))),
                               uint8_t(integer(in, K("Bl  "))), uint8_t(integer(in, K("Blck")))};
    short space = short(integer(in, K("Spce")));
    const short result =
        UPSColorPickerDialog::PickColor(colour, &space, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, 0, 0, nullptr, nullptr);

    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    d->PutInteger(out, K("Rslt"), result);
    d->PutInteger(out, K("Rd  "), colour[0]);
    d->PutInteger(out, K("Grn "), colour[1]);
    d->PutInteger(out, K("Bl  "), colour[2]);
    d->PutInteger(out, K("Blck"), colour[3]);
    d->PutInteger(out, K("Spce"), space);
    if (m->actionParameters->descriptor)
        d->Free(m->actionParameters->descriptor);
    m->actionParameters->descriptor = out;
    return 0;
}

} // namespace

extern "C" SPAPI SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    auto* m = static_cast<SPMessageData*>(message);
    sSPBasic = m->basic;
    SPErr result = 0;
    if (sSPBasic->IsEqual(caller, kPSPhotoshopCaller) && sSPBasic->IsEqual(selector, kPSDoIt))
        result = doIt(static_cast<PSActionsPlugInMessage*>(message));
    else if (!sSPBasic->IsEqual(caller, kSPInterfaceCaller) && !sSPBasic->IsEqual(caller, kSPAccessCaller))
        result = int32(K("!MSG"));
    PIUSuitesRelease();
    return result;
}
