// qelhost: runs a script of host commands headless, on real files.
//   qelhost SCRIPT        (or - for standard input)
// Exits 1 at the first command, play or expectation that fails, and at a
// command that showed an error alert no "expect alert" expects.

#include "ByteOrderMarks.h"
#include "Script.h"
#include "ScriptDialogs.h"
#include "VipsIO.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qelhost SCRIPT (or - for standard input)\n";
        return 2;
    }
    std::ostringstream text;
    if (std::string(argv[1]) == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::cerr << "qelhost: cannot read " << argv[1] << "\n";
            return 2;
        }
        text << in.rdbuf();
    }
    try {
        const auto commands = qelhost::parseScript(text.str());
        qelhost::addEngineFileFormats();
        int result;
        {
            qelhost::Host host;
            qelhost::ScriptRunner runner(host);
            const qelhost::ScriptDialogs dialogs(host, runner);
            result = runner.run(commands, std::cerr);
        }
        qelhost::endEngine();
        return result;
    } catch (const qelhost::HostError& e) {
        std::cerr << "qelhost: " << qelhost::withoutByteOrderMarks(e.what()) << "\n";
        qelhost::endEngine();
        return 1;
    }
}
