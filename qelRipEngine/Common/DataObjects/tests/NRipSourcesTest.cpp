// The job's sources over a temporary job folder: resolution, ids, save and
// export, network copies and the SourceID variables.
#include "NRipSources.h"

#include "NChecksum.h"
#include "NFileStream.h"
#include "NRObject.h"
#include "NRipBasePtr.h"
#include "NRipJob.h"
#include "NRipVariables.h"
#include "NRipWorkingPaths.h"
#include "NXML.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

std::string Attr(NRipBaseObject& element, const std::string& name, int32_t index = 1)
{
    NString text;
    return element.AttributeForKey(name, text, index) ? text.Data(4) : "<none>";
}

// Loads the sources but does not refactor them, so tests can look at the state before. The slash
// added to `folder` makes it the base that relative URLs are resolved against. The parsed XML goes
// out of scope on return, so the sources have to keep what they need from it.
std::unique_ptr<NRipSources> Sources(const std::string& text, const std::string& folder,
                                     NRipSourceHandler callback = nullptr, void* data = nullptr,
                                     NBaseObject* parent = nullptr)
{
    auto sources = std::make_unique<NRipSources>(NPath(folder + "/", 4), parent, callback, data);
    auto xml = riptest::Xml(text);
    EXPECT_EQ(sources->SetData(xml.get()), 0);
    return sources;
}

// A variables element that records how it is asked and replaces "${name}"
// from its table.
class TVariables : public NRipVariables {
public:
    TVariables() : NRipVariables("Variables", nullptr) {}
    std::map<std::string, std::string> values;
    // The index and flags of the calls in their order, including calls whose text held no
    // variable.
    std::vector<std::pair<int32_t, uint64_t>> asked;
    int32_t ReplaceStringVariables(std::string& text, int32_t index, uint64_t flags, bool) override
    {
        asked.emplace_back(index, flags);
        for (const auto& [name, value] : values) {
            const std::string key = "${" + name + "}";
            // The search starts again at the front after each replacement, so a value must not
            // contain its own ${name}, or the loop would never end.
            for (size_t at; (at = text.find(key)) != std::string::npos;)
                text.replace(at, key.size(), value);
        }
        // A name missing from the table is no failure here: its ${name} stays in the text and the
        // caller has to notice it.
        return 0;
    }
};

// Collects error texts for as long as it lives. The constructor installs it as the error handler
// and keeps the one before, which the destructor puts back, so instances have to end in the
// reverse order of their creation, as locals do.
struct TErrors : NErrorHandler {
    TErrors() : previous(NErrorHandler::set(this)) {}
    ~TErrors() override { NErrorHandler::set(previous); }
    void exception(const NException& exc) override { texts.push_back(exc.message()); }
    void exception(const std::exception& exc) override { texts.push_back(exc.what()); }
    void exception() override { texts.push_back("unknown"); }
    NErrorHandler* previous;
    std::vector<std::string> texts;
};

} // namespace

TEST(NRipSources, RelativeNamesBuiltInNamesAndMissingFiles)
{
    qeltest::TempDir dir;
    dir.write("a.tif", "pixels");
    // Three kinds of source in one set: a file, a name starting with @, which needs no file on
    // disk, and a source without a URL, which stays without one and does not fail the set.
    auto sources = Sources(R"(<Sources keep="1"><Source Id="1" URL="a.tif"/><Source Id="2" URL="folder/@logo"/>
        <Source Id="3"/></Sources>)",
                           dir.path().string());
    ASSERT_EQ(sources->Size(), 3u);
    ASSERT_EQ(sources->Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(*(*sources)[0], "URL"), dir / "a.tif");
    EXPECT_EQ(Attr(*(*sources)[1], "Filename"), "@logo");
    EXPECT_EQ(Attr(*(*sources)[2], "URL"), "<none>");
    // The element keeps its own attributes; the sources their XML.
    EXPECT_EQ(riptest::Xml("<x/>")->GetMainKey(), "x");
    // GetData hands over a new container, which the caller owns. The saved text has to show the
    // relative "a.tif" even though the sources are already refactored to absolute paths.
    std::unique_ptr<NDataContainer> saved(sources->GetData(0));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetAsString(0).find("keep=\"1\"") != std::string::npos, true);
    EXPECT_EQ(saved->GetAsString(0).find("<Source Id=\"1\" URL=\"a.tif\"/>") != std::string::npos, true);

    TErrors errors;
    auto missing = Sources(R"(<Sources><Source Id="1" URL="gone.tif"/></Sources>)", dir.path().string());
    // The source itself answers -39 for a missing file, while the set that holds it turns this
    // into -1.
    EXPECT_EQ((*missing)[0]->Refactor(0, nullptr), -39);
    // No refactored copy is left to be taken for a resolved one.
    EXPECT_TRUE((*missing)[0]->Empty(1));
    ASSERT_FALSE(errors.texts.empty());
    // The error names the resolved path and not the "gone.tif" of the ticket, so it tells where
    // the file was looked for.
    EXPECT_NE(errors.texts.back().find(dir / "gone.tif"), std::string::npos);
    EXPECT_EQ(missing->Refactor(0, nullptr), -1);

    auto noId = Sources(R"(<Sources><Source URL="a.tif"/></Sources>)", dir.path().string());
    EXPECT_EQ(noId->Refactor(0, nullptr), -1);
    EXPECT_EQ(errors.texts.back(), "Source ID not found");
}

TEST(NRipSources, VariablesThroughTheProvidersTheLastAskedToFail)
{
    qeltest::TempDir dir;
    dir.write("images/motif.tif", "pixels");
    TVariables variables;
    variables.values["name"] = "motif";
    NRipWorkingPaths paths;
    {
        // The order of the providers is what this test varies. Here the variables are followed by
        // another provider and are asked with flags 0; the SetID of the source arrives as the
        // index 2.
        NRipBasePtrArray providers;
        providers.PushDirect(&variables);
        providers.PushDirect(&paths);
        auto sources =
            Sources(R"(<Sources><Source Id="1" SetID="2" URL="images/${name}.tif"/></Sources>)", dir.path().string());
        ASSERT_EQ(sources->Refactor(0, &providers), 0);
        ASSERT_FALSE(variables.asked.empty());
        EXPECT_EQ(variables.asked.front(), std::make_pair(2, uint64_t(0)));
        EXPECT_EQ(Attr(*(*sources)[0], "URL"), dir / "images/motif.tif");
    }
    variables.asked.clear();
    {
        NRipBasePtrArray providers;
        providers.PushDirect(&paths);
        providers.PushDirect(&variables);
        auto sources = Sources(R"(<Sources><Source Id="1" URL="images/${name}.tif"/></Sources>)", dir.path().string());
        ASSERT_EQ(sources->Refactor(0, &providers), 0);
        // Now the variables stand last and are asked with flags 3. The source has no SetID, which
        // arrives as -1.
        EXPECT_EQ(variables.asked.front(), std::make_pair(-1, uint64_t(3)));
    }
    // Resolved to nothing, or still holding a variable: a source without a file.
    variables.values["empty"] = "";
    NRipBasePtrArray providers;
    providers.PushDirect(&variables);
    auto sources = Sources(R"(<Sources><Source Id="1" URL="${empty}"/><Source Id="2" URL="x/${unknown}.tif"/>
        </Sources>)",
                           dir.path().string());
    // Refactoring succeeds for both, and the URL is then present but empty, not missing. In the
    // second, ${unknown} survives the replacement, and a text that still holds a variable is not
    // used as a path.
    ASSERT_EQ(sources->Refactor(0, &providers), 0);
    EXPECT_EQ(Attr(*(*sources)[0], "URL"), "");
    EXPECT_EQ(Attr(*(*sources)[1], "URL"), "");
}

namespace {

// A source handler with a prepared answer that also keeps the two texts it was given. `data`
// carries the object, as the handler is a plain function pointer; an empty `replacement` leaves
// `resolved` untouched.
struct TCallback {
    int32_t answer = 0;
    std::string replacement;
    bool allocate = false;
    std::string kept, url;
    static int32_t Call(const char* kept, const char* url, char** resolved, void* data)
    {
        auto* self = static_cast<TCallback*>(data);
        self->kept = kept;
        self->url = url;
        if (!self->replacement.empty()) {
            // The text is read after the handler has returned, so the buffer has to outlive the
            // call; static storage does that without handing over ownership. It holds 511
            // characters and the terminator.
            static char fixed[512];
            // Memory handed over for the receiver to free comes from malloc, to match free.
            if (self->allocate) {
                *resolved = static_cast<char*>(std::malloc(self->replacement.size() + 1));
                std::strcpy(*resolved, self->replacement.c_str());
            } else {
                std::strcpy(fixed, self->replacement.c_str());
                *resolved = fixed;
            }
        }
        return self->answer;
    }
};

} // namespace

TEST(NRipSources, TheCallbacksThreeAnswers)
{
    qeltest::TempDir dir;
    const std::string other = dir.write("elsewhere/b.tif", "pixels");
    dir.write("a.tif", "pixels");
    const struct {
        int32_t answer;
        bool allocate;
        const char* replacement;
        int32_t result;
        std::string url;
    } rows[] = {{0, false, other.c_str(), 0, other},  // kept by the callback
                {5, true, other.c_str(), 0, other},   // malloc'ed, freed here (LeakSanitizer checks)
                {0, false, "", 0, dir / "a.tif"},     // no text: the path stands
                {-1, false, "", -39, "<none>"}};      // not found
    for (const auto& row : rows) {
        // Declared before the sources, which keep a pointer to it, so it is destroyed after them.
        TCallback callback;
        callback.answer = row.answer;
        callback.allocate = row.allocate;
        callback.replacement = row.replacement;
        auto sources = Sources(R"(<Sources><Source Id="1" URL="a.tif"/></Sources>)", dir.path().string(),
                               &TCallback::Call, &callback);
        EXPECT_EQ((*sources)[0]->Refactor(0, nullptr), row.result) << row.answer;
        // Both texts come with their byte-order mark.
        EXPECT_EQ(callback.kept, "\xEF\xBB\xBF" "a.tif");
        // The / binds before the +, so the mark is put in front of the finished path. The handler
        // gets the URL as written first and the resolved one second.
        EXPECT_EQ(callback.url, "\xEF\xBB\xBF" + dir / "a.tif");
        if (row.result == 0) {
            EXPECT_EQ(Attr(*(*sources)[0], "URL"), row.url);
        }
    }
}

// A page's objects each look their source up by id: a job of many sources
// reads each source's id a bounded number of times, not once for every
// object before it (the work grows with the sources, not their square).
// Ids match without case, the first of an id wins, a source added later is
// found and one unrefactored is not.
TEST(NRipSources, LookUpsByIdReadEachSourceABoundedNumberOfTimes)
{
    qeltest::TempDir dir;
    dir.write("a.tif", "pixels");
    constexpr int kCount = 300;
    std::string text = "<Sources>";
    for (int i = 0; i < kCount; ++i)
        text += "<Source Id=\"S" + std::to_string(i) + "\" URL=\"a.tif\"/>";
    // The 301st source repeats the id of the eighth in another letter case, so a look-up that let
    // later entries win would return the wrong one.
    text += R"(<Source Id="s7" URL="a.tif"/></Sources>)";
    auto sources = Sources(text, dir.path().string());
    ASSERT_EQ(sources->Refactor(0, nullptr), 0);

    // Static, so that the lambda below needs no capture and can be stored as a plain function
    // pointer.
    static int reads = 0;
    // Reset after the refactoring, whose own reads of the ids are not part of the bound.
    reads = 0;
    gSourceIdReadForTests = [] { ++reads; };
    for (int i = kCount - 1; i >= 0; --i)
        EXPECT_EQ(sources->SourceById(NString("s" + std::to_string(i))), (*sources)[size_t(i)]) << i;
    // The bound is 3 * 301 = 903 reads. Searching from the front for each of the 300 ids would
    // take 1 + 2 + ... + 300 = 45150.
    EXPECT_LE(reads, 3 * (kCount + 1));
    EXPECT_EQ(sources->SourceById(NString("S7")), (*sources)[7]); // not the later "s7"

    NXML entry;
    ASSERT_GE(entry.Create("Source"), 0);
    ASSERT_TRUE(entry.SetAttributeForKey("Source", "Id", "added"));
    ASSERT_TRUE(entry.SetAttributeForKey("Source", "URL", "a.tif"));
    auto added = std::make_unique<NRipSource>(&entry, sources->ParentURL(), sources.get(), nullptr, nullptr);
    // Refactored before it is added, because look-ups pass over sources that are not.
    ASSERT_EQ(added->Refactor(0, nullptr), 0);
    // The set takes ownership with release(), so the plain pointer is kept for the comparison. The
    // look-ups above have already run, and the new source has to be found all the same.
    NRipSource* addedSource = added.get();
    sources->PushBack(added.release());
    EXPECT_EQ(sources->SourceById(NString("ADDED")), addedSource);

    (*sources)[3]->Unrefactor(0);
    EXPECT_EQ(sources->SourceById(NString("S3")), nullptr);
    EXPECT_EQ(sources->SourceById(NString("S4")), (*sources)[4]);
    // The hook is global and would otherwise go on counting in later tests.
    gSourceIdReadForTests = nullptr;
}

TEST(NRipSources, IdsTemporarySourcesSaveAndExport)
{
    qeltest::TempDir dir;
    dir.write("a.tif", "pixels");
    // The four sources cover the values of Temporay: missing, an unclear word, true and no. They
    // share one file, as only their ids matter when saving.
    auto sources = Sources(R"(<Sources><Source Id="1" URL="a.tif"/><Source Id="7" URL="a.tif" Temporay="maybe"/>
        <Source Id="3" URL="a.tif" Temporay="true"/><Source Id="4" URL="a.tif" Temporay="no"/></Sources>)",
                           dir.path().string());
    // Ids count once the sources are refactored: before that the set seems empty and proposes 1,
    // afterwards the highest id, 7, gives 8. The gaps at 2, 5 and 6 are not filled.
    EXPECT_EQ(sources->NewSourceId().Data(4), "1");
    EXPECT_EQ(sources->SourceById(NString("7")), nullptr);
    ASSERT_EQ(sources->Refactor(0, nullptr), 0);
    EXPECT_EQ(sources->NewSourceId().Data(4), "8");
    EXPECT_EQ(sources->SourceById(NString("3")), (*sources)[2]);

    std::unique_ptr<NDataContainer> saved(sources->GetData(0));
    const std::string text = saved->GetAsString(0);
    EXPECT_NE(text.find("Id=\"1\""), std::string::npos);
    // Saving is stricter than exporting: a source is written when Temporay is missing or says no,
    // so "maybe" is left out along with "true".
    EXPECT_EQ(text.find("Id=\"7\""), std::string::npos);
    EXPECT_EQ(text.find("Id=\"3\""), std::string::npos);
    EXPECT_NE(text.find("Id=\"4\""), std::string::npos);

    // Export skips only the true words: "maybe" is exported.
    const fs::path out = dir.path() / "export";
    fs::create_directories(out);
    NPath folder((out.string() + "/"), 4);
    NString name("job");
    ASSERT_EQ(sources->Export(folder, name, 0, nullptr), 0);
    EXPECT_TRUE(fs::exists(out / "a.tif"));

    // Copies replace the sources; Clear deletes them.
    NRipSources copy;
    copy = *sources;
    EXPECT_EQ(copy.Size(), 4u);
    // The copied sources have to point to their new set; a parent pointer taken over unchanged
    // would dangle once the old set is gone.
    EXPECT_EQ(copy[0]->Parent(), &copy);
    copy.Clear();
    EXPECT_EQ(copy.Size(), 0u);
}

namespace {

// A source on a volume the test names.
class TNetworkSource : public NRipSource {
public:
    using NRipSource::NRipSource;
    int32_t kind = 3;

protected:
    // Ignores the path and answers with `kind`, so a folder on the local disk can play a network
    // share. The value 3 leads to a copy, 0 to use in place.
    int32_t _volumeKind(const NPath&) override { return kind; }
};

} // namespace

TEST(NRipSources, NetworkFilesAreCopiedOnceAndRecopiedWhenTheyChange)
{
    qeltest::TempDir dir;
    // The test's own folder is on a local disk: never copied by kind.
    EXPECT_EQ(vol_kind(dir.path().c_str()), 0);
    const std::string share = dir.write("share/motif.tif", "first");
    auto xml = riptest::Xml("<Source Id=\"1\" URL=\"share/motif.tif\"/>");
    TNetworkSource source(xml.get(), NPath(dir.path().string() + "/", 4), nullptr, nullptr, nullptr);
    ASSERT_EQ(source.Refactor(0, nullptr), 0);
    NChecksum crc;
    // The local copy lies in the temporary folder, below a sub-folder named after the checksum of
    // the remote folder, so files of the same name from different shares do not collide.
    crc.Update(NPath(share, 4).Parent().Data(4));
    // The checksum is printed as a signed 32-bit number here: 4294967295 would give the folder
    // name -1. The export's sub-folders use the unsigned form.
    const std::string copy = NPath(NPath::Temp(), std::to_string(int32_t(crc.Checksum())) + "/motif.tif").Data(4);
    EXPECT_EQ(Attr(source, "URL"), copy);
    // URL now leads to the copy, and RemoteURL keeps the original.
    EXPECT_EQ(Attr(source, "RemoteURL"), share);
    EXPECT_EQ(qeltest::TempDir::read(copy), "first");

    // The same file again: the copy is reused.
    source.Unrefactor(0);
    ASSERT_EQ(source.Refactor(0, nullptr), 0);
    EXPECT_EQ(qeltest::TempDir::read(copy), "first");

    // A changed file is copied again.
    dir.write("share/motif.tif", "second, longer");
    // The new content is 14 bytes long against 5 before, so the change shows in the size even if
    // both writes carry the same time.
    source.Unrefactor(0);
    ASSERT_EQ(source.Refactor(0, nullptr), 0);
    EXPECT_EQ(qeltest::TempDir::read(copy), "second, longer");

    // A local volume is used where it is.
    source.kind = 0;
    source.Unrefactor(0);
    ASSERT_EQ(source.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(source, "URL"), share);
    // The copy lies outside the test's own folder, so it is removed here together with its
    // sub-folder.
    fs::remove_all(fs::path(copy).parent_path());
}

namespace {

// Plays the resource loaded for a source: it knows the key Width and answers -1 to others, so a
// value found through it can only be `answer`.
class TAnsweringResource : public NRObject {
public:
    std::string answer;
    int32_t DataProvider(const char* key, char* buffer, unsigned long* size) override
    {
        if (std::strcmp(key, "Width") != 0)
            return -1;
        return _answer(answer, buffer, size);
    }
};

class TJob : public NRipJob {
public:
    TJob() : NRipJob(NPath(), nullptr, nullptr, nullptr) {}
    TAnsweringResource resource;
    // Only the id 0 has a resource; for other ids the null pointer stands for one that is not
    // loaded.
    NBaseObject* GetSourceObjectByID(const NString& id) override
    {
        return id.Data(4) == "0" ? &resource : nullptr;
    }
};

} // namespace

TEST(NRipSources, SourceIdVariables)
{
    qeltest::TempDir dir;
    dir.write("a.tif", "pixels");
    // The parent of the sources below, so it is declared first and outlives them.
    TJob job;
    auto sources = Sources(R"(<Sources><Source Id="0" URL="a.tif" Width="12"/><Source Id="1" URL="a.tif"/></Sources>)",
                           dir.path().string(), nullptr, nullptr, &job);
    ASSERT_EQ(sources->Refactor(0, nullptr), 0);
    NString value;
    // The name is made of the id after the @ and the attribute after the point. The source's own
    // Width of 12 is taken, although its job has a resource for the id 0 as well.
    EXPECT_EQ(sources->ReplaceValue("SourceID@0.Width", value, 0, 0), 0);
    EXPECT_EQ(value.Data(4), "12");

    // Not an attribute of the source: the resource of that id answers.
    job.resource.answer = "640";
    EXPECT_EQ(sources->ReplaceValue("SourceID@1.Width", value, 0, 0), -1); // id 1 has no resource
    auto only = Sources(R"(<Sources><Source Id="0" URL="a.tif"/></Sources>)", dir.path().string(), nullptr, nullptr,
                        &job);
    ASSERT_EQ(only->Refactor(0, nullptr), 0);
    EXPECT_EQ(only->ReplaceValue("SourceID@0.Width", value, 0, 0), 0);
    EXPECT_EQ(value.Data(4), "640");

    // Answers longer than 20247 bytes are no answers; the empty text under mode 1.
    job.resource.answer = std::string(20247, 'x');
    // 20247 bytes are the longest answer that is still taken; one more byte counts as no answer.
    EXPECT_EQ(only->ReplaceValue("SourceID@0.Width", value, 0, 0), 0);
    EXPECT_EQ(value.Data(4).size(), 20247u);
    job.resource.answer = std::string(20248, 'x');
    EXPECT_EQ(only->ReplaceValue("SourceID@0.Width", value, 0, 0), 0);
    EXPECT_EQ(value.Data(4), "");
    TErrors errors;
    // The same failed look-up as above, which gave an empty text and 0; with this flag it becomes
    // -1 and an error that names the variable.
    EXPECT_EQ(only->ReplaceValue("SourceID@0.Width", value, 0, NRipBaseObject::kReplaceFailIfUnknown), -1);
    EXPECT_EQ(errors.texts.back(), "NRipSources::_provider of var 'SourceID@0.Width' not found");
    // No source has the id 5, which is a failure even without the flag.
    EXPECT_EQ(only->ReplaceValue("SourceID@5.URL", value, 0, 0), -1);
    // Another element's names are not its own, and not reported.
    const size_t reported = errors.texts.size();
    EXPECT_EQ(only->ReplaceValue("Sources.x", value, 0, 0), -1);
    EXPECT_EQ(errors.texts.size(), reported);
}

TEST(NRipSources, InlineDataStoredAndRead)
{
    auto xml = riptest::Xml("<Source Id=\"1\" URL=\"old.xcm\"/>");
    NRipSource source(xml.get(), NPath(), nullptr, nullptr, nullptr);
    NString text;
    EXPECT_EQ(source.DataContents(text), -1); // not refactored
    // An empty type returns 0 but stores nothing, so the old URL stays.
    EXPECT_EQ(source.SetDataContents(NString(""), NString("<x/>")), 0);
    EXPECT_EQ(Attr(source, "URL", 0), "old.xcm");

    // Storing inline data clears the URL and sets the type, so the source no longer points to its
    // former file.
    ASSERT_EQ(source.SetDataContents(NString("XCM"), NString("<Colorations n=\"2\"><C/></Colorations>")), 0);
    EXPECT_EQ(Attr(source, "URL", 0), "");
    EXPECT_EQ(Attr(source, "type", 0), "XCM");
    // The data can be read only from the refactored source, so this step has to come between
    // storing and reading.
    ASSERT_EQ(source.Refactor(0, nullptr), 0);
    ASSERT_EQ(source.DataContents(text), 0);
    EXPECT_NE(text.Data(4).find("<Colorations n=\"2\">"), std::string::npos);

    TErrors errors;
    // The text has to be well-formed XML; a broken one is refused and reported.
    EXPECT_EQ(source.SetDataContents(NString("XCM"), NString("<broken")), -1);
    EXPECT_FALSE(errors.texts.empty());
}
