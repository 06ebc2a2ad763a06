#pragma once

// The two ways of drawing the cubes: from face batches, or one by one, which
// is the reference picture the batches are checked and timed against.
enum class TCubeDrawing { Batched, Reference };

// What painting one frame did, for the tests and the benchmark.
struct TFrameReport {
  // The drawing the frame used: Reference when asked for, or when the batches
  // cannot show the cubes in this view or were not prepared for them.
  TCubeDrawing Path = TCubeDrawing::Batched;
  // Rectangles the batched drawing sent; 0 on the reference path.
  int RectanglesSent = 0;
  // The batched drawing deciding what to send.
  double DecidingMilliseconds = 0.0;
  // Handing the parts found so far to the renderer while deciding (its
  // threads draw them meanwhile): the time that took, and when the first
  // part went, from the start of deciding; 0 when no part went early.
  double HandingOverMilliseconds = 0.0;
  double FirstPartMilliseconds = 0.0;
};
