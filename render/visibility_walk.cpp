#include "visibility_walk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>

namespace {

// Where the eye lies along one axis against a block's three parts: before
// the first, in part 0, 1 or 2, or past the last.
constexpr int EyeClasses = 5;

// For each way the eye can lie against a block's parts (the classes of x, y
// and z), the 27 parts numbered x * 9 + y * 3 + z, nearest first: by the sum
// of the distances in parts along the axes, which no line from the eye can
// run against.
using TPartOrder = std::array<std::uint8_t, 27>;
using TPartOrders = std::array<TPartOrder, EyeClasses * EyeClasses * EyeClasses>;

TPartOrders MakePartOrders() {
  TPartOrders orders{};
  for (int classes = 0; classes < EyeClasses * EyeClasses * EyeClasses; ++classes) {
    const int eye[3] = {classes / 25 - 1, classes / 5 % 5 - 1, classes % 5 - 1};
    TPartOrder& order = orders[classes];
    for (int part = 0; part < 27; ++part) order[part] = static_cast<std::uint8_t>(part);
    const auto distance = [&](int part) {
      const int along[3] = {part / 9, part / 3 % 3, part % 3};
      return std::abs(along[0] - eye[0]) + std::abs(along[1] - eye[1]) +
             std::abs(along[2] - eye[2]);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return distance(a) < distance(b); });
  }
  return orders;
}

const TPartOrders& PartOrders() {
  static const TPartOrders orders = MakePartOrders();
  return orders;
}

// The corners of a box that make its outline in the window, in order round
// it, for an eye on side `sides[axis]` of the box along each axis (+1 past
// its high side, -1 before its low one, 0 between): the corners of the faces
// turned to the eye, less the one they all share where there are three.
// Every line from the eye that meets the box enters it through one of those
// faces, so their outline is the box's, and no hull need be sought.
struct TOutlineCorners {
  std::array<std::uint8_t, 6> Corners{};
  int Count = 0;
  int Nearest = 0;  // the corner nearest the eye, which all those faces share
  int Bits = 0;     // a bit for each of Corners
};

TOutlineCorners MakeOutlineCorners(const std::array<int, 3>& sides) {
  // The corner nearest the eye (low along the axes it lies between) and the
  // bits of the axes along which the eye lies outside.
  int nearest = 0;
  std::array<int, 3> outside{};
  int count = 0;
  int between = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (sides[axis] > 0) nearest |= 1 << axis;
    if (sides[axis] != 0) {
      outside[count++] = 1 << axis;
    } else {
      between = 1 << axis;
    }
  }
  const auto corners = [nearest](std::initializer_list<int> flips) {
    TOutlineCorners made;
    made.Nearest = nearest;
    for (const int flip : flips) {
      made.Corners[made.Count++] = static_cast<std::uint8_t>(nearest ^ flip);
      made.Bits |= 1 << (nearest ^ flip);
    }
    return made;
  };
  const int a = outside[0];
  const int b = outside[1];
  const int c = outside[2];
  switch (count) {
    case 3:  // three faces round the nearest corner: a hexagon without it
      return corners({a, a | b, b, b | c, c, c | a});
    case 2:  // two faces sharing an edge: a hexagon round both
      return corners({b, b | between, between, between | a, a, 0});
    case 1: {  // one face
      const int u = (7 & ~a) & -(7 & ~a);
      const int v = 7 & ~a & ~u;
      return corners({0, u, u | v, v});
    }
    default:
      return {};
  }
}

// MakeOutlineCorners for each way the eye can lie against a box, numbered
// (sides[0] + 1) * 9 + (sides[1] + 1) * 3 + sides[2] + 1. Made when the
// program starts rather than on first use: a cell looks it up, and the
// check whether it is made kept the look-up from being inlined.
using TOutlineTable = std::array<TOutlineCorners, 27>;
const TOutlineTable OutlineTable = [] {
  TOutlineTable made{};
  for (int sides = 0; sides < 27; ++sides)
    made[sides] = MakeOutlineCorners({sides / 9 - 1, sides / 3 % 3 - 1, sides % 3 - 1});
  return made;
}();

const TOutlineCorners& OutlineCorners(const std::array<int, 3>& sides) {
  return OutlineTable[(sides[0] + 1) * 9 + (sides[1] + 1) * 3 + sides[2] + 1];
}

}  // namespace

// One run of the walk: its inputs, and the window points of the grid points
// of the block of cells being visited, which its cells share.
class TVisibilityWalk::TRun {
 public:
  TRun(TVisibilityWalk& walk, const TFaceBatches& batches, const TView& view, TCoverageMask& mask,
       TListener& listener)
      : Walk(walk),
        Batches(batches),
        Projection(view.Projection),
        NearPlaneCuts(view.NearPlaneCuts),
        Reach(view.Reach),
        Near(view.Projection.NearPlane()),
        Far(view.Projection.FarPlane()),
        Mask(mask),
        Listener(listener) {
    for (int axis = 0; axis < 3; ++axis)
      EyeCell[axis] =
          static_cast<int>(std::upper_bound(batches.GridLines[axis].begin(),
                                            batches.GridLines[axis].end(), Projection.Eye()[axis]) -
                           batches.GridLines[axis].begin()) -
          1;
  }

  void VisitBlock(int level, const TCell& first);

 private:
  // The faces of a cell that can show, by axis: the side turned to the eye
  // (+1 or -1), 0 for none, and the kind of the faces there; how many there
  // are; and the side the eye sees along each axis, whether or not a face
  // there can show.
  struct TCellFaces {
    std::array<int, 3> Directions{};
    std::array<TFaceBatches::TPlaneKind, 3> Kinds{};
    int Count = 0;
    std::array<int, 3> Seen{};
  };
  // Where the corners of a cell's faces that can show lie in the window;
  // Whole when the near and far planes leave them all.
  struct TCellCorners {
    std::array<TScreenProjection::TWindowPoint, 8> Window;
    bool Whole = true;
  };

  // Starts fetching the records of the blocks of cells that make up the
  // block of 9 x 9 x 9 cells from `first`: each is read when its block is
  // visited, and they lie apart in memory, so that reading them one by one
  // waited for each.
  void FetchCellBlocks(const TCell& first) const;
  // `number`: the filled cell's number in the batches.
  void VisitCell(const TCell& cell, int number);
  // False when no face of the cell can show.
  bool FacesThatCanShow(const TCell& cell, int number, TCellFaces& faces) const;
  // Projects the corners of the faces; true when they lie whole within a
  // rectangle covered already.
  bool CellHidden(const TCell& cell, const TCellFaces& faces, TCellCorners& corners);
  void OfferCellFaces(const TCell& cell, int number, const TCellFaces& faces,
                      const TCellCorners& corners);
  // The grid point of the block being visited at corner `corner` of the
  // cell `cell`, numbered x * 16 + y * 4 + z over the block's 4 x 4 x 4.
  int BlockPoint(const TCell& cell, int corner) const {
    return (cell[0] - PointsFirst[0] + (corner & 1)) * 16 +
           (cell[1] - PointsFirst[1] + (corner >> 1 & 1)) * 4 + cell[2] - PointsFirst[2] +
           (corner >> 2 & 1);
  }
  // Projects grid point `point` of the block unless it has been already;
  // false when the near or far plane clips it away.
  bool ProjectBlockPoint(int point);
  // The clip coordinates of the grid point where lines x, y and z cross.
  TScreenProjection::TClip GridClip(int x, int y, int z) const {
    const auto& a = Walk.LineClip[0][x];
    const auto& b = Walk.LineClip[1][y];
    const auto& c = Walk.LineClip[2][z];
    return {a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2], a[3] + b[3] + c[3]};
  }
  // Offers a face turned to the eye, with its polygon in the window: records
  // what it covers, and sends its rectangle if it shows.
  void OfferFace(std::int32_t rectangle, const TShownRectangle& seen,
                 const TCoverageMask::TPolygon& polygon);
  // The same for a face whose pixels are recorded with others: only sends
  // its rectangle if it shows.
  void TestFace(std::int32_t rectangle, const TShownRectangle& seen,
                const TCoverageMask::TPolygon& polygon);
  // True when the block of `side` cells from `first` shows nothing: the near
  // plane leaves it whole and its outline in the window is covered (where the
  // far plane cuts it, what that leaves of its faces turned to the eye).
  bool BlockHidden(const TCell& first, int side) const;
  // The window polygon of what the near and far planes leave of the quad;
  // false when they leave nothing.
  bool ProjectShownPart(const std::array<TVertex, 4>& corners,
                        TCoverageMask::TPolygon& polygon) const;
  // True when the near plane passes through the cell.
  bool NearPlaneCutsCell(const TCell& cell) const;

  TVisibilityWalk& Walk;
  const TFaceBatches& Batches;
  const TScreenProjection& Projection;
  const bool NearPlaneCuts;
  const double Reach;
  const TScreenProjection::TPlane Near;
  const TScreenProjection::TPlane Far;
  TCoverageMask& Mask;
  TListener& Listener;
  TCell EyeCell{};  // the cell holding the eye, numbered past the grid where it lies outside
  // The block of cells being visited: its lowest cell, and a bit per grid
  // point that tells whether it is projected, and whether the near and far
  // planes leave it.
  TCell PointsFirst{};
  std::uint64_t PointsProjected = 0;
  std::uint64_t PointsWhole = 0;
  std::array<TScreenProjection::TWindowPoint, 64> BlockPoints;
};

void TVisibilityWalk::Prepare(const TFaceBatches& batches) {
  Sent.assign((batches.Rectangles.size() + 63) / 64, 0);
  for (int axis = 0; axis < 3; ++axis) {
    LineClip[axis].resize(batches.GridLines[axis].size());
    SideSeen[axis].resize(batches.GridLines[axis].size());
  }
  BlockFilled.clear();
  const TCell& cells = batches.CellsPerAxis;
  TopLevel = 1;
  for (int side = 3; side < std::max({cells[0], cells[1], cells[2]}); side *= 3) ++TopLevel;
  // Level 1 is the batches' own blocks of cells; each level above marks the
  // blocks that hold a filled part of the level below.
  BlocksPerAxis = {cells, batches.BlocksPerAxis};
  BlockFilled.resize(2);
  for (int level = 2; level <= TopLevel; ++level) {
    const TCell& below = BlocksPerAxis[level - 1];
    const TCell blocks = {(below[0] + 2) / 3, (below[1] + 2) / 3, (below[2] + 2) / 3};
    std::vector<std::uint8_t> filled(static_cast<std::size_t>(blocks[0]) * blocks[1] * blocks[2]);
    for (int x = 0; x < below[0]; ++x)
      for (int y = 0; y < below[1]; ++y)
        for (int z = 0; z < below[2]; ++z) {
          const bool part =
              level == 2
                  ? batches.CellBlocks[batches.BlockNumber(x, y, z)].Filled != 0
                  : BlockFilled[level - 1]
                               [(static_cast<std::size_t>(x) * below[1] + y) * below[2] + z] != 0;
          if (part)
            filled[(static_cast<std::size_t>(x / 3) * blocks[1] + y / 3) * blocks[2] + z / 3] = 1;
        }
    BlocksPerAxis.push_back(blocks);
    BlockFilled.push_back(std::move(filled));
  }
}

void TVisibilityWalk::Run(const TFaceBatches& batches, const TView& view, TCoverageMask& mask,
                          TListener& listener) {
  std::fill(Sent.begin(), Sent.end(), 0);
  const TVertex& eye = view.Projection.Eye();
  for (int axis = 0; axis < 3; ++axis) {
    const std::vector<float>& lines = batches.GridLines[axis];
    for (std::size_t cell = 0; cell + 1 < lines.size(); ++cell)
      SideSeen[axis][cell] = eye[axis] < lines[cell] ? -1 : eye[axis] > lines[cell + 1] ? 1 : 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
      LineClip[axis][line] = view.Projection.ClipTerm(axis, lines[line]);
      if (axis == 0)
        for (int i = 0; i < 4; ++i) LineClip[axis][line][i] += view.Projection.ClipConstant()[i];
    }
  }
  TRun(*this, batches, view, mask, listener).VisitBlock(TopLevel, {0, 0, 0});
}

void TVisibilityWalk::TRun::VisitBlock(int level, const TCell& first) {
  int side = 1;
  for (int i = 0; i < level; ++i) side *= 3;
  const TFaceBatches::TCellBlock* cells = nullptr;
  if (level == 1) {
    cells = &Batches.CellBlocks[Batches.BlockNumber(first[0] / 3, first[1] / 3, first[2] / 3)];
    if (cells->Filled == 0) return;
  } else {
    const TCell& blocks = Walk.BlocksPerAxis[level];
    if (!Walk.BlockFilled[level][(static_cast<std::size_t>(first[0] / side) * blocks[1] +
                                  first[1] / side) *
                                     blocks[2] +
                                 first[2] / side])
      return;
  }
  if (BlockHidden(first, side)) return;
  if (level == 2) FetchCellBlocks(first);
  const int partSide = side / 3;
  int classes = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const int offset = EyeCell[axis] - first[axis];
    classes = classes * EyeClasses + (offset < 0 ? 0 : offset >= side ? 4 : 1 + offset / partSide);
  }
  const TCell& gridCells = Batches.CellsPerAxis;
  if (cells) {
    PointsFirst = first;
    PointsProjected = 0;
  }
  const TPartOrder& order = PartOrders()[classes];
  if (cells) {
    for (const std::uint8_t part : order)
      if (cells->Filled & std::uint32_t{1} << part)
        VisitCell({first[0] + part / 9, first[1] + part / 3 % 3, first[2] + part % 3},
                  cells->CellNumber(part));
    return;
  }
  for (const std::uint8_t part : order) {
    const TCell partFirst = {first[0] + part / 9 * partSide, first[1] + part / 3 % 3 * partSide,
                             first[2] + part % 3 * partSide};
    if (partFirst[0] < gridCells[0] && partFirst[1] < gridCells[1] && partFirst[2] < gridCells[2])
      VisitBlock(level - 1, partFirst);
  }
}

void TVisibilityWalk::TRun::FetchCellBlocks(const TCell& first) const {
  const TCell& blocks = Batches.BlocksPerAxis;
  const TCell low = {first[0] / 3, first[1] / 3, first[2] / 3};
  const int lastZ = std::min(low[2] + 2, blocks[2] - 1);
  for (int x = low[0]; x < std::min(low[0] + 3, blocks[0]); ++x)
    for (int y = low[1]; y < std::min(low[1] + 3, blocks[1]); ++y) {
      __builtin_prefetch(&Batches.CellBlocks[Batches.BlockNumber(x, y, low[2])]);
      __builtin_prefetch(&Batches.CellBlocks[Batches.BlockNumber(x, y, lastZ)]);
    }
}

inline bool TVisibilityWalk::TRun::ProjectBlockPoint(int point) {
  const std::uint64_t bit = std::uint64_t{1} << point;
  if (!(PointsProjected & bit)) {
    PointsProjected |= bit;
    const TScreenProjection::TClip clip = GridClip(
        PointsFirst[0] + point / 16, PointsFirst[1] + point / 4 % 4, PointsFirst[2] + point % 4);
    const bool whole = clip[3] - clip[2] >= 0.0 && (!NearPlaneCuts || clip[3] + clip[2] >= 0.0);
    PointsWhole = whole ? PointsWhole | bit : PointsWhole & ~bit;
    if (whole) BlockPoints[point] = Projection.FromClip(clip);
  }
  return (PointsWhole & bit) != 0;
}

inline void TVisibilityWalk::TRun::VisitCell(const TCell& cell, int number) {
  TCellFaces faces;
  if (!FacesThatCanShow(cell, number, faces)) return;
  // Where the cell's faces lie in their tiles is looked up once its corners
  // are projected and tested; fetched from memory meanwhile.
  __builtin_prefetch(&Batches.FacePlace[static_cast<std::size_t>(number) * 6]);
  TCellCorners corners;
  if (CellHidden(cell, faces, corners)) return;
  OfferCellFaces(cell, number, faces, corners);
}

inline bool TVisibilityWalk::TRun::FacesThatCanShow(const TCell& cell, int number,
                                                    TCellFaces& faces) const {
  // A face between two cubes shows only from inside the front one, where the
  // near plane cuts it open; most cells have no face that can show at all.
  for (int axis = 0; axis < 3; ++axis) {
    const int direction = Walk.SideSeen[axis][cell[axis]];
    faces.Seen[axis] = direction;
    if (direction == 0) continue;
    const bool open = Batches.OpenFaces[number] & 1 << TFaceBatches::FaceIndex(axis, direction);
    if (!open) {
      TCell front = cell;
      front[axis] += direction;
      if (!NearPlaneCuts || !NearPlaneCutsCell(front)) continue;
    }
    faces.Kinds[axis] = TFaceBatches::PlaneKind(open ? direction : 0);
    faces.Directions[axis] = direction;
    ++faces.Count;
  }
  return faces.Count != 0;
}

inline bool TVisibilityWalk::TRun::CellHidden(const TCell& cell, const TCellFaces& faces,
                                              TCellCorners& corners) {
  // Only the corners of the faces that can show are needed, and those of
  // the cell's outline where its faces are recorded by it (a face turned to
  // the eye that cannot show can reach past the others). Where the near and
  // far planes leave them whole, a cell whose faces lie within a rectangle
  // covered already is done with at once; the rectangle holds what the cell
  // records, so that the walk records the same whatever the reach.
  int needed = faces.Count >= 2 ? OutlineCorners(faces.Seen).Bits : 0;
  for (int axis = 0; axis < 3; ++axis)
    if (faces.Directions[axis] != 0)
      for (const int corner : BoxFaceCorners(axis, faces.Directions[axis])) needed |= 1 << corner;
  TCoverageMask::TBox box;
  for (int remaining = needed; remaining != 0 && corners.Whole; remaining &= remaining - 1) {
    const int corner = std::countr_zero(static_cast<unsigned>(remaining));
    const int point = BlockPoint(cell, corner);
    corners.Whole = ProjectBlockPoint(point);
    corners.Window[corner] = BlockPoints[point];
    box.Add(corners.Window[corner]);
  }
  return corners.Whole && Mask.BoxHidden(box, Reach);
}

inline void TVisibilityWalk::TRun::OfferCellFaces(const TCell& cell, int number,
                                                  const TCellFaces& faces,
                                                  const TCellCorners& corners) {
  // Where two faces or three can show and the near and far planes leave the
  // cell whole, the cell's outline is recorded once for all of them, which
  // costs less than a shape and a record for each: every line from the eye
  // through it meets the cell or something in front of it first (a face
  // turned to the eye that cannot show has a cube in front of it). The faces
  // are tested first, each on its own; only a rectangle not yet sent needs
  // its face tested at all.
  const TOutlineCorners* const outline =
      corners.Whole && faces.Count >= 2 ? &OutlineCorners(faces.Seen) : nullptr;
  TCoverageMask::TPolygon polygon;
  for (int axis = 0; axis < 3; ++axis) {
    const int direction = faces.Directions[axis];
    if (direction == 0) continue;
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    const int line = cell[axis] + (direction > 0 ? 1 : 0);
    const std::int32_t rectangle =
        Batches.FaceRectangle(number, axis, direction, line, faces.Kinds[axis], cell[u], cell[v]);
    // Sent rectangles are read back when the listener gathers them; fetched
    // from memory while the face is tested.
    __builtin_prefetch(&Batches.Rectangles[rectangle]);
    if (corners.Whole) {
      polygon.Count = 4;
      const std::array<int, 4> faceCorners = BoxFaceCorners(axis, direction);
      for (int i = 0; i < 4; ++i) polygon.Corners[i] = corners.Window[faceCorners[i]];
    } else {
      const auto gridLine = [](int index) { return static_cast<std::uint16_t>(index); };
      const TGridRectangle face = {gridLine(cell[u]), gridLine(cell[v]), gridLine(cell[u] + 1),
                                   gridLine(cell[v] + 1)};
      if (!ProjectShownPart(Batches.Corners(axis, Batches.GridLines[axis][line], face), polygon))
        continue;
    }
    if (outline) {
      TestFace(rectangle, {axis, direction, line}, polygon);
    } else {
      OfferFace(rectangle, {axis, direction, line}, polygon);
    }
  }
  if (!outline) return;
  polygon.Count = outline->Count;
  for (int i = 0; i < outline->Count; ++i) polygon.Corners[i] = corners.Window[outline->Corners[i]];
  Mask.Record(TCoverageMask::TShape(polygon));
}

inline void TVisibilityWalk::TRun::TestFace(std::int32_t rectangle, const TShownRectangle& seen,
                                            const TCoverageMask::TPolygon& polygon) {
  std::uint64_t& sent = Walk.Sent[rectangle / 64];
  const std::uint64_t bit = std::uint64_t{1} << rectangle % 64;
  if (!(sent & bit) && !Mask.Hidden(TCoverageMask::TShape(polygon), Reach)) {
    sent |= bit;
    Listener.RectangleShows(rectangle, seen);
  }
}

void TVisibilityWalk::TRun::OfferFace(std::int32_t rectangle, const TShownRectangle& seen,
                                      const TCoverageMask::TPolygon& polygon) {
  std::uint64_t& sent = Walk.Sent[rectangle / 64];
  const std::uint64_t bit = std::uint64_t{1} << rectangle % 64;
  const TCoverageMask::TShape shape(polygon);
  if (sent & bit) {
    Mask.Record(shape);
  } else if (Mask.Cover(shape, Reach)) {
    sent |= bit;
    Listener.RectangleShows(rectangle, seen);
  }
}

bool TVisibilityWalk::TRun::BlockHidden(const TCell& first, int side) const {
  TCell last{};
  TVertex low{};
  TVertex high{};
  for (int axis = 0; axis < 3; ++axis) {
    last[axis] = std::min(first[axis] + side, Batches.CellsPerAxis[axis]);
    low[axis] = Batches.GridLines[axis][first[axis]];
    high[axis] = Batches.GridLines[axis][last[axis]];
  }
  if (NearPlaneCuts && Projection.NearPlaneCuts(low, high)) return false;
  const TVertex& eye = Projection.Eye();
  std::array<int, 3> sides{};
  for (int axis = 0; axis < 3; ++axis)
    sides[axis] = eye[axis] < low[axis] ? -1 : eye[axis] > high[axis] ? 1 : 0;
  const TOutlineCorners& outline = OutlineCorners(sides);
  if (outline.Count == 0) return false;
  // Where the far plane leaves the faces turned to the eye whole, the
  // block's outline stands for them, and they hide all of it.
  // Clip coordinates from the grid lines' terms, as the cells' corners.
  const auto clipAt = [&](int corner) {
    return GridClip(corner & 1 ? last[0] : first[0], corner & 2 ? last[1] : first[1],
                    corner & 4 ? last[2] : first[2]);
  };
  const auto beforeFar = [](const TScreenProjection::TClip& clip) {
    return clip[3] - clip[2] >= 0.0;
  };
  bool whole = beforeFar(clipAt(outline.Nearest));
  TCoverageMask::TPolygon polygon;
  polygon.Count = outline.Count;
  for (int i = 0; i < outline.Count && whole; ++i) {
    const TScreenProjection::TClip clip = clipAt(outline.Corners[i]);
    whole = beforeFar(clip);
    if (whole) polygon.Corners[i] = Projection.FromClip(clip);
  }
  if (whole) {
    // The rectangle around the outline first: most hidden blocks lie well
    // inside what is covered, where that test is cheaper.
    TCoverageMask::TBox box;
    for (int i = 0; i < polygon.Count; ++i) box.Add(polygon.Corners[i]);
    if (Mask.BoxHidden(box, Reach)) return true;
    return Mask.Hidden(TCoverageMask::TShape(polygon), Reach);
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (sides[axis] == 0) continue;
    std::array<TVertex, 4> face;
    const std::array<int, 4> faceCorners = BoxFaceCorners(axis, sides[axis]);
    for (int i = 0; i < 4; ++i) face[i] = BoxCorner(low, high, faceCorners[i]);
    if (ProjectShownPart(face, polygon) && !Mask.Hidden(TCoverageMask::TShape(polygon), Reach))
      return false;
  }
  return true;
}

bool TVisibilityWalk::TRun::ProjectShownPart(const std::array<TVertex, 4>& corners,
                                             TCoverageMask::TPolygon& polygon) const {
  std::array<double, 4> beyondNear{};
  std::array<double, 4> beforeFar{};
  bool whole = true;
  for (int i = 0; i < 4; ++i) {
    beyondNear[i] = NearPlaneCuts ? Near.At(corners[i]) : 1.0;
    beforeFar[i] = Far.At(corners[i]);
    whole = whole && beyondNear[i] >= 0.0 && beforeFar[i] >= 0.0;
  }
  polygon.Count = 0;
  if (whole) {
    for (const TVertex& corner : corners)
      polygon.Corners[polygon.Count++] = Projection.Project(corner);
    return true;
  }
  // Clipped by one plane after the other, as the renderer clips.
  std::array<TVertex, TCoverageMask::MostCorners> points{};
  std::array<TVertex, TCoverageMask::MostCorners> kept{};
  std::copy(corners.begin(), corners.end(), points.begin());
  int count = 4;
  for (const TScreenProjection::TPlane* plane : {&Near, &Far}) {
    if (plane == &Near && !NearPlaneCuts) continue;
    int keptCount = 0;
    for (int i = 0; i < count; ++i) {
      const TVertex& a = points[i];
      const TVertex& b = points[(i + 1) % count];
      const double atA = plane->At(a);
      const double atB = plane->At(b);
      if (atA >= 0.0) kept[keptCount++] = a;
      if ((atA >= 0.0) == (atB >= 0.0)) continue;
      const double t = atA / (atA - atB);
      TVertex crossing{};
      for (int axis = 0; axis < 3; ++axis)
        crossing[axis] = static_cast<float>(a[axis] + t * (b[axis] - a[axis]));
      kept[keptCount++] = crossing;
    }
    points = kept;
    count = keptCount;
  }
  for (int i = 0; i < count; ++i) polygon.Corners[polygon.Count++] = Projection.Project(points[i]);
  return polygon.Count > 0;
}

bool TVisibilityWalk::TRun::NearPlaneCutsCell(const TCell& cell) const {
  TVertex centre{};
  TVertex half{};
  for (int axis = 0; axis < 3; ++axis) {
    const float low = Batches.GridLines[axis][cell[axis]];
    const float high = Batches.GridLines[axis][cell[axis] + 1];
    centre[axis] = (low + high) / 2;
    half[axis] = (high - low) / 2;
  }
  const double middle = Near.At(centre);
  // Erring towards true costs only faces the depth test hides.
  const double spread = Near.Spread(half) * (1.0 + 1e-5);
  return middle - spread <= 0.0 && middle + spread >= 0.0;
}
