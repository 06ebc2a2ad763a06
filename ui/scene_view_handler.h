#pragma once

#include "frame_report.h"

// What the drawing area hands on to the window it belongs to: the set-up of
// its context, size changes, frames, keys and mouse input. Coordinates are in
// client pixels.
class TSceneViewHandler {
 public:
  // The fixed OpenGL state, once the context exists and is current.
  virtual void FormCreate() = 0;
  // Viewport, projection, base view and drawing storage for the current size.
  virtual void FormResize() = 0;
  // Draws one frame, the cubes as `drawing` says; never allocates, never throws.
  virtual TFrameReport PaintScene(TCubeDrawing drawing) = 0;
  // `key` is a virtual-key code (27 Escape, 68 D, 85 U).
  virtual void FormKeyDown(int key) = 0;
  virtual void FormMouseDown(int x, int y) = 0;
  virtual void FormMouseMove(int x, int y) = 0;
  virtual void FormMouseUp() = 0;
  // In eighths of a degree, positive forward.
  virtual void FormMouseWheel(int angleDelta) = 0;
  // F10 or a lone Alt: the keyboard goes to the menu bar.
  virtual void EnterMenuBar() = 0;

 protected:
  ~TSceneViewHandler() = default;
};
