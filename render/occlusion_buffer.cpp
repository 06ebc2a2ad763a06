#include "occlusion_buffer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int BlockSide = 8;
constexpr std::uint64_t AllPixels = ~std::uint64_t{0};
// How far inside a quad's edges a pixel centre must lie to count as covered,
// in pixels: the renderer snaps vertices to a grid of 1/256 pixel, so a
// centre nearer an edge than that may fall outside the quad it draws.
constexpr double EdgeMargin = 1.0 / 64;

// Pixels no farther outside the window than this are clamped to its edge.
constexpr float WindowMargin = 4.0f;

// The pixels of one block in columns c0..c1 and rows r0..r1, all within 0..7.
std::uint64_t PixelBits(int c0, int c1, int r0, int r1) {
  const std::uint64_t row = ((std::uint64_t{1} << (c1 - c0 + 1)) - 1) << c0;
  const std::uint64_t everyRow = row * 0x0101010101010101u;
  const std::uint64_t rows = (~std::uint64_t{0} >> (BlockSide * (BlockSide - 1 - r1 + r0)))
                             << (BlockSide * r0);
  return everyRow & rows;
}

// floor() without a library call, for values of either sign whose size stays
// far below the shift, as window coordinates do.
int Floor(double value) {
  const int shift = 1 << 20;
  return static_cast<int>(value + shift) - shift;
}

std::size_t BlockCount(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>((width + BlockSide - 1) / BlockSide) *
         ((height + BlockSide - 1) / BlockSide);
}

}  // namespace

void TOcclusionBuffer::Reserve(int width, int height) {
  // A quad being covered spans at most every block of the frame.
  Blocks.reserve(BlockCount(width, height));
  NewCover.reserve(BlockCount(width, height));
}

bool TOcclusionBuffer::Fits(int width, int height) const {
  return BlockCount(width, height) <= std::min(Blocks.capacity(), NewCover.capacity());
}

void TOcclusionBuffer::Clear(int width, int height) {
  Width = width;
  Height = height;
  BlocksAcross = (width + BlockSide - 1) / BlockSide;
  BlocksUp = (height + BlockSide - 1) / BlockSide;
  Blocks.resize(static_cast<std::size_t>(BlocksAcross) * BlocksUp);
  for (int by = 0; by < BlocksUp; ++by) {
    for (int bx = 0; bx < BlocksAcross; ++bx) {
      // Pixels past the window's edge count as covered: nothing is drawn there.
      const int columns = std::min(BlockSide, width - bx * BlockSide);
      const int rows = std::min(BlockSide, height - by * BlockSide);
      BlockAt(bx, by) = {~PixelBits(0, columns - 1, 0, rows - 1), 0.0f};
    }
  }
}

TOcclusionBuffer::TPixelBounds TOcclusionBuffer::Bounds(const TQuad& quad, int margin) const {
  float minX = quad[0].X, maxX = quad[0].X, minY = quad[0].Y, maxY = quad[0].Y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, quad[i].X);
    maxX = std::max(maxX, quad[i].X);
    minY = std::min(minY, quad[i].Y);
    maxY = std::max(maxY, quad[i].Y);
  }
  // Clamped in floating point first: a corner far outside the window must not
  // overflow the conversion.
  auto clamp = [](float value, int high) {
    return Floor(std::clamp(value, -WindowMargin, high + WindowMargin));
  };
  return {std::max(clamp(minX, Width) - margin, 0), std::max(clamp(minY, Height) - margin, 0),
          std::min(clamp(maxX, Width) + margin, Width - 1),
          std::min(clamp(maxY, Height) + margin, Height - 1)};
}

bool TOcclusionBuffer::Hidden(const TQuad& quad) const {
  const TPixelBounds bounds = Bounds(quad, 1);
  if (bounds.Left > bounds.Right || bounds.Bottom > bounds.Top) return true;
  const float nearest =
      std::min(std::min(quad[0].Depth, quad[1].Depth), std::min(quad[2].Depth, quad[3].Depth));
  for (int by = bounds.Bottom / BlockSide; by <= bounds.Top / BlockSide; ++by) {
    const int r0 = std::max(bounds.Bottom - by * BlockSide, 0);
    const int r1 = std::min(bounds.Top - by * BlockSide, BlockSide - 1);
    for (int bx = bounds.Left / BlockSide; bx <= bounds.Right / BlockSide; ++bx) {
      const int c0 = std::max(bounds.Left - bx * BlockSide, 0);
      const int c1 = std::min(bounds.Right - bx * BlockSide, BlockSide - 1);
      const std::uint64_t needed = PixelBits(c0, c1, r0, r1);
      const TBlock& block = Blocks[by * BlocksAcross + bx];
      if ((block.Covered & needed) != needed || !(block.FarDepth < nearest)) return false;
    }
  }
  return true;
}

void TOcclusionBuffer::Cover(const TQuad& quad) {
  double area = 0.0;
  for (int i = 0; i < 4; ++i) {
    const auto& a = quad[i];
    const auto& b = quad[(i + 1) % 4];
    area += double{a.X} * b.Y - double{b.X} * a.Y;
  }
  if (!(std::fabs(area) > 0.0)) return;
  const double orientation = area > 0.0 ? 1.0 : -1.0;

  const TPixelBounds bounds = Bounds(quad, 0);
  if (bounds.Left > bounds.Right || bounds.Bottom > bounds.Top) return;
  const int bx0 = bounds.Left / BlockSide;
  const int by0 = bounds.Bottom / BlockSide;
  const int across = bounds.Right / BlockSide - bx0 + 1;
  const int up = bounds.Top / BlockSide - by0 + 1;
  NewCover.assign(static_cast<std::size_t>(across) * up, 0);

  // Each edge bounds the span of a row from the left or from the right, at an
  // x that moves by a fixed step from row to row; a level edge bounds rows.
  struct TEdge {
    double X0, Y0, Step;
    bool Left;
  };
  TEdge edges[4];
  int edgeCount = 0;
  double lowestRow = bounds.Bottom;
  double highestRow = bounds.Top + 1.0;
  for (int i = 0; i < 4; ++i) {
    const auto& a = quad[i];
    const auto& b = quad[(i + 1) % 4];
    const double rise = double{b.Y} - a.Y;
    if (rise == 0.0) {
      // Inside lies above the edge when it runs the way the quad turns.
      if ((double{b.X} - a.X) * orientation > 0.0) {
        lowestRow = std::max(lowestRow, a.Y + EdgeMargin);
      } else {
        highestRow = std::min(highestRow, a.Y - EdgeMargin);
      }
      continue;
    }
    edges[edgeCount++] = {a.X, a.Y, (double{b.X} - a.X) / rise, rise * orientation < 0.0};
  }

  for (int y = bounds.Bottom; y <= bounds.Top; ++y) {
    // The span of pixel centres inside all four edges on this row.
    const double centreY = y + 0.5;
    if (centreY <= lowestRow || centreY >= highestRow) continue;
    double left = bounds.Left - 1.0;
    double right = bounds.Right + 1.0;
    for (int i = 0; i < edgeCount; ++i) {
      const double x = edges[i].X0 + (centreY - edges[i].Y0) * edges[i].Step;
      if (edges[i].Left) {
        left = std::max(left, x);
      } else {
        right = std::min(right, x);
      }
    }
    left = std::min(left, bounds.Right + 1.0);
    right = std::max(right, bounds.Left - 1.0);
    const int first = std::max(Floor(left + EdgeMargin - 0.5) + 1, bounds.Left);
    const int last = std::min(-Floor(-(right - EdgeMargin - 0.5)) - 1, bounds.Right);
    const int row = y % BlockSide;
    for (int bx = first / BlockSide; first <= last && bx <= last / BlockSide; ++bx) {
      const int c0 = std::max(first - bx * BlockSide, 0);
      const int c1 = std::min(last - bx * BlockSide, BlockSide - 1);
      NewCover[(y / BlockSide - by0) * across + (bx - bx0)] |= PixelBits(c0, c1, row, row);
    }
  }

  const float farthest =
      std::max(std::max(quad[0].Depth, quad[1].Depth), std::max(quad[2].Depth, quad[3].Depth));
  for (int j = 0; j < up; ++j) {
    for (int i = 0; i < across; ++i) {
      const std::uint64_t added = NewCover[j * across + i];
      if (added == 0) continue;
      TBlock& block = BlockAt(bx0 + i, by0 + j);
      const int columns = std::min(BlockSide, Width - (bx0 + i) * BlockSide);
      const int rows = std::min(BlockSide, Height - (by0 + j) * BlockSide);
      const bool wasFull = block.Covered == AllPixels;
      if ((added | ~PixelBits(0, columns - 1, 0, rows - 1)) == AllPixels) {
        // The quad alone covers the block, no farther than its farthest corner.
        block.FarDepth = wasFull ? std::min(block.FarDepth, farthest) : farthest;
        block.Covered = AllPixels;
      } else if ((added & ~block.Covered) != 0) {
        block.FarDepth = std::max(block.FarDepth, farthest);
        block.Covered |= added;
      }
    }
  }
}
