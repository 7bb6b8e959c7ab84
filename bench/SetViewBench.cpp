// The set view on a large set in a real window (Qt's offscreen platform unless QT_QPA_PLATFORM
// names another, an X server under Xvfb for instance): a 500-part, 1,000-wire set (the
// generated bench set, GeneratedSet.h) in a 1600 x 1000 view, full redraws and one part
// dragged across the view, frame by frame, each frame the framework's own window update after
// the view's invalidation; then a 2,000-part set from nothing to its first drawn frame (the
// view's model built from the records, the window shown and drawn). Beside each, a bare Qt
// program showing the same boxes and lines with QPainter in a widget of its own
// (SetViewBenchPeer.cpp), frames of the two taking turns; the machine is shared, so the
// median is the figure to compare. The budget per frame is 16 ms.
//
//   SetViewBench [frames]    default 60

#include "bench/SetViewBenchPeer.h"
#include "document/CRecordRoot.h"
#include "document/CUndoQ.h"
#include "editor/CTXsView.h"
#include "editor/CTXsViewDoc.h"
#include "framework/LApplication.h"
#include "framework/LEventNames.h"
#include "framework/LFrame.h"
#include "framework/LFrameSpec.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"
#include "framework/LWindowStyle.h"
#include "platform/PlatformGuiApp.h"
#include "platform/PlatformWindow.h"
#include "tests/support/GeneratedSet.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr i32 kWidth = 1600;
constexpr i32 kHeight = 1000;
constexpr CLRect kContent{40, 40, 40 + kWidth, 40 + kHeight};
constexpr testset::BenchSetSize kDiagramSet = {500, 1000, 4, 10, 5};

class BenchDoc : public CTXsViewDoc {
public:
    explicit BenchDoc(CRecord* root) : mHolder(root) {}
    CRecordRoot& RecordHolder() override { return mHolder; }

    CRecordRoot mHolder;
    CUndoQ mUndo;
};

double Ms(std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

template <typename F>
double Timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return Ms(start);
}

void Process()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window frame with the view filling it, shown and drawn once.
struct ViewWindow {
    explicit ViewWindow(BenchDoc& doc)
        : mFrame(&doc.mUndo, nullptr, Spec()), mView(new CTXsView(&mFrame, doc))
    {
        mFrame.SetWindowBounds(kContent, nullptr);
        mView->SetRect({0, 0, kWidth, kHeight});
        const CLRect extent = mView->Extent();
        mView->SetScroll({extent.mLeft + kWidth / 2 - 20, (extent.mTop + extent.mBottom) / 2});
        mFrame.Show();
        for (int i = 0; i < 200 && !mFrame.Window()->Native()->IsVisible(); ++i)
            Process();
        Redraw();
    }
    ~ViewWindow() { delete mView; }

    static LFrameSpec Spec()
    {
        LFrameSpec spec;
        spec.Init(LFrameSpec::kOrdinaryWindow, new LWindowStyle(3));
        return spec;
    }
    void Redraw()
    {
        mFrame.Invalidate(LRegion::FromRect(mFrame.Rect()), LRegionRef());
        mFrame.Window()->DisplayNow();
    }
    // A point of the view's diagram on screen, where the mouse would be.
    void MouseTo(const CLPoint& diagram)
    {
        const CLPoint local = mView->FromDiagram(diagram);
        const CLRect window = mFrame.GetWindowRect();
        gMouse->SetLocation(window.mLeft + local.mX, window.mTop + local.mY);
    }

    LFrame mFrame;
    CTXsView* mView; // owned
};

// The picture the view shows, for the peer: boxes and the routes' segments.
DrawScene SceneOf(CTXsViewModel& model)
{
    DrawScene scene;
    scene.mRowHeight = model.Texts().RowHeight();
    for (u32 i = 0; i < model.BoxCount(); ++i) {
        const CPartBox& box = model.Box(i);
        if (box.IsHidden())
            continue;
        DrawSceneBox b{box.mRect.mLeft, box.mRect.mTop, box.mRect.mRight, box.mRect.mBottom,
                       box.IsSelected(), box.mNames->mLabel.CStr(), {}, {}};
        for (u32 k = 0; k < box.InputCount(); ++k)
            b.mInputs.push_back(box.mNames->mInputs.At(k).CStr());
        for (u32 k = 0; k < box.OutputCount(); ++k)
            b.mOutputs.push_back(box.mNames->mOutputs.At(k).CStr());
        scene.mBoxes.push_back(b);
    }
    for (u32 i = 0; i < model.RouteCount(); ++i) {
        const WireRoute& r = model.Route(i);
        const CLPoint path[6] = {{r.mX0, r.mY0}, {r.mXa, r.mY0}, {r.mXa, r.mYm},
                                 {r.mXb, r.mYm}, {r.mXb, r.mY1}, {r.mX1, r.mY1}};
        for (int s = 0; s < 5; ++s) {
            if (!(path[s] == path[s + 1]))
                scene.mLines.push_back({path[s].mX, path[s].mY, path[s + 1].mX, path[s + 1].mY});
        }
    }
    return scene;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double t : v)
        sum += t;
    return sum / double(v.size());
}

void PrintFrames(const char* what, const std::vector<double>& ours, const std::vector<double>& peer)
{
    std::printf("  %s\n", what);
    std::printf("    set view:     median %.2f ms, mean %.2f ms, worst %.2f ms per frame "
                "(budget 16 ms)\n",
                Median(ours), Mean(ours), *std::max_element(ours.begin(), ours.end()));
    std::printf("    bare Qt peer: median %.2f ms, mean %.2f ms, worst %.2f ms per frame\n",
                Median(peer), Mean(peer), *std::max_element(peer.begin(), peer.end()));
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    PlatformGuiApp app(qtArgc, argv);
    if (!app.IsValid())
        return 1;
    gMouse = new LMouse;
    gKeyboard = new LKeyboard;
    new LWindowMgr;
    gApplication = new LApplication;
    RegisterDocumentRecordClasses();

    {
        BenchDoc doc(testset::BuildBenchSet(kDiagramSet, 1));
        ViewWindow window(doc);
        CTXsViewModel& model = window.mView->Model();
        SetViewPeer peer(kContent.mLeft, kContent.mTop, kWidth, kHeight);
        const CLPoint centre = window.mView->Scroll();
        peer.SetScene(SceneOf(model), centre.mX, centre.mY);
        peer.Show();
        peer.Repaint();
        std::printf("Set view, %s platform: %u parts, %u wires, %d x %d view, %d frames\n",
                    qgetenv("QT_QPA_PLATFORM").constData(), model.BoxCount(), model.RouteCount(),
                    kWidth, kHeight, frames);

        std::vector<double> ours, theirs;
        for (int i = 0; i < frames; ++i) {
            ours.push_back(Timed([&] { window.Redraw(); }));
            theirs.push_back(Timed([&] { peer.Repaint(); }));
        }
        PrintFrames("full redraw:", ours, theirs);

        // The visible box nearest the view's left edge, dragged to the right across the view.
        const CLRect visible{centre.mX - kWidth / 2, centre.mY - kHeight / 2, centre.mX + kWidth / 2,
                             centre.mY + kHeight / 2};
        u32 dragged = 0;
        for (u32 i = 0; i < model.BoxCount(); ++i) {
            const CLRect& r = model.Box(i).mRect;
            if (!model.Box(i).IsHidden() && r.mLeft > visible.mLeft + 20 && r.mTop > visible.mTop + 20 &&
                r.mBottom < visible.mBottom && r.mLeft < model.Box(dragged).mRect.mLeft + 1)
                dragged = i;
        }
        const CLRect start = model.Box(dragged).mRect;
        const CLPoint grip{start.mLeft + 3, start.mBottom - 3};
        window.MouseTo(grip);
        DispatchEvent(LEvent::Make(LMouse_Click, gMouse, window.mView));
        window.mFrame.Window()->DisplayNow();
        ours.clear();
        theirs.clear();
        const i32 step = std::max(1, (kWidth - 200) / frames);
        for (int i = 1; i <= frames; ++i) {
            const CLPoint to{grip.mX + i * step, grip.mY + (i % 7) * 3};
            ours.push_back(Timed([&] {
                window.MouseTo(to);
                DispatchEvent(LEvent::Make(LMouse_Move, gMouse, window.mView));
                window.mFrame.Window()->DisplayNow();
            }));
            peer.SetScene(SceneOf(model), centre.mX, centre.mY);
            theirs.push_back(Timed([&] { peer.Repaint(); }));
        }
        window.MouseTo({grip.mX + frames * step, grip.mY});
        const double commit = Timed([&] {
            DispatchEvent(LEvent::Make(LMouse_Release, gMouse, window.mView));
            window.mFrame.Window()->DisplayNow();
        });
        PrintFrames("one part dragged across the view (its wires re-fitted each frame):", ours,
                    theirs);
        std::printf("    the release writing the move (one undo step) and its redraw: %.2f ms\n",
                    commit);
    }
    Process();

    {
        const auto build = std::chrono::steady_clock::now();
        BenchDoc doc(testset::BuildBenchSet(testset::kBenchLargeSet, 2));
        const double records = Ms(build);
        const auto start = std::chrono::steady_clock::now();
        CTXsViewModel probe;
        const double load = Timed([&] { probe.Load(GetSubRecord(doc.mHolder.Root(), kDsgnSet)); });
        std::unique_ptr<ViewWindow> window(new ViewWindow(doc));
        const double shown = Ms(start) - load;
        const DrawScene scene = SceneOf(window->mView->Model());
        const CLPoint centre = window->mView->Scroll();
        const double peer = Timed([&] {
            SetViewPeer bare(kContent.mLeft, kContent.mTop, kWidth, kHeight);
            bare.SetScene(scene, centre.mX, centre.mY);
            bare.Show();
            bare.Repaint();
        });
        std::printf("Opening a set of %u parts and %u wires (the records built in %.0f ms):\n",
                    probe.BoxCount(), probe.RouteCount(), records);
        std::printf("    set view:     %.1f ms from nothing to the first frame drawn (the model "
                    "alone: %.1f ms)\n",
                    shown, load);
        std::printf("    bare Qt peer: %.1f ms from its scene to its window shown and drawn\n", peer);
        window.reset();
    }
    Process();
    delete gApplication;
    gApplication = nullptr;
    delete gWindowMgr;
    delete gKeyboard;
    gKeyboard = nullptr;
    delete gMouse;
    gMouse = nullptr;
    Process();
    return 0;
}
