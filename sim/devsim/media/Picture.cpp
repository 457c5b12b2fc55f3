/*
 * Draws synthetic camera frames straight into YUV 4:2:0 planes and keeps no state between calls,
 * so the same spec and index give the same pixels. RenderPicture sizes the planes, then paints
 * grid, tint, moving box and captions, later layers covering earlier ones. Box and text both go
 * through FillRect, which does the clipping. ChannelLook builds the spec and takes its colour seed
 * from TextHash.
 */
#include "sim/devsim/media/Picture.h"

#include <algorithm>

#include "sim/devsim/media/BitmapFont.h"

namespace devsim {

uint32_t TextHash(const std::string& text) {
  uint32_t h = 2166136261u;
  // Reading the bytes as unsigned keeps the hash the same where plain char is signed; bytes above
  // 127 would otherwise be sign-extended.
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

namespace {
void FillRect(YuvImage* img, int x0, int y0, int w, int h, uint8_t y, uint8_t u, uint8_t v) {
  const int x1 = std::min(img->width, x0 + w);
  const int y1 = std::min(img->height, y0 + h);
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  // Captions longer than the picture are cut at its edge.
  if (x1 <= x0 || y1 <= y0) return;
  for (int yy = y0; yy < y1; ++yy) {
    std::fill(img->y.begin() + yy * img->width + x0, img->y.begin() + yy * img->width + x1, y);
  }
  // The colour planes have half the size, so edges round down: x0 = 5, x1 = 8 fills columns 2 and
  // 3, while a single pixel at x = 4 spans 2 to 2 and changes no colour.
  const int cw = img->width / 2;
  for (int yy = y0 / 2; yy < y1 / 2; ++yy) {
    for (int xx = x0 / 2; xx < x1 / 2; ++xx) {
      img->u[yy * cw + xx] = u;
      img->v[yy * cw + xx] = v;
    }
  }
}

void DrawText(YuvImage* img, const std::string& text, int x, int y, int scale) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = GlyphRows(text[i]);
    const int gx = x + static_cast<int>(i) * (kGlyphWidth + 1) * scale;
    for (int r = 0; r < kGlyphHeight; ++r) {
      for (int c = 0; c < kGlyphWidth; ++c) {
        if (rows[r] & (0x10 >> c)) {
          // A dark shadow first keeps the caption readable on any background.
          FillRect(img, gx + c * scale + scale / 2 + 1, y + r * scale + scale / 2 + 1, scale, scale, 16, 128, 128);
          // Shadows fall right and down, where dots are drawn later, so they never darken a dot
          // already drawn.
          FillRect(img, gx + c * scale, y + r * scale, scale, scale, 235, 128, 128);
        }
      }
    }
  }
}
}  // namespace

void RenderPicture(const PictureSpec& look, int index, int count, YuvImage* out) {
  const int w = look.width & ~1;
  const int h = look.height & ~1;
  out->width = w;
  out->height = h;
  out->y.assign(static_cast<size_t>(w) * h, 0);
  out->u.assign(static_cast<size_t>(w / 2) * (h / 2), 0);
  out->v.assign(static_cast<size_t>(w / 2) * (h / 2), 0);

  // Background grid, shifted by pan/tilt and scaled by zoom: PTZ moves show in the picture.
  const int cell = std::max(8, w / 11 * (100 + look.zoom * 4) / 100);
  const int shiftX = look.pan * 4;
  const int shiftY = look.tilt * 4;
  for (int yy = 0; yy < h; ++yy) {
    // The second modulo keeps negative shifts in range: with cell 64 and shiftY -4, row 0 gives
    // -4, then 124, which lies in the second half of the 128-pixel period.
    const int gy = ((yy + shiftY) % (2 * cell) + 2 * cell) % (2 * cell) < cell;
    uint8_t* row = &out->y[static_cast<size_t>(yy) * w];
    for (int xx = 0; xx < w; ++xx) {
      const int gx = ((xx + shiftX) % (2 * cell) + 2 * cell) % (2 * cell) < cell;
      row[xx] = (gx ^ gy) ? 70 : 100;
    }
  }
  const uint8_t tintU = static_cast<uint8_t>(96 + (look.colorSeed & 63));
  const uint8_t tintV = static_cast<uint8_t>(96 + (look.colorSeed >> 8 & 63));
  std::fill(out->u.begin(), out->u.end(), tintU);
  std::fill(out->v.begin(), out->v.end(), tintV);

  // The moving box crosses the picture once per loop.
  const int boxW = std::max(8, w / 8);
  const int boxH = std::max(8, h / 6);
  // The box stops one step short of the right edge: at width 704 the last of 50 frames puts it at
  // 603 of 616, and the next round starts at 0.
  const int boxX = count > 0 ? (w - boxW) * index / count : 0;
  FillRect(out, boxX, h * 2 / 3, boxW, boxH, 200, 60, 200);

  const int scale = std::max(2, h / 100);
  DrawText(out, look.caption, w / 24, h / 12, scale);
  DrawText(out, look.subCaption, w / 24, h / 12 + (kGlyphHeight + 3) * scale, std::max(1, scale / 2 + 1));
}

PictureSpec ChannelLook(const std::string& device, int channel, bool sub, int width, int height, int fps) {
  PictureSpec look;
  look.width = width;
  look.height = height;
  look.caption = device + " CH" + std::to_string(channel + 1);
  look.subCaption = std::string(sub ? "SUB " : "MAIN ") + std::to_string(width) + "X" + std::to_string(height) + " " +
                    std::to_string(fps) + "FPS";
  // The stream kind is not hashed, so the main and sub streams of a channel share a tint.
  look.colorSeed = TextHash(device + "#" + std::to_string(channel));
  return look;
}

}  // namespace devsim
