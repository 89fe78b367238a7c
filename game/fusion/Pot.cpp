/*
 * Shows the picked ingredient's model, moves `go` to the target in 0.5 s, then shrinks this
 * component's own object for 1.5 s, destroys it and sends `go` off sideways.
 */
#include "game/fusion/Pot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

CF_COMPONENT(Pot) {
  t.field("go", &Pot::go).required();
  t.field("targetTrs", &Pot::targetTrs).required();
  t.field("isLeft", &Pot::isLeft);
  t.field("propMaterials", &Pot::propMaterials).uniqueBy("materialType");
}

namespace {
constexpr float kExitX = 5;
}

void Pot::SetModelWithMaterial(MaterialType type) {
  for (const SelectPropMaterial& entry : propMaterials)
    if (entry.materialType == type)
      if (cf::GameObject* model = entry.go.get()) model->setActive(true);
  cf::Ref<Pot> self(this);
  cf::tween::move(go->transform(), targetTrs->position(), 0.5f).onComplete([self] {
    cf::Transform& t = self->transform();
    // The end size is a fifth of the scale held when the move finishes: 1 becomes 0.2.
    cf::tween::scale(t, t.localScale * 0.2f, 1.5f).onComplete([self] {
      cf::destroy(self->gameObject());
      self->PotMove();
    });
  });
}

// The side picks the sign: x ends at -5 for a left pot and at 5 for a right one.
void Pot::PotMove() { cf::tween::moveAxis(go->transform(), 0, isLeft ? -kExitX : kExitX, 2.0f); }
