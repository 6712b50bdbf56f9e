/*
 * Paints a whole scene into a cairo context. It fills the client area with the face colour, adds a
 * raised bevel for menu backgrounds, then draws icons, controls and menu lines in that order.
 */
#include "platform/render/Renderer.h"

#include <cairo.h>

#include "platform/render/Canvas.h"
#include "platform/render/Colors.h"
#include "platform/render/ControlPainter.h"
#include "platform/render/IconPainter.h"

namespace render {

void DrawScene(cairo_t* cr, const SceneView& scene, const Font& font) {
  Canvas canvas(cr, font);
  const RECT client{0, 0, scene.width, scene.height};
  canvas.Fill(client, kColorFace);
  if (scene.background == SceneView::Background::Menu) canvas.RaisedBevel(client);
  // Icons are painted first, so controls and then menu lines lie on top wherever they overlap.
  for (const IconDraw& draw : scene.iconDraws) DrawIcon(cr, draw.x, draw.y, draw.icon);

  ControlPainter painter(canvas);
  for (const ItemView& item : scene.items) painter.Paint(item);
  for (const MenuLineView& line : scene.menu) painter.PaintMenuLine(line);
}

}  // namespace render
