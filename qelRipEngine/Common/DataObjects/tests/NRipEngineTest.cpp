// The per-job engine: the page table and its images, the services it gives
// the job's tree, its notifications, reset, invalidation, abort and the
// progress relay.

#include "CapturedLog.h"
#include "NRipEngine.h"
#include "NRipFonts.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "PeerProgram.h"
#include "QelFailureReported.h"
#include "QelRipEngineExceptions.h"
#include "RipImageTestSupport.h"
#include "RipJobTestSupport.h"
#include "RipLayoutTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kSources[] = R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)";

// A job over a folder with one 20 x 10 source, and its engine; the layout
// at 72 dpi.
struct TEngine {
    explicit TEngine(std::string layout, const std::string& more = "")
    {
        riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
        layout.replace(0, 7, R"(<Layout ResolutionX="72" ResolutionY="72")");
        job = riptest::JobOver(dir, kSources + riptest::OutputAt(72) + more + layout);
        engine = std::make_unique<NRipEngine>(job.get(), nullptr);
    }
    ~TEngine()
    {
        engine.reset();
        job.reset();
    }
    std::string PageId(int page)
    {
        NRipPage* element = engine->GetFromPages(page);
        return element ? riptest::Attribute(*element, "Id") : "(none)";
    }
    qeltest::TempDir dir;
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipEngine> engine;
};

// Keeps the entries of a folder from being removed while it lives, for
// root too, who passes by any permission: there the folder is made
// immutable (FS_IOC_SETFLAGS, as chattr +i does), which only a process with
// the capability to change it may undo; for another user it is made
// read-only. `why` says what could not be done, else stays empty.
class TUnremovableEntries {
public:
    TUnremovableEntries(const fs::path& folder, std::string& why) : _folder(folder)
    {
        if (::geteuid() != 0) {
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            _locked = true;
            return;
        }
        _fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int flags = 0;
        if (_fd < 0 || ::ioctl(_fd, FS_IOC_GETFLAGS, &flags) != 0 ||
            (flags |= FS_IMMUTABLE_FL, ::ioctl(_fd, FS_IOC_SETFLAGS, &flags)) != 0) {
            why = folder.string() + " cannot be made immutable: " + std::strerror(errno);
            return;
        }
        _flags = flags;
        _locked = true;
    }
    ~TUnremovableEntries()
    {
        if (_locked && _fd < 0)
            fs::permissions(_folder, fs::perms::owner_all);
        if (_locked && _fd >= 0) {
            int flags = _flags & ~FS_IMMUTABLE_FL;
            EXPECT_EQ(::ioctl(_fd, FS_IOC_SETFLAGS, &flags), 0) << _folder << ": " << std::strerror(errno);
        }
        if (_fd >= 0)
            ::close(_fd);
    }
    TUnremovableEntries(const TUnremovableEntries&) = delete;
    TUnremovableEntries& operator=(const TUnremovableEntries&) = delete;

private:
    fs::path _folder;
    int _fd = -1;
    int _flags = 0;
    bool _locked = false;
};

// Counts the posts of one name that carry the job.
struct TListener : NBaseObject {
    static int Heard(void* self, void* payload)
    {
        auto* listener = static_cast<TListener*>(static_cast<NBaseObject*>(self));
        ++listener->count;
        listener->payload = payload;
        return 0;
    }
    int count = 0;
    void* payload = nullptr;
};

NNotificationCenter& CentreOf(NRipEngine& engine)
{
    return *dynamic_cast<NNotificationCenter*>(engine.NotificationCenter());
}

template <class Exception, class Call> std::string Raised(Call call)
{
    try {
        call();
    } catch (const Exception& exc) {
        return exc.message();
    }
    return "(nothing)";
}

} // namespace

TEST(NRipEngine, PagesInDocumentOrderWithTheObjectsOfRepetitionsAndConditionals)
{
    TEngine t(
        R"(<Layout>
        <Page Id="3" width="100" height="50"><Objects>
          <Object Id="1" SourceID="5"/>
          <Conditional condition="${show}"><Object Id="2" SourceID="5" left="30"/></Conditional>
          <Conditional condition="${hide}"><Object Id="3" SourceID="5"/></Conditional>
        </Objects></Page>
        <Page Id="1" width="200" height="50"><Objects>
          <Repetition List="L" Count="2" width="40"><Object Id="4" SourceID="5"/></Repetition>
        </Objects></Page>
        <Page Id="2" width="10" height="10"/></Layout>)",
        R"(<Variables><Variable name="show" value="yes"/><Variable name="hide" value="no"/></Variables>)");
    ASSERT_EQ(t.engine->PageCount(), 3);
    EXPECT_EQ(t.PageId(0), "3");
    EXPECT_EQ(t.PageId(1), "1");
    EXPECT_EQ(t.PageId(2), "2");
    const std::vector<re_PAGE>& pages = t.engine->Pages();
    std::vector<std::string> ids;
    for (const re_OBJECT& entry : pages[0].objects)
        ids.push_back(riptest::Attribute(*entry.object, "Id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));
    // Each of the repetition's two cells: the placeholder and its member.
    EXPECT_EQ(pages[1].objects.size(), 4u);
    EXPECT_TRUE(pages[2].objects.empty());
    for (const re_PAGE& page : pages)
        for (const re_OBJECT& entry : page.objects) {
            std::vector<NRipTransform*> transforms;
            ASSERT_EQ(entry.object->TransformsAddr(&transforms, 1), 0);
            ASSERT_EQ(entry.transforms.size(), transforms.size());
            for (size_t i = 0; i < transforms.size(); ++i)
                EXPECT_EQ(entry.transforms[i].transform, transforms[i]);
        }
    // The images in page order, at the pages' sizes.
    for (auto [page, width] : {std::pair{0, 100}, std::pair{1, 200}, std::pair{2, 10}}) {
        QelVImage* image = t.engine->GetFromCollection(page);
        ASSERT_TRUE(image && image->isValid()) << page;
        EXPECT_EQ(image->image()->Xsize, width) << page;
    }
    EXPECT_FALSE(t.engine->NeedPreprocess());
    // Asked again, nothing is built again.
    QelVImage* first = t.engine->GetFromCollection(0);
    EXPECT_EQ(t.engine->PageCount(), 3);
    EXPECT_EQ(t.engine->GetFromCollection(0), first);
    EXPECT_EQ(t.engine->GetFromPages(0), pages[0].page);
}

TEST(NRipEngine, PageAccessorsAnswerOnlyInsideTheTable)
{
    TEngine t(
        R"(<Layout><Page Id="1" width="10" height="10"/><Page Id="2" width="10" height="10"/></Layout>)");
    ASSERT_EQ(t.engine->PageCount(), 2);
    for (int outside : {-1, 2, 1000}) {
        EXPECT_EQ(t.engine->GetFromPages(outside), nullptr) << outside;
        EXPECT_EQ(Raised<QelOutOfRangeException>([&] { t.engine->GetFromCollection(outside); }).empty(),
                  false)
            << outside;
    }
    EXPECT_NE(t.engine->GetFromPages(1), nullptr);
}

// The preprocessing says why it fails (no page); the accessors that need it
// then fail as a failure already told, so the caller hears the cause once
// for each call.
TEST(NRipEngine, ALayoutWithoutPagesFailsAndStaysMarked)
{
    TEngine t("<Layout/>");
    riptest::TErrors errors;
    EXPECT_EQ(t.engine->_preprocess(), uint32_t(-1));
    EXPECT_EQ(errors.texts, std::vector<std::string>{"the Layout holds no Page element"});
    EXPECT_EQ(Raised<QelFailureReported>([&] { t.engine->PageCount(); }),
              "RipEngine page error. Can't do the job pre-process");
    EXPECT_EQ(Raised<QelFailureReported>([&] { t.engine->GetFromPages(0); }),
              "RipEngine page error. Can't do the job pre-process");
    EXPECT_EQ(Raised<QelFailureReported>([&] { t.engine->GetFromCollection(0); }),
              "RipEngine collection error. Can't do the job pre-process");
    EXPECT_EQ(errors.texts, std::vector<std::string>(4, "the Layout holds no Page element"));
    EXPECT_TRUE(t.engine->NeedPreprocess());
}

TEST(NRipEngine, APageWithoutAnImageFailsTheWholePreprocessing)
{
    // A page flip in a direction it does not know fails when it runs and
    // leaves the second page without an image.
    TEngine t(R"(<Layout><Page Id="1" width="10" height="10"/><Page Id="2" width="10" height="10">
        <Transformations><Flip direction="H"/></Transformations></Page></Layout>)");
    EXPECT_EQ(t.engine->_preprocess(), uint32_t(-1));
    EXPECT_TRUE(t.engine->NeedPreprocess());
    // The first page's image stays until the next preprocessing.
    EXPECT_TRUE(t.engine->_getPageImage(0)->isValid());
    EXPECT_THROW(t.engine->_getPageImage(1), QelOutOfRangeException);
    // Every request runs the whole of it again, and fails again.
    EXPECT_THROW(t.engine->PageCount(), QelRuntimeException);
    EXPECT_TRUE(t.engine->NeedPreprocess());
}

TEST(NRipEngine, TheEngineIsTheRootOfTheJobsServices)
{
    TEngine t(R"(<Layout><Page Id="1" width="10" height="10"/></Layout>)");
    EXPECT_EQ(t.job->Parent(), t.engine.get());
    EXPECT_EQ(t.job->FontsCenter(), t.engine->FontsCenter());
    EXPECT_NE(dynamic_cast<NRipFonts*>(t.engine->FontsCenter()), nullptr);
    EXPECT_EQ(t.job->CacheCenter(), t.engine->CacheCenter());
    EXPECT_EQ(t.job->NotificationCenter(), t.engine->NotificationCenter());
    // Without a job the engine still answers.
    NRipEngine alone(nullptr, nullptr);
    EXPECT_EQ(alone._preprocess(), uint32_t(-1));
    EXPECT_EQ(alone.Abort(), -1);
    EXPECT_EQ(alone.Reset(), 0);
    EXPECT_EQ(alone.Invalidate(), 0);
    // Deleting the engine hands the job back without a parent.
    t.engine.reset();
    EXPECT_EQ(t.job->Parent(), nullptr);
}

TEST(NRipEngine, TheTemporaryFolderIsPrivateMadeOnceAndRemovedWithTheEngine)
{
    TEngine t(R"(<Layout><Page Id="1" width="10" height="10"/></Layout>)");
    const NPath folder = t.engine->TempCenter();
    ASSERT_FALSE(folder.Empty());
    EXPECT_EQ(t.engine->TempCenter(), folder);
    EXPECT_EQ(t.job->TempCenter(), folder);
    const fs::path path(folder.Data(NString::kEncodingUTF8));
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    // Two engines never share one.
    NRipEngine other(nullptr, nullptr);
    EXPECT_NE(other.TempCenter(), folder);
    fs::create_directories(path / "work");
    std::ofstream(path / "work" / "page.tif") << "x";
    t.engine.reset();
    EXPECT_FALSE(fs::exists(path));
}

TEST(NRipEngine, AFolderThatCannotBeRemovedIsLoggedAndTheEngineStillGoes)
{
    qeltest::CapturedLog log("NRipEngine");
    fs::path kept;
    std::string why;
    std::optional<TUnremovableEntries> locked;
    {
        NRipEngine engine(nullptr, nullptr);
        kept = fs::path(engine.TempCenter().Data(NString::kEncodingUTF8));
        fs::create_directories(kept / "locked");
        std::ofstream(kept / "locked" / "file") << "x";
        locked.emplace(kept / "locked", why);
        if (!why.empty()) {
            if (qeltest::PeersRequired())
                FAIL() << why << "; under CI=true this test never skips";
            GTEST_SKIP() << why;
        }
    }
    EXPECT_TRUE(fs::exists(kept / "locked" / "file"));
    const std::string text = log.text();
    EXPECT_NE(text.find("NRipEngine::~NRipEngine: the temporary folder " + kept.string() + " was not removed: "),
              std::string::npos)
        << text;
    locked.reset();
    fs::remove_all(kept);
}

TEST(NRipEngine, ATearDownThatRaisesIsLoggedAndTheEngineStillGoes)
{
    riptest::TEngineStandIn above;
    TEngine t(R"(<Layout><Page Id="1" width="10" height="10"/></Layout>)");
    t.engine = std::make_unique<NRipEngine>(t.job.get(), &above);
    EXPECT_EQ(t.job->NotificationCenter(), &above.centre);
    // The centre above cannot be reached any more while the engine goes.
    above.failing = true;
    EXPECT_NO_THROW(t.engine.reset());
    // The job is never left with a parent that is gone.
    EXPECT_EQ(t.job->Parent(), nullptr);
    EXPECT_NO_THROW(t.job.reset());
}

TEST(NRipEngine, NotificationsCarryTheJobAndMarkTheEngine)
{
    TEngine t(R"(<Layout><Page Id="1" width="10" height="10"/></Layout>)");
    NNotificationCenter& centre = CentreOf(*t.engine);
    TListener defaults, initCache;
    centre.addObserver(&defaults, new NNotification("RestoreDefaults", t.job.get()), &TListener::Heard);
    centre.addObserver(&initCache, new NNotification("InitCache", t.job.get()), &TListener::Heard);

    // "Reset", "Invalidate" and "Preprocess" each mark the engine.
    for (const char* name : {"Reset", "Invalidate", "Preprocess"}) {
        ASSERT_EQ(t.engine->PageCount(), 1) << name;
        ASSERT_FALSE(t.engine->NeedPreprocess()) << name;
        centre.postNotification(new NNotification(name, t.job.get()), nullptr);
        EXPECT_TRUE(t.engine->NeedPreprocess()) << name;
        EXPECT_TRUE(t.engine->Pages().empty()) << name;
    }
    // The reset (by its notification above) restarted the job's cache.
    EXPECT_EQ(initCache.count, 1);

    ASSERT_EQ(t.engine->PageCount(), 1);
    EXPECT_EQ(t.engine->RestoreDefaults(), 0);
    EXPECT_EQ(defaults.count, 1);
    EXPECT_EQ(defaults.payload, nullptr);
    EXPECT_TRUE(t.engine->NeedPreprocess());

    // The output depth travels to the job's output.
    t.engine->SetOutputBPC(16);
    ASSERT_EQ(t.engine->PageCount(), 1);
    EXPECT_EQ(t.job->OutputBPC(), 16);
    EXPECT_EQ(t.engine->GetFromCollection(0)->image()->BandFmt, VIPS_FORMAT_USHORT);
    centre.removeObserver(&defaults, "RestoreDefaults");
    centre.removeObserver(&initCache, "InitCache");
}

TEST(NRipEngine, ResetAndInvalidateRefactorTheJobAgain)
{
    TEngine t(R"(<Layout><Page Id="1" width="10" height="10"/></Layout>)");
    ASSERT_EQ(t.engine->PageCount(), 1);
    // A change of the loaded ticket is seen only after the refactored copy goes.
    ASSERT_TRUE(t.job->LayoutAddr()->PageAddr(0, 0)->SetAttributeForKey("width", "30", 0));
    EXPECT_EQ(t.engine->GetFromCollection(0)->image()->Xsize, 10);
    EXPECT_EQ(t.engine->Reset(), 0);
    EXPECT_TRUE(t.engine->NeedPreprocess());
    EXPECT_EQ(t.engine->GetFromCollection(0)->image()->Xsize, 30);
    ASSERT_TRUE(t.job->LayoutAddr()->PageAddr(0, 0)->SetAttributeForKey("width", "40", 0));
    EXPECT_EQ(t.engine->Invalidate(), 0);
    EXPECT_TRUE(t.job->NRipBaseObject::Empty(1));
    EXPECT_EQ(t.engine->GetFromCollection(0)->image()->Xsize, 40);
    EXPECT_NE(t.engine->GetFromPages(0), nullptr);
}

TEST(NRipEngine, AbortDropsThePagesAndAsksTheJob)
{
    TEngine t(R"(<Layout><Page Id="1" width="10" height="10"/></Layout>)");
    ASSERT_EQ(t.engine->PageCount(), 1);
    EXPECT_EQ(t.engine->Abort(), 0);
    EXPECT_TRUE(t.engine->Pages().empty());
    EXPECT_TRUE(t.engine->NeedPreprocess());
}

TEST(NRipEngine, TheCanvasCarriesThePageImageAndAnIndexOutsideGivesNone)
{
    TEngine t(R"(<Layout><Page Id="1" width="10" height="10"/></Layout>)");
    ASSERT_EQ(t.engine->PageCount(), 1);
    QelVImage canvas = t.engine->_doPrepareCanvas(0);
    ASSERT_TRUE(canvas.isValid());
    EXPECT_EQ(canvas.image()->Xsize, 10);
    EXPECT_FALSE(t.engine->_doPrepareCanvas(1).isValid());
}

TEST(NRipEngine, ProgressIsCappedAndAWriteEndsAtExactly100)
{
    static std::vector<double> seen;
    seen.clear();
    NRipEngine engine(nullptr, nullptr);
    auto record = [](double percent, void*) {
        seen.push_back(percent);
        return 0;
    };
    // Without a callback nothing is reported.
    VipsImage* black = nullptr;
    ASSERT_EQ(vips_black(&black, 64, 2048, "bands", 3, nullptr), 0);
    EXPECT_EQ(NRipEngine::Notify_CallBack(black, &engine), 0);
    engine.SetNotifyFn(record, nullptr);
    EXPECT_EQ(engine.GetNotifyFn(), +record);
    // An image without a progress record reports nothing.
    NRipEngine::Notify_CallBack(black, &engine);
    EXPECT_TRUE(seen.empty());

    engine.BeginProgress();
    engine.ConnectProgress(black);
    size_t size = 0;
    void* bytes = vips_image_write_to_memory(black, &size);
    ASSERT_NE(bytes, nullptr) << vips_error_buffer();
    g_free(bytes);
    engine.EndProgress(true);
    ASSERT_FALSE(seen.empty());
    for (double percent : seen) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
    EXPECT_EQ(seen.back(), 100);
    const size_t reports = seen.size();
    // A report past 100 reaches the callback as 100, and the end adds none.
    black->time->percent = 250;
    NRipEngine::Notify_CallBack(black, &engine);
    EXPECT_EQ(seen.back(), 100);
    engine.EndProgress(true);
    EXPECT_EQ(seen.size(), reports + 1);
    // A failed write reports nothing more.
    engine.BeginProgress();
    black->time->percent = 40;
    NRipEngine::Notify_CallBack(black, &engine);
    engine.EndProgress(false);
    EXPECT_EQ(seen.back(), 40);
    EXPECT_EQ(NRipEngine::Notify_CallBack(black, nullptr), 0);
    g_object_unref(black);
}
