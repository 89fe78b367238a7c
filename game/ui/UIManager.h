#pragma once
// Finds the three panels under its object and shows or hides them.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/flow/MonoSingleton.h"

class MainPanel;
class WinPanel;
class LosePanel;

class UIManager : public MonoSingleton<UIManager> {
 public:
  /// Anchor under which the win's fire effect is placed (child "EffectPoint").
  cf::Ref<cf::GameObject> effectPoint;

  /// Child "WinPanel", "LosePanel", "MainPanel"; looked up on creation.
  cf::Ref<WinPanel> winPanel() const { return winPanel_; }
  cf::Ref<LosePanel> losePanel() const { return losePanel_; }
  cf::Ref<MainPanel> mainPanel() const { return mainPanel_; }

  void awake() override;

  void SetWinPanelActive(bool value);
  void SetLosePanelActive(bool value);
  void SetMainPanelActive(bool value);
  /// The transform of effectPoint.
  cf::Transform& GetEffectTrs() const;

 private:
  cf::Ref<WinPanel> winPanel_;
  cf::Ref<LosePanel> losePanel_;
  cf::Ref<MainPanel> mainPanel_;
};
