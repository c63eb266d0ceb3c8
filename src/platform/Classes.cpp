// Component ownership: an owner deletes what it owns, newest first.
#include "Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    // A component whose derived constructor threw is destroyed here as well,
    // so it always leaves its owner's list and is never deleted twice.
    if (FOwner) {
        auto& List = FOwner->FComponents;
        List.erase(std::remove(List.begin(), List.end(), this), List.end());
        FOwner = nullptr;
    }
}

void TComponent::DestroyComponents() noexcept
{
    while (!FComponents.empty()) {
        TComponent* Component = FComponents.back();
        FComponents.pop_back();
        Component->FOwner = nullptr;
        delete Component;
    }
}
