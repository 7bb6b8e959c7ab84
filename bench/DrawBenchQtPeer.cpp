// The drawing benchmark's peer: what a plain Qt program would write for the same picture.
// Benchmarks may use Qt directly.

#include "bench/DrawScene.h"

#include <QColor>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QString>


// Keeps a reference to the scene, which must therefore outlive the peer. The image is reused by
// every frame.
struct DrawPeer::Impl {
    const DrawScene& mScene;
    QImage mImage;
    QFont mFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
};

DrawPeer::DrawPeer(const DrawScene& scene)
    : mImpl(new Impl{scene, QImage(scene.mWidth, scene.mHeight, QImage::Format_ARGB32_Premultiplied)})
{
}

// Defined here because delete needs the complete Impl, which the header only declares.
DrawPeer::~DrawPeer()
{
    delete mImpl;
}

void DrawPeer::Frame()
{
    const DrawScene& scene = mImpl->mScene;
    const QColor selected(48, 140, 198);
    // Made anew for each frame; its destructor ends painting on the image when Frame returns.
    QPainter p(&mImpl->mImage);
    p.fillRect(0, 0, scene.mWidth, scene.mHeight, Qt::white);
    p.setFont(mImpl->mFont);
    p.setPen(Qt::black);
    for (const DrawSceneBox& b : scene.mBoxes) {
        const QRect r(b.mLeft, b.mTop, b.mRight - b.mLeft, b.mBottom - b.mTop);
        // The ring is what remains of a black box after the inner fill: a 40 x 20 box gets a 38 x
        // 18 fill, leaving one pixel on each side.
        p.fillRect(r, Qt::black);
        p.fillRect(r.adjusted(1, 1, -1, -1), b.mSelected ? selected : QColor(Qt::white));
        p.drawText(QRect(r.left() + 2, r.top(), r.width() - 4, scene.mRowHeight),
                   Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(b.mLabel));
        int y = r.top() + scene.mRowHeight;
        for (const std::string& in : b.mInputs) {
            p.drawText(QRect(r.left() + 2, y, r.width() - 4, scene.mRowHeight),
                       Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(in));
            y += scene.mRowHeight;
        }
        // Back to the first row under the label, so outputs share rows with inputs: with top 100
        // and row height 12, both start at 112.
        y = r.top() + scene.mRowHeight;
        for (const std::string& out : b.mOutputs) {
            p.drawText(QRect(r.left() + 2, y, r.width() - 4, scene.mRowHeight),
                       Qt::AlignRight | Qt::AlignTop, QString::fromStdString(out));
            y += scene.mRowHeight;
        }
    }
    // Drawn last, so wires lie over the boxes, in the black pen set for the text.
    for (const DrawSceneLine& l : scene.mLines)
        p.drawLine(l.mX0, l.mY0, l.mX1, l.mY1);
}
