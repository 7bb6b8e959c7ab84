#pragma once

// The picture the drawing benchmark draws each frame, the load of a large set diagram: 500
// part-sized boxes on a grid, each with a one-pixel black ring, a white or selected fill, a
// label of its own and one to four input and one or two output names, and 1,000 one-pixel orthogonal
// wire segments between them. Built once; the same scene for our port and for the bare Qt
// peer.

#include <string>
#include <vector>

struct DrawSceneBox {
    int mLeft, mTop, mRight, mBottom;
    bool mSelected;
    std::string mLabel;
    std::vector<std::string> mInputs;
    std::vector<std::string> mOutputs;
};

struct DrawSceneLine {
    int mX0, mY0, mX1, mY1; // horizontal or vertical
};

struct DrawScene {
    int mWidth = 0;
    int mHeight = 0;
    int mRowHeight = 0; // the port rows' line height, from the fixed font
    std::vector<DrawSceneBox> mBoxes;
    std::vector<DrawSceneLine> mLines;
};

// The bare Qt peer: the same picture drawn with QPainter directly into a QImage of the same
// format, text with QPainter::drawText.
class DrawPeer {
public:
    explicit DrawPeer(const DrawScene& scene);
    ~DrawPeer();
    DrawPeer(const DrawPeer&) = delete;
    DrawPeer& operator=(const DrawPeer&) = delete;

    void Frame();

private:
    struct Impl;
    Impl* mImpl; // owned
};
