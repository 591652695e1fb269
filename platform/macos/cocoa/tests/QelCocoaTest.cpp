// The Cocoa services headless: strings tables and their lookup through a
// bundle's language folders, the system language, and alerts and windows
// answered by the running program, never off the main thread.

#include "QelCocoa.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the answer function below recorded and what it is to reply. The tests share these, so each
// sets what it depends on, and a choice of -1 leaves the caller's value alone.
std::vector<std::string> gShown;
int gAnswer = 1;
int gChoice = -1;

} // namespace

// The program's answer, as the headless host gives it.
extern "C" __attribute__((visibility("default"))) int qelhost_AnswerCocoa(const char* kind, const char* const* texts,
                                                                         int count, int* choice)
{
    // Starts the record anew, so gShown holds the last call only: its kind, then its texts in
    // order.
    gShown.assign(1, kind);
    for (int i = 0; i < count; ++i)
        gShown.emplace_back(texts[i]);
    if (gChoice >= 0)
        *choice = gChoice;
    return gAnswer;
}

namespace {

void write(const std::filesystem::path& path, const std::string& text)
{
    // Opening a file for writing does not create its folders.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(QelCocoaStrings, EntriesEscapesCommentsAndFaults)
{
    // In the unterminated case the key runs to the quote before x, and the x found where an equals
    // sign must stand stops the reading. The last case ends right after a backslash, so its value
    // never closes and the entry is dropped. The second shows that a byte-order mark and both
    // comment styles leave the keys untouched.
    const struct {
        const char* text;
        std::vector<std::pair<std::string, std::string>> entries;
    } cases[] = {
        {"\"Ok\" = \"D'accord\";\n", {{"Ok", "D'accord"}}},
        {"\xEF\xBB\xBF/* header */\n\"a\" = \"1\"; // tail\n\"b\"=\"x\\\"y\\n\";", {{"a", "1"}, {"b", "x\"y\n"}}},
        {"\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", {{"a", "1"}}}, // a missing ';' stops the reading
        {"\"unterminated = \"x\";", {}},
        {"/* never closed", {}},
        {"\"a\" = \"\\", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qelcocoa::ParseStrings(c.text), c.entries) << c.text;
}

TEST(QelCocoaStrings, LookupByTableLanguageFolderAndMissingKeys)
{
    qeltest::TempDir dir;
    const std::filesystem::path bundle = dir.path() / "Probe.plugin";
    write(bundle / "Contents/Resources/fr.lproj/Probe.strings", "\"Ok\" = \"D'accord\";");
    write(bundle / "Contents/Resources/en.lproj/Probe.strings", "\"Ok\" = \"Okay\";");
    // Ranks fr.lproj ahead of en.lproj, which would otherwise come first.
    qeltest::ScopedEnv lang("LANGUAGE", "fr");
    EXPECT_EQ(qelcocoa::LocalizedString(bundle, "Ok", "", "Probe"), "D'accord");
    // A language folder taken as a bundle reads its own table.
    EXPECT_EQ(qelcocoa::LocalizedString(bundle / "Contents/Resources/en.lproj", "Ok", "", "Probe"), "Okay");
    EXPECT_EQ(qelcocoa::LocalizedString(bundle, "Cancel", "", "Probe"), "Cancel");
    // The key is missing from a table that exists, so the fallback value is used; the line above,
    // with an empty fallback, gets the key itself.
    EXPECT_EQ(qelcocoa::LocalizedString(bundle, "Cancel", "Abandon", "Probe"), "Abandon");
    EXPECT_EQ(qelcocoa::LocalizedString(bundle, "Ok", "", "Missing"), "Ok");
}

TEST(QelCocoaLanguage, MessagesFirstThenLangElseEnglish)
{
    // Each variable is judged on its own: "C" for messages passes the question on to LANG, and
    // "POSIX" with "C.UTF-8" names no language at all, which leaves "en".
    const struct {
        const char* messages;
        const char* lang;
        const char* code;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "de"}, {"", "pt_BR.UTF-8", "pt"}, {"C", "es_ES", "es"},
        {"POSIX", "C.UTF-8", "en"},           {"", "", "en"},
    };
    for (const auto& c : cases) {
        qeltest::ScopedEnv messages("LC_MESSAGES", c.messages);
        qeltest::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(qelcocoa::SystemLanguage(), c.code) << c.messages << " " << c.lang;
    }
}

TEST(QelCocoaModal, AlertsAndWindowsAreAnsweredByTheProgram)
{
    qelcocoa::Alert alert{"Qz Rapport Monitor", "Something failed", {"Ok", "Cancel"}, 0};
    gAnswer = 2;
    // The program's buttons count from 1 and the responses from 1000, so button 2 gives 1000 + 2 -
    // 1 = 1001.
    EXPECT_EQ(qelcocoa::RunAlert(alert), 1001);
    EXPECT_EQ(gShown, (std::vector<std::string>{"alert", "Qz Rapport Monitor", "Something failed", "Ok", "Cancel"}));

    qelcocoa::Window window;
    window.name = "RepeatWatchDialogTvex";
    window.texts = {{"done", "Done"}};
    window.choice = 1;
    // The program writes 0 in both runs below, but only the confirmed one may carry it into the
    // window, which starts at 1.
    gChoice = 0;
    gAnswer = 0; // cancelled: the choice stays
    EXPECT_EQ(qelcocoa::RunModalWindow(window), 0);
    EXPECT_EQ(window.choice, 1);
    EXPECT_EQ(gShown, (std::vector<std::string>{"window", "RepeatWatchDialogTvex", "done", "Done"}));
    gAnswer = 1;
    EXPECT_EQ(qelcocoa::RunModalWindow(window), 1);
    EXPECT_EQ(window.choice, 0);
    // Back to leaving choices alone, for whichever test runs next.
    gChoice = -1;
}

TEST(QelCocoaModal, NothingIsShownOffTheMainThread)
{
    gShown.clear();
    int alert = 0, window = 0;
    // The results come out through the captured variables, which are read only after the join.
    std::thread([&] {
        qelcocoa::Window w;
        alert = qelcocoa::RunAlert({"a", "b", {"Ok"}, 0});
        window = qelcocoa::RunModalWindow(w);
    }).join();
    EXPECT_EQ(alert, qelcocoa::kNotOnMainThread);
    EXPECT_EQ(window, qelcocoa::kNotOnMainThread);
    // An empty record shows that the thread check comes before the program is asked.
    EXPECT_TRUE(gShown.empty());
    EXPECT_TRUE(qelcocoa::IsMainThread());
}

} // namespace
