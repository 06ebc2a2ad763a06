#include "occlusion_buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int BlockSide = 8;
constexpr float Uncovered = std::numeric_limits<float>::infinity();
// How far inside a polygon's edges a pixel centre must lie to count as
// covered, in pixels: the renderer snaps vertices to a grid of 1/256 pixel, so
// a centre nearer an edge than that may fall outside the polygon it draws.
constexpr double EdgeMargin = 1.0 / 64;
// A pixel the polygon could touch has its centre no farther outside an edge
// than half a pixel, along either axis.
constexpr double TouchMargin = -(0.5 + EdgeMargin);

// floor() without a library call, for values of either sign whose size stays
// far below the shift, as clamped window coordinates do.
int Floor(double value) {
  const int shift = 1 << 20;
  return static_cast<int>(value + shift) - shift;
}

std::size_t BlockCount(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>((width + BlockSide - 1) / BlockSide) *
         ((height + BlockSide - 1) / BlockSide);
}

std::size_t PixelCount(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * height;
}

}  // namespace

// The edges of a convex polygon as functions A x + B y + C, positive inside,
// each shifted by a margin in pixels (positive inwards).
class TOcclusionBuffer::TEdges {
 public:
  TEdges(const TPolygon& polygon, double margin) {
    double area = 0.0;
    for (int i = 0; i < polygon.Count; ++i) {
      const auto& a = polygon.Corners[i];
      const auto& b = polygon.Corners[(i + 1) % polygon.Count];
      area += double{a.X} * b.Y - double{b.X} * a.Y;
    }
    Flat = !(std::fabs(area) > 0.0);
    const double turn = area > 0.0 ? 1.0 : -1.0;
    for (int i = 0; i < polygon.Count; ++i) {
      const auto& a = polygon.Corners[i];
      const auto& b = polygon.Corners[(i + 1) % polygon.Count];
      const double along = -turn * (double{b.Y} - a.Y);
      const double up = turn * (double{b.X} - a.X);
      const double shift = margin * (std::fabs(along) + std::fabs(up));
      Lines[i] = {along, up, -(along * a.X + up * a.Y) - shift};
    }
    Count = polygon.Count;
  }

  bool Flat = false;

  // The pixel centres of row y inside every edge, within columns 0..width - 1.
  TSpan Row(int y, int width) const {
    const double centreY = y + 0.5;
    double left = 0.0;
    double right = width;
    for (int i = 0; i < Count; ++i) {
      const TLine& line = Lines[i];
      const double rest = line.Up * centreY + line.Constant;
      if (line.Along > 0.0) {
        left = std::max(left, -rest / line.Along);
      } else if (line.Along < 0.0) {
        right = std::min(right, -rest / line.Along);
      } else if (rest < 0.0) {
        return {1, 0};
      }
    }
    if (!(left <= right)) return {1, 0};
    // Centres x + 0.5 from left to right.
    return {std::max(-Floor(-(left - 0.5)), 0), std::min(Floor(right - 0.5), width - 1)};
  }

 private:
  struct TLine {
    double Along, Up, Constant;
  };
  std::array<TLine, MostCorners> Lines{};
  int Count = 0;
};

void TOcclusionBuffer::Reserve(int width, int height) {
  Depth.reserve(PixelCount(width, height));
  BlockFarthest.reserve(BlockCount(width, height));
}

bool TOcclusionBuffer::Fits(int width, int height) const {
  return PixelCount(width, height) <= Depth.capacity() &&
         BlockCount(width, height) <= BlockFarthest.capacity();
}

void TOcclusionBuffer::Clear(int width, int height) {
  Width = width;
  Height = height;
  BlocksAcross = (width + BlockSide - 1) / BlockSide;
  BlocksUp = (height + BlockSide - 1) / BlockSide;
  Depth.assign(PixelCount(width, height), Uncovered);
  BlockFarthest.assign(BlockCount(width, height), Uncovered);
}

TOcclusionBuffer::TSpan TOcclusionBuffer::Reach(const TPolygon& polygon, float TWindowPoint::*along,
                                                int limit, int margin) {
  float low = polygon.Corners[0].*along;
  float high = low;
  for (int i = 1; i < polygon.Count; ++i) {
    low = std::min(low, polygon.Corners[i].*along);
    high = std::max(high, polygon.Corners[i].*along);
  }
  // Clamped in floating point first: a corner far outside the window must not
  // overflow the conversion.
  const auto pixel = [&](float value) { return Floor(std::clamp(value, -4.0f, limit + 4.0f)); };
  return {std::max(pixel(low) - margin, 0), std::min(pixel(high) + margin, limit - 1)};
}

bool TOcclusionBuffer::Hidden(const TPolygon& polygon) const {
  if (polygon.Count < 3) return true;
  const TSpan rows = Reach(polygon, &TWindowPoint::Y, Height, 1);
  float nearest = polygon.Corners[0].Depth;
  for (int i = 1; i < polygon.Count; ++i) nearest = std::min(nearest, polygon.Corners[i].Depth);
  const TSpan columns = Reach(polygon, &TWindowPoint::X, Width, 1);
  if (rows.First > rows.Last || columns.First > columns.Last) return true;
  // Most hidden faces lie behind blocks covered whole by nearer faces.
  if (BlocksNearer(columns, rows, nearest)) return true;
  const TEdges edges(polygon, TouchMargin);
  for (int y = rows.First; y <= rows.Last; ++y)
    if (!RowHidden(y, edges.Row(y, Width), nearest)) return false;
  return true;
}

bool TOcclusionBuffer::RowHidden(int y, TSpan span, float nearest) const {
  const float* blocks = &BlockFarthest[static_cast<std::size_t>(y / BlockSide) * BlocksAcross];
  const float* depths = &Depth[static_cast<std::size_t>(y) * Width];
  for (int x = span.First; x <= span.Last;) {
    const int blockEnd = std::min((x / BlockSide + 1) * BlockSide - 1, span.Last);
    if (!(blocks[x / BlockSide] < nearest)) {
      float farthest = depths[x];
      for (int column = x + 1; column <= blockEnd; ++column)
        farthest = std::max(farthest, depths[column]);
      if (!(farthest < nearest)) return false;
    }
    x = blockEnd + 1;
  }
  return true;
}

void TOcclusionBuffer::Cover(const TPolygon& polygon) {
  if (polygon.Count < 3) return;
  const TEdges edges(polygon, EdgeMargin);
  if (edges.Flat) return;
  const TSpan rows = Reach(polygon, &TWindowPoint::Y, Height, 0);
  const TSpan columns = Reach(polygon, &TWindowPoint::X, Width, 0);
  if (rows.First > rows.Last || columns.First > columns.Last) return;
  float farthest = polygon.Corners[0].Depth;
  for (int i = 1; i < polygon.Count; ++i) farthest = std::max(farthest, polygon.Corners[i].Depth);
  for (int y = rows.First; y <= rows.Last; ++y) CoverRow(y, edges.Row(y, Width), farthest);
  RefreshBlocks(columns, rows, farthest);
}

void TOcclusionBuffer::CoverRow(int y, TSpan span, float farthest) {
  float* depths = &Depth[static_cast<std::size_t>(y) * Width];
  for (int x = span.First; x <= span.Last; ++x) depths[x] = std::min(depths[x], farthest);
}

bool TOcclusionBuffer::BlocksNearer(TSpan columns, TSpan rows, float nearest) const {
  for (int by = rows.First / BlockSide; by <= rows.Last / BlockSide; ++by)
    for (int bx = columns.First / BlockSide; bx <= columns.Last / BlockSide; ++bx)
      if (!(BlockFarthest[static_cast<std::size_t>(by) * BlocksAcross + bx] < nearest))
        return false;
  return true;
}

// Brings the blocks under the polygon up to date with their pixels: only a
// block whose farthest pixel lay beyond `farthest` can have come nearer.
void TOcclusionBuffer::RefreshBlocks(TSpan columns, TSpan rows, float farthest) {
  for (int by = rows.First / BlockSide; by <= rows.Last / BlockSide; ++by) {
    for (int bx = columns.First / BlockSide; bx <= columns.Last / BlockSide; ++bx) {
      float& block = BlockFarthest[static_cast<std::size_t>(by) * BlocksAcross + bx];
      if (!(block > farthest)) continue;
      float blockFarthest = 0.0f;
      const int blockColumns = std::min(BlockSide, Width - bx * BlockSide);
      const int top = std::min((by + 1) * BlockSide, Height);
      for (int y = by * BlockSide; y < top; ++y) {
        const float* depths = &Depth[static_cast<std::size_t>(y) * Width + bx * BlockSide];
        for (int x = 0; x < blockColumns; ++x) blockFarthest = std::max(blockFarthest, depths[x]);
      }
      block = blockFarthest;
    }
  }
}
