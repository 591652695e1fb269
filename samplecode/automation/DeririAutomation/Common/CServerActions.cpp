/*
 * Keeps an ordered list of named server actions with the server's URL, and fills it from an XML
 * settings file. One list is shared by the whole process and lives as long as at least one
 * CStServerActions object does, so such an object must exist before LoadLocalSettings is called.
 * That call finds and checks the file, and LoadSetting then replaces the URL and the actions in
 * the shared list. Lookups go by position or by name without regard to case.
 */
#include "CServerActions.h"

#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "NXML.h"
#include "QelTrustedFile.h"
#include "ULogFailure.h"

#include <algorithm>
#include <cctype>

namespace {

const char kSettingsFile[] = "TvexLocalHostServerSetting.xml";

// The unsigned char parameter matters: std::toupper is undefined for negative values, which bytes
// above 127 would be where char is signed. It works byte by byte, so it is used for the file's
// keywords, while action names go through upperName.
std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// An attribute's text as the list holds texts (UTF-8 led by its mark).
std::string text(const std::string& value)
{
    return NString(value, NString::kEncodingUTF8).DataBOM(NString::kEncodingUTF8);
}

// NString's upper-casing, so that names compare as the plug-in shows them.
std::string upperName(const std::string& name)
{
    NString value(name);
    value.Uppercase();
    return value.Data(NString::kEncodingUTF8);
}

// Null outputs are skipped, so a caller asks only for the fields it wants.
void fill(const CServerAction& from, std::string* action, std::string* params, std::string* attach,
          bool* multiple, bool* automatic)
{
    if (action)
        *action = from.Action();
    if (params)
        *params = from.Params();
    if (attach)
        *attach = from.Attach();
    if (multiple)
        *multiple = from.Multiple();
    if (automatic)
        *automatic = from.Automatic();
}

} // namespace

// --- One action ---------------------------------------------------------------------------

CServerAction::CServerAction(void* owner) : _owner(owner) {}

// Relies on the assignment leaving _owner alone: the copy takes the other's contents but belongs
// to the owner passed in.
CServerAction::CServerAction(const CServerAction& other, void* owner) : _owner(owner)
{
    *this = other;
}

CServerAction::~CServerAction() = default;

// Copies everything but _owner, since an action stays with its list when its contents change.
CServerAction& CServerAction::operator=(const CServerAction& other)
{
    if (this != &other) {
        _name = other._name;
        _action = other._action;
        _params = other._params;
        _attach = other._attach;
        _multiple = other._multiple;
        _automatic = other._automatic;
    }
    return *this;
}

// The owner is left out, so equal actions in two different lists compare equal.
bool CServerAction::operator==(const CServerAction& other) const
{
    return _name == other._name && _action == other._action && _params == other._params &&
           _attach == other._attach && _multiple == other._multiple && _automatic == other._automatic;
}

// --- The list -----------------------------------------------------------------------------

CServerActions::CServerActions(void* owner) : _owner(owner) {}

CServerActions::~CServerActions()
{
    RemoveServerCommands();
}

// The list owns its actions, so pointers to them are dead after this. The URL is kept.
void CServerActions::RemoveServerCommands()
{
    for (CServerAction* action : _actions)
        delete action;
    _actions.clear();
}

CServerActions& CServerActions::operator=(const CServerActions& other)
{
    // Needed for more than speed: assigning a list to itself would delete the actions before
    // copying them.
    if (this == &other)
        return *this;
    _url = other._url;
    RemoveServerCommands();
    // Each action is duplicated with this list as its owner; sharing the pointers would have both
    // lists delete them.
    for (const CServerAction* action : other._actions)
        _actions.push_back(new CServerAction(*action, this));
    return *this;
}

// Order counts, and so does the case of names, unlike in the lookup by name.
bool CServerActions::operator==(const CServerActions& other) const
{
    if (_url != other._url || _actions.size() != other._actions.size())
        return false;
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!(*_actions[i] == *other._actions[i]))
            return false;
    return true;
}

bool CServerActions::SetServerURL(const std::string& url)
{
    _url = url;
    return true;
}

bool CServerActions::GetServerCommand(int index, std::string* name, std::string* action, std::string* params,
                                      std::string* attach, bool* multiple, bool* automatic) const
{
    // Checked before anything is written, so a bad index leaves all the outputs as they were.
    if (index < 0 || index >= CountServerCommands())
        return false;
    const CServerAction& found = *_actions[size_t(index)];
    if (name)
        *name = found.Name();
    fill(found, action, params, attach, multiple, automatic);
    return true;
}

// Returns the index, usable with the overload above, or -1 with the outputs untouched. The first
// match wins: with "Send" at 0 and "SEND" at 1, either spelling returns 0.
int CServerActions::GetServerCommand(const std::string& name, std::string* action, std::string* params,
                                     std::string* attach, bool* multiple, bool* automatic) const
{
    const std::string wanted = upperName(name);
    for (size_t i = 0; i < _actions.size(); ++i)
        if (upperName(_actions[i]->Name()) == wanted) {
            fill(*_actions[i], action, params, attach, multiple, automatic);
            return int(i);
        }
    return -1;
}

// Appends without looking for the name, so duplicates are kept and the order of calls sets the
// indices.
bool CServerActions::AddServerCommand(const std::string& name, const std::string& action,
                                      const std::string& params, const std::string& attach, bool multiple,
                                      bool automatic)
{
    auto* added = new CServerAction(this);
    added->SetName(name);
    added->SetAction(action);
    added->SetParams(params);
    added->SetAttach(attach);
    added->SetMultiple(multiple);
    added->SetAutomatic(automatic);
    _actions.push_back(added);
    return true;
}

// --- The process-wide list ------------------------------------------------------------------

CServerActions* CStServerActions::mLocalSettings = nullptr;
int CStServerActions::mRefCount = 0;

// The first object creates the list and later ones share it. With two alive the count is 2;
// destroying one leaves the list in place, destroying the other deletes it.
CStServerActions::CStServerActions()
{
    if (mRefCount == 0 && !mLocalSettings)
        mLocalSettings = new CServerActions(nullptr);
    ++mRefCount;
}

CStServerActions::~CStServerActions()
{
    if (--mRefCount == 0) {
        delete mLocalSettings;
        mLocalSettings = nullptr;
    }
}

void CStServerActions::LoadLocalSettings(const std::string& folder)
{
    if (!mLocalSettings)
        return;
    NPath path{NString(folder)};
    path.MakeDirectory();
    path.SetFileName(kSettingsFile);
    const std::string file = path.Data(NString::kEncodingUTF8);
    // A missing file is a normal case and isn't logged; the list keeps what it had. Testing this
    // first also keeps an absent file from being reported by the check below.
    if (!NFile(file, NString::kEncodingUTF8).Exists())
        return;
    // A file that fails this check is logged and not opened, and the actions from an earlier load
    // remain.
    if (!qelfolders::IsTrustedSettingsFile(file)) {
        ULogFailure("server settings not read, the file may be changed by other users: " + file,
                    int(UXmlServerSettings::kErrSettings));
        return;
    }
    const int16_t result =
        UXmlServerSettings::LoadSetting(*mLocalSettings, path.DataBOM(NString::kEncodingUTF8));
    if (result != 0)
        ULogFailure("server settings not read: " + file, result);
}

// --- The settings file ----------------------------------------------------------------------

int16_t UXmlServerSettings::LoadSetting(CServerActions& list, const std::string& file)
{
    try {
        NXML document;
        if (!document.LoadFromFile(NString(file).Data(NString::kEncodingUTF8), true))
            return kErrNotXML;
        // Another root element counts as nothing to read: the result is 0, so the caller logs
        // nothing, and the list is untouched.
        if (upper(document.GetMainKey()) != "SERVER")
            return 0;
        std::string url;
        // The URL is required, and its absence is found before the list is changed.
        if (!document.GetMainAttributeByName("URL", url))
            return kErrSettings;
        // The list changes from here on and is not rolled back: an exception further down leaves
        // the new URL and the actions added so far.
        list.SetServerURL(text(url));
        // Each read replaces the actions: the plug-in reads the file at
        // every run into the same list.
        list.RemoveServerCommands();
        NDataContainerArray children;
        // Without child elements the load still succeeds, with the URL set and no actions.
        if (!document.GetObjectsForKey(document.GetMainKey(), children))
            return 0;
        for (NDataContainer* child : children) {
            if (!child)
                continue;
            std::string name, action, params, attach, multiple, mode;
            // The results of these reads are not tested, so an element lacking some attributes is
            // still added as an action.
            child->GetMainAttributeByName("Name", name);
            child->GetMainAttributeByName("Action", action);
            child->GetMainAttributeByName("Params", params);
            child->GetMainAttributeByName("Attach", attach);
            child->GetMainAttributeByName("Multiple", multiple);
            child->GetMainAttributeByName("Mode", mode);
            // The two flags are read differently: any text starting with Y or y means multiple,
            // while the mode must be the whole word, so "auto" counts and "automatic" does not.
            list.AddServerCommand(text(name), text(action), text(params), text(attach),
                                  upper(multiple).starts_with('Y'), upper(mode) == "AUTO");
        }
        return 0;
    } catch (const std::exception& e) {
        ULogFailure("server settings read in part", e);
        return kErrSettings;
    }
}

int16_t UXmlServerSettings::SaveSetting(const CServerActions&, const std::string&)
{
    return kErrSettings;
}
