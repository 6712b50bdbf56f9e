#pragma once
// The dialog font: a face name and point size resolved through fontconfig
// (with the Japanese proportional Gothic faces as fallbacks) and measured the
// way dialog units need, the same whichever Japanese face fontconfig picks:
// lines one em and a pixel tall, and a horizontal unit wide enough for the
// face's Latin letters and for its kana.

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;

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
  // Opens the font at `dpi` dots per inch (96 is the classic screen).
  static std::shared_ptr<const Font> Open(const FontRequest& request, double dpi = 96.0);
  virtual ~Font() = default;

  // The family that fontconfig actually chose.
  virtual std::string FamilyName() const = 0;
  // Dialog base units. X: the larger of ((width of the 52 Latin letters) / 26
  // + 1) / 2 and two thirds of the average kana width, rounded. Y: Height().
  virtual int BaseUnitX() const = 0;
  virtual int BaseUnitY() const = 0;
  // The height of one line of text: the em in pixels plus one.
  virtual int Height() const = 0;
  // Where the baseline lies in a line, from its top. Text is drawn with its
  // baseline there, whatever the face declares.
  virtual int Ascent() const = 0;
  // The same, for text drawn at `deviceScale` device pixels to the pixel,
  // where the glyphs' hinting may want it on another device row.
  virtual double BaselineAt(double deviceScale) const {
    (void)deviceScale;
    return Ascent();
  }
  // Width and height of one line; with `prefix`, "&x" counts as "x".
  virtual SIZE MeasureLine(std::string_view text, bool prefix) const = 0;
  // Height of text wrapped at `width` pixels the way a static control wraps.
  virtual int MeasureWrappedHeight(std::string_view text, int width, bool prefix) const = 0;
  // Byte offset in `text` nearest to pixel `x` from the text's start (edits).
  virtual int OffsetAtX(std::string_view text, int x) const = 0;
  // Pixel x of byte offset `offset` (edits).
  virtual int XAtOffset(std::string_view text, int offset) const = 0;

  virtual const PangoFontDescription* Description() const = 0;
  virtual double Dpi() const = 0;
  // The pango context the font measures with, at Dpi() and with metrics
  // hinted to whole pixels. The renderer lays text out in it so drawn text
  // matches measured text; a font without one gets a context made for the
  // cairo target instead.
  virtual PangoContext* Context() const { return nullptr; }
};

}  // namespace render
