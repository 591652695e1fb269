#pragma once

// The element "PrintScheme": a named set of job settings held under its
// child "JobSettings": working paths, processing options, variables, an
// Output, encoding options and notification links, each a member. Only
// "JobSettings" is taken apart (its children by name, without regard to
// case; other children of it are dropped); the loaded copy keeps the root,
// its attributes and every other child. The attributes of "JobSettings" are
// kept and written back with it, so that a ticket's own settings survive a
// save. A save writes back the working paths, the processing options and the
// variables only.
//
// The refactor is where the working paths become visible: the members after
// them (variables, output, encoding options, notification links) are
// refactored with the caller's providers followed by the working paths,
// when those are not empty.

#include "NRipChildRead.h"
#include "NRipEncodingOptions.h"
#include "NRipNotificationLinks.h"
#include "NRipOutput.h"
#include "NRipPlainElement.h"
#include "NRipProcessingOptions.h"
#include "NRipVariables.h"
#include "NRipWorkingPaths.h"

class NRipPrintScheme : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipPrintScheme)
public:
    // The first "JobSettings" is taken apart (a later one is dropped); the
    // scheme carries its other children as they are.
    static NRipChildRead ReadsElement(const std::string& name);
    // Each child of "JobSettings" named as a member goes to that member (a
    // later one of a name overrides); any other is dropped.
    static NRipChildRead ReadsSetting(const std::string& name);

    NRipPrintScheme();
    NRipPrintScheme(const NPath& folder, NBaseObject* parent);
    NRipPrintScheme(NDataContainer* data, const NPath& folder, NBaseObject* parent);
    NRipPrintScheme(const NRipPrintScheme& other, NBaseObject* parent);
    ~NRipPrintScheme() override;

    int32_t SetData(NDataContainer* data) override;
    NDataContainer* GetData(int32_t index) override;
    void Clear() override;
    bool Empty(int32_t index) override;
    // Empty but for the variables: the job's own variables, which it hands
    // to the print scheme, do not make a ticket without one grow one.
    bool EmptyBesidesVariables(int32_t index);
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    void Clone(NRipBaseObject& other) override;
    NRipPrintScheme& operator=(const NRipBaseObject& other) override;
    virtual NRipPrintScheme& operator=(const NRipPrintScheme& other);
    // The working paths and the variables take the folder; the others not.
    void SetParentURL(const NPath& folder) override;
    // A print scheme is merged member by member; any other element as a
    // plain element.
    void Merge(NRipBaseObject& other) override;
    void Merge(NRipPrintScheme& other);

    std::unique_ptr<NRipWorkingPaths> WorkingPaths() const;
    std::unique_ptr<NRipProcessingOptions> ProcessingOptions() const;
    std::unique_ptr<NRipVariables> Variables() const;
    NRipWorkingPaths* WorkingPathsAddr() { return &_workingPaths; }
    NRipProcessingOptions* ProcessingOptionsAddr() { return &_processingOptions; }
    NRipVariables* VariablesAddr() { return &_variables; }
    NRipOutput* OutputAddr() { return &_output; }
    NRipEncodingOptions* EncodingOptionsAddr() { return &_encodingOptions; }
    NRipNotificationLinks* NotificationLinksAddr() { return &_notificationLinks; }
    void SetWorkingPaths(NRipWorkingPaths& paths) { _set(_workingPaths, paths); }
    void SetProcessingOptions(NRipProcessingOptions& options) { _set(_processingOptions, options); }
    void SetVariables(NRipVariables& variables) { _set(_variables, variables); }
    void SetOutput(NRipOutput& output) { _set(_output, output); }
    void SetEncodingOptions(NRipEncodingOptions& options) { _set(_encodingOptions, options); }
    void SetNotificationLinks(NRipNotificationLinks& links) { _set(_notificationLinks, links); }

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    void _adopt();
    void _set(NRipBaseObject& member, NRipBaseObject& other)
    {
        member.Clone(other);
        member.SetParent(this);
    }

    NRipWorkingPaths _workingPaths;
    NRipProcessingOptions _processingOptions;
    NRipVariables _variables;
    NRipOutput _output;
    NRipEncodingOptions _encodingOptions;
    NRipNotificationLinks _notificationLinks;
    // The attributes of "JobSettings" as read.
    NDataContainerAttributesList _settingsAttributes;
};
