/*
 * Ties a preview pane to its scroll bars, zoom field, rules and origin box so that the seven act
 * as one item. The constructor makes the panes and links them as listeners: the preview reports to
 * the bars, the field and the rules, and the bars and the field report back to it. Moves, size
 * changes and visibility are then passed on to the panes as the place of each in the layout
 * demands. The group owns its panes and deletes them.
 */
#include "PreviewSPRGroup.h"

#include "EditTextPanes.h"
#include "PreviewPane.h"
#include "RulePanes.h"
#include "SliderPanes.h"

#include <algorithm>
#include <memory>

PreviewSPRGroup::PreviewSPRGroup(qelADMItemSuite& items, IADMItem preview, IADMItem scrollH, IADMItem scrollV,
                                 IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV, IADMItem origin,
                                 qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode,
                                 const char* profileName, double documentWidth, double documentHeight,
                                 double resolution, qelTypes::TChannelMap* documentMap, CStDraw* draw,
                                 short units, CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components)
    : _items(items), _units(units)
{
    // Each pane is held until all are made, so a failing constructor frees
    // the ones before it.
    auto p = std::make_unique<PreviewPane>(items, preview, layerRect, layerMap, layerMode, profileName,
                                           documentWidth, documentHeight, resolution, documentMap, draw, filters,
                                           components);
    auto sh = std::make_unique<ScrollBarHPane>(items, scrollH);
    auto sv = std::make_unique<ScrollBarVPane>(items, scrollV);
    auto z = std::make_unique<EditTextZoomPane>(items, zoomEdit);
    auto rh = std::make_unique<RuleHPane>(items, ruleH, documentWidth, resolution, units);
    auto rv = std::make_unique<RuleVPane>(items, ruleV, documentHeight, resolution, units);
    auto o = std::make_unique<RulesOriginPane>(items, origin);
    ADMRect local{};
    if (ruleH) {
        items.GetLocalRect(ruleH, &local);
        // One less than the rule's height: a rule 17 high gives 16, the distance by which the
        // preview shifts when rules are shown or hidden.
        _ruleHeight = int32_t(local.bottom - local.top) - 1;
        _rulesShown = items.IsVisible(ruleH);
    }
    if (ruleV) {
        items.GetLocalRect(ruleV, &local);
        _ruleWidth = int32_t(local.right - local.left) - 1;
    }
    for (CListener* to : {static_cast<CListener*>(z.get()), static_cast<CListener*>(sh.get()),
                          static_cast<CListener*>(sv.get()), static_cast<CListener*>(rh.get()),
                          static_cast<CListener*>(rv.get())})
        p->AddListener(to);
    z->AddListener(p.get());
    sh->AddListener(p.get());
    sv->AddListener(p.get());
    _preview = p.release();
    _scrollH = sh.release();
    _scrollV = sv.release();
    _zoom = z.release();
    _ruleH = rh.release();
    _ruleV = rv.release();
    _origin = o.release();
}

// Deletes in the reverse order of making, so the preview, to which five of the others are linked,
// goes last.
PreviewSPRGroup::~PreviewSPRGroup()
{
    delete _origin;
    delete _ruleV;
    delete _ruleH;
    delete _zoom;
    delete _scrollV;
    delete _scrollH;
    delete _preview;
}

template <class F> void PreviewSPRGroup::_each(F f)
{
    for (ItemPane* pane : {static_cast<ItemPane*>(_preview), static_cast<ItemPane*>(_scrollH),
                           static_cast<ItemPane*>(_scrollV), static_cast<ItemPane*>(_zoom),
                           static_cast<ItemPane*>(_ruleH), static_cast<ItemPane*>(_ruleV),
                           static_cast<ItemPane*>(_origin)})
        f(pane);
}

// Copies the seven ADM items first and answers null if one is missing, before a group is made. The
// new group starts from the preview's current state and uses the same drawer, filter container and
// component container.
ItemPane* PreviewSPRGroup::Clone()
{
    IADMItem copies[7] = {_preview->CloneADM(), _scrollH->CloneADM(), _scrollV->CloneADM(), _zoom->CloneADM(),
                          _ruleH->CloneADM(),   _ruleV->CloneADM(),   _origin->CloneADM()};
    if (std::find(std::begin(copies), std::end(copies), nullptr) != std::end(copies))
        return nullptr;
    char profile[PreviewPane::kProfileChars + 1] = {};
    _preview->GetLayerProfileName(profile, sizeof profile);
    qelTypes::TChannelMap layerMap = _preview->GetLayerMap();
    qelTypes::TChannelMap documentMap = _preview->GetChannelMap();
    auto* group = new PreviewSPRGroup(
        _items, copies[0], copies[1], copies[2], copies[3], copies[4], copies[5], copies[6],
        _preview->GetLayerRect(), &layerMap, _preview->GetLayerMode(), profile,
        double(_preview->GetDocumentWidth()), double(_preview->GetDocumentHeight()),
        _preview->GetDocumentResolution(), &documentMap, _preview->GetDrawer(), _ruleH->GetUnits(),
        _preview->GetFilterCTNR(), _preview->GetComponentCTNR());
    group->_visible = _visible;
    return group;
}

// The smallest rectangle round the seven panes, hidden ones included. The first pane sets the
// result outright, since growing from an empty rectangle would pull the corner to 0, 0.
void PreviewSPRGroup::GetBounds(Rect* bounds)
{
    bool first = true;
    _each([&](ItemPane* pane) {
        Rect r{};
        pane->GetBounds(&r);
        if (first) {
            *bounds = r;
            first = false;
            return;
        }
        bounds->top = std::min(bounds->top, r.top);
        bounds->left = std::min(bounds->left, r.left);
        bounds->bottom = std::max(bounds->bottom, r.bottom);
        bounds->right = std::max(bounds->right, r.right);
    });
}

void PreviewSPRGroup::DoOffset(int dx, int dy)
{
    _each([&](ItemPane* pane) { pane->DoOffset(dx, dy); });
}

// Keeps the bars at the preview's edges. With dx 50 and dy 20 the preview grows by both, the
// horizontal bar gets 50 longer and moves down 20, and the vertical bar gets 20 longer and moves
// right 50. The origin box stays where it is.
void PreviewSPRGroup::DoInflate(int dx, int dy)
{
    _preview->DoInflate(dx, dy);
    _scrollH->DoInflate(dx, 0);
    _scrollH->DoOffset(0, dy);
    _scrollV->DoInflate(0, dy);
    _scrollV->DoOffset(dx, 0);
    _zoom->DoOffset(0, dy);
    _ruleH->DoInflate(dx, 0);
    _ruleV->DoInflate(0, dy);
}

// Answers how far the preview really went, vertical part first, measured from its bounds in case
// it did not go exactly where asked.
Point PreviewSPRGroup::MovePreview(int x, int y)
{
    Rect before{}, after{};
    _preview->GetBounds(&before);
    _preview->DoMove(x, y);
    _preview->GetBounds(&after);
    return Point{short(after.top - before.top), short(after.left - before.left)};
}

void PreviewSPRGroup::OffsetControls(int dx, int dy)
{
    _each([&](ItemPane* pane) {
        if (pane != _preview)
            pane->DoOffset(dx, dy);
    });
}

// x and y are meant for the preview, not for the group's corner. The other panes follow by the
// measured distance, which keeps the arrangement intact.
void PreviewSPRGroup::DoMove(int x, int y)
{
    const Point moved = MovePreview(x, y);
    OffsetControls(moved.h, moved.v);
}

// Works on the overall bounds: a group 300 wide that is asked for 350 is inflated by 50.
void PreviewSPRGroup::DoSize(int width, int height)
{
    Rect r{};
    GetBounds(&r);
    DoInflate(width - (r.right - r.left), height - (r.bottom - r.top));
}

void PreviewSPRGroup::DoShow(unsigned char show)
{
    _each([&](ItemPane* pane) { pane->DoShow(show); });
    _visible = show != 0;
}

void PreviewSPRGroup::DoHide()
{
    _each([](ItemPane* pane) { pane->DoHide(); });
    _visible = false;
}

// Makes room at the preview's left and top. With _ruleWidth 16 the preview moves right by 16 and
// gets 16 narrower, so its right edge stays. _rulesShown keeps a second call from shrinking it
// again.
void PreviewSPRGroup::DoShowRules(unsigned char show)
{
    if (!show) {
        DoHideRules();
        return;
    }
    if (_rulesShown)
        return;
    _preview->DoOffset(_ruleWidth, _ruleHeight);
    _preview->DoInflate(-_ruleWidth, -_ruleHeight);
    _ruleH->DoShow(1);
    _ruleV->DoShow(1);
    _origin->DoShow(1);
    _rulesShown = true;
}

// Reverses DoShowRules by the same amounts, so showing and hiding in turn does not make the
// preview creep or shrink.
void PreviewSPRGroup::DoHideRules()
{
    if (!_rulesShown)
        return;
    _ruleH->DoHide();
    _ruleV->DoHide();
    _origin->DoHide();
    _preview->DoOffset(-_ruleWidth, -_ruleHeight);
    _preview->DoInflate(_ruleWidth, _ruleHeight);
    _rulesShown = false;
}
