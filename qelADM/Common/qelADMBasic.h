#pragma once

// qelADMBasicSuite4: the basic suite of the dialog manager: alerts (the
// question alert's three button texts serve one alert, the title every
// later one; the texts are borrowed, not copied), popup menus over menu
// lists, tip windows, item cursors (the name last set on each control is
// remembered), number texts and a few odds and ends. It also holds
// the process-wide plug-in registry: each plug-in's bundle (its file
// reference) and the string table read from the bundle's strings file,
// the lookup and translation of texts, and the bundle's image resources.
// Texts are handed out as EF BB BF, UTF-8 and a NUL (a lone NUL when the
// buffer is too short). Entries stay while the library is loaded.

#include "qelADMExport.h"
#include "qelADMList.h"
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

    void Beep();
    void ValueToString(float value, char* buffer, int32 length, ADMUnits units, int32 precision, bool flag);
    void ValueToString(float value, char* buffer, int32 length, ADMUnits units, int32 precision, bool flag,
                       bool keepZeros);
    int32 StringToValue(const char* text, float* value, ADMUnits units);

    void ErrorAlert(const char* text, wxWindow* parent = nullptr);
    void MessageAlert(const char* text, wxWindow* parent = nullptr);
    // 1 for OK or Yes, 0 for No (and Cancel of an OK/Cancel alert), 2 for
    // Cancel of a Yes/No/Cancel alert, -1 for any other closing.
    int32 QuestionAlert(const char* text, wxWindow* window = nullptr);
    int32 YesNoAlert(const char* text, wxWindow* window = nullptr) { return QuestionAlert(text, window); }
    // A null text keeps its button with the standard label, an empty one
    // removes the button.
    void SetAlertButtonText(const char* first, const char* second, const char* third);
    void SetAlertTitle(const char* title);

    int32 GetWorkspaceBounds(ADMRect* bounds);
    int32 CreateMenu(qelADMList** list);
    int32 DisplayMenu(qelADMList* list, wxWindow* dialog, ADMPoint point);
    int32 DestroyMenu(qelADMList* list);
    int32 ADMColorToRGBColor(ADMColor, ADMRGBColor*) { return 0; }

    // 1 when the cursor changed; the same name twice does nothing.
    int32 SetCursor(wxWindow* control, SPPluginRef plugin, const char* name, const char* type, int32 hotSpotX,
                    int32 hotSpotY);
    const char* GetItemCursor(wxWindow* control);

    wxWindow* CreateTipWindow(wxWindow* parent, const char* text);
    void RepositionTipWindowToMouse(wxWindow* tip);
    void SetTipWindowText(wxWindow* tip, const char* text);
    void DestroyTipWindow(wxWindow* tip);

    wxWindow* GetActiveWindow() { return qelADMUtils::GetPhotoshopWindow(); }
    void YieldInstance();

    static std::map<SPPluginRef, SPPlatformFileSpecification> m_pluginFileSpec;
    static std::map<SPPluginRef, StringTable> m_pluginString;

private:
    const char* m_buttonTexts[3] = {nullptr, nullptr, nullptr};
    const char* m_alertTitle = nullptr;
    std::map<wxWindow*, std::string> m_itemCursors;
};
