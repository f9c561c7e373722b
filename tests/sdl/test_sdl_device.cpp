// The SDL device: where the data folder is and how large the screen is.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/sdl_device.h"
#include "support/test_engine.h"

namespace {

TEST(SdlDevice, DataFolderIsTheOptionElseTheUsersPreferencePath) {
  EXPECT_EQ(sdl::SdlDevice("/some/where").data_folder(), "/some/where");

  const std::string home = testing_support::make_temp_folder("escape-sdl-home");
  const char* old = getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  const std::string folder = sdl::SdlDevice().data_folder();
  if (saved.empty()) {
    unsetenv("XDG_DATA_HOME");
  } else {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  }
  // The same folder the headless runner uses by default, without a trailing slash.
  EXPECT_EQ(folder, home + "/escape");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove_all(home);
}

TEST(SdlDevice, ScreenSizeIsTheRenderersOutputInPixels) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
      SDL_CreateSoftwareRenderer(surface.get()), &SDL_DestroyRenderer);
  sdl::SdlDevice device("/tmp");
  device.set_renderer(renderer.get());
  EXPECT_FLOAT_EQ(device.screen_size().x, 300.0f);
  EXPECT_FLOAT_EQ(device.screen_size().y, 200.0f);
  device.set_renderer(nullptr);  // gone (a window being rebuilt): the last size holds
  EXPECT_FLOAT_EQ(device.screen_size().x, 300.0f);
}

// The game asks every frame; the system is asked at most once a second, and a
// change shows within that second.
TEST(SdlDevice, ReachabilityIsAskedAtMostOnceASecond) {
  int asked = 0;
  bool network = true;
  double now = 100.0;
  sdl::SdlDevice device("/tmp", [&] { ++asked; return network; }, [&] { return now; });
  EXPECT_TRUE(device.internet_reachable());
  for (int frame = 0; frame < 59; ++frame) {
    now += 1.0 / 60.0;
    EXPECT_TRUE(device.internet_reachable());
  }
  EXPECT_EQ(asked, 1);
  network = false;
  now = 100.5;
  EXPECT_TRUE(device.internet_reachable());  // the kept answer
  now = 101.0;
  EXPECT_FALSE(device.internet_reachable());  // a second on: asked again
  EXPECT_EQ(asked, 2);
  now = 50.0;  // a clock that went back never keeps an answer for ever
  network = true;
  EXPECT_TRUE(device.internet_reachable());
  EXPECT_EQ(asked, 3);
}

}  // namespace
