#pragma once

#include <cstddef>

// The address space the program sets aside for what Qt and the software
// renderer will ask for, as measured on this program: what it holds back in a
// TAddressRoom so that their allocations cannot be refused half way through.

inline constexpr std::size_t Megabytes = std::size_t{1} << 20;

// What the program takes from the start of the process until its window
// shows and takes its first commands.
std::size_t RoomForStartUp();

// What the software renderer takes beyond the prepared drawing, at most, for
// the frames of a sponge of `cubeCount` cubes in any view and display mode at
// the window's start-up size.
std::size_t RoomForFrames(int cubeCount);

// What the software renderer takes for the buffers of a drawing surface of
// width x height pixels, at most: colour and depth, and the image it hands
// to the window system.
std::size_t RoomForFramebuffers(int width, int height);

// What an error box takes while it shows.
std::size_t RoomForErrorBox();
