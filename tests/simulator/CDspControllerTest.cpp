/*
 * Checks that bend and control-change modules take posted controller values from the context's
 * registry and turn them into output lanes. Post stands in for the sender and calls the callbacks
 * registered under one key, while Keys reads back which keys exist. The modules are not scheduled,
 * so the tests expect CV right after a post, with no Process call in between.
 */
#include "simulator/CDspBend.h"
#include "simulator/CDspCtlc.h"

#include "DspTestSupport.h"
#include "SimModuleRig.h"

#include "foundation/LKeyedObservers.h"

#include <gtest/gtest.h>

namespace {

// Posts a controller value to the listeners of key, as a MIDI source would.
void Post(CSimContext& context, int32_t key, float value)
{
    // The result of Find goes to the iterator unchecked, so a key without listeners must simply
    // give no rounds; the post to 64 below relies on this.
    LListenerIter iter(context.Controllers().Find(key));
    LListener entry;
    while (iter.Next(&entry))
        entry.As<CDspControllerFn>()(entry.mContext, &value);
}

std::vector<int32_t> Keys(CSimContext& context)
{
    std::vector<int32_t> keys;
    for (uint32_t i = 0; i < context.Controllers().KeyCount(); i++)
        keys.push_back(context.Controllers().KeyAt(i));
    return keys;
}

}  // namespace

TEST(CDspController, ControllersListenUnderTheirNumberAndBendUnderMinusOne)
{
    SimRig rig;
    const CDspVec range = Lanes(1.0f, 2.0f, -1.0f, 0.5f);
    CDspBend bend(&rig.Graph(0), 1);
    CDspCtlc mod(&rig.Graph(0), 2);
    CDspCtlc volume(&rig.Graph(1), 3);
    for (CDspController* c : {static_cast<CDspController*>(&bend),
                              static_cast<CDspController*>(&mod),
                              static_cast<CDspController*>(&volume)}) {
        EXPECT_FALSE(c->IsScheduled());
        Connect(*c, CDspController::kRange, range);
    }
    mod.SetController(1);
    volume.SetController(7);
    EXPECT_EQ(Keys(rig.Context()), (std::vector<int32_t>{-1, 1, 7}));

    // CV = value x RANGE lane by lane; only the modules of the posted key change.
    Post(rig.Context(), 1, 0.25f);
    Post(rig.Context(), -1, -0.5f);
    // 0.25 x {1, 2, -1, 0.5} for mod and -0.5 x the same RANGE for bend; these products are exact
    // in binary, so they can be compared for equality.
    const float modLanes[4] = {0.25f, 0.5f, -0.25f, 0.125f};
    const float bendLanes[4] = {-0.5f, -1.0f, 0.5f, -0.25f};
    for (uint32_t lane = 0; lane < 4; lane++) {
        EXPECT_EQ(OutLane(mod, CDspController::kCv, lane), modLanes[lane]) << lane;
        EXPECT_EQ(OutLane(bend, CDspController::kCv, lane), bendLanes[lane]) << lane;
        EXPECT_EQ(OutLane(volume, CDspController::kCv, lane), 0.0f) << lane;
    }
    Post(rig.Context(), 64, 1.0f);  // nobody listens
    EXPECT_EQ(OutLane(volume, CDspController::kCv, 0), 0.0f);

    // A new number moves the registration; Reset clears CV.
    volume.SetController(1);
    // Key 7 goes with its only listener, and key 1 is listed once although two modules now share
    // it.
    EXPECT_EQ(Keys(rig.Context()), (std::vector<int32_t>{-1, 1}));
    Post(rig.Context(), 1, 2.0f);
    // One post reaches both modules: 2 x 0.5 in lane 3 here, 2 x 2 in lane 1 of mod.
    EXPECT_EQ(OutLane(volume, CDspController::kCv, 3), 1.0f);
    EXPECT_EQ(OutLane(mod, CDspController::kCv, 1), 4.0f);
    mod.Reset();
    EXPECT_EQ(OutLane(mod, CDspController::kCv, 1), 0.0f);
    EXPECT_EQ(rig.mNotices, 0);
}

TEST(CDspController, ADestroyedControllerLeavesTheRegistry)
{
    SimRig rig;
    {
        // The inner scope destroys the modules while the context still lives, so the registry can
        // be read afterwards.
        CDspBend bend(&rig.Graph(0), 1);
        CDspCtlc ctl(&rig.Graph(0), 2);
        ctl.SetController(255);
        EXPECT_EQ(Keys(rig.Context()), (std::vector<int32_t>{-1, 255}));
    }
    EXPECT_EQ(rig.Context().Controllers().KeyCount(), 0u);
}
