#pragma once
// A runtime stepped at 1/60 s with one animated object, "Hero", whose child
// "Body/ArmL" is posed by part tracks, and a component that counts events.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"

namespace cf::test {

inline constexpr double kFrame = 1.0 / 60.0;

/// "object|field|message" for each problem reported while loading.
inline std::shared_ptr<AnimatorController> loadController(const std::string& json, std::vector<std::string>* problems = nullptr) {
  const AssetReport report = [problems](const std::string& object, const std::string& field, const std::string& message) {
    if (problems) problems->push_back(object + "|" + field + "|" + message);
  };
  return AnimatorController::fromJson(nlohmann::json::parse(json), "test", report);
}

class AnimatorFixture : public ::testing::Test {
 protected:
  AnimatorFixture() : hero(runtime.scene().createObject("Hero")) {
    GameObject& body = runtime.scene().createObject("Body", &hero);
    arm = &runtime.scene().createObject("ArmL", &body);
  }

  /// Adds an Animator running `json`; reports nothing when the data is good.
  Animator& animate(const std::string& json) {
    std::vector<std::string> problems;
    Animator& a = hero.addComponent<Animator>();
    a.controller = loadController(json, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return a;
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.step(kFrame);
  }

  log::Capture log;
  Runtime runtime;
  GameObject& hero;
  GameObject* arm = nullptr;
};

}  // namespace cf::test
