#pragma once

// The fixed OpenGL state and the view of the main window. Both expect the
// window's context to be current.

// Enables the fixed state every frame relies on: depth test, lighting with
// light 0 at its defaults, colour material, and normalised normals so that the
// zoom scale in the model-view matrix leaves the shading alone.
void SetupFixedState();

// Rebuilds viewport, projection and base view for a drawing surface of
// width x height device pixels: 18 degrees vertical field of view, near plane
// 7, far plane 10, eye 9 units from the origin, the sponge tilted by
// `tiltAngle` degrees about (1, 0, 1). Rotation and zoom gathered in the
// model-view matrix are discarded. A height of 0 gives a degenerate projection
// and no error; it lasts until the next call.
void SetupView(int width, int height, float tiltAngle);

// Turns the view by `aboutY` degrees about the sponge's own y axis, then by
// `aboutX` degrees about its x axis, on top of the current model-view matrix.
void RotateView(float aboutY, float aboutX);
