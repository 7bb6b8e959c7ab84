// libFuzzer target for the template reader: any text parses to a status from 0 to 3 within
// the nesting bound, the tree it leaves is consistent (every item's first value is the first
// of its values; an item has values or blocks, not both), the lookups walk it, and a second
// parse gives the same status and the same stopping place.

#include "framework/LTmplReader.h"
#include "framework/LTmplRoot.h"
#include "foundation/LMemReadStream.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

void Walk(const LTmplRoot& block, u32 depth)
{
    fuzzsupport::Check(depth <= LTmplReader::kMaxDepth);
    for (const LTmplNode* node = block.mItems.Front(); node;
         node = SSListOf<LTmplNode>::Next(node)) {
        fuzzsupport::Check(LTmplRoot::FindChild(&block, node->mName.CStr()) != nullptr);
        if (node->mValues.Count() > 0) {
            fuzzsupport::Check(LStr::Equals(node->mFirstValue, node->mValues.At(0)));
            fuzzsupport::Check(node->mBlocks.Front() == nullptr);
        } else {
            fuzzsupport::Check(node->mValue.IsEmpty() && node->mFirstValue.IsEmpty());
        }
        for (const LTmplRoot* b = node->mBlocks.Front(); b; b = SSListOf<LTmplRoot>::Next(b))
            Walk(*b, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    u32 status[2];
    u32 line[2];
    for (int round = 0; round < 2; ++round) {
        LMemReadStream stream(data, size);
        LTmplReader reader;
        LTmplRoot root;
        status[round] = reader.Parse(stream, root);
        line[round] = reader.TokenLine();
        fuzzsupport::Check(status[round] <= kTmplSyntax && line[round] >= 1);
        Walk(root, 0);
        LTmplRoot::ValueOf(LTmplRoot::ChildListOf(&root, "ptcfgrtmpl"), "controls");
    }
    fuzzsupport::Check(status[0] == status[1] && line[0] == line[1]);
    return 0;
}
