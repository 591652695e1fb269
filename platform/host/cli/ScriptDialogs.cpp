/*
 * Lets a script answer the dialogs and popup menus that a plug-in opens while it runs. The
 * "dialog" verb parses its line into a DialogScript and queues it for the driver, which works
 * through the queue during the following "Do It" and records an outcome for each dialog. "expect
 * dialogs" and the failure note read those outcomes afterwards, so the dialog lines must come
 * before the command that plays the plug-in, and the expectation after it. A run counter, raised
 * at each "Do It" of a wx bundle, ties a failure to the run it belongs to.
 */
#include "ScriptDialogs.h"

#include "HostError.h"
#include "plugins/Bundle.h"
#include "qelADMMessage.h"
#include "qelsdk/SPMessages.h"

#include <wx/defs.h>
#include <wx/menu.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace qelhost {
namespace {

// Throwing HostError is how a verb reports failure to the runner; being noreturn, it lets a check
// stand on its own line with no return after it.
[[noreturn]] void bad(const std::string& why)
{
    throw HostError(kErrParam, why);
}

// Takes the entire word or fails: "12" gives 12 and "-3" gives -3, while "12px" stops early at 'p'
// and is refused, as are an empty word and a value outside 32 bits.
int32_t whole(const std::string& word, const std::string& what)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        bad(what + ": a number expected, not \"" + word + "\"");
    return value;
}

// Words of one action: blanks apart, "..." one word without its quotes.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(uint8_t(text[i]))) {
            ++i;
            continue;
        }
        std::string w;
        // A quote counts only where a word begins. The quoted text may hold blanks and may be
        // empty, so text 3 "" still gives three words, the last one empty; inside an unquoted word
        // a quote is an ordinary character.
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
                bad("unbalanced quote in \"" + text + "\"");
            w = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < text.size() && !std::isspace(uint8_t(text[i])))
                w += text[i++];
        }
        out.push_back(w);
    }
    return out;
}

// The text between the braces, split at ';' outside quotes.
std::vector<std::string> actionTexts(const std::string& text)
{
    // Starts with one empty text so that back() is valid from the first character. The quotes stay
    // in the pieces because words() needs them later, and an empty piece, as after a trailing ';',
    // is dropped by parseDialogActions.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char ch : text) {
        if (ch == '"')
            quoted = !quoted;
        if (ch == ';' && !quoted)
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

// Turns one action's words into a DialogAction. The caller must pass at least one word, since w[0]
// is read unchecked.
DialogAction action(const std::vector<std::string>& w)
{
    static const std::map<std::string, DialogAction::Kind> kinds = {
        {"click", DialogAction::Click}, {"press", DialogAction::Press},   {"text", DialogAction::Text},
        {"enter", DialogAction::Enter}, {"check", DialogAction::Check},   {"choice", DialogAction::Choice},
        {"value", DialogAction::Value}, {"scroll", DialogAction::Scroll}, {"slide", DialogAction::Slide}};
    // Handled ahead of the table because a pause names no item: its second word is a time.
    if (w[0] == "pause") {
        // Holds the rest of the script for a time while the dialog goes on
        // (its previews drawing); counted from the first tick that asks.
        if (w.size() != 2)
            bad("pause MS");
        const auto length = std::chrono::milliseconds(whole(w[1], "pause"));
        DialogAction a;
        a.kind = DialogAction::Wait;
        // The start time is shared through a pointer, so copies of the action, and of the function
        // in it, all count from the same first tick.
        auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        a.until = [since, length](wxDialog&) {
            const auto now = std::chrono::steady_clock::now();
            if (!*since)
                *since = now;
            return now - **since >= length;
        };
        return a;
    }
    const auto kind = kinds.find(w[0]);
    if (kind == kinds.end())
        bad("no dialog action \"" + w[0] + "\"");
    if (w.size() < 2)
        bad(w[0] + ": an item expected");
    DialogAction a;
    a.kind = kind->second;
    a.item = whole(w[1], w[0]);
    switch (a.kind) {
    case DialogAction::Click: {
        // Each key is a bit of its own, so they combine in any order: "click 5 40,60 shift double"
        // gives item 5, x 40, y 60 and number 1 | 16 = 17.
        static const std::map<std::string, int32_t> keys = {{"shift", 1},      {"control", 2}, {"option", 4},
                                                            {"rawcontrol", 8}, {"double", 16}, {"right", 32}};
        for (size_t i = 2; i < w.size(); ++i) {
            const size_t comma = w[i].find(',');
            // A point is accepted only directly after the item; a later word with a comma is
            // looked up as a key and refused.
            if (comma != std::string::npos && i == 2) {
                a.x = whole(w[i].substr(0, comma), "click");
                a.y = whole(w[i].substr(comma + 1), "click");
                continue;
            }
            const auto key = keys.find(w[i]);
            if (key == keys.end())
                bad("click: \"" + w[i] + "\" is no point or key");
            a.number |= key->second;
        }
        break;
    }
    case DialogAction::Press:
        if (w.size() > 3)
            bad("press ITEM [ENTRY]");
        if (w.size() == 3)
            a.number = whole(w[2], "press");
        break;
    case DialogAction::Text:
    case DialogAction::Enter:
        if (w.size() != 3)
            bad(w[0] + " ITEM \"text\"");
        a.text = w[2];
        break;
    // The kinds left here (check, choice, value, scroll, slide) all take exactly one number after
    // the item.
    default:
        if (w.size() != 3)
            bad(w[0] + " ITEM NUMBER");
        a.number = whole(w[2], w[0]);
        break;
    }
    return a;
}

} // namespace

std::vector<DialogAction> parseDialogActions(const std::string& text)
{
    std::vector<DialogAction> out;
    for (const std::string& one : actionTexts(text)) {
        const std::vector<std::string> w = words(one);
        if (!w.empty())
            out.push_back(action(w));
    }
    return out;
}

// Hooks this object into the runner, the host and the menu responder. The two verbs and the
// failure note capture this and are not withdrawn by the destructor, so the runner must not use
// them once this object is gone.
ScriptDialogs::ScriptDialogs(Host& host, ScriptRunner& runner)
    : _host(host), _driver(host), _alerts(host), _record(host)
{
    runner.addVerb("dialog", [this](const ScriptCommand& c) { queue(c); });
    runner.addVerb("expect dialogs", [this](const ScriptCommand&) { expect(); });
    // A file question the script left unanswered fails its command: the
    // dialog it came from ends at once rather than wait for the watchdog.
    _host.responders().unansweredFile = [this] { _driver.endDialogs(); };
    // The driver takes the queue at a toolkit bundle's "Do It" (its hook
    // runs first); the next run starts a queue of its own.
    std::weak_ptr<std::vector<DialogScript>> queued = _queued;
    // The beforeCall hook stays in the host after this object is destroyed; holding the queue and
    // counter weakly makes it do nothing then.
    std::weak_ptr<int> runs = _runs;
    _host.beforeCall.push_back([queued, runs](Bundle& b, const char*, const char* selector) {
        if (auto q = queued.lock(); q && std::strcmp(selector, kPSDoIt) == 0 && b.manifest.toolkit == "wx") {
            q->clear();
            if (auto n = runs.lock())
                ++*n;
        }
    });
    // A dialog the watchdog ended answers as if the user had cancelled it:
    // the failure says so, and which line queued the dialog.
    runner.setFailureNote([this](const HostError& failure) { return watchdogNote(failure); });
    // Answers a popup menu with the script's next queued choice, a position counted from 0. In a
    // menu of 3 entries, 3 is out of range and picks nothing, as do a negative answer, a separator
    // and a disabled entry.
    qeladm::SetMenuResponder([this](wxMenu& menu) {
        int32_t chosen = -1;
        {
            // The lock covers only taking the answer and writing the journal; it is released
            // before the menu itself is searched.
            std::lock_guard<std::recursive_mutex> lock(_host.mutex());
            chosen = _host.responders().popup();
            _host.journal().add("popup menu " + std::to_string(menu.GetMenuItemCount()) + " entries -> " +
                                std::to_string(chosen));
        }
        if (chosen < 0 || size_t(chosen) >= menu.GetMenuItemCount())
            return int(wxID_NONE);
        wxMenuItem* entry = menu.FindItemByPosition(size_t(chosen));
        return entry && entry->IsEnabled() && !entry->IsSeparator() ? entry->GetId() : int(wxID_NONE);
    });
}

// Both callbacks reach into this object, so they are cleared before its members go.
ScriptDialogs::~ScriptDialogs()
{
    _host.responders().unansweredFile = {};
    qeladm::SetMenuResponder({});
}

// Reads one "dialog" line. For "dialog 16000 press 1 {click 5 40,60 double}", expectId is 16000,
// press is 1 and actions holds one click. Options may come in any order, and a repeated one
// replaces the earlier.
void ScriptDialogs::queue(const ScriptCommand& c)
{
    if (c.words.size() < 2)
        bad("dialog RESOURCE [press ID] [cancel ID] [close] [wait MS] [{actions}]");
    DialogScript script;
    // An expectId of 0 stands for any dialog.
    script.expectId = c.words[1] == "any" ? 0 : whole(c.words[1], "dialog");
    for (size_t i = 2; i < c.words.size(); ++i) {
        const std::string& w = c.words[i];
        if (!w.empty() && w.front() == '{') {
            if (w.back() != '}')
                bad("unbalanced braces");
            script.actions = parseDialogActions(w.substr(1, w.size() - 2));
        } else if (w == "close") {
            // A keyword as the last word has no number to take, so it falls through to the "not
            // understood" error.
            script.closeBox = true;
        } else if ((w == "press" || w == "cancel" || w == "wait") && i + 1 < c.words.size()) {
            const int32_t n = whole(c.words[++i], w);
            (w == "press" ? script.press : w == "cancel" ? script.cancelId : script.timeoutMs) = n;
        } else {
            bad("\"" + w + "\" is not understood");
        }
    }
    // Reached only when the whole line parsed, so a bad line leaves the queue as it was. The line
    // number is kept for watchdogNote.
    script.line = c.line;
    _queued->push_back(std::move(script));
    _driver.driveQueue(*_queued);
}

// Retells a cancelled failure when the watchdog was behind it; an empty result keeps the failure's
// own text. Each run is told at most once, so a later cancel with no new run is not blamed on the
// same dialog.
std::string ScriptDialogs::watchdogNote(const HostError& failure)
{
    if (failure.code() != kErrCancelled || _told == *_runs)
        return {};
    const std::vector<DialogOutcome>& met = _driver.outcomes();
    const std::vector<DialogScript>& scripts = _driver.scripts();
    // Outcome i belongs to script i. Fewer dialogs may have been met than were queued, so the
    // shorter list sets the end, and the first one timed out is reported.
    for (size_t i = 0; i < met.size() && i < scripts.size(); ++i) {
        if (!met[i].timedOut)
            continue;
        _told = *_runs;
        const DialogScript& s = scripts[i];
        // A dialog that opened is named by its real id, one that did not by the id the script
        // expected; with "any" that is 0, and no number is written.
        const int32_t id = met[i].found ? met[i].resourceId : s.expectId;
        const std::string dialog = (id != 0 ? "the dialog " + std::to_string(id) : std::string("the dialog")) +
                                   (s.line > 0 ? " of line " + std::to_string(s.line) : std::string());
        std::string said = failure.what();
        // The prefix is taken off here because the new text starts with it and quotes the old one
        // inside.
        if (const std::string play = "play failed: "; said.rfind(play, 0) == 0)
            said = said.substr(play.size());
        // For a dialog that never opened the wait told is at least the default, even if the script
        // asked for less; for one that opened it is the script's own.
        const std::string wait = std::to_string(std::max(s.timeoutMs, met[i].found ? 0 : DialogScript::kDefaultTimeoutMs));
        return "play failed: " +
               (met[i].found ? "the watchdog ended " + dialog + " after its wait of " + wait +
                                   " ms with the button " + std::to_string(s.cancelId)
                             : dialog + " did not open within the watchdog's wait of " + wait + " ms") +
               " (the plug-in answered: " + said + ")";
    }
    return {};
}

// Holds when at least one dialog was driven and each one met opened and finished without the
// watchdog. The driver's own failure comes first, as it explains more than the outcomes; dialogs
// are numbered from 1 in the messages.
void ScriptDialogs::expect() const
{
    if (!_driver.failure().empty())
        bad(_driver.failure());
    const std::vector<DialogOutcome>& met = _driver.outcomes();
    if (met.empty())
        bad("no dialog was driven");
    for (size_t i = 0; i < met.size(); ++i) {
        if (!met[i].found)
            bad("dialog " + std::to_string(i + 1) + " of the run never opened");
        if (met[i].timedOut)
            bad("dialog " + std::to_string(i + 1) + " of the run (" + std::to_string(met[i].resourceId) +
                ") was ended by the watchdog after " + std::to_string(met[i].applied.size()) + " actions");
    }
}

} // namespace qelhost
