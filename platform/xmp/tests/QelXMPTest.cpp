/*
 * Runs the wrapper against the real toolkit, which the fixture starts before and ends after each
 * test. One test writes struct fields, serialises them and reads them back through a second
 * object; the other checks how failures come out. The XMPMeta objects are locals of the test
 * bodies, so they are gone before TearDown ends the toolkit.
 */
#include "QelXMP.h"

#include <gtest/gtest.h>

namespace {

const std::string kNS = "http://ns.qel.example/textile/1.0/";

class XMP : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qelxmp::Initialize()); }
    void TearDown() override { qelxmp::Terminate(); }
};

TEST_F(XMP, StructFieldsRoundTripThroughAPacket)
{
    const std::string prefix = qelxmp::RegisterNamespace(kNS, "textile");
    EXPECT_EQ(prefix, "textile");
    std::string uri;
    ASSERT_TRUE(qelxmp::GetNamespaceURI("textile:", uri));
    EXPECT_EQ(uri, kNS);
    const std::string path = qelxmp::ComposeStructFieldPath(kNS, "PatternProp", kNS, "BrickOffset");
    EXPECT_EQ(path, "textile:PatternProp/textile:BrickOffset");

    // Declared outside the block so that the text outlives the writing object; the reader gets
    // nothing but this text.
    std::string packet;
    {
        qelxmp::XMPMeta meta;
        meta.SetStruct(kNS, "PatternProp");
        meta.SetProperty_Int64(kNS, path, 3);
        meta.SetProperty(kNS, qelxmp::ComposeStructFieldPath(kNS, "PatternPropRIP", kNS, "TileType"), "x");
        packet = meta.SerializeToBuffer();
    }
    qelxmp::XMPMeta read;
    read.ParseFromBuffer(packet.data(), packet.size());
    int64_t v = 0;
    ASSERT_TRUE(read.GetProperty_Int64(kNS, path, v));
    EXPECT_EQ(v, 3);
    std::string text;
    // TileType was set only in PatternPropRIP, so the same field name under PatternProp has to be
    // missing.
    EXPECT_FALSE(read.GetProperty(kNS, qelxmp::ComposeStructFieldPath(kNS, "PatternProp", kNS, "TileType"), text));
    EXPECT_TRUE(read.GetProperty(kNS, "textile:PatternPropRIP/textile:TileType", text));
    EXPECT_EQ(text, "x");
}

TEST_F(XMP, FailuresAreReported)
{
    std::string uri;
    EXPECT_FALSE(qelxmp::GetNamespaceURI("nosuchprefix", uri));
    qelxmp::XMPMeta meta;
    // The text breaks off inside the rdf:RDF tag, so the XML cannot be parsed.
    const std::string broken = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF";
    EXPECT_THROW(meta.ParseFromBuffer(broken.data(), broken.size()), qelxmp::XMPError);
    EXPECT_THROW(qelxmp::ComposeStructFieldPath("http://unknown.example/", "A", kNS, "B"), qelxmp::XMPError);
}

} // namespace
