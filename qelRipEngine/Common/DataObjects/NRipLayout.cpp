/*
 * Keeps a layout's pages as owned child objects beside the data copies held by the base class.
 * Loading and copying unregister the old pages, drop them, build new ones and register those;
 * saving, walking and refactoring pass the call to the pages in order. The shared state is _pages
 * and _observing: a page must be unregistered while it still exists, so _removeObservers runs
 * before each _clear. Load and save turn an exception into a failure result, while Clone hands it
 * to the handler and returns.
 */
#include "NRipLayout.h"

#include "NRipElementCopy.h"
#include "NRipErrorBoundary.h"
#include "NRipPage.h"
#include "NXML.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipLayout, NRipBaseObject)

namespace {

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

} // namespace

NRipLayout::NRipLayout() : NRipLayout(static_cast<NBaseObject*>(nullptr)) {}

NRipLayout::NRipLayout(NBaseObject* parent) : NRipBaseObject("Layout", parent)
{
    _addObservers();
}

NRipLayout::NRipLayout(NDataContainer* container, NBaseObject* parent) : NRipLayout(parent)
{
    _load(container);
}

NRipLayout::NRipLayout(const NRipLayout& other, NBaseObject* parent) : NRipLayout(parent)
{
    // Inside a constructor the virtual call resolves to this class's Clone, so an override in a
    // derived class does not run here.
    Clone(const_cast<NRipLayout&>(other));
}

NRipLayout::~NRipLayout()
{
    _removeObservers();
    _dispose();
    _clear();
}

NRipLayout& NRipLayout::operator=(const NRipLayout& other)
{
    // The cast only satisfies Clone's signature: a layout source goes on to _copy, which takes it
    // as const.
    Clone(const_cast<NRipLayout&>(other));
    return *this;
}

// --- Copies ------------------------------------------------------------------------------------

void NRipLayout::_copy(const NRipLayout& other)
{
    // Copying a layout onto itself would clear the very pages about to be read.
    if (&other == this)
        return;
    _removeObservers();
    NRipBaseObject::_copy(other);
    _clear();
    // A page for which no clone comes back is left out, so the copy can hold fewer pages than its
    // source and _pages holds no null.
    for (const auto& page : other._pages)
        if (auto copy = ripcopy::CloneOfItsClass(*page, this))
            _pages.push_back(std::move(copy));
    _addObservers();
}

void NRipLayout::Clone(NRipBaseObject& other)
{
    try {
        // A source that is not a layout goes to the base class alone, and the pages here stay as
        // they are.
        if (auto* layout = dynamic_cast<NRipLayout*>(&other))
            _copy(*layout);
        else
            NRipBaseObject::Clone(other);
    } catch (const std::exception& exc) {
        // A partial copy is what Clone promises on failure.
        HandleCaught(exc);
    }
}

// --- Load and save ---------------------------------------------------------------------------------

NRipChildRead NRipLayout::ReadsElement(const std::string& name)
{
    return same(name, "Page") ? NRipChildRead::kEach : NRipChildRead::kUnread;
}

int32_t NRipLayout::_load(NDataContainer* container)
{
    if (!container)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        _removeObservers();
        _dispose();
        _clear();
        if (NRipBaseObject::_load(container) != 0)
            return -1;
        NDataContainer* loaded = _getById(kLoaded);
        NDataContainerArray children;
        container->GetObjectsForKey(container->GetMainKey(), children);
        // The pages own their elements: the layout's copy lets them go
        // before they load, and each child's copy goes once its page holds
        // it, so the objects' elements are not held twice more meanwhile.
        std::vector<std::string> pages;
        // Names are collected as the ticket spells them: children "Page", "Note", "page" give
        // "Page" and "page". The loop below applies the same test, so what is removed here matches
        // what becomes a page.
        for (NDataContainer* child : children)
            if (ReadsElement(child->GetMainKey()) != NRipChildRead::kUnread)
                pages.push_back(child->GetMainKey());
        if (!pages.empty())
            loaded->RemoveObjectForKey(loaded->GetMainKey(), pages);
        for (NDataContainer*& child : children) {
            if (ReadsElement(child->GetMainKey()) == NRipChildRead::kUnread)
                continue;
            auto page = std::make_unique<NRipPage>(nullptr, this);
            // The page keeps the child's copy as its own.
            std::unique_ptr<NDataContainer> taken(child);
            // `taken` owns the child now; the emptied slot keeps the array from still pointing at
            // it.
            child = nullptr;
            if (page->SetDataTaken(std::move(taken)) != 0)
                return -1;
            _pages.push_back(std::move(page));
        }
        // Reached only once all the pages have loaded; after a failed load _observing stays false.
        _addObservers();
        return 0;
    });
}

int32_t NRipLayout::SetData(NDataContainer* container)
{
    return _load(container);
}

NDataContainer* NRipLayout::_save(int32_t index)
{
    std::unique_ptr<NDataContainer> out(NRipBaseObject::_save(index));
    if (!out)
        return nullptr;
    const bool saved = HandledOr<bool>(false, [&] {
        NDataContainerArray items;
        for (const auto& page : _pages)
            if (NDataContainer* data = page->GetData(index))
                items.push_back(data);
        // A layout without pages saves successfully with nothing inserted. When the insertion
        // fails the result is null and `out` frees the container.
        return items.empty() || out->InsertObjectsIntoKey(out->GetMainKey(), items);
    });
    return saved ? out.release() : nullptr;
}

NDataContainer* NRipLayout::GetData(int32_t index)
{
    return _save(index);
}

// --- Pages -----------------------------------------------------------------------------------------

NRipBaseObject* NRipLayout::operator[](size_t i) const
{
    return i < _pages.size() ? _pages[i].get() : nullptr;
}

void NRipLayout::PushBack(NRipBaseObject* element)
{
    if (!element)
        return;
    // Ignoring null above keeps _pages free of null entries, which the loops over it rely on.
    element->SetParent(this);
    _pages.emplace_back(element);
}

void NRipLayout::Clear()
{
    _removeObservers();
    NRipBaseObject::Clear();
    _clear();
}

bool NRipLayout::Empty(int32_t index)
{
    return NRipBaseObject::Empty(index) && _pages.empty();
}

int32_t NRipLayout::IterateObjects(const std::string& name, IterateCallback callback, int32_t kind, void* data)
{
    // A match on the layout's own name ends the walk here: the callback's result is returned
    // unchanged and the pages are not visited.
    if (same(name, MainKey().c_str()))
        return callback ? callback(this, data) : 0;
    for (const auto& page : _pages)
        if (page->IterateObjects(name, callback, kind, data) != 0)
            return -1;
    return 0;
}

int32_t NRipLayout::PagesAddr(std::vector<NRipPage*>& pages, int32_t kind)
{
    std::vector<NRipBaseObject*> found;
    // Results are gathered in a list of their own, so a failed walk leaves `pages` as the caller
    // passed it. Elements named "Page" of another class are dropped.
    if (IterateObjects("Page", &NRipBaseObject::_iterateObjects, kind, &found) != 0)
        return -1;
    for (NRipBaseObject* element : found)
        if (auto* page = dynamic_cast<NRipPage*>(element))
            pages.push_back(page);
    return 0;
}

NRipBaseObject* NRipLayout::PageAddr(int32_t number, int32_t kind)
{
    std::vector<NRipPage*> pages;
    // With three pages, 2 gives the last one and 3 gives null; a negative number is refused before
    // any walk is made.
    if (number < 0 || PagesAddr(pages, kind) != 0 || size_t(number) >= pages.size())
        return nullptr;
    return pages[size_t(number)];
}

// --- Observers ---------------------------------------------------------------------------------------

void NRipLayout::AddObservers()
{
    _addObservers();
}

void NRipLayout::RemoveObservers()
{
    _removeObservers();
}

void NRipLayout::_addObservers()
{
    // Unregistering first lets this be called repeatedly without registering a page twice.
    _removeObservers();
    if (_pages.empty() || !NotificationCenter())
        return;
    for (const auto& page : _pages)
        page->AddObservers();
    _observing = true;
    NRipBaseObject::AddObservers();
}

void NRipLayout::_removeObservers()
{
    if (!_observing)
        return;
    // Without a notification centre the pages are skipped, but the flag is still cleared.
    if (NotificationCenter())
        for (const auto& page : _pages)
            page->RemoveObservers();
    _observing = false;
    NRipBaseObject::RemoveObservers();
}

// --- Refactor ----------------------------------------------------------------------------------------

int32_t NRipLayout::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipLayout::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    // The first page that fails stops the loop, leaving the later ones without a Refactor call.
    for (const auto& page : _pages)
        if (page->Refactor(flags, providers) != 0)
            return -1;
    return 0;
}

void NRipLayout::Unrefactor(uint64_t flags)
{
    // With no refactored copy nothing is passed on, neither to the pages nor to the parent.
    // Deleting the copy before the calls below means that one coming back to this layout returns
    // here at once instead of recursing.
    if (!_getById(kRefactored))
        return;
    _deleteById(kRefactored);
    if (flags & kUnrefactorMembers)
        for (const auto& page : _pages)
            page->Unrefactor(flags);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}
