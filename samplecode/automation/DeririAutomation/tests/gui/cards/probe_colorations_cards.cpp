// A test bundle that opens the colorations plug-in's message, channel
// enabling, information and page setup dialogs from a play, for their
// window tests. "Do It" loads the plug-in's dialog resources, opens the
// preference file 'Pref' for the run, runs what 'Dlog' names and answers.
//
// 16012, the message with the do-not-show-again box: 'Titl' and 'Mesg'
// the string ids, 'Key ' the preference key. Reply: 'Rslt' the answer,
// 'Stor' the key's stored flag (-1 when absent).
//
// 16009, the channel enabling dialog: 'Ncol' colorations (2 when absent),
// each a coloration of the target document's channels (background
// "Paper") with 'Xtra' copies of its last item appended and every item's
// user mark 'Mark' (0 when absent); the first is the shown one. Reply:
// 'Rslt', 'Msgs' the messages heard in order, 'Mrks' each coloration's
// item marks ("256 0;0 0" in decimal), 'Hght' the dialog's height when it
// opened.
//
// 16060, the coloration information dialog, on a coloration of the
// document's channels named 'Name' ("Blue" when absent; none with 'NoCo',
// its "LockEdit" "Y" with 'Lock') in a colorations document: 'Lyt ' the
// stored layout path, 'Auto' the stored auto-fill flag, 'Dflt' the default
// file's bytes written before it opens, 'File' the file panels' answers in
// order, separated by ";" (each one or more paths separated by "|", "-"
// cancelling). Each imported layout makes a coloration "Imported <n>" that
// takes the layout's fields. Reply: 'Rslt'; 'Alrt' the alerts shown;
// 'Reqs' the panels asked, "save name" or "open kinds", separated by ";";
// 'Curr' the current coloration's name afterwards; 'Back' the texts the
// layout's fields take from the current coloration and the user data
// afterwards, separated by "|"; 'LPth' the stored layout path ("-" when
// none); 'AFil' the stored auto-fill flag; 'Edit' whether the view lets
// the user edit.
//
// 16010, the coloration page setup dialog: 'Conf' the configuration's page
// "x y width height unitX unitY unitWidth unitHeight rotated", 'Res ' the
// resolution (300 when absent), 'Pct ' the percent pixels "h v" (1 1),
// 'Lims' the limits "originHMin originHMax originVMin originVMax
// largestWidth largestHeight" (the panel's defaults without a tile), 'Gdes'
// the stored guides "r g b" (each stored only when given as a number, "-"
// leaving it out), 'GdVs' the stored guides-visible flag. Reply: 'Rslt',
// 'Msgs' (the dialog's broadcasts), 'Conf' the dialog's configuration
// afterwards (two decimals), 'Rngs' its width and origin H ranges in
// pixels "wmin wmax hmin hmax", 'DGui' its guides "r g b" and visible flag,
// 'Guid' the stored guides ("-" for a missing component) and stored flag.
// 'S200' "width height widthUnits heightUnits": a size the dialog sends its
// presets popup with 18200 once it is open.
//
// 16050, the card page setup, on 'Ncol' colorations of the target
// document's channels named "Coloration 1", ... (2 when absent), the
// selected ones 'Sel ' ("0" when absent, indexes separated by blanks):
// 'Card' the stored card path, 'Emod' the stored export mode, 'Fldr' the
// stored folder, 'File' the file panels' answers as for 16060, 'Ansr' the
// answer to questions (1 the first button, 0 the other). Reply: 'Rslt',
// 'Alrt' the alerts shown, 'Reqs' the panels asked; 'Conf' the stored
// export mode ("-" when none), 'LPth' the stored card path ("-" when
// none), 'Rngs' the stored folder ("-" when none). 'Ripf' a folder of
// local RIP settings (made with its one local scheme when missing) and
// 'Mntr' the queue monitor's bundle offer the RIP entries; 'Dpth' the
// stored output depth.
//
// 16030, the colour library page setup, on a library file 'Libn'
// ("Spring.vdb" when absent) in the folder 'Dir ' with 'Nrec' records (5)
// of RGB colours and the embedded profile named 'Prof' (none when absent,
// drawn into through the plug-in's colour services), laid out by a header of
// 100 x 24 points over a body cell of 100 x 36 points with the record's colour: 'Kset' the page setup's
// stored keys before it opens ("d:scale=1.5;i:samplesH=3;b:docAll=0", the
// prefix "ColorLib.Library.ExportSamples." left out), 'Fldr', 'File',
// 'Ansr' and 'Dpth' as for 16050. Reply: 'Rslt', 'Alrt', 'Reqs'; 'Conf'
// the stored keys afterwards in the same form ("-" when none), 'Rngs' the
// stored folder, 'Msgs' the dialog's "pages first last records across
// down" when it closed.

#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromNInformation.h"
#include "CListener.h"
#include "CStPrefFileXML.h"
#include "CPSCMMConvertColor.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "CardPagSetupDialog.h"
#include "MulticolorationPagSetupDialog.h"
#include "TExportColorationConfig.h"
#include "CLayoutFillFromVDB.h"
#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "ColorLibraryPagSetupDialog.h"
#include "Fbl.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "ChannelPixelsHelperCaller.h"
#include "ColorationEnableChannelsDialog.h"
#include "ColorationIData.h"
#include "ColorationInfoDialog.h"
#include "ColorationPagSetupDialog.h"
#include "ColorationsGlobals.h"
#include "ColorationsMessageInfoDialog.h"
#include "ColorationsPrefKeys.h"
#include "ItemADMPane.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NPath.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "QelFilePanels.h"
#include "TDocumentInfo.h"
#include "UDataFork.h"
#include "ULayoutFile.h"
#include "UNColoration.h"
#include "ViewItemPane.h"
#include "qelADMBasic.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"
#include "qelADMPlatform.h"
#include "qelCustomCtrl.h"
#include "qelTypes.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/xrc/xmlres.h>

#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <type_traits>
#include <string>
#include <vector>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

bool has(PIActionDescriptor in, uint32_t key)
{
    Boolean present = 0;
    return in && sPSActionDescriptor->HasKey(in, key, &present) == 0 && present;
}
int32 integer(PIActionDescriptor in, uint32_t key, int32 otherwise = 0)
{
    int32 v = otherwise;
    if (has(in, key))
        sPSActionDescriptor->GetInteger(in, key, &v);
    return v;
}
std::string text(PIActionDescriptor in, uint32_t key)
{
    char buffer[2048] = {0};
    if (has(in, key))
        sPSActionDescriptor->GetString(in, key, buffer, sizeof buffer);
    return std::strncmp(buffer, "\xEF\xBB\xBF", 3) == 0 ? buffer + 3 : buffer;
}

class Recorder : public CListener {
public:
    Recorder() : CListener(ColorationsDialogFrame::Memory()) {}
    void ListenToMessage(int32_t message, void*) override
    {
        messages += (messages.empty() ? "" : " ") + std::to_string(message);
    }
    std::string messages;
};

struct Outcome {
    long result = 0;
    std::string messages, marks, alerts, requests, current, back, layoutPath;
    std::string config, ranges, dialogGuides, storedGuides; // the page setup's
    int32 stored = -1, height = 0, autoFill = -1, editable = -1;
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::string part;
    for (char c : text)
        if (c == separator)
            out.push_back(part), part.clear();
        else
            part += c;
    out.push_back(part);
    return out;
}

int UDataForkSave(const std::string& bytes, const std::string& path)
{
    return UDataFork::SaveToFile(bytes.data(), long(bytes.size()), path.c_str(), 0, 0, 1);
}

// A coloration of the target document's channels.
int32 documentColoration(NColoration& out)
{
    qelTypes::TChannelMap map{};
    if (const int16 answered = ChannelPixelsHelperCaller::CallInfoChannelPixels(K("Info"), &map);
        answered != 0)
        return answered;
    int count = 0;
    for (uint64_t mask : {map.composite, map.extra})
        for (; mask; mask >>= 1)
            count += int(mask & 1);
    std::vector<TChannelInfo> channels;
    if (const int32 got = PSGetChannelInfo(count, channels); got != 0)
        return got;
    UNColoration::FillColorationFromMap(&out, &map, channels, NString("Paper"), true, 0);
    return 0;
}

Outcome runMessage(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                   PIActionDescriptor in)
{
    const std::string key = text(in, K("Key "));
    ColorationsMessageInfoModal info(dialogs, items, self, 16012, int16_t(integer(in, K("Titl"))),
                                     int16_t(integer(in, K("Mesg"))), key.c_str());
    Outcome out;
    out.result = info.Run();
    bool stored = false;
    if (CStPrefFileXML::GetBool(key.c_str(), &stored))
        out.stored = stored ? 1 : 0;
    return out;
}

// The enabling dialog that notes its height when it opens.
class Noted : public ColorationEnableChannelsDialog {
public:
    using ColorationEnableChannelsDialog::ColorationEnableChannelsDialog;
    int32 height = 0;

protected:
    int Init() override
    {
        const int result = ColorationEnableChannelsDialog::Init();
        ADMRect r{};
        Suite().GetLocalRect(GetDialogRef(), &r);
        height = r.bottom - r.top;
        return result;
    }
};

Outcome runEnable(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                  PIActionDescriptor in, int32& error)
{
    NColoration filled(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    Outcome out;
    if ((error = documentColoration(filled)) != 0)
        return out;
    const int extra = integer(in, K("Xtra"));
    for (int i = 0; i < extra; ++i) {
        NColorationItem copy(*filled.GetAt(unsigned(filled.Size() - 1)));
        filled.PushBack(&copy, true);
    }
    NColorations colorations(0);
    for (int c = 0; c < integer(in, K("Ncol"), 2); ++c)
        colorations.PushBack(&filled, true);
    const int mark = integer(in, K("Mark"));
    for (int c = 0; c < colorations.Size(); ++c)
        for (int j = 0; j < colorations.GetAt(unsigned(c))->Size(); ++j)
            colorations.GetAt(unsigned(c))->GetAt(unsigned(j))->SetUserMark(mark);

    Recorder recorder;
    Noted dialog(dialogs, items);
    dialog.colorations = &colorations;
    dialog.coloration = colorations.GetAt(0);
    dialog.AddListener(&recorder);
    out.result = dialog.Run(self, ColorationEnableChannelsDialog::kResourceID);
    out.messages = recorder.messages;
    out.height = dialog.height;
    for (int c = 0; c < colorations.Size(); ++c) {
        out.marks += c ? ";" : "";
        NColoration* coloration = colorations.GetAt(unsigned(c));
        for (int j = 0; j < coloration->Size(); ++j)
            out.marks += (j ? " " : "") + std::to_string(coloration->GetAt(unsigned(j))->UserMark());
    }
    return out;
}

// The texts of the layout's fields filled from the coloration and the user data.
std::string fieldsFrom(const std::string& layoutPath, NColoration* coloration, CDataContainer* userDoc,
                       CDataContainer* userSys)
{
    CLayout layout(ColorationsDialogFrame::Memory(), nullptr);
    if (layoutPath.empty() ||
        ULayoutFile::ReadFile(ColorationsDialogFrame::Memory(), &layout, layoutPath.c_str()) != 0)
        return "";
    CLayoutFillFromNInformation filler;
    filler.SetDataContainer(coloration);
    filler.SetDataUserDoc(userDoc);
    filler.SetDataUserSys(userSys);
    CLayoutBody* body = layout.GetBody();
    filler.FillBlank(body);
    filler.FillData(0, body, 0);
    std::string out;
    bool first = true;
    for (int i = 0; i < body->CountItems(); ++i)
        if (auto* field = CLayoutFillData::FieldElement(body->GetItem(i))) {
            char buffer[300] = {};
            field->GetFieldAsString(buffer, sizeof buffer);
            out += (first ? "" : "|") + NString::RemoveBOMEncoding(buffer);
            first = false;
        }
    return out;
}

Outcome runInfo(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, PIActionDescriptor in,
                int32& error)
{
    Outcome out;
    qelTypes::TChannelMap map{};
    if (const int16 answered = ChannelPixelsHelperCaller::CallInfoChannelPixels(K("Info"), &map);
        answered != 0) {
        error = answered;
        return out;
    }
    int count = 0;
    for (uint64_t mask : {map.composite, map.extra})
        for (; mask; mask >>= 1)
            count += int(mask & 1);
    std::vector<TChannelInfo> channels;
    if ((error = PSGetChannelInfo(count, channels)) != 0)
        return out;
    NColoration filled(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    UNColoration::FillColorationFromMap(&filled, &map, channels, NString("Paper"), true, 0);
    const std::string name = has(in, K("Name")) ? text(in, K("Name")) : "Blue";
    filled.SetAttributeForKey("Name", name.c_str());
    if (has(in, K("Lock")))
        filled.SetAttributeForKey("LockEdit", "Y");
    NColorations document(0);
    document.PushBack(&filled, true);

    if (has(in, K("Lyt ")))
        CStPrefFileXML::SetString(kIDataLayoutPathPrefStr, "\xEF\xBB\xBF" + text(in, K("Lyt ")));
    if (has(in, K("Auto"))) {
        Boolean v = 0;
        sPSActionDescriptor->GetBoolean(in, K("Auto"), &v);
        CStPrefFileXML::SetBool(kIDataAutoFillPrefStr, v != 0);
    }
    if (has(in, K("Dflt"))) {
        std::string path;
        const std::string bytes = text(in, K("Dflt"));
        if (colorationidata::DefaultFilePath(path) != 0 || UDataForkSave(bytes, path) != 0) {
            error = int32(K("!Dfl"));
            return out;
        }
    }

    std::vector<std::string> answers = split(text(in, K("File")), ';');
    size_t next = 0;
    auto former = qelmacui::SetFilePanelResponder(
        [&](const qelmacui::PanelRequest& request) -> std::optional<std::vector<std::string>> {
            std::string kinds;
            for (const std::string& kind : request.types)
                kinds += (kinds.empty() ? "" : ",") + kind;
            out.requests +=
                (out.requests.empty() ? "" : ";") + (request.save ? "save " + request.name : "open " + kinds);
            if (next >= answers.size() || answers[next] == "-") {
                ++next;
                return std::nullopt;
            }
            return split(answers[next++], '|');
        });
    auto formerAlerts = qeladm::SetMessageResponder([&](const wxString& message, const wxString&, long) {
        out.alerts += (out.alerts.empty() ? "" : "|") + message.utf8_string();
        return int(wxID_OK);
    });

    CDataContainer userDoc(ColorationsDialogFrame::Memory()), userSys(ColorationsDialogFrame::Memory());
    int made = 0;
    ColorationInfoDialog dialog(dialogs, items);
    dialog.colorations = &document;
    dialog.coloration = has(in, K("NoCo")) ? nullptr : document.GetAt(0);
    dialog.userDoc = &userDoc;
    dialog.userSys = &userSys;
    dialog.backgroundName = "Paper";
    dialog.channelMap = &map;
    dialog.channels = &channels;
    dialog.newIDataColoration = [&](CLayout* layout) -> NColoration* {
        NColoration copy(filled);
        copy.SetAttributeForKey("Name", ("Imported " + std::to_string(++made)).c_str());
        document.PushBack(&copy, true);
        NColoration* added = document.GetAt(unsigned(document.Size() - 1));
        CLayoutFillFromNInformation filler;
        filler.SetDataContainer(added);
        filler.FillData(0, layout->GetBody(), 1);
        return added;
    };
    out.result = dialog.Run(self, ColorationInfoDialog::kResourceID);
    qelmacui::SetFilePanelResponder(former);
    qeladm::SetMessageResponder(formerAlerts);

    NString current;
    if (dialog.CurrentColoration())
        dialog.CurrentColoration()->AttributeForKey("Name", current);
    out.current = current.Data(NString::kEncodingUTF8);
    out.editable = dialog.FieldsEditable() ? 1 : 0;
    std::string stored;
    out.layoutPath =
        CStPrefFileXML::GetString(kIDataLayoutPathPrefStr, stored) ? NString::RemoveBOMEncoding(stored) : "-";
    bool autoFill = false;
    out.autoFill = CStPrefFileXML::GetBool(kIDataAutoFillPrefStr, &autoFill) ? autoFill : -1;
    out.back =
        fieldsFrom(out.layoutPath == "-" ? "" : out.layoutPath,
                   dialog.CurrentColoration() ? dialog.CurrentColoration() : &filled, &userDoc, &userSys);
    return out;
}

// The page setups' file panels: the answers in turn, each one or more
// paths separated by "|" ("-" cancelling), every request noted as "save",
// "folder" or "open" in `requests`.
qelmacui::PanelResponder pageSetupPanels(std::vector<std::string> answers, std::string& requests)
{
    auto next = std::make_shared<size_t>(0);
    return [answers = std::move(answers), next, &requests](
               const qelmacui::PanelRequest& request) -> std::optional<std::vector<std::string>> {
        requests += (requests.empty() ? "" : ";") + std::string(request.save      ? "save"
                                                                : request.folders ? "folder"
                                                                                  : "open");
        const size_t at = (*next)++;
        if (at >= answers.size() || answers[at] == "-")
            return std::nullopt;
        return split(answers[at], '|');
    };
}

// The card page setup over colorations of the document's channels.
// The card (16050) and multicoloration (16040) page setups share their
// inputs, responders and reply.
template <class Dialog>
Outcome runColorationsPagSetup(SPPluginRef self, qelADMDialogSuite5& dialogs, PIActionDescriptor in, int32& error)
{
    Outcome out;
    NColoration filled(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    if ((error = documentColoration(filled)) != 0)
        return out;
    NColorations colorations(0);
    const std::vector<std::string> names = split(text(in, K("Name")), ';');
    for (int c = 0; c < integer(in, K("Ncol"), 2); ++c) {
        const std::string name =
            size_t(c) < names.size() ? names[size_t(c)] : "Coloration " + std::to_string(c + 1);
        filled.SetAttributeForKey("Name", name.c_str());
        colorations.PushBack(&filled, true);
    }
    TDocumentInfo info{};
    PSGetDocumentResolution(&info.resolution);
    PSGetDocumentWidth(info.resolution, &info.width);
    PSGetDocumentHeight(info.resolution, &info.height);
    for (const auto& [key, code] :
         {std::pair{"Card.ExportConfig.cardPath", K("Card")}, std::pair{"Coloration.ExportMode", K("Emod")},
          std::pair{"Coloration.FolderPath", K("Fldr")}})
        if (has(in, code)) // stored as the plug-in stores them: UTF-8 behind the mark
            CStPrefFileXML::SetString(key, "\xEF\xBB\xBF" + text(in, code));
    for (const std::string& entry : split(text(in, K("Kset")), ';'))
        if (const size_t eq = entry.find('='); eq != std::string::npos)
            CStPrefFileXML::SetString(entry.substr(0, eq).c_str(), entry.substr(eq + 1));

    if (has(in, K("Dpth")))
        CStPrefFileXML::SetInt32("Colorations.DefaultSettings.OutputDepth", integer(in, K("Dpth")));
    std::unique_ptr<CStRipSettings> rip;
    if (has(in, K("Ripf"))) {
        rip = std::make_unique<CStRipSettings>();
        CStRipSettings::SetLocalFolder("\xEF\xBB\xBF" + text(in, K("Ripf")));
    }
    sRipEngineCGIFullPath = has(in, K("Mntr")) ? "\xEF\xBB\xBF" + text(in, K("Mntr")) : std::string();

    auto former = qelmacui::SetFilePanelResponder(pageSetupPanels(split(text(in, K("File")), ';'), out.requests));
    const int answer = integer(in, K("Ansr"), 1) == 1 ? int(wxID_OK) : int(wxID_CANCEL);
    auto formerAlerts = qeladm::SetMessageResponder([&](const wxString& message, const wxString&, long) {
        out.alerts += (out.alerts.empty() ? "" : "|") + message.utf8_string();
        return answer;
    });
    auto formerQuestions = qelADMMessageDialogCocoa::SetResponder([&](wxMessageDialog& question) {
        out.alerts += (out.alerts.empty() ? "" : "|") + question.GetMessage().utf8_string();
        return answer;
    });

    TExportColorationConfig setup{};
    std::stringstream page(text(in, K("Conf")));
    if (page >> setup.x >> setup.y >> setup.width >> setup.height >> setup.unitX >> setup.unitY >>
        setup.unitWidth >> setup.unitHeight) {
        int rotated = 0;
        page >> rotated;
        setup.rotated = uint8_t(rotated != 0);
    } else {
        setup = TExportColorationConfig{}; // the whole design
    }
    Dialog dialog(dialogs);
    dialog.mDocumentInfo = &info;
    dialog.mColorations = &colorations;
    if constexpr (std::is_same_v<Dialog, CardPagSetupDialog>)
        dialog.mCurrentColoration = colorations.GetAt(0);
    else
        dialog.mPageSetup = &setup;
    std::stringstream selected(has(in, K("Sel ")) ? text(in, K("Sel ")) : "0");
    for (int32_t index; selected >> index;)
        dialog.mIndexes.AddItems(&index, 1);
    try {
        out.result = dialog.Run(self, Dialog::kResourceID);
    } catch (int32 code) {
        error = code;
    }
    qelmacui::SetFilePanelResponder(former);
    qeladm::SetMessageResponder(formerAlerts);
    qelADMMessageDialogCocoa::SetResponder(formerQuestions);
    sRipEngineCGIFullPath.clear();
    rip.reset();
    std::string stored;
    out.config =
        CStPrefFileXML::GetString("Coloration.ExportMode", stored) ? NString::RemoveBOMEncoding(stored) : "-";
    out.layoutPath = CStPrefFileXML::GetString("Card.ExportConfig.cardPath", stored)
                         ? NString::RemoveBOMEncoding(stored)
                         : "-";
    out.ranges =
        CStPrefFileXML::GetString("Coloration.FolderPath", stored) ? NString::RemoveBOMEncoding(stored) : "-";
    if constexpr (std::is_same_v<Dialog, MulticolorationPagSetupDialog>) {
        out.current = dialog.DocName();
        out.messages = std::to_string(dialog.DocCounter());
        int32_t across = 0;
        out.stored = CStPrefFileXML::GetInt32("Multicoloration.ColorationsConfig.samplesH", &across) ? across : -1;
    }
    return out;
}

struct TLibraryKey {
    char type;
    const char* name;
};
constexpr TLibraryKey kLibraryKeys[] = {
    {'d', "scale"},         {'d', "docResolution"}, {'i', "docResUnits"},     {'d', "docWidthSize"},
    {'i', "docWidthUnits"}, {'i', "docWidthPixels"}, {'d', "docHeightSize"},  {'i', "docHeightUnits"},
    {'i', "docHeightPixels"}, {'b', "docHorizontal"}, {'i', "docNum"},        {'i', "docStart"},
    {'i', "docEnd"},        {'b', "docAll"},         {'b', "bodyDirecction"}, {'b', "scaleAuto"},
    {'b', "saveToDisk"},    {'i', "samplesH"},       {'i', "samplesV"}};
const std::string kLibraryPrefix = "ColorLib.Library.ExportSamples.";

void storeLibraryKeys(const std::string& given)
{
    for (const std::string& entry : split(given, ';')) {
        const size_t eq = entry.find('=');
        if (entry.size() < 3 || entry[1] != ':' || eq == std::string::npos)
            continue;
        const std::string key = kLibraryPrefix + entry.substr(2, eq - 2), value = entry.substr(eq + 1);
        if (entry[0] == 'd')
            CStPrefFileXML::SetDouble(key.c_str(), std::stod(value));
        else if (entry[0] == 'i')
            CStPrefFileXML::SetInt32(key.c_str(), std::stoi(value));
        else
            CStPrefFileXML::SetBool(key.c_str(), value == "1");
    }
}

std::string storedLibraryKeys()
{
    std::string out;
    for (const TLibraryKey& k : kLibraryKeys) {
        const std::string key = kLibraryPrefix + k.name;
        std::string value;
        double d = 0;
        int32_t i = 0;
        bool b = false;
        if (k.type == 'd' && CStPrefFileXML::GetDouble(key.c_str(), &d)) {
            char text[64];
            std::snprintf(text, sizeof text, "%g", d);
            value = text;
        } else if (k.type == 'i' && CStPrefFileXML::GetInt32(key.c_str(), &i)) {
            value = std::to_string(i);
        } else if (k.type == 'b' && CStPrefFileXML::GetBool(key.c_str(), &b)) {
            value = b ? "1" : "0";
        } else {
            continue;
        }
        out += (out.empty() ? "" : ";") + std::string(1, k.type) + ":" + k.name + "=" + value;
    }
    return out.empty() ? "-" : out;
}

constexpr char kLibraryLayout[] =
    "<HEADER WIDTH=\"100\" HEIGHT=\"24\" <TEXT STRING=\"Library\" TOP=\"4\" LEFT=\"6\" WIDTH=\"80\" "
    "HEIGHT=\"16\" FONT_SIZE=\"12\">><BODY WIDTH=\"100\" HEIGHT=\"36\" <FILTERCOLOR NAME=\"Color\" "
    "TOP=\"4\" LEFT=\"6\" WIDTH=\"60\" HEIGHT=\"28\">>";

// The colour library page setup over a library made for the run.
// The plug-in's colour services as its reload makes them, for the run: the
// colour settings, the profile list and the converter over the host's
// colour space suite.
struct TPluginColorServices {
    TPluginColorServices()
    {
        const void* suite = nullptr;
        if (sSPBasic->AcquireSuite(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, &suite) == 0)
            colorSpace = static_cast<PSColorSpaceSuite1*>(const_cast<void*>(suite));
        converter.emplace(colorSpace);
    }
    ~TPluginColorServices()
    {
        converter.reset();
        if (colorSpace)
            sSPBasic->ReleaseSuite(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1);
    }
    TPluginColorServices(const TPluginColorServices&) = delete;
    TPluginColorServices& operator=(const TPluginColorServices&) = delete;

    CStPrefColorSettings settings;
    CStProfileList profiles{true};
    PSColorSpaceSuite1* colorSpace = nullptr;
    std::optional<CPSCMMConvertColor> converter;
};

Outcome runLibraryPagSetup(SPPluginRef self, qelADMDialogSuite5& dialogs, PIActionDescriptor in, int32& error)
{
    Outcome out;
    storeLibraryKeys(text(in, K("Kset")));
    if (has(in, K("Fldr")))
        CStPrefFileXML::SetString("Coloration.FolderPath", "\xEF\xBB\xBF" + text(in, K("Fldr")));
    if (has(in, K("Dpth")))
        CStPrefFileXML::SetInt32("Colorations.DefaultSettings.OutputDepth", integer(in, K("Dpth")));

    auto former = qelmacui::SetFilePanelResponder(pageSetupPanels(split(text(in, K("File")), ';'), out.requests));
    const int answer = integer(in, K("Ansr"), 1) == 1 ? int(wxID_OK) : int(wxID_CANCEL);
    auto formerAlerts = qeladm::SetMessageResponder([&](const wxString& message, const wxString&, long) {
        out.alerts += (out.alerts.empty() ? "" : "|") + message.utf8_string();
        return answer;
    });

    // A library's embedded profile is drawn into through colour management.
    const TPluginColorServices colorServices;

    fbl::ValentinaInit(1 << 20);
    {
        const std::string file = text(in, K("Dir ")) + "/" + (has(in, K("Libn")) ? text(in, K("Libn")) : "Spring.vdb");
        auto db = UVDBDataBase_v3::Create(file.c_str());
        if (!db) {
            error = int32(K("!Lib"));
        } else {
            // The library's colour management as the panel keeps it.
            CVDBColorManagementInfo info(ItemPane::MemoryController(), nullptr, 0, nullptr, nullptr, nullptr, 0,
                                         "");
            if (has(in, K("Prof"))) {
                const std::string profile = text(in, K("Prof"));
                UVDBDataBase_v3::SetEmbededNameProfile(db, profile.c_str(), int(profile.size()));
                TProfileDesc embedded;
                embedded.name = NString(profile.c_str(), NString::kEncodingUTF8);
                info.SetEmbedProfileInfo(embedded);
                UVDBDataBase_v3::SetXtra(db, &info);
            }
            auto table = UVDBDataBase_v3::GetColorTable(db);
            UVDBTable_v3::AddPrivateFields(table);
            const int colour = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
            const int records = integer(in, K("Nrec"), 5);
            for (int r = 0; r < records; ++r) {
                const uint32_t code = uint32_t(r + 1);
                const unsigned char rgb[4] = {uint8_t(40 * r), uint8_t(255 - 40 * r), 128, 0};
                UVDBTable_v3::SetBlank(table);
                UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                            reinterpret_cast<const char*>(&code), 4);
                UVDBTable_v3::SetFieldValue(table, colour, fbl::forAdd, reinterpret_cast<const char*>(rgb), 4);
                table->AddRecord();
            }
            table->Flush();
            {
                CVDBMarked library(db);
                CLayoutFillFromVDB filler(&library);
                CLayout layout(ColorationsDialogFrame::Memory(), nullptr);
                layout.LoadFromStream(kLibraryLayout, long(sizeof kLibraryLayout), "");
                ColorLibraryPagSetupDialog dialog(dialogs);
                dialog.mContainer = &library;
                dialog.mLayoutTemplate = &layout;
                dialog.mLayoutFillData = &filler;
                try {
                    out.result = dialog.Run(self, ColorLibraryPagSetupDialog::kResourceID);
                } catch (int32 code) {
                    error = code;
                }
                out.messages = std::to_string(dialog.PageCount()) + " " + std::to_string(dialog.FirstPage()) + " " +
                               std::to_string(dialog.LastPage()) + " " + std::to_string(dialog.RecordCount()) +
                               " " + std::to_string(dialog.SamplesH()) + " " + std::to_string(dialog.SamplesV());
            }
            table = nullptr;
            UVDBDataBase_v3::SetXtra(db, nullptr);
            UVDBDataBase_v3::Close(db);
        }
    }
    fbl::ValentinaShutDown();
    qelmacui::SetFilePanelResponder(former);
    qeladm::SetMessageResponder(formerAlerts);
    out.config = storedLibraryKeys();
    std::string stored;
    out.ranges =
        CStPrefFileXML::GetString("Coloration.FolderPath", stored) ? NString::RemoveBOMEncoding(stored) : "-";
    return out;
}

std::vector<double> numbers(const std::string& text)
{
    std::vector<double> out;
    std::stringstream s(text);
    for (double v; s >> v;)
        out.push_back(v);
    return out;
}

std::string twoDecimals(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

// The page setup dialog that, once open, hands its presets popup a size
// with the select-only message 18200.
class PresetOnOpen : public ColorationPagSetupDialog {
public:
    using ColorationPagSetupDialog::ColorationPagSetupDialog;
    std::optional<TPagSetupDefault> silent;

protected:
    int Init() override
    {
        const int result = ColorationPagSetupDialog::Init();
        if (silent)
            BroadcastMessage(18200, &*silent);
        return result;
    }
};

Outcome runPagSetup(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                    PIActionDescriptor in)
{
    const char* components[3] = {"red", "green", "blue"};
    const std::string guides = kColorationsGuidesColorPrefStr;
    {
        std::stringstream given(text(in, K("Gdes")));
        std::string part;
        for (int c = 0; c < 3 && given >> part; ++c)
            if (part != "-")
                CStPrefFileXML::SetUInt16((guides + "." + components[c]).c_str(), uint16_t(std::stoi(part)));
    }
    if (has(in, K("GdVs"))) {
        Boolean v = 0;
        sPSActionDescriptor->GetBoolean(in, K("GdVs"), &v);
        CStPrefFileXML::SetBool(kColorationsGuidesVisiblePrefStr, v != 0);
    }
    Recorder recorder;
    PresetOnOpen dialog(dialogs, items);
    if (const std::vector<double> p = numbers(text(in, K("S200"))); p.size() == 4) {
        dialog.silent.emplace();
        dialog.silent->widthSize = p[0], dialog.silent->heightSize = p[1];
        dialog.silent->widthUnits = int32_t(p[2]), dialog.silent->heightUnits = int32_t(p[3]);
    }
    if (const std::vector<double> c = numbers(text(in, K("Conf"))); c.size() == 9) {
        dialog.config.x = c[0], dialog.config.y = c[1], dialog.config.width = c[2],
        dialog.config.height = c[3];
        dialog.config.unitX = int32_t(c[4]), dialog.config.unitY = int32_t(c[5]);
        dialog.config.unitWidth = int32_t(c[6]), dialog.config.unitHeight = int32_t(c[7]);
        dialog.config.rotated = uint8_t(c[8]);
    }
    dialog.resolution = has(in, K("Res ")) ? integer(in, K("Res ")) : 300;
    if (const std::vector<double> p = numbers(text(in, K("Pct "))); p.size() == 2)
        dialog.percentPixelsH = p[0], dialog.percentPixelsV = p[1];
    if (const std::vector<double> l = numbers(text(in, K("Lims"))); l.size() == 6) {
        dialog.originHMin = int32_t(l[0]), dialog.originHMax = int32_t(l[1]);
        dialog.originVMin = int32_t(l[2]), dialog.originVMax = int32_t(l[3]);
        dialog.largestWidth = int32_t(l[4]), dialog.largestHeight = int32_t(l[5]);
    }
    dialog.AddListener(&recorder);
    Outcome out;
    out.result = dialog.Run(self, ColorationPagSetupDialog::kResourceID);
    out.messages = recorder.messages;
    const TExportColorationConfig& c = dialog.config;
    out.config = twoDecimals(c.x) + " " + twoDecimals(c.y) + " " + twoDecimals(c.width) + " " +
                 twoDecimals(c.height) + " " + std::to_string(c.unitX) + " " + std::to_string(c.unitY) + " " +
                 std::to_string(c.unitWidth) + " " + std::to_string(c.unitHeight) + " " +
                 std::to_string(c.rotated);
    double a = 0, b = 0, e = 0, f = 0;
    dialog.GetWidthPixMargins(&a, &b);
    dialog.GetOriginHPixMargins(&e, &f);
    out.ranges = twoDecimals(a) + " " + twoDecimals(b) + " " + twoDecimals(e) + " " + twoDecimals(f);
    out.dialogGuides = std::to_string(dialog.guidesColor[0]) + " " + std::to_string(dialog.guidesColor[1]) +
                       " " + std::to_string(dialog.guidesColor[2]) + " " + (dialog.guidesVisible ? "1" : "0");
    std::string stored;
    for (int k = 0; k < 3; ++k) {
        uint16_t v = 0;
        stored +=
            (k ? " " : "") +
            (CStPrefFileXML::GetUInt16((guides + "." + components[k]).c_str(), &v) ? std::to_string(v) : "-");
    }
    bool visible = false;
    stored +=
        CStPrefFileXML::GetBool(kColorationsGuidesVisiblePrefStr, &visible) ? (visible ? " 1" : " 0") : " -";
    out.storedGuides = stored;
    return out;
}

SPErr doIt(PSActionsPlugInMessage* m)
{
    if (!wxTheApp)
        return int32(K("!IMP"));
    SPPluginRef self = m->d.self;
    SPPlatformFileSpecification spec{};
    if (sSPPlugins->GetPluginFileSpecification(self, &spec) != 0)
        return int32(K("!Hlp"));
    qelADMBasicSuite4::SetPluginFileSpec(self, spec);
    std::string xrc;
    if (!GetResourcePath(xrc, spec, "ColorationsUI", "xrc"))
        return int32(K("!Hlp"));
    static const bool handlers = [] {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
        return true;
    }();
    (void)handlers;
    if (!wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)))
        return int32(K("!Hlp"));

    PIActionDescriptor in = m->actionParameters->descriptor;
    const long dialogID = integer(in, K("Dlog"));
    std::unique_ptr<CStPrefFileXML> prefs;
    if (const std::string file = text(in, K("Pref")); !file.empty())
        prefs = std::make_unique<CStPrefFileXML>(NPath(NString(file.c_str(), NString::kEncodingUTF8)));
    static qelADMDialogSuite5 dialogs;
    static qelADMItemSuite items(&dialogs);
    ItemADMPane::SetDialogSuite(&dialogs);

    Outcome outcome;
    int32 error = 0;
    if (dialogID == 16012)
        outcome = runMessage(self, dialogs, items, in);
    else if (dialogID == ColorationEnableChannelsDialog::kResourceID)
        outcome = runEnable(self, dialogs, items, in, error);
    else if (dialogID == ColorationInfoDialog::kResourceID)
        outcome = runInfo(self, dialogs, items, in, error);
    else if (dialogID == ColorationPagSetupDialog::kResourceID)
        outcome = runPagSetup(self, dialogs, items, in);
    else if (dialogID == CardPagSetupDialog::kResourceID)
        outcome = runColorationsPagSetup<CardPagSetupDialog>(self, dialogs, in, error);
    else if (dialogID == MulticolorationPagSetupDialog::kResourceID)
        outcome = runColorationsPagSetup<MulticolorationPagSetupDialog>(self, dialogs, in, error);
    else if (dialogID == ColorLibraryPagSetupDialog::kResourceID)
        outcome = runLibraryPagSetup(self, dialogs, in, error);
    else
        error = int32(K("PARM"));
    prefs.reset();
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
    if (error != 0)
        return error;

    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    d->PutInteger(out, K("Rslt"), int32(outcome.result));
    d->PutString(out, K("Msgs"), outcome.messages.c_str());
    d->PutString(out, K("Mrks"), outcome.marks.c_str());
    d->PutInteger(out, K("Stor"), outcome.stored);
    d->PutInteger(out, K("Hght"), outcome.height);
    d->PutString(out, K("Alrt"), outcome.alerts.c_str());
    d->PutString(out, K("Reqs"), outcome.requests.c_str());
    d->PutString(out, K("Curr"), outcome.current.c_str());
    d->PutString(out, K("Back"), outcome.back.c_str());
    d->PutString(out, K("LPth"), outcome.layoutPath.c_str());
    d->PutInteger(out, K("AFil"), outcome.autoFill);
    d->PutInteger(out, K("Edit"), outcome.editable);
    d->PutString(out, K("Conf"), outcome.config.c_str());
    d->PutString(out, K("Rngs"), outcome.ranges.c_str());
    d->PutString(out, K("DGui"), outcome.dialogGuides.c_str());
    d->PutString(out, K("Guid"), outcome.storedGuides.c_str());
    if (m->actionParameters->descriptor)
        d->Free(m->actionParameters->descriptor);
    m->actionParameters->descriptor = out;
    return 0;
}

} // namespace

extern "C" SPAPI SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    auto* m = static_cast<SPMessageData*>(message);
    sSPBasic = m->basic;
    SPErr result = 0;
    try {
        if (sSPBasic->IsEqual(caller, kSPAccessCaller)) {
            if (sSPBasic->IsEqual(selector, kSPAccessUnloadSelector))
                qelADMBasicSuite4::CleanUpPlugin(m->self);
        } else if (sSPBasic->IsEqual(caller, kPSPhotoshopCaller) && sSPBasic->IsEqual(selector, kPSDoIt)) {
            result = doIt(static_cast<PSActionsPlugInMessage*>(message));
        } else if (!sSPBasic->IsEqual(caller, kSPInterfaceCaller)) {
            result = int32(K("!MSG"));
        }
    } catch (int32 code) {
        result = code;
    } catch (const std::exception&) {
        result = int32(K("!EXC"));
    }
    PIUSuitesRelease();
    return result;
}
