/*
 * Opens a chest in one of three ways and raises OnBoxOpen with the loot that passed its roll. A
 * collision either opens it directly or sets isPlayerAround, which Update combines with the key
 * state, while taps arrive through OnMouseDown. All of them end in Open, where _isOpen blocks
 * repeats until Close.
 */
#include "stage/loot_box.h"

#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/render/animator.h"

namespace herd {

HERD_COMPONENT(LootBox) {
    r.Field("openingMethod", &LootBox::openingMethod);
    r.Field("playerTag", &LootBox::playerTag);
    r.Field("keyCode", &LootBox::keyCode);
    r.Field("bouncingBox", &LootBox::bouncingBox);
    r.Field("closeOnExit", &LootBox::closeOnExit);
    r.Field("boxContents", &LootBox::boxContents);
}

void LootBox::Start() {
    if (Animator* animator = GetGameObject().GetComponentInChildren<Animator>()) _animator = Ref<Animator>(*animator);
    // Must follow the lookup above, since BounceBox does nothing without _animator.
    BounceBox(bouncingBox);
}

void LootBox::Update() {
    if (isPlayerAround && GetWorld().GetInput().GetKey(keyCode)) Open();
}

void LootBox::BounceBox(bool bounce) {
    if (Animator* animator = _animator.Get()) animator->SetBool("bounce", bounce);
}

void LootBox::Open() {
    if (_isOpen) return;
    _isOpen = true;
    if (Animator* animator = _animator.Get()) animator->Play("Open");
    // A box closed and opened again raises the event with an empty list, as its contents are gone
    // by then.
    _handedOut.clear();
    for (const Loot& item : boxContents) {
        // Each entry rolls separately, so one opening can give several objects or none.
        if (Random::Value() <= item.dropChance && item.loot) _handedOut.push_back(item.loot);
    }
    // A box hands out once.
    boxContents.clear();
    OnBoxOpen.Raise(_handedOut);
}

void LootBox::Close() {
    if (!_isOpen) return;
    _isOpen = false;
    if (Animator* animator = _animator.Get()) animator->Play("Close");
}

void LootBox::OnMouseDown() {
    if (openingMethod == OpeningMethod::OpenOnTouch) Open();
}

void LootBox::OnCollisionEnter(Collider& other) {
    if (openingMethod == OpeningMethod::OpenOnTouch) return;
    if (!other.GetGameObject().CompareTag(playerTag)) return;
    if (openingMethod == OpeningMethod::OpenOnCollision) {
        Open();
    } else {
        // For OpenOnKeyPress, contact only arms the key check in Update.
        isPlayerAround = true;
    }
}

void LootBox::OnCollisionExit(Collider&) {
    isPlayerAround = false;
    if (closeOnExit) Close();
}

}  // namespace herd
