/*
 * Sets up and tears down what an automation bundle keeps while loaded, held in two file-wide
 * pointers and the suite table the caller passes. Missing suites are only reported on standard
 * error, so callers get no failure back.
 */
#include "AutomationBundleState.h"

#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "NString.h"
#include "UGlobalADMSuites.h"

#include <qelsdk/PIUSuites.h>

#include <cstdio>

namespace automationbundle {

namespace {
CNewDataController* sMemCTRL = nullptr;
CStPrefFileXML* sPreferences = nullptr;
} // namespace

void Reload(TCustomSuiteRow* suites, const std::string& name, const std::string& vendor, const char* tag)
{
    // Their codes only tell which suites are there; the bundle goes on.
    if (const int32_t code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "%s: the pane suites are not all there (%d)\n", tag, int(code));
    // In place before the table is walked, and cleared in Unload only after the table's suites are
    // released.
    stk::gBasicSuite = sSPBasic;
    if (const int32_t code = stk::AcquireCustomSuites(suites))
        std::fprintf(stderr, "%s: a suite of the bundle is missing (%d)\n", tag, int(code));
    // Deleting first lets a second reload without an unload between replace the objects instead of
    // leaking them.
    delete sMemCTRL;
    sMemCTRL = new CNewDataController();
    delete sPreferences;
    sPreferences = new CStPrefFileXML(NString(name + ".xprf"), NString(vendor));
}

void Unload(TCustomSuiteRow* suites)
{
    delete sPreferences;
    // Null again, so that the delete in a later Reload does not free the same object twice.
    sPreferences = nullptr;
    delete sMemCTRL;
    sMemCTRL = nullptr;
    stk::ReleaseCustomSuites(suites);
    stk::gBasicSuite = nullptr;
    UGlobalADMSuites::ReleaseCustomSuites();
}

} // namespace automationbundle
