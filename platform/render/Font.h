#pragma once
// The dialog font: a face name and point size resolved through fontconfig
// (with the Japanese proportional Gothic faces as fallbacks) and measured the
// way dialog units need, the same whichever Japanese face fontconfig picks:
// lines one em and a pixel tall, and a horizontal unit wide enough for the
// face's Latin letters and for its kana. The face is resolved in a font map
// of the font's own, at a fixed resolution, so that the same numbers come
// out with or without a display. Metrics are hinted to whole pixels because
// dialog units are integer arithmetic on them.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/ScreenFallbacks.h"
#include "platform/base/WinTypes.h"
#include "platform/render/TextLayout.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace render {

// The font a dialog asks for: a face name, a size and a style.
struct FontRequest {
  std::string face;  // e.g. "ＭＳ Ｐゴシック"
  int pointSize = 9;
  int weight = 400;
  bool italic = false;
};

class Font {
 public:
  // Opens the font at `dpi` dots per inch.
  static std::shared_ptr<const Font> Open(const FontRequest& request,
                                          double dpi = base::kClassicDpi);
  Font(const FontRequest& request, double dpi);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The family that fontconfig actually chose.
  std::string FamilyName() const { return m_family; }
  // Dialog base units. X: the larger of ((width of the 52 Latin letters) / 26
  // + 1) / 2 and two thirds of the average kana width, rounded. Y: Height().
  int BaseUnitX() const { return m_baseUnitX; }
  int BaseUnitY() const { return m_height; }
  // The height of one line of text: the em in pixels plus one.
  int Height() const { return m_height; }
  // Where the baseline lies in a line, from its top. Text is drawn with its
  // baseline there, whatever the face declares.
  int Ascent() const { return m_ascent; }
  // The same, for text drawn at `deviceScale` device pixels to the pixel,
  // where the glyphs' hinting may want it on another device row.
  double BaselineAt(double deviceScale) const;
  // Width and height of one line; with `prefix`, "&x" counts as "x".
  SIZE MeasureLine(std::string_view text, bool prefix) const;
  // Height of text wrapped at `width` pixels the way a static control wraps.
  int MeasureWrappedHeight(std::string_view text, int width, bool prefix) const;
  // Byte offset in `text` nearest to pixel `x` from the text's start (edits).
  int OffsetAtX(std::string_view text, int x) const;
  // Pixel x of byte offset `offset` (edits).
  int XAtOffset(std::string_view text, int offset) const;

  const PangoFontDescription* Description() const { return m_description; }
  double Dpi() const { return m_dpi; }
  // The pango context the font measures with, at Dpi() and with metrics
  // hinted to whole pixels. The renderer lays text out in it so drawn text
  // matches measured text.
  PangoContext* Context() const { return m_context; }

 private:
  // `text` laid out in this font, as measured and drawn.
  TextLayout Layout(std::string_view text, const TextLayoutOptions& options = {}) const;

  double m_dpi = base::kClassicDpi;
  PangoFontMap* m_fontMap = nullptr;
  PangoContext* m_context = nullptr;
  PangoFontDescription* m_description = nullptr;
  std::string m_family;
  int m_baseUnitX = 0;
  int m_height = 0;
  int m_ascent = 0;
  // The device scales whose baselines are placed exactly, and the baseline
  // at each in device pixel rows from the line's top.
  static constexpr std::array<int, 2> kScales{1, 2};
  std::array<int, 2> m_rows{};
};

}  // namespace render
