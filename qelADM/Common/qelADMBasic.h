#pragma once

// qelADMBasicSuite4: the basic suite of the dialog manager. This part holds
// the process-wide plug-in registry: each plug-in's bundle (its file
// reference) and the string table read from the bundle's strings file,
// the lookup and translation of texts, and the bundle's image resources.
// Texts are handed out as EF BB BF, UTF-8 and a NUL (a lone NUL when the
// buffer is too short). Entries stay while the library is loaded.

#include "qelADMExport.h"
#include "qelADMUtils.h"

#include <qelsdk/SPPlugins.h>

#include <map>
#include <string>

typedef struct _cairo_surface* ADMImageRef;

class QELADM_API qelADMBasicSuite4 {
public:
    using StringTable = qelADMUtils::StringTable;

    static int32 SetPluginFileSpec(SPPluginRef plugin, SPPlatformFileSpecification spec);
    static SPPlatformFileSpecification GetPluginFileSpec(SPPluginRef plugin);
    static int32 CleanUpPlugin(SPPluginRef plugin);
    static int32 GetIndexString(SPPluginRef plugin, int32 id, int32 index, char* buffer, int32 length);
    static int32 TranslateString(const char* source, char* buffer, int32 length);
    // The bundle's image name.type at 72 x hScale dots per inch, or null.
    static ADMImageRef GetImageResource(SPPluginRef plugin, const char* name, const char* type, float hScale,
                                        float vScale);
    static void ReleaseImageResource(ADMImageRef image);
    // A modal error alert with the text (EF BB BF and UTF-8, or Mac Roman),
    // through the dialog manager's message boxes (a responder set by tests
    // answers it instead).
    static void ErrorAlert(const char* text, wxWindow* parent);

    static std::map<SPPluginRef, SPPlatformFileSpecification> m_pluginFileSpec;
    static std::map<SPPluginRef, StringTable> m_pluginString;
};
