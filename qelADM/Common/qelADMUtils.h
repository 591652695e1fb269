#pragma once

// qelADMUtils: the translations under every suite of the dialog manager.
// Host rectangles and points (16-bit) to window geometry and back, window
// state, numbers to and from text with a display precision, the host's 8-bit
// texts to and from toolkit strings, and mouse state to the modifier word.
//
// Texts passed in are NUL-terminated bytes whose leading mark names their
// encoding (none: Mac Roman; EF BB BF: UTF-8; FF FE / FE FF: UTF-16); texts
// handed out are EF BB BF, UTF-8 and a NUL. Rectangles are top, left, bottom,
// right with bottom and right exclusive; toolkit rectangles x, y, width,
// height. A window asked for a negative width or height shows nothing while
// its bounds answer the size as asked, so that growing it back restores it.

#include "qelADMExport.h"

#include <IADM.h>
#include <qelsdk/SPTypes.h>

#include <map>
#include <string>
#include <string_view>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/window.h>

class QELADM_API qelADMUtils {
public:
    using StringTable = std::map<std::string, std::string>;

    static wxRect ADMRectToWX(const ADMRect& rect);
    static ADMRect wxRectToADM(const wxRect& rect);

    static void SetLocalRect(wxWindow* window, const ADMRect& rect);
    static void GetLocalRect(wxWindow* window, ADMRect* rect);
    static void SetBoundsRect(wxWindow* window, const ADMRect& rect);
    static void GetBoundsRect(wxWindow* window, ADMRect* rect);
    static void SetClientRect(wxWindow* window, const ADMRect& rect);
    static void GetClientRect(wxWindow* window, ADMRect* rect);
    static void GetBestSize(wxWindow* window, ADMPoint* size);
    static void Move(wxWindow* window, int32 x, int32 y);
    static void Size(wxWindow* window, int32 width, int32 height);
    static void SetMinWidth(wxWindow* window, int32 width);
    static void SetMinHeight(wxWindow* window, int32 height);
    static int32 GetMinWidth(wxWindow* window);
    static int32 GetMinHeight(wxWindow* window);
    static void Show(wxWindow* window, uint8 show);
    static bool IsVisible(wxWindow* window);
    static void Enable(wxWindow* window, uint8 enable);
    static bool IsEnabled(wxWindow* window);
    static void LocalToScreenPoint(wxWindow* window, ADMPoint* point);
    static void ScreenToLocalPoint(wxWindow* window, ADMPoint* point);
    static void LocalToScreenRect(wxWindow* window, ADMRect* rect);
    static void ScreenToLocalRect(wxWindow* window, ADMRect* rect);
    static void Invalidate(wxWindow* window);
    static void InvalidateRect(wxWindow* window, const ADMRect& rect);
    static void Update(wxWindow* window, bool yield);

    // The value in the C locale with `precision` decimals (-1: default
    // formatting), the point replaced by the user's decimal separator, and
    // unless keepZeros trailing zeros (and a bare separator) removed.
    static wxString ValueToString(double value, int32 precision, bool keepZeros);
    // The same text in the process's 8-bit encoding: at most length - 1 bytes
    // and a NUL; a length of 0 writes nothing.
    static void ValueToString(float value, char* buffer, int32 length, int32 precision, bool keepZeros);
    // True for a number (commas read as points), an empty text or "-" (then
    // 0); false and 0 otherwise.
    static bool StringToValue(const char* text, float* value);

    // Decodes a text passed in; an undecodable text is the empty string.
    static wxString ADMStringToWX(const char* text);
    // The string in Mac Roman: at most length - 1 bytes and a NUL. A string
    // with a character Mac Roman lacks leaves the empty text.
    static void WXStringToADM(const wxString& text, char* buffer, int32 length);
    // EF BB BF, the UTF-8 bytes and a NUL when they fit; else a lone NUL.
    static void WXStringToUTF8(const wxString& text, char* buffer, int32 length);

    static ADMModifiers GetModifiers(const wxMouseEvent& event);
    // The same of a mouse state (no click count).
    static ADMModifiers GetModifiers(const wxMouseState& state);

    // True for the dialog manager's custom controls and any static text.
    static bool IsCustomCtrl(wxWindow* window);

    // Applies the named cursor (null: the empty one) to the control: the
    // host's stock names, else the bundle's png name.type with its hot spot,
    // else the empty cursor. The control's answer; false for no control.
    static bool SetCursor(wxWindow* control, const SPPlatformFileSpecification& spec, const char* name,
                          const char* type, int32 hotSpotX, int32 hotSpotY);

    static wxWindow* GetPhotoshopWindow() { return nullptr; }
    static intptr_t GetPhotoshopWindowHandle() { return 0; }

    // Reads the plug-in bundle's strings file into the table: 0 when at least
    // one entry was stored; -1 when the bundle, the file or every entry is
    // missing; minus the system error number when the file cannot be read.
    static int32 ReadStrings(const SPPlatformFileSpecification& spec, StringTable& table);
    // Parses the bytes of a strings file into the table (which it does not
    // empty first); the number of entries stored.
    static int ParseStrings(std::string_view bytes, StringTable& table);
    // Parses one line of a strings file (UTF-8) into the table; true when an
    // entry was stored.
    static bool AddStringLine(const std::string& line, StringTable& table);

    // Opens the bundle's first ".rsrc" file as a classic resource file:
    // its reference number, -1 when none opens.
    static int16 OpenRsrc(const SPPlatformFileSpecification& spec);
    static void CloseRsrc(int16 refNum);
};
