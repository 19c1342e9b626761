// ViewportRecord.h: a camera's render target: its rectangle in the frame buffer, sizes, pitch and lens.
#pragma once

#include <cstdint>

#include "platform/win32.h"

class CViewTransform;

struct ViewportRecord {
  RECT rcView;                 // (0, 0, view width, view height)
  std::uint8_t* pBuffer;       // the frame buffer
  CViewTransform* pView;       // null when built; the camera puts its lens here before setting the target
  std::int32_t nViewWidth;
  std::int32_t nViewHeight;
  std::int32_t nBufferWidth;
  std::int32_t nBufferHeight;
  std::int32_t nPitch;
  std::int32_t nBufferSize;    // pitch x buffer height
  float fRight;                // view width - 1
  float fBottom;               // view height - 1
  std::int32_t nOffsetX;       // where the view lies inside the buffer
  std::int32_t nOffsetY;
};
