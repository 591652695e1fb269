#pragma once

// The colour library panel's answers for its library operations inside
// the main dialog: the plug-in's string resources, the standard alerts, the
// file-save dialog over the panel's dialog item, the host's cursors and the
// plug-in's log.

#include "ColorLibraryPanelLibrariesUI.h"

#include <qelsdk/SPPlugins.h>

#include <functional>

class ColorLibraryPanelDialogHost : public TColorLibraryPanelHost {
public:
    // `minWidth` measures one view for a layout; `assign` runs the
    // assign-profile dialog.
    ColorLibraryPanelDialogHost(SPPluginRef plugin, void* item, std::function<int(CLayout*)> minWidth,
                                std::function<bool(int16_t, std::string&)> assign);

    std::string String(long id) override;
    void Alert(const std::string& text) override;
    void AlertCode(long id, long code) override;
    bool Question(const std::string& text) override;
    int PutFile(std::string& path) override;
    int GetFolder(const std::string& prompt, std::string& folder) override;
    bool AssignProfile(int16_t code, std::string& name) override;
    void Cursor(const char* name) override;
    void Log(const std::string& line) override;
    int MinWidthByLayout(CLayout* layout) override;

private:
    SPPluginRef _plugin;
    void* _item;
    std::function<int(CLayout*)> _minWidth;
    std::function<bool(int16_t, std::string&)> _assign;
};
