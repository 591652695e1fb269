// The key under which the placed objects of one job share their image
// (NRipPlacedImages): two objects whose keys are equal make the same image,
// so the second takes the first one's. The key names everything the image is
// made of: the resource and the image it holds (or the blank of the output),
// the object's parent (whose attributes the lengths and resolutions are
// looked up in: the groups up to the page by their texts, the page itself),
// the object's refactored attributes and children but its Id
// and, unless one of its transformations depends on it, its place, its
// members, every transformation of its three lists (class, switch and
// refactored data, in the order they run), the matrix the image is made
// with and the object's local and global matrices, each to the last bit.
#include "NRipObject.h"

#include "NRipContainer.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NXML.h"

#include <cstdio>
#include <memory>

namespace {

void appendMatrix(std::string& key, const char* name, const QelVTransform& transform)
{
    const TMatriu& m = transform.matrix();
    char text[256];
    std::snprintf(text, sizeof text, "%s %a %a %a %a %a %a\n", name, m.a, m.b, m.c, m.d, m.tx, m.ty);
    key += text;
}

} // namespace

std::string NRipObject::_placedImageKey(const std::string& made, const QelVTransform& matrix)
{
    NRipTransformManager* manager = GetTransformationManager(kRefactored);
    if (!manager || !_has(kRefactored))
        return {};
    // A copy of the element, made from its flat form without keeping it.
    const std::unique_ptr<NDataContainer> own(NRipBaseObject::_save(kRefactored));
    if (!own)
        return {};
    // The groups between the object and the page answer its look-ups by
    // their own texts alone: the cells of a repetition and those of each copy
    // of a repetition nested in one share their images.
    std::string groups;
    const NBaseObject* above = Parent();
    for (auto* group = dynamic_cast<const NRipContainer*>(above); group;
         group = dynamic_cast<const NRipContainer*>(above)) {
        groups += group->LookupText();
        above = group->Parent();
    }
    char parent[32];
    std::snprintf(parent, sizeof parent, "%p", static_cast<const void*>(above));
    std::string key = made + "\nparent " + parent + "\n" + groups;

    bool placed = false;
    std::string transforms;
    for (NRipTransformList* list : {manager->GetPreTransformationsPtr(), manager->GetTransformationsPtr(),
                                    manager->GetPostTransformationsPtr()}) {
        for (NRipTransform* transform : *list) {
            placed = placed || transform->DependsOnPlace();
            transforms += std::string(transform->GetRuntimeClass()->_className) +
                          (transform->IsEnabled() ? " on\n" : " off\n") +
                          transform->GetAsString(kRefactored, uint64_t(-1)) + "\n";
        }
        transforms += "--\n";
    }

    NXML attributes;
    attributes.Clone(*own);
    const std::string root = attributes.GetMainKey();
    attributes.RemoveAttributeForKey(root, "Id");
    if (!placed) {
        attributes.RemoveAttributeForKey(root, "left");
        attributes.RemoveAttributeForKey(root, "top");
    }
    key += attributes.GetAsString(uint64_t(-1)) + "\n";
    for (NRipBaseObject* member :
         {static_cast<NRipBaseObject*>(&_sourceSize), static_cast<NRipBaseObject*>(&_sourceOffset),
          static_cast<NRipBaseObject*>(&_rapportInfo)})
        key += member->GetAsString(kRefactored, uint64_t(-1)) + "\n";
    key += transforms;
    appendMatrix(key, "matrix", matrix);
    appendMatrix(key, "local", GetLocalMatrix());
    appendMatrix(key, "global", GetGlobalMatrix());
    return key;
}
