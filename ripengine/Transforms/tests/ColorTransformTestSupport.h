// What the colour transform tests share: a job whose sources answer from the
// test's own tables (the ticket's source look-ups stand in for a resolved
// source list), one object with a transform list under test, and a fixture
// that fails a test leaving profile references or colour transforms of the
// colour-management framework open.
#pragma once

#include "TransformTestSupport.h"

#include "qelCMMTesting.h"

#include <map>

namespace colourtest {

class TSourceJob : public NRipJob {
public:
    TSourceJob(NDataContainer* data) : NRipJob("Job", data, nullptr) {}
    // The job's own temporary folder, as its engine gives it; none when empty.
    NPath tempFolder;
    NPath TempCenter() override { return tempFolder; }
    std::map<std::string, std::string> urls;
    std::map<std::string, NBaseObject*> objects;
    bool GetSourceURLbyID(const NString& id, NPath& path) override
    {
        auto found = urls.find(id.Data(NString::kEncodingUTF8));
        if (found == urls.end())
            return false;
        path = NPath(NString(found->second, NString::kEncodingUTF8));
        return true;
    }
    NBaseObject* GetSourceObjectByID(const NString& id) override
    {
        auto found = objects.find(id.Data(NString::kEncodingUTF8));
        return found == objects.end() ? nullptr : found->second;
    }
    // The images of sources by ID (1 and the image when found, else 0).
    std::map<std::string, QelVImage> images;
    // The colorations text of colorations sources by ID.
    std::map<std::string, std::string> colorations;
    int32_t GetSourceImagebyID(const NString& id, QelVImage& image) override
    {
        auto found = images.find(id.Data(NString::kEncodingUTF8));
        if (found == images.end())
            return 0;
        image = found->second;
        return 1;
    }
    bool GetSourceXCMbyID(const NString& id, NString& text) override
    {
        auto found = colorations.find(id.Data(NString::kEncodingUTF8));
        if (found == colorations.end())
            return false;
        text = NString(found->second, NString::kEncodingUTF8);
        return true;
    }
};

// A job ("Output" with `output` as its attributes and `outputBody` inside)
// with one object whose "Transformations" hold `list`.
struct TColorJob {
    TColorJob(const std::string& list, const std::string& output = "ResolutionX=\"72\" ResolutionY=\"72\"",
              const std::string& outputBody = "", const std::string& objectAttributes = "Id=\"1\" SourceID=\"5\"")
    {
        ticket = transformtest::Xml("<Job><Output " + output + ">" + outputBody +
                                    "</Output><Sources/><Object " + objectAttributes + "><Transformations>" +
                                    list + "</Transformations></Object></Job>");
        objectXml = std::make_unique<NXML>();
        EXPECT_TRUE(ticket->GetObjectForKey("Job.Object", *objectXml, -1));
        job = std::make_unique<TSourceJob>(ticket.get());
        // The output accessors read the refactored output.
        EXPECT_EQ(job->OutputAddr()->Refactor(0, nullptr), 0);
        // The object without its list: the tests load and refactor the list
        // themselves, once their source tables are set.
        bareObject = std::make_unique<NXML>(*objectXml);
        bareObject->RemoveObjectForKey("Object.Transformations", -1);
        object = std::make_unique<NRipObject>("Object", bareObject.get(), job.get());
        EXPECT_EQ(object->Refactor(0, nullptr), 0);
        manager = std::make_unique<NRipTransformManager>();
        manager->SetParent(object.get());
    }
    // Loads the list and refactors each transform: the first nonzero result.
    int32_t Load()
    {
        if (manager->SetData(objectXml.get()) != 0)
            return -100;
        for (NRipTransform* t : *manager->GetTransformationsPtr())
            if (const int32_t result = t->Refactor(0, nullptr); result != 0)
                return result;
        return 0;
    }
    NRipTransform* First() { return manager->GetTransformationsPtr()->front(); }

    std::unique_ptr<NXML> ticket;
    std::unique_ptr<NXML> objectXml;
    std::unique_ptr<NXML> bareObject;
    std::unique_ptr<TSourceJob> job;
    std::unique_ptr<NRipObject> object;
    std::unique_ptr<NRipTransformManager> manager;
};

// Fails a test that leaves more profile references or colour transforms of
// the framework open than it found.
class THandleBalance : public ::testing::Test {
protected:
    void SetUp() override
    {
        _profiles = qelCMMTest_OpenProfileHandles();
        _transforms = qelCMMTest_LiveTransforms();
    }
    void TearDown() override
    {
        EXPECT_EQ(qelCMMTest_OpenProfileHandles(), _profiles) << "profile references left open";
        EXPECT_EQ(qelCMMTest_LiveTransforms(), _transforms) << "colour transforms left open";
    }

private:
    long _profiles = 0;
    long _transforms = 0;
};

inline int Interpretation(const QelVImage& image)
{
    return image.Type();
}

} // namespace colourtest
