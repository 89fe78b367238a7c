/*
 * Gives each test a fresh scene and log capture, with time moving only through stepFrames.
 */
#pragma once
// A bare runtime stepped at 1/60 s, for the tween drivers.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"

namespace tweentest {

inline constexpr double kFrame = 1.0 / 60.0;

class DriverFixture : public ::testing::Test {
 protected:
  cf::Scene& scene() { return runtime_->scene(); }
  cf::Runtime& runtime() { return *runtime_; }
  void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->step(kFrame);
  }
  cf::GameObject& object(const char* name = "Target") { return scene().createObject(name); }

  // Declared before runtime_, so it is constructed first and destroyed last and can catch lines
  // from the runtime's start and end.
  cf::log::Capture log_;
  std::unique_ptr<cf::Runtime> runtime_ = std::make_unique<cf::Runtime>();
};

}  // namespace tweentest
