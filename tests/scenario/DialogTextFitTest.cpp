// Every text of every dialog fits its control, whichever Japanese face
// fontconfig gives the dialog font: no line wraps and no glyph is cut, drawn
// at scale 1 and at scale 2. CTest runs these tests once for each face the
// install script installs, with a fontconfig set-up that offers that face
// alone (VUSK_TEST_FACE names it), as on a system where it is the only one.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Afx.h"
#include "platform/framework/files/CFileException.h"
#include "platform/render/Canvas.h"
#include "platform/render/Colors.h"
#include "platform/render/ControlGeometry.h"
#include "platform/render/Renderer.h"
#include "platform/win/Internals.h"
#include "res/Resources.h"
#include "tests/scenario/ProgramHarness.h"

namespace {

constexpr double kScales[] = {1.0, 2.0};

// The face this run is meant to see, or "" for whatever the system gives.
std::string ExpectedFace() {
  const char* face = std::getenv("VUSK_TEST_FACE");
  return face ? face : "";
}

// The pixels of a picture and the box and count of those that are "ink".
struct Ink {
  int count = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return count ? right - left : 0; }
  int Height() const { return count ? bottom - top : 0; }
};

class Picture {
 public:
  Picture(int width, int height, double scale)
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                             static_cast<int>(width * scale + 0.5),
                                             static_cast<int>(height * scale + 0.5))),
        m_cr(cairo_create(m_surface)) {
    cairo_scale(m_cr, scale, scale);
  }
  ~Picture() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  cairo_t* Cairo() const { return m_cr; }
  std::uint32_t At(int x, int y) const {
    cairo_surface_flush(m_surface);
    const unsigned char* row =
        cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  int Width() const { return cairo_image_surface_get_width(m_surface); }
  int Height() const { return cairo_image_surface_get_height(m_surface); }

  // The pixels where this picture differs from `other` (of the same size),
  // or, without one, the pixels that are not the dialog face.
  Ink InkAgainst(const Picture* other) const {
    Ink ink;
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) {
        const bool marked = other ? At(x, y) != other->At(x, y) : At(x, y) != render::kColorFace;
        if (!marked) continue;
        if (ink.count++ == 0) ink = Ink{1, x, y, x + 1, y + 1};
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
    return ink;
  }

 private:
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};

// The scene with every control enabled, unpressed and without focus, so a
// text is drawn once, in the text colour, in both pictures compared.
render::SceneView PlainScene(HWND top) {
  render::SceneView scene = win::BuildScene(win::FromHandle(top));
  for (render::ItemView& item : scene.items) {
    item.enabled = true;
    item.focused = false;
    item.pressed = false;
  }
  return scene;
}

// Checks that the text of each button and static of `top` appears in the
// dialog exactly as it does drawn alone on one line (or, for a message
// box's text, wrapped at the width the box gave it): the same ink, in a box
// of the same size, at scale 1 and 2. A wrapped line moves ink and changes
// the box; a cut glyph loses ink.
void ExpectTextsFit(HWND top, bool wrapsByDesign = false) {
  win::Window* window = win::FromHandle(top);
  ASSERT_NE(window, nullptr);
  const render::Font& font = win::FontOf(window);
  const render::SceneView scene = PlainScene(top);
  int checked = 0;
  for (std::size_t i = 0; i < scene.items.size(); ++i) {
    const render::ItemView& item = scene.items[i];
    const bool text =
        item.kind == render::ItemKind::PushButton || item.kind == render::ItemKind::Static;
    if (!text || item.text.empty()) continue;
    ++checked;
    SCOPED_TRACE(item.text);
    render::SceneView without = scene;
    without.items[i].text.clear();

    render::TextLayoutOptions options;
    options.prefix = item.kind == render::ItemKind::PushButton || item.prefix;
    if (wrapsByDesign && item.kind == render::ItemKind::Static)
      options.wrapWidth = render::Width(item.rect);
    for (double scale : kScales) {
      SCOPED_TRACE(scale);
      Picture with(scene.width, scene.height, scale), bare(scene.width, scene.height, scale);
      render::DrawScene(with.Cairo(), scene, font);
      render::DrawScene(bare.Cairo(), without, font);
      const Ink inPlace = with.InkAgainst(&bare);

      constexpr int kPad = 8;
      const SIZE line = font.MeasureLine(item.text, options.prefix);
      const int width = (options.wrapWidth > 0 ? options.wrapWidth : line.cx) + 2 * kPad;
      const int height =
          font.MeasureWrappedHeight(item.text, std::max(width, 1), options.prefix) * 4 + 2 * kPad;
      Picture alone(width, height, scale);
      {
        render::Canvas canvas(alone.Cairo(), font);
        canvas.Fill(RECT{0, 0, width, height}, render::kColorFace);
        const auto layout = canvas.Layout(item.text, options);
        canvas.DrawText(*layout, kPad, kPad, render::kColorText);
      }
      const Ink drawn = alone.InkAgainst(nullptr);
      ASSERT_GT(drawn.count, 0);
      EXPECT_EQ(inPlace.count, drawn.count) << "glyphs are cut";
      EXPECT_EQ(inPlace.Width(), drawn.Width()) << "the text is cut or wrapped";
      EXPECT_EQ(inPlace.Height(), drawn.Height()) << "the text is cut or wrapped";
    }
  }
  EXPECT_GT(checked, 0);
  // A one-line list box (the file type) shows each of its lines whole; the
  // scene carries only the line in view, so the lines come from the list.
  std::size_t shown = 0;
  for (const win::Window* child : window->children) {
    if (!child->Visible()) continue;
    const render::ItemView& item = scene.items[shown++];
    if (item.kind != render::ItemKind::ListBox || item.itemHeight <= 0) continue;
    const RECT lines = render::ListLinesRect(item);
    if (render::Height(lines) >= 2 * item.itemHeight) continue;
    for (const std::string_view entry : child->items) {
      EXPECT_LE(font.MeasureLine(entry, false).cx + render::kListTextIndent, render::Width(lines))
          << entry;
    }
  }
}

TEST(DialogTexts, TheFontIsTheFaceOfThisRun) {
  if (ExpectedFace().empty()) GTEST_SKIP() << "VUSK_TEST_FACE names no face for this run";
  ProgramHarness p;
  p.Then([&] {
    const std::string family = win::FontOf(win::FromHandle(p.Main())).FamilyName();
    EXPECT_EQ(family, ExpectedFace()) << "is the face installed?";
    p.Key(VK_RETURN);
  });
  p.Run();
}

TEST(DialogTexts, MainDialogKeepsItsSize) {
  // The size the main dialog has with IPA P Gothic, the face it is made
  // for (and Takao P Gothic, made from it). A face that needs taller lines
  // for its glyphs makes it taller, but not by half as it would with the
  // line height such a face declares.
  constexpr int kWidth = 515;
  constexpr int kHeight = 392;
  ProgramHarness p;
  p.Then([&] {
    RECT client;
    GetClientRect(p.Main(), &client);
    if (ExpectedFace() == "IPAPGothic" || ExpectedFace() == "TakaoPGothic") {
      EXPECT_NEAR(client.right, kWidth, kWidth * 5 / 100);
      EXPECT_NEAR(client.bottom, kHeight, kHeight * 5 / 100);
    }
    EXPECT_LE(client.bottom, kHeight * 6 / 5);
    p.Key(VK_RETURN);
  });
  p.Run();
}

TEST(DialogTexts, FitInTheMainDialogTheAboutBoxAndTheFileDialog) {
  ProgramHarness p;
  p.Then([&] {
    SCOPED_TRACE("main dialog");
    ExpectTextsFit(p.Main());
    p.Click(IDCANCEL, p.Main());
  });
  p.Then([&] {
    SCOPED_TRACE("About box");
    ASSERT_TRUE(p.IsAboutBox(p.Active()));
    ExpectTextsFit(p.Active());
    p.Key(VK_RETURN);
  });
  p.Then([&] { p.Click(IDC_SELECT_FILE, p.Main()); });
  p.Then([&] {
    SCOPED_TRACE("file dialog");
    ASSERT_EQ(p.Caption(p.Active()), "ファイルを開く");
    ExpectTextsFit(p.Active());
    p.Key(VK_ESCAPE);
  });
  p.Then([&] { p.Click(IDOK, p.Main()); });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST(DialogTexts, FitInEveryMessageBoxOfTheProgram) {
  ProgramHarness p;
  std::vector<std::string> texts = {"Midiファイルがオープンできません.", "停止コマンドエラー",
                                    "ﾍﾙﾌﾟの起動に失敗しました。"};
  for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause)
    texts.push_back(CFileException(cause, -1, p.listFile.c_str()).GetErrorMessage().str());
  for (const std::string& text : texts) {
    p.Then([&p, text] { AfxMessageBox(text.c_str(), MB_ICONSTOP); });
    p.Then([&p, text] {
      SCOPED_TRACE(text);
      ASSERT_EQ(p.MessageBoxText(), text);
      ExpectTextsFit(p.Active(), true);
      p.Key(VK_RETURN);
    });
  }
  p.Then([&] { p.Click(IDOK, p.Main()); });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

}  // namespace
