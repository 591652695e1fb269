// The per-job engine: set-up and tear-down, the services of the job's tree,
// the page table and its images, invalidation, reset, abort and the
// progress relay.

#include "NRipEngine.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NLog.h"
#include "NRipEngineLogged.h"
#include "NRipErrorBoundary.h"
#include "NRipFonts.h"
#include "NRipImageInfoChannels.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipNoImage.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "NRipTransform.h"
#include "QelRipEngineExceptions.h"
#include "QelSampleOps.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipEngine, NRipBaseObject)

namespace {

// RemoveObservers unregisters by this list. A notification added in AddObservers must be named
// here as well, or its registration would keep a pointer to the engine after the engine is gone.
const char* const kObserved[] = {NRipEngine::kReset, NRipEngine::kInvalidate, NRipEngine::kPreprocess};

} // namespace

// --- Life ---------------------------------------------------------------------------------

NRipEngine::NRipEngine(NRipJob* job, NBaseObject* parent) : NRipBaseObject("", parent), _job(job)
{
    _init();
}

NRipEngine::~NRipEngine()
{
    // The handle's close must go on even when a folder will not go away.
    LoggedTeardown("NRipEngine::~NRipEngine", [&] { _dispose(); });
}

void NRipEngine::_init()
{
    // The parent is set before the job registers its observers, because the engine supplies the
    // notification centre for the tree below it. An engine without a job is allowed; the methods
    // that need one test for it.
    if (_job) {
        _job->SetParent(this);
        _job->AddObservers();
    }
    _needPreprocess = true;
    _notify = nullptr;
    _notifyUser = nullptr;
    _pageNotify = nullptr;
    _pageNotifyUser = nullptr;
    _images.clear();
    _fonts = std::make_unique<NRipFonts>();
    _demandStyle = -1;
    AddObservers();
}

void NRipEngine::_dispose()
{
    _images.clear();
    _fonts.reset();
    _pages.clear();
    // A job that has been given to another engine meanwhile stays with it.
    // The job never keeps a parent that is gone, even when its observers
    // could not be unregistered.
    if (_job && _job->Parent() == this) {
        LoggedTeardown("NRipEngine::~NRipEngine", [&] { _job->RemoveObservers(); });
        _job->SetParent(nullptr);
    }
    // TempCenter fills this member only with a folder it made itself, so a folder supplied by a
    // parent is not removed here. The error_code overloads report a failure without throwing, and
    // the tear-down goes on to the observers.
    if (!_tempFolder.Empty()) {
        const std::filesystem::path folder(_tempFolder.Data(NString::kEncodingUTF8));
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            std::filesystem::remove_all(folder, error);
            if (error)
                NLog::Error("NRipEngine::~NRipEngine: the temporary folder " + folder.string() +
                            " was not removed: " + error.message());
        }
        _tempFolder = NPath();
    }
    LoggedTeardown("NRipEngine::~NRipEngine", [&] { RemoveObservers(); });
}

// --- Services -----------------------------------------------------------------------------

NBaseObject* NRipEngine::FontsCenter()
{
    // An engine placed under another element of the tree answers with that tree's service, so
    // everything below one top shares it; the engine's own object serves only when there is no
    // such parent. The cache, the notification centre and the temporary folder follow the same
    // rule.
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        return parent->FontsCenter();
    return _fonts.get();
}

NBaseObject* NRipEngine::CacheCenter()
{
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        return parent->CacheCenter();
    return &_cache;
}

NBaseObject* NRipEngine::NotificationCenter()
{
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        return parent->NotificationCenter();
    return &_centre;
}

NPath NRipEngine::TempCenter()
{
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        return parent->TempCenter();
    // The folder is made at the first request and reused by later ones. When it cannot be made the
    // member stays empty, so the next request tries again.
    if (!_tempFolder.Empty())
        return _tempFolder;
    // A fresh folder of a name nobody can predict, made 0700 at once: a
    // folder somebody prepared under a guessed name is never taken over (and
    // later removed with whatever it holds).
    std::string pattern = std::string(NPath::Temp().Data(NString::kEncodingUTF8)) + "qelRipEngine.XXXXXX";
    // mkdtemp writes the chosen name over the six X's in the string itself, so afterwards pattern
    // holds the real path, which is why it needs a writable buffer.
    if (!::mkdtemp(pattern.data())) {
        const std::error_code error(errno, std::generic_category());
        NErrorHandler::handle(
            QelFileCannotOpenException(pattern + ": " + error.message(), QelFileCannotOpenException::eCode));
        NLog::Error("NRipEngine::TempCenter: " + pattern + ": " + error.message());
        return NPath();
    }
    _tempFolder = NPath(pattern + "/", NString::kEncodingUTF8);
    return _tempFolder;
}

NNotificationCenter* NRipEngine::_centreOf()
{
    return dynamic_cast<NNotificationCenter*>(NotificationCenter());
}

void NRipEngine::AddObservers()
{
    // Dropping earlier registrations first keeps a second call from registering the engine twice,
    // which would run each handler twice for one post.
    RemoveObservers();
    NNotificationCenter* centre = _centreOf();
    if (!centre)
        return;
    // The notification carries the job here and in _post, so engines that share a parent's centre
    // can be told apart by their jobs.
    centre->addObserver(this, new NNotification(kReset, _job), &OnResetNotification);
    centre->addObserver(this, new NNotification(kInvalidate, _job), &OnInvalidateNotification);
    centre->addObserver(this, new NNotification(kPreprocess, _job), &OnPreprocessNotification);
    NRipBaseObject::AddObservers();
}

void NRipEngine::RemoveObservers()
{
    // Without this test the engine would look for a centre and unregister even when it had
    // registered nothing, as on the first AddObservers call from _init.
    if (!ObserversAdded())
        return;
    if (NNotificationCenter* centre = _centreOf())
        for (const char* name : kObserved)
            centre->removeObserver(this, name);
    NRipBaseObject::RemoveObservers();
}

void NRipEngine::_post(const char* name, void* payload)
{
    if (NNotificationCenter* centre = _centreOf())
        centre->postNotification(new NNotification(name, _job), payload);
}

int NRipEngine::OnResetNotification(void* engine, void*)
{
    // A pointer that is no engine is passed over. The callback returns 0 even when Reset fails,
    // and the two callbacks below drop their results in the same way.
    if (auto* self = dynamic_cast<NRipEngine*>(static_cast<NBaseObject*>(engine)))
        self->Reset();
    return 0;
}

int NRipEngine::OnInvalidateNotification(void* engine, void*)
{
    if (auto* self = dynamic_cast<NRipEngine*>(static_cast<NBaseObject*>(engine)))
        self->Invalidate();
    return 0;
}

int NRipEngine::OnPreprocessNotification(void* engine, void*)
{
    if (auto* self = dynamic_cast<NRipEngine*>(static_cast<NBaseObject*>(engine)))
        self->DoPreprocess();
    return 0;
}

// --- Pages --------------------------------------------------------------------------------

void NRipEngine::Empty()
{
    // The page table holds plain pointers into the job's refactored tree, so it must be emptied
    // whenever that tree is about to be rebuilt or dropped.
    _images.clear();
    _pages.clear();
    // The pages are built anew: so are the images their objects share.
    if (_job)
        _job->CacheAddr()->PlacedImages().Clear();
    _needPreprocess = true;
}

long NRipEngine::DoPreprocess()
{
    // Nothing is composed here: the results are dropped and the flag is set, and the work is done
    // by the next call that needs pages. Several changes in a row therefore cost one composition.
    Empty();
    return 0;
}

int32_t NRipEngine::_iteratePages(NRipBaseObject* page, void* table)
{
    re_PAGE entry;
    entry.page = dynamic_cast<NRipPage*>(page);
    // An element that is no NRipPage still gets an entry, with a null page, so the table's indexes
    // keep step with the layout; _prepare refuses such an entry when it composes.
    if (entry.page &&
        entry.page->IterateObjects("Object", &_iterateObjects, kRefactored, &entry.objects) != 0)
        return -1;
    static_cast<std::vector<re_PAGE>*>(table)->push_back(std::move(entry));
    return 0;
}

int32_t NRipEngine::_iterateObjects(NRipBaseObject* object, void* list)
{
    re_OBJECT entry;
    entry.object = dynamic_cast<NRipObject*>(object);
    if (!entry.object)
        return 0; // another element of the same name is no placed object
    if (entry.object->IterateObjects("Transformations", &_iterateTransformations, kRefactored,
                                     &entry.transforms) != 0)
        return -1;
    static_cast<std::vector<re_OBJECT>*>(list)->push_back(std::move(entry));
    return 0;
}

int32_t NRipEngine::_iterateTransformations(NRipBaseObject* transform, void* list)
{
    // The result of the cast is stored even when it is null, so the list keeps one entry for each
    // element visited, whereas _iterateObjects leaves foreign elements out.
    static_cast<std::vector<re_TRANSFORM>*>(list)->push_back({dynamic_cast<NRipTransform*>(transform)});
    return 0;
}

uint32_t NRipEngine::_preprocess()
{
    return _prepare(true);
}

uint32_t NRipEngine::_prepare(bool compose)
{
    // The flag is cleared only after a run that composed every page. A measuring run (compose
    // false) fills the table but leaves the flag set, so the next call empties the table and
    // refactors again; once the images are current, both kinds of run return 0 at once.
    if (!_needPreprocess)
        return 0;
    Empty();
    if (!_job)
        return uint32_t(-1);
    return logged<uint32_t>("_preprocess", "Error trying to do pre-process", uint32_t(-1), [&]() -> uint32_t {
        // Refactoring must come first, because the walk below asks for the refactored members,
        // which do not exist before it.
        if (_job->Refactor(0, nullptr) != 0)
            return uint32_t(-1);
        if (_job->LayoutAddr()->IterateObjects("Page", &_iteratePages, kRefactored, &_pages) != 0)
            return uint32_t(-1);
        if (_pages.empty())
            throw QelLayoutIsEmptyException("the Layout holds no Page element",
                                            QelLayoutIsEmptyException::eCode);
        if (!compose)
            return 0;
        for (const re_PAGE& entry : _pages) {
            NRipJob::StopIfAborted(_job, "page");
            if (!entry.page)
                return uint32_t(-1);
            const TThreadReports reports;
            QelVImage image = entry.page->CreateImage(nullptr);
            if (!image.isValid()) {
                // An exception is raised only when the page reported nothing itself, so a failure
                // is neither silent nor reported twice. With two images already stored the text
                // names page 3, counting from 1.
                if (!reports.Any())
                    throw QelRuntimeException(
                        "The page " + std::to_string(_images.size() + 1) + " could not be composed", 0);
                return uint32_t(-1);
            }
            _images.push_back(image);
        }
        // Reached only when no page failed. If the second of three pages fails, the first image
        // stays in the list for the moment, but the flag is still set and the next run starts by
        // emptying it.
        _needPreprocess = false;
        return 0;
    });
}

void NRipEngine::PreprocessOrRaise(const std::string& failure)
{
    // Must be created before the preparation, so that it covers the reports made during it;
    // RaiseFailure receives it together with the caller's text.
    const TThreadReports reports;
    if (_preprocess() != 0)
        RaiseFailure(reports, failure);
}

long NRipEngine::PageCount()
{
    // Counting goes through the full preparation, so the first call composes every page and a page
    // that cannot be composed makes the count fail too.
    PreprocessOrRaise("RipEngine page error. Can't do the job pre-process");
    return long(_pages.size());
}

QelVImage* NRipEngine::GetFromCollection(int page)
{
    // The pointer returned addresses an element of the engine's own list and is valid only until
    // the next Empty, which invalidation, reset, abort and a change of the output bits all lead
    // to.
    PreprocessOrRaise("RipEngine collection error. Can't do the job pre-process");
    return _getPageImage(page);
}

NRipPage* NRipEngine::GetFromPages(int page)
{
    PreprocessOrRaise("RipEngine page error. Can't do the job pre-process");
    return _getPageAddr(page);
}

NRipPage* NRipEngine::_getPageAddr(int page)
{
    // Pages count from 0, so a three-page job accepts 0 to 2. An index outside gives null here,
    // while _getPageImage throws for it.
    if (page < 0 || size_t(page) >= _pages.size())
        return nullptr;
    return _pages[size_t(page)].page;
}

namespace {

void raiseOutOfRange(int page, size_t pages)
{
    // The text shows the index as passed, counted from 0: asking a three-page job for index 3
    // reads "page 3 of 3".
    throw QelOutOfRangeException("page " + std::to_string(page) + " of " + std::to_string(pages), 0);
}

} // namespace

QelVImage* NRipEngine::_getPageImage(int page)
{
    if (page < 0 || size_t(page) >= _images.size())
        raiseOutOfRange(page, _images.size());
    return &_images[size_t(page)];
}

QelVImage NRipEngine::_measurePage(int page, const std::string& failure)
{
    const TThreadReports reports;
    // Measuring needs the refactored pages but not their images, so composition is skipped; the
    // canvas is then asked of the page itself.
    if (_prepare(false) != 0)
        RaiseFailure(reports, failure);
    NRipPage* measured = _getPageAddr(page);
    if (!measured)
        raiseOutOfRange(page, _pages.size());
    return measured->CanvasImage();
}

std::vector<std::string> NRipEngine::_sourcePlateNames(int page, int bands)
{
    NRipPage* pageAddr = _getPageAddr(page);
    std::vector<NRipObject*> objects;
    if (!_job || !pageAddr || pageAddr->ObjectsAddr(&objects, kRefactored) != 0)
        return {};
    // The source with the most channels is the one the page's plates count.
    QelVImage widest = NRipNoImage();
    for (NRipObject* object : objects) {
        NRipJob::StopIfAborted(_job, "plates");
        NPath url;
        QelVImage source = NRipNoImage();
        // The two job calls signal success with a nonzero result, unlike ObjectsAddr above, which
        // returns 0. The address must be found before the image is fetched by it. Between sources
        // with equally many channels the first one wins, since only a larger count replaces it.
        if (object && object->IsEnabled() && _job->GetSourceURLbyID(object->GetSourceId(), url) &&
            _job->GetSourceImagebyURL(url, source) != 0 && source.isValid() &&
            (!widest.isValid() || source.Bands() > widest.Bands()))
            widest = source;
    }
    // For a page of 5 bands, sources of 3 and 5 channels give the names of the second; if the
    // widest source has 4, no names are given, because they could not be matched plate for plate.
    if (!widest.isValid() || widest.Bands() != bands)
        return {};
    return imageinfo::ChannelNames(widest);
}

QelVImage NRipEngine::_doPrepareCanvas(int page)
{
    static_assert(sizeof(_DisplayInfo) == 14, "the writers read 14-byte display records");
    return logged<QelVImage>("_doPrepareCanvas", "Unknown", QelVImage(), [&]() -> QelVImage {
        if (!_job)
            return QelVImage();
        std::vector<NString> names;
        std::vector<_DisplayInfo> colours;
        _job->OutputInkNames(names);
        _job->OutputInkColors(colours);
        // Pages are not composed here, so the caller must have prepared them; a missing image
        // throws, and the guard around this body answers with an empty image.
        QelVImage* image = _getPageImage(page);
        // Without an InkSet the plates take the channel names of the
        // source they are, plate for plate; the names always describe the
        // page's own channels, never a source's that the page left out.
        if (names.empty())
            for (const std::string& name : _sourcePlateNames(page, image->Bands())) {
                NString text(name, NString::kEncodingUTF8);
                text.Convert(NString::kEncodingMacRoman);
                names.push_back(text);
            }
        std::vector<std::string> texts;
        texts.reserve(names.size());
        for (const NString& name : names)
            texts.emplace_back(name.Empty() ? std::string() : name.Data());
        // Only ever lengthens the list: 2 names for 5 bands become 5 texts, the last three empty,
        // while 6 names for 4 bands stay 6. The loop below relies on there being a text for each
        // band.
        texts.resize(size_t(std::max(image->Bands(), int(texts.size()))));
        // A plate beyond the colour channels without a name is named as the
        // image information names an unnamed channel, "Alpha 1", "Alpha 2",
        // ...: readers of the file's ink names take only a name for every
        // plate.
        // (A LabQ-coded page's four bytes are its three channels.)
        const int plates = image->image()->Coding == VIPS_CODING_LABQ ? 3 : image->Bands();
        // The number advances only when a name is filled in. With 4 colour channels, 7 plates and
        // a name for the fifth, the sixth becomes "Alpha 1" and the seventh "Alpha 2". Unnamed
        // colour plates stay empty.
        for (int i = qelvips::ColourChannelsOf(VipsInterpretation(image->image()->Type)), alpha = 1;
             i < plates; ++i)
            if (texts[size_t(i)].empty())
                texts[size_t(i)] = "Alpha " + std::to_string(alpha++);
        // These point into the strings of texts, which must not be changed or resized from here
        // until the call below has returned.
        std::vector<char*> pointers;
        pointers.reserve(texts.size());
        for (std::string& text : texts)
            pointers.push_back(text.data());
        return image->qelChannelNames(pointers.data(), int(pointers.size()),
                                      reinterpret_cast<const char*>(colours.data()), int(colours.size()));
    });
}

// --- Whole-job operations ----------------------------------------------------------------------

int NRipEngine::Invalidate()
{
    return logged<int>("Invalidate", "Unknown", -1, [&] {
        // The page table goes before Unrefactor drops the elements it points to, so no entry is
        // left addressing a page that is gone.
        DoPreprocess();
        if (_job)
            _job->Unrefactor(1);
        _needPreprocess = true;
        return 0;
    });
}

int NRipEngine::Reset()
{
    return logged<int>("Reset", "Unknown", -1, [&] {
        // The cache is stopped before kInitCache goes out to the observers.
        _cache.Stop();
        _post(kInitCache, nullptr);
        if (_job) {
            _job->Unrefactor(1);
            // The tree is rebuilt at once, but its result is not checked here: DoPreprocess leaves
            // the flag set, so the next request for pages refactors again and reports a failure
            // then.
            _job->Refactor(0, nullptr);
        }
        DoPreprocess();
        return 0;
    });
}

long NRipEngine::RestoreDefaults()
{
    _post(kRestoreDefaults, nullptr);
    return DoPreprocess();
}

long NRipEngine::Abort()
{
    if (!_job)
        return -1;
    // Besides freeing the results this sets the flag, so a request for pages after an abort starts
    // from the beginning instead of using a partial set.
    Empty();
    return _job->Abort();
}

void NRipEngine::SetOutputBPC(int32_t bits)
{
    // The payload is the address of the parameter, so it is valid only until this method returns;
    // an observer must read the value during the post and not keep the pointer.
    _post(kOutputBPC, &bits);
    DoPreprocess();
}

// --- Progress --------------------------------------------------------------------------------

void NRipEngine::SetNotifyFn(NotifyFn fn, void* user)
{
    _notify = fn;
    _notifyUser = user;
}

void NRipEngine::SetPageNotifyFn(PageNotifyFn fn, void* user)
{
    _pageNotify = fn;
    _pageNotifyUser = user;
}

void NRipEngine::_report(double percent)
{
    // The callback must be set before this is called, and both callers test it. The clamped value
    // is also remembered, because EndProgress uses it to decide whether a last report is due.
    percent = std::clamp(percent, 0.0, 100.0);
    _lastPercent = percent;
    _notify(percent, _notifyUser);
}

int NRipEngine::Notify_CallBack(VipsImage* image, NRipEngine* engine)
{
    // libvips fills in the image's time record only once evaluation has begun, so a null one means
    // there is no percentage to report yet.
    if (!engine || !engine->_notify || !image || !image->time)
        return 0;
    engine->_report(double(image->time->percent));
    return 0;
}

namespace {

void onEval(VipsImage* image, VipsProgress*, void* engine)
{
    auto* self = static_cast<NRipEngine*>(engine);
    // An abort from another thread: the write stops at its next region.
    if (self && self->Job() && self->Job()->AbortRequested())
        vips_image_set_kill(image, TRUE);
    NRipEngine::Notify_CallBack(image, self);
}

} // namespace

void NRipEngine::ConnectProgress(VipsImage* image)
{
    if (!image)
        return;
    // libvips emits "eval" only for images that have progress switched on, so connecting alone
    // would bring no calls. The handler keeps a plain pointer to the engine, which must therefore
    // outlive the image's evaluation.
    vips_image_set_progress(image, TRUE);
    g_signal_connect(image, "eval", G_CALLBACK(onEval), this);
}

void NRipEngine::EndProgress(bool succeeded)
{
    // The last evaluation step may stop short of the end: after a final 97 a successful write adds
    // a report of 100, after a final 100 it adds none. A failed write leaves the last figure
    // standing.
    if (succeeded && _notify && _lastPercent != 100.0)
        _report(100.0);
}
