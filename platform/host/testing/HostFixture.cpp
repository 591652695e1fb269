/*
 * Builds a host in a temporary environment for each test and takes it down again with checks for
 * leaks and misuse. The helpers reach the host in two ways: documents, make and value work on its
 * objects directly, while play and get go through the control suite as a plug-in would. Handles
 * from make are plain host objects, so each one left unfreed counts against the test in TearDown;
 * play and get free their own.
 */
#include "HostFixture.h"

#include "ResourceBlocks.h"
#include "plugins/Runs.h"
#include "suites/Objects.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace qelhost::testing {

void HostFixture::SetUp()
{
    _dir = std::make_unique<qeltest::TempDir>();
    // Set before the host is built, so that what it reads from these variables while starting and
    // loading plug-ins already points into the temporary folder.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TMPDIR"}) {
        const std::string path = (*_dir) / (std::string("env-") + name);
        std::filesystem::create_directories(path);
        _env.push_back(std::make_unique<qeltest::ScopedEnv>(name, path));
    }
    HostConfig config;
    // The environment wins over the built-in default, even when it is set but empty, which gives
    // no plug-in folders. Empty parts are skipped: "/a::/b" gives /a and /b.
    const char* dirs = std::getenv("QEL_TEST_PLUGIN_DIRS");
#ifdef QEL_TEST_PLUGIN_DIRS_DEFAULT
    if (!dirs)
        dirs = QEL_TEST_PLUGIN_DIRS_DEFAULT;
#endif
    if (dirs) {
        std::istringstream in(dirs);
        std::string folder;
        while (std::getline(in, folder, ':'))
            if (!folder.empty())
                config.pluginFolders.push_back(folder);
    }
    _host = std::make_unique<Host>(config);
    // Set before the plug-ins load, and cleared in TearDown before the host that owns the suite
    // goes.
    sSPBasic = _host->basic();
    _host->loadPlugins();
}

void HostFixture::TearDown()
{
    _host->shutdown();
    for (const std::string& leak : _host->leaks())
        ADD_FAILURE() << "not freed: " << leak;
    // With misuse declared, just the number of reports is compared, and a wrong number fails
    // without listing their texts.
    if (_expectedMisuse == 0) {
        for (const std::string& m : _host->misuse())
            ADD_FAILURE() << "misuse: " << m;
    } else {
        EXPECT_EQ(_host->misuse().size(), _expectedMisuse);
    }
    // The suites are released while the host and its basic suite still exist. The environment and
    // the folder go last, in the reverse order of SetUp.
    PIUSuitesRelease();
    sSPBasic = nullptr;
    _host.reset();
    _env.clear();
    _dir.reset();
}

const PSActionDescriptorProcs* HostFixture::desc()
{
    return suite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
}
const PSActionReferenceProcs* HostFixture::ref()
{
    return suite<PSActionReferenceProcs>(kPSActionReferenceSuite, kPSActionReferenceSuiteVersion);
}
const PSActionListProcs* HostFixture::list()
{
    return suite<PSActionListProcs>(kPSActionListSuite, kPSActionListSuiteVersion);
}
const PSActionControlProcs* HostFixture::control()
{
    return suite<PSActionControlProcs>(kPSActionControlSuite, kPSActionControlSuiteVersion);
}
const ASZStringSuite* HostFixture::zstring() { return suite<ASZStringSuite>(kASZStringSuite, kASZStringSuiteVersion1); }
const PSChannelPortsSuite1* HostFixture::ports()
{
    return suite<PSChannelPortsSuite1>(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1);
}

Document& HostFixture::rgbDocument(int32_t width, int32_t height, double resolution, const std::string& title)
{
    return _host->newDocument(title, ImageMode::RGB, 8, width, height, resolution);
}

Document& HostFixture::multichannel(int32_t width, int32_t height, int32_t channels, const std::string& title)
{
    return documentForPlugin(*_host, plugInModeMultichannel, 8, width, height, channels, 72, title);
}

void HostFixture::fill(Document& doc, int32_t channel, uint32_t value)
{
    PlanePtr p = doc.channelPlane(channel);
    // A failed assertion leaves this function alone; the calling test runs on.
    ASSERT_TRUE(p) << "no channel " << channel;
    for (int32_t y = 0; y < p->height; ++y)
        for (int32_t x = 0; x < p->width; ++x)
            p->setSample(x, y, value);
}

uint32_t HostFixture::addLayer(Document& doc, const std::string& name)
{
    const uint32_t id = doc.addLayer(name, true).id;
    doc.targetLayers = {id};
    return id;
}

uint32_t HostFixture::addGroup(Document& doc, const std::string& name, const std::vector<std::string>& content)
{
    const uint32_t start = doc.addGroup(name, content).id;
    // One entry of the group itself lies above the content, so the content layer named last is at
    // size - 2. Without content the target layers stay as addGroup left them.
    if (!content.empty())
        doc.targetLayers = {doc.layers[doc.layers.size() - 2].id};
    return start;
}

std::vector<std::string> HostFixture::resources(const Document& doc, const std::string& type)
{
    // "Trap" is 0x54726170 as a code and is looked up as 0x70617254.
    return resourcesOf(doc, __builtin_bswap32(code(type)));
}

PIActionDescriptor HostFixture::make(const Descriptor& d)
{
    PIActionDescriptor out = nullptr;
    guarded([&](Host& h) { out = newDescriptor(h, d); });
    return out;
}

PIActionReference HostFixture::make(const Reference& r)
{
    PIActionReference out = nullptr;
    guarded([&](Host& h) { out = newReference(h, r); });
    return out;
}

const Descriptor& HostFixture::value(PIActionDescriptor d)
{
    // Static, so the returned reference stays valid when the lookup does not succeed. Otherwise it
    // refers to the host's own object and must be copied before that descriptor is freed.
    static const Descriptor none;
    const Descriptor* out = &none;
    guarded([&](Host& h) { out = &descriptorOf(h, d, "test"); });
    return *out;
}

int16_t HostFixture::play(const std::string& event, const Descriptor& d, uint32_t option, std::optional<Descriptor>* reply)
{
    PIActionDescriptor in = make(d);
    PIActionDescriptor out = nullptr;
    // Event strings of plug-ins play by their runtime ids.
    const uint32_t id = event.size() == 4 ? code(event) : _host->strings().id(event);
    const int16_t result = control()->Play(&out, id, in, option);
    // The reply is copied out before its handle is freed below. A play without a reply clears what
    // the caller's variable held before.
    if (reply)
        *reply = out ? std::optional<Descriptor>(value(out)) : std::nullopt;
    if (out)
        desc()->Free(out);
    desc()->Free(in);
    return result;
}

std::string HostFixture::replyCode(const std::string& event, const Descriptor& d)
{
    std::optional<Descriptor> reply;
    const int16_t r = play(event, d, 2, &reply);
    // A failing play gives for example "error -30900". A reply that lacks the code gives an empty
    // text, which differs from "none".
    if (r != 0)
        return "error " + std::to_string(r);
    return reply ? enumValue(*reply, "Rslt") : "none";
}

Descriptor HostFixture::get(const Reference& r, int16_t* result)
{
    PIActionReference in = make(r);
    PIActionDescriptor out = nullptr;
    const int16_t err = control()->Get(&out, in);
    // Without this result a failed get looks the same as one that returns an empty descriptor.
    if (result)
        *result = err;
    Descriptor v;
    if (out) {
        v = value(out);
        desc()->Free(out);
    }
    ref()->Free(in);
    return v;
}

} // namespace qelhost::testing
