/*
 * Turns the text of a script into commands and runs them one after the other against a Host.
 * parseScript splits the text into commands of words, expandFolders then fills in folder names,
 * and ScriptRunner::run passes each command to execute, which picks the action by the first word.
 * Failures travel as HostError exceptions from execute to run, which reports them with the
 * script's line and stops, unless the next command expects the alert shown. Between commands the
 * runner keeps the last result, reply and alerts, the lent memory and the queued file answers, so
 * the order of commands in a script matters.
 */
#include "Script.h"

#include "ByteOrderMarks.h"
#include "ResourceBlocks.h"
#include "plugins/Bundle.h"
#include "commands/Commands.h"
#include "io/DocumentIO.h"

#include "QelSafeSave.h"
#include "ULiveObjects.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace qelhost {

namespace {

// Being noreturn, it can end a branch that has no value to give, as for an unknown mode in "new".
// The exception is caught in ScriptRunner::run.
[[noreturn]] void bad(const std::string& why) { throw HostError(kErrParam, why); }

// The quotes count, so a valid word has exactly six characters: 'Lyr ' gives the four characters
// L, y, r and blank.
uint32_t quotedCode(const std::string& w)
{
    if (w.size() != 6 || w.front() != '\'' || w.back() != '\'')
        bad("not a four-character code in single quotes: " + w);
    return FourCC({w[1], w[2], w[3], w[4], 0});
}

// The whole word must be a decimal number: "-3" passes, while "12px" and "0x10" stop the
// conversion early and are refused. An empty word needs its own test, because strtol ends at its
// terminator just as it does after a good number.
int32_t number(const std::string& w)
{
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    if (w.empty() || *end)
        bad("not a number: " + w);
    return int32_t(v);
}

// Opened as binary so that the bytes arrive unchanged, zero bytes included.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw HostError(kErrFileNotFound, "cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Knows the suffix in all small or all capital letters only, so ".Qhd" counts as another format.
// The length test keeps size() - 4 from wrapping on short names.
bool isQhd(const std::string& path)
{
    return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".qhd") == 0 || path.compare(path.size() - 4, 4, ".QHD") == 0);
}

// The report of a failure names the command's verb, so the texts here do not.
void need(const ScriptCommand& c, size_t n)
{
    if (c.words.size() < n)
        bad("too few words");
}

// A word past those the command takes is a mistake, most often a name with
// a blank that was not quoted: it fails, shown as the script wrote it.
void most(const ScriptCommand& c, size_t n)
{
    // Words are counted with the verb, so with n allowed the first one too many has index n.
    if (c.words.size() > n)
        bad("\"" + c.raw[n] + "\" is more than " + c.words[0] +
            " takes; a name with blanks is written in double quotes");
}

// Both limits include the verb: words(c, 2, 2) asks for the verb and exactly one argument.
void words(const ScriptCommand& c, size_t least, size_t greatest)
{
    need(c, least);
    most(c, greatest);
}

// Used for the command at hand and for the one after it, as run lets an expected alert excuse a
// failure.
bool expectsAlert(const ScriptCommand& c)
{
    return c.words.size() >= 2 && c.words[0] == "expect" && c.words[1] == "alert";
}

const char* kindName(Responders::ShownAlert::Kind kind)
{
    switch (kind) {
    case Responders::ShownAlert::Kind::Error:
        return "error alert";
    case Responders::ShownAlert::Kind::Question:
        return "question";
    default:
        return "alert";
    }
}

} // namespace

// Reads one line at a time, so no quote or descriptor can run over a line end. A semicolon
// separates commands on one line, and they share its number. For each word, `words` holds the
// value and `raw` the spelling in the script, at the same index: "a b" in double quotes is stored
// without them in the first and with them in the second. Empty lines and comments yield no
// command, so every command has at least its verb.
std::vector<ScriptCommand> parseScript(const std::string& text)
{
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptCommand current;
        current.line = number;
        size_t i = 0;
        // The test for words lets ";;" or a trailing semicolon pass without an empty command. The
        // line number is left alone for the next command on the same line.
        auto finish = [&] {
            if (!current.words.empty())
                out.push_back(current);
            current.words.clear();
            current.raw.clear();
        };
        // Takes the half-open range from `from` up to but not including `to` as the raw spelling.
        auto word = [&](std::string w, size_t from, size_t to) {
            current.words.push_back(std::move(w));
            current.raw.push_back(line.substr(from, to - from));
        };
        while (i < line.size()) {
            const char c = line[i];
            // The carriage return counts as a blank because getline leaves it at the end of lines
            // that end in CR LF.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                // Starts a comment only where a word could start; in the middle of a bare word, as
                // in a#b, it is an ordinary character.
                break;
            } else if (c == ';') {
                finish();
                ++i;
            } else if (c == '"') {
                // There is no escape inside these quotes: the next double quote ends the word. Two
                // quotes side by side give an empty word, which still counts as an argument.
                const size_t end = line.find('"', i + 1);
                if (end == std::string::npos)
                    bad("line " + std::to_string(number) + ": a quote is not closed");
                word(line.substr(i + 1, end - i - 1), i, end + 1);
                i = end + 1;
            } else if (c == '{') {
                // A descriptor: to its closing brace, quotes inside respected.
                int depth = 0;
                // The scan starts on the opening brace itself, which raises the depth to 1. For
                // {a: {b: "}"}} the depth goes to 2, the brace in the text is passed over, and the
                // last brace brings it to 0.
                size_t j = i;
                bool inText = false, inCode = false;
                for (; j < line.size(); ++j) {
                    const char d = line[j];
                    if (inText) {
                        // Skips the escaped character, so that \" does not end the text.
                        if (d == '\\')
                            ++j;
                        else if (d == '"')
                            inText = false;
                    } else if (inCode) {
                        if (d == '\'')
                            inCode = false;
                    } else if (d == '"') {
                        inText = true;
                    } else if (d == '\'') {
                        inCode = true;
                    } else if (d == '{') {
                        ++depth;
                    } else if (d == '}' && --depth == 0) {
                        break;
                    }
                }
                // On success j rests on the closing brace. Reaching the end of the line means a
                // brace, a text or a code was left open.
                if (j >= line.size())
                    bad("line " + std::to_string(number) + ": a brace is not closed");
                word(line.substr(i, j - i + 1), i, j + 1);
                i = j + 1;
            } else {
                size_t j = i;
                // A word; four-character codes in single quotes keep their blanks.
                while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ';' && line[j] != '\r') {
                    // A quote opens a code only if another stands five characters further on. The
                    // jump lands on that closing quote and the increment below passes it, so
                    // blanks and semicolons inside, as in 'a;b ', don't end the word. A quote
                    // without such a partner is an ordinary character.
                    if (line[j] == '\'' && j + 5 < line.size() && line[j + 5] == '\'')
                        j += 5;
                    ++j;
                }
                word(line.substr(i, j - i), i, j);
                i = j;
            }
        }
        // The end of the line ends the last command as a semicolon would.
        finish();
    }
    return out;
}

// Works on words already split, so a folder name with blanks in it stays within its word and needs
// no quotes in the script.
void expandFolders(std::vector<ScriptCommand>& commands, const ScriptFolders& folders)
{
    const std::pair<std::string, const std::string*> names[] = {{"${samples}", &folders.samples},
                                                                {"${plugins}", &folders.plugins}};
    const auto expand = [&](std::string& word) {
        // Inside a descriptor the folder lands in a quoted text, so its quotes and backslashes get
        // a backslash in front: a"b is put in as a\"b. In other words it goes in as it is.
        const bool descriptor = !word.empty() && word.front() == '{';
        for (const auto& [name, folder] : names) {
            std::string value;
            for (const char c : *folder) {
                if (descriptor && (c == '"' || c == '\\'))
                    value += '\\';
                value += c;
            }
            // The search goes on behind the inserted value. Starting again from the front would
            // never end for a folder whose own name contains the placeholder.
            for (size_t at = word.find(name); at != std::string::npos; at = word.find(name, at + value.size()))
                word.replace(at, name.size(), value);
        }
    };
    for (ScriptCommand& c : commands) {
        for (std::string& w : c.words)
            expand(w);
        // The raw forms are expanded as well, because "expect reply" builds its item from them and
        // messages quote them.
        for (std::string& w : c.raw)
            expand(w);
    }
}

// Stops at the first command that fails and returns 1; 0 means all of them went through and no
// queued file answer was left over.
int ScriptRunner::run(const std::vector<ScriptCommand>& commands, std::ostream& err)
{
    // A line for the terminal: the plug-ins' texts in it without their byte-order marks.
    const auto report = [&](const ScriptCommand& c, const std::string& what) {
        err << withoutByteOrderMarks("line " + std::to_string(c.line) + ": " + c.words[0] + ": " + what) << "\n";
    };
    using Kind = Responders::ShownAlert::Kind;
    for (size_t i = 0; i < commands.size(); ++i) {
        const ScriptCommand& c = commands[i];
        // These two counts mark where the lists end before the command, so that what it adds can
        // be told from what earlier commands left.
        const size_t before = _host.responders().shownAlerts.size();
        const size_t asked = _host.responders().unansweredFiles.size();
        std::optional<HostError> failure;
        try {
            execute(c);
        } catch (const HostError& e) {
            failure = e;
        }
        // A file dialog the script gave no answer to fails its command,
        // whatever the plug-in made of the cancel it got: a person would
        // have been asked.
        const auto& unanswered = _host.responders().unansweredFiles;
        if (unanswered.size() > asked) {
            // The first dialog of this command without an answer is the one named, and this error
            // takes the place of one the command threw itself.
            const std::string& proposed = unanswered[asked];
            failure = HostError(kErrCancelled,
                                "a file dialog" +
                                    (proposed.empty() ? std::string() : " proposing \"" + proposed + "\"") +
                                    " had no answer queued; queue one before the command with "
                                    "`file PATH` (or `file cancel`)");
        }
        const auto& all = _host.responders().shownAlerts;
        // A copy, since it is kept for the next command while the host's list goes on changing.
        // The minimum covers a list that became shorter during the command.
        const std::vector<Responders::ShownAlert> shown(all.begin() + std::ptrdiff_t(std::min(before, all.size())),
                                                        all.end());
        for (const Responders::ShownAlert& a : shown)
            report(c, std::string(kindName(a.kind)) + ": " + a.text);
        // What a command showed is the next "expect alert"'s to judge, the
        // command's own failure too: a refusal the script expects.
        if (!expectsAlert(c))
            _lastAlerts = shown;
        // An alert followed by "expect alert" drops the failure here and leaves the judgement to
        // that command. A failure that showed no alert still ends the run. "expect alert" does not
        // overwrite the remembered alerts, so several in a row can each test for a different text.
        if (!shown.empty() && i + 1 < commands.size() && expectsAlert(commands[i + 1]))
            continue;
        // The note may put the failure into other words. The code stays, and an empty answer keeps
        // the text as it was.
        if (failure && _failureNote) {
            if (std::string told = _failureNote(*failure); !told.empty())
                failure = HostError(failure->code(), told);
        }
        if (failure) {
            report(c, std::string(failure->what()) + " (" + std::to_string(failure->code()) + ")");
            return 1;
        }
        // Reached only when no exception came and the next command expects no alert.
        if (std::any_of(shown.begin(), shown.end(), [](const auto& a) { return a.kind == Kind::Error; })) {
            // A plug-in that refuses with an error alert may still answer 0.
            report(c, "refused with an error alert (\"expect alert\" after the command expects it)");
            return 1;
        }
    }
    // Answers are taken in turn, so those left are the last queued: one no
    // dialog asked for is most often the rest of a name with a blank.
    const size_t left = _host.responders().fileAnswers.size();
    // With three answers queued and two left, index 3 - 2 = 1 is the first one nobody took. The
    // second test keeps the index in range if the host holds more answers than this script queued.
    if (left > 0 && left <= _fileAnswers.size()) {
        const auto& [line, word] = _fileAnswers[_fileAnswers.size() - left];
        err << withoutByteOrderMarks("line " + std::to_string(line) + ": file: the answer \"" + word +
                                     "\" was never asked for by a file dialog; a name with blanks is written "
                                     "in double quotes")
            << "\n";
        return 1;
    }
    return 0;
}

ScriptRunner::ScriptRunner(Host& host, std::ostream& out) : _host(host), _out(out) {}

// A block of lent memory. Its size is rounded up to whole 64-bit words, which also aligns it for
// them: 13 bytes take (13 + 7) / 8 = 2 words, while `size` stays 13 for the range checks. `live`
// is given the address of the words, so it is declared after them, is destroyed before them, and
// the vector must not be resized.
struct ScriptRunner::Lent {
    Lent(uint32_t kind, size_t n) : size(n), words((n + 7) / 8, 0), live(kind, words.data(), n) {}
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(words.data()); }
    size_t size;
    std::vector<uint64_t> words;
    TLiveObject live;
};

// '&name' of a lent block becomes the float whose bits are its address.
std::string ScriptRunner::withAddresses(const std::string& text) const
{
    // Quotes are not looked at, so an ampersand within a text is taken for a name too and fails
    // when nothing is lent under it.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && (std::isalnum(uint8_t(text[end])) || text[end] == '_'))
            ++end;
        const auto it = _lent.find(text.substr(i + 1, end - i - 1));
        if (it == _lent.end())
            throw HostError(kErrParam, "nothing lent as " + text.substr(i, end - i));
        // The text is always 24 characters long, 7 before the digits, 16 digits and the bracket,
        // so it fits with its terminator.
        char bits[32];
        std::snprintf(bits, sizeof bits, "bits(0x%016llx)",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(it->second->words.data())));
        out += bits;
        // One back, because the loop steps forward again to the first character after the name.
        i = end - 1;
    }
    return out;
}

// Needs at least one word, which parseScript guarantees. The built-in verbs are compared first and
// the map of added verbs last, so an added verb cannot take the place of a built-in one. Whatever
// goes wrong is thrown, and steps already taken by the command are not undone.
void ScriptRunner::execute(const ScriptCommand& c)
{
    const std::string& verb = c.words[0];
    if (verb == "config") {
        for (size_t i = 1; i < c.words.size(); ++i) {
            // Split at the first equals sign, so a value may contain more of them: a=b=c sets a to
            // "b=c".
            const size_t eq = c.words[i].find('=');
            if (eq == std::string::npos)
                bad("key=value expected: " + c.words[i]);
            _host.config().set(c.words[i].substr(0, eq), c.words[i].substr(eq + 1));
        }
    } else if (verb == "plugins") {
        words(c, 2, 2);
        std::error_code ec;
        // The overloads with an error code don't throw, so a path that can't be examined ends as a
        // HostError, which run catches, and not as a filesystem exception.
        if (!std::filesystem::is_directory(c.words[1], ec))
            throw HostError(kErrFileNotFound, (std::filesystem::exists(c.words[1], ec) ? "not a folder: "
                                                                                       : "no such folder: ") +
                                                  c.words[1]);
        _host.config().pluginFolders.push_back(c.words[1]);
        _host.loadPlugins();
    } else if (verb == "open") {
        words(c, 2, 2);
        if (isQhd(c.words[1]))
            adoptOpened(_host, openQhd(c.words[1]), c.words[1]);
        else
            readDocument(_host, c.words[1]);
    } else if (verb == "new") {
        words(c, 7, 7);
        const std::string& m = c.words[1];
        // Left without a value on purpose of the branches below: each sets it, and the last does
        // not return.
        ImageMode mode;
        if (m == "RGB")
            mode = ImageMode::RGB;
        else if (m == "CMYK")
            mode = ImageMode::CMYK;
        else if (m == "Lab")
            mode = ImageMode::Lab;
        else if (m == "Gray")
            mode = ImageMode::Gray;
        else if (m == "Bitmap")
            mode = ImageMode::Bitmap;
        else if (m == "Multichannel")
            mode = ImageMode::Multichannel;
        else
            bad("unknown mode " + m + " (RGB, CMYK, Lab, Gray, Bitmap or Multichannel)");
        // The script writes the mode, four numbers and then the title, while the host takes the
        // title first.
        _host.newDocument(c.words[6], mode, number(c.words[2]), number(c.words[3]), number(c.words[4]),
                          number(c.words[5]));
    } else if (verb == "resource") {
        words(c, 4, 4);
        if (c.words[1] == "get") {
            // The last block of the type, as stored, into a file.
            const auto& blocks = resourcesOf(_host.requireTarget(), quotedCode(c.words[2]));
            // An empty list has to be refused before back() is used below.
            if (blocks.empty())
                bad("get: the document has no " + c.words[2]);
            // SaveFile returns 0 or an error number, so a nonzero value is the failure to report.
            // An existing file keeps its content in that case.
            if (const int err = qelfolders::SaveFile(c.words[3], blocks.back().data(), blocks.back().size()))
                bad("get: cannot write " + c.words[3] + " (" + std::to_string(err) + ")");
        } else {
            if (c.words[1] != "put" || c.words[3].empty() || c.words[3][0] != '@')
                bad("put 'type' @file, or get 'type' file");
            addResource(_host, _host.requireTarget(), quotedCode(c.words[2]), readFile(c.words[3].substr(1)));
        }
    } else if (verb == "play") {
        words(c, 3, 4);
        const std::string& e = c.words[1];
        // A code in quotes is used directly; any other word is a name the host's string table
        // turns into a number.
        const uint32_t event = e.size() == 6 && e.front() == '\'' ? quotedCode(e) : _host.strings().id(e);
        const std::string& o = c.words[2];
        // Besides the three names a plain number is taken and passed on as it is.
        const uint32_t option = o == "dialog" ? 0 : o == "display" ? 1 : o == "silent" ? 2 : uint32_t(number(o));
        // Addresses are put in while the descriptor is still text, as the parser knows only the
        // bits(...) form and not the ampersand names.
        const Descriptor d = c.words.size() > 3 ? descriptorFromText(withAddresses(c.words[3])) : Descriptor{};
        // Cleared first, so that a play without a reply does not leave the previous one for
        // "expect reply" to find.
        _lastReply.reset();
        // Stored before the test below throws. When "expect alert" excuses the failure, a
        // following "expect result" can still check the number.
        _lastResult = _host.play(event, d, option, &_lastReply);
        if (_lastResult != 0)
            throw HostError(_lastResult, "play failed: " + _host.lastFailure());
    } else if (verb == "lend") {
        // Memory a caller lends for its plays: zeroed, live under the kind while the script runs.
        need(c, 4);
        const int64_t size = number(c.words[3]);
        // Sizes run from 1 to 1048576 bytes. A name can't be lent twice, because replacing its
        // block would free memory whose address earlier plays may have been given.
        if (size <= 0 || size > (1 << 20) || _lent.count(c.words[1]))
            bad("lend name 'kind' size (up to 1 MiB, each name once)");
        auto lent = std::make_shared<Lent>(quotedCode(c.words[2]), size_t(size));
        for (size_t i = 4; i < c.words.size(); ++i) {
            const std::string& w = c.words[i];
            const size_t colon = w.find(':');
            if (colon == std::string::npos)
                bad("lend values are offset:v,v,...");
            // Each value is a 32-bit number and moves the offset on by 4: with 16 bytes lent,
            // 4:7,9 writes 7 at offset 4 and 9 at offset 8.
            int64_t at = number(w.substr(0, colon));
            std::stringstream values(w.substr(colon + 1));
            for (std::string v; std::getline(values, v, ','); at += 4) {
                // With 16 bytes the last offset allowed is 12. The numbers are signed, so for a
                // block under 4 bytes the limit is negative and no value fits.
                if (at < 0 || at > size - 4)
                    bad("lend value outside the memory");
                const int32_t n = int32_t(number(v));
                // Copied by memcpy because the offset need not be a multiple of 4.
                std::memcpy(lent->bytes() + at, &n, sizeof n);
            }
        }
        // Entered only after all values were accepted, so a faulty command lends nothing.
        _lent[c.words[1]] = lent;
    } else if (verb == "menu") {
        words(c, 2, 2);
        // A menu run hands back no reply here, so the one from an earlier play is dropped.
        _lastReply.reset();
        _lastResult = _host.menu(c.words[1]);
        if (_lastResult != 0)
            throw HostError(_lastResult, "menu run failed: " + _host.lastFailure());
    } else if (verb == "unload") {
        words(c, 2, 2);
        Bundle* b = _host.bundle(c.words[1]);
        if (!b)
            bad("no bundle " + c.words[1]);
        _host.unload(*b);
    } else if (verb == "clock") {
        words(c, 2, 2);
        _host.ticks = uint32_t(number(c.words[1]));
    } else if (verb == "abort") {
        // What TestAbort answers in turn: yes or no each.
        _host.abortScript.clear();
        // The list was emptied above, so each "abort" starts over, whereas "alert", "popup" and
        // "file" add to what is still queued.
        for (size_t i = 1; i < c.words.size(); ++i) {
            if (c.words[i] != "yes" && c.words[i] != "no")
                bad("yes or no expected: " + c.words[i]);
            _host.abortScript.push_back(c.words[i] == "yes");
        }
    } else if (verb == "alert" || verb == "popup") {
        // The buttons pressed, or the items chosen, in turn.
        auto& q = verb == "alert" ? _host.responders().alertButtons : _host.responders().popupChoices;
        for (size_t i = 1; i < c.words.size(); ++i)
            q.push_back(number(c.words[i]));
    } else if (verb == "file") {
        // File dialogs' answers in turn: a path, or cancel.
        for (size_t i = 1; i < c.words.size(); ++i) {
            // No value stands for cancel, so a file of exactly that name has to be written with a
            // folder, as ./cancel.
            _host.responders().fileAnswers.push_back(c.words[i] == "cancel" ? std::nullopt
                                                                            : std::optional<std::string>(c.words[i]));
            // Kept beside the host's queue with the line number, as the host removes answers when
            // they are used and run has to name those left over.
            _fileAnswers.push_back({c.line, c.words[i]});
        }
    } else if (verb == "modifiers") {
        // Built from nothing each time, so the command replaces the keys held before and
        // "modifiers none" releases them all.
        uint32_t bits = 0;
        for (size_t i = 1; i < c.words.size(); ++i)
            if (c.words[i] != "none")
                bits |= modifierBit(c.words[i]);
        _host.responders().modifiers = bits;
    } else if (verb == "track") {
        // Pointer steps: h,v,down or h,v,up.
        for (size_t i = 1; i < c.words.size(); ++i) {
            const std::string& w = c.words[i];
            // If the first comma is missing, b takes over npos as well, so the one test below
            // covers both commas.
            const size_t a = w.find(','), b = a == std::string::npos ? a : w.find(',', a + 1);
            if (b == std::string::npos || (w.substr(b + 1) != "down" && w.substr(b + 1) != "up"))
                bad("h,v,down or h,v,up expected: " + w);
            Responders::TrackStep step;
            // The script gives h first but VPoint takes v first: 10,20,down becomes VPoint{20,
            // 10}.
            step.where = VPoint{number(w.substr(a + 1, b - a - 1)), number(w.substr(0, a))};
            step.down = w.substr(b + 1) == "down";
            _host.responders().tracker.push_back(step);
        }
    } else if (verb == "timers") {
        _host.responders().fireTimers();
    } else if (verb == "picker") {
        // The colour picker: cancel, or the colour it answers, RGB unless a
        // space comes first (rgb, hsb, cmyk with a fourth component, lab),
        // each component 0 to 255 in the host's 8-bit encoding.
        need(c, 2);
        if (c.words[1] == "cancel") {
            _host.responders().pickedColor.reset();
        } else {
            static const std::map<std::string, int16_t> spaces = {
                {"rgb", 0}, {"hsb", 1}, {"cmyk", 2}, {"lab", 3}};
            const auto named = spaces.find(c.words[1]);
            const int16_t space = named == spaces.end() ? 0 : named->second;
            // Without a space name the components start at word 1, with one at word 2. "picker 255
            // 0 0" has 1 + 3 = 4 words, "picker cmyk 0 0 0 255" has 2 + 4 = 6.
            const size_t first = named == spaces.end() ? 1 : 2, count = space == 2 ? 4 : 3;
            if (c.words.size() != first + count)
                bad(std::to_string(count) + " components expected");
            // Starts as zeros, so pickedBlack is 0 for the spaces with three components.
            uint8_t values[4] = {};
            for (size_t i = 0; i < count; ++i) {
                const int32_t v = number(c.words[first + i]);
                if (v < 0 || v > 255)
                    bad("components run 0 to 255");
                values[i] = uint8_t(v);
            }
            _host.responders().pickedColor = std::array<uint8_t, 3>{values[0], values[1], values[2]};
            _host.responders().pickedSpace = space;
            _host.responders().pickedBlack = values[3];
        }
    } else if (verb == "expect") {
        need(c, 2);
        if (c.words[1] == "result") {
            words(c, 3, 3);
            if (_lastResult != number(c.words[2]))
                bad("the last result was " + std::to_string(_lastResult));
        } else if (c.words[1] == "reply") {
            need(c, 5);
            if (c.words[3] != "==")
                bad("expect reply 'Key' == item");
            // The item may have been split at its blanks, so its words are joined again with one
            // blank between them. The raw forms are used because a text without its quotes would
            // no longer parse as a text.
            std::string item;
            for (size_t i = 4; i < c.raw.size(); ++i)
                item += (i > 4 ? " " : "") + c.raw[i];
            // Wrapped into a descriptor with a single entry so that the ordinary parser reads it:
            // 'Nm  ' == "a" becomes {'Nm  ': "a"}. The key to look up is then taken from the
            // parsed entry.
            const Descriptor want = descriptorFromText("{" + c.words[2] + ": " + item + "}");
            const Item* got = _lastReply ? _lastReply->find(want.items[0].first) : nullptr;
            if (!got || !(*got == want.items[0].second))
                bad("the reply holds " + (_lastReply ? toText(*_lastReply) : std::string("nothing")));
        } else if (c.words[1] == "lent") {
            words(c, 6, 6);
            const auto it = _lent.find(c.words[2]);
            const int64_t at = number(c.words[3]);
            // Eight bytes are read, so a block of 16 can be checked up to offset 8 and one under 8
            // bytes not at all.
            if (it == _lent.end() || c.words[4] != "==" || at < 0 || at > int64_t(it->second->size) - 8)
                bad("expect lent name offset == value");
            int64_t v = 0;
            // "lend" writes four bytes a value but this reads eight, so the next four bytes take
            // part. On a little-endian machine, 7 is found only if the four bytes after it are
            // zero.
            std::memcpy(&v, it->second->bytes() + at, sizeof v);
            if (v != number(c.words[5]))
                bad("the lent memory holds " + std::to_string(v));
        } else if (c.words[1] == "beeps") {
            words(c, 3, 3);
            if (_host.responders().beeps != number(c.words[2]))
                bad("the host beeped " + std::to_string(_host.responders().beeps) + " times");
        } else if (c.words[1] == "noreply") {
            most(c, 2);
            if (_lastReply)
                bad("the reply holds " + toText(*_lastReply));
        } else if (c.words[1] == "files") {
            // Two files with the same bytes (a save repeated gives the same file).
            words(c, 5, 5);
            if (c.words[3] != "==")
                bad("expect files a == b");
            // A file that can't be opened fails the command, so two missing files don't pass as
            // equal.
            const auto slurp = [&](const std::string& path) {
                std::ifstream in(path, std::ios::binary);
                if (!in)
                    bad("cannot read " + path);
                return std::string(std::istreambuf_iterator<char>(in), {});
            };
            if (slurp(c.words[2]) != slurp(c.words[4]))
                bad(c.words[2] + " and " + c.words[4] + " differ");
        } else if (c.words[1] == "alert") {
            // The command before showed an alert (one of this text, when given).
            most(c, 3);
            if (_lastAlerts.empty())
                bad("the command before showed no alert");
            if (c.words.size() > 2) {
                // The recorded alerts have no byte-order marks, so the wanted text must lose its
                // own before the comparison.
                const std::string want = withoutByteOrderMarks(c.words[2]);
                std::string texts;
                for (const Responders::ShownAlert& a : _lastAlerts) {
                    // One alert with exactly this text is enough, whatever else was shown.
                    if (a.text == want)
                        return;
                    texts += (texts.empty() ? "\"" : "; \"") + a.text + "\"";
                }
                bad("the alerts shown were " + texts);
            }
        } else if (const auto added = _verbs.find("expect " + c.words[1]); added != _verbs.end()) {
            // Added checks live in the same map as added verbs, under a key that starts with
            // "expect ".
            added->second(c);
        } else {
            bad("expect result, reply, noreply, lent, beeps, files or alert");
        }
    } else if (verb == "print") {
        // The last play's reply: one item's text as it is, any other item
        // or the whole reply in the journal's text form.
        if (c.words.size() < 2 || c.words[1] != "reply")
            bad("print reply, or print reply 'Key'");
        most(c, 3);
        if (!_lastReply)
            bad("the last play left no reply");
        if (c.words.size() < 3) {
            _out << toText(*_lastReply) << "\n";
            return;
        }
        const uint32_t key = quotedCode(c.words[2]);
        const Item* item = _lastReply->find(key);
        if (!item)
            bad("the reply holds no " + c.words[2] + ": " + toText(*_lastReply));
        // Only an item of type TEXT that holds a string is printed bare, with a line end added
        // unless it already ends in one. Other items go through a descriptor of one entry, so
        // their key is printed too.
        if (const auto* text = std::get_if<std::string>(&item->value); text && item->type == FourCC("TEXT"))
            _out << *text << (text->empty() || text->back() != '\n' ? "\n" : "");
        else
            _out << toText(Descriptor{{{key, *item}}}) << "\n";
        _out.flush();
    } else if (verb == "select") {
        // Makes the open document of that title (quotes optional) the target,
        // so that a later save writes a document a plug-in made.
        words(c, 2, 2);
        std::string title = c.words[1];
        if (title.size() >= 2 && title.front() == '"' && title.back() == '"')
            title = title.substr(1, title.size() - 2);
        // 0 means not found. The loop does not stop at a match, so of several documents with the
        // same title the last one listed is selected.
        uint32_t found = 0;
        for (const auto& doc : _host.documents())
            if (doc->title == title)
                found = doc->id;
        if (found == 0)
            bad("no open document titled " + title);
        _host.select(found);
    } else if (verb == "save") {
        // The host's formats, then a format bundle, write what is not a QHD
        // file, with the options descriptor if given.
        words(c, 2, 3);
        if (isQhd(c.words[1]))
            saveQhd(_host.requireTarget(), c.words[1]);
        else
            writeDocument(_host, _host.requireTarget(), c.words[1], 0,
                          c.words.size() > 2 ? descriptorFromText(c.words[2]) : Descriptor{});
    } else if (verb == "export") {
        words(c, 3, 3);
        // "merged" is another spelling of the number 0.
        exportNetpbm(_host.requireTarget(), c.words[1] == "merged" ? 0 : number(c.words[1]), c.words[2]);
    } else if (verb == "journal") {
        words(c, 2, 2);
        // Collected in full before saving, so the file is replaced in one step; an empty journal
        // gives an empty file.
        std::string text;
        for (const std::string& l : _host.journal().entries())
            text += l + "\n";
        if (qelfolders::SaveFile(c.words[1], text.data(), text.size()))
            throw HostError(-36, "cannot write " + c.words[1]);
    } else if (const auto added = _verbs.find(verb); added != _verbs.end()) {
        // Gets the whole command, and counting its words is left to the added verb.
        added->second(c);
    } else {
        bad("unknown command " + verb);
    }
}

} // namespace qelhost
