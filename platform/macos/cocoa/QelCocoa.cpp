/*
 * Takes each modal call through a fixed chain: the main-thread check, the running program's own
 * entry, the toolkit module, then a headless default. Once the program's entry is found its answer
 * is final and the module is not tried. The strings half stands apart: LocalizedString picks a
 * table file, ParseStrings turns it into pairs, and the first pair with the key answers. Tables
 * are read again on each lookup; only the module handle is kept between calls.
 */
#include "QelCocoa.h"

#include "QelBundle.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace qelcocoa {

namespace {

// The running program's answer: the button (1-based) of an alert, the
// modal code of a window. texts: an alert's message, informative text and
// button titles; a window's name, then item and text in pairs, the banner
// last as the pair "bannerView" and its picture's name.
using AnswerProc = int (*)(const char* kind, const char* const* texts, int count, int* choice);

// Looked up by name at run time, so the program need not define it: a null result means that no
// answer is offered. An executable has to export the symbol dynamically to be found.
AnswerProc programAnswer() { return reinterpret_cast<AnswerProc>(dlsym(RTLD_DEFAULT, "qelhost_AnswerCocoa")); }

// The toolkit module, loaded once and only when a display is there.
void* toolkitModule()
{
    // A null result is kept as well: when there is no display at the first call, or the load
    // fails, later calls do not try again.
    static void* module = [] () -> void* {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return nullptr;
        const char* path = std::getenv("QEL_COCOA_TOOLKIT");
        // RTLD_NOW makes a module with unresolved functions fail here instead of in the middle of
        // a modal run.
        return dlopen(path && *path ? path : "libqelCocoaWx.so", RTLD_NOW | RTLD_LOCAL);
    }();
    return module;
}

int answerWith(AnswerProc answer, const char* kind, const std::vector<std::string>& texts, int* choice)
{
    // These pointers borrow from texts and are good only until the call returns; an answer that
    // keeps a text has to copy it.
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string& t : texts)
        pointers.push_back(t.c_str());
    return answer(kind, pointers.data(), int(pointers.size()), choice);
}

std::string languageOf(const char* value)
{
    if (!value || !*value)
        return {};
    std::string v(value);
    if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0)
        return {};
    std::string code;
    // Takes the leading letters only: "de_DE.UTF-8" stops at the underscore and gives "de", while
    // a single letter counts as no language.
    for (char c : v) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return code.size() >= 2 ? code.substr(0, 2) : std::string();
}

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// On Linux the first thread's id equals the process id.
bool IsMainThread() { return long(syscall(SYS_gettid)) == long(getpid()); }

int RunAlert(const Alert& alert)
{
    if (!IsMainThread())
        return kNotOnMainThread;
    if (AnswerProc answer = programAnswer()) {
        std::vector<std::string> texts{alert.messageText, alert.informativeText};
        texts.insert(texts.end(), alert.buttons.begin(), alert.buttons.end());
        int none = 0;
        const int button = answerWith(answer, "alert", texts, &none);
        // Button 2 becomes 1001; an answer of 0 or less counts as the first button, 1000.
        return kFirstButton + (button >= 1 ? button - 1 : 0);
    }
    if (void* module = toolkitModule())
        if (auto proc = reinterpret_cast<QelCocoaAlertProc>(dlsym(module, "qelcocoa_RunAlert")))
            return proc(&alert);
    return kFirstButton;
}

int RunModalWindow(Window& window)
{
    if (!IsMainThread())
        return kNotOnMainThread;
    if (AnswerProc answer = programAnswer()) {
        std::vector<std::string> texts{window.name};
        for (const WindowText& t : window.texts) {
            texts.push_back(t.item);
            texts.push_back(t.text);
        }
        if (!window.banner.empty()) {
            texts.push_back("bannerView");
            texts.push_back(window.banner);
        }
        // The program writes to a copy, so a choice it sets while cancelling does not reach the
        // window.
        int choice = window.choice;
        const int code = answerWith(answer, "window", texts, &choice);
        if (code == 1)
            window.choice = choice;
        return code;
    }
    if (void* module = toolkitModule())
        if (auto proc = reinterpret_cast<QelCocoaWindowProc>(dlsym(module, "qelcocoa_RunModalWindow")))
            return proc(&window);
    return 0;
}

std::string SystemLanguage()
{
    for (const char* name : {"LC_MESSAGES", "LANG"}) {
        const std::string code = languageOf(std::getenv(name));
        if (!code.empty())
            return code;
    }
    return "en";
}

std::vector<std::pair<std::string, std::string>> ParseStrings(const std::string& text)
{
    // Both helpers below move the one position i; quoted leaves it just past the closing quote.
    std::vector<std::pair<std::string, std::string>> entries;
    size_t i = 0;
    const size_t n = text.size();
    auto skip = [&]() {
        for (;;) {
            while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i + 1 < n && text[i] == '/' && text[i + 1] == '*') {
                const size_t end = text.find("*/", i + 2);
                // An unclosed comment swallows the rest of the text, which ends the reading as at
                // a normal end.
                i = end == std::string::npos ? n : end + 2;
            } else if (i + 1 < n && text[i] == '/' && text[i + 1] == '/') {
                const size_t end = text.find('\n', i);
                i = end == std::string::npos ? n : end + 1;
            } else {
                return;
            }
        }
    };
    auto quoted = [&](std::string& out) {
        if (i >= n || text[i] != '"')
            return false;
        ++i;
        out.clear();
        while (i < n && text[i] != '"') {
            char c = text[i++];
            if (c == '\\') {
                if (i >= n)
                    return false;
                const char e = text[i++];
                // Any other escaped character stands for itself, which covers the quote and the
                // backslash.
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            out += c;
        }
        if (i >= n)
            return false;
        ++i;
        return true;
    };
    // A UTF-8 byte-order mark is no part of the first key.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        i = 3;
    for (;;) {
        skip();
        if (i >= n)
            break;
        std::string key, value;
        if (!quoted(key))
            break;
        skip();
        if (i >= n || text[i] != '=')
            break;
        ++i;
        skip();
        if (!quoted(value))
            break;
        skip();
        if (i >= n || text[i] != ';')
            break;
        ++i;
        // Added only after its semicolon is seen, so an entry cut short is dropped whole and the
        // ones before it stay.
        entries.emplace_back(std::move(key), std::move(value));
    }
    return entries;
}

std::string LocalizedString(const std::filesystem::path& bundle, const std::string& key, const std::string& value,
                            const std::string& table)
{
    std::optional<std::filesystem::path> file;
    std::error_code ec;
    const std::filesystem::path direct = bundle / (table + ".strings");
    if (std::filesystem::is_regular_file(direct, ec))
        file = direct;
    else
        file = qelbundle::findResource(bundle, table, "strings");
    // When a key is repeated its first entry wins, and an empty translation is returned as it is.
    // A table that cannot be opened counts as missing.
    if (file)
        if (const auto text = readFile(*file))
            for (const auto& [k, v] : ParseStrings(*text))
                if (k == key)
                    return v;
    return value.empty() ? key : value;
}

} // namespace qelcocoa
