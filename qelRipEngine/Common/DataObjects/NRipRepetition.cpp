#include "NRipRepetition.h"

#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "NRipJobLimits.h"
#include "NRipLocator.h"
#include "NRipObject.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NRipVariable.h"
#include "NRipVariables.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

NIMPLEMENT_DYNAMIC(NRipRepetition, NRipContainer)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

// A rectangle in points; empty when it has no area.
struct TBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty() const { return minX >= maxX || minY >= maxY; }
    void unite(const TBox& other)
    {
        if (empty()) {
            *this = other;
            return;
        }
        minX = std::min(minX, other.minX);
        minY = std::min(minY, other.minY);
        maxX = std::max(maxX, other.maxX);
        maxY = std::max(maxY, other.maxY);
    }
};

// The whole number the text begins with (0 for none), held to 64 bits.
int64_t integer(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    return value;
}

// A set "Variables" of one variable.
std::unique_ptr<NRipVariables> oneVariable(const std::string& name, const std::string& value)
{
    auto set = std::make_unique<NRipVariables>("Variables", nullptr);
    auto variable = std::make_unique<NRipVariable>();
    variable->SetAttributeForKey("name", name.c_str(), NRipBaseObject::kLoaded);
    variable->SetAttributeForKey("value", value.c_str(), NRipBaseObject::kLoaded);
    set->PushBack(variable.release());
    return set;
}

double lengthOf(NRipBaseObject& element, const char* name)
{
    NString text;
    if (!element.AttributeForKey(name, text, NRipBaseObject::kRefactored))
        return 0;
    return NUnitConvert::unit2eps(text.Data(kUTF8), NUnitConvert::kPoint);
}

} // namespace

NRipRepetition::NRipRepetition() : NRipContainer("Repetition", nullptr) {}

NRipRepetition::NRipRepetition(NBaseObject* parent) : NRipContainer("Repetition", parent) {}

NRipRepetition::NRipRepetition(NDataContainer* container, NBaseObject* parent)
    : NRipContainer("Repetition", container, parent)
{
}

NRipRepetition::NRipRepetition(const NRipRepetition& other, NBaseObject* parent)
    : NRipContainer("Repetition", other, parent)
{
}

NRipRepetition::~NRipRepetition() = default;

int32_t NRipRepetition::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

double NRipRepetition::_length(const char* name, bool horizontal)
{
    NString text;
    if (!AttributeForKey(name, text, kLoaded))
        return 0;
    const std::string bytes = text.Data(kUTF8);
    const double value = NUnitConvert::unit2eps(bytes, NUnitConvert::kPoint);
    if (NUnitConvert::seeUnits(bytes) == NUnitConvert::kPixel)
        return value / (horizontal ? OutputResolutionX() : OutputResolutionY()) * 72;
    return value;
}

int64_t NRipRepetition::_enclosingCells() const
{
    int64_t cells = 1;
    for (auto* at = dynamic_cast<NRipBaseObject*>(Parent()); at; at = dynamic_cast<NRipBaseObject*>(at->Parent()))
        if (auto* outer = dynamic_cast<NRipRepetition*>(at))
            cells *= std::max<int64_t>(1, outer->_count);
    return cells;
}

int32_t NRipRepetition::_countCopies(int64_t copies)
{
    auto* job = dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));
    if (!job)
        return 0;
    return HandledOr<int32_t>(-1, [&] {
        std::unique_ptr<NDataContainer> written(GetData(kLoaded));
        if (written && WrittenCopies(*written) < 0)
            job->CountMadeObjects(TimesObjects(copies - 1, CountGroupObjects(*written)));
        return 0;
    });
}

bool NRipRepetition::_servesEveryCell(NRipBaseObject& member)
{
    // A subclass may read more of its cell than the place.
    if (member.GetRuntimeClass() != NRipObject::GetThisClass())
        return false;
    return HandledOr<bool>(false, [&] { return !NeedStringReplace(member.GetAsString(kLoaded, 0)); });
}

bool NRipRepetition::_dependsOnPlace(NRipObject& copy)
{
    NRipTransformManager* manager = copy.GetTransformationManager(kRefactored);
    if (!manager)
        return true;
    for (NRipTransformList* list : {manager->GetPreTransformationsPtr(), manager->GetTransformationsPtr(),
                                    manager->GetPostTransformationsPtr()})
        for (NRipTransform* transform : *list)
            if (transform->DependsOnPlace())
                return true;
    return false;
}

int32_t NRipRepetition::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    struct TCountReset {
        int64_t& count;
        ~TCountReset() { count = 0; }
    } reset{_count};

    // Steps that read the attributes; what fails here is reported and gives -1.
    NRipLocator* incoming = nullptr;
    double left = 0, top = 0, width = 0, height = 0;
    bool horizontal = true;
    int64_t perLine = kUnlimited, n = 0;
    std::string list, item;
    bool disabled = false;
    const int32_t read = HandledOr<int32_t>(-1, [&] {
        const std::vector<const char*> names = {"Count",   "List",    "Item",  "direction",
                                                "MaxItems", "MaxSize", "enable"};
        std::vector<std::string> v = _loadedValues(names);
        if (v[0].empty())
            v[0] = "${" + v[1] + ".Count}";
        incoming = NRipLocator::Find(providers);
        _replaceVariables(names, v, providers);
        list = v[1];
        item = v[2];
        NString refactoredEnable;
        disabled = (AttributeForKey("enable", refactoredEnable, kRefactored) &&
                    _falseWord(refactoredEnable.Data(kUTF8))) ||
                   (!v[6].empty() && _falseWord(v[6]));
        left = _length("left", true);
        top = _length("top", false);
        width = _length("width", true);
        height = _length("height", false);
        horizontal = strcasecmp(v[3].c_str(), "v") != 0;
        if (!v[4].empty())
            perLine = std::max<int64_t>(1, integer(v[4]));
        if (!v[5].empty()) {
            const double m = std::trunc(NUnitConvert::unit2eps(v[5], NUnitConvert::kPoint));
            const double cells = horizontal ? (m - left) / width : (m - top) / height;
            perLine = std::isfinite(cells) ? std::max<int64_t>(1, int64_t(std::clamp(std::trunc(cells), -1e18, 1e18)))
                                           : 1;
        }
        n = v[0].empty() ? 0 : integer(v[0]);
        return 0;
    });
    if (read != 0)
        return -1;
    _clearRefactored();
    auto extent = [&](double w, double h) {
        if (incoming) {
            incoming->width = w;
            incoming->height = h;
        }
    };
    if (disabled || n < 1) {
        extent(0, 0);
        return 0;
    }
    const int64_t enclosing = _enclosingCells();
    if (n > kMaxCells / enclosing) {
        HandleCaught(QelRefactorFailedException("Repetition of " + std::to_string(n) + " copies exceeds " +
                                                std::to_string(kMaxCells) + " cells"));
        return -1;
    }
    if (_countCopies(n) != 0)
        return -1;
    _count = n;

    const double locX = incoming ? incoming->x : 0, locY = incoming ? incoming->y : 0;
    double pw = width, ph = height;
    if (width != 0 && height == 0)
        ph = 1;
    if (width == 0 && ph != 0)
        pw = 1;
    const bool placeholders = pw != 0 && ph != 0;

    // What every cell hands its copies, made once: the variables "order" and
    // the entry (their values set for each cell) and the cell's locator.
    std::unique_ptr<NRipVariables> order = oneVariable("order", "0");
    std::unique_ptr<NRipVariables> entry = oneVariable(item, list + "@0");
    NRipVariable& orderValue = *(*order)[0];
    NRipVariable& entryValue = *(*entry)[0];
    NRipLocator locator;
    NRipBasePtrArray scope;
    scope.PushDirect(order.get());
    scope.PushDirect(entry.get());
    scope.PushDirect(&locator);
    if (providers)
        scope.Append(*providers);

    // For each loaded member, the copy its first cell refactored when that
    // copy serves every cell: the copies of the later cells are clones of it
    // moved to their cells. Likewise the placeholder.
    const Members& members = _loadedMembers();
    std::vector<bool> movable(members.size());
    for (size_t m = 0; m < members.size(); ++m)
        movable[m] = _servesEveryCell(*members[m]);
    std::vector<NRipObject*> models(members.size(), nullptr);
    NRipObject* whiteModel = nullptr;
    // The model's clone in the cell of the locator into `copy`: 0, null for
    // no model, or a validator's refusal.
    auto moved = [&](NRipObject* model, std::unique_ptr<NRipBaseObject>& copy) -> int32_t {
        // (A repetition unrefactored meanwhile has dropped its models.)
        if (!model || !_getById(kRefactored))
            return 0;
        copy = _cloneMember(*model);
        auto* object = dynamic_cast<NRipObject*>(copy.get());
        if (!object) {
            copy.reset();
            return 0;
        }
        return object->MoveToCell(locator);
    };
    // The copy of the first cell that serves the later ones; null for none.
    auto modelOf = [](NRipBaseObject* copy) -> NRipObject* {
        auto* object = dynamic_cast<NRipObject*>(copy);
        return object && object->PlacedInCell() && !_dependsOnPlace(*object) ? object : nullptr;
    };

    int64_t cell = 0;
    TBox overall, previous;
    for (int64_t i = 0; i < n; ++i) {
        // A cell made from a model is no element's refactor: each cell is
        // a step of its own.
        NRipJob::StopIfAborted(this, "cell");
        int64_t column = 0, row = 0;
        if (perLine == kUnlimited)
            (horizontal ? column : row) = cell;
        else if (horizontal) {
            column = cell % perLine;
            row = cell / perLine;
        } else {
            row = cell % perLine;
            column = cell / perLine;
        }
        const double dx = width != 0 ? width * double(column) : (previous.maxX - previous.minX) * double(column);
        const double dy = height != 0 ? height * double(row) : (previous.maxY - previous.minY) * double(row);
        const double x0 = left + locX + dx, y0 = top + locY + dy;
        const std::string orderText = std::to_string(cell), entryText = list + "@" + std::to_string(i);

        TBox box;
        bool first = true;
        for (size_t m = 0; m < members.size(); ++m) {
            orderValue.SetAttributeForKey("value", orderText.c_str(), kLoaded);
            entryValue.SetAttributeForKey("value", entryText.c_str(), kLoaded);
            locator.x = x0;
            locator.y = y0;
            locator.width = locator.height = 0;
            std::unique_ptr<NRipBaseObject> copy;
            if (const int32_t result = moved(models[m], copy))
                return result;
            if (!copy) {
                copy = _cloneMember(*members[m]);
                if (!copy)
                    return -1;
                if (const int32_t result = copy->Refactor(flags, &scope))
                    return result;
                if (movable[m])
                    models[m] = modelOf(copy.get());
            }
            TBox own;
            if (dynamic_cast<NRipObject*>(copy.get())) {
                own.minX = lengthOf(*copy, "left");
                own.minY = lengthOf(*copy, "top");
                NString text;
                own.maxX = copy->AttributeForKey("width", text, kRefactored) ? own.minX + lengthOf(*copy, "width") : 0;
                own.maxY = copy->AttributeForKey("height", text, kRefactored) ? own.minY + lengthOf(*copy, "height") : 0;
            } else {
                own = {x0, y0, x0 + locator.width, y0 + locator.height};
            }
            box.unite(own);
            if (first && !box.empty()) {
                first = false;
                if (placeholders) {
                    std::unique_ptr<NRipBaseObject> white;
                    if (const int32_t result = moved(whiteModel, white))
                        return result;
                    if (!white) {
                        std::unique_ptr<NRipObject> made(NRipObject::WhiteObject(0, 0, pw, ph));
                        if (!made)
                            return -1;
                        made->SetParent(this);
                        made->AddObservers();
                        if (const int32_t result = made->Refactor(flags, &scope))
                            return result;
                        whiteModel = modelOf(made.get());
                        white = std::move(made);
                    }
                    _pushRefactored(std::move(white));
                    // Where the placeholder went: the cell's origin, not the page's.
                    box.unite({x0, y0, x0 + pw, y0 + ph});
                }
            }
            _pushRefactored(std::move(copy));
        }
        if (!box.empty())
            ++cell;
        overall.unite(box);
        previous = box;
    }
    extent(overall.maxX - overall.minX, overall.maxY - overall.minY);
    return 0;
}
