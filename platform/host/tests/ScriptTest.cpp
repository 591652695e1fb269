/*
 * Checks the script language from its text to its effects. parseScript splits text into commands,
 * expandFolders fills in folder variables, and ScriptRunner carries the commands out on a host,
 * writes failures to a stream and returns 0 or 1. Tests of file formats, bundles and the command
 * line mostly start the built program instead and judge it by exit status, error text and the
 * files it leaves. Paths put into scripts go through ScriptWord, since blanks separate words.
 */
#include "HostFixture.h"

#include "HostScriptRun.h"

#include "PeerProgram.h"
#include "Script.h"
#include "io/DocumentIO.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

// POSIX leaves this declaration to the program. runProgram passes it on so that the child gets the
// test's own environment.
extern char** environ;

namespace qelhost::testing {
namespace {

// Every run makes a new ScriptRunner over the fixture's one host. Documents and settings therefore
// last from one run to the next within a test, while what a runner remembers itself, such as the
// last reply, does not.
class Scripts : public HostFixture {
protected:
    // Parsing happens before the runner starts, so a text that cannot be parsed throws out of here
    // instead of giving a code. The errors string is replaced on success too, and so only ever
    // holds the latest run's report.
    int run(const std::string& text, std::string* errors = nullptr)
    {
        std::ostringstream err;
        const int code = ScriptRunner(host()).run(parseScript(text), err);
        if (errors)
            *errors = err.str();
        return code;
    }
};

TEST(ScriptText, CommandsWordsAndDescriptors)
{
    const auto c = parseScript("config tile=100 version=21.0.0\n"
                               "  # a comment\n"
                               "play 'Mk  ' dialog {'Nm  ': \"a;b}\"; 'X   ': object('Rctn'){'Top ': 0}} # made\n"
                               "save out.qhd ; export merged \"my file.ppm\"\n");
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].words, (std::vector<std::string>{"config", "tile=100", "version=21.0.0"}));
    EXPECT_EQ(c[1].line, 3);
    // A descriptor is one word however many blanks, semicolons and braces it has; the ; and }
    // inside "a;b}" end nothing. Its quotes stay, since the descriptor reader needs them later,
    // while a plain quoted word such as the file name loses its own.
    EXPECT_EQ(c[1].words, (std::vector<std::string>{"play", "'Mk  '", "dialog",
                                                    "{'Nm  ': \"a;b}\"; 'X   ': object('Rctn'){'Top ': 0}}"}));
    EXPECT_EQ(c[3].words, (std::vector<std::string>{"export", "merged", "my file.ppm"}));
    // An open quote or brace is refused while parsing, before any command could run.
    EXPECT_THROW(parseScript("play \"x"), HostError);
    EXPECT_THROW(parseScript("play 'Mk  ' 2 {'Nm  ': 1"), HostError);
}

TEST(ScriptText, FolderVariablesStandForTheirFoldersInEveryWord)
{
    auto c = parseScript("plugins ${plugins}/hidden-filters\n"
                         "open \"${samples}/my design.tif\" ; resource put 'parT' @${samples}/trap.bin\n"
                         "play 'Impr' silent {'Path': \"${samples}/a.tif\"; 'Othr': \"${other}\"}\n");
    // The folder holds a blank, a quote and a backslash on purpose. Expansion comes after the
    // split into words, so none of them can break a word in two.
    expandFolders(c, ScriptFolders{"/s \"q\\", "/build"});
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].words[1], "/build/hidden-filters");
    EXPECT_EQ(c[1].words[1], "/s \"q\\/my design.tif");
    EXPECT_EQ(c[2].words[3], "@/s \"q\\/trap.bin");
    // In a descriptor's text the folder keeps its quote and backslash as
    // escapes; other variables stay as written.
    EXPECT_EQ(c[3].words[3], "{'Path': \"/s \\\"q\\\\/a.tif\"; 'Othr': \"${other}\"}");
    // Reading the descriptor undoes the escapes, and the path comes out with the folder exactly as
    // it was given.
    const Descriptor d = descriptorFromText(c[3].words[3]);
    EXPECT_EQ(d.text(code("Path")), std::optional<std::string>("/s \"q\\/a.tif"));
}

TEST_F(Scripts, ARunMakesPlaysChecksAndSaves)
{
    const std::string out = dir() / "out.qhd", ppm = dir() / "out.ppm", journal = dir() / "out.journal";
    const std::string trap = dir().write("trap.bin", "settings");
    // The config line comes before the document is made. The spot channel and the resource are
    // added to "Design", and the duplicate made afterwards has to carry both.
    const std::string script =
        "config tile=100\n"
        "new RGB 8 30 20 300 \"Design\"\n"
        "play 'Mk  ' dialog {'Nw  ': object('Chnl'){'Nm  ': \"Spot\"; 'ClrI': enum('MskI','Spot')}}\n"
        "expect result 0 ; expect noreply\n"
        "resource put 'parT' " +
        qeltest::ScriptWord("@" + trap) +
        "\n"
        "play 'Dplc' display {'null': ref[enum('Dcmn','Ordn','Frst')]; 'Nm  ': \"Copy\"}\n"
        "expect reply 'Nm  ' == \"Copy\"\n"
        "save " +
        qeltest::ScriptWord(out) + " ; export merged " + qeltest::ScriptWord(ppm) + " ; journal " +
        qeltest::ScriptWord(journal) + "\n";
    std::string errors;
    ASSERT_EQ(run(script, &errors), 0) << errors;
    EXPECT_EQ(host().config().tileSize, 100);
    auto saved = openQhd(out);
    // The duplicate has become the target, so save writes "Copy" and not "Design".
    EXPECT_EQ(saved->title, "Copy");
    ASSERT_EQ(saved->alphas.size(), 1u);
    EXPECT_EQ(saved->alphas[0].name, "Spot");
    // Keys as stored: 'parT' is how the callers send "Trap".
    EXPECT_EQ(resources(*saved, "Trap"), (std::vector<std::string>{"settings"}));
    // Twelve characters cover the PPM header up to its maximum value: 3 for the P6 line, 6 for the
    // size line and 3 for 255.
    EXPECT_EQ(qeltest::TempDir::read(ppm).substr(0, 12), "P6\n30 20\n255");
    EXPECT_NE(qeltest::TempDir::read(journal).find("play 0 plug-in 'Dplc' 1"), std::string::npos);
}

TEST_F(Scripts, PrintWritesTheLastRepliesItemOrTheWholeReply)
{
    std::ostringstream out, err;
    // One runner serves all the prints here because the last reply belongs to the runner. The new
    // runner at the end shares the host and still finds no reply.
    ScriptRunner runner(host(), out);
    const std::string script = "new RGB 8 30 20 300 \"Design\"\n"
                               "play 'Dplc' display {'null': ref[enum('Dcmn','Ordn','Frst')]; 'Nm  ': \"Copy\"}\n"
                               "print reply 'Nm  '\nprint reply\n";
    ASSERT_EQ(runner.run(parseScript(script), err), 0) << err.str();
    const std::string printed = out.str();
    // rfind with position 0 can only match at the start, so this is a test for a prefix. The item
    // is printed as bare text, the whole reply as a descriptor in braces.
    ASSERT_EQ(printed.rfind("Copy\n{", 0), 0u) << printed;
    EXPECT_NE(printed.find("'Nm  ': \"Copy\""), std::string::npos) << printed;
    EXPECT_EQ(printed.back(), '\n');
    // A key the reply does not hold, no subject at all, and a subject print does not know. Each
    // must fail with print named in the report.
    for (const char* wrong : {"print reply 'Nope'", "print", "print result"}) {
        std::ostringstream more;
        EXPECT_EQ(runner.run(parseScript(wrong), more), 1) << wrong;
        EXPECT_NE(more.str().find("print"), std::string::npos) << more.str();
    }
    std::ostringstream fresh;
    EXPECT_EQ(ScriptRunner(host(), out).run(parseScript("print reply"), fresh), 1);
    EXPECT_NE(fresh.str().find("no reply"), std::string::npos) << fresh.str();
}

TEST_F(Scripts, SelectMakesTheDocumentOfThatTitleTheTarget)
{
    const std::string out = dir() / "first.qhd";
    // The document made last is the target, so without the select the save would write "Second".
    const std::string script = "new RGB 8 3 2 72 \"First\"\nnew RGB 8 5 4 72 \"Second\"\n"
                               "select \"First\"\nsave " +
                               qeltest::ScriptWord(out) + "\n";
    std::string errors;
    ASSERT_EQ(run(script, &errors), 0) << errors;
    EXPECT_EQ(openQhd(out)->title, "First");
    EXPECT_EQ(run("new RGB 8 3 2 72 \"A\"\nselect Nobody", &errors), 1);
    EXPECT_NE(errors.find("line 2: select: no open document titled Nobody"), std::string::npos) << errors;
}

// A host document opened is titled after its file, as every file the host
// opens is, whatever title it was saved with: "select" finds it by the name
// the user gave it.
TEST_F(Scripts, AHostDocumentOpenedIsTitledAfterItsFile)
{
    const std::string saved = dir() / "saved.qhd";
    std::string errors;
    ASSERT_EQ(run("new RGB 8 3 2 72 \"Design\"\nsave " + qeltest::ScriptWord(saved) + "\n", &errors), 0)
        << errors;
    // The file itself keeps the title "Design", so a title of saved.qhd after opening can only
    // come from the path.
    ASSERT_EQ(openQhd(saved)->title, "Design");
    // The script command and the played open event must agree. The doubled backslash leaves \x01
    // in the script's text for the descriptor reader to turn into a byte.
    for (const std::string& open : {"open " + qeltest::ScriptWord(saved),
                                    "play 'Opn ' silent {'null': alias(\"QALS\\x01" + saved + "\")}"}) {
        SCOPED_TRACE(open);
        ASSERT_EQ(run(open + "\nselect \"saved.qhd\"\n", &errors), 0) << errors;
        EXPECT_EQ(host().requireTarget().title, "saved.qhd");
        EXPECT_EQ(host().requireTarget().path, saved);
        EXPECT_FALSE(host().requireTarget().dirty);
    }
}

TEST_F(Scripts, ARunStopsAtTheFirstFailure)
{
    // Some scripts end in a save that must not be reached; the check after the loop looks for its
    // file in the working directory. In the marked title the literal is split before "body"
    // because b would continue the hex escape.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"new RGB 8 3 2 72 \"A\"\nplay 'Mrg2' silent\nsave never.qhd",
         "line 2: play: play failed: no plug-in or command of the host serves the event 'Mrg2' (-30900)"},
        {"new RGB 8 3 2 72 \"A\"\nplay \"Nobody_UniqueString\" silent\nsave never.qhd",
         "line 2: play: play failed: no plug-in serves the event \"Nobody_UniqueString\" (-30900)"},
        {"plugins /no/such/dir\nsave never.qhd", "line 1: plugins: no such folder: /no/such/dir (-43)"},
        {"plugins " QEL_HOST_GOLDEN_DIR "/bundles.journal",
         "line 1: plugins: not a folder: " QEL_HOST_GOLDEN_DIR "/bundles.journal (-43)"},
        // A plug-in's text in a failure reaches the terminal without its byte-order marks.
        {"new RGB 8 3 2 72 \"A\"\nselect \xEF\xBB\xBFNo\xEF\xBB\xBF" "body",
         "line 2: select: no open document titled Nobody (-50)"},
        {"new RGB 8 3 2 72 \"A\"\nexpect result 5", "line 2: expect: the last result was 0"},
        {"new RGB 8 3 2 72 \"A\"\nplay 'Dlt ' silent {'null': ref[enum('Gd  ','Ordn','Al  ')]}\nexpect reply 'Rslt' == "
         "enum('TRsl','OK  ')",
         "line 3: expect: the reply holds nothing"},
        {"frobnicate", "line 1: frobnicate: unknown command frobnicate"},
        {"config tile=0", "line 1: config: setting tile: not a size from 1 to 4096: 0"},
        {"open /no/such/file.qhd", "line 1: open: cannot read /no/such/file.qhd (-43)"},
        {"menu DotScreenAutomation", "line 1: menu: menu run failed: no plug-in is named DotScreenAutomation (-30900)"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(run(c.script, &errors), 1) << c.script;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // The byte-order marks put into the title must be gone from the whole report, not just
        // from the expected message.
        EXPECT_EQ(errors.find("\xEF\xBB\xBF"), std::string::npos) << errors;
    }
    EXPECT_FALSE(std::filesystem::exists("never.qhd"));
}

// What a play showed and answered, and what the script made of it: the
// host's alerts as its answerers record them (the dialog manager's through
// the program's record, a Cocoa alert through the host), from a service
// that stands for a plug-in refusing a document.
TEST_F(Scripts, AnErrorAlertFailsTheRunUnlessTheScriptExpectsIt)
{
    using Kind = Responders::ShownAlert::Kind;
    const std::string text = "The mask separation needs an RGB document.";
    // One play and what the run should make of it. Without a kind the play shows no alert, and a
    // failure other than 0 is thrown after the alert has been recorded, so a play can do both.
    struct Case {
        const char* what;
        std::optional<Kind> kind; // the alert the play shows, if any
        int32_t failure;          // what the play answers (0, or a failure)
        std::string after;        // the script's lines after the play
        int exit;
        std::vector<std::string> said; // lines of the report, each found
        bool saved;                    // the run went on to its last command
    };
    // An error alert fails the run even when the play answers 0, unless the next command expects
    // it; messages and questions are reported and the run goes on. An expected alert also lets a
    // failed play pass, so that the following line can check its result of -128.
    const Case cases[] = {
        {"an error alert and 0", Kind::Error, 0, "", 1,
         {"line 2: play: error alert: " + text + "\n", "line 2: play: refused with an error alert"}, false},
        {"expected by its text", Kind::Error, 0, "expect alert \"" + text + "\"\n", 0,
         {"line 2: play: error alert: " + text + "\n"}, true},
        {"expected as any alert", Kind::Error, 0, "expect alert\n", 0, {}, true},
        {"another text expected", Kind::Error, 0, "expect alert \"Another text\"\n", 1,
         {"line 3: expect: the alerts shown were \"" + text + "\""}, false},
        {"a message goes on", Kind::Message, 0, "", 0, {"line 2: play: alert: " + text + "\n"}, true},
        {"a question goes on", Kind::Question, 0, "", 0, {"line 2: play: question: " + text + "\n"}, true},
        {"a failed play with its alert expected", Kind::Error, -128,
         "expect alert \"" + text + "\"\nexpect result -128\n", 0, {}, true},
        {"a failed play with its alert", Kind::Error, -128, "", 1,
         {"line 2: play: error alert: " + text + "\n", "line 2: play: play failed: the document is refused (-128)"},
         false},
        {"no alert to expect", std::nullopt, 0, "expect alert\n", 1,
         {"line 3: expect: the command before showed no alert"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The service holds this round's case by reference, so it is registered again on every
        // round and never used beyond it.
        host().registerService("QelTestRefusal_UniqueString", [&](Host& h, const Descriptor&, uint32_t) {
            // The text is recorded with a byte-order mark in front, while the expected lines and
            // the script's own "expect alert" have none.
            if (c.kind)
                h.responders().recordAlert(*c.kind, "\xEF\xBB\xBF" + text);
            if (c.failure)
                throw HostError(c.failure, "the document is refused");
            return std::optional<Descriptor>();
        });
        const std::string out = dir() / "after.qhd";
        // A file left by an earlier round would make the last check pass for a run that stopped
        // early.
        std::filesystem::remove(out);
        std::string errors;
        EXPECT_EQ(run("new RGB 8 3 2 72 \"A\"\nplay \"QelTestRefusal_UniqueString\" silent\n" + c.after +
                          "save " + qeltest::ScriptWord(out) + "\n",
                      &errors),
                  c.exit);
        for (const std::string& line : c.said)
            EXPECT_NE(errors.find(line), std::string::npos) << line << " in:\n" << errors;
        EXPECT_EQ(errors.find("\xEF\xBB\xBF"), std::string::npos) << errors;
        EXPECT_EQ(std::filesystem::exists(out), c.saved);
    }
}

// A plug-in that answers -128 was cancelled by the user, and the run says so
// in those words rather than with the code's four characters.
TEST_F(Scripts, ACancelledPlaySaysTheUserCancelled)
{
    std::string errors;
    EXPECT_EQ(run(std::string("plugins ") + QEL_HOST_TEST_PLUGINS +
                      "\nplay \"QelProbeAutomation_UniqueString\" silent {'Cmd ': enum('TCmd','Cncl')}\n",
                  &errors),
              1);
    // The whole report is compared, so nothing else may be written, and the plug-in is named along
    // with the code.
    EXPECT_EQ(errors, "line 2: play: play failed: the user cancelled probe_automation (-128)\n");
}

// A path a plug-in makes of its marked texts names a file without the marks.
TEST_F(Scripts, ASavePlayedWithAMarkedPathWritesTheFileWithoutTheMarks)
{
    // The folder must exist beforehand and hold nothing, since its listing is the test's evidence.
    const std::string folder = dir() / "saved";
    std::filesystem::create_directories(folder);
    std::string errors;
    // The marks stand before the folder and again before the file's name, so removing only a
    // leading one would not be enough. They are written as escapes that the descriptor reader
    // decodes.
    ASSERT_EQ(run("new RGB 8 3 2 72 \"A\"\nplay 'save' silent {'As  ': object('QHD1'){}; 'In  ': alias(\"QALS\\x01"
                  "\\xEF\\xBB\\xBF" + folder + "/\\xEF\\xBB\\xBFS-Design.qhd\")}\n",
                  &errors),
              0)
        << errors;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Listing the folder shows more than a check that the file exists: a second file under a
    // marked name would be found too.
    EXPECT_EQ(names, std::vector<std::string>{"S-Design.qhd"});
    EXPECT_EQ(host().requireTarget().title, "S-Design.qhd");
}

// Writes the script to run.txt, replacing the one before, runs the program on it and waits for its
// end. Returns the exit status, or -1 when the program was ended by a signal, so a crash is not
// taken for the 1 of a failed run. The child's output goes where the test's own goes; tests that
// read it use RunProgram.
int runProgram(const qeltest::TempDir& dir, const std::string& script)
{
    const char* program = QEL_HOST_PROGRAM;
    const std::string path = dir.write("run.txt", script);
    // The argument list must end in a null pointer, and path has to outlive the spawn because the
    // list points into it. The casts are there because posix_spawn takes pointers to non-const
    // characters.
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A depth no document takes is refused by the program with the depths it
// takes.
TEST_F(Scripts, ADepthNoDocumentTakesIsRefusedWithTheDepthsItTakes)
{
    const std::string script = dir().write("depth.txt", "new RGB 12 3 2 72 \"A\"\n");
    const qeltest::ProgramRun run = qeltest::RunProgram({QEL_HOST_PROGRAM, script});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("line 1: new: bad depth 12: a document's depth is 1, 8 or 16 (-50)\n"),
              std::string::npos)
        << run.err;
}

TEST_F(Scripts, AProgramRunWithBundlesJournalsAsTheGoldenFile)
{
    const std::string out = dir() / "out.qrw", journal = dir() / "out.journal";
    // Both probe bundles are reached by the names of their events, then the automation once more
    // through the menu. The clock and the abort answer are set before any of them plays.
    const std::string script =
        std::string("plugins ") + QEL_HOST_TEST_PLUGINS +
        "\n"
        "new Gray 8 6 4 72 \"Probe\"\n"
        "clock 600 ; abort no\n"
        "play \"QelProbeFilter_UniqueString\" silent {'Cmd ': enum('TCmd','Info')}\n"
        "expect reply 'Rslt' == enum('TRsl','OK  ')\n"
        "play \"QelProbeAutomation_UniqueString\" silent {'Cmd ': enum('TCmd','Hist'); 'Nm  ': \"Step\"; "
        "'Evnt': \"Mk  \"; 'Args': object('Prmt'){'Nw  ': object('Chnl'){'Nm  ': \"A\"}}}\n"
        "expect reply 'HstR' == 0\n"
        "menu probe_automation\n"
        "save " +
        qeltest::ScriptWord(out) + " {'Trns': true} ; open " + qeltest::ScriptWord(out) +
        "\n"
        "journal " +
        qeltest::ScriptWord(journal) + "\n";
    ASSERT_EQ(runProgram(dir(), script), 0);
    // Compared byte for byte, so any change to the journal's wording or order also needs the
    // golden file changed.
    EXPECT_EQ(qeltest::TempDir::read(journal), qeltest::TempDir::read(QEL_HOST_GOLDEN_DIR "/bundles.journal"));
    // A menu run of a bundle nobody registered fails the run.
    EXPECT_EQ(runProgram(dir(), "menu nobody\n"), 1);
}

TEST_F(Scripts, TheProgramReadsAndWritesPsdAndTiffThroughTheEngine)
{
    const std::string psd = dir() / "art.psd", tif = dir() / "art.tif", ppm = dir() / "art.ppm";
    // Each save is followed by an open of the same file. The TIFF is therefore written from what
    // was read out of the PSD, and the PPM from what was read out of the TIFF, so a failure in
    // either direction ends the run with 1.
    const std::string script = "new RGB 8 5 3 150 \"Art\"\nsave " + qeltest::ScriptWord(psd) + "\nopen " +
                               qeltest::ScriptWord(psd) + "\nsave " + qeltest::ScriptWord(tif) +
                               " {'LZWC': true}\nopen " + qeltest::ScriptWord(tif) + "\nexport merged " +
                               qeltest::ScriptWord(ppm) + "\n";
    ASSERT_EQ(runProgram(dir(), script), 0);
    EXPECT_TRUE(std::filesystem::exists(psd));
    EXPECT_TRUE(std::filesystem::exists(ppm));
    // The path is in the test's own folder, where nothing has made a file of that name.
    EXPECT_EQ(runProgram(dir(), "open " + qeltest::ScriptWord(dir() / "missing.psd") + "\n"), 1);
}

TEST_F(Scripts, TheProgramServesChannelPixelsToABundleOverItsLayerPorts)
{
    // A CMYK document of two layers with known samples; the upper one is the target.
    const std::string in = dir() / "in.qhd", out = dir() / "out.qhd";
    {
        Document& doc = host().newDocument("Design", ImageMode::CMYK, 8, 6, 4, 72);
        doc.targetLayers = {doc.addLayer("Upper", false).id};
        Layer* upper = doc.targetLayer();
        ASSERT_TRUE(upper && !upper->background);
        // The upper layer's samples all differ: 40 * c leaves room for the 24 values of 6 * y + x,
        // and the largest is 120 + 18 + 5 = 143. A mixed-up channel, row or column would therefore
        // show. The background gets other values to prove it is left alone.
        for (size_t c = 0; c < 4; ++c)
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 6; ++x) {
                    doc.background()->planes[c]->setSample(x, y, uint32_t(10 * c + x));
                    upper->planes[c]->setSample(x, y, uint32_t(40 * c + 6 * y + x));
                }
        // The program is a separate process and sees none of this host's documents, so the
        // document reaches it as a file.
        saveQhd(doc, in);
    }
    const std::string script =
        std::string("plugins ") + QEL_HOST_PIXEL_PLUGINS + "\n" + "open " + qeltest::ScriptWord(in) + "\n" +
        "play \"QelProbePixels_UniqueString\" silent {'Cmd ': enum('TCmd','Invr'); "
        "'Wdth': 6; 'Hght': 4}\n"
        "expect reply 'Info' == 0\nexpect reply 'Read' == 0\nexpect reply 'Writ' == 0\n"
        "expect reply 'Mode' == 4\nexpect reply 'Chns' == 4\n"
        "save " +
        qeltest::ScriptWord(out) + "\n";
    ASSERT_EQ(runProgram(dir(), script), 0);
    const std::unique_ptr<Document> back = openQhd(out);
    ASSERT_TRUE(back->targetLayer() && back->background());
    ASSERT_EQ(back->targetLayer()->name, "Upper");
    for (size_t c = 0; c < 4; ++c)
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                // The bundle inverted the target layer. Channel 2 at x = 3, y = 1 held 80 + 6 + 3
                // = 89 and must now be 166.
                EXPECT_EQ(back->targetLayer()->planes[c]->sample(x, y), 255u - uint32_t(40 * c + 6 * y + x)) << c;
                EXPECT_EQ(back->background()->planes[c]->sample(x, y), uint32_t(10 * c + x)) << "not the target";
            }
}

TEST_F(Scripts, TheProgramKeepsCmykAndLabDocumentsWithTheirResourcesInAPsd)
{
    const std::string trap = dir() / "trap.bin", psd = dir() / "ink.psd", qhd = dir() / "ink.qhd";
    // The length of 13 is 4 + 1 + 8 and has to be given, as the text would otherwise end at the
    // zero in its middle. That zero also shows whether any step on the way treats the data as a C
    // string.
    std::ofstream(trap, std::ios::binary) << std::string("trap\0settings", 13);
    for (const char* mode : {"CMYK", "Lab"}) {
        SCOPED_TRACE(mode);
        // The last save is made from the reopened PSD, so what the test reads from the host's own
        // format is what survived the PSD.
        const std::string script = std::string("new ") + mode + " 8 5 3 150 \"Ink\"\nresource put 'parT' " +
                                   qeltest::ScriptWord("@" + trap) + "\nsave " + qeltest::ScriptWord(psd) +
                                   "\nopen " + qeltest::ScriptWord(psd) + "\nsave " +
                                   qeltest::ScriptWord(qhd) + "\n";
        ASSERT_EQ(runProgram(dir(), script), 0);
        const auto back = openQhd(qhd);
        EXPECT_EQ(back->mode, std::string(mode) == "CMYK" ? ImageMode::CMYK : ImageMode::Lab);
        const std::vector<std::pair<uint32_t, std::vector<std::string>>> kept = {
            {code("parT"), {std::string("trap\0settings", 13)}}};
        // The entire list is compared: one resource, under the code as it was sent, with nothing
        // added by the trip through the PSD.
        EXPECT_EQ(back->resources, kept);
    }
}

TEST_F(Scripts, TheProgramExitsWithTheRunsResult)
{
    // Making a document leaves the last result at 0, so expecting 0 holds and expecting 3 fails.
    EXPECT_EQ(runProgram(dir(), "new Gray 8 4 4 72 \"G\"\nexpect result 0\n"), 0);
    EXPECT_EQ(runProgram(dir(), "new Gray 8 4 4 72 \"G\"\nexpect result 3\n"), 1);
}

// The program's folders: the script's own folder and the folder above the
// program's by default, else the environment's, else the options'.
TEST_F(Scripts, TheProgramTakesItsFoldersFromOptionsTheEnvironmentOrItsPlaces)
{
    namespace fs = std::filesystem;
    const fs::path scripts = dir() / "scripts", other = dir() / "other";
    fs::create_directories(scripts);
    fs::create_directories(other);
    // The script lies in the scripts folder, so ${samples} means that folder as long as nothing
    // else is said.
    const std::string script = dir().write("scripts/save.qhs", "new Gray 8 4 4 72 \"G\"\nsave ${samples}/g.tif\n");
    ASSERT_TRUE(qeltest::RunProgram({QEL_HOST_PROGRAM, script}).ok());
    EXPECT_TRUE(fs::exists(scripts / "g.tif"));
    const qeltest::ProgramEnvironment environment{{{"QELHOST_SAMPLES", other.string()}}, {}};
    ASSERT_TRUE(qeltest::RunProgram({QEL_HOST_PROGRAM, script}, {}, environment).ok());
    EXPECT_TRUE(fs::exists(other / "g.tif"));
    // The file from the first run has to go, or the check after the third run would pass without
    // the option having any effect.
    fs::remove(scripts / "g.tif");
    // The environment still names the other folder here, so a file in scripts shows that the
    // option wins over it.
    ASSERT_TRUE(qeltest::RunProgram({QEL_HOST_PROGRAM, "--samples", scripts.string(), script}, {}, environment).ok());
    EXPECT_TRUE(fs::exists(scripts / "g.tif"));

    // The plug-ins' folder: the build's, above its bin/ folder.
    const std::string build = fs::path(QEL_HOST_PROGRAM).parent_path().parent_path().lexically_normal().string();
    // The folder is missing on purpose: the error names the full path, and that tells which folder
    // the variable stood for.
    const std::string plugins = dir().write("scripts/plugins.qhs", "plugins ${plugins}/no-such-folder\n");
    qeltest::ProgramRun run = qeltest::RunProgram({QEL_HOST_PROGRAM, plugins});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("no such folder: " + build + "/no-such-folder"), std::string::npos) << run.err;
    run = qeltest::RunProgram({QEL_HOST_PROGRAM, "--plugins", other.string(), plugins});
    EXPECT_NE(run.err.find("no such folder: " + other.string() + "/no-such-folder"), std::string::npos) << run.err;
    // An option without its value is a wrong command line, which exits 2, not the 1 of a failed
    // run.
    EXPECT_EQ(qeltest::RunProgram({QEL_HOST_PROGRAM, "--plugins"}).exitStatus, 2);
}

// A document the host would make whole beyond what a machine holds is
// refused with its size before any of it is made; the largest side itself
// is taken.
TEST_F(Scripts, ADocumentBeyondTheLargestIsRefusedWithItsSize)
{
    std::string errors;
    // 100000 x 100000 pixels times 4 planes, three channels and the transparency, at one byte each
    // make 40000000000 bytes. The limit of 8589934592 is 8 GiB.
    EXPECT_EQ(run("new RGB 8 100000 100000 72 \"x\"", &errors), 1);
    EXPECT_NE(
        errors.find("line 1: new: \"x\" is 100000 x 100000 pixels of 3 channels at 8 bits and their "
                    "transparency (40000000000 bytes): more than the limit of 8589934592 bytes a document"),
        std::string::npos)
        << errors;
    EXPECT_TRUE(host().documents().empty());
    // 300000 pixels wide but only 2 high: 600000 pixels times 5 planes of 2 bytes are 6000000
    // bytes, far below the limit. A long side alone is no reason to refuse.
    EXPECT_EQ(run("new CMYK 16 300000 2 72 \"wide\"", &errors), 0) << errors;
}

// The merged export of a CMYK document is its composite in RGB, as
// ImageMagick converts the same CMYK file without profiles.
TEST_F(Scripts, TheMergedExportOfACmykDocumentIsItsCompositeInRgb)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    const std::string tif = dir() / "cmyk.tif", ours = dir() / "ours.ppm", theirs = dir() / "theirs.ppm";
    // Cyan, magenta with some black, a grey of black alone and paper.
    ASSERT_TRUE(qeltest::RunProgram({convert, "-size", "1x1", "xc:cmyk(255,0,0,0)", "xc:cmyk(0,255,0,128)",
                                     "xc:cmyk(0,0,0,64)", "xc:cmyk(0,0,0,0)", "+append", "-depth", "8",
                                     "-compress", "none", tif})
                    .ok());
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {QEL_HOST_PROGRAM, dir().write("export.qhs", "open " + qeltest::ScriptWord(tif) + "\nexport merged " +
                                                         qeltest::ScriptWord(ours) + "\n")});
    ASSERT_TRUE(run.ok()) << run.err;
    ASSERT_TRUE(qeltest::RunProgram({convert, tif, "-colorspace", "sRGB", "-depth", "8", theirs}).ok());
    const std::string mine = qeltest::TempDir::read(ours), peer = qeltest::TempDir::read(theirs);
    ASSERT_EQ(mine.substr(0, 11), "P6\n4 1\n255\n");
    // 11 bytes of header, then 4 pixels of 3 bytes.
    ASSERT_EQ(mine.size(), 11u + 12u);
    ASSERT_GE(peer.size(), 12u);
    // The peer's samples are taken from the end of its file, so its header may be written
    // differently from ours.
    const std::string peerPixels = peer.substr(peer.size() - 12);
    // One step of difference is allowed for rounding. The bytes go through uint8_t first because
    // char may be signed, which would turn 200 into -56.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(int(uint8_t(mine[11 + i])), int(uint8_t(peerPixels[i])), 1) << "sample " << i;
}

// A Lab document's composite in RGB: paper white, and L* 50 without colour
// the grey of sRGB 119; a mode without a composite is refused in words.
TEST_F(Scripts, TheMergedExportOfALabDocumentIsItsCompositeInRgb)
{
    Document& doc = host().newDocument("Lab", ImageMode::Lab, 8, 2, 1, 72, false);
    PlanePtr lightness = doc.channelPlane(1);
    ASSERT_TRUE(lightness);
    // Only the second pixel is changed. 128 of 255 is an L* of about 50, and the first pixel stays
    // paper white.
    lightness->setSample(1, 0, 128);
    const std::string ppm = netpbmBytes(doc, 0);
    ASSERT_EQ(ppm.substr(0, 11), "P6\n2 1\n255\n");
    ASSERT_EQ(ppm.size(), 11u + 6u);
    // Bytes 11 to 13 are the white pixel, 14 to 16 the grey one. All three samples of the second
    // must be near 119, or the grey would have a tint.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(uint8_t(ppm[11 + i]), 254) << i;
        EXPECT_NEAR(int(uint8_t(ppm[14 + i])), 119, 1) << i;
    }
    std::string errors;
    EXPECT_EQ(run("new Multichannel 8 2 2 72 \"M\"\nexport merged " + qeltest::ScriptWord(dir() / "m.ppm"),
                  &errors),
              1);
    EXPECT_NE(errors.find("line 2: export: export merged: a Multichannel document has no composite to write; "
                          "export its channels (export N file.pgm)"),
              std::string::npos)
        << errors;
    // The refusal has to come before the file is created, so no empty export is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir() / "m.ppm"));
}

// A script that cannot be read, a folder among them, exits 2 having run
// nothing; -h is the help, not a script's name, and another short option a
// wrong command line.
TEST_F(Scripts, TheProgramRefusesAScriptItCannotReadAndAnswersDashH)
{
    // A folder given by its full path and the current folder as a dot are refused alike, and the
    // message repeats the name as it was typed.
    for (const std::string& script : {dir().path().string(), std::string(".")}) {
        const qeltest::ProgramRun run = qeltest::RunProgram({QEL_HOST_PROGRAM, script});
        EXPECT_EQ(run.exitStatus, 2) << script << ": " << run.err;
        EXPECT_EQ(run.err, "qelhost: cannot read " + script + ": not a file\n");
    }
    const qeltest::ProgramRun missing = qeltest::RunProgram({QEL_HOST_PROGRAM, dir() / "none.qhs"});
    EXPECT_EQ(missing.exitStatus, 2);
    // The program never sets its locale: the system's reason is the C locale's.
    EXPECT_EQ(missing.err, "qelhost: cannot read " + (dir() / "none.qhs") + ": " +
                               qeltest::UntranslatedSystemMessage(ENOENT) + "\n");
    const qeltest::ProgramRun help = qeltest::RunProgram({QEL_HOST_PROGRAM, "-h"});
    EXPECT_EQ(help.exitStatus, 0) << help.err;
    // Both spellings print the same text, and it goes to standard output, whereas the usage after
    // a wrong option goes to the error stream.
    EXPECT_EQ(help.out, qeltest::RunProgram({QEL_HOST_PROGRAM, "--help"}).out);
    EXPECT_EQ(help.out.rfind("usage: qelhost ", 0), 0u) << help.out;
    const qeltest::ProgramRun other = qeltest::RunProgram({QEL_HOST_PROGRAM, "-x"});
    EXPECT_EQ(other.exitStatus, 2);
    EXPECT_EQ(other.err.rfind("qelhost: unknown option -x\nusage: qelhost ", 0), 0u) << other.err;
}

// A word past those a command takes fails naming its line and the word as
// written, most often a file name with a blank that was not quoted; a
// failure names the command's verb once.
TEST_F(Scripts, WordsBeyondThoseACommandTakesFailNamingTheLineAndTheWord)
{
    const std::string made = "new Gray 8 4 4 72 \"G\"\nsave " + qeltest::ScriptWord(dir() / "d.tif") + "\n";
    const struct {
        std::string script;
        std::string message;
    } cases[] = {
        {made + "open " + qeltest::ScriptWord(dir() / "d.tif") + " extra words here",
         "line 3: open: \"extra\" is more than open takes; a name with blanks is written in double quotes "
         "(-50)"},
        {"new RGB 8 3 2 72 My Design", "line 1: new: \"Design\" is more than new takes; a name with blanks "
                                       "is written in double quotes (-50)"},
        {made + "save out.tif {} more", "line 3: save: \"more\" is more than save takes; a name with blanks "
                                        "is written in double quotes (-50)"},
        {made + "export 1 a.pgm b.pgm", "line 3: export: \"b.pgm\" is more than export takes; a name with "
                                        "blanks is written in double quotes (-50)"},
        {made + "expect result 0 1", "line 3: expect: \"1\" is more than expect takes; a name with blanks is "
                                     "written in double quotes (-50)"},
        // The rest of a name cut at its blank is an answer no dialog asks for.
        {made + "file " + qeltest::ScriptWord(dir() / "d.tif") + " \xC3\xA9.txt\nplay 'Opn ' display {}",
         "line 3: file: the answer \"\xC3\xA9.txt\" was never asked for by a file dialog; a name with "
         "blanks is written in double quotes"},
        {"new Foo 8 3 2 72 \"A\"",
         "line 1: new: unknown mode Foo (RGB, CMYK, Lab, Gray, Bitmap or Multichannel) (-50)"},
        {"open", "line 1: open: too few words (-50)"},
        {"unload Nobody", "line 1: unload: no bundle Nobody (-50)"},
    };
    // The program as users run it, with the engine's formats.
    const auto runs = [&](const std::string& script) {
        // The script file is written anew for every case; RunProgram has ended before the next one
        // replaces it.
        return qeltest::RunProgram({QEL_HOST_PROGRAM, dir().write("words.qhs", script)});
    };
    for (const auto& c : cases) {
        const qeltest::ProgramRun program = runs(c.script);
        EXPECT_EQ(program.exitStatus, 1) << c.script;
        // The report must equal the message exactly. A verb named twice or a second complaint
        // would fail here, where a search for part of the text would not notice.
        EXPECT_EQ(program.err, c.message + "\n") << c.script;
    }
    // Each answer taken: the run holds.
    const qeltest::ProgramRun taken =
        runs(made + "file " + qeltest::ScriptWord(dir() / "d.tif") + "\nplay 'Opn ' display {}\n");
    EXPECT_EQ(taken.exitStatus, 0) << taken.err;
}

// A wrong command line says what was wrong before the usage.
TEST_F(Scripts, TheProgramNamesTheOptionOrWordItRefuses)
{
    // The words that follow the program's name, and the line the error must begin with. The last
    // case gives no words at all.
    const struct {
        std::vector<std::string> words;
        std::string first;
    } cases[] = {
        {{"--bogus", "x"}, "qelhost: unknown option --bogus\n"},
        {{"a.qhs", "b.qhs"}, "qelhost: one script only, not a.qhs and b.qhs\n"},
        {{"--samples"}, "qelhost: --samples needs a folder\n"},
        {{}, "qelhost: no script named\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> line = {QEL_HOST_PROGRAM};
        line.insert(line.end(), c.words.begin(), c.words.end());
        const qeltest::ProgramRun run = qeltest::RunProgram(line);
        EXPECT_EQ(run.exitStatus, 2) << c.first;
        // The usage must follow the reason directly, with nothing printed before or between them.
        EXPECT_EQ(run.err.rfind(c.first + "usage: qelhost ", 0), 0u) << run.err;
    }
}

} // namespace
} // namespace qelhost::testing
