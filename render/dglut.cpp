/*
 * Draws a cube straight from two fixed tables, pairing each row of corner indices with the normal
 * in the same row; SolidCube passes its work to CubeFaces with quads.
 */
#include "dglut.h"

namespace {

// Rows match those of FaceCorners, whose corners run counterclockwise seen from outside.
constexpr GLfloat FaceNormals[6][3] = {
    {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
    {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f},
};

// Corner indices of each face, in drawing order.
constexpr GLint FaceCorners[6][4] = {
    {0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3},
};

}  // namespace

void SolidCube(double edge) { CubeFaces(static_cast<float>(edge), GL_QUADS); }

void CubeFaces(float size, GLenum primitiveType) {
  const GLfloat h = size / 2;
  const GLfloat corners[8][3] = {
      {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h},
      {h, -h, -h},  {h, -h, h},  {h, h, h},  {h, h, -h},
  };
  for (int face = 0; face < 6; ++face) {
    glBegin(primitiveType);
    glNormal3fv(FaceNormals[face]);
    for (GLint corner : FaceCorners[face]) glVertex3fv(corners[corner]);
    glEnd();
  }
}
