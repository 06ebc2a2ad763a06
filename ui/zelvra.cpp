#include "zelvra.h"

#include <QFont>

#include "cube_list.h"
#include "gl_view.h"
#include "view_setup.h"

long double ZoomFactor = 1.0L;
bool NormalView = true;

namespace {

const QPoint OuterPosition(37, 5);
const QSize OuterSize(948, 728);

}  // namespace

TFrmGL::TFrmGL() {
  setObjectName("FrmGL");
  setWindowTitle("FrmGL");
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  setFont(font);

  View = new GLView(*this);
  setCentralWidget(View);

  BackColor = {0.4f, 0.7f, 0.9f};
  CubeColor = {1.0f, 0.0f, 0.0f};
  TiltAngle = 70.0f;

  move(OuterPosition);
  resize(OuterSize);
}

TFrmGL::~TFrmGL() { FormDestroy(); }

void TFrmGL::Repaint() { View->update(); }

void TFrmGL::FormCreate() { SetupFixedState(); }

void TFrmGL::FormResize() {
  SetupView(View->ClientWidth(), View->ClientHeight(), TiltAngle);
  Repaint();
}

void TFrmGL::PaintScene() {
  for (int i = 1; i <= CubeCount; ++i) {
    XCoords[i] = CubeCentres[i].x;
    YCoords[i] = CubeCentres[i].y;
    ZCoords[i] = CubeCentres[i].z;
  }
  ClearFrame(BackColor);
  ApplyZoom(ZoomFactor);
  if (NormalView) {
    DrawCubesOneByOne(XCoords, YCoords, ZCoords, CubeCount, CubeEdge, CubeColor);
  } else {
    DrawCubeEdgesOneByOne(XCoords, YCoords, ZCoords, CubeCount, CubeEdge, CubeColor);
  }
}

void TFrmGL::FormDestroy() {
  View->makeCurrent();
  View->doneCurrent();
}

void TFrmGL::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!OuterSizeFitted) FitOuterSize();
}

// The size given is the window's outer size; take off whatever frame the
// window manager adds so the whole window, frame included, is 948 x 728.
void TFrmGL::FitOuterSize() {
  OuterSizeFitted = true;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame == QSize(0, 0)) return;
  resize(OuterSize - frame);
  move(OuterPosition);
}
