// A store's folder for the preference store's tests: a fresh temporary folder
// and the store's file in it, the log quiet and counted, the folder gone after.
// Needs gtest and the engine's log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/log.h"
#include "support/test_engine.h"

class PrefsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_folder("escape-prefs");
    file_ = dir_ + "/prefs.db";
    engine::log().set_echo(false);
    engine::log().clear_lines();
  }
  void TearDown() override {
    engine::log().set_echo(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int error_lines() const {
    int n = 0;
    for (const auto& line : engine::log().lines()) n += line.level == engine::Log::Level::kError;
    return n;
  }
  std::string dir_;
  std::string file_;
};
