#pragma once

#include <GL/gl.h>

#include "color_triple.h"
#include "cube_set.h"

// Draws the cubes one by one in immediate mode, each translated to its
// centre, filled and lit in `cubeColor`. This is the reference drawing.
// Leaves the model-view matrix as it found it.
void DrawCubesOneByOne(const TCubeSet& cubes, TColorTriple cubeColor);

// Edges-only counterpart of DrawCubesOneByOne and its reference: every cube
// edge as an unlit line in `cubeColor`, with the lines a solid sponge would
// hide removed (see DrawVisibleEdges). Leaves the fixed state and the
// model-view matrix as it found them.
void DrawCubeEdgesOneByOne(const TCubeSet& cubes, TColorTriple cubeColor);

// The edge of every cube as the reference drawing of either display mode
// hands it to the cube primitive: the filled drawing passes it through
// SolidCube, which narrows it by way of a double. Drawings that must round
// their vertices exactly as the reference does use this size.
float ReferenceCubeSize(long double edge, bool filled);

// Cube i of the set as the reference drawing places it: on a matrix of its
// own, translated to its centre, its six faces drawn as `primitiveType`.
// Leaves the model-view matrix as it found it.
void DrawCubeAt(const TCubeSet& cubes, int i, float size, GLenum primitiveType);

// The reference drawing of either display mode: DrawCubesOneByOne when
// `filled`, DrawCubeEdgesOneByOne otherwise.
void DrawCubesReference(const TCubeSet& cubes, TColorTriple cubeColor, bool filled);

// The edges-only picture: `drawFaces` fills the depth buffer only, pushed
// slightly back so that the edges lying on the faces stay in front of it; then
// `drawLines` draws the edges unlit in `lineColor`, and those a solid sponge
// would hide fail the depth test. Leaves the fixed state as it found it.
void BeginHiddenLineMask();
void BeginVisibleLines(TColorTriple lineColor);
void EndVisibleLines();

template <typename DrawFaces, typename DrawLines>
void DrawVisibleEdges(TColorTriple lineColor, DrawFaces drawFaces, DrawLines drawLines) {
  BeginHiddenLineMask();
  drawFaces();
  BeginVisibleLines(lineColor);
  drawLines();
  EndVisibleLines();
}
