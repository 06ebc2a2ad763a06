#pragma once

#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>

#include "address_room.h"
#include "command_room.h"
#include "frame_report.h"

class TSceneViewHandler;

// The client area of the main window: a native window of its own with its own
// OpenGL context, placed in the main window through a window container. A
// frame goes straight from the context to the screen; nothing composes it
// into the rest of the window, which on a software renderer would cost more
// than drawing a small sponge. The window hands context set-up, size changes,
// paints, keys and mouse input to the main window's handlers.
//
// The context is made, and the handler's FormCreate and FormResize run, once
// when the native window first exists; every later size change runs
// FormResize from the resize event. A frame only draws: one that comes at a
// new size before its resize event draws with the view and storage it has.
class TGLView : public QWindow, public TFrameRoom {
  Q_OBJECT

 public:
  explicit TGLView(TSceneViewHandler& handler);
  ~TGLView() override;

  // Double-buffered RGBA with a depth buffer in a compatibility profile, so the
  // fixed-function pipeline is available. Set as the default before any window
  // exists.
  static QSurfaceFormat SceneSurfaceFormat();

  // Size of the drawing surface in device pixels.
  int ClientWidth() const;
  int ClientHeight() const;

  // Makes the context current on this thread; false while there is none.
  bool makeCurrent();
  void doneCurrent();

  // The room the renderer may take while it draws and presents a frame: its
  // buffers for the window's size, the code it compiles for a new drawing
  // state, the storage for what a frame sends. It cannot fail gracefully
  // when memory runs out, so the room is held between frames and given back
  // to it for the time of each frame. A frame whose room cannot be held
  // waits, and is drawn as soon as the room can be held again. Sizes the room
  // for the frames of `cubeCount` cubes at the current size; false when that
  // much cannot be held now.
  bool ReserveFramesFor(int cubeCount);
  // True when the next frame has its room, held now if it was not.
  bool FrameRoomHeld() override;
  // Gives the room back until the next frame, or FrameRoomHeld, holds it
  // again: for Qt, which cannot fail gracefully either, to show a window in.
  void LendFrameRoom() override;

  // Paints one frame and presents it, as a repaint request does, and tells
  // what the frame did; a frame that waits for its room tells nothing. The tests and the benchmark
  // may ask for the reference drawing of the cubes instead of the batched one the program draws.
  TFrameReport PaintNow(TCubeDrawing drawing = TCubeDrawing::Batched);
  // Paints one frame and reads it back, in device pixels, before presenting it.
  QImage grabFramebuffer(TCubeDrawing drawing = TCubeDrawing::Batched);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Makes the context for the native window that has just been created and
  // sets up the fixed state and the view in it.
  void CreateContext();
  // Follows the exposure of the window this one is shown in.
  void WatchParent();
  TFrameReport DrawFrame(TCubeDrawing drawing);
  void Present();
  void RepaintWindow();
  // Runs `frame` with the frame room given back to the renderer; false,
  // without running it, when the room cannot be held.
  template <typename Frame>
  bool InFrameRoom(Frame&& frame);

  TSceneViewHandler& Handler;
  QOpenGLContext Context;
  bool ContextCreated = false;
  bool AltAlone = false;      // Alt is down and no other key came since
  bool FramePending = false;  // a frame was asked for while the surface was hidden
  QSize PresentedSize;        // the size of the last frame swapped to the screen
  QWindow* WatchedParent = nullptr;
  TAddressRoom FrameRoom;
  std::size_t FrameRoomBytes = 0;
  // Looks again, while a frame waits for its room, whether it can be held.
  QTimer FrameRoomRetry;
};
