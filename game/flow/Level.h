#pragma once
// Root component of every level template: links the level's parts for everyone else.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/flow/LevelType.h"
#include "game/fusion/FusionTypes.h"

class SelectProp;
class MergeButton;
class TargetPoint;
class SelectPlayer;
class PlayerMove;

class Level : public cf::Component {
 public:
  LevelType levelType = LevelType::Attack;
  cf::Ref<SelectProp> selectProp;
  cf::Ref<MergeButton> mergeButton;
  cf::Ref<TargetPoint> targetPoint;
  cf::Ref<SelectPlayer> selectPlayer;
  /// Taken from selectPlayer's object on creation.
  cf::Ref<PlayerMove> playerMove;
  /// The hero form the merge made; None until then.
  PlayerType playerType = PlayerType::None;
  /// The challenge's outcome has been decided.
  bool GameOver = false;
  /// A transform whose tweens are killed before the level goes away.
  cf::Ref<cf::Transform> t;

  void awake() override;
};
