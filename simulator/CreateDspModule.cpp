/*
 * Turns a part record into a configured DSP module in two switches over the part type: NewModule
 * picks the class and Configure feeds its setters from the parameter list. CreateDspModule runs
 * them in that order, then fills the input constants and sets the cost. The small helpers read one
 * parameter each and supply its default, so an absent parameter still gives a defined setting.
 * Nothing is kept between calls; the graph is used for its context and passed to the new module's
 * constructor.
 */
#include "simulator/CreateDspModule.h"

#include "document/CProgSwitchConfig.h"
#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/IoAssign.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "document/SiNumber.h"
#include "simulator/CDspArithmetic.h"
#include "simulator/CDspEnv.h"
#include "simulator/CDspLfo.h"
#include "simulator/CDspOutput.h"
#include "simulator/CDspRcFilters.h"
#include "simulator/CDspVca.h"
#include "simulator/CDspVclpf.h"
#include "simulator/CDspVco.h"
#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"
#include "simulator/DspPartParams.h"
#include "simulator/PartCost.h"
// The panel, jack, switch, keyboard and controller modules.
#include "simulator/CDspBend.h"
#include "simulator/CDspCtlc.h"
#include "simulator/CDspFns.h"
#include "simulator/CDspJack.h"
#include "simulator/CDspKbd.h"
#include "simulator/CDspNoise.h"
#include "simulator/CDspPot.h"
#include "simulator/CDspRandom.h"
#include "simulator/CDspSw.h"
#include "simulator/CDspVdsw.h"

#include <cstring>
#include <new>

namespace {

f32 SiParam(const CRecord* params, const char* name, const char* def)
{
    // The default is text in the same notation as a stored value, so both take the same path
    // through the parser. A temporary string returned here lives until the full expression ends,
    // which keeps the CStr pointer valid during the parse.
    return ParseSiNumber(GetParamString(params, name, def).CStr());
}

IoAssign IoParam(const CRecord* params, const char* name)
{
    IoAssign assign;  // all 0: GetIoAssign sets only the kind when the name is absent
    GetIoAssign(params, name, &assign);
    return assign;
}

bool PrgParam(const CRecord* params)
{
    // Absent, zero and negative values all mean off.
    return GetParamInt(params, "prg", 0) > 0;
}

// The module of the type with its constructor defaults; null for an unknown type.
CDspModule* NewModule(CSimGraph* graph, u32 type, u32 id)
{
    CSimContext& context = graph->Context();
    // A failed allocation gives null just as an unknown type does, so the caller cannot tell the
    // two apart.
    switch (type) {
    case kPartTypeADD0: return new (std::nothrow) CDspAdd(graph, id);
    case kPartTypeSUB0: return new (std::nothrow) CDspSub(graph, id);
    case kPartTypeMIN0: return new (std::nothrow) CDspMin(graph, id);
    case kPartTypeMAX0: return new (std::nothrow) CDspMax(graph, id);
    case kPartTypeRCP0: return new (std::nothrow) CDspRecip(graph, id);
    case kPartTypeROD0: return new (std::nothrow) CDspRound(graph, id);
    case kPartTypeSGN0: return new (std::nothrow) CDspSign(graph, id);
    case kPartTypeBAL0: return new (std::nothrow) CDspBal(graph, id);
    case kPartTypeMIX0: return new (std::nothrow) CDspMix(graph, id);
    case kPartTypeMUX0: return new (std::nothrow) CDspMux(graph, id);
    case kPartTypeRND0: return new (std::nothrow) CDspRandom(graph, id);
    case kPartTypePOT0: return new (std::nothrow) CDspPot(graph, id);
    case kPartTypeSWT0: return new (std::nothrow) CDspSw(graph, id);
    case kPartTypeVDS0: return new (std::nothrow) CDspVdsw(graph, id);
    case kPartTypeJKO0: return new (std::nothrow) CDspJko(graph, id);
    case kPartTypeJKI0: return new (std::nothrow) CDspJki(graph, id);
    case kPartTypeVCO0: return new (std::nothrow) CDspVco(graph, id);
    case kPartTypeVLF0: return new (std::nothrow) CDspVclpf(graph, id);
    case kPartTypeVCA0: return new (std::nothrow) CDspVca(graph, id);
    // Noise and LFO modules also receive the context's shared states and sample counter, because
    // modules of these types share state across the graphs.
    case kPartTypeNSG0:
        return new (std::nothrow)
            CDspNoise(graph, id, context.SharedStates(), context.SampleCounter());
    case kPartTypeLPF0: return new (std::nothrow) CDspLpf(graph, id);
    case kPartTypeHPF0: return new (std::nothrow) CDspHpf(graph, id);
    case kPartTypeHPF1: return new (std::nothrow) CDspHpfFc(graph, id);
    case kPartTypeOUT0: return new (std::nothrow) CDspOutput(graph, id);
    case kPartTypeLFO0:
        return new (std::nothrow)
            CDspLfo(graph, id, context.SharedStates(), context.SampleCounter());
    case kPartTypeENV0: return new (std::nothrow) CDspEnv(graph, id);
    case kPartTypeKBD0: return new (std::nothrow) CDspKbd(graph, id);
    case kPartTypeBND0: return new (std::nothrow) CDspBend(graph, id);
    case kPartTypeCCG0: return new (std::nothrow) CDspCtlc(graph, id);
    case kPartTypeFNS0: return new (std::nothrow) CDspFns(graph, id);
    default: return nullptr;
    }
}

// Hands the type's parameters to the module; params is a YUND PRMS.
void Configure(CDspModule* module, u32 type, const CRecord* part, const CRecord* params)
{
    // The casts are unchecked: each case must name the class that NewModule creates for the same
    // type, so a change to one switch has to be matched in the other.
    switch (type) {
    case kPartTypeADD0:
        static_cast<CDspAdd*>(module)->SetInputCount(AddInputCount(params));
        break;
    case kPartTypeMIX0:
        static_cast<CDspMix*>(module)->SetPairCount(MixPairCount(params));
        break;
    case kPartTypeMUX0:
        static_cast<CDspMux*>(module)->SetDataInputCount(MuxDataInputCount(params));
        break;
    case kPartTypeCCG0:
        // The cast keeps the low eight bits, so a stored 256 would select controller 0.
        static_cast<CDspCtlc*>(module)->SetController(u8(GetParamInt(params, "ctl", 0)));
        break;
    case kPartTypeENV0:
        static_cast<CDspEnv*>(module)->SetCapacitance(SiParam(params, "cap", "10u"));
        break;
    case kPartTypeHPF0:
        static_cast<CDspHpf*>(module)->SetCapacitance(SiParam(params, "cap", "1u"));
        break;
    case kPartTypeLPF0:
        static_cast<CDspLpf*>(module)->SetCapacitance(SiParam(params, "cap", "1u"));
        break;
    case kPartTypeSGN0:
        static_cast<CDspSign*>(module)->SetRange(SiParam(params, "rng", "1"));
        break;
    case kPartTypeRND0:
        static_cast<CDspRandom*>(module)->SetScale(
            f32(GetParamFloat(params, "rng", CDspRandom::kDefaultScale)));
        break;
    case kPartTypeVCO0:
        static_cast<CDspVco*>(module)->SetSyncMode(u8(GetParamInt(params, "sync", 0)));
        break;
    case kPartTypePOT0: {
        CDspPotConfig config;
        config.mProgram = PrgParam(params);
        config.mAnalogIn = IoParam(params, "ai");
        config.mMin = SiParam(params, "vmin", "0");
        config.mMax = SiParam(params, "vmax", "1");
        const i32 div = GetParamInt(params, "div", 0);
        // A negative count becomes 0 before the conversion; otherwise -1 would turn into
        // 4294967295 divisions.
        config.mDivisions = div < 0 ? 0 : u32(div);
        // Here any nonzero value, even a negative one, switches interpolation on, unlike the test
        // in PrgParam.
        config.mInterpolate = GetParamInt(params, "intp", 0) != 0;
        config.mTaper = PotTaperIndex(GetParamString(params, "crv", "B").CStr());
        static_cast<CDspPot*>(module)->Setup(config);
        break;
    }
    case kPartTypeVDS0: {
        // The unit number comes from the part's place among parts of its type, not from a
        // parameter: the first gets 0 and the third gets 2. Reordering or deleting such parts
        // therefore renumbers the later ones.
        const u8 unit = u8(CountPrecedingPartsOfType(part->mParent, part));
        static_cast<CDspVdsw*>(module)->Setup(IoParam(params, "ai"),
                                              u8(GetParamInt(params, "div", 2)), unit);
        break;
    }
    case kPartTypeSWT0:
        static_cast<CDspSw*>(module)->Setup(PrgParam(params), IoParam(params, "di"),
                                            IoParam(params, "do"));
        break;
    case kPartTypeJKI0:
        static_cast<CDspJki*>(module)->Setup(PrgParam(params), IoParam(params, "di"));
        break;
    case kPartTypeJKO0:
        static_cast<CDspJko*>(module)->Setup(IoParam(params, "do"));
        break;
    case kPartTypeFNS0:
        // The last two arguments are taken from the part record itself rather than from params.
        static_cast<CDspFns*>(module)->Setup(IoParam(params, "di"), IoParam(params, "do"),
                                             GetPartFnus(part), CountPrecedingSameFnus(part));
        break;
    default: break;  // the other types read no parameters
    }
}

}  // namespace

u32 PotTaperIndex(const char* crv)
{
    // A text's position here is its taper index, so reordering the table changes what
    // PotTaperIndex returns for existing texts. A new entry also needs the loop bound raised.
    static const char* const kTapers[] = {"B", "A15", "A25", "C15", "C25"};
    for (u32 i = 0; i < 5; i++) {
        // The match is exact and case-sensitive: "C15" gives 3, while "c15" matches nothing and
        // falls through to 0, as does a null pointer.
        if (crv && std::strcmp(crv, kTapers[i]) == 0)
            return i;
    }
    return 0;
}

CDspModule* CreateDspModule(CSimGraph* graph, const CRecord* part)
{
    if (!graph || !part)
        return nullptr;
    const u32 type = GetU32Field(part, kPartType);
    CDspModule* module = NewModule(graph, type, GetU32Field(part, kPartId));
    if (!module)
        return nullptr;
    // Configuring has to come before InputCount is read below, since setters such as SetInputCount
    // and SetPairCount can change how many inputs there are. Constants written first could miss
    // inputs that are added here.
    if (const CRecord* params = GetPartParams(part))
        Configure(module, type, part, params);
    const u32 texts = GetArrayLength(part, kPartInputs);
    const u32 inputs = module->InputCount();
    // Both limits matter: with 6 texts and 4 inputs, texts 4 and 5 are ignored; with 2 texts and 4
    // inputs, inputs 2 and 3 keep the constants they were built with.
    for (u32 i = 0; i < texts && i < inputs; i++) {
        CDspInPort* port = module->InputPort(i);
        // An input without a port or without a constant vector is skipped, but i still advances,
        // so later texts stay matched to their own inputs.
        if (CDspVec* constant = port ? port->ConstantVector(0) : nullptr)
            *constant = Splat(PartInputValue(part, i));
    }
    module->SetCost(PartCost(part));
    return module;
}
