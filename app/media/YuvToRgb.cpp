#include "app/media/YuvToRgb.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVREN_YUV_X86 1
#endif

#include "app/media/MediaConstants.h"

namespace media {

namespace {

// Per byte value: the luma term and the four chroma terms of the 13-bit conversion.
struct Tables {
  int luma[256];
  int uToB[256];
  int uToG[256];
  int vToG[256];
  int vToR[256];
  Tables() {
    for (int i = 0; i < 256; ++i) {
      luma[i] = kLumaScale13 * (i - 16);
      uToB[i] = (i - 128) * kUToB13;
      uToG[i] = (i - 128) * kUToG13;
      vToG[i] = (i - 128) * kVToG13;
      vToR[i] = (i - 128) * kVToR13;
    }
  }
};

const Tables& ConversionTables() {
  static const Tables tables;  // built once, on first use
  return tables;
}

inline uint8_t Avg(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b + 1) >> 1); }
inline uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The rows around one output row; at the edges prev and next are the row itself, which
// smoothing leaves unchanged.
struct Rows {
  const uint8_t* prev;
  const uint8_t* cur;
  const uint8_t* next;
  uint8_t At(int x) const { return Avg(Avg(prev[x], next[x]), cur[x]); }
};

Rows LumaRows(const uint8_t* y, int width, int height, int row) {
  const uint8_t* cur = y + static_cast<size_t>(row) * width;
  if (row == 0 || row == height - 1) return {cur, cur, cur};
  return {cur - width, cur, cur + width};
}

Rows ChromaRows(const uint8_t* plane, int cwidth, int pairs, int pair) {
  const uint8_t* cur = plane + static_cast<size_t>(pair) * cwidth;
  if (pair == 0 || pair == pairs - 1) return {cur, cur, cur};
  return {cur - cwidth, cur, cur + cwidth};
}

void ReferenceRun(const Rows& y, const Rows& u, const Rows& v, int from, int to, uint8_t* out) {
  const Tables& t = ConversionTables();
  for (int x = from; x < to; ++x) {
    const int luma = t.luma[y.At(x)];
    const uint8_t cu = u.At(x / 2);
    const uint8_t cv = v.At(x / 2);
    uint8_t* p = out + 3 * x;
    p[0] = Clamp((luma + t.vToR[cv]) >> 13);
    p[1] = Clamp((luma - t.uToG[cu] - t.vToG[cv]) >> 13);
    p[2] = Clamp((luma + t.uToB[cu]) >> 13);
  }
}

#if defined(TAVREN_YUV_X86)
inline __m128i Smooth(const uint8_t* prev, const uint8_t* cur, const uint8_t* next) {
  const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur));
  const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
  return _mm_avg_epu8(_mm_avg_epu8(p, n), c);
}

inline __m128i SmoothHalf(const Rows& rows, int x) {
  const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows.prev + x));
  const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows.cur + x));
  const __m128i n = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows.next + x));
  return _mm_avg_epu8(_mm_avg_epu8(p, n), c);
}

// Eight pixels: luma and chroma as 16-bit lanes; the three channels as 16-bit lanes.
inline void Convert8(__m128i y, __m128i u, __m128i v, __m128i* r, __m128i* g, __m128i* b) {
  const __m128i luma = _mm_mullo_epi16(_mm_sub_epi16(y, _mm_set1_epi16(16)), _mm_set1_epi16(kLumaScale6));
  const __m128i d = _mm_sub_epi16(u, _mm_set1_epi16(128));
  const __m128i e = _mm_sub_epi16(v, _mm_set1_epi16(128));
  // Saturating sums: a sum beyond the 16-bit range is far outside 0..255 anyway.
  *r = _mm_srai_epi16(_mm_adds_epi16(luma, _mm_mullo_epi16(e, _mm_set1_epi16(kVToR6))), 6);
  *g = _mm_srai_epi16(_mm_subs_epi16(_mm_subs_epi16(luma, _mm_mullo_epi16(d, _mm_set1_epi16(kUToG6))),
                                     _mm_mullo_epi16(e, _mm_set1_epi16(kVToG6))),
                      6);
  *b = _mm_srai_epi16(_mm_adds_epi16(luma, _mm_mullo_epi16(d, _mm_set1_epi16(kUToB6))), 6);
}

// Whole runs of 16 pixels; returns the first pixel left over.
int VectorRuns(const Rows& yr, const Rows& ur, const Rows& vr, int width, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  alignas(16) uint8_t r[16];
  alignas(16) uint8_t g[16];
  alignas(16) uint8_t b[16];
  int x = 0;
  for (; x + kVectorPixels <= width; x += kVectorPixels) {
    const __m128i y = Smooth(yr.prev + x, yr.cur + x, yr.next + x);
    // One chroma sample serves two neighbouring pixels.
    const __m128i u8 = SmoothHalf(ur, x / 2);
    const __m128i v8 = SmoothHalf(vr, x / 2);
    const __m128i u = _mm_unpacklo_epi8(u8, u8);
    const __m128i v = _mm_unpacklo_epi8(v8, v8);
    __m128i r0, g0, b0, r1, g1, b1;
    Convert8(_mm_unpacklo_epi8(y, zero), _mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(v, zero), &r0, &g0, &b0);
    Convert8(_mm_unpackhi_epi8(y, zero), _mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(v, zero), &r1, &g1, &b1);
    _mm_store_si128(reinterpret_cast<__m128i*>(r), _mm_packus_epi16(r0, r1));
    _mm_store_si128(reinterpret_cast<__m128i*>(g), _mm_packus_epi16(g0, g1));
    _mm_store_si128(reinterpret_cast<__m128i*>(b), _mm_packus_epi16(b0, b1));
    uint8_t* p = out + 3 * x;
    for (int i = 0; i < kVectorPixels; ++i) {
      p[3 * i] = r[i];
      p[3 * i + 1] = g[i];
      p[3 * i + 2] = b[i];
    }
  }
  return x;
}

// The same arithmetic on 32 pixels a step (two runs of 16), with the three channels
// interleaved by byte shuffles instead of byte by byte. The 256-bit unpack and pack instructions
// work within 128-bit lanes: unpacking luma with zero gives lanes [0-7 | 16-23] and [8-15 | 24-31],
// and packing the results back restores the order [0-15 | 16-31], so no lane crossing is needed
// except for the chroma, which is laid out to match.
struct InterleaveMasks {
  alignas(16) uint8_t mask[3][3][16];  // [output chunk][channel][byte]
  InterleaveMasks() {
    for (int chunk = 0; chunk < 3; ++chunk) {
      for (int channel = 0; channel < 3; ++channel) {
        for (int j = 0; j < 16; ++j) {
          const int k = chunk * 16 + j;
          mask[chunk][channel][j] = k % 3 == channel ? static_cast<uint8_t>(k / 3) : 0x80;
        }
      }
    }
  }
};

const InterleaveMasks& Masks() {
  static const InterleaveMasks masks;
  return masks;
}

// The chroma terms of 16 pixels (as 16-bit lanes), shared by the two rows of a pair.
struct ChromaTerms {
  __m256i r, g, b;
};

__attribute__((target("avx2"))) inline ChromaTerms TermsOf(__m256i d, __m256i e) {
  ChromaTerms t;
  t.r = _mm256_mullo_epi16(e, _mm256_set1_epi16(kVToR6));
  // No saturation is possible here: at most 128 × (25 + 52) in magnitude.
  t.g = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_set1_epi16(kUToG6)), _mm256_mullo_epi16(e, _mm256_set1_epi16(kVToG6)));
  t.b = _mm256_mullo_epi16(d, _mm256_set1_epi16(kUToB6));
  return t;
}

struct Channels {
  __m256i r, g, b;
};

__attribute__((target("avx2"))) inline Channels Convert16x2(__m256i y, const ChromaTerms& t) {
  const __m256i luma = _mm256_mullo_epi16(_mm256_sub_epi16(y, _mm256_set1_epi16(16)), _mm256_set1_epi16(kLumaScale6));
  Channels c;
  // Saturating sums: a sum beyond the 16-bit range is far outside 0..255 anyway.
  c.r = _mm256_srai_epi16(_mm256_adds_epi16(luma, t.r), 6);
  c.g = _mm256_srai_epi16(_mm256_subs_epi16(luma, t.g), 6);
  c.b = _mm256_srai_epi16(_mm256_adds_epi16(luma, t.b), 6);
  return c;
}

// 16 chroma samples for 32 pixels, smoothed, each doubled and as 16-bit lanes matching the luma
// unpack order; offset by -128.
__attribute__((target("avx2"))) inline void Chroma32(const uint8_t* prev, const uint8_t* cur, const uint8_t* next,
                                                     __m256i* lo, __m256i* hi) {
  const __m128i c = Smooth(prev, cur, next);
  const __m256i doubled = _mm256_set_m128i(_mm_unpackhi_epi8(c, c), _mm_unpacklo_epi8(c, c));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i offset = _mm256_set1_epi16(128);
  *lo = _mm256_sub_epi16(_mm256_unpacklo_epi8(doubled, zero), offset);
  *hi = _mm256_sub_epi16(_mm256_unpackhi_epi8(doubled, zero), offset);
}

struct Masks256 {
  __m256i m[3][3];
};

// 32 pixels of one row: smoothed luma, the chroma terms of the pair, RGB bytes interleaved.
__attribute__((target("avx2"))) inline void Row32(const uint8_t* yp, const uint8_t* yc, const uint8_t* yn,
                                                  const ChromaTerms& lo, const ChromaTerms& hi, const Masks256& mask,
                                                  uint8_t* q) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yp));
  const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yc));
  const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yn));
  const __m256i y = _mm256_avg_epu8(_mm256_avg_epu8(p, n), c);
  const Channels a = Convert16x2(_mm256_unpacklo_epi8(y, zero), lo);
  const Channels b = Convert16x2(_mm256_unpackhi_epi8(y, zero), hi);
  const __m256i channel[3] = {_mm256_packus_epi16(a.r, b.r), _mm256_packus_epi16(a.g, b.g),
                              _mm256_packus_epi16(a.b, b.b)};
  for (int chunk = 0; chunk < 3; ++chunk) {
    const __m256i bytes = _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(channel[0], mask.m[chunk][0]),
                        _mm256_shuffle_epi8(channel[1], mask.m[chunk][1])),
        _mm256_shuffle_epi8(channel[2], mask.m[chunk][2]));
    // Lane 0 holds pixels 0-15 (output bytes 0-47), lane 1 pixels 16-31 (bytes 48-95).
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 16 * chunk), _mm256_castsi256_si128(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 48 + 16 * chunk), _mm256_extracti128_si256(bytes, 1));
  }
}

Rows Offset(const Rows& r, int x) { return {r.prev + x, r.cur + x, r.next + x}; }

// Both rows of a pair; returns the first pixel left over.
__attribute__((target("avx2"))) int PairRunsAvx2(const Rows& y0, const Rows& y1, const Rows& ur, const Rows& vr,
                                                  int width, uint8_t* out0, uint8_t* out1) {
  const InterleaveMasks& m = Masks();
  Masks256 mask;
  for (int chunk = 0; chunk < 3; ++chunk) {
    for (int channel = 0; channel < 3; ++channel) {
      mask.m[chunk][channel] =
          _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(m.mask[chunk][channel])));
    }
  }
  // Local copies: stores through out could alias the rows' pointers otherwise.
  const Rows a = y0;
  const Rows b = y1;
  const Rows u = ur;
  const Rows v = vr;
  int x = 0;
  for (; x + 2 * kVectorPixels <= width; x += 2 * kVectorPixels) {
    __m256i dLo, dHi, eLo, eHi;
    Chroma32(u.prev + x / 2, u.cur + x / 2, u.next + x / 2, &dLo, &dHi);
    Chroma32(v.prev + x / 2, v.cur + x / 2, v.next + x / 2, &eLo, &eHi);
    const ChromaTerms lo = TermsOf(dLo, eLo);
    const ChromaTerms hi = TermsOf(dHi, eHi);
    Row32(a.prev + x, a.cur + x, a.next + x, lo, hi, mask, out0 + 3 * x);
    Row32(b.prev + x, b.cur + x, b.next + x, lo, hi, mask, out1 + 3 * x);
  }
  if (x + kVectorPixels <= width) {
    VectorRuns(Offset(a, x), Offset(u, x / 2), Offset(v, x / 2), kVectorPixels, out0 + 3 * x);
    VectorRuns(Offset(b, x), Offset(u, x / 2), Offset(v, x / 2), kVectorPixels, out1 + 3 * x);
    x += kVectorPixels;
  }
  return x;
}

int PairRunsSse2(const Rows& y0, const Rows& y1, const Rows& ur, const Rows& vr, int width, uint8_t* out0,
                 uint8_t* out1) {
  VectorRuns(y0, ur, vr, width, out0);
  return VectorRuns(y1, ur, vr, width, out1);
}

using PairRunsFn = int (*)(const Rows&, const Rows&, const Rows&, const Rows&, int, uint8_t*, uint8_t*);

PairRunsFn BestPairRuns() {
  static const PairRunsFn best = __builtin_cpu_supports("avx2") ? &PairRunsAvx2 : &PairRunsSse2;
  return best;
}
#else
// Without SSE2 the same arithmetic, lane by lane.
int VectorRuns(const Rows& yr, const Rows& ur, const Rows& vr, int width, uint8_t* out) {
  int x = 0;
  for (; x + kVectorPixels <= width; x += kVectorPixels) {
    for (int i = x; i < x + kVectorPixels; ++i) {
      const int luma = (yr.At(i) - 16) * kLumaScale6;
      const int d = ur.At(i / 2) - 128;
      const int e = vr.At(i / 2) - 128;
      uint8_t* p = out + 3 * i;
      p[0] = Clamp((luma + kVToR6 * e) >> 6);
      p[1] = Clamp((luma - kUToG6 * d - kVToG6 * e) >> 6);
      p[2] = Clamp((luma + kUToB6 * d) >> 6);
    }
  }
  return x;
}

int PairRunsPlain(const Rows& y0, const Rows& y1, const Rows& ur, const Rows& vr, int width, uint8_t* out0,
                  uint8_t* out1) {
  VectorRuns(y0, ur, vr, width, out0);
  return VectorRuns(y1, ur, vr, width, out1);
}

using PairRunsFn = int (*)(const Rows&, const Rows&, const Rows&, const Rows&, int, uint8_t*, uint8_t*);
PairRunsFn BestPairRuns() { return &PairRunsPlain; }
#endif

template <bool kVector>
void Convert(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, int height, uint8_t* rgb) {
  if (y == nullptr || u == nullptr || v == nullptr || rgb == nullptr || width < 2 || height < 2) return;
  const int cwidth = width / 2;
  const int pairs = height / 2;
  const PairRunsFn pairRuns = BestPairRuns();
  for (int pair = 0; pair < pairs; ++pair) {
    const Rows ur = ChromaRows(u, cwidth, pairs, pair);
    const Rows vr = ChromaRows(v, cwidth, pairs, pair);
    const Rows y0 = LumaRows(y, width, height, 2 * pair);
    const Rows y1 = LumaRows(y, width, height, 2 * pair + 1);
    uint8_t* out0 = rgb + static_cast<size_t>(2 * pair) * width * 3;
    uint8_t* out1 = out0 + static_cast<size_t>(width) * 3;
    const int done = kVector ? pairRuns(y0, y1, ur, vr, width, out0, out1) : 0;
    ReferenceRun(y0, ur, vr, done, width, out0);
    ReferenceRun(y1, ur, vr, done, width, out1);
  }
}

}  // namespace

void ConvertI420ToRgb888Reference(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, int height,
                                  uint8_t* rgb) {
  Convert<false>(y, u, v, width, height, rgb);
}

void ConvertI420ToRgb888(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, int height, uint8_t* rgb) {
  Convert<true>(y, u, v, width, height, rgb);
}

}  // namespace media
