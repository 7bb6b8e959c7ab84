// Drawing a large set diagram into an offscreen port, frame after frame: 500 part-sized boxes
// (ring, fill, label and port names through two shared text boxes in the fixed font, as the
// set view draws them) and 1,000 wire segments, into a premultiplied ARGB bitmap that holds
// them all, on Qt's offscreen platform. Prints the time per frame (median and mean) against the
// diagram's budget of 16 ms, and beside it the same picture drawn by a bare Qt peer
// (DrawBenchQtPeer.cpp), frames of the two taking turns; the machine is shared, so the median
// of the frame-by-frame ratios is the figure to compare.
//
//   DrawBench [frames]       default 60; the frame is saved as draw-bench-frame.png in
//                            $TAVRIX_ARTIFACT_DIR when that is set

#include "bench/DrawScene.h"
#include "framework/LBitmapGC.h"
#include "framework/LFont.h"
#include "framework/LOffscreen.h"
#include "framework/LPainters.h"
#include "framework/LTextBox.h"
#include "platform/PlatformGuiApp.h"
#include "tests/support/DrawingProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;

const char* const kLabels[] = {"VCO", "LPF", "ENV", "VCA", "LFO", "MIX", "KBD", "OUT"};
const char* const kPorts[] = {"pitch", "fm", "gate", "in", "cut", "res", "lvl", "out", "env", "mod"};

// Boxes measured as the set view measures them: as wide as the label, or as one character
// times the longest input and output names plus two, and 4 more; one row for the label and one
// per port; 8-pixel stubs on both sides.
DrawScene MakeScene(int rowHeight, int charWidth, LTextBox& labels)
{
    DrawScene scene;
    scene.mRowHeight = rowHeight;
    std::vector<DrawSceneBox> boxes;
    int cellWidth = 0;
    int cellHeight = 0;
    for (unsigned n = 0; n < kColumns * kRows; ++n) {
        DrawSceneBox box;
        const int inputs = 1 + int(n % 4);
        const int outputs = 1 + int(n % 2);
        box.mSelected = n % 7 == 0;
        box.mLabel = std::string(kLabels[n % 8]) + " " + std::to_string(n / 8 + 1); // unique
        size_t in = 0, out = 0;
        for (int i = 0; i < inputs; ++i) {
            box.mInputs.push_back(kPorts[(n + i) % 10]);
            in = std::max(in, box.mInputs.back().size());
        }
        for (int o = 0; o < outputs; ++o) {
            box.mOutputs.push_back(kPorts[(n + 7 + o) % 10]);
            out = std::max(out, box.mOutputs.back().size());
        }
        labels.SetText(LStr(box.mLabel.c_str()));
        const int width = std::max(labels.TextWidth(), charWidth * int(in + 2 + out));
        box.mLeft = 0;
        box.mTop = 0;
        box.mRight = width + 4;
        box.mBottom = rowHeight * (1 + std::max(inputs, outputs));
        cellWidth = std::max(cellWidth, box.mRight + 24);
        cellHeight = std::max(cellHeight, box.mBottom + 8);
        boxes.push_back(box);
    }
    for (unsigned n = 0; n < boxes.size(); ++n) {
        DrawSceneBox& box = boxes[n];
        const int left = int(n % kColumns) * cellWidth + 12;
        const int top = int(n / kColumns) * cellHeight + 4;
        box.mLeft += left;
        box.mRight += left;
        box.mTop += top;
        box.mBottom += top;
    }
    scene.mBoxes = boxes;
    scene.mWidth = kColumns * cellWidth;
    scene.mHeight = kRows * cellHeight;
    // Two segments per box: from its first output along the row, then down to the row below.
    for (size_t i = 0; scene.mLines.size() < 1000; ++i) {
        const DrawSceneBox& b = scene.mBoxes[i % scene.mBoxes.size()];
        const int y = b.mTop + rowHeight + rowHeight / 2;
        const int x = b.mRight + 12;
        scene.mLines.push_back({b.mRight, y, x, y});
        scene.mLines.push_back({x, y, x, std::min(y + cellHeight, scene.mHeight - 1)});
    }
    return scene;
}

// One frame through the framework: painters and the two shared text boxes.
void DrawFrame(LPort& port, const DrawScene& scene, LTextBox& labels, LTextBox& ports,
               const LThemeColorRef& white, const LThemeColorRef& selected)
{
    LRectFill background;
    background.mColor = white;
    background.mRect = {0, 0, scene.mWidth, scene.mHeight};
    background.Paint(port);
    for (const DrawSceneBox& b : scene.mBoxes) {
        const CLRect rect{b.mLeft, b.mTop, b.mRight, b.mBottom};
        LBorderPainter ring;
        ring.mRect = rect;
        ring.Paint(port);
        LRectFill fill;
        fill.mColor = b.mSelected ? selected : white;
        fill.mRect = {rect.mLeft + 1, rect.mTop + 1, rect.mRight - 1, rect.mBottom - 1};
        fill.Paint(port);
        labels.SetText(LStr(b.mLabel.c_str()));
        labels.SetRect({rect.mLeft + 2, rect.mTop, rect.mRight - 2, rect.mTop + scene.mRowHeight});
        labels.Draw(port);
        for (u32 side = 0; side < 2; ++side) {
            const std::vector<std::string>& names = side == 0 ? b.mInputs : b.mOutputs;
            ports.SetAlignment(side == 0 ? 0 : 2);
            i32 y = rect.mTop + scene.mRowHeight;
            for (const std::string& name : names) {
                ports.SetText(LStr(name.c_str()));
                ports.SetRect({rect.mLeft + 2, y, rect.mRight - 2, y + scene.mRowHeight});
                ports.Draw(port);
                y += scene.mRowHeight;
            }
        }
    }
    for (const DrawSceneLine& l : scene.mLines) {
        LLineItem line;
        line.mFrom = {l.mX0, l.mY0};
        line.mTo = {l.mX1, l.mY1};
        line.Paint(port);
    }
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

    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    LTextBox labels, ports;
    labels.SetFont(fixed);
    ports.SetFont(fixed);
    ports.SetText(LStr("M"));
    const DrawScene scene = MakeScene(ports.LineHeight(), ports.TextWidth(), labels);
    LThemeColorRef white, selected;
    SetGreyColor(white, 4);
    SetThemeColor(selected, 3);
    LOffscreenRef offscreen = LOffscreen::Create(u32(scene.mWidth), u32(scene.mHeight), 32, false, true);
    if (!offscreen)
        return 1;

    DrawPeer peer(scene);
    auto timed = [](auto&& draw) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        return spent.count();
    };
    std::vector<double> ours, theirs, ratios;
    {
        LBitmapGC gc(offscreen);
        DrawFrame(gc, scene, labels, ports, white, selected); // warm the caches
        peer.Frame();
        for (int i = 0; i < frames; ++i) {
            ours.push_back(timed([&] { DrawFrame(gc, scene, labels, ports, white, selected); }));
            theirs.push_back(timed([&] { peer.Frame(); }));
            ratios.push_back(ours.back() / theirs.back());
        }
    }
    if (std::getenv("TAVRIX_ARTIFACT_DIR"))
        SaveArtifact(offscreen->GetImage(), "draw-bench-frame");
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double t : v)
            sum += t;
        return sum / double(v.size());
    };
    std::printf("Set diagram frame: %zu boxes, %zu lines, %d x %d pixels, %d frames\n",
                scene.mBoxes.size(), scene.mLines.size(), scene.mWidth, scene.mHeight, frames);
    std::printf("  framework port: median %.2f ms, mean %.2f ms, worst %.2f ms per frame "
                "(budget 16 ms)\n",
                median(ours), mean(ours), *std::max_element(ours.begin(), ours.end()));
    std::printf("  bare Qt peer:   median %.2f ms, mean %.2f ms per frame\n", median(theirs),
                mean(theirs));
    std::printf("  port / peer, median of the frame ratios: %.2f\n", median(ratios));
    return 0;
}
