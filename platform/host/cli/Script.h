#pragma once

// The headless host's scripts: one command a line (several on a line apart
// with ';' outside braces and quotes; '#' starts a comment there):
//
//   config   tile=100 version=21.0.0
//   open     design.qhd
//   new      RGB 8 3000 2000 300 "Design"
//   resource put 'parT' @trap.bin
//   play     "TvexRdWrResources_UniqueString" silent {'Cmd ': enum('TCmd','Cont')}
//   expect   reply 'Rslt' == enum('TRsl','OK  ')
//   expect   result 0
//   save     out.qhd ; export merged out.ppm ; journal out.journal
//   plugins  build/plugins                  # registers the bundles found there
//   menu     probe_automation               # "Do It" with option 1, no descriptor
//   open     in.qrw ; save out.qrw {'Trns': true}   # through the format of the extension
//   unload   probe_automation ; clock 600 ; abort no yes ; picker 255 0 0 (or: picker lab 128 138 108,
//            picker cmyk 0 0 0 255, picker cancel)
//   alert 2 1 ; popup 3 ; file /tmp/out.pub cancel ; modifiers shift option
//   track 10,20,down 30,40,up ; timers ; expect beeps 1 ; expect files a.sep == b.sep
//   lend     tile 'VRap' 520 16:0,0,64,96  # caller memory live under a kind, 32-bit values at byte offsets
//   play     "TvexRdWrRapportPixels_UniqueString" silent {'Rapp': &tile; ...}   # &name: its address
//   expect   lent count 0 == 3              # the 64-bit integer at a byte offset
//   dialog   16000 press 1 {click 5 40,60 double}   # a program's own verbs (ScriptDialogs.h)
//   expect   alert "The separation needs an RGB document."   # or: expect alert (any alert)
//   print    reply 'XCvg'                   # the last reply's item on standard output (or: print reply)
//
// A run stops at the first command that fails, a play that fails or an
// expectation that does not hold. Each alert or question a command showed
// is written out (without byte-order marks); a command that showed an
// error alert fails the run, as a plug-in may refuse that way and still
// answer 0, unless "expect alert" comes next: it holds when the command
// showed an alert (of that text, when given), and then stands for the
// command's own failure too, so the run goes on after an expected refusal.

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host.h"

namespace qelhost {

struct ScriptCommand {
    int line = 0;
    std::vector<std::string> words; // quotes removed from "..." words; a {...} descriptor is one word
    std::vector<std::string> raw;   // the same words as written
};

// Splits a script into commands; HostError -50 with the line on unbalanced quotes or braces.
std::vector<ScriptCommand> parseScript(const std::string& text);

// The folders a script names through variables: "${samples}" and
// "${plugins}" in any word stand for these folders (inside a descriptor's
// text with its quotes and backslashes escaped). Other "${...}" stay as
// written.
struct ScriptFolders {
    std::string samples;
    std::string plugins;
};
void expandFolders(std::vector<ScriptCommand>& commands, const ScriptFolders& folders);

class ScriptRunner {
public:
    // What "print" prints goes to `out`.
    explicit ScriptRunner(Host& host, std::ostream& out = std::cout);
    // Runs the commands; 0 when all held, else 1 after writing why to `err`.
    int run(const std::vector<ScriptCommand>& commands, std::ostream& err);
    // A verb the program adds (the window tier's dialogs); the built-in
    // verbs come first. "expect KIND" finds a verb named so for a kind
    // not built in. It fails by throwing HostError.
    using Verb = std::function<void(const ScriptCommand&)>;
    void addVerb(const std::string& name, Verb verb) { _verbs[name] = std::move(verb); }
    // What the program knows of a command's failure that the host does not
    // (a dialog its watchdog ended): the failure's text told again, or
    // empty to keep it.
    using FailureNote = std::function<std::string(const HostError&)>;
    void setFailureNote(FailureNote note) { _failureNote = std::move(note); }

private:
    void execute(const ScriptCommand& c);

    Host& _host;
    std::ostream& _out;
    int16_t _lastResult = 0;
    std::optional<Descriptor> _lastReply;
    std::vector<Responders::ShownAlert> _lastAlerts; // what the last command other than "expect alert" showed
    struct Lent;
    std::map<std::string, std::shared_ptr<Lent>> _lent;
    std::map<std::string, Verb> _verbs;
    FailureNote _failureNote;
    std::vector<std::pair<int, std::string>> _fileAnswers; // each answer "file" queued, with its line
    std::string withAddresses(const std::string& text) const;
};

} // namespace qelhost
