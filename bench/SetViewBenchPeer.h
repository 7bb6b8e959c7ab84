#pragma once

// The set view benchmark's peer: what a plain Qt program would write to show the same diagram
// in a window of its own: boxes with their label and port names and the wires' segments,
// painted with QPainter in the widget's paint event. The benchmark hands it the picture the
// set view shows (DrawScene.h, in diagram coordinates, and the diagram point at the centre).

#include "bench/DrawScene.h"

class SetViewPeer {
public:
    // A window of width x height at (left, top) on screen, not shown yet.
    SetViewPeer(int left, int top, int width, int height);
    ~SetViewPeer();
    SetViewPeer(const SetViewPeer&) = delete;
    SetViewPeer& operator=(const SetViewPeer&) = delete;

    // The picture to show, with diagram point (cx, cy) at the window's centre.
    void SetScene(const DrawScene& scene, int cx, int cy);
    // Shows the window and waits until the window system has it.
    void Show();
    // Paints the whole window at once.
    void Repaint();

private:
    struct Impl;
    Impl* mImpl; // owned
};
