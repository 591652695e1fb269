#pragma once

// The texture tab's image button: a preview of the current simulation
// panel's fill image, and a click (or Option-T) that chooses a new one for
// the panel and its group members (ForEachGroupMember).
//
// Accepted files: "PSD", "PSB", "PDF", "EPS", "AI", "PS", "TIF", "TIFF",
// "JPG", "JPEG", "PNG", "PPM", "V" and "PKSP", whose layer port has the
// colour mode the document's mode asks (host mode numbers: 'ECMY' 4, 'Grys'
// and 'Gryc' 1, 'RGBC' 3; any other document mode takes no file). An
// unreadable file is refused with the error alert of string 16012 and its
// code, one of the wrong mode with the alert of string 16010; the panel
// keeps its image either way.
//
// References in the shared file list: the pane holds one on the path it
// shows, and each panel holding an image file one on it. A new reference is
// always taken before the old one is released, so a file never drops to no
// reference on the way (choosing the file the panel already has keeps its
// count). The destructor releases the pane's own reference.
//
// A new image announces 17400 with null when a group member changed, then
// 17409 with the path (std::string, bytes with the byte-order mark) and
// 17406 with a byte 1 (the image radio comes on).

#include "CCommander.h"
#include "NPath.h"
#include "PreviewButtonPane.h"

#include <cstdint>
#include <string>
#include <vector>

class CLumetraPanel;
class CPIFileSharedList;
struct TDocumentInfo;

class LumetraFillImagePreviewPane : public PreviewButtonPane, public CCommander {
public:
    static constexpr int32_t kMsgImage = 17409;
    static constexpr int32_t kMsgImageRadio = 17406;
    static constexpr long kStrUnreadable = 16012, kStrWrongMode = 16010;

    LumetraFillImagePreviewPane(qelADMItemSuite& suite, IADMItem item, CPIFileSharedList* files,
                                PSChannelPortsSuite1* ports, CStDraw* draw, const TDocumentInfo* document,
                                bool framed, const char* caption, SPPluginRef plugin, void* userData = nullptr);
    ~LumetraFillImagePreviewPane() override;

    void NotifyPushMessage() override;
    // 0 when a new image was taken; 1 cancelled or refused, else the code.
    virtual int16_t GetFillImagePreview();
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    void Notify(IADMNotifier notifier) override;

    static const std::vector<std::string>& FileTypes();
    // The host mode number a texture's port must have for a document mode
    // code; 0 when the document takes no texture.
    static int32_t RequiredMode(uint32_t documentMode);

    const NPath& Path() const { return _path; }
    CLumetraPanel* GetPanel() const { return _panel; }

protected:
    // The file chooser over the accepted types: 0 with a path.
    virtual int ChooseFile(std::string& path);
    virtual void AlertCode(long stringID, long code);
    virtual void AlertMessage(long stringID);

private:
    void _release(const NString& path);
    void _show(const NString& path, bool withProfile);

    NPath _path;
    CLumetraPanel* _panel = nullptr;
    CPIFileSharedList* _files;
    const TDocumentInfo* _document;
    SPPluginRef _plugin;
};
