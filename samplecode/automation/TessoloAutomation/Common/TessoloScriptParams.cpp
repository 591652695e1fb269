// The script parameters of the rapport plug-in: the plain keys of a
// recorded action (values as texts with units) and the commands whose
// values come as property lists in the mark-up of the result report.

#include "TessoloRapport.h"

#include "TessoloExports.h"

#include "NString.h"
#include "NXML.h"
#include "RapportDialog.h"
#include "RapportScriptValues.h"

#include "qelsdk/PIUSuites.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <vector>

using namespace rapportscript;

// Carries a play's parameters between the host's action descriptor and _scriptData in both
// directions, and turns the script's values into pixels and resolutions. DoInitParams sets the
// defaults, DoReadScriptParams fills _scriptData and picks _command, and DoWriteScriptParams
// answers in the form that _command calls for: plain keys for a recorded action, status and report
// for the report commands. The conversion methods write to _rapportInfo, _repeatInfo or the
// caller's offset and read _documentInfo, so the document's size and resolution have to be there
// first. The drop must be converted before the final size, which reads the converted drop.
int32 TessoloRapport::DoInitParams()
{
    _dialogMode = 1;
    _status = kOK;
    _result = 0;
    return 0;
}

int32 TessoloRapport::DoReadScriptParams(void* message)
{
    // The automatic-rapport flag outlives the reset of the other values: a play without XARp says
    // nothing about it and must not switch it.
    const uint8_t keepActive = _scriptData.autoRapportActive;
    _scriptData = TRapportScriptData();
    _scriptData.autoRapportActive = keepActive;
    // A play without a Cmd key counts as a recorded action, and DoWriteScriptParams relies on this
    // value to answer with plain keys.
    _command = kPSAc;
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    if (!m || !m->actionParameters)
        return _result;
    // Taken before the descriptor is looked at, so the host's play mode holds even for a play that
    // brings no parameters.
    _dialogMode = m->actionParameters->playInfo;
    PIActionDescriptor d = m->actionParameters->descriptor;
    if (!d || !sPSActionDescriptor.get())
        return _result;
    try {
        TRapportScriptData& s = _scriptData;
        if (!Has(d, FourCC("Cmd "))) {
            if (Has(d, FourCC("Drop"))) {
                const std::string drop = KeyText(d, FourCC("Drop"), 256);
                // A text such as 2/3 fills numerator and denominator. A denominator of 0 marks the
                // drop as a length instead: 25 mm becomes numerator 25 with its unit in dropUnit.
                // Later code tells the two forms apart by the denominator.
                RapportDialog::GetFraction(drop.c_str(), s.dropNumerator, s.dropDenominator);
                if (s.dropDenominator == 0)
                    ValueWithUnit(drop, s.dropNumerator, s.dropUnit);
                s.dropGiven = 1;
            }
            if (Has(d, FourCC("Mde "))) {
                DescriptorEnumTypeID type = 0;
                DescriptorEnumID value = 0;
                Check(sPSActionDescriptor->GetEnumerated(d, FourCC("Mde "), &type, &value));
                // Hrzn alone means horizontal; another value counts as vertical. The direction by
                // itself is enough to set dropGiven, so the reply then holds both Drop and Mde.
                s.horizontal = value == FourCC("Hrzn");
                s.dropGiven = 1;
            }
            if (Has(d, FourCC("OfsH"))) {
                ValueWithUnit(KeyText(d, FourCC("OfsH"), 256), s.offsetHorizontal, s.offsetHorizontalUnit);
                // One offset is enough to set the flag. The reply then writes both, the absent one
                // with its value from the fresh TRapportScriptData.
                s.offsetGiven = 1;
            }
            if (Has(d, FourCC("OfsV"))) {
                ValueWithUnit(KeyText(d, FourCC("OfsV"), 256), s.offsetVertical, s.offsetVerticalUnit);
                s.offsetGiven = 1;
            }
            if (Has(d, FourCC("StOr"))) {
                Boolean b = false;
                Check(sPSActionDescriptor->GetBoolean(d, FourCC("StOr"), &b));
                s.setOrigin = b != 0;
            }
            ReadFinalSizeKeys(d, s);
            if (Has(d, FourCC("RaRp"))) {
                s.rapportPercentage = Number(KeyText(d, FourCC("RaRp"), 256));
                // One percentage marks the pair as given: a play with RaRp 50 and no PrRp is
                // answered with 50.00 % and, from the default, 25.00 %.
                s.percentagesGiven = 1;
            }
            if (Has(d, FourCC("PrRp"))) {
                s.previewPercentage = Number(KeyText(d, FourCC("PrRp"), 256));
                s.percentagesGiven = 1;
            }
            return _result;
        }

        DescriptorEnumTypeID type = 0;
        DescriptorEnumID command = 0;
        Check(sPSActionDescriptor->GetEnumerated(d, FourCC("Cmd "), &type, &command));
        _command = command;
        std::string rap, fsz, off, arp;
        const bool hasRap = Has(d, FourCC("XRap")), hasOff = Has(d, FourCC("XOff"));
        if (command == kRead) {
            const bool hasFsz = Has(d, FourCC("XFsz"));
            if (hasRap)
                rap = KeyText(d, FourCC("XRap"), 0);
            if (hasFsz)
                fsz = KeyText(d, FourCC("XFsz"), 0);
            if (hasOff)
                off = KeyText(d, FourCC("XOff"), 0);
            // For Read the three lists are optional. An empty XRap text does not count as a given
            // drop, whereas the final size and the offset count as given as soon as their keys are
            // present.
            s.dropGiven = !rap.empty();
            s.finalGiven = hasFsz;
            s.offsetGiven = hasOff;
        } else if (command == kRpNO || command == kRpYO) {
            // These two commands need both the drop and the offsets; XARp stays optional. Without
            // one of the two the status becomes kNoRr, no list is read, and the reply will carry
            // that status without a report.
            if (!hasRap || !hasOff) {
                // The dialog mode stays as it was, so the run asks the user.
                _status = kNoRr;
                // Replaces the mode taken from playInfo, so even a play in mode 2 brings up the
                // dialog.
                _dialogMode = 1;
                return _result;
            }
            rap = KeyText(d, FourCC("XRap"), 0);
            off = KeyText(d, FourCC("XOff"), 0);
            if (Has(d, FourCC("XARp")))
                arp = KeyText(d, FourCC("XARp"), 0);
            s.dropGiven = 1;
            s.offsetGiven = 1;
        } else if (command != kRpAt) {
            // An unknown command is a matter of status, not of error: _result is left alone, and
            // DoWriteScriptParams later leaves the host's descriptor untouched.
            _status = kUnkn;
            return _result;
        }

        for (const TProperty& p : Properties(rap)) {
            if (Same(p.id, "Horizontal"))
                s.horizontal = Same(p.kind, "true");
            else if (Same(p.id, "SetOrigin"))
                s.setOrigin = Same(p.kind, "true");
            else if (Same(p.id, "Drop_Units")) {
                // The slash decides the form: 1/1 is split into the numbers 1 and 1, while a text
                // without a slash is read as a length with a unit and gets the denominator 0 that
                // marks it.
                const size_t slash = p.value.find('/');
                if (slash != std::string::npos) {
                    s.dropNumerator = std::strtod(p.value.substr(0, slash).c_str(), nullptr);
                    s.dropDenominator = std::strtod(p.value.substr(slash + 1).c_str(), nullptr);
                } else {
                    ValueWithUnit(p.value, s.dropNumerator, s.dropUnit);
                    s.dropDenominator = 0;
                }
            }
        }
        for (const TProperty& p : Properties(fsz)) {
            if (Same(p.id, "FinalSizeHorizontal_Units"))
                ValueWithUnit(p.value, s.finalWidth, s.finalWidthUnit);
            else if (Same(p.id, "FinalSizeVertical_Units"))
                ValueWithUnit(p.value, s.finalHeight, s.finalHeightUnit);
            else if (Same(p.id, "FinalOriginHorizontal_Units"))
                ValueWithUnit(p.value, s.finalOriginHorizontal, s.finalOriginHorizontalUnit);
            else if (Same(p.id, "FinalOriginVertical_Units"))
                ValueWithUnit(p.value, s.finalOriginVertical, s.finalOriginVerticalUnit);
        }
        for (const TProperty& p : Properties(off)) {
            if (Same(p.id, "OffsetHorizontal_Units"))
                ValueWithUnit(p.value, s.offsetHorizontal, s.offsetHorizontalUnit);
            else if (Same(p.id, "OffsetVertical_Units"))
                ValueWithUnit(p.value, s.offsetVertical, s.offsetVerticalUnit);
        }
        for (const TProperty& p : Properties(arp))
            if (Same(p.id, "AutoRapport_Active"))
                s.autoRapportActive = Same(p.kind, "true");
    } catch (int32 code) {
        // The code is kept in _result and the exception still goes on, so both the caller and a
        // later look at the object see the failure.
        _result = code;
        throw;
    }
    return _result;
}

int32 TessoloRapport::DoWriteScriptParams(void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    if (!m || !m->actionParameters || !sPSActionDescriptor.get())
        return _result;
    // Only commands known here get a reply. For others the function leaves before a descriptor is
    // made, so there is nothing to free.
    const bool report = _command == kRead || _command == kRpAt || _command == kRpNO || _command == kRpYO;
    if (!report && _command != kPSAc) {
        _status = kUnkn;
        return _result;
    }
    PIActionDescriptor out = nullptr;
    Check(sPSActionDescriptor->Make(&out));
    OSErr err = 0;
    const TRapportScriptData& s = _scriptData;
    // The first error sticks: after it the remaining puts are skipped, and one check at the end is
    // enough. A key is a literal of four characters plus its terminator, which the array size
    // enforces at compile time.
    auto putText = [&](const char(&key)[5], const std::string& text) {
        if (!err)
            err = sPSActionDescriptor->PutString(out, FourCC(key), const_cast<char*>(text.c_str()));
    };
    if (_command == kPSAc) {
        if (s.dropGiven) {
            // Writes the drop back in the form it was given: a fraction as 2/3, a length as 25.000
            // mm.
            if (s.dropDenominator != 0) {
                char fraction[64] = {};
                RapportDialog::SeFraction(fraction, sizeof fraction, s.dropNumerator, s.dropDenominator);
                putText("Drop", fraction);
            } else {
                putText("Drop", PlainText(s.dropNumerator, s.dropUnit));
            }
            if (!err)
                err = sPSActionDescriptor->PutEnumerated(out, FourCC("Mde "), FourCC("RpMd"),
                                                         s.horizontal ? FourCC("Hrzn") : FourCC("Vrtc"));
        }
        if (s.offsetGiven) {
            putText("OfsH", PlainText(s.offsetHorizontal, s.offsetHorizontalUnit));
            putText("OfsV", PlainText(s.offsetVertical, s.offsetVerticalUnit));
        }
        if (s.setOrigin && !err)
            err = sPSActionDescriptor->PutBoolean(out, FourCC("StOr"), true);
        if (s.finalGiven) {
            // The minimum repeat stands in for the four origin and size texts, since
            // RepeatFinalSizeScriptData can derive that rectangle from a fractional drop and the
            // document.
            if (s.minimumRepeat) {
                if (!err)
                    err = sPSActionDescriptor->PutBoolean(out, FourCC("MnRp"), true);
            } else {
                putText("ROrH", PlainText(s.finalOriginHorizontal, s.finalOriginHorizontalUnit));
                putText("ROrV", PlainText(s.finalOriginVertical, s.finalOriginVerticalUnit));
                putText("RWdt", PlainText(s.finalWidth, s.finalWidthUnit));
                putText("RHgt", PlainText(s.finalHeight, s.finalHeightUnit));
            }
        }
        if (s.percentagesGiven) {
            putText("RaRp", NString::StringWithDouble(s.rapportPercentage, 2) + " %");
            putText("PrRp", NString::StringWithDouble(s.previewPercentage, 2) + " %");
        }
    } else {
        // The status goes out for every report command, the report itself only with kOK.
        err = sPSActionDescriptor->PutEnumerated(out, FourCC("Rslt"), FourCC("TRsl"), _status);
        if (_status == kOK)
            putText("XRap", _reportXML);
    }
    // Until this point the host's descriptor is untouched. On failure the half-filled new one is
    // freed here and the host keeps what it had.
    if (err) {
        sPSActionDescriptor->Free(out);
        _result = err;
        return _result;
    }
    // The old descriptor is released before its pointer is overwritten, or it would leak. From
    // here on the new one belongs to the message and must not be freed here.
    if (m->actionParameters->descriptor)
        sPSActionDescriptor->Free(m->actionParameters->descriptor);
    m->actionParameters->descriptor = out;
    m->actionParameters->recordInfo = 0;
    // Runs once the reply is in place, and for report commands only; a recorded action sends
    // nothing to the watcher.
    if (report && _listenerActive)
        _sendReport();
    return _result;
}

void TessoloRapport::_sendReport()
{
    std::string event;
    VendorGetRepeatWatchUniqueString(event);
    // The watcher is told, not asked: its failure is its own message on the
    // standard output and does not fail the run.
    CallRepeatWatch(kWrit, event.c_str(), _reportXML.c_str());
}

// --- Script values to pixels ---------------------------------------------------------------------

int32_t TessoloRapport::ToPixels(double value, int32_t unit, bool horizontal, int32_t keep) const
{
    // The flag picks the document side, width or height, that the value is measured against. The
    // caller passes the current value as keep, which is the result when the unit is not converted.
    return rapportscript::ToPixels(value, unit, _documentInfo.resolution,
                                   horizontal ? _documentInfo.width : _documentInfo.height, keep);
}

void TessoloRapport::RapportDropScriptData()
{
    const TRapportScriptData& s = _scriptData;
    _rapportInfo.horizontal = s.horizontal;
    if (s.dropDenominator != 0) {
        // Fraction parts are cut to whole numbers, not rounded: 2.9 becomes 2.
        _rapportInfo.dropNumerator = int32_t(std::trunc(s.dropNumerator));
        _rapportInfo.dropDenominator = int32_t(std::trunc(s.dropDenominator));
    } else {
        _rapportInfo.dropNumerator =
            ToPixels(s.dropNumerator, s.dropUnit, s.horizontal != 0, _rapportInfo.dropNumerator);
        // Zero tells readers of _rapportInfo that dropNumerator is a distance in pixels and not
        // part of a fraction.
        _rapportInfo.dropDenominator = 0;
    }
}

void TessoloRapport::RapportOffsetScriptData(VPoint& offset)
{
    const TRapportScriptData& s = _scriptData;
    // The offset is input as well as output: a side whose unit is not converted keeps the value
    // the caller passed in.
    offset.h = ToPixels(s.offsetHorizontal, s.offsetHorizontalUnit, true, offset.h);
    offset.v = ToPixels(s.offsetVertical, s.offsetVerticalUnit, false, offset.v);
}

void TessoloRapport::RepeatFinalSizeScriptData(bool minimumRepeat)
{
    const TRapportScriptData& s = _scriptData;
    qelTypes::VRect& f = _rapportInfo.finalRect;
    const double W = _documentInfo.width, H = _documentInfo.height;
    const int32_t d = _rapportInfo.dropDenominator;
    // Needs a fractional drop. With a drop given as a length the minimum repeat is not computed,
    // and the origin and size from the script are used below.
    if (minimumRepeat && d != 0) {
        // A drop of 1/2 gives x = 2. On a document of 140 x 92 the rectangle becomes 280 x 92 for
        // a vertical drop and 140 x 184 for a horizontal one. The product is formed in double, so
        // it cannot overflow int32.
        const double x = double(d) * _rapportInfo.dropNumerator;
        f.top = f.left = 0;
        if (_rapportInfo.horizontal) {
            f.right = int32_t(std::trunc(W));
            f.bottom = int32_t(std::trunc(x * H));
        } else {
            f.right = int32_t(std::trunc(x * W));
            f.bottom = int32_t(std::trunc(H));
        }
        return;
    }
    // Origin first, because right and bottom are size plus origin: left 10 and width 100 give
    // right 110.
    f.left = ToPixels(s.finalOriginHorizontal, s.finalOriginHorizontalUnit, true, f.left);
    f.top = ToPixels(s.finalOriginVertical, s.finalOriginVerticalUnit, false, f.top);
    // A size whose unit is not converted keeps the old side; the origin is added all the same.
    f.right = ToPixels(s.finalWidth, s.finalWidthUnit, true, f.right) + f.left;
    f.bottom = ToPixels(s.finalHeight, s.finalHeightUnit, false, f.bottom) + f.top;
}

void TessoloRapport::RepeatResolutionScriptData()
{
    // Percentages of the document's resolution: 50 at a resolution of 300 gives 150.
    _repeatInfo.firstResolution = _documentInfo.resolution * _scriptData.rapportPercentage / 100;
    _repeatInfo.secondResolution = _documentInfo.resolution * _scriptData.previewPercentage / 100;
}
