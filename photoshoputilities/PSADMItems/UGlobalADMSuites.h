#pragma once

// UGlobalADMSuites: the host suites the panes use besides the dialog
// manager, acquired when a plug-in loads its resources and released when it
// unloads, each into its global: the colour-space suite 1, the buffer suite
// 1, the plug-ins suite 5, the file-list suite 4 and the ZString suite 1.

#include <cstdint>

extern const void* sPSColorSpaceGlobalSuite;
extern const void* sPSBufferGlobalSuite;
extern const void* sSPPluginsGlobalSuite;
extern const void* sPSFileListGlobalSuite;
extern const void* sASZStringGlobalSuite;

class UGlobalADMSuites {
public:
    static constexpr int32_t kParm = 0x5061726D; // 'Parm'

    // 'Parm' when a global is already set or there is no basic suite;
    // otherwise the suites in order, stopping at the first the host refuses
    // (its code; those acquired stay until ReleaseCustomSuites).
    static int32_t AcquireCustomSuites();
    static void ReleaseCustomSuites();
};
