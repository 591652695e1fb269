#pragma once

// The server actions of the colorations plug-in: named requests it sends,
// with colorations, to one server, read from the settings file
// "TvexLocalHostServerSetting.xml" of the shared documents folder.
//
// CServerAction: a name shown to the user, the request (put after the
// server address when it begins with "/", else the whole address), its
// parameter text, what goes with it ("XCM" or "URL"), and whether it takes
// several colorations and is automatic (left out of the context menu).
// Texts read from the file are UTF-8 led by its byte-order mark.
//
// CServerActions: the server address and the actions in the order they
// were added; it owns them.
//
// CStServerActions: a holder of the process-wide list. The first holder
// makes the list, the last one deletes it. Not guarded: one thread at a
// time.
//
// UXmlServerSettings: the reader of the settings file (root "Server", any
// case, attribute "URL", one child element an action with the attributes
// "Name", "Action", "Params", "Attach", "Multiple" (true when it begins with
// "Y" in any case) and "Mode" ("AUTO" in any case: automatic)). Results: 0;
// -43 for a file that does not load as XML; -36 for a root without "URL"
// and for anything else that fails.

#include <cstdint>
#include <string>
#include <vector>

class CServerAction {
public:
    static constexpr uint32_t kClassID = uint32_t('S') << 24 | uint32_t('v') << 16 | uint32_t('A') << 8 | 'c';

    explicit CServerAction(void* owner = nullptr);
    CServerAction(const CServerAction& other, void* owner);
    virtual ~CServerAction();

    virtual uint32_t GetClassID() const { return kClassID; }
    virtual void* GetSuper() const { return _owner; }
    // The four texts and the two flags; the owner stays.
    virtual CServerAction& operator=(const CServerAction& other);
    // The four texts byte for byte and both flags.
    virtual bool operator==(const CServerAction& other) const;

    virtual const std::string& Name() const { return _name; }
    virtual void SetName(const std::string& name) { _name = name; }
    virtual const std::string& Action() const { return _action; }
    virtual void SetAction(const std::string& action) { _action = action; }
    virtual const std::string& Params() const { return _params; }
    virtual void SetParams(const std::string& params) { _params = params; }
    virtual const std::string& Attach() const { return _attach; }
    virtual void SetAttach(const std::string& attach) { _attach = attach; }
    virtual bool Multiple() const { return _multiple; }
    virtual void SetMultiple(bool multiple) { _multiple = multiple; }
    virtual bool Automatic() const { return _automatic; }
    virtual void SetAutomatic(bool automatic) { _automatic = automatic; }

private:
    void* _owner;
    std::string _name;
    std::string _action;
    std::string _params;
    std::string _attach;
    bool _multiple = false;
    bool _automatic = false;
};

class CServerActions {
public:
    static constexpr uint32_t kClassID = uint32_t('S') << 24 | uint32_t('v') << 16 | uint32_t('A') << 8 | 'L';

    explicit CServerActions(void* owner = nullptr);
    CServerActions(const CServerActions&) = delete;
    virtual ~CServerActions();

    virtual uint32_t GetClassID() const { return kClassID; }
    virtual void* GetSuper() const { return _owner; }
    // The other's address and copies of its actions (owned by this list).
    virtual CServerActions& operator=(const CServerActions& other);
    // Equal addresses and equal actions position by position.
    virtual bool operator==(const CServerActions& other) const;

    virtual const std::string& GetServerURL() const { return _url; }
    virtual bool SetServerURL(const std::string& url);
    virtual int CountServerCommands() const { return int(_actions.size()); }
    // False, filling nothing, for an index outside the list; any out place
    // may be null.
    virtual bool GetServerCommand(int index, std::string* name, std::string* action, std::string* params,
                                  std::string* attach, bool* multiple, bool* automatic) const;
    // The index of the first action whose name equals the name once both
    // are upper-cased, its values in the given places; -1 when none.
    virtual int GetServerCommand(const std::string& name, std::string* action, std::string* params,
                                 std::string* attach, bool* multiple, bool* automatic) const;
    virtual bool AddServerCommand(const std::string& name, const std::string& action,
                                  const std::string& params, const std::string& attach, bool multiple,
                                  bool automatic);
    // Deletes every action; the address stays.
    void RemoveServerCommands();

private:
    void* _owner;
    std::string _url;
    std::vector<CServerAction*> _actions;
};

class CStServerActions {
public:
    CStServerActions();
    CStServerActions(const CStServerActions&) = delete;
    CStServerActions& operator=(const CStServerActions&) = delete;
    virtual ~CStServerActions();

    // Reads "TvexLocalHostServerSetting.xml" of the folder (UTF-8, led by
    // the mark or not) into the process-wide list when the list exists and
    // the file exists and can be trusted (see qelfolders::IsTrustedSettingsFile):
    // other users may write into the shared folder, and the file says where
    // colorations are sent. A file that is refused or does not read is
    // logged and leaves the list as it was.
    static void LoadLocalSettings(const std::string& folder);

    static CServerActions* mLocalSettings;
    static int mRefCount;
};

class UXmlServerSettings {
public:
    enum : int16_t { kErrNotXML = -43, kErrSettings = -36 };

    UXmlServerSettings() = delete;

    // Reads the file into the list: a valid file replaces the address and
    // every action; one without a "Server" root changes nothing and answers
    // 0.
    static int16_t LoadSetting(CServerActions& list, const std::string& file);
    // Writing the file is not offered: -36.
    static int16_t SaveSetting(const CServerActions& list, const std::string& file);
};
