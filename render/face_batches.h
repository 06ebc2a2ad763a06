#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cube_set.h"
#include "vertex.h"

// Drawing data that depends on the cube list alone, built when the list
// changes rather than every frame. It holds what a person can see of the solid
// the cubes make up: the faces not buried between two cubes, gathered into
// rectangles on the axis-aligned planes they lie in. Where the near plane cuts
// a cube open, the eye looks through its own faces (they turn their backs to
// it) onto the faces its neighbours turn towards it, which are buried between
// two cubes; so the buried faces are gathered too, in tiles of their own.
// Each plane is cut into square tiles, and no rectangle reaches past its tile:
// a frame sends a rectangle whole when one of its faces shows, so smaller
// rectangles send less that is hidden. Knows nothing of OpenGL.

// A square piece of one axis-aligned plane, with the faces in it that share an
// outward normal.
struct TFaceTile {
  int Axis = 0;  // 0 = x, 1 = y, 2 = z
  // +1 or -1: the outward normal points this way along Axis; 0 for buried
  // faces, which look both ways.
  int Direction = 1;
  float Position = 0.0f;   // coordinate of the plane along Axis
  int FirstRectangle = 0;  // in Rectangles
  int RectangleCount = 0;
};

// Faces side by side on a tile's plane, between grid lines P0..P1 along the
// plane's first axis (Axis + 1 mod 3) and Q0..Q1 along its second
// (Axis + 2 mod 3). The cube edges on them are the grid lines they span.
// HiddenSides marks the sides beyond which the rectangle could reach a little
// without showing: faces of the same plane and normal continue there, or a
// cube in front of the plane stands there (an inner corner). Every other side
// is an outer edge, round which a face of the same cubes turns away.
struct TGridRectangle {
  enum : std::uint8_t { HiddenP0 = 1, HiddenP1 = 2, HiddenQ0 = 4, HiddenQ1 = 8 };
  std::uint16_t P0, Q0, P1, Q1;
  std::uint8_t HiddenSides = 0;
};

struct TFaceBatches {
  // False when the cubes do not sit on one grid spaced by their edge, or the
  // grid is too large; then nothing else is filled in and only the per-cube
  // drawing can show them.
  bool OnGrid = false;
  // The box holding every cube.
  TVertex BoxMin{};
  TVertex BoxMax{};
  float CellSide = 0.0f;  // the cubes' edge
  std::vector<TFaceTile> Tiles;
  std::vector<TGridRectangle> Rectangles;
  // Where the face of a cell on its side `direction` (+1 or -1) along
  // `axis` comes among its six, in FacePlace and OpenFaces.
  static int FaceIndex(int axis, int direction) { return axis * 2 + (direction > 0 ? 1 : 0); }
  // Where each face of each filled cell lies: at the cell's number (see
  // TCellBlock) * 6 + FaceIndex, the place in its tile of the rectangle
  // holding it (see FaceRectangle). A face between two cubes lies in the
  // buried rectangle both share.
  std::vector<std::uint8_t> FacePlace;
  // Per filled cell, a bit for each face with no cube in front of it,
  // numbered as in FacePlace.
  std::vector<std::uint8_t> OpenFaces;
  // Coordinates of the grid lines along each axis, where the cube faces lie.
  // Cell i along an axis lies between lines i and i + 1.
  std::array<std::vector<float>, 3> GridLines;
  // The cells of the grid, CellsPerAxis per axis, numbered from 0, in blocks
  // of 3 x 3 x 3: cell (x, y, z) lies in block (x / 3, y / 3, z / 3), at
  // (x / 3 * BlocksPerAxis[1] + y / 3) * BlocksPerAxis[2] + z / 3 in
  // CellBlocks, and is its part (x % 3) * 9 + (y % 3) * 3 + z % 3. The filled
  // cells are numbered block by block and, within a block, by part, so that
  // cells near each other in space lie near each other in memory.
  struct TCellBlock {
    std::uint32_t Filled = 0;  // bit `part` for each filled part
    std::int32_t FirstCell = 0;
    // The number of filled part `part`.
    int CellNumber(int part) const {
      return FirstCell + PartsFilled(Filled & ((std::uint32_t{1} << part) - 1));
    }
    // The bits set in `parts`; std::popcount is a library call for the
    // processors this program is built for, which need not count bits.
    static int PartsFilled(std::uint32_t parts) {
      parts -= parts >> 1 & 0x55555555u;
      parts = (parts & 0x33333333u) + (parts >> 2 & 0x33333333u);
      return static_cast<int>(((parts + (parts >> 4)) & 0x0f0f0f0fu) * 0x01010101u >> 24);
    }
  };
  std::array<int, 3> CellsPerAxis{};
  std::array<int, 3> BlocksPerAxis{};
  std::vector<TCellBlock> CellBlocks;

  // The tiles of each plane: per axis, for grid line `line`, the faces
  // looking down the axis (kind 0), up it (1) or buried (2), and the tile
  // (p / TileCells, q / TileCells) of the plane, the number of the tile's
  // first rectangle, or -1 for no tile. Kept apart from the tiles, small
  // enough to stay in the processor's caches: a frame looks up tens of
  // thousands of faces, and going through the tiles cost another wait for
  // memory each time.
  enum TPlaneKind { LookingDown = 0, LookingUp = 1, BuriedFaces = 2 };
  // The kind of the faces looking along `direction`; 0 for buried ones.
  static TPlaneKind PlaneKind(int direction) {
    return direction == 0 ? BuriedFaces : direction > 0 ? LookingUp : LookingDown;
  }
  std::array<std::vector<std::int32_t>, 3> PlaneFirstRectangles;
  std::array<int, 3> TilesAcrossP{};
  std::array<int, 3> TilesAcrossQ{};
  std::size_t PlaneTileSlot(int axis, int line, int kind, int p, int q) const {
    return ((static_cast<std::size_t>(line) * 3 + kind) * TilesAcrossP[axis] + p / TileCells) *
               TilesAcrossQ[axis] +
           q / TileCells;
  }
  // The rectangle holding the face of filled cell number `number` on its
  // side `direction` along `axis`, on grid line `line` among the faces of
  // `kind`, in slot (p, q) of the plane.
  std::int32_t FaceRectangle(int number, int axis, int direction, int line, int kind, int p,
                             int q) const {
    return PlaneFirstRectangles[axis][PlaneTileSlot(axis, line, kind, p, q)] +
           FacePlace[static_cast<std::size_t>(number) * 6 + FaceIndex(axis, direction)];
  }
  // Cells per side of a tile, the most a rectangle spans: a ninth of the
  // largest sponge's side. The faces of a tile fit in at most TileCells *
  // TileCells rectangles.
  static constexpr int TileCells = 9;

  // Where block (x, y, z) lies in CellBlocks.
  std::size_t BlockNumber(int x, int y, int z) const {
    return (static_cast<std::size_t>(x) * BlocksPerAxis[1] + y) * BlocksPerAxis[2] + z;
  }

  // The point of the plane across `axis` at `position` where grid lines p and
  // q of the plane's two axes cross.
  TVertex PointAt(int axis, float position, int p, int q) const {
    TVertex point{};
    point[axis] = position;
    point[(axis + 1) % 3] = GridLines[(axis + 1) % 3][p];
    point[(axis + 2) % 3] = GridLines[(axis + 2) % 3][q];
    return point;
  }
  // The four corners of the rectangle on the plane across `axis` at
  // `position`, in order around it.
  std::array<TVertex, 4> Corners(int axis, float position, const TGridRectangle& rectangle) const {
    return {PointAt(axis, position, rectangle.P0, rectangle.Q0),
            PointAt(axis, position, rectangle.P1, rectangle.Q0),
            PointAt(axis, position, rectangle.P1, rectangle.Q1),
            PointAt(axis, position, rectangle.P0, rectangle.Q1)};
  }
};

// Builds face batches; keeps its working storage from one build to the next.
class TFaceBatchBuilder {
 public:
  // Replaces the contents of `batches` with the data for `cubes` (their edge
  // narrowed to single, as the per-cube drawing does). Every face of a cube
  // that has no cube next to it lies in exactly one rectangle of an outer
  // tile; every other face in exactly one of a buried tile.
  void Build(const TCubeSet& cubes, TFaceBatches& batches);

 private:
  bool MapCells(const std::array<std::span<const float>, 3>& coords, float size,
                TFaceBatches& batches);
  // Numbers the filled cells block by block; returns how many there are.
  int NumberCells(TFaceBatches& batches);
  void AddPlanes(int axis, int line, TFaceBatches& batches);

  // One plane of faces: grid line Line across Axis, the faces looking along
  // Direction (0 for buried ones), as a Width x Height map Shown of face slots
  // along the plane's two axes, slot (p, q) at p * Height + q. Front is the
  // layer of cells in front of the faces, none for buried faces; cell (p, q)
  // at p * StrideP + q * StrideQ.
  struct TPlane {
    int Axis;
    int Line;
    int Direction;
    int Width;
    int Height;
    const std::vector<std::uint8_t>& Shown;
    const std::uint8_t* Front;
    std::size_t StrideP;
    std::size_t StrideQ;
  };
  void AddTiles(const TPlane& plane, TFaceBatches& batches);
  // The rectangles of the tile from slot (p0, q0), the tile's first being
  // `firstRectangle`.
  void AddRectangles(const TPlane& plane, int p0, int q0, int firstRectangle,
                     TFaceBatches& batches);
  // Notes the rectangle `rectangle` of the tile from `firstRectangle` in
  // FacePlace for every face in slots p0..p1 - 1 x q0..q1 - 1 of the plane.
  void MapFaces(const TPlane& plane, int rectangle, int firstRectangle, int p0, int p1, int q0,
                int q1, TFaceBatches& batches) const;
  bool RunOpen(const TPlane& plane, int p, int q0, int q1) const;
  // True when a slot in p0..p1 - 1 x q0..q1 - 1 of the plane shows a face or
  // has a cube in front of it (with no Front, only the first).
  static bool HidesWidening(const TPlane& plane, int p0, int p1, int q0, int q1);
  std::size_t CellOffset(int axis, int layer) const;

  // Working storage that each build fills from its cube set first: the
  // cubes as filled cells of a grid spaced by their edge, numbered from 0 per
  // axis, with one empty cell of padding on every side.
  std::array<int, 3> Size{};
  std::array<std::size_t, 3> Stride{};
  std::vector<std::uint8_t> Filled;
  // Per axis and cell number along it, what it adds to the place of a cell
  // in CellBlocks and to its part there.
  struct TCellPlace {
    std::size_t Block;
    int Part;
  };
  std::array<std::vector<TCellPlace>, 3> Places;

  // Working storage for the planes: the slots of faces looking down the
  // axis, up it, and buried between two cubes; and the shown slots not yet
  // in a rectangle.
  std::vector<std::uint8_t> ShownDown;
  std::vector<std::uint8_t> ShownUp;
  std::vector<std::uint8_t> ShownBuried;
  std::vector<std::uint8_t> Open;  // shown slots not yet in a rectangle
};
