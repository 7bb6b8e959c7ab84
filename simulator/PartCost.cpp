/*
 * Computes a load weight from the part's record alone: the type picks a constant, which the held
 * "ins" count multiplies for ADD0 and MIX0, and which POT0 yields only under certain parameters.
 */
#include "simulator/PartCost.h"

#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "simulator/DspPartParams.h"

f32 PartCost(const CRecord* part)
{
    const CRecord* params = GetPartParams(part);
    switch (GetU32Field(part, kPartType)) {
    // Without "ins" the count is 2, giving 2 x 0.298116 = 0.596232; zero or a negative "ins" still
    // counts as one input.
    case kPartTypeADD0: return 0.298116f * f32(AddCostInputs(params));
    case kPartTypeMIX0: return 0.338247f * f32(MixPairCount(params));
    case kPartTypePOT0: {
        // Both parameters default to 0, so with "div" absent "intp" alone decides, and with
        // neither present the cost is 0.
        const bool glides =
            GetParamInt(params, "intp", 0) != 0 && GetParamInt(params, "div", 0) <= 0;
        return glides ? 0.223587f : 0.0f;
    }
    case kPartTypeVCO0: return 10.3786f;
    case kPartTypeVLF0: return 4.63991f;
    case kPartTypeLFO0: return 0.901992f;
    case kPartTypeSUB0: return 0.200655f;
    case kPartTypeMIN0: return 0.198744f;
    case kPartTypeMAX0: return 0.198744f;
    case kPartTypeRCP0: return 0.40131f;
    case kPartTypeROD0: return 0.265629f;
    case kPartTypeSGN0: return 0.24843f;
    case kPartTypeBAL0: return 0.361179f;
    case kPartTypeMUX0: return 0.598143f;
    case kPartTypeVCA0: return 0.24843f;
    case kPartTypeNSG0: return 0.437619f;
    case kPartTypeLPF0: return 0.663117f;
    case kPartTypeHPF0: return 0.565656f;
    case kPartTypeHPF1: return 0.441441f;
    case kPartTypeENV0: return 0.911547f;
    default: return 0.0f;
    }
}
