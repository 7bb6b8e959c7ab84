#include "simulator/CDspVdsw.h"

#include "DspTestSupport.h"
#include "SimModuleRig.h"

#include "simulator/CDspOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Listeners on the virtual pins (unit, 0 ... count - 1), as switch modules with a virtual-pin
// input would be; one probe module per pin (the pin hub keeps a module once per list family).
// Logs "pin=state" of every pin update.
class VirtualPinLog {
public:
    VirtualPinLog(CSimContext& context, uint8_t unit, uint32_t count) : mContext(context)
    {
        for (uint32_t pin = 0; pin < count; pin++) {
            mProbes.push_back(std::make_unique<CDspOutput>(nullptr, pin));
            mContext.PinHub().AddInputListener(mProbes.back().get(), &Log,
                                               {3, unit, uint8_t(pin)});
        }
        sLog = &mEvents;
    }
    ~VirtualPinLog()
    {
        for (auto& probe : mProbes)
            mContext.PinHub().RemoveInputListener(probe.get(), &Log);
        sLog = nullptr;
    }

    // The events since the last call, joined by blanks.
    std::string Take()
    {
        std::string out;
        for (const std::string& e : mEvents)
            out += (out.empty() ? "" : " ") + e;
        mEvents.clear();
        return out;
    }

private:
    static void Log(CDspModule* probe, const CDspPinMsg& msg)
    {
        sLog->push_back(std::to_string(probe->PartId()) + "=" + std::to_string(msg.mState));
    }

    static inline std::vector<std::string>* sLog = nullptr;
    CSimContext& mContext;
    std::vector<std::unique_ptr<CDspOutput>> mProbes;
    std::vector<std::string> mEvents;
};

}  // namespace

TEST(CDspVdsw, ANewPositionTakesEffectOnItsThirdEqualReading)
{
    SimRig rig;
    const uint32_t unit = rig.AddUnit();
    VirtualPinLog pins(rig.Context(), 2, 5);
    CDspVdsw vds(&rig.Graph(0), 60);
    vds.Setup({1, uint8_t(unit), 3}, 4, 2);  // its pins are those of virtual unit 2
    EXPECT_FALSE(vds.IsScheduled());
    EXPECT_EQ(vds.Position(), CDspVdsw::kNone);

    // The divider reads the first value of its analogue pin; position = round(4 x value),
    // halves away from zero.
    struct Reading {
        float value;
        uint8_t position;
        const char* pins;
    };
    const Reading readings[] = {
        {0.5f, CDspVdsw::kNone, ""},   {0.5f, CDspVdsw::kNone, ""},
        {0.5f, 2, "2=1"},              {0.5f, 2, ""},
        {0.25f, 2, ""},                {0.25f, 2, ""},
        {0.5f, 2, ""},  // interrupted: the count starts again
        {0.25f, 2, ""},                {0.25f, 2, ""},
        {0.25f, 1, "2=0 1=1"},
        // 4 x 1.0 = 4: no such position, only the old pin is cleared.
        {1.0f, 1, ""},                 {1.0f, 1, ""},
        {1.0f, 4, "1=0"},
        // 0.5 and 1.5 round away from zero.
        {0.125f, 4, ""},               {0.125f, 4, ""},
        {0.125f, 1, "1=1"},
        {0.375f, 1, ""},               {0.375f, 1, ""},
        {0.375f, 2, "1=0 2=1"},
        // Outside every position, and NaN: no position either.
        {-0.4f, 2, ""},                {-0.4f, 2, ""},
        {-0.4f, CDspVdsw::kNone, "2=0"},
        {0.0f, CDspVdsw::kNone, ""},   {0.0f, CDspVdsw::kNone, ""},
        {0.0f, 0, "0=1"},
        {kNaN, 0, ""},                 {kNaN, 0, ""},
        {kNaN, CDspVdsw::kNone, "0=0"},
    };
    int n = 0;
    for (const Reading& r : readings) {
        rig.SetAnalog(unit, 3, r.value, 0.0f);
        EXPECT_EQ(vds.Position(), r.position) << "reading " << n;
        EXPECT_EQ(pins.Take(), r.pins) << "reading " << n;
        n++;
    }
}

TEST(CDspVdsw, FewerThanThreePositionsCountAsTwoAndOnlyGraphZeroListens)
{
    SimRig rig;
    const uint32_t unit = rig.AddUnit();
    const struct {
        uint8_t div, positions;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {12, 12}};
    for (const auto& c : cases) {
        CDspVdsw vds(&rig.Graph(0), 1);
        vds.Setup({1, uint8_t(unit), 0}, c.div, 0);
        EXPECT_EQ(vds.Positions(), c.positions) << int(c.div);
    }

    CDspVdsw graph1(&rig.Graph(1), 2);
    graph1.Setup({1, uint8_t(unit), 0}, 4, 0);
    for (int i = 0; i < 3; i++)
        rig.SetAnalog(unit, 0, 0.5f, 0.0f);
    EXPECT_EQ(graph1.Position(), CDspVdsw::kNone);
}
