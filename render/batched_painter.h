#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "color_triple.h"
#include "coord_array.h"
#include "cut_open_cubes.h"
#include "face_batches.h"
#include "occlusion_buffer.h"
#include "screen_projection.h"

// The fast counterpart of DrawCubesOneByOne and DrawCubeEdgesOneByOne: the same
// picture, drawn from face batches that are rebuilt only when the cube list
// changes. Per frame it walks the tiles that face the eye from near to far and
// sends only the rectangles that something already drawn does not hide.
// Expects the window's context to be current; leaves the fixed state and the
// model-view matrix as it found them.
class TBatchedPainter {
 public:
  // Draws cubes 1..count of the coordinate arrays filled and lit in
  // `cubeColor`, or with `filled` false only their visible edges. The batches
  // are rebuilt first when `listVersion`, `count` or `edge` differ from the
  // last build. Where the near plane cuts into the cubes, their insides are
  // sent as well. Falls back to the per-cube drawing only when the cubes are
  // not on one grid or the view has no eye position.
  void Draw(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int count,
            long double edge, std::uint64_t listVersion, TColorTriple cubeColor, bool filled);

  // Rectangles sent in the last frame, or -1 when it used the per-cube drawing.
  int RectanglesSent() const { return LastRectanglesSent; }
  // Milliseconds the last rebuild of the batches took.
  double LastRebuildMilliseconds() const { return RebuildMilliseconds; }
  // Milliseconds the last frame spent deciding what to send.
  double LastSortingMilliseconds() const { return SortingMilliseconds; }

 private:
  void RebuildIfStale(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                      int count, long double edge, std::uint64_t listVersion);
  // Fills the per-frame arrays with what the current view can show.
  void GatherVisible(bool withEdges);
  // Records the pixels the face covers, when it lies wholly between the near
  // and the far plane.
  void CoverCellFace(const TCellFace& face);
  // Adds the rectangle on the plane across `axis` at `position` to what the
  // frame sends, unless the record of covered pixels proves it hidden, and
  // records what it covers. With `mayReachNear` it may reach nearer than the
  // near plane, where its projection means nothing: then it is dropped when
  // wholly nearer, and sent untested and unrecorded when cut.
  void AddIfVisible(int axis, int direction, float position, const TGridRectangle& rectangle,
                    bool withEdges, bool mayReachNear);
  void AddEdges(int axis, float position, const TGridRectangle& rectangle);
  void SendFaces();
  void SendEdges();
  // The cubes the near plane cuts, and their neighbours, one by one as the
  // per-cube drawing draws them: filled, or their outlines.
  void SendCutOpenCubes(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                        long double edge, bool filled, GLenum primitiveType);

  TFaceBatchBuilder Builder;
  TFaceBatches Batches;
  bool Built = false;
  std::uint64_t BuiltVersion = 0;
  int BuiltCount = 0;
  long double BuiltEdge = 0.0L;
  double RebuildMilliseconds = 0.0;
  double SortingMilliseconds = 0.0;
  int LastRectanglesSent = 0;

  // Per frame; their storage lasts from frame to frame.
  TScreenProjection Projection;
  TOcclusionBuffer Occlusion;
  TScreenProjection::TPlane Near{};
  float Overlap = 0.0f;  // how far a rectangle sent reaches past its faces
  bool NearPlaneCutsSponge = false;
  TCutOpenCubes CutOpenCubes;
  std::vector<std::pair<float, int>> FacingTiles;    // depth of the centre, tile
  std::array<std::vector<TVertex>, 6> VisibleQuads;  // by normal: axis * 2 + (direction > 0)
  std::vector<TVertex> VisibleLines;
};
