/*
 * Forwards the requests of the channel dialogs to the plug-in's picker, spectrophotometer and
 * library panel classes, and holds the slot in which other services can be installed. Callers go
 * through Get, which hands out the installed object or else the built-in sNone, so they never test
 * for null. PickColor turns the request struct into the picker's pointer arguments and copies the
 * results back into it. The slot is a plain static pointer shared by the whole plug-in, with no
 * locking around it.
 */
#include "ChannelColorServices.h"

#include "ColorLibraryNewBtnPaneUI.h"

#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStSpectrometer.h"
#include "NColoration.h"
#include "UNProfileInfo.h"
#include "UPSColorPickerDialog.h"
#include "UPSColorSpectrometerDialog.h"

#include <cstring>

namespace {

// The plug-in's colour picker, with the coloration's profile and proofing
// settings; no library panel yet; the spectrophotometer is the active
// driver, measured through its dialogs (none opens without a driver).
class NoServices : public IChannelColorServices {
public:
    int PickColor(SPPluginRef, TPickColorRequest& request) override
    {
        char profile[256] = {};
        const std::string name = request.profile.Data(NString::kEncodingUTF8);
        // The name is copied only if it fits with its terminator, so at most 255 bytes; a longer
        // one leaves the buffer empty instead of cut in the middle.
        if (name.size() < sizeof profile)
            std::memcpy(profile, name.c_str(), name.size() + 1);
        const bool inks = request.inkColors.count > 0;
        // The picker takes a pointer to a byte while the request holds a bool, so the flag travels
        // through this local and is copied back after the call.
        unsigned char inkPage = request.inkLevelsFlag ? 1 : 0;
        const int engine =
            request.configVersion == 1 || request.configVersion == 2 ? request.configVersion : 0;
        // The picker works with the coloration's profile and proofing.
        CProfileInfo profileInfo(nullptr);
        CProofingInfo proofingInfo(nullptr);
        if (request.coloration) {
            UNProfile2ProfileInfo::toCProfileInfo(request.coloration->ProfileAddr(), &profileInfo);
            UNProofing2ProofingInfo::toCProofingInfo(request.coloration->ProofingAddr(), &proofingInfo);
        }
        // Without a coloration the two info objects hold nothing from the request, so the picker
        // gets null for both.
        const bool settings = request.coloration != nullptr;
        const short result = UPSColorPickerDialog::PickColor(
            request.colour, &request.space, profile, &request.written, request.listener,
            settings ? &profileInfo : nullptr, settings ? &proofingInfo : nullptr,
            inks ? &inkPage : nullptr, inks ? &request.inkColors : nullptr,
            inks ? &request.inkLevels : nullptr, engine, 0,
            request.config1.empty() ? nullptr : request.config1.data(),
            request.config2.empty() ? nullptr : request.config2.data());
        // Without ink colours the picker got no pointer to the flag, so the request keeps its own
        // value.
        if (inks)
            request.inkLevelsFlag = inkPage != 0;
        return result;
    }
    int SpectroStatus() override { return CStSpectrometer::GetStatus(); }
    bool SpectroIsCalibrated(int16_t mode) override { return CStSpectrometer::IsCalibrated(mode); }
    int16_t SpectroMode() override { return CStSpectrometer::sMode; }
    int SpectroKeyPressed() override { return CStSpectrometer::KeyPressed(); }
    void SpectroStart() override { CStSpectrometer::Start(); }
    void SpectroEnd() override { CStSpectrometer::End(); }
    int SpectroGetOption(int option, int* value) override
    {
        // Read into a local first, so the caller's value stays untouched when the status is not 0;
        // value itself may be null.
        int32_t read = 0;
        const int16_t status = CStSpectrometer::GetOption(option, &read);
        if (status == 0 && value)
            *value = int(read);
        return status;
    }
    int SpectroCalibrate(SPPluginRef plugin) override
    {
        // Answers -1 without an active driver, before any dialog is opened.
        return CStSpectrometer::sStSpectrometer ? UPSColorSpectrometerDialog::Calibrate(plugin) : -1;
    }
    int SpectroMeasureSpot(SPPluginRef plugin, void* colour, int depth, int count, int16_t space, int option,
                           bool quiet) override
    {
        if (!CStSpectrometer::sStSpectrometer)
            return -1;
        return UPSColorSpectrometerDialog::MeasureSpot(plugin, colour, int16_t(depth), count, space, option,
                                                       quiet);
    }
    bool SpectroTimerBusy() override { return UPSColorSpectrometerDialog::mTimerBusy; }
    bool LibraryTimerInUse() override { return ColorLibraryNewBtnPane::SpectroReadTimerInUse(); }
    void* LibraryTimerItem() override { return ColorLibraryNewBtnPane::SpectroReadTimerItem(); }
    void LibraryTimerStop() override { ColorLibraryNewBtnPane::SpectroReadTimerStop(); }
    void LibraryTimerStart(void* item) override { ColorLibraryNewBtnPane::SpectroReadTimerStart(item); }
    CPIFileSharedList* FileSharedList() override { return nullptr; }
    PSChannelPortsSuite1* ChannelPorts() override { return nullptr; }
};

NoServices sNone;
IChannelColorServices* sInstalled = nullptr;

} // namespace

IChannelColorServices& ChannelColorServices::Get()
{
    return sInstalled ? *sInstalled : sNone;
}

// Returns the former services so that a caller can put them back later. The object is not owned
// and must outlive its time in the slot.
IChannelColorServices* ChannelColorServices::Set(IChannelColorServices* services)
{
    IChannelColorServices* previous = sInstalled;
    sInstalled = services;
    return previous;
}
