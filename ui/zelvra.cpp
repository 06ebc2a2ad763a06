#include "zelvra.h"

#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <new>

#include "command_room.h"
#include "cube_list.h"
#include "error_box.h"
#include "form_layout.h"
#include "gl_view.h"
#include "main_menu_bar.h"
#include "unit2.h"
#include "view_setup.h"
#include "virtual_key.h"
#include "window_system.h"

long double ZoomFactor = 1.0L;
bool NormalView = true;
bool MouseDragging = false;
int LastMouseX = 0;
int LastMouseY = 0;

void ResetWindowState() {
  ZoomFactor = 1.0L;
  NormalView = true;
  MouseDragging = false;
  LastMouseX = 0;
  LastMouseY = 0;
}

namespace {

// The outer frame, decoration included.
const QRect OuterFrame(37, 5, 948, 728);

constexpr long double ZoomStep = 1.01L;
// Eighths of a degree of wheel turn per zoom step: ten steps to a notch.
constexpr int WheelPerZoomStep = 12;

constexpr int VkEscape = 27;
constexpr int VkD = 68;
constexpr int VkU = 85;

int PackedColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace

TFrmGL::TFrmGL() {
  setObjectName("FrmGL");
  setWindowTitle("FrmGL");
  setFont(FormFont());

  View = new TGLView(*this);
  QWidget* viewContainer = QWidget::createWindowContainer(View, this);
  viewContainer->setObjectName("GLView");
  setCentralWidget(viewContainer);
  CreateMainMenu();
  DescribeScene();

  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName("ColorDialog1");
  ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

  BackColor = {0.4f, 0.7f, 0.9f};
  CubeColor = {1.0f, 0.0f, 0.0f};
  TiltAngle = 70.0f;

  WindowSystem::KeepOuterFrame(*this, OuterFrame);

  // The first command may fail already, and its box needs its memory.
  HoldCommandRoom();

  Form2 = new TForm2(*this);
  connect(Form2, &TForm2::DisplayModeChosen, this, [this](bool normalView) {
    // The dialog shows the mode that is drawn.
    if (!RunCommand([&] { ShowDisplayMode(normalView); })) Form2->ShowChosenMode(NormalView);
  });
}

TFrmGL::~TFrmGL() { FormDestroy(); }

void TFrmGL::CreateMainMenu() {
  MainMenu1 = new TMainMenuBar(this);
  setMenuBar(MainMenu1);
  MainMenu1->setObjectName("MainMenu1");
  // Menus stay in the window on every desktop, as the keys and captions expect.
  MainMenu1->setNativeMenuBar(false);

  AddCommand(MainMenu1, "N1", "Прочитать", &TFrmGL::N1Click);

  QMenu* colourMenu = MainMenu1->addMenu("Цвет ");
  colourMenu->menuAction()->setObjectName("N2");
  AddCommand(colourMenu, "N3", "Фона", &TFrmGL::N3Click);
  AddCommand(colourMenu, "N4", "Поликуба", &TFrmGL::N4Click);

  QMenu* sizeMenu = MainMenu1->addMenu("Размер");
  sizeMenu->menuAction()->setObjectName("N5");
  AddCommand(sizeMenu, "N6", "Уменьшить (D)", &TFrmGL::N6Click);
  AddCommand(sizeMenu, "N7", "Увеличить (U)", &TFrmGL::N7Click);

  AddCommand(MainMenu1, "N8", "Форма выдачи", &TFrmGL::N8Click);
  AddCommand(MainMenu1, "Zelvra1", "Zelvra", &TFrmGL::Zelvra1Click);
  // The menus open as windows of their own, which take no font from the
  // window they belong to: they are given the bar's.
  for (QMenu* menu : {colourMenu, sizeMenu}) menu->setFont(font());

  // F10 reaches the menu bar as well as Alt, as desktop users expect.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [this] { EnterMenuBar(); });
}

void TFrmGL::EnterMenuBar() {
  // From the drawing area's own window the keyboard first comes back here.
  activateWindow();
  MainMenu1->setFocus(Qt::MenuBarFocusReason);
  MainMenu1->setActiveAction(MainMenu1->actions().constFirst());
}

void TFrmGL::AddCommand(QWidget* menu, const char* name, const QString& caption,
                        void (TFrmGL::*handler)()) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  ConnectCommand(action, &QAction::triggered, this, [this, handler] {
    // While a modal dialog of the program is open the window takes no input;
    // a click already on its way when the dialog opened (the second of a
    // double click) still reaches the menu and is dropped here, as are the
    // clicks that come between an error and its box.
    if (QApplication::activeModalWidget() != nullptr || ErrorBoxPending()) return;
    (this->*handler)();
  });
}

void TFrmGL::Repaint() { View->requestUpdate(); }

void TFrmGL::FormCreate() { SetupFixedState(); }

void TFrmGL::FormResize() {
  SetupView(View->ClientWidth(), View->ClientHeight(), TiltAngle);
  ViewZoom.Reset();
  // The window has its new size whatever memory is left: its frames wait for
  // their memory, and the drawing storage stays as it was where it cannot grow.
  const bool framesReserved = View->ReserveFramesFor(CubeCount);
  Repaint();
  PrepareCubeDrawing();
  if (!framesReserved) throw std::bad_alloc();
}

TFrameReport TFrmGL::PaintScene(TCubeDrawing drawing) {
  CopyCubeCentres();
  const TFrameReport report = FramePainter.Paint({.Cubes = CopiedCubes(),
                                                  .BackColor = BackColor,
                                                  .CubeColor = CubeColor,
                                                  .Filled = NormalView,
                                                  .ZoomFactor = ViewZoom.Fold(ZoomFactor),
                                                  .Drawing = drawing});
  ZoomFactor = 1.0L;
  return report;
}

void TFrmGL::CopyCubeCentres() {
  for (int i = 1; i <= CubeCount; ++i) {
    XCoords[i] = CubeCentres[i].x;
    YCoords[i] = CubeCentres[i].y;
    ZCoords[i] = CubeCentres[i].z;
  }
}

void TFrmGL::PrepareCubeDrawing() {
  CopyCubeCentres();
  FramePainter.PrepareCubeList(CopiedCubes(), View->ClientWidth(), View->ClientHeight());
}

TCubeSet TFrmGL::CopiedCubes() const {
  // Entry 0 of the copies is never used.
  const auto cubes = [&](const TCoordArray& coords) {
    return std::span<const float>(coords.Data() + 1, CubeCount);
  };
  return {cubes(XCoords), cubes(YCoords), cubes(ZCoords), CubeEdge, CubeListVersion};
}

void TFrmGL::FormDestroy() { View->doneCurrent(); }

void TFrmGL::FormKeyDown(int key) {
  if (key == VkEscape) {
    close();
    return;
  }
  if (key == VkD) RunCommand([this] { N6Click(); });
  if (key == VkU) RunCommand([this] { N7Click(); });
}

void TFrmGL::FormMouseDown(int x, int y) {
  MouseDragging = true;
  LastMouseX = x;
  LastMouseY = y;
}

// One degree per pixel, about the sponge's own y axis and then its x axis,
// straight onto the context's model-view matrix.
void TFrmGL::FormMouseMove(int x, int y) {
  if (!MouseDragging) return;
  RunCommand([&] {
    View->makeCurrent();
    RotateView(static_cast<float>(x - LastMouseX), static_cast<float>(y - LastMouseY));
    Repaint();
    LastMouseX = x;
    LastMouseY = y;
  });
}

void TFrmGL::FormMouseUp() { MouseDragging = false; }

void TFrmGL::FormMouseWheel(int angleDelta) {
  RunCommand([&] {
    WheelRemainder += angleDelta;
    // Division truncates toward zero, so the remainder keeps the sign of the turn.
    const int steps = WheelRemainder / WheelPerZoomStep;
    WheelRemainder -= steps * WheelPerZoomStep;
    for (int step = 0; step < steps; ++step) N7Click();
    for (int step = 0; step > steps; --step) N6Click();
  });
}

void TFrmGL::DescribeScene() {
  centralWidget()->setAccessibleName("Menger sponge");
  const QString cubes = CubeCount == 1 ? "1 cube" : QString("%1 cubes").arg(CubeCount);
  centralWidget()->setAccessibleDescription(cubes +
                                            (NormalView ? ", filled view" : ", edges only"));
}

void TFrmGL::N1Click() { ChangeCubes(ResetCubes); }

void TFrmGL::N3Click() {
  if (PickColor(BackColor)) Repaint();
}

void TFrmGL::N4Click() {
  if (PickColor(CubeColor)) Repaint();
}

void TFrmGL::N6Click() {
  ZoomFactor = ZoomFactor / ZoomStep;
  Repaint();
}

void TFrmGL::N7Click() {
  ZoomFactor = ZoomFactor * ZoomStep;
  Repaint();
}

void TFrmGL::N8Click() {
  ShowDialog(*Form2);
  Form2->raise();
  WindowSystem::GiveKeyboard(*Form2);
}

void TFrmGL::ShowDisplayMode(bool normalView) {
  NormalView = normalView;
  DescribeScene();
  Repaint();
}

void TFrmGL::Zelvra1Click() { ChangeCubes(RefineCubes); }

// Frames must never allocate, so the drawing of a new list is prepared here,
// and if memory runs out the command takes the list back: the frames go on
// drawing the sponge they drew before and the error box says so once. The
// OpenGL driver's own memory for the new frames cannot be refused without a
// crash, so their memory is held before the drawing is prepared: whatever the
// preparation takes, it is still free when the frames come.
void TFrmGL::ChangeCubes(void (*change)()) {
  change();
  try {
    if (!View->ReserveFramesFor(CubeCount)) throw std::bad_alloc();
    PrepareCubeDrawing();
  } catch (const std::bad_alloc&) {
    UndoCubeChange();
    View->ReserveFramesFor(CubeCount);
    throw;
  }
  DescribeScene();
  Repaint();
}

bool TFrmGL::PickColor(TColorTriple& picked) {
  ColorDialog1->setCurrentColor(LastPickedColor);
  if (RunDialog(*ColorDialog1) != QDialog::Accepted) return false;
  LastPickedColor = ColorDialog1->selectedColor();
  picked = ColorToFloats(PackedColor(LastPickedColor));
  return true;
}

void TFrmGL::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyFromQtKey(event->key());
  RunHandler([&] { FormKeyDown(key); });
}
