// The set view benchmark's peer (SetViewBenchPeer.h). Benchmarks may use Qt directly.

#include "bench/SetViewBenchPeer.h"

#include <QApplication>
#include <QColor>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace {

// Paints the scene straight from its public fields, which SetViewPeer fills in. The drawing is in
// diagram coordinates: the painter is shifted by the centre point and the exposed area is shifted
// back to match, so culling compares like with like.
class PeerWidget : public QWidget {
public:
    DrawScene mScene;
    int mCx = 0;
    int mCy = 0;
    QFont mFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QColor selected(48, 140, 198);
        QPainter p(this);
        // Filled before the shift, while rect() is still in widget coordinates.
        p.fillRect(rect(), QColor(229, 229, 229));
        // For a widget 800 wide and mCx 100 the shift is 300, so diagram x 100 lands at 400.
        p.translate(width() / 2 - mCx, height() / 2 - mCy);
        p.setFont(mFont);
        p.setPen(Qt::black);
        const int row = mScene.mRowHeight;
        // As the set view does: only what meets the area being painted.
        const QRect area = event->rect().translated(mCx - width() / 2, mCy - height() / 2);
        for (const DrawSceneBox& b : mScene.mBoxes) {
            const QRect r(b.mLeft, b.mTop, b.mRight - b.mLeft, b.mBottom - b.mTop);
            // Widened sideways because the port stubs stick out of the box.
            if (!r.adjusted(-8, 0, 8, 0).intersects(area))
                continue;
            p.fillRect(r, Qt::black);
            p.fillRect(r.adjusted(1, 1, -1, -1), b.mSelected ? selected : QColor(Qt::white));
            p.drawText(QRect(r.left() + 2, r.top(), r.width() - 4, row), Qt::AlignLeft | Qt::AlignTop,
                       QString::fromStdString(b.mLabel));
            int y = r.top() + row;
            for (const std::string& in : b.mInputs) {
                p.drawText(QRect(r.left() + 2, y, r.width() - 4, row), Qt::AlignLeft | Qt::AlignTop,
                           QString::fromStdString(in));
                p.drawLine(r.left() - 8, y + row / 2, r.left(), y + row / 2);
                y += row;
            }
            // Outputs start again beside the first input: with top 100 and row 16, both begin at
            // 116.
            y = r.top() + row;
            for (const std::string& out : b.mOutputs) {
                p.drawText(QRect(r.left() + 2, y, r.width() - 4, row), Qt::AlignRight | Qt::AlignTop,
                           QString::fromStdString(out));
                // QRect::right() is left + width - 1, so a box from 10 to 50 has its stub start at
                // 50.
                p.drawLine(r.right() + 1, y + row / 2, r.right() + 9, y + row / 2);
                y += row;
            }
        }
        for (const DrawSceneLine& l : mScene.mLines) {
            // Both corners are inclusive, so a horizontal or vertical segment is still one pixel
            // thick and can intersect.
            const QRect bounds = QRect(QPoint(l.mX0, l.mY0), QPoint(l.mX1, l.mY1)).normalized();
            if (bounds.intersects(area))
                p.drawLine(l.mX0, l.mY0, l.mX1, l.mY1);
        }
    }
};

}  // namespace

struct SetViewPeer::Impl {
    PeerWidget mWidget;
};

// Needs a QApplication to exist, since the widget is built here.
SetViewPeer::SetViewPeer(int left, int top, int width, int height) : mImpl(new Impl)
{
    mImpl->mWidget.setGeometry(left, top, width, height);
    // Qt then skips erasing the background; paintEvent must keep covering the whole widget.
    mImpl->mWidget.setAttribute(Qt::WA_OpaquePaintEvent);
}

SetViewPeer::~SetViewPeer()
{
    delete mImpl;
}

void SetViewPeer::SetScene(const DrawScene& scene, int cx, int cy)
{
    // Copied, and no paint is requested: the picture changes at the next paint event.
    mImpl->mWidget.mScene = scene;
    mImpl->mWidget.mCx = cx;
    mImpl->mWidget.mCy = cy;
}

void SetViewPeer::Show()
{
    mImpl->mWidget.show();
    for (int i = 0; i < 50 && !mImpl->mWidget.isVisible(); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

void SetViewPeer::Repaint()
{
    // Unlike update(), this paints before returning, provided the widget is visible.
    mImpl->mWidget.repaint();
}
