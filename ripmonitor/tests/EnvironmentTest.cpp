// The environment lists: entry strings, edits, path appending, expansion from
// the old environment, the search along PATH and the command-line strings.

#include "Environment.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Environment, EntryStringsAndItems)
{
    // Each string is split at its first "=", so "C=a=b" gives C the value "a=b". NOEQUALS has none
    // and is dropped, A=3 replaces A=1, and "=x" is kept under the empty name: six strings leave
    // four entries, listed by name.
    const Environment env(QStringList{"B=2", "A=1", "NOEQUALS", "A=3", "=x", "C=a=b"});
    EXPECT_EQ(env.toStringList(), (QStringList{"=x", "A=3", "B=2", "C=a=b"}));
    EXPECT_EQ(env.size(), 4);
    EXPECT_TRUE(env.hasKey(""));
    EXPECT_EQ(env.value(""), "x");
    EXPECT_EQ(env.value("C"), "a=b");
    // An absent name reads as empty text, just as a variable set to nothing would; hasKey or find
    // tells them apart.
    EXPECT_EQ(env.value("missing"), "");
    EXPECT_EQ(env.find("B").value(), "2");
    EXPECT_TRUE(env.find("b") == env.constEnd()) << "names keep their letter case";

    // Here a string without "=" is not dropped as above: it becomes an item that unsets its
    // variable, and is written back without the "=".
    const QList<EnvironmentItem> items = EnvironmentItem::fromStringList({"X=1=2", "GONE"});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].name, "X");
    EXPECT_EQ(items[0].value, "1=2");
    EXPECT_FALSE(items[0].unset);
    EXPECT_TRUE(items[1].unset);
    EXPECT_EQ(EnvironmentItem::toStringList(items), (QStringList{"X=1=2", "GONE"}));

    Environment copy = env;
    EXPECT_TRUE(copy == env);
    copy.unset("A");
    EXPECT_TRUE(copy != env);
    copy.clear();
    EXPECT_EQ(copy.size(), 0);
}

TEST(Environment, AppendAndPrependOnce)
{
    Environment env;
    // With no PATH yet, the folder becomes the whole value, with no separator before it; a stray
    // ":" would add an empty entry to the search.
    env.appendOrSetPath("/opt/bin");
    EXPECT_EQ(env.value("PATH"), "/opt/bin");
    env.set("PATH", "/usr/bin");
    env.appendOrSetPath("/opt/bin");
    env.appendOrSetPath("/opt/bin");
    EXPECT_EQ(env.value("PATH"), "/usr/bin:/opt/bin");
    env.prependOrSetPath("/first");
    env.prependOrSetPath("/first");
    EXPECT_EQ(env.value("PATH"), "/first:/usr/bin:/opt/bin");
    env.appendOrSet("FLAGS", "-g", " ");
    env.appendOrSet("FLAGS", "-O", " ");
    env.appendOrSet("FLAGS", "-O", " ");
    EXPECT_EQ(env.value("FLAGS"), "-g -O");
    EXPECT_EQ(env.path(), (QStringList{"/first", "/usr/bin", "/opt/bin"}));
}

TEST(Environment, ModifyExpandsFromTheOldEnvironment)
{
    Environment env(QStringList{"PATH=/usr/bin", "HOME=/home/u"});
    // References are looked up in the environment as it was before the call, so the order of the
    // items does not matter. $(HOME) still expands although the last item removes HOME, and ${NEW}
    // stays as text because NEW did not exist before.
    env.modify(EnvironmentItem::fromStringList(
        {"PATH=$(PATH):/opt/bin", "NEW=x", "USE=${NEW}-${MISSING}-$(HOME)", "OPEN=$(HOME", "HOME"}));
    EXPECT_EQ(env.value("PATH"), "/usr/bin:/opt/bin");
    EXPECT_EQ(env.value("USE"), "${NEW}-${MISSING}-/home/u") << "a variable the list sets is not expanded";
    EXPECT_EQ(env.value("OPEN"), "$(HOME") << "a reference without its bracket stays";
    EXPECT_FALSE(env.hasKey("HOME"));

    Environment self(QStringList{"A=$(A)"});
    // Each reference is replaced by the old value, itself "$(A)". Scanning the result again would
    // find new references without end.
    self.modify({EnvironmentItem("A", "$(A)$(A)")});
    EXPECT_EQ(self.value("A"), "$(A)$(A)") << "a value is not expanded again";
}

TEST(Environment, SearchInPath)
{
    qeltest::TempDir dir;
    const std::string program = dir.write("bin/tool", "#!/bin/sh\n");
    const QString folder = QString::fromStdString((dir.path() / "bin").string());
    Environment env;
    EXPECT_TRUE(env.searchInPath("").isNull());
    // The first entry does not exist, so the search has to go on to the second.
    env.set("PATH", "/nonexistent:" + folder);
    EXPECT_EQ(env.searchInPath("tool"), QString::fromStdString(program));
    EXPECT_EQ(env.searchInPath(QString::fromStdString(program)), QString::fromStdString(program));
    EXPECT_TRUE(env.searchInPath("missing-tool").isNull());
    // An empty entry tries "/" and the name.
    env.set("PATH", "/nonexistent::/other");
    // Relies on the machine having a /tmp, and shows that a folder counts as found here.
    EXPECT_EQ(env.searchInPath("tmp"), "/tmp");
}

TEST(Environment, ArgumentStrings)
{
    struct TCase {
        QString text;
        QStringList arguments;
    };
    // Blanks include Unicode ones such as the no-break space. Three quotes in a row stand for one
    // literal quote, while an empty quoted argument is lost.
    const TCase cases[] = {
        {"a \"b c\" d", {"a", "b c", "d"}},
        {"  a\tb\n", {"a", "b"}},
        {QString("a") + QChar(0x00A0) + "b" + QChar(0x2003) + "c", {"a", "b", "c"}},
        {"x \"\" y", {"x", "y"}},
        {"say \"\"\"hi\"\"\"", {"say", "\"hi\""}},
        // Unbalanced quotes end with the text.
        {"a \"b c", {"a", "b c"}},
        {"a \"", {"a"}},
        {"a \"\"", {"a"}},
        {"\"", {}},
        {"", {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Environment::parseCombinedArgString(c.text), c.arguments) << c.text.toStdString();

    EXPECT_EQ(Environment::joinArgumentList({"a\"b", "c d"}), "a\"\"\"b \"c d\"");
    // The first empty argument adds nothing, and "x" gets no blank because the text is still
    // empty; the last adds its blank, giving "x ".
    EXPECT_EQ(Environment::joinArgumentList({"", "x", ""}), "x ")
        << "an empty argument adds only the blank before it";
    // Only lists without empty arguments or tabs are used, since those do not survive the round
    // trip.
    const QStringList roundTrip[] = {{"a\"b", "c d"}, {"one", "two three", "\"q\" r"}, {"x"}};
    for (const QStringList& arguments : roundTrip)
        EXPECT_EQ(Environment::parseCombinedArgString(Environment::joinArgumentList(arguments)), arguments);
    // A tab is not enclosed, so it splits the argument when parsed again.
    EXPECT_EQ(Environment::parseCombinedArgString(Environment::joinArgumentList({"a\tb"})),
              (QStringList{"a", "b"}));
}

TEST(Environment, SystemEnvironment)
{
    // The value holds an "=" itself, so splitting at the last one would give the wrong name.
    qputenv("QEL_ENVIRONMENT_TEST", "v=1");
    EXPECT_EQ(Environment::systemEnvironment().value("QEL_ENVIRONMENT_TEST"), "v=1");
    // Runs even when the check above fails, as EXPECT does not end the test, so the variable does
    // not stay for later tests in this process.
    qunsetenv("QEL_ENVIRONMENT_TEST");
}

} // namespace
