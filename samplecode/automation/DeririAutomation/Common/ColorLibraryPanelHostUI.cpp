/*
 * Answers the library operations by passing each request on to a string resource, alert, file
 * dialog, cursor or log call, or to one of two stored callbacks. The plug-in reference and the
 * dialog item are kept as given and not released here. Either callback may be empty: a missing
 * profile dialog counts as refused, and a missing measure as width 0.
 */
#include "ColorLibraryPanelHostUI.h"

#include "ColorationsLog.h"
#include "UNavigationDialogs.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"

ColorLibraryPanelDialogHost::ColorLibraryPanelDialogHost(SPPluginRef plugin, void* item,
                                                         std::function<int(CLayout*)> minWidth,
                                                         std::function<bool(int16_t, std::string&)> assign)
    : _plugin(plugin), _item(item), _minWidth(std::move(minWidth)), _assign(std::move(assign))
{
}

std::string ColorLibraryPanelDialogHost::String(long id)
{
    // Zeroed first, so that a lookup that writes nothing yields an empty string.
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, buffer, sizeof buffer);
    return buffer;
}

void ColorLibraryPanelDialogHost::Alert(const std::string& text)
{
    AlertErrorStr(text.c_str());
}

void ColorLibraryPanelDialogHost::AlertCode(long id, long code)
{
    AlertErrorStrResCode(_plugin, id, code);
}

bool ColorLibraryPanelDialogHost::Question(const std::string& text)
{
    return AlertQuestionStr(text.c_str()) == 1;
}

// The path goes in as the proposal and comes back as the choice; OpenLibraryData takes a nonzero
// result as a cancelled dialog.
int ColorLibraryPanelDialogHost::PutFile(std::string& path)
{
    return CustomPutFileExtDlg(_item, path, "", "");
}

int ColorLibraryPanelDialogHost::GetFolder(const std::string& prompt, std::string& folder)
{
    return CustomGetFolderExtDlg(_item, folder, "", prompt, "");
}

bool ColorLibraryPanelDialogHost::AssignProfile(int16_t code, std::string& name)
{
    return _assign && _assign(code, name);
}

void ColorLibraryPanelDialogHost::Cursor(const char* name)
{
    if (_item)
        qelADMBasicSuite4().SetCursor(static_cast<IADMItem>(_item), _plugin, name, nullptr, 0, 0);
}

void ColorLibraryPanelDialogHost::Log(const std::string& line)
{
    AddLogMessage(NString(line, NString::kEncodingUTF8));
}

int ColorLibraryPanelDialogHost::MinWidthByLayout(CLayout* layout)
{
    return _minWidth ? _minWidth(layout) : 0;
}
