#pragma once

// The test fixture every host and plug-in test starts from: a temporary
// folder that HOME, XDG_CONFIG_HOME and TMPDIR point into, a host with the
// test configuration, the suites reached as a plug-in reaches them, and
// document builders. TearDown fails the test on objects a caller made and
// did not free, and on misuse the test did not declare.

#include "DescBuilder.h"
#include "Host.h"
#include "TempDir.h"

#include "qelsdk/PIUSuites.h"

#include <gtest/gtest.h>

#include <memory>

namespace qelhost::testing {

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Host& host() { return *_host; }
    const qeltest::TempDir& dir() const { return *_dir; }

    // A suite from the basic suite, as a plug-in acquires it; fails the test when unknown.
    template <class T> const T* suite(const char* name, int32_t version)
    {
        const void* s = nullptr;
        EXPECT_EQ(host().basic()->AcquireSuite(name, version, &s), 0) << name;
        return static_cast<const T*>(s);
    }
    const PSActionDescriptorProcs* desc();
    const PSActionReferenceProcs* ref();
    const PSActionListProcs* list();
    const PSActionControlProcs* control();
    const ASZStringSuite* zstring();
    const PSChannelPortsSuite1* ports();

    // Documents: made the target, white, at 72 pixels per inch unless told.
    Document& rgbDocument(int32_t width, int32_t height, double resolution = 72, const std::string& title = "Design");
    Document& multichannel(int32_t width, int32_t height, int32_t channels, const std::string& title = "Channels");
    // Fills a channel (1-based) with one value.
    static void fill(Document& doc, int32_t channel, uint32_t value);
    // A new transparent pixel layer on top, made the target layer; its id.
    static uint32_t addLayer(Document& doc, const std::string& name);
    // A group on top holding new transparent pixel layers (bottom first); the
    // id of its start marker. The last content layer becomes the target layer.
    static uint32_t addGroup(Document& doc, const std::string& name, const std::vector<std::string>& content);
    // The resource blocks of a type written as the callers write it in
    // reading order ("Trap"); the byte swap they travel with is done here.
    static std::vector<std::string> resources(const Document& doc, const std::string& type);

    // The host's objects for a builder's value; the caller frees them.
    PIActionDescriptor make(const Descriptor& d);
    PIActionReference make(const Reference& r);
    // A host descriptor's value.
    const Descriptor& value(PIActionDescriptor d);

    // Plays through the control suite and frees the reply, answering the
    // result. An event of other than four characters is an event string.
    int16_t play(const std::string& event, const Descriptor& d, uint32_t option = 2,
                 std::optional<Descriptor>* reply = nullptr);
    // A silent play's answer as a service's caller reads it: the reply's
    // 'Rslt' code, "none" without a reply, "error N" for a play that fails.
    std::string replyCode(const std::string& event, const Descriptor& d);
    // Gets through the control suite; the reply's value.
    Descriptor get(const Reference& r, int16_t* result = nullptr);

    std::string journalSince(size_t mark) const { return _host->journal().since(mark); }
    // The misuse this test provokes on purpose; TearDown then checks it was reported.
    void expectMisuse(size_t count) { _expectedMisuse = count; }

private:
    std::unique_ptr<qeltest::TempDir> _dir;
    std::vector<std::unique_ptr<qeltest::ScopedEnv>> _env;
    std::unique_ptr<Host> _host;
    size_t _expectedMisuse = 0;
};

} // namespace qelhost::testing
