// Frames must never allocate, and a command that runs out of memory must
// leave the sponge as it was. This program replaces operator new so that it
// can count the allocations of a stretch of code and make one of them fail.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "cube_list.h"
#include "error_box.h"
#include "gui_harness.h"

namespace {

// While Watching, every operator new is counted, and the one numbered FailAt
// (from 1) throws std::bad_alloc; the ones after it succeed again, as when a
// single large request cannot be met.
bool Watching = false;
long Allocations = 0;
long FailAt = 0;
bool Failed = false;

void Watch(long failAt) {
  Allocations = 0;
  FailAt = failAt;
  Failed = false;
  Watching = true;
}

// Allocations of one frame drawn and presented, as a repaint request draws it.
long FrameAllocations(TFrmGL& form) {
  Watch(0);
  form.SceneView()->PaintNow();
  Watching = false;
  return Allocations;
}

}  // namespace

// Every form of new and delete that the drivers and Qt use goes through
// malloc and free here, so that blocks from one are always given back to the
// other, whichever library allocates.
void* operator new(std::size_t size) {
  if (Watching && ++Allocations == FailAt) {
    Failed = true;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

struct TListSnapshot {
  std::vector<TCubeCentre> Centres;
  long double Edge;
  std::uint64_t Version;
};

TListSnapshot CurrentList() {
  return {std::vector<TCubeCentre>(CubeCentres.Data(), CubeCentres.Data() + CubeCount), CubeEdge,
          CubeListVersion};
}

bool SameList(const TListSnapshot& a, const TListSnapshot& b) {
  return a.Centres.size() == b.Centres.size() && a.Edge == b.Edge && a.Version == b.Version &&
         std::memcmp(a.Centres.data(), b.Centres.data(), a.Centres.size() * sizeof(TCubeCentre)) ==
             0;
}

// Answers every error box that opens while it lives, keeping their texts.
class TBoxWatcher {
 public:
  TBoxWatcher() {
    QObject::connect(&Poll, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      Texts << box->windowTitle() + ": " + box->text();
      box->button(QMessageBox::Ok)->click();
    });
    Poll.start(5);
  }
  QStringList Texts;

 private:
  QTimer Poll;
};

// The fixed views, and one zoomed in so far that the near plane cuts the
// sponge open and the frame looks into the cut cubes.
const std::array<TSceneView, std::size(SceneViews) + 1> FrameViews = [] {
  std::array<TSceneView, std::size(SceneViews) + 1> views{};
  std::copy(std::begin(SceneViews), std::end(SceneViews), views.begin());
  views.back() = {"cut open", 0.0f, {0.0f, 1.0f, 0.0f}, 3.3L};
  return views;
}();

}  // namespace

class OutOfMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetStartState();
    NormalView = true;
  }

  // The first frame of every view and display mode, for each size of sponge
  // and after the client area has grown, and the frames right after a resize:
  // before its event has set the view up, and after. Each frame is a real one,
  // drawn and presented as a repaint request draws it.
  void framesAllocateNothing() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    QVERIFY(ResizeClientArea(form, QSize(400, 300)));
    // llvmpipe builds, in C++, the code for each OpenGL state the first time
    // it draws with it; one cube in every view and mode brings them all. Some
    // states arise only after the one a frame of another view left behind,
    // so the views are gone through twice.
    form.N1Click();
    for (int round = 0; round < 2; ++round) {
      for (const TSceneView& view : FrameViews) {
        for (bool filled : {true, false}) {
          NormalView = filled;
          SetSceneView(form, view);
          RenderFrame(form);
        }
      }
    }

    for (const QSize clientSize : {QSize(400, 300), QSize(1200, 900)}) {
      QVERIFY(ResizeClientArea(form, clientSize));
      form.N1Click();
      for (int level = 0; level <= 4; ++level) {
        if (level > 0) form.Zelvra1Click();
        for (const TSceneView& view : FrameViews) {
          for (bool filled : {true, false}) {
            NormalView = filled;
            SetSceneView(form, view);
            const long allocations = FrameAllocations(form);
            QVERIFY2(allocations == 0, qPrintable(QString("%1 allocations at level %2, %3, %4, %5")
                                                      .arg(allocations)
                                                      .arg(level)
                                                      .arg(view.Name)
                                                      .arg(filled ? "filled" : "edges")
                                                      .arg(clientSize.width())));
          }
        }
      }
    }

    for (const QSize clientSize : {QSize(500, 400), QSize(1300, 950)}) {
      form.resize(form.size() + clientSize - form.SceneView()->size());
      QCOMPARE(FrameAllocations(form), 0L);
      QVERIFY(ResizeClientArea(form, clientSize));
      QCOMPARE(FrameAllocations(form), 0L);
    }
  }

  // Each allocation the command makes is made to fail in turn. Every time the
  // list stays as it was, one box says so, and the frames after it show the
  // old sponge, drawn from its batches, with no further box.
  void commandOutOfMemoryChangesNothing_data() {
    QTest::addColumn<int>("levelBefore");
    QTest::addColumn<bool>("refine");
    QTest::newRow("Zelvra from level 3") << 3 << true;
    QTest::newRow("Zelvra from level 1") << 1 << true;
    QTest::newRow("reset at level 4") << 4 << false;
  }

  void commandOutOfMemoryChangesNothing() {
    QFETCH(int, levelBefore);
    QFETCH(bool, refine);
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    const QString expectedBox =
        ApplicationTitle(QApplication::applicationFilePath()) + ": Out of memory.";
    int failurePoints = 0;
    for (long failAt = 1;; ++failAt) {
      form.N1Click();
      for (int step = 0; step < levelBefore; ++step) form.Zelvra1Click();
      const TListSnapshot before = CurrentList();
      const QImage pictureBefore = RenderFrame(form);

      TBoxWatcher boxes;
      // With a repaint already asked for, the command's own request posts
      // nothing, so every allocation counted is one the command makes.
      form.Repaint();
      // The same boundary the menu item goes through.
      Watch(failAt);
      RunHandler([&] { refine ? form.Zelvra1Click() : form.N1Click(); });
      Watching = false;
      if (!Failed) {
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(CubeCount, refine ? before.Centres.size() * 20 : 1);
        break;
      }
      ++failurePoints;
      const QString where = QString("allocation %1").arg(failAt);
      QTRY_VERIFY2(!boxes.Texts.isEmpty(), qPrintable(where));
      QVERIFY2(SameList(CurrentList(), before), qPrintable(where));
      for (int frame = 0; frame < 3; ++frame) {
        const QImage picture = RenderFrame(form);
        QVERIFY2(picture == pictureBefore, qPrintable(where));
        QVERIFY2(form.SceneView()->PaintNow().RectanglesSent > 0, qPrintable(where));
      }
      QTest::qWait(20);
      QCOMPARE(boxes.Texts, QStringList{expectedBox});
    }
    // The preparation of a sponge allocates in many places; each was tried.
    QVERIFY2(failurePoints >= 5, qPrintable(QString::number(failurePoints)));
  }
};

ZELVRA_GUI_TEST_MAIN(OutOfMemoryTest)
#include "out_of_memory_test.moc"
