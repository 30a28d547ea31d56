// Internal to the graphics library: how text sizes scale the two fonts.
//
// Usage:
//   StrokeScale s = StrokeScaleOf(5);   // {4, 3}: the stroked font at 4/3 of its design size
//
// The bitmap font at size n draws every font pixel as an n x n block (8n x 8n cells). The stroked
// font at size n is drawn at num/den of its design size (capitals 21 units high):
//   size   1    2    3    4    5    6    7    8    9    10
//   scale  1/2  2/3  3/4  1    4/3  5/3  2    5/2  3    4
// Sizes outside 1..10 are taken as the nearest of them.
#pragma once

inline constexpr int kMaxTextSize = 10;

struct StrokeScale {
  int num;
  int den;
};

StrokeScale StrokeScaleOf(int size);
