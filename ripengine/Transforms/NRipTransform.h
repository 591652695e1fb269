#pragma once

// NRipTransform: one step that changes the image of a job element, made from
// one child element of a "Transformations" list. It keeps the element as
// loaded (copy 0) and refactored (copy 1), checks the attributes against its
// class's validator table, resolves variable references when the job is
// refactored, and turns an input image into an output image in Link, keeping
// a copy of the image it received (pre-image) and of the one it produced
// (post-image). Image copies share the engine image; no pixels are copied.
//
// Rules:
// - Nothing of the exception family, and no bare failure marker (the integer
//   -1 that _params and GetParentJob throw for a failure already reported),
//   escapes SetData, Refactor, SendMessage or Link: an exception goes to the
//   process-wide error handler and the operation answers -1 (Link 1).
// - Validation runs on copy 0 at load. A value holding "${" is not checked
//   then; it is checked on copy 1 once Refactor has resolved it, and a value
//   that fails there fails the refactor (copy 1 is dropped again).
// - Refactor asks the resolvers in list order: a source list with
//   kReplaceEmptyIfUnknown, any other with no flags, and the last entry of
//   the list with kReplaceEmptyIfUnknown | kReplaceFailIfUnknown. A
//   reference still left after them fails the refactor.
// - A validator's key is a dotted path from the element; each step names the
//   first child of that name (without case). An absent element skips its
//   validator.
// - IsEnabled reads "enable" of copy 1: "no", "false", "off", "disabled", "0",
//   "N" (without case) disable; anything else, or no copy 1, enables. The
//   validators of the switch accept more words (kSwitchWords); "disable" is
//   one of them and does not disable.

#include "NRipBaseObject.h"
#include "NRipValidator.h"
#include "QelVImage.h"

#include <cstdint>
#include <memory>
#include <vector>

class NRipJob;

class NRipTransform : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipTransform)
public:
    // The words the validators of yes/no attributes accept (null-ended).
    static const char* const kSwitchWords[];

    NRipTransform();
    NRipTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipTransform() override;
    NRipTransform(const NRipTransform&) = delete;

    // Copies both data copies, replace mode and flags of `other`; name,
    // validators and images stay. A failure goes to the error handler.
    void Clone(NRipBaseObject& other) override;
    // Loads copy 0 and validates it: 0, or -1 (reported).
    int32_t SetData(NDataContainer* container) override;
    NDataContainer* GetData(int32_t index) override;
    // Once: copy 1 made from copy 0, its variables resolved by the
    // resolvers, then checked where copy 0 held "${". 0 or -1.
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;
    // The base's message; its result when the transform sits in a manager
    // whose owner is a transformable element, else -1 (the change stays).
    int32_t SendMessage(const std::string& target, const std::string& key, const std::string& value) override;

    virtual bool IsEnabled();
    virtual NRipTransform& operator=(const NRipTransform& other);
    // 0 and the output set, or 1 (the error reported). The base passes the
    // input through.
    virtual int32_t Link(const QelVImage& input, QelVImage& output);
    // 0 when every validator passes or is skipped, -1 at the first failure.
    virtual int32_t Validate(int32_t index);
    virtual int32_t GetValidations(std::vector<NRipValidator*>& validators);

    QelVImage* GetPreImage() { return _preImage.get(); }
    QelVImage* GetPostImage() { return _postImage.get(); }
    // Takes the pre- and post-image that another transformation of the same
    // kind and data made from the same input, as a Link of its own would
    // have left them (null: none); objects that share one image share them.
    void TakeLinkedImages(const QelVImage* pre, const QelVImage* post);
    // Whether the image this transformation makes depends on where its
    // object lies on the page (the object's "left" and "top"), not only on
    // its size: objects placed elsewhere then never share its image.
    virtual bool DependsOnPlace() const { return false; }

    // The job above the manager's object; null when the transform is not in a
    // manager. Throws the bare -1 when the manager's owner is not an object.
    NRipJob* GetParentJob();
    // Where the transform works, as a refusal names it: "line 9: the Object
    // 1 of the Page 2" (the line when the ticket's check knew it, the page
    // when the object lies on one); empty when the transform belongs to no
    // object.
    std::string ObjectNamed();

protected:
    // Link's body for the transform classes: _link, then 1 when the output is
    // not a valid image.
    int32_t _linkWith(const QelVImage& input, QelVImage& output);
    virtual QelVImage _link(const QelVImage& input);
    void _preLink(const QelVImage& input);
    void _postLink(const QelVImage& output);
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;
    void _dispose();
    void _init();

private:
    std::vector<NRipValidator*> _validators;
    std::unique_ptr<QelVImage> _preImage;
    std::unique_ptr<QelVImage> _postImage;
};
