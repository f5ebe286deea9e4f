#pragma once
// One page of the collection book: its tiles in display order, and the ids of tapped
// tiles as one stream.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/observable.h"

namespace herd {

class CollectionItem;

class CollectionPage : public Component {
public:
    void Awake() override;

    const std::vector<Ref<CollectionItem>>& Items() const { return _Items; }
    Observable<int> OnSelected() const { return SelectSbj.AsObservable(); }

private:
    HERD_FIELD_ACCESS(CollectionPage);
    std::vector<Ref<CollectionItem>> _Items;
    Subject<int> SelectSbj;
};

}  // namespace herd
