/*
 * Exchanges colorations and small data with a web server and turns each outcome into a result
 * code. An action is looked up in the local server settings, its parameters are filled from the
 * first coloration, and its URL is opened in the browser or posted with the colorations as XML,
 * whose reply replaces them. Remote requests send no body, and the overload for the target's type
 * reads the reply. Both ways share `transfer` for the exchange and `guarded` for exceptions. An
 * error text from the server comes with result 0, so callers must look at the text as well as the
 * code.
 */
#include "ColorationsServerActions.h"

#include "CLayoutFieldItem.h"
#include "CNewDataController.h"
#include "CPSCMMConvertColor.h"
#include "CServerActions.h"
#include "CStProperties.h"
#include "NColorations.h"
#include "NException.h"
#include "NURL.h"
#include "NXML.h"
#include "ProgressBarPane.h"
#include "ULayoutFiller.h"
#include "ULogFailure.h"
#include "qelADMBasic.h"

#include <qelsdk/PIGetFileList.h>
#include <qelsdk/PIUSuites.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <sstream>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int16_t kInfoString = 16908;
const std::string kMark = "\xEF\xBB\xBF";

PIUSuiteHolder<PSGetFileListSuite4> sGetFileList(kPSGetFileListSuite, 4);

// Without the byte-order mark (texts of the settings carry it).
std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

// Stripping first keeps a text that already carries the mark from getting a second one.
std::string marked(const std::string& text)
{
    return kMark + plain(text);
}

std::string upper(std::string text)
{
    // The unsigned char matters: toupper is undefined for negative values, which bytes above 0x7F
    // would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The reply as an XML document; false when it is none.
bool loadXML(const char* bytes, size_t size, NXML& document)
{
    if (!bytes || size == 0)
        return false;
    try {
        std::istringstream input(std::string(bytes, size));
        return document.LoadFromStream(input);
    } catch (const std::exception&) {
        // Not XML: the callers read it as text or refuse it.
        return false;
    }
}

// Leaves `text` alone when the key is missing. An element that is present but empty still gives
// true, so callers can tell the two apart.
bool elementText(NXML& document, const std::string& key, std::string& text)
{
    NXML element;
    if (!document.GetObjectForKey(key, element, -1))
        return false;
    text = element.GetMainValue();
    return true;
}

// Reads the colorations document into a collection of its own first, so
// that a reply that does not read leaves the caller's colorations whole.
int16_t readColorations(NXML& element, NColorations& target, SPPluginRef plugin, int engine)
{
    NColorations fresh(engine);
    const int32_t code =
        fresh.SetData(element, NColorations::kAll, &_sourceHandlerServerRemote_fn, plugin, engine);
    // Returning before Clear is what keeps the caller's colorations on a failed read.
    if (code != 0)
        return int16_t(code);
    target.Clear();
    target = fresh;
    return 0;
}

// Runs one step of an exchange: an exception thrown in it becomes its code
// (kServerErrException when it carries none), others are logged as `what`.
template <class Step> int16_t guarded(const char* what, Step step)
{
    try {
        return step();
    } catch (NException& e) {
        // A code of 0 would read as success, so it is replaced.
        return int16_t(e.code() ? e.code() : kServerErrException);
    } catch (const std::exception& e) {
        ULogFailure(what, e);
        return kServerErrException;
    }
}

// The progress display of one transfer: started and made the current
// progress and abort test, taken down again in every case.
class TTransferProgress {
public:
    // A null progress makes the whole object do nothing, so callers need no test of their own.
    // Otherwise the constructor starts the display before installing it as progress and abort
    // test, and the destructor undoes these steps in the reverse order.
    TTransferProgress(SPPluginRef plugin, ProgressUI* progress, const std::string& prompt)
        : _progress(progress)
    {
        if (!_progress)
            return;
        _progress->StartProgress();
        CStProgress::SetTemporaryProgress(_progress);
        CStTestAbort::SetTemporaryTestAbort(_progress);
        _progress->SetPrompt(plain(prompt).c_str());
        char info[256] = {};
        if (plugin)
            qelADMBasicSuite4::GetIndexString(plugin, kInfoString, 1, info, sizeof info);
        _progress->SetInfo(info);
        _progress->DoProgress(1.0, 1.0);
        _progress->DoUpdate();
    }
    ~TTransferProgress()
    {
        if (!_progress)
            return;
        CStTestAbort::RestoreTemporaryTestAbort();
        CStProgress::RestoreTemporaryProgress();
        _progress->StopProgress();
    }
    // A copy would restore the temporary progress and abort test twice.
    TTransferProgress(const TTransferProgress&) = delete;
    TTransferProgress& operator=(const TTransferProgress&) = delete;

private:
    ProgressUI* _progress;
};

// One transfer: POST with a body, GET without; the reply stays in `request`.
int16_t transfer(SPPluginRef plugin, NURL& request, const std::string& prompt, const std::string& url,
                 const std::string& body, ProgressUI* progress, int timeOutSeconds)
{
    // The address is tested before the display exists, so a refused scheme shows no progress at
    // all.
    const std::string address = plain(url);
    if (!IsWebAddress(address))
        return kServerErrScheme;
    // `shown` has to stay a named local: it lives until the request has returned, and its
    // destructor takes the display down even when RequestURL throws.
    TTransferProgress shown(plugin, progress, prompt);
    return int16_t(request.RequestURL(address, body.empty() ? nullptr : body.data(), body.size(),
                                      timeOutSeconds, &DoColorationsServerActionAbortProc, progress, nullptr,
                                      nullptr));
}

// Fetches the URL and reads the reply with the reader of the target's kind.
template <class Read>
int16_t remote(SPPluginRef plugin, const std::string& prompt, const std::string& url, std::string* error,
               ProgressUI* progress, int timeOutSeconds, Read read)
{
    return guarded("server request failed", [&]() -> int16_t {
        NURL request;
        const int16_t code = transfer(plugin, request, prompt, url, std::string(), progress, timeOutSeconds);
        if (code != 0)
            return code;
        std::string text;
        // The bytes belong to `request`, so they must be read before it goes out of scope.
        const int16_t result = read(request.GetDataAddr(), request.GetDataSize(), text);
        // Without a text from the reader `*error` keeps what it held, so a caller that reuses the
        // string has to clear it before the call.
        if (error && !text.empty())
            *error = text;
        return result;
    });
}

// A remote request read by the reader of the target's kind that needs nothing
// but the reply.
template <class Target>
int16_t remoteInto(SPPluginRef plugin, const std::string& prompt, const std::string& url, Target& target,
                   std::string* error, ProgressUI* progress, int timeOutSeconds)
{
    // The type of `target` picks the ReadColorationsRemoteReply overload at compile time; a new
    // kind of target needs only a reader with these four parameters.
    return remote(plugin, prompt, url, error, progress, timeOutSeconds,
                  [&](const char* bytes, size_t size, std::string& text) {
                      return ReadColorationsRemoteReply(bytes, size, target, text);
                  });
}

// The common part of the remote readers: the reply's root element when the
// reply is XML. An "ErrorMessage" root gives its text and result 0.
enum class TReply { KeyValue, Error, Other };
// KeyValue means no more than "not XML": an empty or null reply gets it too, and `root` is then
// left as it was. The reader of key-value texts has to find out for itself whether there are any
// pairs.
TReply remoteKind(const char* bytes, size_t size, NXML& document, std::string& root, std::string& error)
{
    if (!loadXML(bytes, size, document))
        return TReply::KeyValue;
    root = document.GetMainKey();
    if (root == "ErrorMessage") {
        error = marked(document.GetMainValue());
        return TReply::Error;
    }
    return TReply::Other;
}

// Reads an XML reply whose root must be `expected` with `read`; a key-value
// reply is of the wrong kind, an error reply gives its text and result 0.
template <class Read>
int16_t readRootReply(const char* bytes, size_t size, const char* expected, std::string& error, Read read)
{
    NXML document;
    std::string root;
    switch (remoteKind(bytes, size, document, root, error)) {
    case TReply::KeyValue:
        return kServerErrReturnType;
    case TReply::Error:
        return 0;
    case TReply::Other:
        break;
    }
    // The comparison is exact: a "Colorations" root in answer to a request for a "Hash" gives
    // kServerErrMissingElement, and `read` is not called.
    if (root != expected)
        return kServerErrMissingElement;
    return read(document);
}

// The server settings to run an action with, or the code saying why there
// are none; the message starts out empty.
int16_t actionSettings(std::string* message, CServerActions*& settings)
{
    // Clearing comes before the tests, so that after a failure the caller does not take the text
    // of an earlier action for this one's.
    if (message)
        message->clear();
    settings = CStServerActions::mLocalSettings;
    if (!settings)
        return kServerErrMissingObject;
    // The server URL is required even for an action that brings a full address of its own.
    if (plain(settings->GetServerURL()).empty())
        return kServerErrNoServerURL;
    return 0;
}

// Builds the address first and then branches on `attach`: "URL" opens the browser, "XCM" posts the
// colorations, and any other kind returns 0 with nothing sent. The callers must have run
// actionSettings, because mLocalSettings is used here without a null test.
int16_t runAction(SPPluginRef plugin, const std::string& name, const std::string& action,
                  const std::string& params, const std::string& attach, NColorations* colorations,
                  std::string* message, ProgressUI* progress)
{
    const std::string server = plain(CStServerActions::mLocalSettings->GetServerURL());
    std::string url = plain(action);
    // Only an action starting with '/' is put behind the server URL; others stand as they are. No
    // slash is added or dropped at the joint.
    if (url.starts_with('/'))
        url = server + url;
    // The first coloration supplies the parameter values, and it is required even when `params`
    // has no fields or the action only opens the browser.
    if (!colorations || !colorations->GetAt(0))
        return kServerErrMissingObject;
    std::string expanded = params;
    if (const int16_t code = DoColorationsServerUpdateParams(expanded, colorations->GetAt(0)))
        return code;
    // The expanded text comes back with a byte-order mark, which would otherwise end up in the
    // middle of the address.
    url += plain(expanded);

    const std::string kind = upper(plain(attach));
    if (kind == "URL") {
        if (!IsWebAddress(url))
            return kServerErrScheme;
        const PSGetFileListSuite4* files = sGetFileList.get();
        if (!files)
            return kServerErrMissingObject;
        return int16_t(files->BrowseUrl(url.c_str()));
    }
    if (kind != "XCM")
        return 0;
    // The body holds the whole collection, though only its first coloration filled the parameters.
    // The inner try gives a failure in writing its own code, kServerErrWriteXML, where `guarded`
    // would report the general one.
    std::string body;
    try {
        NXML document = colorations->Data(NColorations::kAll, NColorations::kSaveProfiles);
        std::ostringstream output;
        if (!document.SaveToStream(output, NXML::kPrettyPrint | NXML::kXMLDeclaration))
            return kServerErrWriteXML;
        body = output.str();
    } catch (const std::exception& e) {
        ULogFailure("colorations not written for the server", e);
        return kServerErrWriteXML;
    }
    return DoColorationsServerActionRequest(plugin, name, url, body, colorations, message, progress);
}

} // namespace

bool IsWebAddress(const std::string& url)
{
    const std::string scheme = upper(plain(url).substr(0, 8));
    return scheme.starts_with("HTTP://") || scheme.starts_with("HTTPS://");
}

// --- Actions ---------------------------------------------------------------------------------

int16_t DoColorationsServerAction(SPPluginRef plugin, int index, NColorations* colorations,
                                  std::string* message, ProgressUI* progress)
{
    // Looks the action up by its index and hands its parts to runAction; the settings are tested
    // first because GetServerCommand is called on them.
    return guarded("server action failed", [&]() -> int16_t {
        CServerActions* settings = nullptr;
        if (const int16_t code = actionSettings(message, settings))
            return code;
        std::string name, action, params, attach;
        bool multiple = false;
        if (!settings->GetServerCommand(index, &name, &action, &params, &attach, &multiple, nullptr))
            return kServerErrNoAction;
        return runAction(plugin, name, action, params, attach, colorations, message, progress);
    });
}

int16_t DoColorationsServerAction(SPPluginRef plugin, const std::string& name, NColorations* colorations,
                                  std::string* message, ProgressUI* progress)
{
    return guarded("server action failed", [&]() -> int16_t {
        CServerActions* settings = nullptr;
        if (const int16_t code = actionSettings(message, settings))
            return code;
        const int index = settings->GetServerCommand(name, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Index 0 is a valid action; only a negative one means that the name was not found.
        if (index < 0)
            return kServerErrNoAction;
        // The overload by index tests the settings and clears the message again. It has a guard of
        // its own, so its failures arrive here as codes.
        return DoColorationsServerAction(plugin, index, colorations, message, progress);
    });
}

int16_t DoColorationsServerActionRequest(SPPluginRef plugin, const std::string& name, const std::string& url,
                                         const std::string& body, NColorations* colorations,
                                         std::string* message, ProgressUI* progress)
{
    return guarded("server action failed", [&]() -> int16_t {
        // Tested before the transfer: the reply is read into this collection, so without one
        // nothing is sent.
        if (!colorations)
            return kServerErrMissingObject;
        NURL request;
        const int16_t code = transfer(plugin, request, name, url, body, progress, kServerActionTimeOut);
        // After a failed transfer neither the colorations nor the message have been touched.
        if (code != 0)
            return code;
        std::string text;
        const int16_t result =
            ReadColorationsActionReply(request.GetDataAddr(), request.GetDataSize(), *colorations, text,
                                       plugin, CPSCMMConvertColor::GetCurrentEngine());
        if (message && !text.empty())
            *message = text;
        return result;
    });
}

int16_t ReadColorationsActionReply(const char* bytes, size_t size, NColorations& colorations,
                                   std::string& message, SPPluginRef plugin, int engine)
{
    NXML document;
    if (!loadXML(bytes, size, document))
        return kServerErrNotXML;
    std::string text;
    // An error element wins over everything else in the reply: its text becomes the message, the
    // result is 0 and the colorations stay as they were.
    if (elementText(document, "actionResult.error", text)) {
        message = marked(text);
        return 0;
    }
    std::string returnType;
    // The result is ignored on purpose of the later test: a missing type leaves the string empty,
    // which fails the comparison with "XCM". A missing returnData is reported before that.
    elementText(document, "actionResult.returnType", returnType);
    NXML returnData;
    if (!document.GetObjectForKey("actionResult.returnData", returnData, -1))
        return kServerErrMissingElement;
    if (upper(plain(returnType)) != "XCM")
        return kServerErrReturnType;
    NXML element;
    if (!returnData.GetObjectForKey("returnData.Colorations", element, -1))
        return kServerErrMissingElement;
    // The result message is read only after the colorations have been replaced, so a reply that
    // fails here leaves `message` unchanged.
    if (const int16_t code = readColorations(element, colorations, plugin, engine))
        return code;
    if (elementText(document, "actionResult.resultMessage", text))
        message = marked(text);
    return 0;
}

// --- Remote requests ---------------------------------------------------------------------------

int16_t ReadColorationsRemoteReply(const char* bytes, size_t size, NColorations& target, std::string& error,
                                   SPPluginRef plugin, int engine)
{
    // The reply's root is itself the collection here, with no actionResult around it as in the
    // reply to an action.
    return readRootReply(bytes, size, "Colorations", error,
                         [&](NXML& document) { return readColorations(document, target, plugin, engine); });
}

int16_t ReadColorationsRemoteReply(const char* bytes, size_t size, uint32_t& hash, std::string& error)
{
    // An error reply returns 0 without setting `hash`, so the caller must check `error` before
    // using the value.
    return readRootReply(bytes, size, "Hash", error, [&](NXML& document) -> int16_t {
        hash = NString::HexValue(document.GetMainValue());
        return 0;
    });
}

int16_t ReadColorationsRemoteReply(const char* bytes, size_t size, NXML& libraries, std::string& error)
{
    return readRootReply(bytes, size, "ColorLibraries", error, [&](NXML& document) -> int16_t {
        libraries = document;
        return 0;
    });
}

int16_t ReadColorationsRemoteReply(const char* bytes, size_t size, NDictionary<NString>& values,
                                   std::string& error)
{
    NXML document;
    std::string root;
    // The cases are the other way round from readRootReply: text that is not XML is what is
    // wanted, and an XML root other than "ErrorMessage" is refused.
    switch (remoteKind(bytes, size, document, root, error)) {
    case TReply::KeyValue:
        break;
    case TReply::Error:
        return 0;
    case TReply::Other:
        return kServerErrMissingElement;
    }
    // The null test is needed because a null reply also counts as KeyValue; it becomes an empty
    // text and ends as kServerErrReturnType.
    NString text(bytes ? std::string(bytes, size) : std::string(), kUTF8);
    // Reading into a dictionary of its own keeps the caller's values when no pair is found. On
    // success they are replaced, not merged.
    NDictionary<NString> read;
    if (ReadKeyValueText(text, read) == 0)
        return kServerErrReturnType;
    values = read;
    return 0;
}

int16_t DoColorationsServerRemote(SPPluginRef plugin, const std::string& prompt, const std::string& url,
                                  NColorations& target, std::string* error, ProgressUI* progress,
                                  int timeOutSeconds)
{
    // The colorations reader needs the plug-in and the engine besides the reply, which is why this
    // overload calls `remote` directly and not remoteInto.
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    return remote(plugin, prompt, url, error, progress, timeOutSeconds,
                  [&](const char* bytes, size_t size, std::string& text) {
                      return ReadColorationsRemoteReply(bytes, size, target, text, plugin, engine);
                  });
}

int16_t DoColorationsServerRemote(SPPluginRef plugin, const std::string& prompt, const std::string& url,
                                  uint32_t& hash, std::string* error, ProgressUI* progress,
                                  int timeOutSeconds)
{
    return remoteInto(plugin, prompt, url, hash, error, progress, timeOutSeconds);
}

int16_t DoColorationsServerRemote(SPPluginRef plugin, const std::string& prompt, const std::string& url,
                                  NXML& libraries, std::string* error, ProgressUI* progress,
                                  int timeOutSeconds)
{
    return remoteInto(plugin, prompt, url, libraries, error, progress, timeOutSeconds);
}

int16_t DoColorationsServerRemote(SPPluginRef plugin, const std::string& prompt, const std::string& url,
                                  NDictionary<NString>& values, std::string* error, ProgressUI* progress,
                                  int timeOutSeconds)
{
    return remoteInto(plugin, prompt, url, values, error, progress, timeOutSeconds);
}

// Drops braces and quotes, splits at commas and returns the number of pairs stored:
// {"a":"1","b":"2"} becomes a:1,b:2 and gives 2. As the quotes go first, a value can hold neither
// a comma nor a colon; spaces are kept. The caller's `text` is left in its cleaned form.
int ReadKeyValueText(NString& text, NDictionary<NString>& values)
{
    std::string cleaned = text.Data(kUTF8);
    std::erase_if(cleaned, [](char c) { return c == '{' || c == '}' || c == '"'; });
    text = NString(cleaned, kUTF8);
    int pairs = 0;
    size_t start = 0;
    // With "a:1" (size 3) the first token ends at 3 and start becomes 4, which ends the loop. An
    // empty text takes one pass with an empty token and gives 0.
    while (start <= cleaned.size()) {
        size_t end = cleaned.find(',', start);
        if (end == std::string::npos)
            end = cleaned.size();
        const std::string token = cleaned.substr(start, end - start);
        const size_t colon = token.find(':');
        // Exactly one colon is accepted: "t:10:30" is skipped, as is a token without any.
        if (colon != std::string::npos && token.find(':', colon + 1) == std::string::npos) {
            // Keys are stored with the byte-order mark, values without it.
            if (values.SetObjectForKey(marked(token.substr(0, colon)),
                                       NString(token.substr(colon + 1), kUTF8)))
                ++pairs;
        }
        start = end + 1;
    }
    return pairs;
}

// --- Parameters and addresses ------------------------------------------------------------------

int16_t DoColorationsServerUpdateParams(std::string& text, NColoration* coloration)
{
    try {
        // The work is done on a copy, so a failure at a later field leaves `text` as it was,
        // without half of its fields filled.
        std::string work = plain(text);
        CNewDataController memory;
        size_t from = 0;
        for (;;) {
            const size_t open = work.find('[', from);
            if (open == std::string::npos)
                break;
            const size_t close = work.find(']', open + 1);
            // An opening bracket without a closing one ends the expansion; the rest stays as
            // written.
            if (close == std::string::npos)
                break;
            // A field of its own each time: a field the filler does not know
            // stays empty instead of showing the one before.
            CLayoutFieldItem field(&memory, nullptr);
            field.SetFieldName(NString(work.substr(open + 1, close - open - 1), kUTF8));
            if (const int16_t code = ULayoutFillerNInformation::FillLayoutItem(
                    &field, CStProperties::GetProperties(), coloration, CStProperties::GetIDataUserDoc(),
                    nullptr, CStProperties::GetIDataUserSys()))
                return code;
            // Zero-filled, so that the buffer reads as an empty string if nothing is written to
            // it.
            std::vector<char> value(4096, '\0');
            field.GetString(value.data(), value.size());
            NString encoded(plain(value.data()), kUTF8);
            const std::string escaped = encoded.ReplacingEscapes();
            work.replace(open, close - open + 1, escaped);
            // Going on behind the inserted value keeps brackets in it from being taken for another
            // field. In "n=[F]&m=1" open is 2 and close 4; a value of three characters replaces
            // "[F]" and the search resumes at 5, the '&'.
            from = open + escaped.size();
        }
        text = kMark + work;
        return 0;
    } catch (NException& e) {
        return int16_t(e.code() ? e.code() : kServerErrException);
    } catch (int16_t code) {
        // A bare int16_t thrown while a field is filled is already a result code and is passed on.
        return code;
    } catch (const std::exception& e) {
        ULogFailure("server parameters not expanded", e);
        return kServerErrException;
    }
}

int16_t DoColorationsServerLocalIP(std::string& text, const std::string& separator)
{
    ifaddrs* list = nullptr;
    // On failure `text` is untouched and the result is 1.
    if (getifaddrs(&list) != 0)
        return 1;
    // The list is freed on every way out, also when appending to the text throws.
    std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owned(list, &freeifaddrs);
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may come without an address, so the null test has to precede the family
        // test. Only IPv4 is taken, the loopback address included.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char address[INET_ADDRSTRLEN] = {};
        const auto* ip = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        // Addresses are appended to what `text` already holds, each followed by the separator, the
        // last one too: two addresses and ";" end in ";".
        if (inet_ntop(AF_INET, &ip->sin_addr, address, sizeof address))
            text += std::string(address) + separator;
    }
    return 0;
}

bool DoColorationsServerActionAbortProc(void* progress)
{
    // Without a display there is nobody to cancel, so the transfer runs to its end or its
    // time-out.
    if (!progress)
        return false;
    // The cast relies on `transfer` passing a ProgressUI pointer; a pointer of another type must
    // not be handed in.
    return static_cast<ProgressUI*>(progress)->CustomTest() != 0;
}

void DoColorationsServerActionProgressProc(unsigned long done, unsigned long total, void* progress)
{
    if (progress)
        static_cast<ProgressUI*>(progress)->DoProgress(double(done), double(total));
}

// readColorations gives this handler to SetData. It supplies no source: it returns 0 and leaves
// its arguments, the output pointer among them, untouched.
int _sourceHandlerServerRemote_fn(const char*, const char*, char**, void*)
{
    return 0;
}
