#pragma once

#include "color_triple.h"
#include "cube_set.h"

// Draws the cubes one by one in immediate mode, each translated to its
// centre, filled and lit in `cubeColor`. This is the reference drawing; with
// back faces culled, as frames draw it, a cube the near plane cuts open shows
// the faces its neighbours turn towards its inside. Leaves the model-view
// matrix as it found it.
void DrawCubesOneByOne(const TCubeSet& cubes, TColorTriple cubeColor);

// Edges-only counterpart of DrawCubesOneByOne and its reference: the outline
// of every cube face as unlit lines in `cubeColor`, with the lines a solid
// sponge would hide removed (see DrawVisibleEdges). Outlines are drawn as
// polygons in line mode, so that with back faces culled only the faces the
// filled drawing shows are outlined. Leaves the fixed state and the
// model-view matrix as it found them.
void DrawCubeEdgesOneByOne(const TCubeSet& cubes, TColorTriple cubeColor);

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
