/*
 * Builds the picture of a set from its records and keeps it in step with them through change
 * notices; nothing here writes to a record. Load makes one box for each part and one route for
 * each wire, and the box at an index belongs to the part at that index, as a route does to its
 * wire, so inserts, removals and moves in the lists are repeated here at the same index. Boxes
 * come first, because route ends are read from them, and junction points last, because they come
 * from comparing finished routes. OnRecordChange passes each notice to the smallest update that
 * covers it, and its result says whether the model took the change up. HitTest and Extent only
 * read the result.
 */
#include "editor/CTXsViewModel.h"

#include "document/CRecord.h"
#include "document/CRecordChange.h"
#include "document/CSetRecords.h"
#include "document/RecordFamilies.h"
#include "document/SetEditing.h"
#include "editor/WireRouteRecord.h"

#include <algorithm>

namespace {

bool IsSetRecord(const CRecord* record, u32 kind)
{
    return record && record->mClass && record->mClass->Family() == kFamilyYTVX &&
           record->mClass->Kind() == kind;
}

// Compares addresses, not contents, so two records with equal fields stay distinct. Gives -1 when
// the item is not in the list.
i32 IndexOfPointer(const CRecord* list, u8 field, const CRecord* item)
{
    const u32 count = GetListCount(list, field);
    for (u32 i = 0; i < count; ++i) {
        if (GetListItem(list, field, i) == item)
            return i32(i);
    }
    return -1;
}

// A box with no names, standing in for one that could not be made.
std::unique_ptr<CPartBox> HiddenBox()
{
    auto names = std::make_unique<CPartPortNames>();
    names->mHidden = 1;
    return std::make_unique<CPartBox>(std::move(names));
}

}  // namespace

// Rounds to the nearest multiple of grid, with halves going away from zero: with grid 10, 14 gives
// 10, 15 gives 20 and -15 gives -20. A grid below 2 leaves the value alone, which also keeps zero
// out of the division.
i32 SnapToGrid(i32 value, i32 grid)
{
    if (grid < 2)
        return value;
    i64 steps = value / grid;
    const i64 rest = value % grid;
    if (2 * (rest < 0 ? -rest : rest) >= grid)
        steps += value < 0 ? -1 : 1;
    // Rounding away from zero near the ends of the i32 range can pass them, so the product is
    // formed in 64 bits and clamped. A clamped result need not be a multiple of grid.
    return i32(std::clamp<i64>(steps * grid, INT32_MIN, INT32_MAX));
}

// Rebuilds everything from the records and drops a drag in progress. A null set leaves the model
// empty.
void CTXsViewModel::Load(CRecord* set)
{
    mBoxes.clear();
    mRoutes.clear();
    mJunctions.clear();
    mDragState = kNoDrag;
    mSet = set;
    mGrid = mTexts.RowHeight();
    if (!mSet)
        return;
    const u32 parts = GetListCount(mSet, kSetParts);
    for (u32 i = 0; i < parts; ++i)
        MakeBox(i);
    const u32 wires = GetListCount(mSet, kSetConnections);
    for (u32 i = 0; i < wires; ++i)
        MakeRoute(i);
    for (u32 i = 0; i < wires; ++i) {
        const CRecord* wire = GetListItem(mSet, kSetConnections, i);
        const u32 part = GetU32Field(wire, kConnSrcPart);
        const u32 output = GetU8Field(wire, kConnSrcOutput);
        // UpdateJunctions handles all the wires of an output at once, so an output that already
        // has an entry is skipped. An output with a single wire never gets an entry.
        const bool known = std::any_of(mJunctions.begin(), mJunctions.end(), [&](const auto& j) {
            return j.mSourcePart == part && j.mSourceOutput == output;
        });
        if (!known)
            UpdateJunctions(part, output);
    }
}

void CTXsViewModel::MakeBox(u32 index)
{
    const CRecord* part = GetListItem(mSet, kSetParts, index);
    std::unique_ptr<CPartBox> box(CPartBox::Make(part));
    if (!box)
        box = HiddenBox();
    mBoxes.insert(mBoxes.begin() + index, std::move(box));
    MeasureBox(index);
}

// Places the box where the record has it, with y snapped and x taken as it is. The snapped y stays
// in the box; the record keeps its own value.
void CTXsViewModel::MeasureBox(u32 index)
{
    const CPartPos pos = GetPartPos(GetListItem(mSet, kSetParts, index));
    CPartBox& box = *mBoxes[index];
    box.Measure(mTexts, pos.mX, Snap(pos.mY));
    box.mPosition = {box.mRect.mLeft, box.mRect.mTop};
}

i32 CTXsViewModel::PartIndex(const CRecord* part) const
{
    return part ? IndexOfPointer(mSet, kSetParts, part) : -1;
}

i32 CTXsViewModel::WireIndex(const CRecord* wire) const
{
    return wire ? IndexOfPointer(mSet, kSetConnections, wire) : -1;
}

// Wires name their parts by id, not by index, so the id is looked up in the list first. The size
// check covers a list that is longer than mBoxes.
CPartBox* CTXsViewModel::BoxOfPart(u32 partId)
{
    const i32 index = FindPartIndex(mSet, partId);
    return index >= 0 && u32(index) < mBoxes.size() ? mBoxes[index].get() : nullptr;
}

// Takes both ends from the boxes, which must be measured by then. When either box is missing it
// returns false and leaves the route's ends as they were.
bool CTXsViewModel::PlaceWireEnds(u32 index)
{
    const CRecord* wire = GetListItem(mSet, kSetConnections, index);
    const CPartBox* source = BoxOfPart(GetU32Field(wire, kConnSrcPart));
    const CPartBox* destination = BoxOfPart(GetU32Field(wire, kConnDstPart));
    if (!source || !destination || index >= mRoutes.size())
        return false;
    mRoutes[index].SetEnds(source->OutputPoint(GetU8Field(wire, kConnSrcOutput)),
                           destination->InputPoint(GetU8Field(wire, kConnDstInput)));
    return true;
}

void CTXsViewModel::MakeRoute(u32 index)
{
    mRoutes.insert(mRoutes.begin() + index, WireRoute());
    PlaceWireEnds(index);
    ApplyWireRouteOffsets(mRoutes[index], GetListItem(mSet, kSetConnections, index));
}

// Recomputes the branch points of one output from all the wires leaving it. An entry exists only
// while at least two wires leave the output; with fewer, it is erased.
void CTXsViewModel::UpdateJunctions(u32 sourcePart, u32 sourceOutput)
{
    auto entry = std::find_if(mJunctions.begin(), mJunctions.end(), [&](const auto& j) {
        return j.mSourcePart == sourcePart && j.mSourceOutput == sourceOutput;
    });
    std::vector<u32> leaving;
    const u32 wires = std::min<u32>(GetListCount(mSet, kSetConnections), u32(mRoutes.size()));
    for (u32 i = 0; i < wires; ++i) {
        const CRecord* wire = GetListItem(mSet, kSetConnections, i);
        if (GetU32Field(wire, kConnSrcPart) == sourcePart &&
            GetU8Field(wire, kConnSrcOutput) == sourceOutput)
            leaving.push_back(i);
    }
    if (leaving.size() < 2) {
        if (entry != mJunctions.end())
            mJunctions.erase(entry);
        return;
    }
    if (entry == mJunctions.end()) {
        mJunctions.push_back({sourcePart, sourceOutput, {}});
        // push_back may move the vector's storage, so the iterator is taken afresh.
        entry = mJunctions.end() - 1;
    }
    entry->mPoints.clear();
    for (u32 i : leaving)
        mRoutes[i].ComputeSteps();
    // Each pair of wires gives one point, and equal points are kept once: three wires make three
    // pairs, but if two of these part at the same place, only two points remain.
    for (size_t i = 0; i < leaving.size(); ++i) {
        for (size_t j = i + 1; j < leaving.size(); ++j) {
            const CLPoint point = WireRoute::DivergePoint(mRoutes[leaving[i]], mRoutes[leaving[j]]);
            if (std::find(entry->mPoints.begin(), entry->mPoints.end(), point) ==
                entry->mPoints.end())
                entry->mPoints.push_back(point);
        }
    }
}

void CTXsViewModel::UpdateJunctionsOf(u32 index)
{
    const CRecord* wire = GetListItem(mSet, kSetConnections, index);
    if (wire)
        UpdateJunctions(GetU32Field(wire, kConnSrcPart), GetU8Field(wire, kConnSrcOutput));
}

// Works in two passes. Wires of one output share junctions, so all the touched routes must have
// their new ends before any junction is computed; in a single pass, a moved route would be
// compared with one still in its old place.
void CTXsViewModel::RefreshWiresOf(const CRecord* part)
{
    const u32 id = GetU32Field(part, kPartId);
    const u32 wires = std::min<u32>(GetListCount(mSet, kSetConnections), u32(mRoutes.size()));
    std::vector<u32> touched;
    for (u32 i = 0; i < wires; ++i) {
        const CRecord* wire = GetListItem(mSet, kSetConnections, i);
        if (GetU32Field(wire, kConnSrcPart) != id && GetU32Field(wire, kConnDstPart) != id)
            continue;
        if (PlaceWireEnds(i))
            ApplyWireRouteOffsets(mRoutes[i], wire);
        touched.push_back(i);
    }
    for (u32 i : touched)
        UpdateJunctionsOf(i);
}

// Puts the box back where the record has it, then its wires, which read their ends from the box.
// The names are not rebuilt.
void CTXsViewModel::ReloadPart(u32 index)
{
    if (index >= mBoxes.size())
        return;
    MeasureBox(index);
    RefreshWiresOf(GetListItem(mSet, kSetParts, index));
}

void CTXsViewModel::ReloadWire(u32 index)
{
    if (index >= mRoutes.size())
        return;
    PlaceWireEnds(index);
    ApplyWireRouteOffsets(mRoutes[index], GetListItem(mSet, kSetConnections, index));
    UpdateJunctionsOf(index);
}

// Returns true when the model changed and false when the notice does not concern it or its index
// does not fit.
bool CTXsViewModel::OnRecordChange(const CRecordChange& change)
{
    if (!mSet || !change.mRecord || !change.mRecord->mClass ||
        change.mRecord->mClass->Family() != kFamilyYTVX)
        return false;
    CRecord* record = change.mRecord;
    if (IsSetRecord(record, kKindCONN)) {
        if (change.mKind == CRecordChange::kTreeDetached) {
            // Already out of the list: its route is gone, the others stay.
            UpdateJunctions(GetU32Field(record, kConnSrcPart), GetU8Field(record, kConnSrcOutput));
            return true;
        }
        if (change.mKind == CRecordChange::kFieldChanged && change.mField == kConnRoute) {
            const i32 index = WireIndex(record);
            if (index < 0 || u32(index) >= mRoutes.size())
                return false;
            ApplyWireRouteOffsets(mRoutes[index], record);
            UpdateJunctionsOf(u32(index));
            return true;
        }
        return false;
    }
    if (IsSetRecord(record, kKindPART))
        return change.mKind == CRecordChange::kFieldChanged && OnPartChange(change);
    if (record == mSet)
        return OnSetChange(change);
    return false;
}

bool CTXsViewModel::OnSetChange(const CRecordChange& change)
{
    const u32 index = change.mItem;
    if (change.mKind == CRecordChange::kTreeDetached) {
        // The set itself left the tree: nothing is left to show.
        Load(nullptr);
        return true;
    }
    if (change.mField == kSetParts) {
        switch (change.mKind) {
        case CRecordChange::kItemInserted:
            if (index > mBoxes.size())
                return false;
            MakeBox(index);
            return true;
        case CRecordChange::kItemRemoved:
            if (index >= mBoxes.size())
                return false;
            mBoxes.erase(mBoxes.begin() + index);
            return true;
        case CRecordChange::kItemMoved: {
            const u32 to = change.mListIndex;
            if (index >= mBoxes.size() || to >= mBoxes.size())
                return false;
            // The target index counts after the removal: moving item 0 of A, B, C to 2 leaves B,
            // C, and inserting at 2 gives B, C, A.
            std::unique_ptr<CPartBox> box = std::move(mBoxes[index]);
            mBoxes.erase(mBoxes.begin() + index);
            mBoxes.insert(mBoxes.begin() + to, std::move(box));
            return true;
        }
        default:
            return false;
        }
    }
    if (change.mField == kSetConnections) {
        switch (change.mKind) {
        case CRecordChange::kItemInserted:
            if (index > mRoutes.size())
                return false;
            MakeRoute(index);
            UpdateJunctionsOf(index);
            return true;
        case CRecordChange::kItemRemoved:
            if (index >= mRoutes.size())
                return false;
            // Only the index is known here, not the output the wire left. The junctions follow
            // when OnRecordChange gets the wire's own kTreeDetached.
            mRoutes.erase(mRoutes.begin() + index);
            return true;
        case CRecordChange::kItemMoved: {
            const u32 to = change.mListIndex;
            if (index >= mRoutes.size() || to >= mRoutes.size())
                return false;
            const WireRoute route = mRoutes[index];
            mRoutes.erase(mRoutes.begin() + index);
            mRoutes.insert(mRoutes.begin() + to, route);
            UpdateJunctionsOf(to);
            return true;
        }
        default:
            return false;
        }
    }
    return false;
}

// Changes that can alter the box's size or place break out of the switch, to be measured again
// together with the wires at the part. Selection alters neither, so it returns early.
bool CTXsViewModel::OnPartChange(const CRecordChange& change)
{
    CRecord* part = change.mRecord;
    const i32 found = PartIndex(part);
    if (found < 0 || u32(found) >= mBoxes.size())
        return false;
    const u32 index = u32(found);
    CPartBox& box = *mBoxes[index];
    switch (change.mField) {
    case kPartPosition:
        break;
    case kPartInputs: {
        std::unique_ptr<CPartBox> fresh(CPartBox::Make(part));
        // Only a different number of inputs counts as a change here; with the same number the
        // fresh box is thrown away.
        if (!fresh || fresh->InputCount() == box.InputCount())
            return false;
        box.mNames = std::move(fresh->mNames);
        break;
    }
    case kPartSelected:
        box.mNames->mSelected = GetU8Field(part, kPartSelected);
        return true;
    case kPartNumber:
        if (!box.ResetNames(part))
            return false;
        break;
    default:
        return false;
    }
    MeasureBox(index);
    RefreshWiresOf(part);
    return true;
}

// Routes are tried before boxes, so a wire that passes over a part wins. Among routes the nearest
// is taken, and on equal distance the one with the lower index.
CTXsHit CTXsViewModel::HitTest(const CLPoint& p) const
{
    CTXsHit hit;
    i32 best = 0;
    for (u32 i = 0; i < mRoutes.size(); ++i) {
        u32 segment = 0;
        i32 distance = 0;
        if (mRoutes[i].HitSegment(p, &segment, &distance) &&
            (hit.mKind == CTXsHit::kNothing || distance < best)) {
            hit = {CTXsHit::kWireSegment, GetListItem(mSet, kSetConnections, i), segment};
            best = distance;
        }
    }
    if (hit.mKind != CTXsHit::kNothing)
        return hit;
    // Boxes are searched from the last to the first. The first one hit is remembered, but a
    // selected box further down still beats it: if boxes 0, 1 and 2 all lie under the point and
    // only 0 is selected, 2 is found first, 1 is skipped and 0 is returned. With none selected, 2
    // stands.
    bool onlySelected = false;
    for (u32 i = u32(mBoxes.size()); i-- > 0;) {
        const CPartBox& box = *mBoxes[i];
        if (box.IsHidden() || (onlySelected && !box.IsSelected()))
            continue;
        CTXsHit found;
        const CLRect inputs = box.InputColumn();
        const CLRect outputs = box.OutputColumn();
        // Keeps a row height of zero out of the divisions below. With a column top of 100 and rows
        // of 12, a y of 130 gives 30 / 12, which is port 2.
        const i32 row = std::max(box.mRowHeight, 1);
        CRecord* part = GetListItem(mSet, kSetParts, i);
        if (inputs.Contains(p))
            found = {CTXsHit::kInput, part, u32((i64(p.mY) - inputs.mTop) / row)};
        else if (outputs.Contains(p))
            found = {CTXsHit::kOutput, part, u32((i64(p.mY) - outputs.mTop) / row)};
        else if (box.mRect.Contains(p))
            found = {CTXsHit::kPartBody, part, 0};
        else
            continue;
        hit = found;
        if (box.IsSelected())
            break;
        onlySelected = true;
    }
    return hit;
}

CLRect CTXsViewModel::Extent() const
{
    CLRect extent;
    for (const auto& box : mBoxes)
        extent.Union(box->Bounds());
    for (const WireRoute& route : mRoutes)
        extent.Union(route.Bounds());
    // An empty union is returned as a default rectangle, whatever coordinates it was left with.
    return extent.IsEmpty() ? CLRect{} : extent;
}
