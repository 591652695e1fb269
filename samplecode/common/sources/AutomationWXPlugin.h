#pragma once

// The plug-in object of an automation plug-in bundle, which is at once the
// bundle's toolkit application. The host talks to the bundle through
// AutoPluginMain; the frame makes the object with the bundle's
// AllocatePlugin, starts the toolkit, picks the interface language, loads the
// plug-in's translation catalogs and dialog resources, dispatches the host's
// messages to the virtual operations below, maps every failure to a host
// result code and ends the toolkit when the host unloads the bundle.
//
// A plug-in derives from this class, replaces DoIt, ReloadPlugin,
// UnloadPlugin and About, calls the base ReloadPlugin first and ends its
// UnloadPlugin with the base one. To fail with a result code from deep
// inside a run it stores the code with SetErrorCode and throws `this`.
//
// Language numbers are of the older toolkit numbering (WxLanguage30).

#include <qelsdk/PIActions.h>
#include <qelsdk/SPMessages.h>

#include <wx/app.h>
#include <wx/intl.h>

#include <string>

class AutomationWXPlugin : public wxApp {
public:
    // Result codes of the frame.
    static constexpr int32 kBadParameter = 0x5041524D; // 'PARM'
    static constexpr int32 kBadMessage = 0x214D5347;   // '!MSG'
    static constexpr int32 kOutOfMemory = 0x214D454D;  // '!MEM'
    static constexpr int16 kAboutDialogID = 16000;

    explicit AutomationWXPlugin(SPPluginRef plugin = nullptr);
    ~AutomationWXPlugin() override;

    bool OnInit() override;
    int OnExit() override;
    // -1: the toolkit processes the event normally.
    int FilterEvent(wxEvent& event) override;
    // Appends the failure to the assertion log; nothing is shown.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

    virtual int32 DoIt(PSActionsPlugInMessage* message);
    virtual int32 StartupPlugin(SPInterfaceMessage* message);
    virtual int32 ShutdownPlugin(SPInterfaceMessage* message);
    virtual int32 UnloadPlugin(SPInterfaceMessage* message);
    virtual int32 ReloadPlugin(SPInterfaceMessage* message);
    virtual int32 UnloadPluginResources();
    // Loads the XML dialog resource file "<name>.<type>" of the bundle's
    // resources folder: 0, or -2 when it is missing or does not load (the
    // stored path names what was tried). The first item id is not used.
    virtual int32 ReloadPluginResources(const char* name, const char* type, int32 firstItemID);
    virtual int32 About(SPInterfaceMessage* message);
    // The dispatcher of the host's messages: '!MSG' for an unknown pair.
    virtual int32 Message(const char* caller, const char* selector, void* message);

    SPPluginRef GetPluginRef() const { return fPluginRef; }
    int32 GetErrorCode() const { return fErrorCode; }
    void SetErrorCode(int32 code) { fErrorCode = code; }
    const std::string& GetResourceFilePath() const { return fResourceFilePath; }
    int32 GetLanguage() const { return fLanguage; }
    wxLocale& GetLocale() { return fLocale; }

    // Prints UTF-8 text to the standard output (never through the toolkit's
    // wide printing, which turns the host's output wide).
    static void PrintMessage(const std::string& utf8);

protected:
    SPPluginRef fPluginRef;
    int32 fErrorCode;
    std::string fResourceFilePath;
    int32 fLanguage;
    wxLocale fLocale;

private:
    // The plug-in's file reference from the host and its bundle folder
    // (empty when it has no path); 0 or the host's error.
    int32 _bundleFolder(SPPlatformFileSpecification& spec, std::string& folder);
};

// Supplied by each bundle: makes its own subclass with the host's reference.
AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin);

extern "C" SPAPI SPErr AutoPluginMain(const char* caller, const char* selector, void* message);
