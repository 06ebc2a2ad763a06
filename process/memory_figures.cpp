#include "memory_figures.h"

std::size_t RoomForStartUp() {
  // From the start of the program to its shown window the address space grew
  // by 257 MB (Qt's window system and fonts, the OpenGL driver and its
  // compiler, a thread of the renderer per processor, the window's 12 MB of
  // coordinates); the rest is for more processors than measured on, and for
  // the error box.
  return 384 * Megabytes;
}

std::size_t RoomForFrames(int cubeCount) {
  // Measured over the fixed, random and cut-open views in both display modes,
  // the most a fresh level-n sponge's frames added was 15 MB at level 0 (the
  // renderer compiling its code for each new drawing state), 3 MB at level 2,
  // 11 MB at level 3 and 42 MB at level 4; held with half as much again.
  constexpr std::size_t Base = 24 * Megabytes;
  constexpr std::size_t PerCube = 400;
  return Base + static_cast<std::size_t>(cubeCount) * PerCube;
}

std::size_t RoomForFramebuffers(int width, int height) {
  // Four bytes a pixel for each of the back buffer, the depth buffer and the
  // image presented, and as many again for the old buffers still held while
  // the new ones are made.
  constexpr std::size_t BytesPerPixel = 4 * 3 * 2;
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel;
}

std::size_t RoomForErrorBox() {
  // The box's window, its backing store on the X server, its icons and text,
  // and what Qt allocates to lay it out and run its event loop, with room to
  // spare.
  return 16 * Megabytes;
}
