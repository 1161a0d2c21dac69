// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

// What the first window needs from disk and what does not depend on the
// program's state is read on threads of their own while the main thread
// goes on with the start. Each waits for its thread when it ends.

// fontconfig's configuration and caches, read beside Qt's connection to the
// display: made before the application object, waited for once it is made.
class TFontConfigWarmUp {
public:
  TFontConfigWarmUp();
  ~TFontConfigWarmUp();
  TFontConfigWarmUp(const TFontConfigWarmUp &) = delete;
  TFontConfigWarmUp &operator=(const TFontConfigWarmUp &) = delete;

  void Wait();

private:
  std::thread Thread;
};

// The session bus, the font list and Qt's image plugins, read beside the
// window's construction: made after the application object (and so ended
// before it).
class TWindowWarmUp {
public:
  TWindowWarmUp();
  ~TWindowWarmUp();
  TWindowWarmUp(const TWindowWarmUp &) = delete;
  TWindowWarmUp &operator=(const TWindowWarmUp &) = delete;

private:
  std::thread Thread;
};
